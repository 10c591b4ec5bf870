/*
 * Runs the simulator window. A chosen range of screens is played from a SimulationRun built on the
 * project's document, and a single-shot precise timer schedules each step against an elapsed-time
 * clock. The editor grid follows the screen being played and returns to its earlier position when
 * the run ends. The window lays itself out by hand from the sign width and the desktop size on
 * each show and each change of view. A GIF export of the same range runs on a worker thread that
 * reports through queued calls tagged with an export number; stop, close and escape end the run
 * and cancel the export.
 */
#include "app/sim/TfrmSim.h"

#include "app/Dialogs.h"
#include "app/Workspace.h"
#include "app/editor/ToolIcons.h"
#include "app/sim/SimPanelView.h"
#include "core/editor/ScreenGrid.h"
#include "core/sim/RunRules.h"
#include "qtsupport/LocalNow.h"
#include "qtsupport/Texts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>

#include <algorithm>
#include <random>

namespace led {
namespace {

// The magnifications the panel asks for; a wide sign gets less so the window fits.
constexpr int DotPitch = 4;
// A step found overdue is shown at once; steps behind by this much more are drawn without
// showing each, so a slow machine catches up instead of falling further behind.
constexpr long long CatchUpBudgetUs = 12000;

} // namespace

TfrmSim::TfrmSim(Workspace& workspace, ScreenGrid& grid, QWidget* parent)
    : QDialog(parent), m_ws(workspace), m_grid(grid)
{
    setObjectName(QStringLiteral("TfrmSim"));
    setWindowTitle(u8(texts::SimCaption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QFont f = font();
    f.setFamily(u8("細明體"));
    f.setPixelSize(16);
    setFont(f);
    buildControls();
    // The check box starts unchecked. When the stored choice is on, setDots ticks the box and
    // comes back through toggled; when it is off, setDots stores the choice and lays the window
    // out straight away.
    setDots(m_ws.project().simulatorDots());

    // playDue restarts this timer with the exact time left until the next step, so it must fire
    // once per start, and the precise type keeps the waits close to the millisecond.
    m_stepTimer.setSingleShot(true);
    m_stepTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_stepTimer, &QTimer::timeout, this, &TfrmSim::playDue);
}

TfrmSim::~TfrmSim()
{
    // The flag makes the worker stop at its next check, and the join keeps the thread from
    // outliving the members it uses.
    m_exportCancel = true;
    if (m_exportThread.joinable())
        m_exportThread.join();
    m_stepTimer.stop();
    m_run.reset();
}

void TfrmSim::buildControls()
{
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("simIcon"));
    m_icon->setPixmap(toolIcon(QStringLiteral("sim")).pixmap(26, 26));
    m_icon->setFixedSize(26, 26);

    const auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(u8(text), this);
        l->setObjectName(QString::fromLatin1(name));
        l->adjustSize();
        return l;
    };
    const auto spin = [this](const char* name) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        // Both spin boxes are limited to screens 1..ScreenCount.
        s->setRange(1, ScreenCount);
        s->setValue(1);
        s->setFixedWidth(60);
        return s;
    };
    m_fromLabel = label("Label1", "從 ");
    m_from = spin("seFrom");
    m_betweenLabel = label("Label2", "幕  至第");
    m_to = spin("seTo");
    m_afterLabel = label("Label3", "幕");
    m_dots = new QCheckBox(u8("LED點"), this);
    m_dots->setObjectName(QStringLiteral("cbDots"));
    m_dots->setToolTip(u8("以LED圓點顯示，否則以原始像素顯示"));
    m_dots->adjustSize();
    connect(m_dots, &QCheckBox::toggled, this, &TfrmSim::setDots);

    m_bevel = new QFrame(this);
    m_bevel->setObjectName(QStringLiteral("Bevel1"));
    m_bevel->setFrameShape(QFrame::Box);
    m_bevel->setFrameShadow(QFrame::Sunken);
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("pnlSim"));
    m_panel->setFrameShape(QFrame::Panel);
    m_panel->setFrameShadow(QFrame::Sunken);
    m_panel->setLineWidth(1);
    m_view = new app::SimPanelView(m_panel);
    // The view sits inside the panel's frame, offset by the frame width.
    m_view->move(m_panel->frameWidth(), m_panel->frameWidth());

    const auto button = [this](const char* name, const char* text, const char* hint) {
        auto* b = new QPushButton(u8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(u8(hint));
        b->setFixedSize(75, 28);
        return b;
    };
    m_start = button("pbStart", "開始", "開始模擬");
    m_start->setDefault(true);
    m_stop = button("pbStop", "停止", "模擬中斷");
    m_stop->setVisible(false);
    m_close = button("pbClose", "關閉", "關閉本視窗");
    m_export = button("pbExportGif", "匯出GIF", "把模擬存成動畫GIF檔");
    connect(m_start, &QPushButton::clicked, this, &TfrmSim::pbStartClick);
    connect(m_stop, &QPushButton::clicked, this, &TfrmSim::pbStopClick);
    connect(m_close, &QPushButton::clicked, this, &TfrmSim::pbCloseClick);
    connect(m_export, &QPushButton::clicked, this, &TfrmSim::exportGifClick);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("sbarEmu"));
    m_statusBar->setSizeGripEnabled(false);
    auto* title = new QLabel(u8("訊息"), m_statusBar);
    title->setObjectName(QStringLiteral("sbarEmuPanel0"));
    title->setAlignment(Qt::AlignCenter);
    title->setFixedWidth(50);
    title->setFrameShape(QFrame::Panel);
    title->setFrameShadow(QFrame::Sunken);
    m_status = new QLabel(m_statusBar);
    m_status->setObjectName(QStringLiteral("sbarEmuPanel1"));
    m_status->setFrameShape(QFrame::Panel);
    m_status->setFrameShadow(QFrame::Sunken);
    m_status->setMinimumWidth(50);
    m_statusBar->addWidget(title);
    m_statusBar->addWidget(m_status, 1);
}

int TfrmSim::signWidth() const
{
    // Read at each use: the window is kept while the sign configuration may change.
    return std::max(m_ws.project().settings().signWidth, 1);
}

void TfrmSim::layoutWindow()
{
    // The display surface for the sign width gives the size in pixels before magnification, E × H.
    const sim::Surfaces size = sim::Surfaces::forSignWidth(signWidth());
    const int E = size.display.width(), H = size.display.height();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Without any screen, a 1280 × 800 desktop is assumed.
    const QRect desk = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // As large as asked for, as long as the window still fits on the desktop.
    const int fit = std::max(1, (desk.width() - 80) / std::max(E, 1));
    // For example, a 1920-wide desktop and E = 192 give fit = 1840 / 192 = 9; a zoom of 12 becomes
    // 9 and the dot pitch stays 4. With E = 600, fit is 3, and both the zoom and the pitch are
    // capped at 3.
    m_view->setLook(m_dots->isChecked(), std::min(m_ws.project().zoom(), fit),
                    std::min(DotPitch, fit));
    const QSize view = m_view->sizeFor(E, H);
    m_view->setFixedSize(view);
    const int frame = 2 * m_panel->frameWidth();
    const QSize panel(view.width() + frame, view.height() + frame);
    m_panel->setFixedSize(panel);

    const int fullScreen = screen ? screen->geometry().height() : 0;
    // The window gets 220 pixels of height beyond the panel on a screen exactly 600 high, and 180
    // on any other.
    const int h = panel.height() + (fullScreen == 600 ? 220 : 180);
    // A panel narrower than 240 gets a 320-wide window; otherwise the window is 80 wider than the
    // panel.
    const int w = panel.width() >= 240 ? panel.width() + 80 : 320;

    // The top line: the icon, then "從 [a]幕  至第[b]幕", the view choice at the right.
    const int lineTop = 10, lineH = 28;
    m_icon->move(10, lineTop + 1);
    int x = 44;
    const auto place = [&](QWidget* widget, int width) {
        widget->setGeometry(x, lineTop, width, lineH);
        x += width;
    };
    place(m_fromLabel, m_fromLabel->sizeHint().width());
    place(m_from, m_from->width());
    place(m_betweenLabel, m_betweenLabel->sizeHint().width());
    place(m_to, m_to->width());
    place(m_afterLabel, m_afterLabel->sizeHint().width());
    const int dotsW = m_dots->sizeHint().width();
    // The box is placed 20 pixels from the right edge, but never closer than 10 pixels to the last
    // label.
    m_dots->setGeometry(std::max(x + 10, w - 20 - dotsW), lineTop, dotsW, lineH);
    // When the box would pass the edge, the window widens to keep 20 pixels beyond it.
    const int width = std::max(w, m_dots->geometry().right() + 20);

    const int bevelTop = lineTop + lineH + 10;
    const int bevelH = panel.height() + 40;
    m_bevel->setGeometry(20, bevelTop, width - 40, bevelH);
    // The panel is centred in the bevel both ways.
    m_panel->move((width - panel.width()) / 2, bevelTop + (bevelH - panel.height()) / 2);

    const int buttonsTop = bevelTop + bevelH + 10;
    const QList<QPushButton*> buttons{m_start, m_close, m_export};
    const int gap = 10;
    // Three buttons 75 wide with two gaps of 10 make a row 245 wide, centred in the window.
    const int buttonsW = 3 * m_start->width() + 2 * gap;
    int bx = (width - buttonsW) / 2;
    for (QPushButton* b : buttons) {
        b->move(bx, buttonsTop);
        bx += b->width() + gap;
    }
    // The stop button takes the start button's place.
    m_stop->move(m_start->pos());

    const int barH = m_statusBar->sizeHint().height();
    // The height is the larger of the estimate and what the controls need, and the status bar sits
    // at the bottom.
    const int height = std::max(h, buttonsTop + m_start->height() + 12 + barH);
    m_statusBar->setGeometry(0, height - barH, width, barH);
    setFixedSize(width, height);
    if (screen)
        move(desk.center() - rect().center());
}

void TfrmSim::showEvent(QShowEvent* e)
{
    // The window is kept between showings: take up the view choice and the sign's width.
    const QSignalBlocker quiet(m_dots);
    // Blocked, this does not call setDots, which would store the choice and lay out again;
    // layoutWindow runs once below.
    m_dots->setChecked(m_ws.project().simulatorDots());
    layoutWindow();
    QDialog::showEvent(e);
}

QString TfrmSim::statusText() const
{
    return m_status->text();
}

void TfrmSim::setStatus(const char* text)
{
    m_status->setText(u8(text));
}

void TfrmSim::setDots(bool dots)
{
    if (m_dots->isChecked() != dots) {
        // The return keeps the second call, which arrives with a matching value, as the only one
        // that stores and lays out.
        m_dots->setChecked(dots); // comes back here through toggled
        return;
    }
    m_ws.project().setSimulatorDots(dots);
    layoutWindow(); // applies the look once, at the scale that fits
}

unsigned TfrmSim::nextSeed() const
{
    // With a fixed seed, every run and export uses the same random sequence, so repeated runs
    // match.
    return m_seed ? *m_seed : std::random_device{}();
}

LocalDateTime TfrmSim::startTime() const
{
    return m_startTime ? *m_startTime : localNow();
}

void TfrmSim::pbStartClick()
{
    // A second start while a run is going is ignored.
    if (m_run)
        return;
    // A reversed range is swapped, so 7 and 3 become 3 and 7.
    if (m_from->value() > m_to->value()) {
        const int from = m_to->value();
        m_to->setValue(m_from->value());
        m_from->setValue(from);
    }
    // The grid's top is saved only once; endRun clears the flag, so the position from before the
    // first start is the one restored.
    if (!m_positionSaved) {
        m_savedTop = m_grid.viewTop();
        m_positionSaved = true;
    }
    // The rows being edited belong in the copy the run plays.
    m_grid.scrollbarMsgChange();
    const Project& project = m_ws.project();
    sim::RunSettings settings;
    settings.from = m_from->value();
    settings.to = m_to->value();
    settings.colorSet = project.settings().colorSet;
    settings.start = startTime();
    m_run = std::make_unique<sim::SimulationRun>(project.document(), project.glyphs(), signWidth(),
                                                 settings, sim::seededRandom(nextSeed()));
    m_grid.setPosition(0);
    m_screen = 0;
    // Due times count from the clock start, so the first step is due at 0 and is played at once.
    m_dueUs = m_shownAtUs = m_lastDueUs = m_worstLateUs = 0;
    setStatus(texts::SimStarted);
    m_start->setEnabled(false);
    m_stop->setEnabled(true);
    m_from->setEnabled(false);
    m_to->setEnabled(false);
    m_clock.start();
    // The first step is played directly rather than through the timer.
    playDue();
}

void TfrmSim::playDue()
{
    if (!m_run)
        return;
    // Steps found overdue keep being played in this call until 12 ms past its start.
    const long long sliceEnd = m_clock.nsecsElapsed() / 1000 + CatchUpBudgetUs;
    bool drawn = false;
    for (;;) {
        const long long now = m_clock.nsecsElapsed() / 1000;
        // The worst lateness is kept as the largest gap between now and a step's due time.
        m_worstLateUs = std::max(m_worstLateUs, now - m_dueUs);
        const auto delay = m_run->advance();
        // advance gives no delay when the run is over. The last picture is shown only if this call
        // played a step, and then the run ends.
        if (!delay) {
            if (drawn)
                m_view->showPicture(m_run->display());
            endRun();
            return;
        }
        drawn = true;
        m_shownAtUs = now;
        m_lastDueUs = m_dueUs;
        onStep(m_run->player().lastEntry());
        // The next step is due after this one's delay, counted from when this one was due,
        // not from now: lateness is made up and the run keeps its true length.
        m_dueUs += 1000LL * *delay;
        const long long after = m_clock.nsecsElapsed() / 1000;
        if (m_dueUs > after) {
            // The wait is rounded up to whole milliseconds, so the timer never fires before the
            // step is due. For example, 1500 µs left gives (1500 + 999) / 1000 = 2 ms.
            m_stepTimer.start(static_cast<int>((m_dueUs - after + 999) / 1000));
            break;
        }
        // A run still behind after the budget yields to the event loop with a zero timer and
        // catches up in the next call.
        if (after >= sliceEnd) {
            m_stepTimer.start(0); // let paints and clicks in, then catch up
            break;
        }
    }
    // Steps played together in one call are shown once, as the last state of the display.
    m_view->showPicture(m_run->display());
}

void TfrmSim::onStep(const sim::TimelineEntry& entry)
{
    // A clear segment only resets the message; the grid stays where it is.
    if (entry.kind == sim::SegmentKind::Clear) {
        setStatus(texts::SimStarted);
        return;
    }
    const int n = entry.screen;
    // Screen numbers below 1, and repeats of the screen already shown, leave the grid alone.
    if (n < 1 || n == m_screen)
        return;
    m_screen = n;
    // The editor shows the page of the screen being played.
    const int top = m_grid.viewTop();
    // The grid shows screens top + 1 to top + RowCount; a screen outside them moves the grid to
    // the page holding it.
    if (n <= top || n > top + ScreenGrid::RowCount)
        m_grid.setPosition(sim::pageFirstScreen(n) - 1);
}

void TfrmSim::endRun()
{
    m_stepTimer.stop();
    // endRun also runs from stop, close and escape when nothing is playing; the ended message
    // appears only when a run was actually ended.
    const bool wasRunning = m_run != nullptr;
    m_run.reset();
    if (m_positionSaved) {
        m_grid.setPosition(m_savedTop);
        m_positionSaved = false;
    }
    m_start->setEnabled(true);
    m_from->setEnabled(true);
    m_to->setEnabled(true);
    if (wasRunning)
        setStatus(texts::SimEnded);
}

void TfrmSim::pbStopClick()
{
    endRun();
}

void TfrmSim::cancelExport()
{
    // With no worker thread, there is nothing to cancel.
    if (!m_exportThread.joinable())
        return;
    // The worker looks at the flag between effects: the wait is short, and no file is left.
    m_exportCancel = true;
    finishExport();
}

void TfrmSim::pbCloseClick()
{
    endRun();
    cancelExport();
    done(6);
}

void TfrmSim::reject()
{
    endRun();
    cancelExport();
    QDialog::reject();
}

void TfrmSim::closeEvent(QCloseEvent* e)
{
    endRun();
    cancelExport();
    QDialog::closeEvent(e);
}

void TfrmSim::exportGifClick()
{
    // The thread stays joinable until finishExport joins it, even after the work is done, so a
    // second export cannot start before the first is collected.
    if (m_exportThread.joinable())
        return;
    const Project& project = m_ws.project();
    const QString folder = QString::fromStdString(project.dataFolder().string());
    // The name carries the two spin values as they stand, for example "-7-3"; the job itself
    // orders them as 3..7.
    const QString name = QString::fromStdString(project.settings().projectName) +
                         QStringLiteral("-%1-%2.gif").arg(m_from->value()).arg(m_to->value());
    const auto chosen =
        m_ws.dialogs().saveFile(this, folder, name, u8("GIF 動畫 (*.gif)"), QStringLiteral("gif"));
    if (!chosen)
        return;
    // Edited rows are committed before the job takes the document, as at the start of a run.
    m_grid.scrollbarMsgChange();
    SimulationGifJob job;
    job.document = project.document();
    job.glyphs = project.glyphs();
    job.signWidth = signWidth();
    job.colorSet = project.settings().colorSet;
    job.from = std::min(m_from->value(), m_to->value());
    job.to = std::max(m_from->value(), m_to->value());
    job.scale = std::max(project.zoom(), 1);
    job.seed = nextSeed();
    job.start = startTime();

    m_exportPath = *chosen;
    m_exportCancel = false;
    // Each export gets a new number, and its reports carry it, so reports from an earlier export
    // are ignored.
    const unsigned number = ++m_exportNumber;
    m_export->setEnabled(false);
    setStatus(texts::SimExporting);
    const std::string path = m_exportPath.toStdString();
    // The worker reports through the event loop; a report that arrives after a cancel or
    // after the next export began is dropped.
    m_exportThread = std::thread([this, job = std::move(job), path, number] {
        // The last percent posted is kept, so each percent reaches the window once; a total of 0
        // gives -1, and nothing is posted.
        int shown = -1;
        // The result is written on the worker, and finishExport reads it only after joining.
        m_exportResult = writeSimulationGif(
            job, path, [this] { return !m_exportCancel.load(); },
            [this, number, &shown](long long done, long long total) {
                // For example, done 37 of total 200 gives 3700 / 200 = 18 percent.
                const int percent = total > 0 ? static_cast<int>(100 * done / total) : -1;
                if (percent < 0 || percent == shown)
                    return;
                shown = percent;
                QMetaObject::invokeMethod(
                    this,
                    [this, number, percent] {
                        if (number == m_exportNumber && exporting())
                            showExportProgress(percent);
                    },
                    Qt::QueuedConnection);
            });
        // The finish is posted after the writer returns, whether it succeeded, failed or was
        // cancelled.
        QMetaObject::invokeMethod(
            this,
            [this, number] {
                if (number == m_exportNumber && exporting())
                    finishExport();
            },
            Qt::QueuedConnection);
    });
}

void TfrmSim::showExportProgress(int percent)
{
    m_status->setText(u8(texts::SimExporting) + QStringLiteral(" %1%").arg(percent));
}

void TfrmSim::finishExport()
{
    // After a queued finish, the worker has already posted its last call, so the join waits only
    // for the thread's exit.
    if (m_exportThread.joinable())
        m_exportThread.join();
    m_export->setEnabled(true);
    const SimulationGifResult result = m_exportResult;
    if (result.ok) {
        setStatus(texts::SimExported);
    } else if (result.cancelled) {
        setStatus(texts::SimExportCancelled);
    } else {
        m_status->clear();
        m_ws.dialogs().inform(this, u8("無法寫入圖檔: ") + QString::fromStdString(result.error));
    }
    // The signal is sent on success, failure and cancel alike, with ok telling which.
    emit exportFinished(result.ok);
}

} // namespace led
