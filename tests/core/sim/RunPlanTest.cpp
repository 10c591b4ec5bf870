/*
 * Exercises the run planner of a sign: the split rules, page and row arithmetic, the passes a
 * RunPlan builds from a Document, and how entry and exit codes are dispatched. Each RunPlan test
 * fills a Document and builds the plan with a table whose routines record every EffectContext they
 * receive and return fixed step lists. The test then reads either the recorded contexts or the
 * Segments of a Pass. Timing is checked by summing step delays and by playing passes through a
 * Player whose clock must match plannedMs. Player is also run on Surfaces to see what stop
 * segments and first steps do to the display, previous and black images.
 */
#include "core/sim/RunPlan.h"
#include "core/render/LineImage.h"
#include "core/sim/Effects.h"
#include "core/sim/Player.h"
#include "core/sim/RunRules.h"
#include "core/text/Attributes.h"
#include "core/text/Cp950.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>

namespace led::sim {
namespace {

constexpr int MaxLength = 20; // a sign 10 characters wide

// Builds settings for screens from..to. RunPlan orders the bounds itself, so range(13, 12) yields
// first 12 and last 13, and range(5, 1) visits screens 1 to 5.
RunSettings range(int from, int to)
{
    RunSettings s;
    s.from = from;
    s.to = to;
    s.maxLength = MaxLength;
    return s;
}

void setText(Document& doc, int n, const std::string& utf8)
{
    // big5 writes '?' for characters without a Big5 code, so every character gives at least one
    // byte.
    doc.content(n).text = big5(utf8);
    // One AttrPadding byte per text byte keeps attr and text the same length.
    doc.content(n).attr = Bytes(doc.content(n).text.size(), static_cast<char>(AttrPadding));
}

// Stand-in routines: an entry is 3 steps of 40 ms, an exit 2 of 20 ms, code 24 on exit asks
// to stop, 11 has none. Every context handed out is kept.
struct FakeEffects
{
    std::vector<EffectContext> calls;

    EffectTable table()
    {
        // The routines capture this, so the FakeEffects must outlive every plan or dispatch that
        // uses its table. The empty routine for code 11 shows up in a plan as an exit segment with
        // no steps.
        return [this](int code, int direction) -> EffectRoutine {
            if (code == 11)
                return {};
            return [this, code, direction](const EffectContext& c) {
                // Contexts are copied in call order. The plan makes each screen's entry call and
                // then its exit call, so screen n's pair sits at indices 2(n-1) and 2(n-1)+1.
                calls.push_back(c);
                // Direction 1 is entry; any other direction gets the exit list.
                StepList steps(direction == 1 ? 3 : 2);
                for (Step& s : steps)
                    s.delayMs = direction == 1 ? 40 : 20;
                if (direction == 2 && code == 24)
                    steps.back().flag = StepFlag::RequestStop;
                return steps;
            };
        };
    }
};

// Adds every step delay of every segment in long long, the same quantity the timing test compares
// with plannedMs.
long long totalMs(const Pass& pass)
{
    long long sum = 0;
    for (const Segment& seg : pass.segments)
        for (const Step& s : seg.steps)
            sum += s.delayMs;
    return sum;
}

// The pointers point into pass.segments, so the Pass must outlive the result. A temporary Pass
// lasts only to the end of the full expression that uses them.
std::vector<const Segment*> segmentsOf(const Pass& pass, SegmentKind kind)
{
    std::vector<const Segment*> out;
    for (const Segment& seg : pass.segments)
        if (seg.kind == kind)
            out.push_back(&seg);
    return out;
}

// With codes {0, 3, 0, 255, 0}, screen 2 sets split 3, screen 3 with code 0 keeps it, and screen
// 4's 255 releases it. A screen exits with the split in force after its own code and enters with
// the split its predecessor exited with. So entry lags exit by one screen: screen 4 enters at 3
// and exits at 0.
TEST(RunRules, SplitsFollowTheLatestCodeAndRelease)
{
    Document doc;
    const int codes[] = {0, 3, 0, 255, 0};
    for (int n = 1; n <= 5; ++n)
        doc.screen(n).split = codes[n - 1];
    const int entry[] = {0, 0, 3, 3, 0};
    const int exit[] = {0, 3, 3, 0, 0};
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(entrySplit(doc, 1, n), entry[n - 1]) << n;
        EXPECT_EQ(exitSplit(doc, 1, n), exit[n - 1]) << n;
    }
    // The range's first screen never enters split, and nothing before it counts.
    EXPECT_EQ(entrySplit(doc, 3, 3), 0);
    EXPECT_EQ(exitSplit(doc, 3, 3), 0);
    // Stored nonsense does not overflow the boundary.
    doc.screen(1).split = 1 << 30;
    // A huge code clamps to 254 and a negative one to 0.
    EXPECT_EQ(exitSplit(doc, 1, 1), 254);
    doc.screen(1).split = -7;
    EXPECT_EQ(exitSplit(doc, 1, 1), 0);
}

// Pages hold 8 screens: the first screen is ((n-1)/8)*8+1 and the row is (n-1)%8+1. So 12 is row 4
// of the page starting at 9, and 254 lies on the page starting at 249.
TEST(RunRules, PagesAndRows)
{
    EXPECT_EQ(pageFirstScreen(12), 9);
    EXPECT_EQ(gridRow(12), 4);
    EXPECT_EQ(pageFirstScreen(8), 1);
    EXPECT_EQ(gridRow(8), 8);
    EXPECT_EQ(pageFirstScreen(9), 9);
    EXPECT_EQ(gridRow(9), 1);
    EXPECT_EQ(pageFirstScreen(254), 249);
}

TEST(RunPlan, ContextsCarrySplitsSplitStartAndRowImages)
{
    Document doc;
    GlyphTable glyphs;
    const int codes[] = {0, 3, 0, 255, 0};
    for (int n = 1; n <= 5; ++n) {
        doc.screen(n).split = codes[n - 1];
        doc.screen(n).front = 0;
        doc.screen(n).rear = 0;
        setText(doc, n, "第" + std::to_string(n) + "幕");
    }
    FakeEffects fake;
    // Bounds given as 5 to 1 still run screens 1 to 5 in order, as each entry context's screen
    // field shows.
    RunPlan plan(doc, glyphs, range(5, 1), {}, fake.table());
    const Pass pass = plan.nextPass();
    ASSERT_EQ(fake.calls.size(), 10u);
    const int entry[] = {0, 0, 3, 3, 0};
    const int exit[] = {0, 3, 3, 0, 0};
    // splitStart names the screen whose code set the split covering a screen: 2 for screens 2 and
    // 3, even though screen 2 itself enters unsplit, and 0 where no split is in force.
    const int start[] = {0, 2, 2, 0, 0};
    for (int n = 1; n <= 5; ++n) {
        const EffectContext& in = fake.calls[2 * (n - 1)];
        const EffectContext& out = fake.calls[2 * (n - 1) + 1];
        EXPECT_EQ(in.screen, n);
        EXPECT_EQ(in.direction, 1);
        EXPECT_EQ(out.direction, 2);
        EXPECT_EQ(in.split, entry[n - 1]) << n;
        EXPECT_EQ(out.split, exit[n - 1]) << n;
        EXPECT_EQ(in.splitStart, start[n - 1]) << n;
        // Speed is never set here, yet every context carries 6.
        EXPECT_EQ(in.speed, 6);
        EXPECT_EQ(in.text, doc.content(n).text);
    }
    // calls[4] is screen 3's entry. Its splitStartImage must be the row image of screen 2, where
    // the split began.
    EXPECT_EQ(*fake.calls[4].splitStartImage, *plan.rowImage(2));
    EXPECT_FALSE(pass.stopped);
}

TEST(RunPlan, ScreenTwelveIsRowFourOfItsPage)
{
    Document doc;
    GlyphTable glyphs;
    // Every screen of the page 9..16 has distinct text, so picking the wrong row would show as a
    // mismatched image.
    for (int n = 9; n <= 16; ++n)
        setText(doc, n, "幕" + std::to_string(n));
    FakeEffects fake;
    RunPlan plan(doc, glyphs, range(13, 12), {}, fake.table());
    EXPECT_EQ(plan.first(), 12);
    EXPECT_EQ(plan.last(), 13);
    plan.nextPass();
    ASSERT_FALSE(fake.calls.empty());
    const TContect& c = doc.content(12);
    // The row image is the screen's own content redrawn at MaxLength with the plan's glyphs. It is
    // 164 pixels wide and differs from screen 13's image.
    EXPECT_EQ(*fake.calls[0].rowImage, Redraw(RowView{c.text, c.attr}, MaxLength, glyphs));
    EXPECT_EQ(fake.calls[0].rowImage->width(), 164);
    EXPECT_NE(*fake.calls[0].rowImage, *plan.rowImage(13));
}

// Screen 2's exit code 24 makes its last step request a stop. The pass then ends with a Stop
// segment for screen 2, holds only two entries, and marks both the pass and the plan stopped.
// Every later pass is empty.
TEST(RunPlan, StopEndsTheRunAfterItsScreen)
{
    Document doc;
    GlyphTable glyphs;
    for (int n = 1; n <= 4; ++n) {
        setText(doc, n, "A");
        doc.screen(n).front = 0;
        doc.screen(n).rear = n == 2 ? 24 : 0;
    }
    FakeEffects fake;
    RunPlan plan(doc, glyphs, range(1, 4), {}, fake.table());
    const Pass pass = plan.nextPass();
    EXPECT_TRUE(pass.stopped);
    EXPECT_TRUE(plan.stopped());
    EXPECT_EQ(pass.segments.back().kind, SegmentKind::Stop);
    EXPECT_EQ(pass.segments.back().screen, 2);
    EXPECT_EQ(segmentsOf(pass, SegmentKind::Entry).size(), 2u);
    EXPECT_TRUE(plan.nextPass().segments.empty());

    // The stop blackens the work surfaces but keeps the display.
    Surfaces s = Surfaces::forSignWidth(10);
    s.display.setPixel(3, 3, RgbRed);
    s.previous.setPixel(3, 3, RgbRed);
    s.blackImage.setPixel(3, 3, RgbRed);
    // Playing the Stop segment on its own is enough to see what it does to the surfaces.
    Player(s).play(pass.segments.back());
    EXPECT_EQ(s.display.pixel(3, 3), RgbRed);
    EXPECT_EQ(s.previous.pixel(3, 3), RgbBlack);
    EXPECT_EQ(s.blackImage.pixel(3, 3), RgbBlack);
}

TEST(RunPlan, TimingOfAPass)
{
    Document doc;
    GlyphTable glyphs;
    setText(doc, 1, "A");
    doc.screen(1).stay = 2;
    doc.screen(2).stay = 0;
    doc.screen(1).rear = 0;
    doc.screen(2).rear = 11; // no routine: the screen stays, no steps
    FakeEffects fake;
    RunPlan plan(doc, glyphs, range(1, 2), {}, fake.table());
    // Stay counts seconds, so 2 becomes 2000 ms. Screen 2 has no text and gets one EmptyWait
    // segment of 1000 ms, and code 11 leaves its exit with no steps.
    const Pass pass = plan.nextPass();
    // Screen 1: 3 × 40 + 2000 + 2 × 20; screen 2 (empty): 1000 + 3 × 40 + 0.
    EXPECT_EQ(totalMs(pass), 120 + 2000 + 40 + 1000 + 120);
    EXPECT_EQ(plan.plannedMs(), totalMs(pass));
    const auto waits = segmentsOf(pass, SegmentKind::EmptyWait);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0]->screen, 2);
    EXPECT_EQ(waits[0]->steps[0].wait, WaitKind::Busy);
    // Index 1 is screen 2's exit, the one with code 11.
    EXPECT_TRUE(segmentsOf(pass, SegmentKind::Exit)[1]->steps.empty());

    // Passes repeat until stopped; the virtual clock runs exactly the planned time.
    Surfaces s = Surfaces::forSignWidth(10);
    Player player(s);
    player.play(pass);
    player.play(plan.nextPass());
    // The Player clock counts microseconds, hence the factor 1000. plannedMs keeps adding up
    // across passes.
    EXPECT_EQ(player.nowUs(), 2 * totalMs(pass) * 1000);
    EXPECT_EQ(plan.plannedMs(), 2 * totalMs(pass));
}

TEST(RunPlan, HugeStayTimesDoNotWrap)
{
    Document doc;
    GlyphTable glyphs;
    setText(doc, 1, "A");
    // 2000000000 s in milliseconds is far beyond the int range; the delay must still come out
    // positive.
    doc.screen(1).stay = 2000000000;
    FakeEffects fake;
    RunPlan plan(doc, glyphs, range(1, 1), {}, fake.table());
    const Pass pass = plan.nextPass();
    EXPECT_GT(segmentsOf(pass, SegmentKind::Stay)[0]->steps[0].delayMs, 0);
    doc.screen(1).stay = -5;
    RunPlan again(doc, glyphs, range(1, 1), {}, fake.table());
    // A negative stay gives a zero delay.
    EXPECT_EQ(segmentsOf(again.nextPass(), SegmentKind::Stay)[0]->steps[0].delayMs, 0);
}

TEST(RunPlan, LiveDisplaysSeeTheTimeTheyStartAt)
{
    Document doc;
    GlyphTable glyphs;
    setText(doc, 1, "A");
    setText(doc, 2, "B");
    doc.screen(1).stay = 61;
    FakeEffects fake;
    RunSettings settings = range(1, 2);
    // Each context's time is this start plus the planned time that runs before that call.
    settings.start = {2026, 12, 31, 23, 59, 30, 4};
    RunPlan plan(doc, glyphs, settings, {}, fake.table());
    plan.nextPass();
    ASSERT_EQ(fake.calls.size(), 4u);
    EXPECT_EQ(fake.calls[0].time.second, 30);
    // Screen 2 enters after 120 + 61000 + 40 ms.
    const LocalDateTime t = fake.calls[2].time;
    EXPECT_EQ(t.year, 2027);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 31);
    EXPECT_EQ(t.weekday, 5);
}

// Draws are handed out in order and wrap around; bound keeps the last bound asked for.
TEST(Dispatch, RandomCodesSkipTheExcludedOnes)
{
    std::vector<int> draws = {11, 19, 27, 31, 24, 5};
    std::size_t next = 0;
    int bound = 0;
    RandomSource random = [&](int b) {
        bound = b;
        return draws[next++ % draws.size()];
    };
    // Entry skips 11, 19, 27 and 31 and takes 24, asking with bound 33.
    EXPECT_EQ(drawEntryCode(random), 24);
    EXPECT_EQ(bound, 33);
    next = 0;
    // Exit also skips 24 and takes 5.
    EXPECT_EQ(drawExitCode(random), 5);
    next = 0;
    draws = {28, 25, 26, 29};
    // From this list exit skips 28, 25 and 26 and takes 29. A source that only returns 11 makes
    // drawing give up and return 0.
    EXPECT_EQ(drawExitCode(random), 29);
    // A source that only gives excluded codes still ends.
    EXPECT_EQ(drawEntryCode([](int) { return 11; }), 0);

    FakeEffects fake;
    EffectContext c;
    c.random = [](int) { return 7; };
    // Entry code 31 makes the dispatcher draw, here 7, and report the code it actually ran.
    EXPECT_EQ(RunEntryEffect(c, 31, fake.table()).code, 7);
    // Exit code 255 still reaches the table's exit routine, which gives two steps.
    EXPECT_EQ(RunExitEffect(c, 255, fake.table()).steps.size(), 2u);
    // Without a table argument, entry code 24 yields no steps.
    EXPECT_TRUE(RunEntryEffect(c, 24).steps.empty());
}

TEST(Dispatch, FirstStepCopiesTheDisplayIntoPrevious)
{
    // Each routine returns one default Step, so any change to previous comes from how the
    // dispatcher prepares the first step.
    const EffectTable oneStep = [](int, int) -> EffectRoutine {
        return [](const EffectContext&) { return StepList(1); };
    };
    for (int direction : {1, 2}) {
        Surfaces s = Surfaces::forSignWidth(10);
        s.display.setPixel(0, 0, RgbRed);
        s.display.setPixel(s.W, 0, RgbGreen); // outside the W × H copy
        s.previous.setPixel(s.W + 1, 0, RgbYellow);
        EffectContext c;
        const EffectRun run =
            direction == 1 ? RunEntryEffect(c, 0, oneStep) : RunExitEffect(c, 0, oneStep);
        // Both runs are played as an Entry segment, so the differing result at W+1 comes from the
        // steps each dispatcher built, not from the segment kind.
        Player(s).play(Segment{SegmentKind::Entry, 1, run.code, run.steps});
        EXPECT_EQ(s.previous.pixel(0, 0), RgbRed);
        EXPECT_EQ(s.previous.pixel(s.W, 0), RgbBlack);
        // Only W × H pixels are copied. Entry also blackens previous beyond that area, while exit
        // leaves it alone.
        EXPECT_EQ(s.previous.pixel(s.W + 1, 0), direction == 1 ? RgbBlack : RgbYellow);
    }
}

TEST(Dispatch, LiveCodesShowThenSlide)
{
    EffectContext c;
    c.rowImage = std::make_shared<const Picture>(164, 18);
    c.split = 3;
    EffectContext follow = c;
    follow.split = 0;
    follow.liveContent = true;
    // slide is the length of a left move over the live content with split 0, which is appended
    // after the fixed showing steps.
    const std::size_t slide = EffectMoveLeft(follow).size();
    // Codes 29 and 30 show in 7 steps and 33 in 1, on entry and exit alike, each followed by the
    // same slide.
    const std::map<int, std::size_t> shown = {{29, 7}, {30, 7}, {33, 1}};
    for (const auto& [code, count] : shown) {
        EXPECT_EQ(RunEntryEffect(c, code).steps.size(), count + slide) << code;
        EXPECT_EQ(RunExitEffect(c, code).steps.size(), count + slide) << code;
    }
}

} // namespace
} // namespace led::sim
