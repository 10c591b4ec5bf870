/*
 * Tests LocalDateTime, a calendar date and time that carries a weekday, through its strict parser,
 * second arithmetic, field normalisation, epoch count and text form. Expected values follow the
 * proleptic Gregorian calendar with weekday 1 as Monday, so leap rules and year-end carries show
 * directly in the tables.
 */
#include "core/time/LocalDateTime.h"

#include <gtest/gtest.h>

namespace led {
namespace {

// Only the exact zero-padded YYYY-MM-DDTHH:MM:SS form with real field values parses. 2100 fails
// the century leap rule while 2000 passes the 400-year one. Any leading space, sign, zone suffix,
// missing seconds or other separator fails.
TEST(LocalDateTime, ParsesOnlyRealDatesInTheOneFormat)
{
    struct Case
    {
        const char* text;
        std::optional<LocalDateTime> parsed;
    } cases[] = {
        {"2024-03-07T14:05:39", LocalDateTime{2024, 3, 7, 14, 5, 39, 4}},
        {"2000-02-29T00:00:00", LocalDateTime{2000, 2, 29, 0, 0, 0, 2}},
        {"1999-12-31T23:59:59", LocalDateTime{1999, 12, 31, 23, 59, 59, 5}},
        {"0001-01-01T00:00:00", LocalDateTime{1, 1, 1, 0, 0, 0, 1}},
        {"2100-02-29T00:00:00", std::nullopt}, // not a leap year
        {"2023-02-29T00:00:00", std::nullopt},
        {"2024-04-31T12:00:00", std::nullopt},
        {"2024-13-01T12:00:00", std::nullopt},
        {"2024-00-10T12:00:00", std::nullopt},
        {"2024-03-00T12:00:00", std::nullopt},
        {"2024-03-07T24:00:00", std::nullopt},
        {"2024-03-07T23:60:00", std::nullopt},
        {"2024-03-07T23:59:60", std::nullopt},
        {"2024-3-7T14:05:39", std::nullopt},
        {"2024-03-07 14:05:39", std::nullopt},
        {"2024-03-07T14:05:39Z", std::nullopt},
        {" 2024-03-07T14:05:39", std::nullopt},
        {"+024-03-07T14:05:39", std::nullopt},
        {"2024-03-07T14:05", std::nullopt},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalDateTime::parse(c.text), c.parsed) << c.text;
}

TEST(LocalDateTime, SecondsArithmeticCarriesThroughTheCalendar)
{
    struct Case
    {
        LocalDateTime from;
        long long seconds;
        LocalDateTime to;
    } cases[] = {
        {LocalDateTime::at(2026, 12, 31, 23, 59, 30), 31, {2027, 1, 1, 0, 0, 1, 5}},
        {LocalDateTime::at(2024, 2, 28, 12), 86400, {2024, 2, 29, 12, 0, 0, 4}},
        {LocalDateTime::at(2023, 2, 28, 12), 86400, {2023, 3, 1, 12, 0, 0, 3}},
        {LocalDateTime::at(2000, 3, 1), -1, {2000, 2, 29, 23, 59, 59, 2}},
        {LocalDateTime::at(1970, 1, 1), -1, {1969, 12, 31, 23, 59, 59, 3}},
        {LocalDateTime::at(2024, 3, 7), 7 * 86400, {2024, 3, 14, 0, 0, 0, 4}},
        {LocalDateTime::at(2024, 3, 7), 0, {2024, 3, 7, 0, 0, 0, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(addSeconds(c.from, c.seconds), c.to) << c.from.text() << " + " << c.seconds;
        // Each case is checked both ways, including negative steps back across a leap day and
        // before 1970: adding the seconds gives the target, and the epoch difference gives back
        // the seconds.
        EXPECT_EQ(c.to.epochSeconds() - c.from.epochSeconds(), c.seconds) << c.to.text();
    }
}

TEST(LocalDateTime, OutOfRangeFieldsCarryOver)
{
    // at normalises out-of-range fields by carrying: day 0 is the last day of the previous month,
    // month 13 is January of the next year, and second 60 rolls into the next day. valid rejects
    // the same fields written directly.
    EXPECT_EQ(LocalDateTime::at(2024, 3, 0), (LocalDateTime{2024, 2, 29, 0, 0, 0, 4}));
    EXPECT_EQ(LocalDateTime::at(2024, 13, 1), (LocalDateTime{2025, 1, 1, 0, 0, 0, 3}));
    EXPECT_EQ(LocalDateTime::at(2024, 0, 1), (LocalDateTime{2023, 12, 1, 0, 0, 0, 5}));
    EXPECT_EQ(LocalDateTime::at(2024, 3, 7, 23, 59, 60), (LocalDateTime{2024, 3, 8, 0, 0, 0, 5}));
    EXPECT_FALSE((LocalDateTime{2024, 3, 7, 23, 59, 60, 4}.valid()));
    EXPECT_TRUE(LocalDateTime{}.valid());
    EXPECT_EQ(LocalDateTime{}, LocalDateTime::at(2000, 1, 1)); // the default names a real day
}

TEST(LocalDateTime, EpochAndText)
{
    // epochSeconds counts the fields as UTC with no zone offset: 14:05:39 adds 50739 s to that
    // day's midnight count, 1709769600.
    EXPECT_EQ(LocalDateTime::at(1970, 1, 1).epochSeconds(), 0);
    EXPECT_EQ(LocalDateTime::at(2024, 3, 7, 14, 5, 39).epochSeconds(), 1709820339);
    EXPECT_EQ(LocalDateTime::fromEpochSeconds(1709820339),
              LocalDateTime::at(2024, 3, 7, 14, 5, 39));
    // text uses a space separator and zero padding, unlike the T the parser requires.
    EXPECT_EQ(LocalDateTime::at(2024, 3, 7, 4, 5, 9).text(), "2024-03-07 04:05:09");
}

} // namespace
} // namespace led
