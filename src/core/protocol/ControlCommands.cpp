/*
 * Builds the byte transmissions of the sign's control commands and applies their effects to the
 * settings. Each builder passes its command code and payload to transmission(), which puts the
 * address header in front of a closed frame. Clock, schedule and news payloads are first put
 * together from digit values and XOR check bytes. The apply functions only write settings fields,
 * so the caller decides when a command counts as done.
 */
#include "core/protocol/ControlCommands.h"

#include "core/protocol/Frames.h"
#include "core/text/Cp950.h"

#include <algorithm>
#include <cstdio>

namespace led {
namespace {

// A field as the sign reads it: its value within 0..modulus-1, whatever the reading held.
int wrapped(int value, int modulus)
{
    // In C++ the result of % has the dividend's sign, so the second modulus lifts negatives into
    // range: -3 with modulus 7 gives (-3 + 7) % 7 = 4.
    return ((value % modulus) + modulus) % modulus;
}

void appendPair(Bytes& out, int value)
{
    // The digits go out as raw values 0–9, units first. 47 gives the bytes 07 04, and 147 is
    // wrapped to 47 first.
    const int v = wrapped(value, 100);
    out += static_cast<char>(v % 10);
    out += static_cast<char>(v / 10);
}

Bytes onOff(bool on)
{
    return on ? Bytes("\x01\x01", 2) : Bytes("\x00\x00", 2);
}

Bytes transmission(const TSystemparameter& s, std::uint8_t code, std::string_view payload = {})
{
    return addressHeader(s) + closedFrame(code, payload);
}

} // namespace

Bytes clockData(const LocalDateTime& t)
{
    // The year is wrapped once, so all three places that take its digits agree. For 2024 the pair
    // is 04 02, then 2 for the thousands and 0 for the hundreds.
    const int year = wrapped(t.year, 10000);
    Bytes out;
    appendPair(out, t.second);
    appendPair(out, t.minute);
    appendPair(out, t.hour);
    appendPair(out, t.day);
    appendPair(out, t.month);
    appendPair(out, year % 100);
    out += static_cast<char>(wrapped(t.weekday, 7));
    out += static_cast<char>(year / 1000);
    out += static_cast<char>(year / 100 % 10);
    return out;
}

std::string clockLabel(const LocalDateTime& t)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d-%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

Bytes setTimeTransmission(const TSystemparameter& s, const LocalDateTime& t)
{
    Bytes payload = clockData(t);
    // The check byte is the XOR of the 15 clock bytes and sits inside the payload, after them.
    payload += static_cast<char>(xorSum(payload));
    return transmission(s, CmdDateTime, payload);
}

Bytes powerTransmission(const TSystemparameter& s, bool open)
{
    return transmission(s, CmdPower, onOff(open));
}

Bytes versionTransmission(const TSystemparameter& s)
{
    return transmission(s, CmdVersion);
}

Bytes unitNumberTransmission(const TSystemparameter& s, std::uint8_t code)
{
    return transmission(s, CmdUnitNumber, Bytes(1, static_cast<char>(code)));
}

Bytes clearTransmission(const TSystemparameter& s)
{
    return transmission(s, CmdReset);
}

Bytes selfTestTransmission(const TSystemparameter& s)
{
    return transmission(s, CmdSelfTest);
}

Bytes timerSwitchTransmission(const TSystemparameter& s, bool on)
{
    return transmission(s, CmdTimerSwitch, onOff(on));
}

Bytes unusedScheduleRow()
{
    return Bytes("\x08\x00\x00\x00\x00\x00\x00\x01\x00\x00\x01\x07\x00\x00\x01\x01", 16);
}

Bytes timerOffTransmission(const TSystemparameter& s)
{
    Bytes table;
    // The table is nine copies of the unused row, 144 bytes, followed by their XOR.
    for (int line = 0; line < 9; ++line)
        table += unusedScheduleRow();
    table += static_cast<char>(xorSum(table));
    return timerSwitchTransmission(s, false) + transmission(s, CmdSchedule, table);
}

Bytes signConfigTransmission(const TSystemparameter& s, int width)
{
    return transmission(s, CmdWidth, Bytes(1, static_cast<char>(width & 0xFF)));
}

Bytes newsCountTransmission(const TSystemparameter& s, int n)
{
    // The count is held to 1..10 and sent twice: 0 becomes 1 and 12 becomes 10.
    const char count = static_cast<char>(std::clamp(n, NewsCountMin, NewsCountMax));
    return transmission(s, CmdNewsCount, Bytes{count, count});
}

Bytes newsItemTransmission(const TSystemparameter& s, int k)
{
    // The Big5 tag is followed by k in ASCII decimal, so item 10 ends in the characters "10"
    // before the two zero bytes.
    Bytes payload = big5(texts::NewsItemText) + std::to_string(k);
    payload += Bytes("\x00\x00", 2);
    return transmission(s, CmdNewsData, payload);
}

std::vector<Bytes> newsTransmissions(const TSystemparameter& s, int n)
{
    // n is clamped again here so the item loop matches the count frame: n = 0 sends count 1 and
    // item 1.
    n = std::clamp(n, NewsCountMin, NewsCountMax);
    std::vector<Bytes> out{newsCountTransmission(s, n)};
    for (int k = 1; k <= n; ++k)
        out.push_back(newsItemTransmission(s, k));
    return out;
}

void applyPower(TSystemparameter& s, bool open)
{
    s.opencloseled = open ? 1 : 0;
}

void applyTimerState(TSystemparameter& s, bool on)
{
    s.Settime = on ? 1 : 0;
}

void toggleTempset(TSystemparameter& s)
{
    s.tempset = !s.tempset;
}

void applyUnitNumber(TSystemparameter& s, std::uint8_t code)
{
    s.CodeNo = code;
}

void applySignConfig(TSystemparameter& s, int colorSet, int width)
{
    if (colorSet == 1) {
        s.colorSet = 1;
        // Only the single-colour case resets the current colours. Switching to set 2 keeps
        // whatever colours were already chosen.
        setCurrentColours(s, ForeRed, BackBlack);
    } else if (colorSet == 2) {
        s.colorSet = 2;
    }
    s.signWidth = width;
}

std::optional<int> parseSignWidth(std::string_view text)
{
    // Only spaces and tabs are trimmed. A newline or any other whitespace makes the text refused.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // More than three characters after trimming is refused before parsing, which also keeps value
    // small. "0255" is refused even though 255 would fit.
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < SignWidthMin || value > SignWidthMax)
        return std::nullopt;
    return value;
}

} // namespace led
