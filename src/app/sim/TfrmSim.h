#pragma once

#include "core/sim/SimulationRun.h"
#include "core/time/LocalDateTime.h"
#include "gif/SimulationGif.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class QStatusBar;

namespace led {

class ScreenGrid;
class Workspace;
namespace app {
class SimPanelView;
}

namespace texts {
inline constexpr const char* SimCaption = "模擬畫面";
inline constexpr const char* SimStarted = "模擬開始...";
inline constexpr const char* SimEnded = "模擬結束。";
inline constexpr const char* SimExporting = "匯出GIF中…";
inline constexpr const char* SimExported = "GIF已存檔。";
inline constexpr const char* SimExportCancelled = "已取消匯出GIF。";
} // namespace texts

// "模擬畫面": plays a range of screens with their entry, stay and exit as the sign would,
// in real time, on a copy of the document taken at "開始". The editor's page follows the
// screen being played and goes back where it was when the run ends or the window closes.
// "匯出GIF" writes the range as the command line's simulate does, on a worker thread.
class TfrmSim : public QDialog
{
    Q_OBJECT

public:
    // grid: the editor's rows, whose page the run turns.
    TfrmSim(Workspace& workspace, ScreenGrid& grid, QWidget* parent = nullptr);
    ~TfrmSim() override;

    QSpinBox* fromEdit() const { return m_from; }
    QSpinBox* toEdit() const { return m_to; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* stopButton() const { return m_stop; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* exportButton() const { return m_export; }
    QCheckBox* dotsBox() const { return m_dots; }
    app::SimPanelView* panelView() const { return m_view; }
    QString statusText() const;

    void pbStartClick();
    void pbStopClick();
    void pbCloseClick();
    void exportGifClick();
    // Plain pixels or LED dots; the choice goes to BAKART.INI with the project.
    void setDots(bool dots);

    bool running() const { return m_run != nullptr; }
    bool exporting() const { return m_exportThread.joinable(); }
    // The screen played last, 0 before any.
    int playedScreen() const { return m_screen; }
    // The run's timing, from "開始": when the latest step was shown, and when it was due
    // (the sum of the delays before it).
    long long shownAtMs() const { return m_shownAtUs / 1000; }
    long long dueAtMs() const { return m_lastDueUs / 1000; } // when the latest was due
    // Steps shown late by more than a frame: how late the worst was.
    long long worstLateMs() const { return m_worstLateUs / 1000; }

    // For repeatable runs and files: the "隨機變幻" seed and the clock's start.
    void setSeed(unsigned seed) { m_seed = seed; }
    void setStartTime(const LocalDateTime& start) { m_startTime = start; }

signals:
    void exportFinished(bool ok);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void buildControls();
    int signWidth() const;
    void layoutWindow();
    void playDue();
    void onStep(const sim::TimelineEntry& entry);
    // Ends the run; the panel keeps its last picture and the editor its old page.
    void endRun();
    void showExportProgress(int percent);
    void finishExport();
    void cancelExport();
    void setStatus(const char* text);
    unsigned nextSeed() const;
    LocalDateTime startTime() const;

    Workspace& m_ws;
    ScreenGrid& m_grid;
    QLabel* m_icon = nullptr;
    QSpinBox* m_from = nullptr;
    QSpinBox* m_to = nullptr;
    QLabel* m_fromLabel = nullptr;
    QLabel* m_betweenLabel = nullptr;
    QLabel* m_afterLabel = nullptr;
    QCheckBox* m_dots = nullptr;
    QFrame* m_bevel = nullptr;
    QFrame* m_panel = nullptr;
    app::SimPanelView* m_view = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_export = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_status = nullptr;

    std::unique_ptr<sim::SimulationRun> m_run;
    QTimer m_stepTimer;
    QElapsedTimer m_clock;
    long long m_dueUs = 0;     // when the next step is due, from "開始"
    long long m_shownAtUs = 0; // when the latest step was shown
    long long m_lastDueUs = 0; // and when it was due
    long long m_worstLateUs = 0;
    int m_savedTop = 0;
    bool m_positionSaved = false;
    int m_screen = 0;
    std::optional<unsigned> m_seed;
    std::optional<LocalDateTime> m_startTime;

    std::thread m_exportThread;
    std::atomic<bool> m_exportCancel{false};
    SimulationGifResult m_exportResult; // written by the worker, read after the join
    unsigned m_exportNumber = 0;        // reports of an export already finished are dropped
    QString m_exportPath;
};

} // namespace led
