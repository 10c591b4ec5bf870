/*
 * Tests how GlyphTable turns a glyph's 16×16 red and green pixels into the code bytes of its
 * record, and back again. MakeCode encodes one glyph into a 64-byte colour code and a 32-byte mono
 * code, setFromCode reads either code back into pixels, and makeAllCodes rebuilds the whole table.
 * codeBytes copies raw bytes out of a glyph's record, so each test compares encodings byte for
 * byte.
 */
#include "core/document/GlyphTable.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace led {
namespace {

std::string codeBytes(const GlyphTable& t, int glyph, std::size_t offset, std::size_t size)
{
    // record points at the glyph's stored bytes; offset plus size must stay within that record.
    return std::string(reinterpret_cast<const char*>(t.record(glyph)) + offset, size);
}

TEST(GlyphTable, MakeCodeOfOnePixel)
{
    // Each case lights one pixel and gives the expected bytes of the one group that changes.
    // Horizontal coding picks the group by x, vertical by y: green (3,9) is group 3 horizontally
    // and group 9 vertically.
    struct Case
    {
        const char* name;
        int x, y;
        bool red, green, horizontal;
        int group; // the only code group with a bit set
        std::array<std::uint8_t, 4> colour;
        std::array<std::uint8_t, 2> mono;
    } cases[] = {
        {"red (0,0) horizontal", 0, 0, true, false, true, 0, {0x01, 0, 0, 0}, {0x00, 0x01}},
        {"red (0,0) vertical", 0, 0, true, false, false, 0, {0, 0x80, 0, 0}, {0x80, 0x00}},
        {"yellow (0,0) horizontal", 0, 0, true, true, true, 0, {0x01, 0, 0x01, 0}, {0, 0x01}},
        {"green (3,9) horizontal", 3, 9, false, true, true, 3, {0, 0, 0, 0x02}, {0x02, 0}},
        {"green (3,9) vertical", 3, 9, false, true, false, 9, {0, 0, 0, 0x10}, {0x10, 0}},
        {"red (15,15) horizontal", 15, 15, true, false, true, 15, {0, 0x80, 0, 0}, {0x80, 0}},
        {"red (15,0) vertical", 15, 0, true, false, false, 0, {0x01, 0, 0, 0}, {0, 0x01}},
    };
    for (const auto& c : cases) {
        // A blank table's code bytes are 0x01, as the glyph-6 check shows, so any byte MakeCode
        // failed to rewrite would show up.
        GlyphTable t = GlyphTable::blank();
        t.setPixel(7, c.x, c.y, c.red, c.green);
        t.MakeCode(7, c.horizontal);

        // The expected codes start at zero and only the case's group is filled in. For green (3,9)
        // horizontal, colour bytes 12–15 become 0, 0, 0, 0x02 and mono bytes 6–7 become 0x02, 0.
        std::string colour(64, '\0');
        std::string mono(32, '\0');
        for (int i = 0; i < 4; ++i)
            colour[4 * c.group + i] = static_cast<char>(c.colour[i]);
        for (int i = 0; i < 2; ++i)
            mono[2 * c.group + i] = static_cast<char>(c.mono[i]);
        EXPECT_EQ(codeBytes(t, 7, GlyphColourCode, 64), colour) << c.name;
        EXPECT_EQ(codeBytes(t, 7, GlyphMonoCode, 32), mono) << c.name;
        // Only the glyph asked for is rebuilt.
        EXPECT_EQ(codeBytes(t, 6, GlyphColourCode, 96), std::string(96, '\x01')) << c.name;
    }
}

TEST(GlyphTable, SetFromCodeGivesBackThePixelsOfMakeCode)
{
    GlyphTable glyphs = GlyphTable::blank();
    // A fixed seed makes the pixel pattern the same on every run; about half the pixels are red
    // and a third green.
    std::mt19937 random(7);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            glyphs.setPixel(5, x, y, random() % 2, random() % 3 == 0);
    glyphs.MakeCode(5, true);
    GlyphTable colour = GlyphTable::blank();
    // The colour code restores red and green separately. The mono code holds only whether a pixel
    // is lit, which reads back as red.
    colour.setFromCode(5, codeBytes(glyphs, 5, GlyphColourCode, 64));
    GlyphTable mono = GlyphTable::blank();
    mono.setFromCode(5, codeBytes(glyphs, 5, GlyphMonoCode, 32));
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(colour.red(5, x, y), glyphs.red(5, x, y));
            EXPECT_EQ(colour.green(5, x, y), glyphs.green(5, x, y));
            EXPECT_EQ(mono.red(5, x, y), glyphs.red(5, x, y) || glyphs.green(5, x, y));
            EXPECT_FALSE(mono.green(5, x, y));
        }
    // Only the pixels are taken: the code bytes stay those of a blank glyph.
    EXPECT_EQ(codeBytes(colour, 5, GlyphColourCode, 96), std::string(96, '\x01'));
}

TEST(GlyphTable, MakeAllCodesClearsBlankCodesAndFillsLitGlyphs)
{
    GlyphTable t = GlyphTable::blank();
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            t.setPixel(99, x, y, true, false);
    t.makeAllCodes(false);

    // Glyphs with no lit pixel end with all-zero codes, replacing the 0x01 bytes they had in the
    // blank table.
    for (int g = 0; g < 99; ++g)
        ASSERT_EQ(codeBytes(t, g, GlyphColourCode, 96), std::string(96, '\0')) << g;
    std::string lit;
    // A fully red glyph gives each of its 16 groups two 0xFF red bytes and two zero green bytes.
    for (int k = 0; k < 16; ++k)
        lit += std::string("\xFF\xFF\0\0", 4);
    EXPECT_EQ(codeBytes(t, 99, GlyphColourCode, 64), lit);
    EXPECT_EQ(codeBytes(t, 99, GlyphMonoCode, 32), std::string(32, '\xFF'));
}

TEST(GlyphTable, MakeCodeIgnoresGlyphsOutsideTheTable)
{
    const GlyphTable before = GlyphTable::blank();
    GlyphTable t = before;
    // -1 and GlyphCount lie one step outside each end of the table, so nothing may change, neither
    // pixels nor codes.
    t.MakeCode(-1, true);
    t.MakeCode(GlyphCount, true);
    EXPECT_EQ(t, before);
}

} // namespace
} // namespace led
