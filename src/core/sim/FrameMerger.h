#pragma once

#include <vector>

namespace led::sim {

// Turns pictures with delays in milliseconds into animation frames counted in centiseconds.
// Viewers show a frame of 0 or 1 cs as 100 ms, so no frame is shorter than minCs: a picture
// too short for a frame of its own gives its time to the next one. Frame ends sit on the
// rounded running time, so the total stays within half a centisecond of the sum of the
// delays however many pictures are merged.
//
// Pictures are numbered from 0 in the order add() sees them. The last decided frame is held
// back until the next one is decided, so that a short final picture can borrow time from it.
class FrameMerger
{
public:
    struct Frame
    {
        long long picture = 0;
        int cs = 0;
        bool operator==(const Frame&) const = default;
    };

    explicit FrameMerger(int minCs = 2, int maxCs = 65535);

    // A picture unlike the one before, shown for delayMs; returns the frames now final.
    std::vector<Frame> add(long long delayMs);
    // The latest picture stays on for delayMs more (the same picture drawn again).
    void extend(long long delayMs);
    // The frames still held; the latest picture always gets a frame.
    std::vector<Frame> finish();

    // Pictures numbered below this are no longer needed by the frames to come.
    long long oldestNeeded() const;
    bool hasPicture() const { return m_hasPending; }

private:
    void release(std::vector<Frame>& out, long long picture, long long cs) const;

    int m_minCs;
    int m_maxCs;
    long long m_nextPicture = 0;
    bool m_hasPending = false;
    long long m_pending = 0;
    long long m_endMs = 0;     // running time at the end of the pending picture
    long long m_decidedCs = 0; // running time covered by decided frames
    bool m_hasHeld = false;
    long long m_held = 0;
    long long m_heldCs = 0;
};

} // namespace led::sim
