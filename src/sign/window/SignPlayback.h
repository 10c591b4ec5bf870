#pragma once

#include "core/render/Picture.h"
#include "core/time/LocalDateTime.h"
#include "sign/SignProgram.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

class QTimer;

namespace led {
namespace sim {
struct Pass;
}

// Plays a sign's program through the simulator one step per timer tick, so the window
// keeps painting and taking transmissions while a screen moves. The steps of the next pass
// are planned on a worker thread: for a full set of wide screens that takes longer than a
// frame.
class SignPlayback : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<LocalDateTime()>;

    explicit SignPlayback(Clock clock, QObject* parent = nullptr);
    ~SignPlayback() override;

    // The program from its first screen, over and over; without screens the panel stays black.
    void play(const SignProgram& program);
    // The insert shown count times, then the program from its first screen again.
    void playInsert(const SignProgram& insert, int count);
    // Stops with the panel black, as a sign switched off; play() starts again.
    void stop();

    const Picture& picture() const { return m_picture; }
    bool running() const;
    // What is playing, in words: "第 3 幕", "插播 2/10", "停止".
    QString activity() const { return m_activity; }
    long long steps() const { return m_steps; }

signals:
    void pictureChanged();
    void activityChanged();

private:
    struct Run;
    struct Planner;

    void start(const SignProgram& program, int passes, bool insert);
    void planNext();
    void planned(quint64 run, std::shared_ptr<sim::Pass> pass, bool last);
    void tick();
    void setActivity(const QString& text);

    Clock m_clock;
    QTimer* m_timer = nullptr;
    QThreadPool m_pool; // one worker; waited for before anything it reports to goes
    std::unique_ptr<Run> m_run;
    quint64 m_runNumber = 0; // tells a finished plan from one of a run since replaced
    SignProgram m_program;   // resumed after an insert
    Picture m_picture;
    QString m_activity;
    long long m_steps = 0;
};

} // namespace led
