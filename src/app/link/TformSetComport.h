#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace led {

class Workspace;

namespace texts {
inline constexpr const char* PortCannotBeSet = "無法設定此通訊埠，請重新設定!";
} // namespace texts

// "請重新設定通訊埠": asks for another port when the chosen one cannot be used. "確定"
// opens the chosen serial port and makes it the port setting, or stays open when that
// fails; "取消" asks the caller to end the program.
class TformSetComport : public QDialog
{
    Q_OBJECT

public:
    enum class Result
    {
        Chosen, // the port setting now holds chosenPort()
        Quit    // end the program at once, without saving
    };

    explicit TformSetComport(Workspace& workspace, QWidget* parent = nullptr);

    // Shows the dialog modally until a port opens or the operator gives up.
    Result run();
    Result outcome() const { return m_outcome; }
    int chosenPort() const { return m_chosen; }

    QComboBox* portList() const { return m_ports; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    // Selects COMn (16: TCP/IP); false when n is not in the list.
    bool selectPort(int port);

    void pbOkClick();     // "確定"
    void pbCancelClick(); // "取消"

    // Escape and the window's close button count as "取消".
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    Workspace& m_ws;
    QComboBox* m_ports = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    Result m_outcome = Result::Quit;
    int m_chosen = 0;
};

} // namespace led
