/*
 * Sends transmissions to device servers over one TCP socket, one row at a time, and tests whether
 * each row's server can be reached. write builds the bytes once, adding the preamble and, for
 * uploads, UploadEnd. For every row marked for sending, writeRow disconnects, connects, writes and
 * flushes; a command connection then stays open for a pause so that replies come out through
 * received(), while an upload disconnects at once. Every wait runs in wait(), a local event loop
 * with a single-shot timer, and m_loop lets requestStop and the destructor quit it. A call made
 * while another is busy answers Busy for each row, and only the outermost call resets the stop
 * request.
 */
#include "link/NetLink.h"

#include "core/protocol/Frames.h"

#include "core/protocol/DeviceServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace led {

namespace {

// Only a literal address: a name would be looked up somewhere off this machine, and the
// cell holds dotted decimal. IPv4 must have all four numbers ("127.1" is a typing slip).
std::optional<QHostAddress> cellAddress(const Bytes& cell)
{
    // The cell's bytes are read as Latin-1 and trimmed of the blanks that pad the cell.
    const QString text = QString::fromLatin1(cell.data(), static_cast<qsizetype>(cell.size()));
    QHostAddress address;
    if (!address.setAddress(text.trimmed()))
        return std::nullopt;
    if (address.protocol() == QAbstractSocket::IPv4Protocol && !addressGroup(cell))
        return std::nullopt;
    return address;
}

NetOutcome connectFailure(QAbstractSocket::SocketError error)
{
    // Only a refusal and a time-out get outcomes of their own; any other socket error counts as
    // ConnectFailed.
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return NetOutcome::Refused;
    case QAbstractSocket::SocketTimeoutError:
        return NetOutcome::TimedOut;
    default:
        return NetOutcome::ConnectFailed;
    }
}

} // namespace

QString netOutcomeText(NetOutcome o)
{
    const char* text = "";
    switch (o) {
    case NetOutcome::Written:
        // A sign never acknowledges: all that is known is that the network took the bytes.
        text = "已交給網路";
        break;
    case NetOutcome::Connected:
        text = "已連線";
        break;
    case NetOutcome::NoAddress:
        text = "沒有位址";
        break;
    case NetOutcome::BadAddress:
        text = "位址有誤";
        break;
    case NetOutcome::BadPort:
        text = "埠號有誤";
        break;
    case NetOutcome::Refused:
        text = "連線被拒";
        break;
    case NetOutcome::TimedOut:
        text = "連線逾時";
        break;
    case NetOutcome::ConnectFailed:
        text = "無法連線";
        break;
    case NetOutcome::FailedAfterConnect:
        text = "連線後傳送失敗";
        break;
    case NetOutcome::Busy:
        text = "忙碌中";
        break;
    case NetOutcome::Stopped:
        text = "已停止";
        break;
    }
    return QString::fromUtf8(text);
}

std::optional<int> writeStatusPicture(const NetRowResult& r)
{
    // Written gives picture 1 and FailedAfterConnect gives 0. Failures before a connection, and
    // Busy, give no picture.
    switch (r.outcome) {
    case NetOutcome::Written:
        return 1;
    case NetOutcome::FailedAfterConnect:
        return 0;
    case NetOutcome::Stopped:
        // Some of the transmission may have reached the sign.
        if (r.bytesHanded > 0)
            return 0;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<int> connectionTestPicture(const NetRowResult& r)
{
    // Busy and stopped rows say nothing about the device; every other outcome, address faults
    // included, gives 0 unless the row connected.
    if (r.outcome == NetOutcome::Busy || r.outcome == NetOutcome::Stopped)
        return std::nullopt;
    return r.outcome == NetOutcome::Connected ? 1 : 0;
}

NetLink::NetLink(QObject* parent) : QObject(parent), m_socket(this)
{
    // A talkative peer must not fill the memory while a call waits in a local loop.
    m_socket.setReadBufferSize(64 * 1024);
    // The socket is always drained, but bytes are passed on only while a command connection is
    // open, so replies to uploads are dropped.
    connect(&m_socket, &QIODevice::readyRead, this, [this] {
        const QByteArray bytes = m_socket.readAll();
        if (m_commandConnection && !bytes.isEmpty())
            emit received(bytes);
    });
}

NetLink::~NetLink()
{
    // A call waiting in a local loop returns at once and no longer touches this link.
    m_socket.blockSignals(true);
    // Quits only the innermost wait, which then finds the link gone and returns WaitEnd::Gone.
    if (m_loop)
        m_loop->quit();
}

void NetLink::requestStop()
{
    // Has no effect when idle, so a stop asked for between calls does not carry into the next one.
    if (!m_busy)
        return;
    m_stopRequested = true;
    if (m_loop)
        m_loop->quit();
}

template <typename Setup> NetLink::WaitEnd NetLink::wait(int ms, Setup&& setup)
{
    // A stop already asked for skips the loop entirely.
    if (m_stopRequested)
        return WaitEnd::Stopped;
    QPointer<NetLink> self(this);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    // A time-out of 0 or less still waits 1 ms.
    timer.setInterval(std::max(ms, 1));
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    // The signals may already have fired while the caller set things up.
    if (!setup(loop, timer))
        return WaitEnd::Done;
    timer.start();
    // Nested waits save and restore the outer loop, so a stop quits the innermost one. If the link
    // is gone, m_loop is not restored.
    QEventLoop* const outer = m_loop;
    m_loop = &loop;
    loop.exec();
    if (!self)
        return WaitEnd::Gone;
    m_loop = outer;
    if (m_stopRequested)
        return WaitEnd::Stopped;
    return timedOut ? WaitEnd::TimedOut : WaitEnd::Done;
}

bool NetLink::isConnected() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

std::vector<NetRowResult> NetLink::sendNet(std::string_view bytes,
                                           std::span<const DeviceServerEntry> rows, int timeoutMs,
                                           bool tempset)
{
    return write(bytes, rows, timeoutMs, tempset, Mode::Command);
}

std::vector<NetRowResult> NetLink::uploadNet(std::string_view bytes,
                                             std::span<const DeviceServerEntry> rows, int timeoutMs,
                                             bool tempset)
{
    return write(bytes, rows, timeoutMs, tempset, Mode::Upload);
}

std::vector<NetRowResult> NetLink::write(std::string_view bytes,
                                         std::span<const DeviceServerEntry> rows, int timeoutMs,
                                         bool tempset, Mode mode)
{
    // Every row gets the whole transmission with one preamble of its own.
    const Bytes line = withPreamble(bytes, tempset);
    // Built once and used for every row.
    QByteArray data(line.data(), static_cast<qsizetype>(line.size()));
    if (mode == Mode::Upload)
        data.append(UploadEnd.data(), static_cast<qsizetype>(UploadEnd.size()));

    std::vector<NetRowResult> results;
    // A call that arrives while another runs, through a handler during that call's wait, marks
    // every sent row Busy and never touches the socket.
    const bool busy = m_busy;
    if (!busy)
        m_stopRequested = false;
    m_busy = true;
    QPointer<NetLink> self(this);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].send)
            continue;
        // Row numbers are 1-based table positions that count unsent rows too; for example, the
        // third entry is row 3 even if the first is skipped.
        const int row = static_cast<int>(i) + 1;
        // A pause of a running transmission let this call in; it must not take the socket.
        if (busy) {
            results.push_back({row, NetOutcome::Busy, 0, {}});
        } else if (!self || m_stopRequested) {
            results.push_back({row, NetOutcome::Stopped, 0, {}});
        } else {
            results.push_back(writeRow(row, rows[i], data, timeoutMs, mode));
        }
        if (self)
            emit rowDone(results.back());
    }
    // Restoring the saved value keeps m_busy true when this call was nested.
    if (self)
        m_busy = busy;
    return results;
}

NetRowResult NetLink::writeRow(int row, const DeviceServerEntry& entry, const QByteArray& data,
                               int timeoutMs, Mode mode)
{
    QElapsedTimer clock;
    clock.start();
    QPointer<NetLink> self(this);
    NetRowResult result{row, NetOutcome::Written, 0, {}};
    const auto finish = [&](NetOutcome outcome) {
        result.outcome = outcome;
        result.elapsedMs = clock.elapsed();
        return result;
    };
    disconnectNow();
    // Set after disconnectNow, which clears it.
    m_commandConnection = mode == Mode::Command;
    const NetOutcome connected = connectTo(entry, timeoutMs, &result.reason);
    if (!self)
        return finish(NetOutcome::Stopped);
    if (connected != NetOutcome::Connected)
        return finish(connected);

    // Queuing only part of the data counts as a failure without any flush.
    const bool queued = m_socket.write(data) == data.size();
    const NetOutcome flushed = queued ? flush(&result.reason) : NetOutcome::FailedAfterConnect;
    if (!self)
        return finish(NetOutcome::Stopped);
    // For example, 1000 bytes with 200 still queued leaves bytesHanded at 800.
    result.bytesHanded = data.size() - m_socket.bytesToWrite();
    if (flushed != NetOutcome::Written) {
        if (flushed == NetOutcome::FailedAfterConnect && result.reason.isEmpty())
            result.reason = m_socket.errorString();
        // Aborting drops whatever part of this row's data is still queued.
        m_socket.abort();
        return finish(flushed);
    }
    // The command connection stays open after the pause, so replies keep arriving until the next
    // row's disconnectNow. The wait's result does not change the outcome.
    if (mode == Mode::Command) {
        // Every byte is out already: a stop during the pause leaves the row written.
        wait(CommandPauseMs, [](QEventLoop&, QTimer&) { return true; });
        if (!self)
            return finish(NetOutcome::Written);
    } else {
        disconnectNow();
    }
    return finish(NetOutcome::Written);
}

std::vector<NetRowResult> NetLink::connectionTest(std::span<const DeviceServerEntry> rows,
                                                  int timeoutMs)
{
    std::vector<NetRowResult> results;
    const bool busy = m_busy;
    if (!busy)
        m_stopRequested = false;
    m_busy = true;
    QPointer<NetLink> self(this);
    // Unlike write, every row is tested whatever its send flag. A successful connection stays open
    // until the next row's disconnectNow.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        if (busy) {
            results.push_back({row, NetOutcome::Busy, 0, {}});
            continue;
        }
        if (!self || m_stopRequested) {
            results.push_back({row, NetOutcome::Stopped, 0, {}});
            continue;
        }
        QElapsedTimer clock;
        clock.start();
        NetRowResult result{row, NetOutcome::Connected, 0, {}};
        disconnectNow();
        result.outcome = connectTo(rows[i], timeoutMs, &result.reason);
        result.elapsedMs = clock.elapsed();
        results.push_back(result);
        if (self)
            emit rowDone(result);
    }
    if (self)
        m_busy = busy;
    return results;
}

NetOutcome NetLink::connectTo(const DeviceServerEntry& entry, int timeoutMs, QString* reason)
{
    // An empty or all-blank cell counts as no address and is never parsed.
    if (std::all_of(entry.address.begin(), entry.address.end(), [](char c) { return c == ' '; }))
        return NetOutcome::NoAddress;
    const auto address = cellAddress(entry.address);
    if (!address)
        return NetOutcome::BadAddress;
    const auto port = entry.portNumber();
    if (!port)
        return NetOutcome::BadPort;

    bool failed = false;
    // The signals are connected with the loop as context, so the connections end when the loop is
    // destroyed.
    const WaitEnd end = wait(timeoutMs, [&](QEventLoop& loop, QTimer&) {
        connect(&m_socket, &QAbstractSocket::connected, &loop, &QEventLoop::quit);
        connect(&m_socket, &QAbstractSocket::errorOccurred, &loop, [&] {
            failed = true;
            loop.quit();
        });
        m_socket.connectToHost(*address, *port);
        // Returning false skips the wait when the attempt has already failed or connected.
        return !failed && m_socket.state() != QAbstractSocket::ConnectedState;
    });
    // If the link is gone, its socket is not touched.
    if (end == WaitEnd::Gone)
        return NetOutcome::Stopped;
    if (end == WaitEnd::Stopped) {
        m_socket.abort();
        return NetOutcome::Stopped;
    }
    // Checked even after a time-out, so a connection made at the last moment still counts.
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        return NetOutcome::Connected;
    const NetOutcome outcome =
        end == WaitEnd::TimedOut ? NetOutcome::TimedOut : connectFailure(m_socket.error());
    // A time-out leaves the reason empty.
    if (outcome != NetOutcome::TimedOut)
        *reason = m_socket.errorString();
    m_socket.abort();
    return outcome;
}

NetOutcome NetLink::flush(QString* reason)
{
    bool failed = false;
    const auto connectedAndPending = [this] {
        return m_socket.state() == QAbstractSocket::ConnectedState && m_socket.bytesToWrite() > 0;
    };
    // The timer restarts on each bytesWritten, so m_writeTimeoutMs bounds a stall rather than the
    // whole flush.
    const WaitEnd end = wait(m_writeTimeoutMs, [&](QEventLoop& loop, QTimer& timer) {
        connect(&m_socket, &QAbstractSocket::bytesWritten, &loop, [&] {
            if (!connectedAndPending())
                loop.quit();
            else
                timer.start(); // a slow device server that still takes bytes is not failed
        });
        connect(&m_socket, &QAbstractSocket::errorOccurred, &loop, [&] {
            failed = true;
            loop.quit();
        });
        connect(&m_socket, &QAbstractSocket::disconnected, &loop, &QEventLoop::quit);
        return connectedAndPending();
    });
    switch (end) {
    case WaitEnd::Gone:
        return NetOutcome::Stopped;
    case WaitEnd::Stopped:
        // The request may have come in the same turn as the last bytes left.
        if (connectedAndPending())
            return NetOutcome::Stopped;
        break;
    case WaitEnd::TimedOut:
        *reason = QString::fromUtf8(texts::NetWriteTimedOut);
        return NetOutcome::FailedAfterConnect;
    case WaitEnd::Done:
        break;
    }
    // An error, a disconnection or bytes still queued all count as a failure after connecting.
    const bool written = !failed && m_socket.state() == QAbstractSocket::ConnectedState &&
                         m_socket.bytesToWrite() == 0;
    return written ? NetOutcome::Written : NetOutcome::FailedAfterConnect;
}

void NetLink::disconnectNow()
{
    // Cleared first, so nothing more is passed on as a reply once the connection is dropped.
    m_commandConnection = false;
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        return;
    // Bytes still queued belong to a write that has already failed.
    if (m_socket.bytesToWrite() > 0)
        m_socket.abort();
    else
        m_socket.disconnectFromHost();
    // A graceful close can leave the socket still closing; the abort makes it unconnected, so the
    // next connectToHost starts fresh.
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.abort();
}

} // namespace led
