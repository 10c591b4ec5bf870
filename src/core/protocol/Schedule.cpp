/*
 * Turns the nine-row weekly timer table into one transmission. scheduleRowBytes validates and
 * encodes each row to 16 bytes. scheduleTransmission stops at the first row in use with a bad time
 * and reports it; otherwise it sends a timer on/off frame, then the schedule frame with its own
 * check byte. A row's day (0 every day, 1–6, 7 Sunday) is written twice: once as chosen, once as
 * the sign's weekday code.
 */
#include "core/protocol/Schedule.h"

#include "core/protocol/Frames.h"

#include <algorithm>

namespace led {
namespace {

// Markers for a row not in use: 8 in the day-choice byte, 7 in the weekday-code byte.
constexpr std::uint8_t UnusedDay = 8;
constexpr std::uint8_t UnusedWeekday = 7;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int digitAt(std::string_view text, std::size_t i)
{
    // A missing index or a non-digit reads as 0, so the blank time of an unused row encodes as
    // zeros.
    return i < text.size() && isDigit(text[i]) ? text[i] - '0' : 0;
}

// "每天" is 8 to the sign, Monday–Saturday 1–6 and Sunday 0.
std::uint8_t weekdayCode(int day)
{
    // Example: day 0 gives 8, day 3 gives 3, day 7 (Sunday) gives 0.
    if (day == 0)
        return 8;
    return day == 7 ? 0 : static_cast<std::uint8_t>(day);
}

void putScreen(Bytes& out, int screen)
{
    // Digit values, not ASCII: 254 becomes 02 05 04. Callers clamp to ScheduleScreenMax first.
    out += static_cast<char>(screen / 100);
    out += static_cast<char>(screen / 10 % 10);
    out += static_cast<char>(screen % 10);
}

// HH:MM:SS for the message; anything not printable shows as the mask's blank.
std::string shownTime(std::string_view time)
{
    std::string out;
    for (std::size_t i = 0; i < time.size(); ++i) {
        // A colon goes before the third and fifth characters, so "083015" shows as "08:30:15".
        if (i == 2 || i == 4)
            out += ':';
        const char c = time[i];
        out += c >= 0x20 && c < 0x7F ? c : '_';
    }
    return out;
}

} // namespace

bool CheckTime(std::string_view time)
{
    // Length and digits are checked first, so digitAt never falls back to 0 below.
    if (time.size() != 6 || !std::all_of(time.begin(), time.end(), isDigit))
        return false;
    const int hour = digitAt(time, 0) * 10 + digitAt(time, 1);
    const int minute = digitAt(time, 2) * 10 + digitAt(time, 3);
    const int second = digitAt(time, 4) * 10 + digitAt(time, 5);
    // "240000" fails on the hour; "235960" fails on the seconds.
    return hour <= 23 && minute <= 59 && second <= 59;
}

std::optional<Bytes> scheduleRowBytes(const ScheduleRow& row)
{
    // Only a row in use must have a valid time.
    if (row.inUse && !CheckTime(row.time))
        return std::nullopt;
    // Out-of-range days and screens are clamped rather than rejected, even for unused rows.
    const int day = std::clamp(row.day, 0, 7);
    const int first = std::clamp(row.first, 0, ScheduleScreenMax);
    const int last = std::clamp(row.last, 0, ScheduleScreenMax);
    const std::string_view time = row.time;

    Bytes out;
    out.reserve(ScheduleRowSize);
    out += static_cast<char>(row.inUse ? day : UnusedDay);
    // Only the first four characters go out, so seconds are never sent: "083015" gives 00 08 03
    // 00.
    for (std::size_t i = 0; i < 4; ++i)
        out += static_cast<char>(digitAt(time, i));
    putScreen(out, first);
    putScreen(out, last);
    out += static_cast<char>(row.inUse ? weekdayCode(day) : UnusedWeekday);
    // Hour and minute again as binary numbers: "083015" gives 08 and 1E.
    out += static_cast<char>(digitAt(time, 0) * 10 + digitAt(time, 1));
    out += static_cast<char>(digitAt(time, 2) * 10 + digitAt(time, 3));
    out += static_cast<char>(first);
    out += static_cast<char>(last);
    return out;
}

ScheduleSend scheduleTransmission(const TSystemparameter& s, const WeeklySchedule& schedule,
                                  bool timerOn)
{
    ScheduleSend result;
    Bytes table;
    table.reserve(ScheduleRowCount * ScheduleRowSize);
    for (int n = 0; n < ScheduleRowCount; ++n) {
        const ScheduleRow& row = schedule.rows[n];
        auto bytes = scheduleRowBytes(row);
        if (!bytes) {
            // The reported row is 1-based.
            result.badRow = n + 1;
            result.error = std::string(texts::BadTime) + "\n定時" + std::to_string(n + 1) + ": " +
                           shownTime(row.time);
            return result;
        }
        table += *bytes;
    }

    const Bytes header = addressHeader(s);
    const Bytes timer = timerOn ? Bytes("\x01\x01", 2) : Bytes("\x00\x00", 2);
    // The check byte covers only this second part, starting from the repeated header through all
    // rows, not the timer frame before it.
    Bytes second = header + commandFrame(CmdSchedule, table);
    const char check = static_cast<char>(xorSum(second));
    // Layout: header, FF 10 EF with its payload, FF F4 0B, header again, FF 04 FB, the rows, the
    // check byte, FF F4 0B.
    result.bytes = header + closedFrame(CmdTimerSwitch, timer) + second + check + endFrame();
    return result;
}

} // namespace led
