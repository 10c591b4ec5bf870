/*
 * Runs SerialLink against a pseudo-terminal whose slave path stands in for the serial device,
 * checking what the far end reads, the returned status, byte count and transmit time, how long
 * each call blocks, and whether the port stays open. Calls such as sendCom and waitForText keep
 * the event loop running while they wait, so single-shot timers and the pseudo-terminal's read
 * handler act during the wait: they close the far end, request a stop, delete the link or try a
 * second call. Each test gets a fresh pseudo-terminal with the link pointed at it, and settle
 * gives bytes still in flight time to arrive.
 */
#include "link/SerialLink.h"
#include "core/protocol/BaudRates.h"
#include "link/Waiting.h"
#include "support/QtApp.h"
#include "support/Waits.h"

#include "PseudoTerminal.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QTimer>

#include <gtest/gtest.h>

namespace led {
namespace {

class SerialLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::ensureQtApp();
        // Everything below needs the slave path, so a failed openpty stops the test here.
        ASSERT_TRUE(pty.ok());
        link.setPortName(pty.slavePath());
    }

    // Lets the far end read what is still in flight.
    void settle() { PauseMs(50); }

    test::PseudoTerminal pty;
    SerialLink link;
};

// At twelve bit times per byte, 1000 bytes at 2400 baud take 12000/2400 s = 5000 ms; 7 bytes at
// 9600 take 84/9600 s = 8.75 ms, truncated to 8; zero bytes or a zero rate give 0.
TEST(TransmitTime, TwelveBitTimesPerByte)
{
    EXPECT_EQ(transmitTimeMs(1000, 2400), 5000);
    EXPECT_EQ(transmitTimeMs(7, 9600), 8);
    EXPECT_EQ(transmitTimeMs(1000, 9600), 1250);
    EXPECT_EQ(transmitTimeMs(0, 9600), 0);
    EXPECT_EQ(transmitTimeMs(10, 0), 0);
}

// One sendCom call: baudIndex is what is passed in, lineBaud the rate the pseudo-terminal must
// report afterwards, and transmitMs the expected wait.
struct SendCase
{
    const char* name;
    int size;
    bool tempset;
    int baudIndex;
    int lineBaud;
    qint64 transmitMs;
};

TEST_F(SerialLinkTest, SendComWritesExactlyTheBytesAndWaitsTheTransmitTime)
{
    // With the preamble, 30 '0' bytes go before the 12, so 42 × 12 bits at 9600 is 52.5 ms,
    // truncated to 52; index 0 yields 2400, so 100 bytes take 1200/2400 s = 500 ms.
    const SendCase cases[] = {
        {"1000 bytes at 9600", 1000, false, 9, 9600, 1250},
        {"12 bytes with the preamble", 12, true, 9, 9600, 52},
        {"7 bytes at 9600", 7, false, 9, 9600, 8},
        {"index out of range is 2400", 100, false, 0, 2400, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes;
        // Distinct byte values, wrapping past 255, so a dropped or reordered byte shows in the
        // comparison.
        for (int i = 0; i < c.size; ++i)
            bytes += static_cast<char>(i * 7);
        // The pseudo-terminal keeps everything across cases, so only what arrives after this
        // offset belongs to this call.
        const auto before = pty.received().size();

        QElapsedTimer clock;
        clock.start();
        const SerialResult r = link.sendCom(bytes, c.baudIndex, c.tempset);
        // Read before settle, so only the call's own blocking is measured.
        const qint64 took = clock.elapsed();
        settle();

        ASSERT_TRUE(r.ok()) << r.reason.toStdString();
        const QByteArray expected =
            (c.tempset ? QByteArray(30, '0') : QByteArray()) + QByteArray::fromStdString(bytes);
        EXPECT_EQ(pty.received().mid(before), expected);
        EXPECT_EQ(r.bytesWritten, expected.size());
        EXPECT_EQ(r.transmitMs, c.transmitMs);
        // sendCom blocks for at least the computed transmit time, and not much longer.
        EXPECT_GE(took, c.transmitMs);
        EXPECT_LT(took, c.transmitMs + test::slack(250));
        EXPECT_EQ(pty.baud(), c.lineBaud);
        EXPECT_TRUE(link.isOpen()); // the port stays open after a write
    }
}

// A nonexistent path and an empty name both fail at once with PortMissing and write nothing, and
// writeDirect reports the same.
TEST_F(SerialLinkTest, MissingDeviceIsReportedAtOnce)
{
    for (const QString& name : {QStringLiteral("/dev/ledcaption-no-such-tty"), QString()}) {
        link.setPortName(name);
        QElapsedTimer clock;
        clock.start();
        const SerialResult r = link.sendCom("\x01\x02", 9, false);
        EXPECT_EQ(r.status, SerialStatus::PortMissing) << name.toStdString();
        EXPECT_FALSE(r.reason.isEmpty());
        EXPECT_EQ(r.bytesWritten, 0);
        EXPECT_LT(clock.elapsed(), test::slack(200));
        EXPECT_EQ(link.writeDirect("x").status, SerialStatus::PortMissing);
    }
}

TEST_F(SerialLinkTest, PortHeldByAnotherOwnerIsBusy)
{
    // A second QSerialPort holding the slave device makes the link report busy; once it closes,
    // the same call succeeds, so the busy result is not kept.
    QSerialPort other;
    other.setPortName(pty.slavePath());
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    const SerialResult r = link.sendCom("\x01", 9, false);
    EXPECT_EQ(r.status, SerialStatus::PortBusy);
    EXPECT_FALSE(r.reason.isEmpty());
    other.close();
    EXPECT_TRUE(link.sendCom("\x01", 9, false).ok());
}

TEST_F(SerialLinkTest, DeviceVanishingDuringAWriteEndsItWithAnError)
{
    bool vanished = false;
    QObject::connect(&link, &SerialLink::deviceVanished, [&] { vanished = true; });
    // Closing the master on the first read takes the far end away while most of the 40 000 bytes
    // are still to go.
    pty.onRead([&](const QByteArray&) { pty.closeMaster(); });
    // The bound on elapsed time below adds these 300 ms to the transmit time.
    link.setDrainMarginMs(300);

    // 40 000 bytes at 230400 baud: about two seconds on the line.
    const Bytes bytes(40000, 'A');
    QElapsedTimer clock;
    clock.start();
    const SerialResult r = link.sendCom(bytes, 14, false);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.status == SerialStatus::DeviceVanished || r.status == SerialStatus::WriteFailed)
        << static_cast<int>(r.status) << " " << r.reason.toStdString();
    // Only part of the data can have gone out before the far end closed.
    EXPECT_LT(r.bytesWritten, 40000);
    EXPECT_LT(clock.elapsed(), r.transmitMs + 300 + test::slack(200));
    settle();
    // Checked after settle, so queued events have had time to run.
    EXPECT_TRUE(vanished);
    EXPECT_FALSE(link.isOpen());
    // The next transmission finds no line behind the port instead of hanging.
    EXPECT_FALSE(link.sendCom("\x01", 9, false).ok());
}

TEST_F(SerialLinkTest, SecondTransmissionDuringTheWaitIsRefused)
{
    SerialResult inner;
    // Starts true, so the false asserted below shows that waitForTextMs ran and refused.
    bool awaited = true;
    // Fires 20 ms into the outer call, while sendCom is still blocking.
    QTimer::singleShot(20, [&] {
        inner = link.sendCom("\x02", 9, false);
        awaited = link.waitForTextMs("OK", 10);
    });
    const SerialResult outer = link.sendCom(Bytes(100, 'B'), 9, false); // 125 ms
    settle();
    EXPECT_TRUE(outer.ok());
    EXPECT_EQ(inner.status, SerialStatus::Busy);
    EXPECT_FALSE(awaited);
    // The inner 0x02 byte never reached the line: the far end saw only the outer 100 bytes.
    EXPECT_EQ(pty.received(), QByteArray(100, 'B'));
}

// Event handlers run during the wait; they cannot change the line under it.
TEST_F(SerialLinkTest, PortChangesDuringTheWaitAreRefused)
{
    struct Attempts
    {
        // Each flag starts opposite to its expected value, so an assertion passes only if the call
        // really ran during the wait.
        bool name = true, baud = true, sameBaud = false, close = true;
    } during;
    const QString name = link.portName();
    QTimer::singleShot(20, [&] {
        during.name = link.setPortName(QStringLiteral("/dev/ledcaption-other"));
        during.baud = link.setBaudRate(2400);
        during.sameBaud = link.setBaudRate(9600);
        during.close = link.close();
    });
    const SerialResult r = link.sendCom(Bytes(100, 'B'), 9, false); // 125 ms at 9600
    settle();
    EXPECT_TRUE(r.ok()) << r.reason.toStdString();
    EXPECT_FALSE(during.name);
    EXPECT_FALSE(during.baud);
    EXPECT_TRUE(during.sameBaud); // nothing to change
    EXPECT_FALSE(during.close);
    EXPECT_EQ(link.portName(), name);
    EXPECT_EQ(pty.baud(), 9600);
    EXPECT_EQ(pty.received(), QByteArray(100, 'B'));
    // After the wait the same calls go through.
    EXPECT_TRUE(link.close());
    EXPECT_FALSE(link.isOpen());
}

// A stop request ends a transmission to a far end that does not read, and an awaited
// answer, within a moment; the bytes handed to the port are reported.
TEST_F(SerialLinkTest, StopRequestEndsTheWaitAtOnce)
{
    // With the far end not reading, the terminal's buffer fills and the 100 000-byte send cannot
    // finish by itself.
    pty.stopReading();
    QElapsedTimer sinceStop;
    // sinceStop starts at the moment of the request, so its elapsed time measures how fast the
    // waiting call returns.
    const auto stopAfter = [&](int ms) {
        QTimer::singleShot(ms, [&] {
            sinceStop.start();
            link.requestStop();
        });
    };
    stopAfter(100);
    const Bytes bytes(100000, 'A'); // over four seconds at 230400 baud
    const SerialResult r = link.sendCom(bytes, 14, false);
    ASSERT_TRUE(sinceStop.isValid());
    EXPECT_LE(sinceStop.elapsed(), test::slack(100));
    EXPECT_EQ(r.status, SerialStatus::Stopped);
    EXPECT_GT(r.bytesWritten, 0) << r.reason.toStdString();
    EXPECT_LT(r.bytesWritten, 100000);
    // The reason text carries the number of bytes handed to the port.
    EXPECT_NE(r.reason.indexOf(QString::number(r.bytesWritten)), -1) << r.reason.toStdString();
    EXPECT_FALSE(link.isWaiting());

    // Invalidated, so the isValid check below proves that the second timer fired.
    sinceStop.invalidate();
    stopAfter(50);
    // A 60-second wait must end shortly after the stop at 50 ms.
    EXPECT_FALSE(link.waitForTextMs("CONNECT", 60000));
    ASSERT_TRUE(sinceStop.isValid());
    EXPECT_LE(sinceStop.elapsed(), test::slack(100));

    // The request does not outlive its wait.
    link.requestStop();
    // With no wait running, the rate change is accepted.
    EXPECT_TRUE(link.setBaudRate(9600));
}

// A window may delete the link from an event handler while it waits.
TEST_F(SerialLinkTest, DeletedDuringAWaitTheCallFails)
{
    pty.stopReading();
    // Deleted by the timer while its own sendCom is blocked on the full buffer.
    auto* doomed = new SerialLink;
    doomed->setPortName(pty.slavePath());
    QTimer::singleShot(50, [&] { delete doomed; });
    QElapsedTimer clock;
    clock.start();
    // Returns PortClosed soon after the deletion at 50 ms, instead of waiting out the whole
    // transmission.
    const SerialResult r = doomed->sendCom(Bytes(100000, 'A'), 14, false);
    EXPECT_EQ(r.status, SerialStatus::PortClosed);
    EXPECT_FALSE(r.reason.isEmpty());
    EXPECT_LT(clock.elapsed(), 50 + test::slack(200));
}

TEST_F(SerialLinkTest, BrightReplyArrivingInPiecesReachesTheHandler)
{
    std::vector<BrightReading> readings;
    link.setBrightHandler([&](const BrightReading& r) { readings.push_back(r); });
    int signalled = 0;
    QObject::connect(&link, &SerialLink::brightReplyReceived, [&] { ++signalled; });
    ASSERT_TRUE(link.open().ok());

    // Automatic mode, level 73: the slider goes to 200.
    const QByteArray reply("\x02"
                           "BRIGHT"
                           "12\x49\x4A\x03",
                           12);
    // The 12 bytes come as 5, 6 and 1, so the link must hold a partial frame across reads.
    pty.send(reply.left(5));
    settle();
    pty.send(reply.mid(5, 6));
    settle();
    EXPECT_TRUE(readings.empty()); // eleven bytes wait for more
    EXPECT_EQ(link.receiveBuffer().size(), 11u);

    pty.send(reply.mid(11));
    settle();
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0], (BrightReading{BrightMode::Automatic, 200}));
    EXPECT_EQ(signalled, 1);
    EXPECT_TRUE(link.receiveBuffer().empty());

    // A reply for another mode is dropped, and the buffer starts again.
    QByteArray otherMode = reply;
    // Index 8 is the second character after BRIGHT; changing it gives a reply for another mode.
    otherMode[8] = '3';
    pty.send(otherMode);
    settle();
    EXPECT_EQ(readings.size(), 1u);
    EXPECT_TRUE(link.receiveBuffer().empty());
}

TEST_F(SerialLinkTest, WaitForTextIgnoresCaseAndGivesUpInTime)
{
    ASSERT_TRUE(link.open().ok());
    // The far end answers the command with only the start of the reply and the timer sends the
    // rest at 80 ms, so the match must span two reads and ignore case.
    pty.onRead([&](const QByteArray& b) {
        if (b.contains("AT"))
            pty.send("\r\nCon");
    });
    QTimer::singleShot(80, [&] { pty.send("nect 9600\r\n"); });
    ASSERT_TRUE(link.writeDirect("ATDT 1\r").ok());
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(link.waitForTextMs("CONNECT", 2000));
    EXPECT_LT(clock.elapsed(), test::slack(1000));
    // The answer is the wait's, not the brightness reply's.
    EXPECT_TRUE(link.receiveBuffer().empty());

    clock.restart();
    // Two ticks come to 110 ms; the lower bound sits 5 ms under that.
    EXPECT_FALSE(link.waitForText("OK", 2)); // two ticks of 55 ms
    EXPECT_GE(clock.elapsed(), 105);
    EXPECT_LT(clock.elapsed(), 110 + test::slack(290));
}

} // namespace
} // namespace led
