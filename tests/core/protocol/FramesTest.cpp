/*
 * Checks the frame builders against fixed byte strings: the address header built from a colour set
 * and the flagged units, the unit list with its count and XOR check byte, command frames with and
 * without the end frame, and the command lookup table. Several cases build a header, normalise the
 * settings and build again, to show that the bytes do not depend on normalisation. The last test
 * shows that getdisplay, unlike normalizeUnitList, never falls back to unit 0.
 */
#include "core/protocol/Frames.h"

#include <gtest/gtest.h>

namespace led {
namespace {

TEST(Frames, AddressHeaders)
{
    // Each case pairs settings with the exact header they must give; the unit part is the count,
    // the units in order, then the XOR of those bytes, so units 1 and 3 give 02 01 03 and 2^1^3 =
    // 0.
    struct Case
    {
        const char* name;
        int colorSet;
        std::vector<int> units;
        Bytes header;
    } cases[] = {
        {"colour, units 1 and 3", 2, {1, 3}, Bytes("\xFF\x18\xE7\x02\x01\x03\x00", 7)},
        {"mono, nothing selected", 1, {}, Bytes("\xFF\x80\x7F\x01\x00\x01", 6)},
        {"colour set 0 starts with the count", 0, {5}, Bytes("\x01\x05\x04", 3)},
        {"colour set 7 has no prefix", 7, {0}, Bytes("\x01\x00\x01", 3)},
    };
    for (const auto& c : cases) {
        TSystemparameter s;
        s.colorSet = c.colorSet;
        for (int u : c.units)
            s.machine[u] = 1;
        // The copy is kept to show that addressHeader does not write the fallback unit into the
        // settings.
        const TSystemparameter before = s;
        EXPECT_EQ(addressHeader(s), c.header) << c.name;
        EXPECT_EQ(s.machine, before.machine) << c.name << ": building changes nothing";
        normalizeUnitList(s);
        // After normalising, unit 0 is flagged only when nothing was selected or unit 0 itself
        // was, so the units 1 and 3 case leaves machine[0] at 0.
        EXPECT_EQ(s.machine[0], c.units.empty() || c.units[0] == 0 ? 1 : 0) << c.name;
        EXPECT_EQ(addressHeader(s), c.header) << c.name << ": the same bytes once normalised";
    }
}

TEST(Frames, NormalizeUnitList)
{
    TSystemparameter s;
    s.machine[7] = 2; // not a checked unit: cleared, as the dialog's boxes would
    s.selectedUnits = "stale";
    normalizeUnitList(s);
    // No unit is flagged as 1, so the list falls back to unit 0 alone, one zero byte, and
    // machine[0] is set to match.
    EXPECT_EQ(s.selectedUnits, Bytes(1, '\0'));
    EXPECT_EQ(s.selectedCount, 1);
    EXPECT_EQ(s.machine[0], 1);
    EXPECT_EQ(s.machine[7], 0);

    // The fallback flag is cleared first so it does not count as a real selection; units come back
    // in ascending order, 3 then 200 (0xC8).
    s.machine[0] = 0;
    s.machine[200] = 1;
    s.machine[3] = 1;
    normalizeUnitList(s);
    EXPECT_EQ(s.selectedUnits, Bytes("\x03\xC8"));
    EXPECT_EQ(s.selectedCount, 2);
    EXPECT_EQ(s.machine[0], 0);
}

TEST(Frames, AllUnitsGiveACountOfZero)
{
    TSystemparameter s;
    s.machine.fill(1);
    const Bytes list = machineList(s);
    // With all 256 units the count byte is written as zero, then units 0 to 255, then the check
    // byte: 1 + 256 + 1 = 258.
    ASSERT_EQ(list.size(), 258u);
    EXPECT_EQ(list[0], '\0');
    EXPECT_EQ(list[256], '\xFF');
    EXPECT_EQ(static_cast<std::uint8_t>(list[257]), xorSum(list.substr(0, 257)));
}

TEST(Frames, SelfTestTransmission)
{
    TSystemparameter s;
    s.colorSet = 2;
    // Nothing is flagged, so the header carries unit 0 alone.
    EXPECT_EQ(addressHeader(s) + closedFrame(CmdSelfTest),
              Bytes("\xFF\x18\xE7\x01\x00\x01\xFF\x09\xF6\xFF\xF4\x0B", 12));
}

TEST(Frames, EndFramesAndNames)
{
    EXPECT_EQ(endFrame(), "\xFF\xF4\x0B");
    // Whether closedFrame appends the end frame depends on the command: insert and the news
    // commands go without it, while self test and power get it.
    EXPECT_EQ(closedFrame(CmdInsert, "x"), Bytes("\xFF\x07\xF8x"));
    EXPECT_EQ(closedFrame(CmdNewsCount), Bytes("\xFF\x40\xBF"));
    EXPECT_EQ(closedFrame(CmdNewsData), Bytes("\xFF\x41\xBE"));
    EXPECT_EQ(closedFrame(CmdPower, "\x01\x01"), Bytes("\xFF\x11\xEE\x01\x01\xFF\xF4\x0B"));
    EXPECT_STREQ(findCommand(0x1B)->name, "更改傳輸率");
    EXPECT_STREQ(findCommand(0xF4)->name, "結束傳送");
    // A code that is not in the table gives nullptr.
    EXPECT_EQ(findCommand(0x42), nullptr);
    EXPECT_EQ(commandTable().size(), 23u);
}

TEST(Frames, XorSumAndHexDump)
{
    EXPECT_EQ(xorSum(""), 0);
    // Bytes are XORed in turn: 0x02^0x01 = 0x03, then ^0x03 = 0.
    EXPECT_EQ(xorSum("\x02\x01\x03"), 0);
    // Each byte becomes two upper-case hex digits and a space, so empty input gives an empty
    // string.
    EXPECT_EQ(hexDump("\xFF\x80\x7F"), "FF 80 7F ");
    EXPECT_EQ(hexDump("\x0A\xFF"), "0A FF ");
    EXPECT_EQ(hexDump(""), "");
}

TEST(Frames, GetdisplayHasNoFallback)
{
    TSystemparameter s;
    // With nothing flagged, getdisplay leaves the count at 0 and does not flag unit 0.
    getdisplay(s);
    EXPECT_EQ(s.selectedCount, 0);
    EXPECT_EQ(s.machine[0], 0);
    s.machine[9] = 1;
    s.machine[2] = 1;
    getdisplay(s);
    EXPECT_EQ(s.selectedUnits, Bytes("\x02\x09"));
}

} // namespace
} // namespace led
