#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace led {

// A reading of the local wall clock: no zone, no daylight saving, the weekday following the
// date. Core never reads a clock itself; whoever needs the current time passes it in, so
// every part of a command or a run sees the same reading.
struct LocalDateTime
{
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 6; // 0 Sunday .. 6 Saturday; 2000-01-01 was a Saturday

    // The given date and time with the weekday worked out; fields out of range carry over
    // (second 60 is the next minute, day 0 the last day of the month before).
    static LocalDateTime at(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0);
    // "YYYY-MM-DDTHH:MM:SS" naming a real date and a time of day; nothing otherwise.
    static std::optional<LocalDateTime> parse(std::string_view text);
    // Seconds since 1970-01-01 00:00:00 on the same wall clock.
    static LocalDateTime fromEpochSeconds(long long seconds);

    long long epochSeconds() const;
    // True for a date that exists and a time of day within 00:00:00..23:59:59.
    bool valid() const;
    // "YYYY-MM-DD HH:MM:SS".
    std::string text() const;

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// Days since 1970-01-01 of a proleptic Gregorian date.
long long daysFromCivil(int year, int month, int day);
// The reading a number of seconds later (or earlier); the weekday follows the date.
LocalDateTime addSeconds(const LocalDateTime& t, long long seconds);

} // namespace led
