/*
 * Tests readMsgImage and writeMsgImage, which convert a Document to and from an MSG image. The
 * image is 6144 bytes of screen records (256 of 24 bytes each), then 514 CRLF-ended lines
 * alternating text and attribute, then an optional extension block after a zero byte for pairs the
 * lines cannot hold. The tests check the exact layout, byte-for-byte rewriting of plain files, and
 * how damage, truncation and attribute lines out of step are handled. The read result reports
 * error, extension, damage, repaired pairs and a warning.
 */
#include "core/document/MsgFile.h"

#include <gtest/gtest.h>

namespace led {
namespace {

// A document that uses most of the record fields and both kinds of characters.
Document sampleDocument()
{
    Document doc;
    doc.screen(1) = {0, 1, 0, 3, 5, 17, 255, 0};
    doc.content(1) = {"\xA4\xA4\xA4\xE5"
                      "A",
                      "\x01\x01\x05\x05\x41"};
    doc.screen(2) = {0, 0, 0, 15, 0, 2, 3, 255};
    doc.content(2) = {"\xA4\xA4\xA4\xA4", "\x21\x21\xA1\xA1"}; // a wide character
    doc.screen(254) = {0, 1, 0, 1, 1, -1, 7, 4};
    doc.content(254) = {"\xFA\x41", "\x01\x01"};
    return doc;
}

// Builds a plain image: zeroed records, then each line followed by CRLF. The default of 6144
// covers all 256 records of 24 bytes.
Bytes plainImageWithLines(const std::vector<Bytes>& lines, std::size_t recordBytes = 6144)
{
    Bytes image(recordBytes, '\0');
    for (const auto& l : lines)
        image += l + "\r\n";
    return image;
}

TEST(MsgFile, PlainLayout)
{
    const Bytes image = writeMsgImage(sampleDocument());
    // Record of screen 1: flags, reserved, then five little-endian integers.
    EXPECT_EQ(image.substr(0, 24), Bytes("\x00\x01\x00\x00\x03\x00\x00\x00\x05\x00\x00\x00"
                                         "\x11\x00\x00\x00\xFF\x00\x00\x00\x00\x00\x00\x00",
                                         24));
    // Screen n's record starts at (n−1)×24, which is 6072 for screen 254. Its third integer, −1,
    // sits at offset 12 as four 0xFF bytes.
    EXPECT_EQ(image.substr(253 * 24 + 12, 4), Bytes("\xFF\xFF\xFF\xFF"));
    // The lines start right after the records, with screen 1's text followed by its attribute.
    EXPECT_EQ(image.substr(6144, 16), Bytes("\xA4\xA4\xA4\xE5"
                                            "A\r\n\x01\x01\x05\x05\x41\r\n"
                                            "\xA4\xA4"));
    // 514 lines, no extension block.
    std::size_t ends = 0;
    // Counts CRLF pairs in the lines part: 514 lines means 257 text and attribute pairs.
    for (std::size_t i = 6144; i + 1 < image.size(); ++i)
        ends += image[i] == '\r' && image[i + 1] == '\n';
    EXPECT_EQ(ends, 514u);
    // No zero byte after the records means no extension block was written.
    EXPECT_EQ(image.find('\0', 6144), Bytes::npos);
}

TEST(MsgFile, PlainFilesRewriteByteForByte)
{
    // Spare records and pairs carry whatever the file brought.
    std::vector<Bytes> lines(514);
    lines[0] = "hello";
    lines[1] = "AAAAA";
    lines[510] = "spare text";
    lines[511] = "\x19\x19";
    lines[513] = "last";
    Bytes image = plainImageWithLines(lines);
    // Bytes that no screen field uses must survive in records[254] and be written back unchanged.
    image[254 * 24 + 2] = '\x7F'; // reserved bytes of a spare record
    image[255 * 24 + 20] = '\x09';

    Document doc;
    ASSERT_TRUE(readMsgImage(image, doc));
    EXPECT_EQ(doc.records()[254].reserved, 0x7F);
    EXPECT_EQ(doc.pairs()[255].attr, "\r\r");
    EXPECT_EQ(doc.pairs()[256].attr, "last");
    // Rewriting yields the exact input, spare record bytes and spare lines included.
    EXPECT_EQ(writeMsgImage(doc), image);

    const Bytes sample = writeMsgImage(sampleDocument());
    Document again;
    ASSERT_TRUE(readMsgImage(sample, again));
    EXPECT_EQ(again, sampleDocument());
    EXPECT_EQ(writeMsgImage(again), sample);
}

TEST(MsgFile, CarriageReturnAttributeTravelsAs19)
{
    Document doc;
    doc.content(3) = {"ab\xA4\xA4", "\x0D\x41\x0D\x0D"};
    const Bytes image = writeMsgImage(doc);
    // An attribute byte 0x0D could be taken for a line end, so the file carries 0x19 in its place
    // and reading turns it back into 0x0D.
    EXPECT_NE(image.find("ab\xA4\xA4\r\n\x19\x41\x19\x19\r\n"), Bytes::npos);
    EXPECT_EQ(doc.content(3).attr, "\x0D\x41\x0D\x0D"); // memory keeps 0x0D
    Document back;
    ASSERT_TRUE(readMsgImage(image, back));
    EXPECT_FALSE(back.pairs().empty());
    EXPECT_EQ(back.content(3).attr, "\x0D\x41\x0D\x0D");
}

TEST(MsgFile, BytesTheLinesCannotCarryRoundTripThroughTheExtension)
{
    Document doc = sampleDocument();
    // The attribute holds 0x0A, 0x00 and 0x19, which the plain lines cannot carry as they are, so
    // this pair must travel in the extension block.
    doc.content(5) = {"\xA4\xA4"
                      "ab",
                      Bytes("\x0A\x0A\x00\x19", 4)}; // black on yellow, ...
    doc.content(9) = {"x\ny", "AAA"};                // a text with a line end
    doc.pairs()[256] = {"", Bytes("\x00", 1)};
    const Bytes image = writeMsgImage(doc);

    Document back;
    const auto r = readMsgImage(image, back);
    ASSERT_TRUE(r);
    // extension is set when the block was found and read.
    EXPECT_TRUE(r.extension);
    EXPECT_EQ(back, doc);
    EXPECT_EQ(writeMsgImage(back), image);

    // A reader of the plain layout stops at the 0x00 and finds 514 well-formed lines.
    const std::size_t zero = image.find('\0', 6144);
    ASSERT_NE(zero, Bytes::npos);
    Document plain;
    const auto p = readMsgImage(image.substr(0, zero), plain);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p.extension);
    // The plain lines keep each affected field at its original length: screen 5's attribute still
    // has 4 bytes and screen 9's text 3.
    EXPECT_EQ(plain.content(5).text, doc.content(5).text);
    EXPECT_EQ(plain.content(5).attr.size(), 4u);
    EXPECT_EQ(plain.content(9).text.size(), 3u);
    EXPECT_EQ(plain.content(1), doc.content(1));
}

TEST(MsgFile, DamagedExtensionIsReportedWithItsScreens)
{
    Document doc;
    doc.content(5) = {"ab", Bytes("\x0A\x00", 2)};
    doc.content(12) = {"c\nd", "AAA"};
    const Bytes image = writeMsgImage(doc);
    // Offset of the extension block: one past the zero byte that ends the lines.
    const std::size_t block = image.find('\0', MsgRecordsSize) + 1;
    struct Case
    {
        std::size_t at; // byte flipped
        std::vector<int> screens;
        const char* said;
    };
    // Changing the last byte spoils the checksum, so the screens the block carried, 5 and 12, can
    // be named. Changing byte 10 of the block spoils the entry count, so no screen can be named.
    for (const auto& c : {Case{image.size() - 1, {5, 12}, "第 5、12 幕"}, // check sum
                          Case{block + 10, {}, "無法得知"}}) {            // entry count
        Bytes damaged = image;
        damaged[c.at] ^= 0x55;
        Document back;
        const auto r = readMsgImage(damaged, back);
        EXPECT_TRUE(r);
        EXPECT_FALSE(r.extension);
        EXPECT_TRUE(r.extensionDamaged);
        EXPECT_EQ(r.damagedScreens, c.screens);
        EXPECT_NE(r.warning.find(c.said), std::string::npos) << r.warning;
        // With the block refused, screen 5 keeps what its plain lines carry: the text and an
        // attribute of two 0x01 bytes.
        EXPECT_EQ(back.content(5).text, "ab");
        EXPECT_EQ(back.content(5).attr, "\x01\x01"); // the stand-ins
    }
    Document back;
    // An undamaged image reads with an empty warning.
    EXPECT_TRUE(readMsgImage(image, back).warning.empty());
}

TEST(MsgFile, ShortFilesKeepTheRestOfTheDocument)
{
    const Bytes full = writeMsgImage(sampleDocument());
    Document before;
    before.screen(200).speed = 9;
    before.content(200) = {"kept", "AAAA"};

    // Records cut in the middle of screen 2.
    Document cut = before;
    // 24 + 10 bytes hold screen 1's whole record and part of screen 2's. The read fails, takes
    // screen 1's record only, and leaves screen 2 and every text as they were.
    auto r = readMsgImage(full.substr(0, 24 + 10), cut);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(cut.screen(1), sampleDocument().screen(1));
    EXPECT_EQ(cut.screen(2), before.screen(2));
    EXPECT_EQ(cut.content(1), before.content(1));

    // Records whole, only 3 lines: one pair read.
    std::vector<Bytes> lines = {"t1", "AA", "t2"};
    Document some = before;
    // Three lines give one whole pair (t1, AA); t2 has no attribute line, so screen 2 and the rest
    // keep their earlier contents.
    r = readMsgImage(plainImageWithLines(lines), some);
    EXPECT_FALSE(r);
    EXPECT_EQ(some.content(1).text, "t1");
    EXPECT_EQ(some.content(2), before.content(2));
    EXPECT_EQ(some.content(200), before.content(200));
}

TEST(MsgFile, AnyPrefixOrDamageReadsWithoutHarm)
{
    Document doc = sampleDocument();
    doc.content(5) = {"ab", "\x0A\x0A"};
    const Bytes image = writeMsgImage(doc);
    // The length steps by 23 through the records, then by one byte, cutting at every point of the
    // lines and the block. Whatever is read, each screen's text and attribute must keep equal
    // lengths.
    for (std::size_t len = 0; len <= image.size(); len += (len < 6200 ? 23 : 1)) {
        Document d;
        readMsgImage(image.substr(0, len), d);
        for (int n = 1; n <= ScreenCount; ++n)
            ASSERT_EQ(d.content(n).text.size(), d.content(n).attr.size()) << len;
    }
    Bytes noise = image;
    // Every seventh byte after the records is overwritten with the low byte of i*31; readMsgImage
    // must return on such input, and its result is not checked.
    for (std::size_t i = 6144; i < noise.size(); i += 7)
        noise[i] = static_cast<char>(i * 31);
    Document d;
    readMsgImage(noise, d);
}

TEST(MsgFile, AttributesOutOfStepWithTheirTextAreRepaired)
{
    // Written by an older program: an attribute 0x0A split a line, shifting the rest.
    std::vector<Bytes> lines(514);
    lines[0] = "abc";
    lines[1] = "A";
    lines[2] = "x";
    lines[3] = "AAAA";
    Document doc;
    const auto r = readMsgImage(plainImageWithLines(lines), doc);
    EXPECT_TRUE(r);
    // Texts "abc" and "x" are paired with attribute lines of 1 and 4 bytes. Repair gives each
    // attribute its text's length, "AAA" and "A", and counts both pairs.
    EXPECT_EQ(r.repairedPairs, 2);
    EXPECT_EQ(doc.content(1).attr, "AAA");
    EXPECT_EQ(doc.content(2).attr, "A");
}

} // namespace
} // namespace led
