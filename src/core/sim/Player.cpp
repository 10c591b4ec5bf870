#include "core/sim/Player.h"

#include <algorithm>

namespace led::sim {

Player::Player(Surfaces& surfaces, FrameSink sink) : m_surfaces(surfaces), m_sink(std::move(sink))
{}

int Player::playStep(const Segment& segment, const Step& step)
{
    if (step.draw)
        step.draw(m_surfaces);
    // A negative delay cannot turn the clock back.
    const int delay = std::max(step.delayMs, 0);
    m_last = TimelineEntry{segment.kind, segment.screen, segment.code, m_nowUs, delay, step.wait};
    if (m_sink)
        m_sink(m_surfaces.display, m_last);
    if (m_keepTimeline)
        m_timeline.push_back(m_last);
    m_nowUs += 1000LL * delay;
    return delay;
}

void Player::play(const Segment& segment)
{
    for (const Step& step : segment.steps)
        playStep(segment, step);
}

void Player::play(const Pass& pass)
{
    for (const Segment& segment : pass.segments)
        play(segment);
}

void Player::queue(Segment segment)
{
    m_queue.push_back(std::move(segment));
}

void Player::queue(Pass pass)
{
    for (Segment& segment : pass.segments)
        m_queue.push_back(std::move(segment));
}

std::optional<int> Player::advance()
{
    for (;;) {
        // Segments without steps (an effect that draws nothing) are passed over.
        while (!m_queue.empty() && m_nextStep >= m_queue.front().steps.size()) {
            m_queue.pop_front();
            m_nextStep = 0;
        }
        if (!m_queue.empty())
            break;
        if (!m_source)
            return std::nullopt;
        Pass pass = m_source();
        const bool hasStep = std::any_of(pass.segments.begin(), pass.segments.end(),
                                         [](const Segment& s) { return !s.steps.empty(); });
        // A pass without a step would be asked for again and again.
        if (!hasStep) {
            m_source = {};
            return std::nullopt;
        }
        queue(std::move(pass));
    }
    const Segment& segment = m_queue.front();
    // The index moves first: a sink that queues more cannot make the step play twice.
    const Step& step = segment.steps[m_nextStep++];
    return playStep(segment, step);
}

void Player::stop()
{
    m_queue.clear();
    m_nextStep = 0;
    m_source = {};
}

} // namespace led::sim
