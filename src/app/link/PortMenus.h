#pragma once

#include "link/BaudChange.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace led {

class Workspace;

namespace texts {
inline constexpr const char* PortSetSerial = "完成設定 RS232 PORT 為 COM";
inline constexpr const char* PortSetNetwork = "完成設定  PORT 為 TCP/IP";
inline constexpr const char* NoDeviceCaption = "無";
inline constexpr const char* BaudChanging = "正在設定傳輸率 %1，請稍候…";
inline constexpr const char* BaudChanged = "完成設定傳輸率為 %1";
inline constexpr const char* BaudChangeFailed = "傳輸率 %1 未能送到字幕機：%2";
inline constexpr const char* NoServerTook = "沒有裝置伺服器收下資料";
inline constexpr const char* LinkBusy = "上一筆資料還在傳送中，請稍後再設定";
} // namespace texts

// The port menu "RS232埠" and the baud menu "傳輸率選擇": fills the menus it is given,
// keeps their checks with the project's settings and carries out a choice through the
// link layer. Status texts go out through the signals; questions through the workspace's
// Dialogs.
class PortMenus : public QObject
{
    Q_OBJECT

public:
    static constexpr int PortCount = 16; // COM1..COM15 and TCP/IP

    // window: parent of the message boxes.
    PortMenus(Workspace& workspace, QWidget* window, QObject* parent = nullptr);
    ~PortMenus() override;

    // Adds the sixteen port entries and the fourteen baud entries; call once.
    void fill(QMenu* portMenu, QMenu* baudMenu);
    // Entries that only work over the serial line (send to sign, modem, the send tool
    // button) and those that only work over the network; setComport switches them.
    void setLinkActions(QList<QAction*> serialOnly, QList<QAction*> networkOnly);

    QAction* portItem(int port) const;      // 1..16
    QAction* baudItem(int baudIndex) const; // 1..14

    // Start-up (and after another .CFG was read): the port and rate of the settings,
    // with their status texts.
    void applySettings();
    // Entry captions from the port map and checks from the settings, without messages.
    void refresh();

    // Makes n (1..16) the port setting: serial device, checks, status texts, link actions.
    void setComport(int port);
    // A port entry: closes the serial line, then setComport; TCP/IP asks for the network
    // set-up. False when a running transmission kept the line.
    bool Com1PortClick(int port);
    // Start-up: check, serial rate and status text of a baud index; others are ignored.
    void setspeed(int baudIndex);
    // A baud entry: tells the signs the new rate over the link of the port setting.
    BaudChangeRecord SendSpeed2400Click(int tag);

    bool isChanging() const { return m_changing; }
    // Tests shorten the pauses of the baud change.
    void setTimeScale(double scale) { m_timeScale = scale; }
    void setBrightUnitDigit(char digit) { m_unitDigit = digit; }

    // "COM3 (/dev/ttyUSB0)", "COM4 (無)", "TCP/IP".
    static QString portCaption(int port, const QString& device);

signals:
    void message(const QString& text);  // status panel 1
    void portText(const QString& text); // status panel 4
    void baudText(const QString& text); // status panel 5
    // TCP/IP was chosen from the menu: the window opens the network set-up.
    void networkSetupRequested();
    // The serial line failed during a baud change: the window may offer another port.
    void portReselectRequested();

private:
    void setEntriesEnabled(bool on);
    void checkPort(int port);
    void checkBaud(int baudIndex);
    bool linkBusy() const;

    Workspace& m_ws;
    QPointer<QWidget> m_window;
    std::array<QAction*, PortCount> m_portItems{};
    std::array<QAction*, 14> m_baudItems{};
    QActionGroup* m_portGroup = nullptr;
    QActionGroup* m_baudGroup = nullptr;
    QList<QPointer<QAction>> m_serialOnly, m_networkOnly;
    bool m_changing = false;
    double m_timeScale = 1.0;
    char m_unitDigit = '1';
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace led
