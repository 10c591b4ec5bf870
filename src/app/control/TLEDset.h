#pragma once

#include "core/protocol/Bright.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;

namespace led {

class Workspace;
class CommandLink;

namespace texts {
inline constexpr const char* BrightAsking = "已詢問亮度控制器，等候回答……";
inline constexpr const char* BrightAnswer = "控制器回報：%1，亮度 %2";
inline constexpr const char* BrightNoAnswer = "亮度控制器沒有回答，畫面上是上次的設定。";
inline constexpr const char* BrightNotAsked = "詢問沒有送出，畫面上是上次的設定。";
} // namespace texts

// "字幕機亮度控制": asks the brightness controller for its setting at every showing and
// sends a new one when the operator lets go of the slider. Created once; it follows the
// controller's replies also while hidden and keeps mode, unit and slider between showings.
class TLEDset : public QDialog
{
    Q_OBJECT

public:
    explicit TLEDset(Workspace& workspace, QWidget* parent = nullptr);

    QRadioButton* fixedMode() const { return m_fixed; }
    QRadioButton* automaticMode() const { return m_automatic; }
    QSlider* slider() const { return m_slider; }       // "TrackBar1"
    QProgressBar* levelBar() const { return m_level; } // "ProgressBar1"
    QPushButton* exitButton() const { return m_exit; } // "離開&C"
    // Whether the controller answered the last question, in words.
    QLabel* answerLabel() const { return m_answer; }
    // How long an answer to the question is waited for before the label says none came.
    void setAnswerWaitMs(int ms);

    BrightMode mode() const;
    char unitDigit() const;

    // The query, sent at every showing.
    void FormShow();
    // The set-brightness frame for the mode, unit and slider as they are.
    void TrackBar1MouseUp();
    // A reply from the controller; sends nothing.
    void TCPIPin(const BrightReading& reading);

    // Sends the transmissions; the main window hears from it when a port is unusable.
    CommandLink* link() const { return m_link; }

signals:
    // For the main window's message panel.
    void statusMessage(const QString& text);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Workspace& m_ws;
    CommandLink* m_link = nullptr;
    QRadioButton* m_fixed = nullptr;
    QRadioButton* m_automatic = nullptr;
    QSlider* m_slider = nullptr;
    QProgressBar* m_level = nullptr;
    QComboBox* m_unit = nullptr;
    QPushButton* m_exit = nullptr;
    QLabel* m_answer = nullptr;
    QTimer* m_answerWait = nullptr;
    bool m_answered = false;
};

} // namespace led
