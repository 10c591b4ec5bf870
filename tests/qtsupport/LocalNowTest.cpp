#include "qtsupport/LocalNow.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace led {
namespace {

TEST(LocalNow, ReadsTheLocalClock)
{
    // The two readings may fall on either side of a second (or of midnight): allow one
    // retry rather than a tolerance, so a wrong field cannot hide.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const LocalDateTime now = localNow();
        const QDateTime qt = QDateTime::currentDateTime();
        const LocalDateTime expected =
            LocalDateTime::at(qt.date().year(), qt.date().month(), qt.date().day(),
                              qt.time().hour(), qt.time().minute(), qt.time().second());
        if (now == expected) {
            EXPECT_TRUE(now.valid());
            EXPECT_EQ(now.weekday, qt.date().dayOfWeek() % 7);
            return;
        }
    }
    ADD_FAILURE() << "localNow() differs from the system's local time";
}

} // namespace
} // namespace led
