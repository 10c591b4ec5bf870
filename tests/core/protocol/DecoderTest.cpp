/*
 * Feeds decodeTransmissions hand-built byte streams and checks the Transmission and Frame tree it
 * returns. A transmission may hold a 30-byte wake-up preamble, an address header, a list of frames
 * and a closing CR LF. Frames expose decoded fields through value(), and through screens, schedule
 * rows, glyphs, inserts and BRIGHT data. expectCovered requires that offsets and lengths tile the
 * whole input with no gap or overlap, so damaged bytes must surface as frames rather than vanish.
 * formatListing renders the tree as text, which tests search for expected messages. The last test
 * runs thousands of random and mutated streams to show decoding never throws.
 */
#include "core/protocol/Decoder.h"

#include "core/protocol/Frames.h"
#include "core/text/Cp950.h"

#include <gtest/gtest.h>

#include <random>

namespace led {
namespace {

// "FF 18 E7" to bytes; anything but hex digits separates.
Bytes hx(std::string_view text)
{
    Bytes out;
    int nibbles = 0;
    unsigned value = 0;
    for (char c : text) {
        // d stays -1 for separators. These are skipped without resetting a half-read byte, so "F
        // F" still gives FF.
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        if (d < 0)
            continue;
        value = value * 16 + static_cast<unsigned>(d);
        // Every two hex digits make one byte, high nibble first. A final odd digit never completes
        // a byte and is dropped.
        if (++nibbles == 2) {
            out += static_cast<char>(value);
            nibbles = 0;
            value = 0;
        }
    }
    return out;
}

// A count of zero or less gives an empty result.
Bytes repeat(std::string_view piece, int n)
{
    Bytes out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

// Self-test of unit 0 on a colour sign. It is reused as a well-formed transmission placed after
// damaged ones.
const Bytes SelfTest = hx("FF 18 E7 01 00 01 FF 09 F6 FF F4 0B");
// Sign width 10, unit 0 of a colour sign, overwrite mode, screen 1 holding "AB".
const Bytes UploadAB =
    hx("FF 18 E7 01 00 01 FF 15 EA 00 00 FF 01 FE 0A 01 00 00 00 01 41 41 41 42") +
    repeat(hx("41 20"), 18) + hx("00 FF 00 00 F6 FF F4 0B");

// Command codes in frame order, with -1 for any frame that is not a command, such as a run of
// stray bytes.
std::vector<int> codes(const Transmission& t)
{
    std::vector<int> out;
    for (const auto& f : t.frames)
        out.push_back(f.kind == Frame::Kind::Command ? f.code : -1);
    return out;
}

// First command frame with that code across all transmissions, or nullptr. The pointer points into
// ts, so ts must outlive its use.
const Frame* findFrame(const std::vector<Transmission>& ts, int code)
{
    for (const auto& t : ts)
        for (const auto& f : t.frames)
            if (f.kind == Frame::Kind::Command && f.code == code)
                return &f;
    return nullptr;
}

// Every byte after the file head belongs to exactly one transmission, in order.
void expectCovered(std::string_view in, const std::vector<Transmission>& ts)
{
    // A recognised data-file head takes the first 60 bytes, so the first transmission must start
    // at 60.
    std::size_t pos = dataFileBaud(in) ? 60 : 0;
    for (const auto& t : ts) {
        // Each transmission must start exactly where the previous one ended.
        ASSERT_EQ(t.offset, pos);
        pos += t.length;
        // Frames begin after the preamble and the header's raw bytes, and each frame starts where
        // the previous one ended.
        std::size_t inner =
            t.offset + (t.preamble ? 30 : 0) + (t.header ? t.header->raw.size() : 0);
        for (const auto& f : t.frames) {
            ASSERT_EQ(f.offset, inner);
            inner += f.raw.size();
        }
        // Only an optional 2-byte CR LF may follow the last frame before the transmission's end.
        ASSERT_EQ(inner + (t.lineEnd ? 2 : 0), pos);
    }
    // Empty input must give no transmissions. Any other input must be covered up to its last byte.
    if (in.empty()) {
        ASSERT_TRUE(ts.empty());
    } else {
        ASSERT_EQ(pos, in.size());
    }
}

// Each case decodes one stream and checks the command codes of every transmission. It also checks
// that some frame holds each listed field name with that value.
TEST(Decoder, CommandsAndTheirFields)
{
    struct Case
    {
        const char* name;
        Bytes input;
        std::vector<std::vector<int>> codes; // per transmission
        std::vector<std::pair<const char*, const char*>> fields;
    } cases[] = {
        {"self-test of unit 0, colour sign", SelfTest, {{0x09, 0xF4}}, {}},
        {"open sign, single-colour, nothing selected",
         hx("FF 80 7F 01 00 01 FF 11 EE 01 01 FF F4 0B"),
         {{0x11, 0xF4}},
         {{"電源", "開啟"}}},
        {"close sign",
         hx("FF 18 E7 01 00 01 FF 11 EE 00 00 FF F4 0B"),
         {{0x11, 0xF4}},
         {{"電源", "關閉"}}},
        {"version", hx("FF 18 E7 01 00 01 FF 05 FA FF F4 0B"), {{0x05, 0xF4}}, {}},
        {"clear memory", hx("FF 18 E7 01 00 01 FF 08 F7 FF F4 0B"), {{0x08, 0xF4}}, {}},
        {"unit number 255",
         hx("FF 18 E7 01 00 01 FF 06 F9 FF FF F4 0B"),
         {{0x06, 0xF4}},
         {{"新台號", "255"}}},
        {"sign width 12",
         hx("FF 18 E7 01 00 01 FF 1A E5 0C FF F4 0B"),
         {{0x1A, 0xF4}},
         {{"字數", "12"}}},
        {"baud change to 2400 with nobody selected",
         hx("FF 18 E7 00 00 FF 1B E4 01 FF F4 0B"),
         {{0x1B, 0xF4}},
         {{"傳輸率", "2400"}}},
        {"baud code 3 stands for three rates",
         hx("FF 18 E7 01 00 01 FF 1B E4 03 FF F4 0B"),
         {{0x1B, 0xF4}},
         {{"傳輸率", "9600/19200/38400"}}},
        {"timer enable and append mode",
         hx("FF 18 E7 01 00 01 FF 10 EF 01 01 FF 15 EA 01 01 FF F4 0B"),
         {{0x10, 0x15, 0xF4}},
         {{"定時", "開"}, {"模式", "附加模式"}}},
        {"news count 3, no end frame",
         hx("FF 18 E7 01 00 01 FF 40 BF 03 03"),
         {{0x40}},
         {{"則數", "3"}}},
        {"news item 10",
         hx("FF 18 E7 01 00 01 FF 41 BE") + big5("即時新聞測試") + "10" + hx("00 00"),
         {{0x41}},
         {{"內容", "即時新聞測試10"}, {"編號", "10"}}},
        {"colour set 0 starts with the count",
         hx("01 05 04 FF 09 F6 FF F4 0B"),
         {{0x09, 0xF4}},
         {}},
        {"two transmissions back to back", SelfTest + SelfTest, {{0x09, 0xF4}, {0x09, 0xF4}}, {}},
        {"colour set 0, two transmissions",
         hx("01 00 01 FF 09 F6 FF F4 0B 01 00 01 FF 05 FA FF F4 0B"),
         {{0x09, 0xF4}, {0x05, 0xF4}},
         {}},
    };
    // expectCovered runs before the count check, so a coverage fault is reported even when the
    // count is also wrong.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ts = decodeTransmissions(c.input);
        expectCovered(c.input, ts);
        ASSERT_EQ(ts.size(), c.codes.size());
        for (std::size_t i = 0; i < ts.size(); ++i) {
            EXPECT_TRUE(ts[i].ok()) << formatListing(ts);
            EXPECT_EQ(codes(ts[i]), c.codes[i]);
            // Every case here carries an address header, including the colour-set-0 cases whose
            // stream starts directly with the unit count.
            ASSERT_TRUE(ts[i].header);
            EXPECT_TRUE(ts[i].header->checkOk);
        }
        // A field passes if any frame of any transmission has it, so a case need not say which
        // frame holds it.
        for (const auto& [name, value] : c.fields) {
            bool found = false;
            for (const auto& t : ts)
                for (const auto& f : t.frames)
                    found = found || f.value(name) == value;
            EXPECT_TRUE(found) << name << " = " << value << "\n" << formatListing(ts);
        }
    }
}

// Header forms: colour prefix means set 2, single-colour prefix means set 1, no prefix means set
// 0, and a zero count means no units at all.
TEST(Decoder, AddressHeaders)
{
    struct Case
    {
        const char* name;
        Bytes input;
        int colorSet;
        std::vector<int> units;
    } cases[] = {
        {"colour, units 1 and 3", hx("FF 18 E7 02 01 03 00 FF 09 F6 FF F4 0B"), 2, {1, 3}},
        {"mono, unit 0", hx("FF 80 7F 01 00 01 FF 09 F6 FF F4 0B"), 1, {0}},
        {"no prefix", hx("02 07 09 0C FF 09 F6 FF F4 0B"), 0, {7, 9}},
        {"nobody (baud change)", hx("FF 18 E7 00 00 FF 1B E4 00 FF F4 0B"), 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ts = decodeTransmissions(c.input);
        ASSERT_EQ(ts.size(), 1u);
        ASSERT_TRUE(ts[0].header);
        EXPECT_EQ(ts[0].header->colorSet, c.colorSet);
        EXPECT_EQ(ts[0].header->units, c.units);
        EXPECT_TRUE(ts[0].ok()) << formatListing(ts);
    }

    // Count byte 00 followed by all 256 unit numbers must decode as 256 units, although the
    // no-units case above starts with the same count byte. The units XOR to 00 because each bit is
    // set in 128 of them, an even number.
    Bytes all = hx("FF 18 E7 00");
    for (int u = 0; u < 256; ++u)
        all += static_cast<char>(u);
    all += hx("00 FF 09 F6 FF F4 0B");
    const auto ts = decodeTransmissions(all);
    ASSERT_EQ(ts.size(), 1u);
    EXPECT_EQ(ts[0].header->units.size(), 256u);
    EXPECT_TRUE(ts[0].ok()) << formatListing(ts);
    // The listing folds the consecutive units into a single range.
    EXPECT_NE(formatListing(ts).find("台號 0–255"), std::string::npos);
}

TEST(Decoder, ScreenUpload)
{
    // UploadAB decodes as the mode frame 15, the text frame 01 holding one screen block, then End.
    const auto ts = decodeTransmissions(UploadAB);
    ASSERT_EQ(ts.size(), 1u);
    EXPECT_TRUE(ts[0].ok()) << formatListing(ts);
    EXPECT_EQ(codes(ts[0]), (std::vector<int>{0x15, 0x01, 0xF4}));
    EXPECT_EQ(ts[0].frames[0].value("模式"), "覆蓋模式");
    const Frame& text = ts[0].frames[1];
    ASSERT_EQ(text.screens.size(), 1u);
    const ScreenBlock& s = text.screens[0];
    // textWidth plus padding fills twice the sign width: 2 + 18 = 20 for width 10.
    EXPECT_EQ(s.width, 10);
    EXPECT_EQ(s.sequence, 1);
    EXPECT_EQ(s.speed, 1);
    EXPECT_EQ(s.exit, 255);
    EXPECT_EQ(s.text, "AB");
    // On the wire, attribute and character bytes alternate. The decoder splits 41 41 41 42 into
    // text "AB" and attributes 41 41.
    EXPECT_EQ(s.attributes, "\x41\x41");
    EXPECT_EQ(s.textWidth, 2);
    EXPECT_EQ(s.padding, 18);
    // F6 is the block check byte in the stream, and it matches the running XOR.
    EXPECT_EQ(s.check, 0xF6);
    EXPECT_TRUE(s.checkOk);
}

TEST(Decoder, ScreenTextElements)
{
    const Bytes zhong = big5("中");
    const Bytes wen = big5("文");
    struct Case
    {
        const char* name;
        std::uint8_t width;
        Bytes wireText;
        Bytes text;
        Bytes attributes;
        int padding;
    } cases[] = {
        {"empty screen", 5, {}, {}, {}, 10},
        {"one double-byte character", 5, hx("01 01") + zhong, zhong, hx("01 01"), 8},
        {"wide character, all-wide flag", 5, hx("21 21") + wen + hx("A1 A1") + wen, wen + wen,
         hx("21 21 A1 A1"), 6},
        {"glyph 49 and glyph 50", 5, hx("01 01 FA 31 01 01 FA 32"), hx("FA 72 FA A1"),
         hx("01 01 01 01"), 6},
        {"green single byte then red double byte", 5, hx("44 58 01 01") + zhong, "X" + zhong,
         hx("44 01 01"), 7},
        {"lone lead byte sent with a zero trail", 5, hx("01 01 A4 00"), hx("A4 00"), hx("01 01"),
         8},
        {"text as wide as the sign, no padding", 1, hx("41 61 41 62"), "ab", hx("41 41"), 0},
    };
    // Padding is chosen so each case fills a width-5 sign. A double-byte character takes 2 cells,
    // so 8 pads complete 10. "X" plus one double-byte character takes 3 cells, so 7 pads complete
    // 10.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Block built here: width, five fixed bytes, the wire text, padding cells of 41 20, then a
        // four-byte trailer whose first two bytes (3 and 5) are read as stayAgain and exit.
        Bytes block{static_cast<char>(c.width), 7, 3, 17, 0, 2};
        block += c.wireText;
        for (int i = 0; i < c.padding; ++i)
            block += hx("41 20");
        block += hx("03 05 00 00");
        Bytes stream = hx("FF 18 E7 01 00 01 FF 15 EA 00 00 FF 01 FE") + block;
        // The closing check byte is the XOR of every byte from the header on, which is the running
        // form the decoder verifies.
        std::uint8_t check = 0;
        for (unsigned char b : stream)
            check ^= b;
        stream += static_cast<char>(check);
        stream += hx("FF F4 0B");

        const auto ts = decodeTransmissions(stream);
        ASSERT_EQ(ts.size(), 1u);
        EXPECT_TRUE(ts[0].ok()) << formatListing(ts);
        const Frame* f = findFrame(ts, 0x01);
        ASSERT_TRUE(f);
        ASSERT_EQ(f->screens.size(), 1u);
        const ScreenBlock& s = f->screens[0];
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.attributes, c.attributes);
        EXPECT_EQ(s.padding, c.padding);
        // Text cells plus padding must always come to twice the sign width.
        EXPECT_EQ(s.textWidth + s.padding, 2 * c.width);
        EXPECT_EQ(s.stayAgain, 3);
        EXPECT_EQ(s.exit, 5);
    }
}

TEST(Decoder, SeveralScreensAndATextLongerThanTheSign)
{
    // Block check bytes are the running XOR: after the first they are each block's own XOR.
    Bytes stream = hx("FF 80 7F 01 00 01 FF 15 EA 01 01 FF 01 FE");
    // Each block uses sign width 5. Its check byte is the XOR of the whole stream so far, earlier
    // check bytes included.
    auto addBlock = [&stream](std::uint8_t seq, const Bytes& wire) {
        stream += Bytes{5, static_cast<char>(seq), 2, 0, 0, 1} + wire + hx("02 FF 00 00");
        std::uint8_t x = 0;
        for (unsigned char b : stream)
            x ^= b;
        stream += static_cast<char>(x);
    };
    // Screens 1 and 3 are exactly full with 10 padding cells on a 10-cell sign.
    addBlock(1, repeat(hx("41 20"), 10));
    addBlock(2, repeat(hx("41 41"), 12)); // 12 cells on a sign 10 wide
    addBlock(3, repeat(hx("41 20"), 10));
    stream += hx("FF F4 0B");

    const auto ts = decodeTransmissions(stream);
    ASSERT_EQ(ts.size(), 1u);
    const Frame* f = findFrame(ts, 0x01);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->screens.size(), 3u);
    // The frame reports the screen count, and its own check holds across all three blocks.
    EXPECT_EQ(f->value("畫面數"), "3");
    EXPECT_TRUE(f->checkOk);
    EXPECT_EQ(f->screens[1].text, repeat("A", 12));
    EXPECT_EQ(f->screens[2].sequence, 3);
    EXPECT_TRUE(f->screens[2].checkOk);
    // The long text is read whole but reported.
    EXPECT_FALSE(ts[0].ok());
    // Decoding still reaches the End frame after the oversized screen.
    EXPECT_EQ(codes(ts[0]).back(), 0xF4);
}

TEST(Decoder, WrongCheckBytesAreFlagged)
{
    struct Case
    {
        const char* name;
        Bytes input;
        const char* expected; // in the listing
    } cases[] = {
        {"screen check byte",
         hx("FF 18 E7 01 00 01 FF 15 EA 00 00 FF 01 FE 0A 01 00 00 00 01 41 41 41 42") +
             repeat(hx("41 20"), 18) + hx("00 FF 00 00 F5 FF F4 0B"),
         "檢查碼 F5 錯誤 (應為 F6)"},
        {"header check byte", hx("FF 18 E7 01 00 02 FF 09 F6 FF F4 0B"),
         "位址標頭檢查碼 02 錯誤 (應為 01)"},
        {"clock check byte",
         hx("FF 18 E7 01 00 01 FF 02 FD 09 03 05 00 04 01 07 00 03 00 04 02 04 02 00 0F FF F4 0B"),
         "檢查碼 0F 錯誤 (應為 0E)"},
        {"BRIGHT check byte", hx("02 42 52 49 47 48 54 31 01 30 01 03"),
         "BRIGHT 檢查碼 01 錯誤 (應為 00)"},
        {"glyph check byte",
         hx("FF 80 7F 01 00 01 FF 03 FC 00 00") + Bytes(32, '\0') + hx("01 FF F4 0B"),
         "檢查碼 01 錯誤 (應為 00)"},
    };
    // Each damaged input must decode without throwing and still tile the input. The listing must
    // contain both the specific check message and the general error marker.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Transmission> ts;
        ASSERT_NO_THROW(ts = decodeTransmissions(c.input));
        expectCovered(c.input, ts);
        ASSERT_EQ(ts.size(), 1u);
        EXPECT_FALSE(ts[0].ok());
        const std::string listing = formatListing(ts);
        EXPECT_NE(listing.find(c.expected), std::string::npos) << listing;
        EXPECT_NE(listing.find("有錯誤"), std::string::npos);
    }

    // A damaged header puts every running check after it out; the block's own XOR says so.
    Bytes upload = UploadAB;
    // Byte 5 is the header check; changing it from 01 to 02 makes the header fail. It also shifts
    // the running XOR, so the screen block's check fails while its text "AB" is still read.
    upload[5] = '\x02';
    const auto ts = decodeTransmissions(upload);
    ASSERT_EQ(ts.size(), 1u);
    const Frame* f = findFrame(ts, 0x01);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->screens.size(), 1u);
    EXPECT_FALSE(f->screens[0].checkOk);
    EXPECT_EQ(f->screens[0].text, "AB");
    EXPECT_NE(formatListing(ts).find("錯在前面的資料"), std::string::npos);
}

TEST(Decoder, ClockData)
{
    struct Case
    {
        Bytes data;
        const char* date;
        const char* time;
        const char* weekday;
    } cases[] = {
        {hx("09 03 05 00 04 01 07 00 03 00 04 02 04 02 00 0E"), "2024-03-07", "14:05:39", "四"},
        {hx("07 00 05 00 09 00 02 00 01 00 00 00 00 02 00 0A"), "2000-01-02", "09:05:07", "日"},
    };
    for (const auto& c : cases) {
        // Each case is 15 clock digits plus their check byte, wrapped in a header and End. The
        // frame yields date, time and weekday fields.
        const auto ts =
            decodeTransmissions(hx("FF 18 E7 01 00 01 FF 02 FD") + c.data + hx("FF F4 0B"));
        ASSERT_EQ(ts.size(), 1u);
        EXPECT_TRUE(ts[0].ok()) << formatListing(ts);
        const Frame* f = findFrame(ts, 0x02);
        ASSERT_TRUE(f && f->clock);
        EXPECT_EQ(f->value("日期"), c.date);
        EXPECT_EQ(f->value("時間"), c.time);
        EXPECT_EQ(f->value("星期"), c.weekday);
    }
}

TEST(Decoder, ScheduleAndTimerOff)
{
    // One unused schedule row; nine of them form a full table.
    const Bytes unused = hx("08 00 00 00 00 00 00 01 00 00 01 07 00 00 01 01");
    const Bytes header = hx("FF 18 E7 01 00 01");
    // Timer off is two transmissions, the timer frame and then the schedule table, the same shape
    // timerOffTransmission builds.
    const Bytes timerOff = header + hx("FF 10 EF 00 00 FF F4 0B") + header + hx("FF 04 FB") +
                           repeat(unused, 9) + hx("0F FF F4 0B");
    auto ts = decodeTransmissions(timerOff);
    ASSERT_EQ(ts.size(), 2u);
    EXPECT_TRUE(ts[0].ok() && ts[1].ok()) << formatListing(ts);
    EXPECT_EQ(ts[0].frames[0].value("定時"), "關");
    const Frame* table = findFrame(ts, 0x04);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->schedule.size(), 9u);
    // An unused row still counts as consistent.
    EXPECT_FALSE(table->schedule[0].inUse);
    EXPECT_TRUE(table->schedule[0].consistent);

    // Every day 08:00 screens 1–10; every day 17:00 off; Sunday 12:30 screens 5–254.
    const Bytes rows = hx("00 00 08 00 00 00 00 01 00 01 00 08 08 00 01 0A"
                          "00 01 07 00 00 00 00 00 00 00 00 08 11 00 00 00"
                          "07 01 02 03 00 00 00 05 02 05 04 00 0C 1E 05 FE") +
                       repeat(unused, 6);
    // The table check is the XOR of the 144 row bytes only. Screen blocks differ: their check runs
    // over the whole stream.
    std::uint8_t check = 0;
    for (unsigned char b : rows)
        check ^= b;
    const Bytes send = header + hx("FF 10 EF 01 01 FF F4 0B") + header + hx("FF 04 FB") + rows +
                       static_cast<char>(check) + hx("FF F4 0B");
    ts = decodeTransmissions(send);
    ASSERT_EQ(ts.size(), 2u);
    EXPECT_TRUE(ts[1].ok()) << formatListing(ts);
    table = findFrame(ts, 0x04);
    ASSERT_TRUE(table);
    const auto& r = table->schedule;
    EXPECT_TRUE(r[0].inUse);
    EXPECT_EQ(r[0].hour, 8);
    EXPECT_EQ(r[0].last, 10);
    EXPECT_EQ(r[1].hour, 17);
    // Row 1 turns the sign off, so both screen numbers are 0.
    EXPECT_EQ(r[1].first + r[1].last, 0);
    EXPECT_EQ(r[2].dayChoice, 7);
    EXPECT_EQ(r[2].weekdayCode, 0);
    EXPECT_EQ(r[2].last, 254);
    EXPECT_TRUE(r[2].consistent);
    const std::string listing = formatListing(ts);
    EXPECT_NE(listing.find("每天 08:00 顯示第 1 幕到第 10 幕"), std::string::npos) << listing;
    EXPECT_NE(listing.find("每天 17:00 關閉"), std::string::npos);

    // A row whose digits disagree with its numbers, and a table cut short.
    Bytes bad = rows;
    // Byte 2 of row 0 changes from 8 to 9. XORing the check with 8^9 keeps it valid, so only the
    // row's own consistency fails.
    bad[2] = 9;
    check ^= 8 ^ 9;
    ts = decodeTransmissions(header + hx("FF 04 FB") + bad + static_cast<char>(check) +
                             hx("FF F4 0B"));
    ASSERT_EQ(ts.size(), 1u);
    EXPECT_FALSE(ts[0].frames[0].schedule[0].consistent);
    EXPECT_FALSE(ts[0].ok());
    // A table holding only one row before End must keep that row, still find End, and be reported
    // as not ok.
    ts = decodeTransmissions(header + hx("FF 04 FB") + unused + hx("08 FF F4 0B"));
    ASSERT_EQ(ts.size(), 1u);
    EXPECT_EQ(ts[0].frames[0].schedule.size(), 1u);
    EXPECT_EQ(codes(ts[0]), (std::vector<int>{0x04, 0xF4}));
    EXPECT_FALSE(ts[0].ok());
}

TEST(Decoder, InsertMessages)
{
    const Bytes text = big5("插播");
    const Bytes header = hx("FF 18 E7 01 00 01");
    struct Case
    {
        const char* name;
        Bytes frame;
        bool automatic;
        int slot;
        Bytes text;
    } cases[] = {
        {"manual line 3, count 10",
         hx("FF 07 F8 03 0A 20 20") + text + Bytes(10, ' ') + hx("00 00 00"), false, 3, text},
        {"empty manual line", hx("FF 07 F8 01 0A 20 20") + Bytes(10, ' ') + hx("00 00 00"), false,
         1, ""},
        {"automatic slot 0", hx("FF 07 F8 00 05 20") + text + Bytes(14, ' ') + hx("00 00 00"), true,
         0, text},
        {"automatic slot 4", hx("FF 07 F8 04 05 20") + text + Bytes(14, ' ') + hx("00 00 00"), true,
         4, text},
        {"empty automatic row", hx("FF 07 F8 06 05 20") + Bytes(14, ' ') + hx("00 00 00"), true, 6,
         ""},
    };
    // Each insert frame ends in three zero bytes after its space padding. An empty text decodes as
    // an empty string, not as spaces.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An insert has no end frame: the next transmission follows directly.
        const Bytes input = header + c.frame + SelfTest;
        const auto ts = decodeTransmissions(input);
        expectCovered(input, ts);
        ASSERT_EQ(ts.size(), 2u);
        EXPECT_TRUE(ts[0].ok()) << formatListing(ts);
        ASSERT_EQ(ts[0].frames.size(), 1u);
        const auto& m = ts[0].frames[0].insert;
        ASSERT_TRUE(m);
        EXPECT_EQ(m->automatic, c.automatic);
        EXPECT_EQ(m->slot, c.slot);
        EXPECT_EQ(m->text, c.text);
        EXPECT_EQ(codes(ts[1]), (std::vector<int>{0x09, 0xF4}));
    }
}

TEST(Decoder, GlyphUpload)
{
    for (const int colorSet : {1, 2}) {
        SCOPED_TRACE(colorSet);
        // Glyph bitmaps are 32 bytes on a single-colour sign and 64 on a colour one. Each record
        // is a 2-byte number, the bitmap and a check byte. With zero bitmaps the check equals the
        // number; glyph 7 with a first byte of 01 gives 0^7^1 = 6.
        const std::size_t size = colorSet == 1 ? 32 : 64;
        Bytes input = colorSet == 1 ? hx("FF 80 7F") : hx("FF 18 E7");
        input += hx("01 00 01 FF 03 FC");
        for (int i = 0; i < 3; ++i)
            input += Bytes{0, static_cast<char>(i)} + Bytes(size, '\0') + static_cast<char>(i);
        Bytes glyph7(size, '\0');
        glyph7[0] = '\x01';
        input += Bytes{0, 7} + glyph7 + '\x06';
        // After the glyph table's End, a power frame and another End follow without a new header,
        // and they decode into the same transmission.
        input += hx("FF F4 0B FF 11 EE 01 01 FF F4 0B");

        const auto ts = decodeTransmissions(input);
        ASSERT_EQ(ts.size(), 1u);
        EXPECT_TRUE(ts[0].ok()) << formatListing(ts);
        EXPECT_EQ(codes(ts[0]), (std::vector<int>{0x03, 0xF4, 0x11, 0xF4}));
        const auto& glyphs = ts[0].frames[0].glyphs;
        ASSERT_EQ(glyphs.size(), 4u);
        EXPECT_EQ(glyphs[3].number, 7);
        EXPECT_EQ(glyphs[3].code, glyph7);
    }
}

TEST(Decoder, BrightFrames)
{
    struct Case
    {
        const char* name;
        Bytes input;
        BrightFrame::Kind kind;
        std::uint8_t mode;
        std::uint8_t value;
    } cases[] = {
        {"query", hx("02 42 52 49 47 48 54 31 01 30 00 03"), BrightFrame::Kind::Query, 0, 0},
        {"unit 1, fixed, 200", hx("02 42 52 49 47 48 54 31 02 31 C8 CA 03"),
         BrightFrame::Kind::SetLevel, '1', 200},
        {"unit 0, automatic, slider 127", hx("02 42 52 49 47 48 54 30 02 32 00 00 03"),
         BrightFrame::Kind::SetLevel, '2', 0},
        {"controller baud after a change to 2400", hx("02 42 52 49 47 48 54 31 02 34 00 07 03"),
         BrightFrame::Kind::SetBaud, '4', 0},
        {"reply, fixed mode, level 0", hx("02 42 52 49 47 48 54 31 31 00 00 03"),
         BrightFrame::Kind::Reply, '1', 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ts = decodeTransmissions(c.input);
        ASSERT_EQ(ts.size(), 1u);
        EXPECT_TRUE(ts[0].ok()) << formatListing(ts);
        // BRIGHT frames stand alone, with no address header.
        EXPECT_FALSE(ts[0].header);
        ASSERT_EQ(ts[0].frames.size(), 1u);
        const auto& b = ts[0].frames[0].bright;
        ASSERT_TRUE(b);
        EXPECT_EQ(b->kind, c.kind);
        EXPECT_EQ(b->mode, c.mode);
        EXPECT_EQ(b->value, c.value);
        EXPECT_TRUE(b->checkOk && b->etxOk);
    }

    // The serial baud sweep: the change transmission and a BRIGHT frame right after it.
    const auto ts = decodeTransmissions(hx("FF 18 E7 01 00 01 FF 1B E4 01 FF F4 0B") +
                                        hx("02 42 52 49 47 48 54 31 02 34 00 07 03"));
    ASSERT_EQ(ts.size(), 2u);
    EXPECT_TRUE(ts[0].ok() && ts[1].ok());
    EXPECT_EQ(ts[1].frames[0].value("傳輸率"), "2400");
}

TEST(Decoder, PreambleDataFileAndLineEnds)
{
    // Thirty ASCII '0' bytes form the wake-up preamble.
    const Bytes preamble(30, '0');
    auto ts = decodeTransmissions(preamble + SelfTest + preamble + SelfTest);
    ASSERT_EQ(ts.size(), 2u);
    EXPECT_TRUE(ts[0].preamble && ts[1].preamble);
    EXPECT_TRUE(ts[0].ok() && ts[1].ok());
    // The second transmission starts at 30 + 12 = 42: one preamble plus the 12-byte SelfTest.
    EXPECT_EQ(ts[1].offset, 42u);

    // A data file opens with a 60-byte head (six baud digits then 54 '0') and here ends in CR LF,
    // which the transmission's lineEnd absorbs.
    const Bytes file = "002400" + Bytes(54, '0') + UploadAB + "\r\n";
    EXPECT_EQ(dataFileBaud(file), 2400);
    ts = decodeTransmissions(file);
    expectCovered(file, ts);
    ASSERT_EQ(ts.size(), 1u);
    EXPECT_EQ(ts[0].fileBaud, 2400);
    EXPECT_EQ(ts[0].offset, 60u);
    EXPECT_TRUE(ts[0].lineEnd);
    EXPECT_TRUE(ts[0].ok()) << formatListing(ts);
    // The listing must begin with the file's baud line.
    EXPECT_EQ(formatListing(ts).rfind("傳送資料檔：鮑率 2400\n", 0), 0u);

    // The network upload: preamble, stream, CR LF, once per device server.
    const Bytes net = preamble + UploadAB + "\r\n";
    ts = decodeTransmissions(net + net);
    expectCovered(net + net, ts);
    ASSERT_EQ(ts.size(), 2u);
    EXPECT_TRUE(ts[1].preamble && ts[1].lineEnd && ts[1].ok());
    EXPECT_FALSE(ts[0].fileBaud);

    // A non-'0' byte inside the head's padding, or a head shorter than 60 bytes, is not a
    // data-file head.
    EXPECT_FALSE(dataFileBaud("002400" + Bytes(53, '0') + "1"));
    EXPECT_FALSE(dataFileBaud(Bytes(59, '0')));

    // 60 "0" or more in front read as a file head (the encoder writes 000000 for a baud
    // rate it cannot show); the transmissions start after it (found by fuzzing).
    const Bytes zeros = Bytes(115, '0') + hx("FF 18 E7 01 00 01 FF 15 EA 00 00 FF 01 FE C6 01 03 "
                                             "00 00 FF FF 18 E7 01 01 18 E7 FF FF FF 01 FC");
    EXPECT_EQ(dataFileBaud(zeros), 0);
    ts = decodeTransmissions(zeros);
    expectCovered(zeros, ts);
    ASSERT_FALSE(ts.empty());
    EXPECT_EQ(ts[0].offset, 60u);
    EXPECT_TRUE(ts[0].preamble);
    // A file that holds nothing past its head still shows as one empty transmission.
    const Bytes head = "009600" + Bytes(54, '0');
    ts = decodeTransmissions(head);
    expectCovered(head, ts);
    ASSERT_EQ(ts.size(), 1u);
    EXPECT_EQ(ts[0].offset, 60u);
    // A head with nothing after it gives one empty transmission, which is not ok.
    EXPECT_FALSE(ts[0].ok());
}

TEST(Decoder, UnknownAndMissingBytes)
{
    struct Case
    {
        const char* name;
        Bytes input;
        const char* expected;
    } cases[] = {
        {"stray bytes between frames", hx("FF 18 E7 01 00 01 FF 09 F6 AB CD FF F4 0B"),
         "未知位元組，位移 9：AB CD"},
        {"unknown command", hx("FF 18 E7 01 00 01 FF 42 BD FF F4 0B"), "未知指令 42"},
        {"no end frame", hx("FF 18 E7 01 00 01 FF 09 F6"), "缺少結束傳送"},
        {"no header", hx("FF 09 F6 FF F4 0B"), "缺少位址標頭"},
        {"cut inside the unit list", hx("FF 18 E7 03 01 02"), "位址標頭不完整"},
        {"sign width without its byte", hx("FF 18 E7 01 00 01 FF 1A E5 FF F4 0B"), "缺少字數"},
        {"cut inside the clock data", hx("FF 18 E7 01 00 01 FF 02 FD 09 03"), "資料不完整"},
        {"cut inside a screen", Bytes(UploadAB, 0, 30), "畫面文字不完整"},
        {"screen cut before its trailer, end frame follows",
         Bytes(UploadAB, 0, 24) + repeat(hx("41 20"), 18) + hx("FF F4 0B"), "畫面區塊缺少結尾"},
        {"insert without its terminator", hx("FF 18 E7 01 00 01 FF 07 F8 01 0A 20 20 41"),
         "缺少結尾 00 00 00"},
        {"garbage only", hx("12 34 56"), "未知位元組，位移 0：12 34 56"},
    };
    // In the stray-bytes case, AB CD sit at offset 9, right after the 6-byte header and the 3-byte
    // self-test frame.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ts = decodeTransmissions(c.input);
        expectCovered(c.input, ts);
        ASSERT_FALSE(ts.empty());
        // At least one transmission must report the damage, and the listing must carry the case's
        // text.
        bool anyBad = false;
        for (const auto& t : ts)
            anyBad = anyBad || !t.ok();
        EXPECT_TRUE(anyBad);
        const std::string listing = formatListing(ts);
        EXPECT_NE(listing.find(c.expected), std::string::npos) << listing;
    }

    // After the stray bytes the end frame is still found.
    const auto ts = decodeTransmissions(hx("FF 18 E7 01 00 01 FF 09 F6 AB CD FF F4 0B") + SelfTest);
    ASSERT_EQ(ts.size(), 2u);
    // The stray bytes become a non-command frame between the self-test and End, with AB CD as its
    // payload. The following transmission still decodes cleanly.
    EXPECT_EQ(codes(ts[0]), (std::vector<int>{0x09, -1, 0xF4}));
    EXPECT_EQ(ts[0].frames[1].payload, hx("AB CD"));
    EXPECT_TRUE(ts[1].ok());
}

TEST(Decoder, ListingNamesEveryPart)
{
    // A preamble plus UploadAB is 30 + 68 = 98 bytes, listed as one transmission.
    const std::string listing = formatListing(decodeTransmissions(Bytes(30, '0') + UploadAB));
    for (const char* part : {"傳輸 1：位移 0，98 位元組", "喚醒前導", "彩色字幕機，台數 1，台號 0",
                             "FF 15 EA 00 00  覆蓋/附加 (15)：模式 覆蓋模式", "傳送文字 (01)",
                             "畫面 序號 1", "文字 41 41 41 42：「AB」", "補白 18 格",
                             "離開 255 (續幕)，檢查碼 F6 正確", "結束傳送 (F4)"})
        EXPECT_NE(listing.find(part), std::string::npos) << part << "\n" << listing;
}

// Random and damaged input: the decoder must account for every byte and never fail.
TEST(Decoder, SurvivesRandomAndDamagedInput)
{
    // A fixed seed makes every run produce the same inputs, so a failure repeats.
    std::mt19937 rng(20240307);
    const Bytes seeds[] = {
        SelfTest,
        UploadAB,
        Bytes(30, '0') + UploadAB + "\r\n",
        "002400" + Bytes(54, '0') + UploadAB + "\r\n",
        hx("FF 80 7F 01 00 01 FF 03 FC 00 00") + Bytes(32, '\0') + hx("00 FF F4 0B"),
        hx("FF 18 E7 01 00 01 FF 07 F8 03 0A 20 20 41 42") + Bytes(10, ' ') + hx("00 00 00"),
        hx("02 42 52 49 47 48 54 31 02 31 C8 CA 03"),
        hx("FF 18 E7 01 00 01 FF 04 FB") +
            repeat(hx("08 00 00 00 00 00 00 01 00 00 01 07 00 00 01 01"), 9) + hx("0F FF F4 0B"),
    };
    // Bytes the formats are made of, so random strings often look like frames.
    const Bytes alphabet = hx("FF 18 E7 80 7F 00 01 02 03 F4 0B 30 41 20 FA A4 0D 0A 31 34");
    // Every third round is up to 299 random bytes, half of them drawn from the alphabet. Other
    // rounds take one seed, or two joined on rounds where round % 3 == 2, and apply one to four
    // edits: overwrite a byte, delete 1 to 8 bytes, or cut off the rest.
    for (int round = 0; round < 3000; ++round) {
        Bytes input;
        if (round % 3 == 0) {
            const std::size_t n = rng() % 300;
            for (std::size_t i = 0; i < n; ++i)
                input += rng() % 2 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng());
        } else {
            input = seeds[rng() % std::size(seeds)];
            if (round % 3 == 2)
                input += seeds[rng() % std::size(seeds)];
            const int edits = 1 + static_cast<int>(rng() % 4);
            // The loop stops once a cut empties the input, because rng() % input.size() would then
            // divide by zero.
            for (int e = 0; e < edits && !input.empty(); ++e) {
                const std::size_t at = rng() % input.size();
                switch (rng() % 3) {
                case 0:
                    input[at] = static_cast<char>(rng());
                    break;
                case 1:
                    input.erase(at, 1 + rng() % 8);
                    break;
                default:
                    input.resize(at);
                    break;
                }
            }
        }
        // Every failure message carries the input's hex dump, so the case can be replayed.
        SCOPED_TRACE(hexDump(input));
        std::vector<Transmission> ts;
        ASSERT_NO_THROW(ts = decodeTransmissions(input));
        expectCovered(input, ts);
        // Any non-empty input must produce some listing text.
        if (!input.empty()) {
            EXPECT_FALSE(formatListing(ts).empty());
        }
    }
}

} // namespace
} // namespace led
