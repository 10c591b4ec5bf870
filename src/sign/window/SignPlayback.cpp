#include "sign/window/SignPlayback.h"

#include "core/sim/Player.h"
#include "core/sim/RunPlan.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <mutex>
#include <optional>
#include <random>

namespace led {
namespace {

// Behind by more than this (a stopped debugger, a suspended machine), the play goes on from
// now instead of rushing through the steps it missed.
constexpr long long MaxLagUs = 1'000'000;

// Drawn from by the planner on its thread and by effects as they play.
struct SharedRandom
{
    std::mutex mutex;
    std::mt19937 engine{std::random_device{}()};

    int operator()(int bound)
    {
        const std::lock_guard lock(mutex);
        return std::uniform_int_distribution<int>(0, std::max(bound, 1) - 1)(engine);
    }
};

} // namespace

// The plan and what it reads; the worker holds it while planning, so a run replaced meanwhile
// does not pull it away.
struct SignPlayback::Planner
{
    SignProgram program;
    std::shared_ptr<SharedRandom> random = std::make_shared<SharedRandom>();
    std::unique_ptr<sim::RunPlan> plan;
};

struct SignPlayback::Run
{
    quint64 number = 0;
    std::shared_ptr<Planner> planner;
    sim::Surfaces surfaces;
    std::unique_ptr<sim::Player> player;
    int passes = 0; // 0: endless
    int passesPlanned = 0;
    int passesDone = 0;
    bool insert = false;
    bool planning = false;
    bool lastPlanned = false;        // the plan ended ("停止") or has its passes
    std::shared_ptr<sim::Pass> next; // planned, waiting for the one playing to end
    bool playing = false;            // the player holds a pass
    int screen = 0;                  // of the step shown
    sim::SegmentKind kind = sim::SegmentKind::Clear;
    QElapsedTimer clock;
    long long originUs = 0; // the player's time when the clock started
};

SignPlayback::SignPlayback(Clock clock, QObject* parent)
    : QObject(parent), m_clock(std::move(clock)), m_timer(new QTimer(this))
{
    m_pool.setMaxThreadCount(1);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &SignPlayback::tick);
}

SignPlayback::~SignPlayback()
{
    m_pool.waitForDone();
}

bool SignPlayback::running() const
{
    return m_run != nullptr;
}

void SignPlayback::play(const SignProgram& program)
{
    m_program = program;
    start(m_program, 0, false);
}

void SignPlayback::playInsert(const SignProgram& insert, int count)
{
    if (insert.count == 0)
        return; // only blanks: nothing to show, the program goes on
    start(insert, std::max(count, 1), true);
}

void SignPlayback::stop()
{
    m_timer->stop();
    m_run.reset();
    m_picture.fill(RgbBlack);
    emit pictureChanged();
    setActivity(QStringLiteral("停止"));
}

void SignPlayback::start(const SignProgram& program, int passes, bool insert)
{
    m_timer->stop();
    m_run.reset();
    auto run = std::make_unique<Run>();
    run->number = ++m_runNumber;
    run->surfaces = sim::Surfaces::forSignWidth(program.signWidth);
    m_picture = run->surfaces.display;
    emit pictureChanged();
    if (program.count == 0) {
        setActivity(QStringLiteral("沒有畫面"));
        return;
    }
    auto planner = std::make_shared<Planner>();
    planner->program = program;
    sim::RunSettings settings;
    settings.from = 1;
    settings.to = program.count;
    settings.colorSet = program.colourSet;
    settings.start = m_clock ? m_clock() : LocalDateTime{};
    planner->plan = std::make_unique<sim::RunPlan>(
        planner->program.document, planner->program.glyphs,
        sim::forSignWidth(settings, program.signWidth),
        [random = planner->random](int bound) { return (*random)(bound); });
    run->planner = std::move(planner);

    Run* r = run.get();
    run->player = std::make_unique<sim::Player>(
        run->surfaces, [this, r](const Picture& display, const sim::TimelineEntry& e) {
            m_picture = display;
            r->screen = e.screen;
            r->kind = e.kind;
        });
    run->player->setKeepTimeline(false);
    run->passes = passes;
    run->insert = insert;
    m_run = std::move(run);
    setActivity(insert ? QStringLiteral("插播 1/%1").arg(passes) : QStringLiteral("第 1 幕"));
    planNext();
}

void SignPlayback::planNext()
{
    Run* run = m_run.get();
    if (!run || run->planning || run->lastPlanned || run->next)
        return;
    run->planning = true;
    ++run->passesPlanned;
    const bool enough = run->passes > 0 && run->passesPlanned >= run->passes;
    m_pool.start([this, planner = run->planner, number = run->number, enough] {
        auto pass = std::make_shared<sim::Pass>(planner->plan->nextPass());
        const bool last = enough || planner->plan->stopped();
        QMetaObject::invokeMethod(
            this, [this, number, pass, last] { planned(number, pass, last); },
            Qt::QueuedConnection);
    });
}

void SignPlayback::planned(quint64 number, std::shared_ptr<sim::Pass> pass, bool last)
{
    Run* run = m_run.get();
    if (!run || run->number != number)
        return; // for a run since replaced
    run->planning = false;
    run->lastPlanned = last;
    run->next = std::move(pass);
    if (!run->playing) {
        run->clock.start();
        run->originUs = run->player->nowUs();
        tick();
    }
}

void SignPlayback::tick()
{
    Run* run = m_run.get();
    if (!run)
        return;
    std::optional<int> delay = run->playing ? run->player->advance() : std::nullopt;
    if (!delay) {
        if (run->playing) {
            run->playing = false;
            ++run->passesDone;
        }
        if (!run->next) {
            if (run->planning)
                return; // resumes when the plan arrives
            // Nothing more is coming: the insert's passes are done, or "停止" ended the run.
            if (run->insert)
                return play(m_program);
            return setActivity(QStringLiteral("停止"));
        }
        run->player->queue(std::move(*run->next));
        run->next.reset();
        run->playing = true;
        planNext();
        delay = run->player->advance();
        if (!delay)
            return; // a pass without steps: nothing would ever be drawn
    }
    ++m_steps;
    emit pictureChanged();
    if (run->kind == sim::SegmentKind::Stop)
        setActivity(QStringLiteral("停止"));
    else if (run->insert)
        setActivity(QStringLiteral("插播 %1/%2").arg(run->passesDone + 1).arg(run->passes));
    else
        setActivity(QStringLiteral("第 %1 幕").arg(run->screen));

    // Each step is due at its time on the player's clock, so waits do not add up late.
    long long dueUs = run->player->nowUs() - run->originUs;
    if (run->clock.nsecsElapsed() / 1000 - dueUs > MaxLagUs) {
        run->clock.restart();
        run->originUs = run->player->nowUs() - 1000LL * *delay;
        dueUs = 1000LL * *delay;
    }
    const long long waitUs = std::max(0LL, dueUs - run->clock.nsecsElapsed() / 1000);
    m_timer->start(static_cast<int>(std::min<long long>(waitUs / 1000, INT_MAX)));
}

void SignPlayback::setActivity(const QString& text)
{
    if (text == m_activity)
        return;
    m_activity = text;
    emit activityChanged();
}

} // namespace led
