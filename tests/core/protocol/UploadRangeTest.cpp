/*
 * Checks the upload time estimate for screen ranges with and without glyphs, and that
 * clampScreenRange keeps a range within 1..254 with its ends in order.
 */
#include "core/protocol/UploadRange.h"

#include <gtest/gtest.h>

namespace led {
namespace {

TEST(UploadRange, EstimateAndClamp)
{
    struct Case
    {
        int from, to;
        bool glyphs;
        double seconds;
    } cases[] = {
        {1, 1, false, 1.0}, // never announced as no time at all
        {1, 254, false, 50.6},
        {1, 254, true, 65.6},
        {7, 7, true, 15.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(uploadEstimateSeconds(c.from, c.to, c.glyphs), c.seconds, 1e-9)
            << c.from << ".." << c.to;

    EXPECT_EQ(clampScreenRange(0, 300), (ScreenRange{1, 254}));
    // Reversed ends are put in order as well as clamped.
    EXPECT_EQ(clampScreenRange(300, 0), (ScreenRange{1, 254}));
    // In-range ends are kept and only swapped.
    EXPECT_EQ(clampScreenRange(9, 4), (ScreenRange{4, 9}));
}

} // namespace
} // namespace led
