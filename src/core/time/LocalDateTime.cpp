/*
 * Converts between wall-clock readings and a count of seconds since 1970-01-01 with no zone. at()
 * and parse() go through epochSeconds() and fromEpochSeconds(), so fields out of range carry over
 * and the weekday is always recomputed from the date. Day counts use years that start in March,
 * which puts the leap day at the end of each year.
 */
#include "core/time/LocalDateTime.h"

#include <cstdio>

namespace led {
namespace {

constexpr long long DaySeconds = 86400;

void civilFromDays(long long z, int& year, int& month, int& day)
{
    // Works in 400-year eras of years starting on 1 March; the era is floored, so negative counts
    // land in the earlier era.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March (0) to February (11), and the 153/5 steps give their lengths.
    // For example, doy 0 gives mp 0, day 1 and month 3.
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, so they add one to the civil
    // year.
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

long long floorDiv(long long a, long long b)
{
    // Rounds toward negative infinity: floorDiv(-1, 86400) is -1, where plain division gives 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

bool leapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m)
{
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be in 1..12 to index the table; valid() checks the month before it calls here.
    return m == 2 && leapYear(y) ? 29 : Days[m - 1];
}

// Exactly `count` decimal digits from text at pos.
bool digits(std::string_view text, std::size_t pos, std::size_t count, int& value)
{
    value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        // Checks the end of text first, so a string too short fails instead of reading past it.
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

long long daysFromCivil(int year, int month, int day)
{
    // Exact for every Gregorian date, negative years included; months outside 1..12 are
    // carried into the year first.
    const long long months = static_cast<long long>(year) * 12 + (month - 1);
    // Carries months into years. Month 0 of 2000 gives months 23999, yy 1999 and mm 12, so the
    // date is December 1999.
    const long long yy = floorDiv(months, 12);
    const long long mm = months - yy * 12 + 1;
    const long long y = yy - (mm <= 2 ? 1 : 0);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long mp = (mm + 9) % 12;
    const long long doy = (153 * mp + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

LocalDateTime LocalDateTime::fromEpochSeconds(long long seconds)
{
    // A negative count gives a day before 1970 and a rest in 0..86399; for example, -1 is
    // 1969-12-31 23:59:59.
    const long long days = floorDiv(seconds, DaySeconds);
    const long long rest = seconds - days * DaySeconds;
    LocalDateTime out;
    civilFromDays(days, out.year, out.month, out.day);
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest / 60 % 60);
    out.second = static_cast<int>(rest % 60);
    // 1970-01-01 was a Thursday.
    out.weekday = static_cast<int>(days + 4 - floorDiv(days + 4, 7) * 7);
    return out;
}

long long LocalDateTime::epochSeconds() const
{
    return daysFromCivil(year, month, day) * DaySeconds + hour * 3600LL + minute * 60LL + second;
}

LocalDateTime LocalDateTime::at(int year, int month, int day, int hour, int minute, int second)
{
    // The temporary's weekday is ignored; the round trip through seconds normalises the fields and
    // sets the weekday from the date.
    return fromEpochSeconds(LocalDateTime{year, month, day, hour, minute, second}.epochSeconds());
}

bool LocalDateTime::valid() const
{
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) && hour >= 0 &&
           hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::optional<LocalDateTime> LocalDateTime::parse(std::string_view text)
{
    LocalDateTime t;
    // The fixed layout is checked before any digit is read.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    if (!digits(text, 0, 4, t.year) || !digits(text, 5, 2, t.month) || !digits(text, 8, 2, t.day) ||
        !digits(text, 11, 2, t.hour) || !digits(text, 14, 2, t.minute) ||
        !digits(text, 17, 2, t.second) || !t.valid())
        return std::nullopt;
    // valid() already holds here, so at() only adds the weekday.
    return at(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::string LocalDateTime::text() const
{
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                  second);
    return buf;
}

LocalDateTime addSeconds(const LocalDateTime& t, long long seconds)
{
    // Negative seconds go back in time: 2000-01-01 00:00:00 minus 1 gives 1999-12-31 23:59:59,
    // with weekday 5.
    return LocalDateTime::fromEpochSeconds(t.epochSeconds() + seconds);
}

} // namespace led
