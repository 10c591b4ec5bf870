#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace led {

class Workspace;
class CommandLink;
struct ScheduleRow;

// "定時器模式": the nine timer lines of the project's schedule. The rows are the
// workspace's schedule, so that saving the project writes what the window shows; the
// .SCH is read at every showing and written at every hiding.
class TformSchedule : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Rows = 9;

    explicit TformSchedule(Workspace& workspace, QWidget* parent = nullptr);

    // n 1..9: "CheckBox1", "spWeek1", "MaskEdit1", "ComboBox1", "spFirst1", "spEnd1".
    QCheckBox* useBox(int n) const { return m_rows.at(index(n)).use; }
    QComboBox* dayList(int n) const { return m_rows.at(index(n)).day; }
    QLineEdit* timeField(int n) const { return m_rows.at(index(n)).time; }
    QComboBox* modeList(int n) const { return m_rows.at(index(n)).mode; }
    QSpinBox* firstScreen(int n) const { return m_rows.at(index(n)).first; }
    QSpinBox* lastScreen(int n) const { return m_rows.at(index(n)).last; }
    QPushButton* sendButton() const { return m_send; }
    QPushButton* helpButton() const { return m_help; }
    QPushButton* exitButton() const { return m_exit; }

    // The .SCH into the rows, and the rows into the .SCH (not for the unnamed project).
    void loadSchedule();
    void saveSchedule();

    void AbsoluteButtonClick(); // "傳送設定"
    void HelpButtonClick();     // "輔助訊息"
    void ExitButtonClick();     // "離開"

    // Sends the transmissions; the main window hears from it when a port is unusable.
    CommandLink* link() const { return m_link; }

signals:
    // For the main window's message panel.
    void statusMessage(const QString& text);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct RowControls
    {
        QCheckBox* use = nullptr;
        QComboBox* day = nullptr;
        QLineEdit* time = nullptr;
        QComboBox* mode = nullptr;
        QSpinBox* first = nullptr;
        QSpinBox* last = nullptr;
    };
    static std::size_t index(int n) { return static_cast<std::size_t>(n - 1); }
    ScheduleRow& model(int n);
    // One row's controls into the workspace's schedule, and back.
    void storeRow(int n);
    void showRow(int n);
    void showRows();
    void modeChanged(int n);
    void firstChanged(int n);
    // Leaving a field: the time's digits, and the last screen against the first.
    void CheckTime(int n);
    void leaveLast(int n);
    void complain(QWidget* field, const char* text);

    Workspace& m_ws;
    CommandLink* m_link = nullptr;
    std::array<RowControls, Rows> m_rows{};
    QPushButton* m_send = nullptr;
    QPushButton* m_help = nullptr;
    QPushButton* m_exit = nullptr;
    bool m_filling = false; // the rows are being shown: nothing goes back into the model
    bool m_complaining = false;
    bool m_refocusing = false;
};

} // namespace led
