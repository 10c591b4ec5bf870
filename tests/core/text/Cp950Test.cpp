/*
 * Checks conversion between UTF-8 and the Big5 code page CP950. The strict utf8ToCp950 returns
 * nothing when a character lacks a code or the input is cut off. big5 instead writes '?' for such
 * characters, and cp950ToUtf8 turns undecodable bytes into U+FFFD and keeps the rest. A threaded
 * run checks that concurrent calls give the same results, and textForDisplay turns user-defined
 * codes into braced labels with a number.
 */
#include "core/text/Cp950.h"
#include "core/text/Big5.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace led {
namespace {

TEST(Cp950, RoundTripsChineseText)
{
    const auto b = utf8ToCp950("中文字幕機 A1");
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, Bytes("\xA4\xA4\xA4\xE5\xA6\x72\xB9\xF5\xBE\xF7 A1"));
    EXPECT_EQ(cp950ToUtf8(*b), "中文字幕機 A1");
    EXPECT_EQ(big5("未命名"), Bytes("\xA5\xBC\xA9\x52\xA6\x57"));
}

TEST(Cp950, RefusesCharactersWithoutABig5Code)
{
    EXPECT_FALSE(utf8ToCp950("中😀"));
    EXPECT_FALSE(utf8ToCp950("\xE4\xB8")); // cut UTF-8
}

TEST(Cp950, Big5NeverPassesUtf8Through)
{
    EXPECT_TRUE(cp950Works());
    EXPECT_EQ(big5("中😀文"), Bytes("\xA4\xA4?\xA4\xE5"));
    EXPECT_EQ(big5("a\xE4\xB8"), Bytes("a?"));
}

TEST(Cp950, ConvertersAreSafeFromSeveralThreads)
{
    std::vector<std::thread> threads;
    // Each thread counts failures in its own slot, so no counter is shared between threads.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&failures, t] {
            for (int i = 0; i < 500; ++i) {
                const auto b = utf8ToCp950("字幕機" + std::to_string(i));
                if (!b || cp950ToUtf8(*b) != "字幕機" + std::to_string(i))
                    ++failures[static_cast<std::size_t>(t)];
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(Cp950, BadBytesBecomeReplacementsAndTheRestStays)
{
    EXPECT_EQ(cp950ToUtf8("a\xFF"
                          "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(cp950ToUtf8("\xA4\xA4\xFA\x41\xA4\xE5"), "中\xEF\xBF\xBD文");
    // A lead byte with no trail byte at the end becomes a single replacement.
    EXPECT_EQ(cp950ToUtf8("\xA4"), "\xEF\xBF\xBD");
}

TEST(Cp950, DisplayTextNamesGlyphs)
{
    EXPECT_EQ(textForDisplay("\xA4\xA4\xFA\xA8"
                             "x"),
              "中{圖57}x");
    EXPECT_EQ(textForDisplay("\xFA\x41"), "{圖0}");
    EXPECT_EQ(textForDisplay(""), "");
}

} // namespace
} // namespace led
