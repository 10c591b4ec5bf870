#include "core/sim/FrameMerger.h"

#include "core/sim/Effects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace led::sim {
namespace {

using Frames = std::vector<FrameMerger::Frame>;

Frames mergeAll(const std::vector<int>& delaysMs, int minCs = 2, int maxCs = 65535)
{
    FrameMerger merger(minCs, maxCs);
    Frames all;
    for (int ms : delaysMs) {
        const Frames some = merger.add(ms);
        all.insert(all.end(), some.begin(), some.end());
    }
    const Frames rest = merger.finish();
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

long long sumCs(const Frames& frames)
{
    long long cs = 0;
    for (const auto& f : frames)
        cs += f.cs;
    return cs;
}

// Every frame long enough (unless the whole run is shorter), pictures in order, the last one
// shown, the total exact.
void expectSound(const Frames& frames, const std::vector<int>& delaysMs, int minCs = 2)
{
    long long ms = 0;
    for (int d : delaysMs)
        ms += d;
    ASSERT_FALSE(frames.empty());
    EXPECT_LE(std::llabs(sumCs(frames) * 10 - ms), 5);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (ms >= 10 * minCs) {
            EXPECT_GE(frames[i].cs, minCs) << "frame " << i;
        }
        if (i > 0) {
            EXPECT_GE(frames[i].picture, frames[i - 1].picture);
        }
    }
    EXPECT_EQ(frames.back().picture, static_cast<long long>(delaysMs.size()) - 1);
}

TEST(FrameMerger, ShootEffectPlaysAtItsOwnSpeed)
{
    const Surfaces s = Surfaces::forSignWidth(10);
    EffectContext c;
    c.direction = 1;
    c.text = "\xA4\xA4\xA4\xE5\xA6\x72\xB9\xF5";
    c.rowImage = std::make_shared<const Picture>(s.W, s.H, RgbRed);
    const StepList steps = EffectShoot(c);
    ASSERT_GT(steps.size(), 500u);
    std::vector<int> delays;
    for (const Step& st : steps)
        delays.push_back(st.delayMs);
    ASSERT_EQ(delays.front(), 10);

    const Frames frames = mergeAll(delays);
    expectSound(frames, delays);
    // Pairs of 10 ms steps, not one frame per step.
    EXPECT_LE(frames.size(), steps.size() / 2 + 1);
}

TEST(FrameMerger, CarriesRoundingAndShortPieces)
{
    const std::vector<std::vector<int>> cases = {
        {10},                         // a single short picture keeps its time
        {3000},                       // one long picture
        {15, 15, 15, 15, 15, 15, 15}, // half centiseconds carried, not lost
        {4, 4, 4, 4, 4, 4, 4, 4, 4},  // each far below a centisecond
        {7, 1000, 7},                 // a short start and a short end
        {1000, 10},                   // the last picture borrows from the one before
        {20, 10},                     // ...or takes its place when that cannot spare it
        {0, 0, 0, 40, 0, 30},         // pure redraws without time
        {33, 33, 34, 33, 33, 34, 33, 33, 34, 33, 33, 34},
    };
    for (const auto& delays : cases) {
        SCOPED_TRACE(::testing::PrintToString(delays));
        expectSound(mergeAll(delays), delays);
    }
}

TEST(FrameMerger, LongStaysAreCutIntoFieldsThatFit)
{
    // 1000 cs with a field of at most 300: no piece over it and none under the minimum.
    const std::vector<int> delays = {10'010};
    const Frames frames = mergeAll(delays, 2, 300);
    expectSound(frames, delays);
    for (const auto& f : frames)
        EXPECT_LE(f.cs, 300);
    EXPECT_EQ(frames.size(), 4u);
}

TEST(FrameMerger, ExtendingKeepsOnePicture)
{
    FrameMerger merger;
    EXPECT_TRUE(merger.add(10).empty());
    merger.extend(10);
    merger.extend(10);
    EXPECT_TRUE(merger.add(10).empty()); // the first picture is decided, held back
    EXPECT_EQ(merger.oldestNeeded(), 0);
    const Frames rest = merger.finish();
    EXPECT_EQ(rest, (Frames{{0, 2}, {1, 2}}));
}

} // namespace
} // namespace led::sim
