/*
 * Runs ModemTransfer over a pseudo terminal whose far end is a scripted modem, and checks the
 * exact bytes on the line, the messages shown and the outcome fields. The fixture points the
 * serial link at the terminal, runs every pause at a twentieth of its length and collects each
 * message handed to the message handler. The tests expect a run to reset and dial, call the upload
 * builder only after a connect answer, and then hang up. They cover a silent modem, a missing
 * port, a line lost during the upload, stop requests at three points, and deleting the transfer or
 * its link mid-run.
 */
#include "link/ModemTransfer.h"
#include "link/SerialLink.h"
#include "link/Waiting.h"
#include "support/QtApp.h"
#include "support/Waits.h"

#include "PseudoTerminal.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace led {
namespace {

// Texts the transfer shows, converted from UTF-8 and compared against what the message handler
// collects.
const QString Connecting = QString::fromUtf8(texts::ModemConnecting);
const QString Sending = QString::fromUtf8(texts::ModemSending);
const QString Done = QString::fromUtf8(texts::ModemDone);
const QString Failed = QString::fromUtf8(texts::ModemFailed);
const QString Stopped = QString::fromUtf8(texts::ModemStopped);

// The far end of the line: a Hayes modem that answers each command line it reads, or
// stays silent when it has no script.
class FakeModem
{
public:
    // Gathers bytes until a carriage return and answers each whole line: ATDT gets a connect
    // reply, any other AT line gets OK, and anything else gets nothing. With answers false the
    // loop stops before it looks for a line end, so bytes pile up unanswered.
    explicit FakeModem(test::PseudoTerminal& pty, bool answers) : m_pty(pty)
    {
        pty.onRead([this, answers](const QByteArray& bytes) {
            m_line += bytes;
            qsizetype cr;
            while (answers && (cr = m_line.indexOf('\r')) >= 0) {
                // Upper-cased, so atdt and ATDT are treated alike.
                const QByteArray command = m_line.left(cr).toUpper();
                m_line.remove(0, cr + 1);
                if (command.startsWith("ATDT"))
                    m_pty.send("\r\nconnect 9600\r\n");
                else if (command.startsWith("AT"))
                    m_pty.send("\r\nOK\r\n");
            }
        });
    }

private:
    test::PseudoTerminal& m_pty;
    // Bytes read but not yet ended by a carriage return.
    QByteArray m_line;
};

class ModemTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        serial.setPortName(pty.slavePath());
        // A twentieth of each pause, so the silent-modem run fits in a few seconds.
        modem.setTimeScale(0.05);
        modem.setMessageHandler([this](const QString& m) { shown << m; });
    }

    test::PseudoTerminal pty;
    SerialLink serial;
    ModemTransfer modem{serial};
    QStringList shown;
};

TEST(ModemDial, FifteenPhoneCharactersOnly)
{
    // The number is cut or padded to 15 characters after ATDT and a space. In the last case the
    // carriage return, the letters and the signs become spaces while the digit 0 stays, so nothing
    // in the number can end the dial line early or add a command.
    EXPECT_EQ(modemDialCommand("0212345678     "), "ATDT 0212345678     \r");
    EXPECT_EQ(modemDialCommand("123"), "ATDT 123            \r");
    EXPECT_EQ(modemDialCommand("1234567890123456789"), "ATDT 123456789012345\r");
    EXPECT_EQ(modemDialCommand("12\rATH0;+"), "ATDT 12    0        \r");
}

TEST_F(ModemTransferTest, ConnectedModemCarriesTheUploadAndHangsUp)
{
    FakeModem fake(pty, true);
    int built = 0;
    // The builder must run once, after the connect answer, and its bytes follow a run of 30 '0'
    // characters on the line.
    const ModemOutcome r = modem.run("0212345678     ", 9, true, [&] {
        ++built;
        return Bytes("\xFF\x01\xFE upload", 9);
    });
    // Gives the terminal time to read the hang-up before received() is checked.
    PauseMs(30);

    EXPECT_TRUE(r.port.ok());
    EXPECT_TRUE(r.resetAnswered);
    EXPECT_TRUE(r.dialectAnswered);
    EXPECT_TRUE(r.connected);
    EXPECT_EQ(built, 1);
    ASSERT_TRUE(r.upload.has_value());
    EXPECT_TRUE(r.upload->ok());
    EXPECT_TRUE(r.errors.empty());
    const QStringList expected{Connecting, Sending, Done};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(r.messages, expected);
    // Reset, the ATX1 line, the padded dial, 30 '0' characters, the upload, and then the escape
    // and hang-up.
    EXPECT_EQ(pty.received(), QByteArray("ATZ\rATX1\rATDT 0212345678     \r") +
                                  QByteArray(30, '0') + QByteArray("\xFF\x01\xFE upload", 9) +
                                  "+++ATH0\r");
}

TEST_F(ModemTransferTest, SilentModemIsStillDialledAndHungUp)
{
    FakeModem fake(pty, false);
    bool built = false;
    QElapsedTimer clock;
    clock.start();
    const ModemOutcome r = modem.run("5551234", 6, false, [&] {
        built = true;
        return Bytes("x");
    });
    PauseMs(30);

    // 36 + 545 ticks and about 5.7 s of pauses, all at a twentieth.
    EXPECT_LT(clock.elapsed(), test::slack(3000));
    // No OK to ATZ, so neither answer flag is set and the builder is never called.
    EXPECT_FALSE(r.resetAnswered);
    EXPECT_FALSE(r.connected);
    EXPECT_FALSE(built);
    EXPECT_FALSE(r.upload.has_value());
    EXPECT_EQ(shown, (QStringList{Connecting, Failed}));
    // ATX1 does not appear here, yet the dial and the hang-up are still written.
    EXPECT_EQ(pty.received(), QByteArray("ATZ\rATDT 5551234        \r+++ATH0\r"));
}

TEST_F(ModemTransferTest, MissingPortEndsWithTheFailureText)
{
    serial.setPortName(QStringLiteral("/dev/ledcaption-no-such-tty"));
    const ModemOutcome r = modem.run("5551234", 6, false, [] { return Bytes("x"); });
    // The port cannot open, so the run shows the failure text right after Connecting.
    EXPECT_EQ(r.port.status, SerialStatus::PortMissing);
    EXPECT_FALSE(r.connected);
    EXPECT_EQ(shown, (QStringList{Connecting, Failed}));
}

TEST_F(ModemTransferTest, LineLostAfterConnectIsNoSuccess)
{
    FakeModem fake(pty, true);
    std::vector<SerialResult> reported;
    modem.setUploadErrorHandler([&](const SerialResult& e) { reported.push_back(e); });
    const ModemOutcome r = modem.run("5551234", 9, false, [&] {
        // Closing the master end before the upload bytes are returned makes their write fail.
        pty.closeMaster();
        PauseMs(20);
        return Bytes(100, 'A');
    });
    EXPECT_TRUE(r.connected);
    ASSERT_TRUE(r.upload.has_value());
    EXPECT_FALSE(r.upload->ok());
    ASSERT_EQ(reported.size(), 1u);
    // Done is never shown after a failed upload, and the upload error handler hears of it once.
    EXPECT_EQ(shown, (QStringList{Connecting, Sending}));
    EXPECT_FALSE(r.errors.empty()); // the hang-up could not be written either
}

// A stop request ends the transfer within a moment wherever it waits: in a pause, for an
// answer, or for the upload to leave. The port is closed, which hangs the modem up.
TEST_F(ModemTransferTest, StopRequestEndsTheTransferAtOnce)
{
    struct Case
    {
        const char* name;
        bool answers;
        int stopAfterMs; // from the start, or from the upload when negative
        bool uploadStarts;
    } cases[] = {
        {"in the reset pause", false, 20, false},
        {"waiting for the dial's answer", false, 400, false},
        {"while the upload leaves", true, -50, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::PseudoTerminal line;
        ASSERT_TRUE(line.ok());
        // Each case gets a fresh terminal and clears the collected messages, but reuses the
        // fixture's link and transfer.
        serial.setPortName(line.slavePath());
        FakeModem fake(line, c.answers);
        shown.clear();
        QElapsedTimer sinceStop;
        // Arms a one-shot timer that starts the stop clock and requests the stop.
        const auto stopAfter = [&](int ms) {
            QTimer::singleShot(ms, [&] {
                sinceStop.start();
                modem.requestStop();
            });
        };
        // Positive delays count from the start of the run. Negative ones are armed inside the
        // builder, which only the answering case reaches, so the other cases never arm a second
        // stop.
        if (c.stopAfterMs > 0)
            stopAfter(c.stopAfterMs);
        const ModemOutcome r = modem.run("5551234", 14, false, [&] {
            stopAfter(-c.stopAfterMs);
            // Long enough that the stop lands while the bytes are still leaving.
            return Bytes(100000, 'A'); // over four seconds at 230400 baud
        });
        ASSERT_TRUE(sinceStop.isValid());
        EXPECT_LE(sinceStop.elapsed(), test::slack(100));
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(shown.last(), Stopped);
        EXPECT_FALSE(serial.isOpen());
        EXPECT_FALSE(modem.isRunning());
        // An upload result exists only where the builder ran, and then it carries the Stopped
        // status.
        EXPECT_EQ(r.upload.has_value(), c.uploadStarts);
        if (r.upload) {
            EXPECT_EQ(r.upload->status, SerialStatus::Stopped);
        }
        // No escape sequence is written, so the hang-up comes only from closing the port.
        EXPECT_FALSE(line.received().contains("+++")) << line.received().left(80).toStdString();
    }
}

// A window may delete the transfer, or its serial link, while the transfer waits.
TEST(ModemTransferLifetime, DeletedDuringTheRunItReturns)
{
    test::ensureQtApp();
    for (const bool deleteLink : {false, true}) {
        SCOPED_TRACE(deleteLink ? "link deleted" : "transfer deleted");
        test::PseudoTerminal line;
        ASSERT_TRUE(line.ok());
        auto* serial = new SerialLink;
        serial->setPortName(line.slavePath());
        auto* modem = new ModemTransfer(*serial);
        // No fake modem answers, so the run is still waiting in its pauses when the timer fires at
        // 400 ms.
        modem->setTimeScale(0.05);
        QTimer::singleShot(400, [&] {
            if (deleteLink) {
                delete serial;
                serial = nullptr;
            } else {
                delete modem;
                modem = nullptr;
            }
        });
        QElapsedTimer clock;
        clock.start();
        const ModemOutcome r = modem->run("5551234", 9, false, [] { return Bytes("x"); });
        // The run must return soon after the deletion rather than finish its remaining waits.
        EXPECT_LT(clock.elapsed(), 400 + test::slack(200));
        EXPECT_FALSE(r.connected);
        // The deleted pointer was set to null, and deleting null does nothing.
        delete modem;
        delete serial;
    }
}

} // namespace
} // namespace led
