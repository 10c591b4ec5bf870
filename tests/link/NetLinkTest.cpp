#include "link/NetLink.h"

#include "NetTestSupport.h"
#include "support/QtApp.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

#include <sys/socket.h>

namespace led {
namespace {

using test::entry;
using test::Listener;
using test::waitUntil;

const QByteArray Preamble(30, '0');
constexpr int TimeoutMs = 300;
// Scheduling slack on a busy test machine.
constexpr int SlackMs = test::slack(250);

// Just more than the kernel holds for a loopback connection whose far end does not read:
// the sender's largest send buffer, the receiver's first window and a margin.
std::size_t pastSocketBuffers()
{
    const auto field = [](const char* path, int index, long fallback) {
        std::ifstream in(path);
        long v = 0;
        for (int i = 0; i <= index; ++i)
            if (!(in >> v))
                return fallback;
        return v;
    };
    const long send = field("/proc/sys/net/ipv4/tcp_wmem", 2, 4 << 20);
    const long receive = field("/proc/sys/net/ipv4/tcp_rmem", 1, 128 << 10);
    return static_cast<std::size_t>(send + receive + (1 << 20));
}

std::vector<NetOutcome> outcomes(const std::vector<NetRowResult>& results)
{
    std::vector<NetOutcome> out;
    for (const auto& r : results)
        out.push_back(r.outcome);
    return out;
}

std::vector<int> rowNumbers(const std::vector<NetRowResult>& results)
{
    std::vector<int> out;
    for (const auto& r : results)
        out.push_back(r.row);
    return out;
}

TEST(NetLink, CommandReachesEveryEnabledRowWithOnePreambleEach)
{
    test::ensureQtApp();
    Listener first, second, skipped;
    DeviceServerList rows;
    rows[0] = entry("127.0.0.1", first.portText());
    rows[1] = entry("127.0.0.1", skipped.portText(), false);
    rows[4] = entry(" 127.0.0.1 ", second.portText());
    const Bytes command("\xFF\x80\x7F\x01\x00\x00\xFF\x09\xF6\xFF\xF4\x0B", 12);

    NetLink link;
    const auto results = link.sendNet(command, rows, TimeoutMs, true);

    EXPECT_EQ(rowNumbers(results), (std::vector<int>{1, 5}));
    EXPECT_EQ(outcomes(results),
              (std::vector<NetOutcome>{NetOutcome::Written, NetOutcome::Written}));
    ASSERT_TRUE(waitUntil([&] {
        return !second.connections().empty() && second.connections()[0].bytes.size() == 42;
    }));
    ASSERT_EQ(first.connections().size(), 1u);
    EXPECT_EQ(first.connections()[0].bytes, Preamble + QByteArray(command.data(), 12));
    EXPECT_EQ(second.connections()[0].bytes, Preamble + QByteArray(command.data(), 12));
    EXPECT_TRUE(skipped.connections().empty());
    // Each command waits 200 ms on its row; the second row took the first's connection down.
    EXPECT_GE(results[0].elapsedMs, NetLink::CommandPauseMs - 1);
    EXPECT_TRUE(first.connections()[0].closed);
    EXPECT_EQ(writeStatusPicture(results[0]), 1);

    // The last connection stays open until the link's next write.
    EXPECT_TRUE(link.isConnected());
    PauseMs(20);
    EXPECT_FALSE(second.connections()[0].closed);
    link.sendNet("x", rows, TimeoutMs, false);
    EXPECT_TRUE(waitUntil([&] { return second.connections()[0].closed; }));
    EXPECT_EQ(first.connections().at(1).bytes, QByteArray("x"));
}

TEST(NetLink, UploadAppendsLineEndAndDisconnects)
{
    test::ensureQtApp();
    Listener sign;
    DeviceServerList rows;
    rows[2] = entry("127.0.0.1", sign.portText());
    const Bytes upload("\xFF\x18\xE7\x01\x00\x00\xFF\x15\xEA\x00", 10);

    NetLink link;
    const auto results = link.uploadNet(upload, rows, TimeoutMs, false);

    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].row, 3);
    EXPECT_EQ(results[0].outcome, NetOutcome::Written);
    EXPECT_EQ(writeStatusPicture(results[0]), 1);
    EXPECT_FALSE(link.isConnected());
    ASSERT_TRUE(
        waitUntil([&] { return !sign.connections().empty() && sign.connections()[0].closed; }));
    EXPECT_EQ(sign.connections()[0].bytes, QByteArray(upload.data(), 10) + "\r\n");
    // No pause after an upload.
    EXPECT_LT(results[0].elapsedMs, NetLink::CommandPauseMs);

    link.uploadNet(upload, rows, TimeoutMs, true);
    ASSERT_TRUE(
        waitUntil([&] { return sign.connections().size() == 2 && sign.connections()[1].closed; }));
    EXPECT_EQ(sign.connections()[1].bytes, Preamble + QByteArray(upload.data(), 10) + "\r\n");
}

// Rows that cannot be reached cost at most the connect time-out each, leave their status
// picture alone and do not keep the rows after them from getting the upload.
TEST(NetLink, UnreachableRowsAreSkippedWithinTheTimeOut)
{
    test::ensureQtApp();
    Listener sign;
    test::SilentListener silent;
    ASSERT_TRUE(silent.isFull()) << "the accept queue did not fill";
    struct Case
    {
        DeviceServerEntry row;
        NetOutcome expected;
    } cases[] = {
        {entry("127.0.0.1", std::to_string(test::refusedPort())), NetOutcome::Refused},
        {entry("127.0.0.1", std::to_string(silent.port())), NetOutcome::TimedOut},
        {entry("127.0.0.1", "abc"), NetOutcome::BadPort},
        {entry("127.0.0.1", "0"), NetOutcome::BadPort},
        {entry("127.0.0.1", "70000"), NetOutcome::BadPort},
        {entry("127.1", sign.portText()), NetOutcome::BadAddress},
        {entry("127.0.0.256", sign.portText()), NetOutcome::BadAddress},
        {entry("localhost", sign.portText()), NetOutcome::BadAddress},
        {entry("", sign.portText()), NetOutcome::NoAddress},
        {entry("127.0.0.1", sign.portText()), NetOutcome::Written},
    };
    DeviceServerList rows;
    std::vector<NetOutcome> expected;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        rows[i] = cases[i].row;
        expected.push_back(cases[i].expected);
    }

    NetLink link;
    QElapsedTimer clock;
    clock.start();
    const auto results = link.uploadNet("DATA", rows, TimeoutMs, false);

    EXPECT_EQ(outcomes(results), expected);
    for (const auto& r : results) {
        EXPECT_LE(r.elapsedMs, TimeoutMs + SlackMs) << "row " << r.row;
        if (r.outcome != NetOutcome::Written) {
            EXPECT_EQ(writeStatusPicture(r), std::nullopt) << "row " << r.row;
        }
    }
    EXPECT_GE(results[1].elapsedMs, TimeoutMs - 1);
    EXPECT_LE(clock.elapsed(), 2 * TimeoutMs + 4 * SlackMs);
    ASSERT_TRUE(
        waitUntil([&] { return !sign.connections().empty() && sign.connections()[0].closed; }));
    EXPECT_EQ(sign.connections()[0].bytes, QByteArray("DATA\r\n"));
}

// A device server that takes the connection but not the bytes: the row gets picture 0
// within the write time-out and the next row is still served.
TEST(NetLink, StalledWriteFailsAfterConnecting)
{
    test::ensureQtApp();
    QTcpServer stalled; // accepted by the kernel, never read
    stalled.listen(QHostAddress::LocalHost, 0);
    stalled.pauseAccepting();
    Listener sign;
    DeviceServerList rows;
    rows[0] = entry("127.0.0.1", std::to_string(stalled.serverPort()));
    rows[1] = entry("127.0.0.1", sign.portText());

    NetLink link;
    link.setWriteTimeoutMs(300);
    const Bytes big(pastSocketBuffers(), '\x41');
    const auto results = link.uploadNet(big, rows, TimeoutMs, false);

    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].outcome, NetOutcome::FailedAfterConnect);
    EXPECT_EQ(writeStatusPicture(results[0]), 0);
    EXPECT_FALSE(results[0].reason.isEmpty());
    EXPECT_GT(results[0].bytesHanded, 0);
    EXPECT_LT(results[0].bytesHanded, static_cast<qint64>(big.size()));
    EXPECT_LE(results[0].elapsedMs, 300 + SlackMs);
    EXPECT_EQ(results[1].outcome, NetOutcome::Written);
    EXPECT_EQ(results[1].bytesHanded, static_cast<qint64>(big.size() + 2));
}

// A device server that takes a long upload slowly but steadily is not failed, even when
// the whole upload takes several write time-outs.
TEST(NetLink, SlowReaderThatKeepsTakingBytesIsNotFailed)
{
    test::ensureQtApp();
    constexpr int WriteTimeoutMs = test::slack(200);
    constexpr int ReadEveryMs = 40;
    constexpr qint64 ReadChunk = 1 << 20;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    // A fixed receive buffer, inherited by the connection: the kernel must not take the
    // upload off the reader's hands by growing it.
    const int receiveBuffer = 256 << 10;
    ASSERT_EQ(::setsockopt(static_cast<int>(server.socketDescriptor()), SOL_SOCKET, SO_RCVBUF,
                           &receiveBuffer, sizeof receiveBuffer),
              0);
    QTcpSocket* peer = nullptr;
    qint64 taken = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        peer = server.nextPendingConnection();
        peer->setReadBufferSize(ReadChunk); // what the kernel holds past this is not read yet
    });
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        if (peer)
            taken += peer->read(ReadChunk).size();
    });
    reader.start(ReadEveryMs);
    DeviceServerList rows;
    rows[0] = entry("127.0.0.1", std::to_string(server.serverPort()));

    NetLink link;
    link.setWriteTimeoutMs(WriteTimeoutMs);
    // The reader must take this much before the last byte can leave: two write time-outs.
    const std::size_t moving = ReadChunk * (2 * WriteTimeoutMs / ReadEveryMs);
    const Bytes big(pastSocketBuffers() + moving, 'S');
    const auto results = link.uploadNet(big, rows, TimeoutMs, false);

    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, NetOutcome::Written) << results[0].reason.toStdString();
    EXPECT_GT(results[0].elapsedMs, WriteTimeoutMs);
    EXPECT_TRUE(waitUntil([&] { return taken == static_cast<qint64>(big.size() + 2); }));
}

// A stop request ends a write within a moment, whatever the time-outs: the row under way
// says how many bytes the network took, the rows after it are not tried.
TEST(NetLink, StopRequestEndsTheWriteAtOnce)
{
    test::ensureQtApp();
    QTcpServer stalled;
    stalled.listen(QHostAddress::LocalHost, 0);
    stalled.pauseAccepting();
    test::SilentListener silent;
    ASSERT_TRUE(silent.isFull()) << "the accept queue did not fill";
    Listener sign;
    const Bytes big(pastSocketBuffers(), 'A');

    struct Case
    {
        const char* name;
        std::uint16_t port;
        NetOutcome first;
        std::optional<int> picture;
    } cases[] = {
        {"while writing", stalled.serverPort(), NetOutcome::Stopped, 0},
        {"while connecting", silent.port(), NetOutcome::Stopped, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceServerList rows;
        rows[0] = entry("127.0.0.1", std::to_string(c.port));
        rows[1] = entry("127.0.0.1", sign.portText());
        NetLink link;
        link.setWriteTimeoutMs(60000);
        QElapsedTimer sinceStop;
        QTimer::singleShot(100, [&] {
            sinceStop.start();
            link.requestStop();
        });
        const auto results = link.uploadNet(big, rows, 60000, false);
        ASSERT_TRUE(sinceStop.isValid());
        EXPECT_LE(sinceStop.elapsed(), test::slack(100));
        EXPECT_EQ(outcomes(results), (std::vector<NetOutcome>{c.first, NetOutcome::Stopped}));
        EXPECT_EQ(writeStatusPicture(results[0]), c.picture);
        EXPECT_EQ(writeStatusPicture(results[1]), std::nullopt);
        if (c.picture) {
            EXPECT_GT(results[0].bytesHanded, 0);
        }
        EXPECT_LT(results[0].bytesHanded, static_cast<qint64>(big.size()));
        EXPECT_FALSE(link.isBusy());
        EXPECT_FALSE(link.isConnected());
    }
    EXPECT_TRUE(sign.connections().empty());

    // The next call is not stopped by the old request.
    DeviceServerList rows;
    rows[0] = entry("127.0.0.1", sign.portText());
    NetLink link;
    link.requestStop(); // nothing runs: nothing to stop
    EXPECT_EQ(outcomes(link.uploadNet("x", rows, TimeoutMs, false)),
              (std::vector<NetOutcome>{NetOutcome::Written}));
}

// A window may delete the link from an event handler while a call waits in it.
TEST(NetLink, DeletedDuringAWaitTheCallReturns)
{
    test::ensureQtApp();
    QTcpServer stalled;
    stalled.listen(QHostAddress::LocalHost, 0);
    stalled.pauseAccepting();
    DeviceServerList rows;
    rows[0] = entry("127.0.0.1", std::to_string(stalled.serverPort()));
    rows[1] = entry("127.0.0.1", std::to_string(stalled.serverPort()));
    auto* link = new NetLink;
    link->setWriteTimeoutMs(60000);
    QTimer::singleShot(100, [&] { delete link; });
    QElapsedTimer clock;
    clock.start();
    const auto results = link->uploadNet(Bytes(pastSocketBuffers(), 'A'), rows, 60000, false);
    EXPECT_LT(clock.elapsed(), 100 + test::slack(500));
    EXPECT_EQ(outcomes(results),
              (std::vector<NetOutcome>{NetOutcome::Stopped, NetOutcome::Stopped}));
}

TEST(NetLink, ConnectionTestUsesEachRowsPortAndIgnoresTheSendFlag)
{
    test::ensureQtApp();
    Listener a, b;
    DeviceServerList rows;
    rows[0] = entry("127.0.0.1", a.portText(), false);
    rows[1] = entry("127.0.0.1", std::to_string(test::refusedPort()));
    rows[3] = entry("127.0.0.1", "x");
    rows[4] = entry("", a.portText());
    rows[6] = entry("127.0.0.1", b.portText());

    NetLink link;
    const auto results = link.connectionTest(rows, TimeoutMs);

    ASSERT_EQ(results.size(), static_cast<std::size_t>(DeviceRowCount));
    std::vector<int> pictures;
    for (const auto& r : results)
        pictures.push_back(connectionTestPicture(r).value_or(-1));
    std::vector<int> expected(DeviceRowCount, 0);
    expected[0] = 1;
    expected[6] = 1;
    EXPECT_EQ(pictures, expected);
    EXPECT_EQ(results[1].outcome, NetOutcome::Refused);
    EXPECT_EQ(results[2].outcome, NetOutcome::NoAddress);
    // Every row closes the connection of the one before, with or without an address.
    EXPECT_FALSE(link.isConnected());
    EXPECT_TRUE(waitUntil([&] {
        return a.connections().size() == 1 && a.connections()[0].closed &&
               b.connections().size() == 1 && b.connections()[0].closed;
    }));
}

// While a command's connection is open, what the device server passes back from its serial
// side (a brightness controller's reply) reaches the receive path.
TEST(NetLink, BytesBackOnACommandConnectionAreReceived)
{
    test::ensureQtApp();
    Listener server;
    DeviceServerList rows;
    rows[0] = entry("127.0.0.1", server.portText());
    NetLink link;
    QByteArray got;
    QObject::connect(&link, &NetLink::received, [&](const QByteArray& b) { got += b; });

    link.sendNet("query", rows, TimeoutMs, false);
    ASSERT_TRUE(waitUntil([&] { return !server.connections().empty(); }));
    server.connections()[0].socket->write("reply");
    EXPECT_TRUE(waitUntil([&] { return got == "reply"; })) << got.toStdString();
}

// A timer that fires during a command's pause cannot take the socket from under it.
TEST(NetLink, WriteDuringAWriteIsRefusedAsBusy)
{
    test::ensureQtApp();
    Listener sign;
    DeviceServerList rows;
    rows[0] = entry("127.0.0.1", sign.portText());
    NetLink link;
    std::vector<NetRowResult> nested;
    QTimer::singleShot(50, [&] { nested = link.sendNet("B", rows, TimeoutMs, false); });

    const auto results = link.sendNet("A", rows, TimeoutMs, false);

    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, NetOutcome::Written);
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested[0].outcome, NetOutcome::Busy);
    EXPECT_EQ(writeStatusPicture(nested[0]), std::nullopt);
    EXPECT_FALSE(link.isBusy());
    ASSERT_TRUE(waitUntil([&] { return !sign.connections().empty(); }));
    PauseMs(20);
    EXPECT_EQ(sign.connections()[0].bytes, QByteArray("A"));
}

} // namespace
} // namespace led
