/*
 * Tests the Player, which runs a segment's steps in order, calls an optional callback with the
 * display after each step, and records one timeline entry per step with its start in microseconds.
 * Two ways of driving it must agree: play of whole passes, and queue followed by advance one step
 * at a time. A source callback can supply passes when the queue runs dry. The SimulationRun tests
 * show that edits to the document or glyphs after a run starts do not change what it shows, and
 * that a stop exit ends the run.
 */
#include "core/sim/Player.h"
#include "core/sim/SimulationRun.h"
#include "core/text/Attributes.h"
#include "core/text/Cp950.h"

#include <gtest/gtest.h>

namespace led::sim {
namespace {

TEST(Player, TimelineAndSnapshotsFollowTheSteps)
{
    Surfaces s = Surfaces::forSignWidth(1);
    // Screen 7 and code 3 are carried into every timeline entry of the segment.
    Segment seg{SegmentKind::Entry, 7, 3, {}};
    for (int x = 0; x < 3; ++x) {
        Step step;
        step.draw = [x](Surfaces& d) { d.display.setPixel(x, 0, RgbRed); };
        // Delays of 20, 40 and 60 ms, so steps start at 0, 20, 60 and 120 ms.
        step.delayMs = 20 * (x + 1);
        seg.steps.push_back(step);
    }
    // It has no draw, so the callback still fires but sees the same three red dots; its delay of
    // -5 is recorded as 0.
    seg.steps.push_back(Step{{}, -5, WaitKind::Busy, StepFlag::None}); // a pure wait

    std::vector<int> lit;
    Player player(s, [&](const Picture& d, const TimelineEntry&) {
        int n = 0;
        for (Rgb c : d.pixels())
            n += c == RgbRed;
        lit.push_back(n);
    });
    player.play(seg);
    EXPECT_EQ(lit, (std::vector<int>{1, 2, 3, 3}));
    ASSERT_EQ(player.timeline().size(), 4u);
    // In microseconds, each start is the previous start plus the previous delay times 1000.
    const long long starts[] = {0, 20000, 60000, 120000};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(player.timeline()[i].startUs, starts[i]);
        EXPECT_EQ(player.timeline()[i].screen, 7);
        EXPECT_EQ(player.timeline()[i].code, 3);
    }
    // A negative delay cannot turn the clock back.
    EXPECT_EQ(player.timeline()[3].delayMs, 0);
    // 20 + 40 + 60 ms plus the clamped 0 gives 120000 us.
    EXPECT_EQ(player.nowUs(), 120000);
}

// Gives every text byte the padding attribute and sets the entry, exit and stay codes.
void setScreen(Document& doc, int n, const std::string& utf8, int front, int rear, int stay = 0)
{
    doc.content(n).text = big5(utf8);
    doc.content(n).attr = Bytes(doc.content(n).text.size(), static_cast<char>(AttrPadding));
    doc.screen(n).front = static_cast<std::uint8_t>(front);
    doc.screen(n).rear = static_cast<std::uint8_t>(rear);
    doc.screen(n).stay = stay;
}

// Three screens with slides, pixel effects, a random draw and an empty text.
Document mixedDocument()
{
    Document doc;
    setScreen(doc, 1, "甲乙", 0, 22, 1);
    setScreen(doc, 2, "", 31, 18);
    setScreen(doc, 3, "AB", 21, 31);
    return doc;
}

// Everything a play produces, compared whole between the two ways of playing.
struct Played
{
    std::vector<TimelineEntry> timeline;
    std::vector<Picture> pictures;
};

TEST(Player, StepwisePlayMatchesTheWholePlay)
{
    const Document doc = mixedDocument();
    const GlyphTable glyphs;
    RunSettings settings;
    settings.from = 1;
    settings.to = 3;
    settings.maxLength = 8;
    const auto playWhole = [&] {
        Played out;
        Surfaces s = Surfaces::forSignWidth(4);
        // Both plays use the same seed, so the random draw picks the same effects.
        RunPlan plan(doc, glyphs, settings, seededRandom(7));
        Player player(s,
                      [&](const Picture& d, const TimelineEntry&) { out.pictures.push_back(d); });
        for (int pass = 0; pass < 2; ++pass)
            player.play(plan.nextPass());
        out.timeline = player.timeline();
        return out;
    };
    const auto playStepwise = [&] {
        Played out;
        Surfaces s = Surfaces::forSignWidth(4);
        RunPlan plan(doc, glyphs, settings, seededRandom(7));
        Player player(s,
                      [&](const Picture& d, const TimelineEntry&) { out.pictures.push_back(d); });
        player.queue(plan.nextPass());
        long long sumMs = 0;
        // advance returns each step's delay, and nullopt once the queue is empty.
        while (const auto delay = player.advance()) {
            EXPECT_EQ(*delay, player.lastEntry().delayMs);
            sumMs += *delay;
        }
        // The queue ran dry; more can be queued and played on.
        player.queue(plan.nextPass());
        while (const auto delay = player.advance())
            sumMs += *delay;
        // The delays add up to the clock exactly, in ms times 1000.
        EXPECT_EQ(sumMs * 1000, player.nowUs());
        out.timeline = player.timeline();
        return out;
    };
    const Played whole = playWhole();
    const Played stepwise = playStepwise();
    ASSERT_GT(whole.timeline.size(), 100u);
    EXPECT_EQ(stepwise.timeline, whole.timeline);
    EXPECT_TRUE(stepwise.pictures == whole.pictures);
}

TEST(Player, SourceRepeatsPassesUntilAStopExitOrStop)
{
    Surfaces s = Surfaces::forSignWidth(2);
    int passes = 0;
    Player player(s);
    // Passes of an empty segment and one step; the third ends the play.
    player.setSource([&] {
        Pass pass;
        if (++passes < 3) {
            pass.segments.push_back(Segment{SegmentKind::Entry, 1, 0, {}});
            pass.segments.push_back(Segment{SegmentKind::Stay, 1, -1, {Step{{}, 30}}});
        }
        return pass;
    });
    // Each non-empty pass yields one step, since the entry segment has none and the stay has one
    // of 30 ms.
    EXPECT_EQ(player.advance(), 30);
    EXPECT_EQ(player.advance(), 30);
    // The third pass is empty, which ends the play; later advances stay at nullopt without calling
    // the source.
    EXPECT_EQ(player.advance(), std::nullopt);
    EXPECT_EQ(player.advance(), std::nullopt);
    EXPECT_EQ(passes, 3); // the ended source is not asked again

    // The queued segment plays before the new source is asked; stop then drops the rest of the
    // queue along with the source.
    player.queue(Segment{SegmentKind::Stay, 2, -1, {Step{{}, 10}, Step{{}, 10}}});
    player.setSource([] { return Pass{{Segment{SegmentKind::Stay, 3, -1, {Step{{}, 5}}}}}; });
    EXPECT_EQ(player.advance(), 10);
    player.stop();
    EXPECT_EQ(player.advance(), std::nullopt);
}

TEST(SimulationRun, AnEditDuringARunDoesNotChangeIt)
{
    Document doc = mixedDocument();
    GlyphTable glyphs;
    RunSettings settings;
    settings.from = 1;
    settings.to = 3;
    // Advances up to steps times, keeping the display after each, and stops early if the run ends.
    const auto pictures = [](SimulationRun& run, int steps) {
        std::vector<Picture> out;
        for (int i = 0; i < steps && run.advance(); ++i)
            out.push_back(run.display());
        return out;
    };
    // Same seed, so the reference and the edited run draw the same random effects.
    SimulationRun reference(doc, glyphs, 4, settings, seededRandom(3));
    const std::vector<Picture> expected = pictures(reference, 4000);

    SimulationRun run(doc, glyphs, 4, settings, seededRandom(3));
    std::vector<Picture> got = pictures(run, 10);
    // Texts, effects and a glyph change while the run is in its first screen.
    setScreen(doc, 3, "變了", 0, 0, 5);
    doc.screen(2).front = 17;
    // Even replacing the glyph table and the document outright leaves the run's pictures
    // unchanged.
    glyphs = GlyphTable();
    doc = Document();
    const std::vector<Picture> rest = pictures(run, 4000 - 10);
    got.insert(got.end(), rest.begin(), rest.end());
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

TEST(SimulationRun, AStopExitEndsTheRun)
{
    Document doc;
    // Only screen 2 has exit 24, and the run is expected to end there with a Stop entry.
    setScreen(doc, 1, "A", 17, 17);
    setScreen(doc, 2, "B", 17, 24);
    setScreen(doc, 3, "C", 17, 17);
    GlyphTable glyphs;
    RunSettings settings;
    settings.from = 1;
    settings.to = 3;
    SimulationRun run(doc, glyphs, 2, settings, seededRandom(1));
    int steps = 0;
    // The bound keeps a run that never stops from hanging the test.
    while (run.advance() && steps < 10000)
        ++steps;
    EXPECT_LT(steps, 10000);
    EXPECT_EQ(run.player().lastEntry().kind, SegmentKind::Stop);
    EXPECT_EQ(run.player().lastEntry().screen, 2);
    EXPECT_TRUE(run.plan().stopped());
}

} // namespace
} // namespace led::sim
