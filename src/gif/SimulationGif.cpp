/*
 * Renders a seeded simulator run straight into a GIF. A RunPlan yields passes, and a Player plays
 * their segments onto the surfaces and hands each shown display with its delay to a GifWriter.
 * Only a run that ends without an error or a cancel is committed.
 */
#include "gif/SimulationGif.h"

#include "core/sim/SimulationRun.h"
#include "gif/GifWriter.h"

#include <algorithm>

namespace led {

bool playPasses(sim::RunPlan& plan, sim::Player& player, int passes,
                const std::function<bool()>& keepGoing, const RunProgress& progress)
{
    long long done = 0;
    for (int pass = 0; pass < passes && !plan.stopped(); ++pass) {
        const sim::Pass steps = plan.nextPass();
        long long count = 0;
        for (const sim::Segment& segment : steps.segments)
            count += static_cast<long long>(segment.steps.size());
        // Estimates the remaining passes at this pass's step count. For example, with done 100, a
        // pass of 40 steps and 3 passes at pass 1, total is 100 + 40 × 2 = 180.
        const long long total = done + count * (passes - pass);
        for (const sim::Segment& segment : steps.segments) {
            // Cancellation is checked before each segment, not before each step.
            if (keepGoing && !keepGoing())
                return false;
            player.play(segment);
            done += static_cast<long long>(segment.steps.size());
            if (progress)
                progress(done, total);
        }
    }
    // A last check, so a cancel or a GIF error during the final segment still reports failure.
    return !keepGoing || keepGoing();
}

SimulationGifResult writeSimulationGif(const SimulationGifJob& job, const std::string& path,
                                       const std::function<bool()>& keepGoing,
                                       const RunProgress& progress)
{
    SimulationGifResult result;
    const int signWidth = std::max(job.signWidth, 1);
    sim::Surfaces surfaces = sim::Surfaces::forSignWidth(signWidth);
    sim::RunSettings settings;
    settings.from = job.from;
    settings.to = job.to;
    settings.colorSet = job.colorSet;
    settings.start = job.start;
    sim::RunPlan plan(job.document, job.glyphs, sim::forSignWidth(settings, signWidth),
                      sim::seededRandom(job.seed));

    // The GIF has the display surface's size, so every picture the player hands over matches it.
    GifWriter gif(path, surfaces.display.width(), surfaces.display.height(), job.scale);
    sim::Player player(surfaces, [&](const Picture& display, const sim::TimelineEntry& e) {
        if (gif.ok())
            gif.add(display, e.delayMs);
    });
    // No timeline is kept; each picture goes straight to the GIF.
    player.setKeepTimeline(false);
    const auto going = [&] { return gif.ok() && (!keepGoing || keepGoing()); };
    const bool finished = playPasses(plan, player, std::max(job.passes, 1), going, progress);
    // A GIF error is reported before a cancel; the writer's destructor then drops the staged file.
    if (!gif.ok()) {
        result.error = gif.error();
        return result;
    }
    if (!finished) {
        result.cancelled = true;
        return result;
    }
    result.ok = gif.finish();
    if (!result.ok)
        result.error = gif.error();
    return result;
}

} // namespace led
