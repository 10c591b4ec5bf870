#pragma once

#include "app/link/LinkReports.h"
#include "core/text/Big5.h"
#include "link/NetLink.h"
#include "link/SerialLink.h"

#include <QDialog>
#include <QElapsedTimer>

#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

namespace led {

class Workspace;
class ModemTransfer;
class DeviceGridView;

namespace texts {
inline constexpr const char* SendCaption = "傳送";
inline constexpr const char* Sending = "傳送中，請稍待....";
inline constexpr const char* SendDone = "傳送完成！";
inline constexpr const char* NoPhoneNumber = "請輸入電話號碼！";
inline constexpr const char* TimerWarning = "你開啟定時器,傳送新資料,定時顯示必須修改";
inline constexpr const char* EstimateFront = "傳送時間約";
inline constexpr const char* EstimateBack = "秒，請稍待....";
inline constexpr const char* SerialProgress = "已送出 %1／%2 位元組，約剩 %3 秒";
inline constexpr const char* NetProgress = "裝置伺服器 %1／%2：%3:%4，已交出 %5 位元組";
inline constexpr const char* NetStoring = "字幕機儲存資料中，約剩 %1 秒";
inline constexpr const char* NoServerChecked = "沒有勾選要傳送的裝置伺服器，沒有傳送任何資料。";
inline constexpr const char* ServersFailed = "下列裝置伺服器沒有收到資料：";
inline constexpr const char* SendStoppedByClosing = "已停止傳送";
inline constexpr const char* DataFileWritten = "已寫入傳送資料檔 %1";
inline constexpr const char* DataFileFailed = "無法寫入傳送資料檔";
inline constexpr const char* DataFileDefault = "TRELAN.TXT";
inline constexpr const char* DataFileFilter = "傳送資料檔 (*.TXT)";
} // namespace texts

// "傳送": uploads a range of screens over the serial line, to the device servers of the
// network or through a dial-up modem, or writes the transmission data file. The window
// collects the choices and drives the link objects; every wait runs a local event loop, so
// it keeps painting, and closing it stops what runs.
class TfrmSend : public QDialog
{
    Q_OBJECT

public:
    enum class Way
    {
        Serial,  // "傳送至字幕機" and the tool button
        Modem,   // "數據機傳送"
        Network, // "內部網路傳送"
    };
    static constexpr int GridRows = 100;

    explicit TfrmSend(Workspace& workspace, QWidget* parent = nullptr);
    ~TfrmSend() override;

    // Arranges the groups for the way and shows the window modally until it closes.
    int showFor(Way way);
    // The arrangement alone, for a window shown without waiting.
    void prepare(Way way);

    void FormShow();           // network: ip.ini into the grid, every status picture 0
    void ConformButtonClick(); // "傳送"
    void pbCloseClick();       // "離開"
    void BitBtn1Click();       // "連線測試"
    void Timer1Timer();        // the end of a network upload
    void StringGrid1ButtonClick(int row);

    bool isSending() const { return m_busy; }
    // The dialog's message panel.
    QString messageText() const;
    // The status picture shown in a grid row (1..100).
    int statusPicture(int row) const;
    // Shortens the modem's pauses and answer waits and the network's closing wait.
    void setTimeScale(double scale) { m_timeScale = scale; }

    // Escape and the window's close button: a running upload is stopped first.
    void reject() override;

signals:
    // Status panel 1 of the main window.
    void statusMessage(const QString& text);
    // A serial port could not be used: the main window asks for another one.
    void portReselectRequested();
    // The timer is on: the display schedule must be revised after a new upload.
    void scheduleRequested();
    // "設定" of a row: the network set-up; the grid is read again afterwards.
    void networkSetupRequested();

private:
    void buildGrid(QGroupBox* box);
    void setBusy(bool busy);
    void setMessage(const QString& text);
    void showEstimate(double seconds);
    void endUpload();
    // The operator closed the window during the upload.
    void endStopped();
    void finishNotice();
    // The bar and its line for a write of total bytes.
    void startProgress(qint64 total);
    void tickProgress();
    void stopProgress();
    void setStatusPicture(int row, int picture, const QString& why);

    Bytes buildStream();
    // The transmission data file through the save dialog; false when nothing was written.
    bool writeDataFile(const Bytes& stream);
    void sendSerial(const Bytes& stream);
    void sendNetwork(const Bytes& stream);
    void sendModem();
    // A serial failure in words the operator can act on, and the port re-selection where
    // the port itself could not be used.
    void reportSerialFailure(const SerialResult& r, bool offerOtherPort);

    Workspace& m_ws;
    Way m_way = Way::Serial;
    QSpinBox* m_from = nullptr;
    QSpinBox* m_to = nullptr;
    QCheckBox* m_flagMode = nullptr;
    QCheckBox* m_glyphs = nullptr;
    QCheckBox* m_toFile = nullptr;
    QRadioButton* m_overwrite = nullptr;
    QRadioButton* m_append = nullptr;
    QGroupBox* m_phoneGroup = nullptr;
    QLineEdit* m_phone = nullptr;
    QGroupBox* m_addressGroup = nullptr;
    DeviceGridView* m_grid = nullptr;
    QPushButton* m_test = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_estimate = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_progressText = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_message = nullptr;
    QTimer* m_timer = nullptr;
    QTimer* m_progressTick = nullptr;

    bool m_busy = false;

    int m_idleHeight = 0;   // before the progress lines were shown
    bool m_closing = false; // the operator closed the window during the upload
    double m_timeScale = 1.0;
    ModemTransfer* m_modem = nullptr; // the transfer that runs, if any
    QString m_dataFile;               // the last transmission data file chosen

    // Progress of the running write.
    QElapsedTimer m_clock;
    qint64 m_total = 0;
    qint64 m_handed = 0;
    qint64 m_transmitMs = 0;
    int m_baud = 0;
    std::vector<int> m_netRows; // rows with the send box on, in order
    int m_netDone = 0;

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace led
