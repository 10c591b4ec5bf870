#pragma once

#include "core/time/LocalDateTime.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

namespace led {

class ControlMenus;
class Workspace;

// "時間傳送模式": the computer's clock, and "校正" setting the sign's clock from it.
class TformSettime : public QDialog
{
    Q_OBJECT

public:
    static constexpr int TickMs = 50;

    TformSettime(Workspace& workspace, ControlMenus& control, QWidget* parent = nullptr);

    // The clock the label and the command read; the system's local time by default.
    void setClock(std::function<LocalDateTime()> clock) { m_clock = std::move(clock); }
    QString clockText() const;
    bool clockRunning() const;

    void SendTimeButtonClick(); // "校正"

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void tick();

    Workspace& m_ws;
    ControlMenus& m_control;
    std::function<LocalDateTime()> m_clock;
    QLabel* m_label = nullptr;
    QTimer* m_timer = nullptr;
};

// "修改台號": a new unit number for the addressed signs.
class TfrmChangeCode : public QDialog
{
    Q_OBJECT

public:
    TfrmChangeCode(Workspace& workspace, ControlMenus& control, QWidget* parent = nullptr);
    QSpinBox* codeField() const { return m_code; }
    void pbOkClick(); // "確定"

protected:
    void showEvent(QShowEvent* e) override;

private:
    Workspace& m_ws;
    ControlMenus& m_control;
    QSpinBox* m_code = nullptr;
};

// "即時新聞設定": the news test, the count and then every item.
class Tnews : public QDialog
{
    Q_OBJECT

public:
    static constexpr int PauseAfterCountMs = 1000;

    Tnews(Workspace& workspace, ControlMenus& control, QWidget* parent = nullptr);
    QSpinBox* countField() const { return m_count; }
    // Shortens the pause after the count (tests).
    void setTimeScale(double scale) { m_timeScale = scale; }
    bool isSending() const { return m_sending; }
    void Button1Click(); // "確定"

    void reject() override;

private:
    Workspace& m_ws;
    ControlMenus& m_control;
    QSpinBox* m_count = nullptr;
    QPushButton* m_ok = nullptr;
    double m_timeScale = 1.0;
    bool m_sending = false;
};

// "字幕機設定": the sign width and the colour type.
class TfrmLedConfig : public QDialog
{
    Q_OBJECT

public:
    TfrmLedConfig(Workspace& workspace, ControlMenus& control, QWidget* parent = nullptr);
    QComboBox* widthList() const { return m_width; }
    QRadioButton* monoButton() const { return m_mono; }
    QRadioButton* colourButton() const { return m_colour; }
    void pbOKClick();           // "確定" and Enter in the list
    void AbrogateButtonClick(); // "離開"

protected:
    void showEvent(QShowEvent* e) override;

private:
    Workspace& m_ws;
    ControlMenus& m_control;
    QComboBox* m_width = nullptr;
    QRadioButton* m_mono = nullptr;
    QRadioButton* m_colour = nullptr;
};

} // namespace led
