#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace led::test {

// Every upper time bound of the tests goes through slack(): sanitizer builds run several
// times slower, and a busy machine must not turn a correct result red.
#ifdef LEDCAPTION_TEST_SANITIZE
constexpr int SlackFactor = 4;
#else
constexpr int SlackFactor = 1;
#endif

constexpr int slack(int ms)
{
    return ms * SlackFactor;
}

// Lets the event loop run in short slices until the condition holds or the time is up.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = slack(3000))
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() >= timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Lets the event loop run for the given time.
inline void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// How long the event loop went without running while the meter lived: the longest gap
// between the ticks of a fine timer, and the gaps of 20 ms or more (when each ended, how long).
class StallMeter
{
public:
    StallMeter()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            const qint64 gap = now - m_last;
            m_last = now;
            m_longest = std::max(m_longest, gap);
            if (gap >= 20)
                m_long.emplace_back(now, gap);
        });
        m_clock.start();
        m_tick.start(2);
    }
    qint64 longestMs() const { return m_longest; }
    const std::vector<std::pair<qint64, qint64>>& longGaps() const { return m_long; }

private:
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    std::vector<std::pair<qint64, qint64>> m_long;
};

} // namespace led::test
