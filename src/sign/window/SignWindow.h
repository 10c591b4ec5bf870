#pragma once

#include "core/protocol/Decoder.h"
#include "core/time/LocalDateTime.h"
#include "sign/SignProgram.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QTimer;

namespace led {

class Sign;
class SignPanel;
class SignPlayback;
class TransmissionLog;

// The virtual sign as it would look: its screens played on LED dots, its power, clock and
// inserts in words, and the transmissions that reached it. It only shows the sign; what
// arrives is applied by the sign itself.
class SignWindow : public QWidget
{
    Q_OBJECT

public:
    using Clock = std::function<LocalDateTime()>;

    explicit SignWindow(Sign& sign, Clock clock = {}, QWidget* parent = nullptr);
    ~SignWindow() override;

    // The lines the sign listens on, one per entry ("tcp: 127.0.0.1:4001").
    void setLines(const QStringList& lines);

    SignPanel* panel() const { return m_panel; }
    SignPlayback* playback() const { return m_playback; }
    TransmissionLog* log() const { return m_log; }

private:
    void onReceived(const std::vector<Transmission>& transmissions);
    void onTaken();
    void showClock();
    void showState();
    LocalDateTime signTime() const;

    Sign& m_sign;
    Clock m_clock;
    SignPlayback* m_playback = nullptr;
    SignPanel* m_panel = nullptr;
    TransmissionLog* m_log = nullptr;
    QLabel* m_linesLabel = nullptr;
    QLabel* m_powerLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    QLabel* m_activityLabel = nullptr;
    QLabel* m_insertLabel = nullptr;
    QLabel* m_infoLabel = nullptr;
    QTimer* m_clockTimer = nullptr;

    SignProgram m_program; // what is playing, to tell a new upload from a repeated state
    bool m_power = true;
    int m_inserts = 0;
    int m_applied = 0;
    bool m_programArrived = false; // the last read carried screens, glyphs or a reset
};

} // namespace led
