#pragma once

#include "core/text/Big5.h"

#include <QObject>
#include <QString>

class QWidget;

namespace led {

class Workspace;

namespace texts {
inline constexpr const char* CommandNotSent = "命令沒有送出";
inline constexpr const char* CommandServerFailed = "下列裝置伺服器沒有收到命令：";
inline constexpr const char* NoServerCheckedForCommand =
    "沒有勾選要傳送的裝置伺服器，命令沒有送出。";
} // namespace texts

// Sends the one-shot command transmissions of the control windows through the current
// port: port 16 writes to the checked device servers of the network table, any other port
// to the serial device mapped to it. Waits run local event loops, so the windows keep
// painting. A failure is told to the operator through the workspace's dialogs (which port
// or server, what the system said); a serial port that could not be used asks the main
// window for another one.
class CommandLink : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // Serial only: open the port and hand the bytes over at once, without the wake-up
        // preamble and without waiting for the transmit time (the brightness query).
        bool direct = false;
    };

    explicit CommandLink(Workspace& workspace, QObject* parent = nullptr);

    // One transmission as core built it (without the preamble: the writers add it when
    // the temperature sensor is on). True when every addressed port or server took it.
    // window: the parent of the failure box.
    bool send(const Bytes& transmission, QWidget* window, Options options);
    bool send(const Bytes& transmission, QWidget* window) { return send(transmission, window, {}); }

    // The first line of the last failure, for a message panel; empty after a success.
    QString lastFailure() const { return m_lastFailure; }
    // A transmission of this link still waits on the line.
    bool isSending() const { return m_sending; }

signals:
    // A serial port could not be opened or written: the main window asks for another one.
    void portReselectRequested();

private:
    bool sendSerial(const Bytes& transmission, QWidget* window, Options options);
    bool sendNetwork(const Bytes& transmission, QWidget* window);

    Workspace& m_ws;
    QString m_lastFailure;
    bool m_sending = false;
};

} // namespace led
