#pragma once

#include "core/document/DeviceTable.h"
#include "core/text/Big5.h"

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTcpSocket>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace led {

namespace texts {
inline constexpr const char* NetWriteTimedOut = "裝置伺服器未在時限內收下資料";
} // namespace texts

enum class NetOutcome
{
    Written,            // connected and every byte handed to the network
    Connected,          // connection test: the connection was made
    NoAddress,          // empty IP cell: nothing tried
    BadAddress,         // the IP cell holds no IP address
    BadPort,            // the PORT cell holds no port 1..65535
    Refused,            // nothing listens there
    TimedOut,           // no connection within the connect time-out
    ConnectFailed,      // any other failure before the connection (no route, ...)
    FailedAfterConnect, // connected, but the bytes did not all go out
    Busy,               // another transmission of this link is still running
    Stopped,            // a stop request ended the row, or came before it was reached
};

struct NetRowResult
{
    int row = 0; // 1..100, the table row
    NetOutcome outcome = NetOutcome::NoAddress;
    qint64 elapsedMs = 0;   // the row's whole time, a command's pause included
    QString reason;         // the system's words, empty when it has none
    qint64 bytesHanded = 0; // bytes the network took from this link for the row
};

// The outcome in a few words for the operator.
QString netOutcomeText(NetOutcome o);

// Status picture of the send dialog's row after a write: 1 took the transmission, 0
// failed or was stopped after connecting, nothing for a row that was not reached (left as
// it was).
std::optional<int> writeStatusPicture(const NetRowResult& r);
// Status picture after the connection test: 1 connected, 0 otherwise, nothing for a row
// that was not tried because the link was busy.
std::optional<int> connectionTestPicture(const NetRowResult& r);

// The TCP client of the network link: writes a finished transmission to each enabled
// device server in row order. Every call runs to its end in a local event loop: a row
// gets the connect time-out to connect, and a connected row fails when no byte moves for
// the write time-out. A stop request ends the call at once; the link may be deleted from
// an event handler during a call, which then returns what it has.
class NetLink : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultWriteTimeoutMs = 5000;
    static constexpr int CommandPauseMs = 200;
    // CR LF that ends every screen upload.
    static constexpr std::string_view UploadEnd = "\r\n";

    explicit NetLink(QObject* parent = nullptr);
    ~NetLink() override;

    // Commands: the bytes as they are, a 200 ms pause, and the connection left open until
    // the next call of this link closes it.
    std::vector<NetRowResult> sendNet(std::string_view bytes,
                                      std::span<const DeviceServerEntry> rows, int timeoutMs,
                                      bool tempset);
    // Screen upload: the bytes and CR LF in one write, then disconnect.
    std::vector<NetRowResult> uploadNet(std::string_view bytes,
                                        std::span<const DeviceServerEntry> rows, int timeoutMs,
                                        bool tempset);
    // Every row, send flag or not: connect to its IP and PORT cells and leave the
    // connection open until the next row.
    std::vector<NetRowResult> connectionTest(std::span<const DeviceServerEntry> rows,
                                             int timeoutMs);

    // How long a reached device server may go without taking a byte.
    void setWriteTimeoutMs(int ms) { m_writeTimeoutMs = ms; }
    int writeTimeoutMs() const { return m_writeTimeoutMs; }

    bool isBusy() const { return m_busy; }
    // Ends the running call within a few milliseconds: the row being written and the rows
    // after it report Stopped. Does nothing when no call runs.
    void requestStop();
    // Whether a command left its connection open.
    bool isConnected() const;

signals:
    // A row of the running call has its result (stopped and busy rows included).
    void rowDone(const led::NetRowResult& result);
    // Bytes a device server passed back from its serial side while a command's connection
    // was open (a brightness controller's reply); the other connections' bytes are dropped.
    void received(const QByteArray& bytes);

private:
    enum class Mode
    {
        Command,
        Upload
    };
    std::vector<NetRowResult> write(std::string_view bytes, std::span<const DeviceServerEntry> rows,
                                    int timeoutMs, bool tempset, Mode mode);
    NetRowResult writeRow(int row, const DeviceServerEntry& entry, const QByteArray& data,
                          int timeoutMs, Mode mode);
    NetOutcome connectTo(const DeviceServerEntry& entry, int timeoutMs, QString* reason);
    NetOutcome flush(QString* reason);
    void disconnectNow();

    enum class WaitEnd
    {
        Done,
        TimedOut,
        Stopped,
        Gone // the link was deleted during the wait: touch nothing of it
    };
    // A local event loop that the given setup may end early; restart() of the returned
    // timer from a handler extends the wait.
    template <typename Setup> WaitEnd wait(int ms, Setup&& setup);

    QTcpSocket m_socket;
    int m_writeTimeoutMs = DefaultWriteTimeoutMs;
    bool m_busy = false;
    bool m_stopRequested = false;
    bool m_commandConnection = false;
    QEventLoop* m_loop = nullptr; // the wait that runs, if any
};

} // namespace led
