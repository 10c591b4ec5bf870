#pragma once

#include "core/text/Big5.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QWidget;

namespace led {

class CommandLink;
class TformMain;
class TformSettime;
class TfrmChangeCode;
class TfrmLedConfig;
class Tnews;
class Workspace;

namespace texts {
inline constexpr const char* ClearCaption = "清除資料";
inline constexpr const char* ClearQuestion = "確定要清除字幕機內的所有資料嗎？";
inline constexpr const char* SignConfigCaption = "字幕機設定";
inline constexpr const char* SignWidthRefused = "字數「%1」不是 1 到 255 之間的整數，請重新輸入。";
inline constexpr const char* SignConfigSent = "字幕機設定命令已送出！";
inline constexpr const char* SignConfigCancelled = "字幕機設定已取消，沒有送出任何命令。";
} // namespace texts

// The sign control entries of the main window's menus "系統設定" and "編輯": sends their
// commands through one CommandLink, keeps their check marks with the settings, owns their
// dialogs and the command log. Created by the main window after its menus.
class ControlMenus : public QObject
{
    Q_OBJECT

public:
    explicit ControlMenus(Workspace& workspace, TformMain& window);
    ~ControlMenus() override;

    // Enables the entries found by their object names and connects them.
    void wire();

    // Hex text of the logged transmissions, oldest first; never shown.
    const QStringList& commandLog() const { return m_log; }

    TformSettime* timeDialog() const { return m_time; }
    TfrmChangeCode* codeDialog() const { return m_code; }
    Tnews* newsDialog() const { return m_news; }
    TfrmLedConfig* configDialog() const { return m_config; }

    // One command: sent through the link, logged when asked, and the message panel shows
    // doneText on success (if any) or what went wrong. True when it went out.
    bool sendCommand(const Bytes& transmission, QWidget* window, const char* doneText,
                     bool logged = false);
    // The message panel.
    void showMessage(const QString& text);

    // The sign configuration confirmed in its dialog; false keeps the dialog open.
    bool configureSign(QWidget* dialog, bool colour, const QString& typedWidth);

    void SendTimeClick();
    void OpenMachineClick();
    void CloseMachineClick();
    void LedDisplayDataClick();
    void ChangeCodeClick();
    void DisplayEditionClick();
    void SelfTestClickClick();
    void N5Click();
    void N12Click();
    void SetWordMachineClick();
    void SetTimerCloseClick();

private:
    QAction* action(const char* name) const;
    void connectEntry(const char* name, void (ControlMenus::*handler)());
    void saveSettings(QWidget* dialog);

    Workspace& m_ws;
    TformMain& m_window;
    CommandLink* m_link = nullptr;
    TformSettime* m_time = nullptr;
    TfrmChangeCode* m_code = nullptr;
    Tnews* m_news = nullptr;
    TfrmLedConfig* m_config = nullptr;
    QStringList m_log;
};

} // namespace led
