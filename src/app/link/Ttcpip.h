#pragma once

#include "app/link/TFrm_web.h"
#include "core/document/DeviceTable.h"
#include "link/DeviceSearch.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace led {

class DeviceGridView;
class Workspace;

namespace texts {
inline constexpr const char* Searching = "搜尋單點伺服器中…";
inline constexpr const char* SearchFound = "搜尋完成，找到 %1 台單點伺服器。";
inline constexpr const char* SearchProblem = "搜尋時網路發生錯誤：";
inline constexpr const char* Testing = "連線測試中：第 %1 列";
inline constexpr const char* TestDone = "連線測試完成，%1 台可連線。";
inline constexpr const char* LinkInUse = "網路連線正在使用中，請稍後再試。";
inline constexpr const char* SearchAgainIn = "%1 秒後重新搜尋";
} // namespace texts

// "TCP/IP設定": the device server table kept in ip.ini, the UDP search for device servers,
// the connection test and the way to a device server's own set-up page. The dialog works
// on its own copy of the table; only the send boxes reach the program's list at once,
// the rest when "確定" saves it.
class Ttcpip : public QDialog
{
    Q_OBJECT

public:
    // The computer's own IPv4 addresses; nothing when they cannot be listed.
    using OwnAddresses = std::function<std::optional<std::vector<std::string>>()>;

    explicit Ttcpip(Workspace& workspace, QWidget* parent = nullptr);
    ~Ttcpip() override;

    DeviceGridView* grid() const { return m_grid; }
    QSpinBox* timeoutField() const { return m_timeout; }
    QGroupBox* addressGroup() const { return m_addressGroup; }
    QGroupBox* timeoutGroup() const { return m_timeoutGroup; }
    QPushButton* searchButton() const { return m_search; }
    QPushButton* testButton() const { return m_test; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* statusLabel() const { return m_status; }
    // The device server's page while it is open, else nullptr.
    TFrm_web* webWindow() const { return m_web; }

    // The search; each start sends to the workspace's search target.
    DeviceSearch& deviceSearch() { return m_deviceSearch; }
    void setOwnAddresses(OwnAddresses own) { m_ownAddresses = std::move(own); }
    // Scales the count-down before the new search (tests).
    void setTimeScale(double scale) { m_timeScale = scale; }
    bool isBusy() const;
    int countdownLeft() const { return m_countdownLeft; }

    void BitBtn4Click();                  // "自動搜尋"
    void BitBtn1Click();                  // "連線測試"
    void BitBtn3Click();                  // "確定"
    void BitBtn2Click();                  // "取消"
    void StringGrid1ButtonClick(int row); // "設定" of a row

    // Escape and the close box end a search or test first.
    void reject() override;

signals:
    // A search, with its connection test, has ended.
    void searchFinished();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FormShow();
    void setButtonsEnabled(bool enabled);
    void onSearchFinished();
    void onWebClosed();
    void countdownTick();
    void setSearchingCaption(bool searching);
    void stopWork();

    Workspace& m_ws;
    DeviceTable m_table;
    DeviceSearch m_deviceSearch;
    OwnAddresses m_ownAddresses;
    DeviceGridView* m_grid = nullptr;
    QGroupBox* m_addressGroup = nullptr;
    QGroupBox* m_timeoutGroup = nullptr;
    QSpinBox* m_timeout = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_test = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QPointer<TFrm_web> m_web;
    QTimer m_countdown;
    int m_countdownLeft = 0;
    double m_timeScale = 1.0;
};

// This machine's IPv4 addresses; nothing when the network stack cannot list them.
std::optional<std::vector<std::string>> localIPv4Addresses();

} // namespace led
