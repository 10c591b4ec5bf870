/*
 * Builds one run: the document and glyphs are copied into members first, the plan and player are
 * built on those copies, and the player pulls each next pass from the plan when it needs one.
 */
#include "core/sim/SimulationRun.h"

#include <algorithm>
#include <memory>
#include <random>

namespace led::sim {

RandomSource seededRandom(unsigned seed)
{
    // The engine sits behind a shared pointer, so every copy of the returned function draws from
    // one sequence; a bound below 1 is treated as 1 and always gives 0.
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](int bound) {
        return std::uniform_int_distribution<int>(0, std::max(bound, 1) - 1)(*engine);
    };
}

SimulationRun::SimulationRun(const Document& doc, const GlyphTable& glyphs, int signWidth,
                             RunSettings settings, RandomSource random, Player::FrameSink sink,
                             EffectTable table)
    : m_doc(doc), m_glyphs(glyphs), m_surfaces(Surfaces::forSignWidth(std::max(signWidth, 1))),
      m_plan(m_doc, m_glyphs, forSignWidth(settings, signWidth), std::move(random),
             std::move(table)),
      m_player(m_surfaces, std::move(sink))
{
    m_player.setKeepTimeline(false);
    // The source captures this, which is one reason the run cannot be copied.
    m_player.setSource([this] { return m_plan.nextPass(); });
}

} // namespace led::sim
