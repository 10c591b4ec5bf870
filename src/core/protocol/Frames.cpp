/*
 * Builds the pieces every outgoing transmission is made of: command frames (FF, code, complement),
 * the end frame, the optional wake-up preamble, XOR check bytes, hex text for logs, and the
 * address header naming the sign type and target units. The address header is colorHead followed
 * by a unit list built from the MACHINE flags in TSystemparameter, with unit 0 standing in when
 * none is checked. normalizeUnitList and getdisplay write the selection back into the settings,
 * while the builders take the settings as const and only read them.
 */
#include "core/protocol/Frames.h"

#include <cstdio>

namespace led {

const std::vector<CommandInfo>& commandTable()
{
    // Built once on the first call; findCommand scans it in order and returns the first match.
    static const std::vector<CommandInfo> table = {
        {0x01, "傳送文字"},
        {0x02, "傳送日期及時間"},
        {0x03, "傳送圖形"},
        {0x04, "傳送定時"},
        {0x05, "顯示字幕機版本"},
        {0x06, "更改字幕機密碼"},
        {0x07, "插播文字"},
        {0x08, "系統重置"},
        {0x09, "自我測試"},
        {0x10, "定時(開/關)"},
        {0x11, "電源(開/關)"},
        {0x15, "覆蓋/附加"},
        {0x18, "傳送台數及台號(密碼)"},
        {0x19, "插播時間長度設定"},
        {0x1A, "調整字數"},
        {0x1B, "更改傳輸率"},
        {0x1C, "傳回台號"},
        {0x1F, "保留ROM作複製傳輸用"},
        {0x31, "I/O立即顯示幕"},
        {0x40, "即時新聞則數(客戶保留)"},
        {0x41, "即時新聞資料(客戶保留)"},
        {0x80, ""},
        {0xF4, "結束傳送"},
    };
    return table;
}

const CommandInfo* findCommand(std::uint8_t code)
{
    for (const auto& c : commandTable())
        if (c.code == code)
            return &c;
    return nullptr;
}

Bytes commandFrame(std::uint8_t code, std::string_view payload)
{
    // The third byte is the complement of the code: for CmdEnd 0xF4 it is 0x0B, giving FF F4 0B.
    Bytes out{'\xFF', static_cast<char>(code), static_cast<char>(code ^ 0xFF)};
    out += payload;
    return out;
}

Bytes endFrame()
{
    return commandFrame(CmdEnd);
}

bool closedByEndFrame(std::uint8_t code)
{
    // closedFrame relies on this to decide whether to append FF F4 0B.
    return code != CmdInsert && code != CmdNewsCount && code != CmdNewsData;
}

Bytes closedFrame(std::uint8_t code, std::string_view payload)
{
    Bytes out = commandFrame(code, payload);
    if (closedByEndFrame(code))
        out += endFrame();
    return out;
}

Bytes wakeUpPreamble()
{
    return Bytes(WakeUpPreambleLength, '0');
}

Bytes withPreamble(std::string_view bytes, bool tempset)
{
    // With tempset on, 5 bytes become 35, the same count withPreambleSize gives without building.
    return tempset ? wakeUpPreamble() + Bytes(bytes) : Bytes(bytes);
}

std::size_t withPreambleSize(std::size_t byteCount, bool tempset)
{
    return tempset ? WakeUpPreambleLength + byteCount : byteCount;
}

std::uint8_t xorSum(std::string_view bytes)
{
    std::uint8_t sum = 0;
    // Empty input gives 0; for 01 02 03 the result is also 00, since each byte cancels into the
    // others.
    for (unsigned char b : bytes)
        sum ^= b;
    return sum;
}

std::string hexDump(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 3);
    // "%02X " writes three characters plus the terminator, so four bytes suffice.
    char buf[4];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    return out;
}

std::string hexText(std::string_view bytes)
{
    std::string out = hexDump(bytes);
    // Empty input gives empty output, so there is no blank to drop.
    if (!out.empty())
        out.pop_back();
    return out;
}

Bytes colorHead(int colorSet)
{
    switch (colorSet) {
    case 1:
        return commandFrame(CmdMonoPrefix);
    case 2:
        return commandFrame(CmdColourPrefix);
    default:
        // colorSet 0 or any value other than 1 and 2 sends no prefix at all.
        return {};
    }
}

Bytes unitList(std::string_view units)
{
    Bytes out;
    // The count is the size modulo 256, so 256 units write a count of 00. For units 00 03 the list
    // is 02 00 03 and the check byte is 02^00^03 = 01.
    out += static_cast<char>(units.size() & 0xFF);
    out += units;
    out += static_cast<char>(xorSum(out));
    return out;
}

Bytes checkedUnits(const TSystemparameter& s)
{
    Bytes units;
    // Unit n is written as the byte n, and only a flag of exactly 1 selects it.
    for (int n = 0; n < UnitCount; ++n)
        if (s.machine[n] == 1)
            units += static_cast<char>(n);
    return units;
}

Bytes selectedUnitList(const TSystemparameter& s)
{
    Bytes units = checkedUnits(s);
    if (units.empty())
        units = Bytes(1, '\0');
    return units;
}

void normalizeUnitList(TSystemparameter& s)
{
    s.selectedUnits = selectedUnitList(s);
    // Flags other than 1 become 0 first, then every selected unit, including a fallback unit 0, is
    // set to 1, so the flags and selectedUnits agree afterwards.
    for (int& flag : s.machine)
        flag = flag == 1 ? 1 : 0;
    for (char unit : s.selectedUnits)
        s.machine[static_cast<unsigned char>(unit)] = 1;
    s.selectedCount = static_cast<int>(s.selectedUnits.size());
}

Bytes machineList(const TSystemparameter& s)
{
    return unitList(selectedUnitList(s));
}

void getdisplay(TSystemparameter& s)
{
    // No fallback here, so selectedCount can be 0.
    s.selectedUnits = checkedUnits(s);
    s.selectedCount = static_cast<int>(s.selectedUnits.size());
}

Bytes addressHeader(const TSystemparameter& s)
{
    // Example: colorSet 1 with only unit 2 checked gives FF 80 7F 01 02 02.
    return colorHead(s.colorSet) + machineList(s);
}

} // namespace led
