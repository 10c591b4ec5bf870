#pragma once

#include "core/sim/RunPlan.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace led::sim {

// One played step: where it belongs, when it started on the virtual clock, how long it waits.
struct TimelineEntry
{
    SegmentKind kind = SegmentKind::Clear;
    int screen = 0;
    int code = -1;
    long long startUs = 0;
    int delayMs = 0;
    WaitKind wait = WaitKind::Pause;
    bool operator==(const TimelineEntry&) const = default;
};

// Plays planned steps on the surfaces against a virtual clock in microseconds: each step
// draws, its picture is handed to the sink, then the clock advances by its delay.
//
// Two ways to play, one step routine under both:
// - whole: play(segment) / play(pass) run every step at once (files, tests);
// - stepwise: queue() segments or passes, or give a source of passes, then call advance()
//   once per step and wait the delay it returns before the next call (a timer in a window).
//   The caller owns the waiting; the player never sleeps.
class Player
{
public:
    using FrameSink = std::function<void(const Picture& display, const TimelineEntry& entry)>;
    // Gives the next pass when the queue has run dry; an empty pass ends the play.
    using PassSource = std::function<Pass()>;

    explicit Player(Surfaces& surfaces, FrameSink sink = {});

    void play(const Segment& segment);
    void play(const Pass& pass);

    // Stepwise play. Queued steps are played after those queued before them.
    void queue(Segment segment);
    void queue(Pass pass);
    // For an endless run: e.g. [&plan] { return plan.nextPass(); }.
    void setSource(PassSource source) { m_source = std::move(source); }
    // Plays the next step (draw, sink, clock) and returns its delay in ms (never negative);
    // nothing when no step is left, in the queue or from the source. A step list that
    // ends is not an error: advance() can be called again after more is queued.
    std::optional<int> advance();
    // Drops the queued steps and the source: the play ends before its next step.
    void stop();
    // The step advance() played last; meaningless before the first.
    const TimelineEntry& lastEntry() const { return m_last; }

    long long nowUs() const { return m_nowUs; }
    const std::vector<TimelineEntry>& timeline() const { return m_timeline; }
    void clearTimeline() { m_timeline.clear(); }
    // Off for endless runs, where only the sink matters.
    void setKeepTimeline(bool keep) { m_keepTimeline = keep; }

private:
    int playStep(const Segment& segment, const Step& step);

    Surfaces& m_surfaces;
    FrameSink m_sink;
    PassSource m_source;
    std::deque<Segment> m_queue;
    std::size_t m_nextStep = 0; // in m_queue.front()
    TimelineEntry m_last;
    long long m_nowUs = 0;
    bool m_keepTimeline = true;
    std::vector<TimelineEntry> m_timeline;
};

} // namespace led::sim
