#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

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

} // namespace led::test
