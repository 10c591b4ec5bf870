#pragma once

#include "core/protocol/Bright.h"
#include "core/text/Big5.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <functional>

namespace led {

namespace texts {
inline constexpr const char* PortUnavailable = "無法設定通訊埠，找不到通訊埠或被佔用！";
inline constexpr const char* SendAgain = "請重新傳送";
inline constexpr const char* PortMissingReselect = "無法設定通訊埠，找不到通訊埠,請重新設定！";
inline constexpr const char* NoDeviceForPort = "此通訊埠沒有對應的裝置";
inline constexpr const char* SendInProgress = "上一筆資料還在傳送中";
inline constexpr const char* OutputTimedOut = "輸出逾時，%2 位元組只送出 %1";
inline constexpr const char* SendStopped = "已停止傳送，%2 位元組已交給通訊埠 %1";
inline constexpr const char* PortClosedDuringWait = "通訊埠在傳送中被關閉";
inline constexpr const char* WriteToPortFailed = "寫入通訊埠失敗";
inline constexpr const char* DeviceGoneDuringSend = "通訊埠的裝置在傳送中消失";
inline constexpr const char* LineNotTaken = "對方沒有收下資料 (線路未接或對方未讀取)";
} // namespace texts

enum class SerialStatus
{
    Ok,
    PortMissing,    // no device behind the port, or the device does not exist
    PortBusy,       // the device exists but cannot be opened (in use, no permission)
    WriteFailed,    // the port refused the bytes
    DeviceVanished, // the device went away while open (unplugged adapter)
    DrainTimedOut,  // the bytes did not leave within the transmit time and the margin
    Busy,           // another transmission or awaited answer on this link is still waiting
    Stopped,        // a stop request ended the wait; bytesWritten says what went out
    PortClosed      // the link was closed or deleted during the wait
};

struct SerialResult
{
    SerialStatus status = SerialStatus::Ok;
    QString reason; // the system's words, empty when all went well
    qint64 bytesWritten = 0;
    qint64 transmitMs = 0;
    qint64 elapsedMs = 0;

    bool ok() const { return status == SerialStatus::Ok; }
};

// What went wrong, for the operator: a first line naming the kind of failure (only a port
// that could not be opened gets the "cannot set the port" text) and the system's words.
QString serialFailureText(const SerialResult& r);

// Twelve bit times per byte, whole milliseconds.
qint64 transmitTimeMs(qint64 byteCount, int baud);

// The serial line to the signs: 8 data bits, no parity, one stop bit, no flow control.
// The port is opened by the first write and stays open. Bytes that arrive are collected
// for the brightness controller's reply.
class SerialLink : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultBaud = 2400;
    static constexpr int DefaultDrainMarginMs = 2000;
    static constexpr int ModemTickMs = 55;

    explicit SerialLink(QObject* parent = nullptr);
    ~SerialLink() override;

    // Closes the port when the device changes. The setters and close() are refused (false)
    // while a wait runs: an event handler cannot change the line under a transmission.
    bool setPortName(const QString& device);
    QString portName() const;
    // Applied at once to an open port, otherwise when it opens.
    bool setBaudRate(int baud);
    int baudRate() const { return m_baud; }
    void setDrainMarginMs(int ms) { m_drainMarginMs = ms; }

    SerialResult open();
    bool isOpen() const;
    bool close();
    // Whether a transmission or an awaited text is waiting.
    bool isWaiting() const { return m_waiting; }
    // Ends the running wait within a few milliseconds: a transmission reports Stopped with
    // the bytes handed to the port so far and drops the rest; a text wait returns false.
    // Does nothing when no wait runs.
    void requestStop();

    // One transmission: the line goes to the rate of baudIndex (an index outside 1..14
    // counts as 2400), 30 "0" go in front when tempset is on, all bytes are handed over at
    // once, and the call returns when the transmit time has passed and the output has
    // drained, or after the transmit time plus the margin. Events run meanwhile.
    SerialResult sendCom(const Bytes& bytes, int baudIndex, bool tempset);
    // Hands the bytes over at the current rate and returns without waiting.
    SerialResult writeDirect(const Bytes& bytes);
    // Until the text arrives (ASCII case ignored) or the time is up; events run meanwhile.
    // Bytes read by the wait do not reach the receive path.
    bool waitForTextMs(const QByteArray& text, int timeoutMs);
    bool waitForText(const QByteArray& text, int ticks)
    {
        return waitForTextMs(text, ticks * ModemTickMs);
    }

    const Bytes& receiveBuffer() const { return m_receiveBuffer; }
    // The receive path for bytes from elsewhere: a device server passes the brightness
    // controller's reply back over the network.
    void takeReceived(std::string_view bytes);
    void setBrightHandler(std::function<void(const BrightReading&)> handler);

signals:
    // During a transmission: bytes handed to the system so far, of total.
    void transmitProgress(qint64 handed, qint64 total);
    void brightReplyReceived(const led::BrightReading& reading);
    // The open device went away; emitted from the event loop once the port is closed.
    void deviceVanished(const QString& reason);

private:
    void closePort();
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);
    SerialResult waitUntilSent(qint64 size, qint64 transmitMs, const QElapsedTimer& clock);

    QSerialPort* m_port;
    int m_baud = DefaultBaud;
    int m_drainMarginMs = DefaultDrainMarginMs;
    bool m_waiting = false; // one wait at a time: a transmission or an awaited text
    bool m_stopRequested = false;
    int m_openings = 0;
    Bytes m_receiveBuffer;
    std::function<void(const BrightReading&)> m_brightHandler;

    // The error handler reports to the wait that runs, if any.
    struct Failure
    {
        SerialStatus status = SerialStatus::Ok;
        QString reason;
    };
    Failure m_failure;
    std::function<void()> m_wake;

    struct TextWait
    {
        QByteArray text; // lower case
        QByteArray seen;
        bool found = false;
    };
    TextWait* m_textWait = nullptr;
};

} // namespace led
