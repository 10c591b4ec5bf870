#pragma once

#include "core/document/Document.h"
#include "core/document/GlyphTable.h"
#include "core/sim/Player.h"
#include "core/sim/RunPlan.h"
#include "core/time/LocalDateTime.h"

#include <functional>
#include <string>

namespace led {

// Steps played so far and an estimate of all the run will play.
using RunProgress = std::function<void(long long done, long long total)>;

// Plays up to `passes` passes of the plan whole, each step through the player's sink, as a
// file is made of them. Ends early when the plan stops or keepGoing() says no (asked
// between segments). Later passes are taken to be as long as the latest. False when
// keepGoing ended it.
bool playPasses(sim::RunPlan& plan, sim::Player& player, int passes,
                const std::function<bool()>& keepGoing, const RunProgress& progress = {});

// What an animated GIF of a run is made of: copies, so a worker thread may hold them.
struct SimulationGifJob
{
    Document document;
    GlyphTable glyphs;
    int signWidth = 10;
    int colorSet = 2;
    int from = 1;
    int to = 1;
    int scale = 1;
    int passes = 1;
    unsigned seed = 0; // for "隨機變幻"
    LocalDateTime start;
};

struct SimulationGifResult
{
    bool ok = false;
    bool cancelled = false;
    std::string error; // the path and the reason
};

// Writes the job's GIF to path: frame for frame what the command line's simulate writes.
// The file appears only when complete; a failure or a cancel leaves whatever was there.
SimulationGifResult writeSimulationGif(const SimulationGifJob& job, const std::string& path,
                                       const std::function<bool()>& keepGoing = {},
                                       const RunProgress& progress = {});

} // namespace led
