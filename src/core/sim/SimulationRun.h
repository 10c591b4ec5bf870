#pragma once

#include "core/document/Document.h"
#include "core/document/GlyphTable.h"
#include "core/sim/Player.h"
#include "core/sim/RunPlan.h"

#include <optional>

namespace led::sim {

// The draw of "隨機變幻" from a seed: the same seed gives the same run, in a window as in a file.
RandomSource seededRandom(unsigned seed);

// One run of the simulator over copies of the document and glyphs taken when it is made:
// edits made meanwhile cannot change a run in progress. Passes follow each other until an
// exit "停止" ends the run; advance() then gives nothing. The rows are drawn for signWidth
// (the settings' maximum length follows it).
class SimulationRun
{
public:
    SimulationRun(const Document& doc, const GlyphTable& glyphs, int signWidth,
                  RunSettings settings, RandomSource random, Player::FrameSink sink = {},
                  EffectTable table = standardRoutine);
    SimulationRun(const SimulationRun&) = delete;
    SimulationRun& operator=(const SimulationRun&) = delete;

    // The next step: its delay in ms, or nothing when the run has ended.
    std::optional<int> advance() { return m_player.advance(); }

    const Picture& display() const { return m_surfaces.display; }
    Player& player() { return m_player; }
    const RunPlan& plan() const { return m_plan; }

private:
    // Declared before the plan and player that refer to them.
    const Document m_doc;
    const GlyphTable m_glyphs;
    Surfaces m_surfaces;
    RunPlan m_plan;
    Player m_player;
};

} // namespace led::sim
