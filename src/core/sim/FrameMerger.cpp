#include "core/sim/FrameMerger.h"

#include <algorithm>

namespace led::sim {
namespace {

long long roundedCs(long long ms)
{
    return (ms + 5) / 10;
}

} // namespace

FrameMerger::FrameMerger(int minCs, int maxCs)
    : m_minCs(std::max(minCs, 1)), m_maxCs(std::max(maxCs, 2 * std::max(minCs, 1)))
{}

void FrameMerger::release(std::vector<Frame>& out, long long picture, long long cs) const
{
    // A stay longer than one frame's field repeats the picture; no piece ends up too short.
    while (cs > m_maxCs) {
        const long long piece = cs - m_maxCs < m_minCs ? cs - m_minCs : m_maxCs;
        out.push_back({picture, static_cast<int>(piece)});
        cs -= piece;
    }
    out.push_back({picture, static_cast<int>(cs)});
}

std::vector<FrameMerger::Frame> FrameMerger::add(long long delayMs)
{
    std::vector<Frame> out;
    if (m_hasPending) {
        const long long end = roundedCs(m_endMs);
        // Too short: the pending picture is dropped and the new one starts where it did.
        if (end - m_decidedCs >= m_minCs) {
            if (m_hasHeld)
                release(out, m_held, m_heldCs);
            m_held = m_pending;
            m_heldCs = end - m_decidedCs;
            m_hasHeld = true;
            m_decidedCs = end;
        }
    }
    m_pending = m_nextPicture++;
    m_hasPending = true;
    m_endMs += std::max(delayMs, 0LL);
    return out;
}

void FrameMerger::extend(long long delayMs)
{
    if (!m_hasPending) {
        add(delayMs);
        return;
    }
    m_endMs += std::max(delayMs, 0LL);
}

std::vector<FrameMerger::Frame> FrameMerger::finish()
{
    std::vector<Frame> out;
    if (!m_hasPending) {
        if (m_hasHeld)
            release(out, m_held, m_heldCs);
        m_hasHeld = false;
        return out;
    }
    long long cs = roundedCs(m_endMs) - m_decidedCs;
    if (cs < m_minCs && m_hasHeld) {
        // The last picture borrows from the frame before, or takes its place when that one
        // cannot spare the time.
        const long long need = m_minCs - cs;
        if (m_heldCs - need >= m_minCs) {
            m_heldCs -= need;
            cs = m_minCs;
        } else {
            cs += m_heldCs;
            m_hasHeld = false;
        }
    }
    if (m_hasHeld)
        release(out, m_held, m_heldCs);
    release(out, m_pending, cs);
    m_decidedCs = roundedCs(m_endMs);
    m_hasHeld = false;
    m_hasPending = false;
    return out;
}

long long FrameMerger::oldestNeeded() const
{
    if (m_hasHeld)
        return m_held;
    return m_hasPending ? m_pending : m_nextPicture;
}

} // namespace led::sim
