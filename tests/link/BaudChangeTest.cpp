/*
 * Drives BaudChange::SendSpeed2400Click over a network sender and over a serial link, and checks
 * the frames written, their order and the state the link is left in. The network cases capture
 * every frame through setNetworkSend. The serial cases point the link at a pseudo terminal or at a
 * device path that does not exist; the terminal records the baud each chunk arrived at.
 * setTimeScale shrinks the sweep's pauses so each run stays short, and PauseMs lets the terminal
 * collect the last bytes before they are checked. The last test deletes the change or its link
 * from a timer during a pause and expects the call to return.
 */
#include "link/BaudChange.h"
#include "core/protocol/BaudRates.h"
#include "core/protocol/Bright.h"
#include "link/SerialLink.h"
#include "link/Waiting.h"
#include "support/QtApp.h"

#include "PseudoTerminal.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace led {
namespace {

// Parameters for a colour sign with units 3 and 12 enabled. The serial tests pass port 1 and the
// network tests pass PortTcpIp, and the expected change frames are built from these same
// parameters.
TSystemparameter colourSignUnits3And12(int port)
{
    TSystemparameter s;
    s.port = port;
    s.colorSet = 2;
    s.machine[3] = 1;
    s.machine[12] = 1;
    return s;
}

// One network case: tag is the baud index handed to SendSpeed2400Click, and code is the byte the
// change carries, or empty when that index sends nothing.
struct NetCase
{
    int tag;
    const char* status;
    int writes; // change frames and controller frames together
    std::optional<std::uint8_t> code;
};

TEST(BaudChange, OverTheNetworkSixChangesEachWithTheControllerFrame)
{
    test::ensureQtApp();
    // Codes 3, 1 and 2 write six change frames, each followed by a controller frame, 12 writes in
    // all. Code 0 writes the six change frames alone. Indices 12 and 1 write nothing and leave no
    // code.
    const NetCase cases[] = {
        {10, "19200BPS", 12, 3}, {6, "2400BPS", 12, 1},   {7, "4800BPS", 12, 2},
        {4, "1200BPS", 6, 0},    {12, "57600BPS", 0, {}}, {1, "150BPS", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        SerialLink serial;
        BaudChange change(serial);
        std::vector<Bytes> sent;
        change.setNetworkSend([&](const Bytes& b) { sent.push_back(b); });
        change.setBrightUnitDigit('5');
        TSystemparameter s = colourSignUnits3And12(PortTcpIp);

        const BaudChangeRecord r = change.SendSpeed2400Click(c.tag, s);
        EXPECT_EQ(s.baudIndex, c.tag);
        EXPECT_EQ(r.statusText.toStdString(), c.status);
        EXPECT_EQ(r.codeSent, c.code);
        ASSERT_EQ(sent.size(), static_cast<std::size_t>(c.writes));
        EXPECT_EQ(r.writes.size(), sent.size());
        // With no code nothing was sent, so there is no frame to compare.
        if (!c.code)
            continue;
        const Bytes changeFrame = "\xFF\x18\xE7" + Bytes("\x02\x03\x0C\x0D", 4) + "\xFF\x1B\xE4" +
                                  Bytes(1, static_cast<char>(*c.code)) + "\xFF\xF4\x0B";
        const Bytes bright = brightBaudFrame('5', *c.code);
        for (std::size_t i = 0; i < sent.size(); ++i) {
            // For code 3, index 0 is a change frame, index 1 the controller frame with unit digit
            // '5', and index 2 a change frame again. For code 0 every index is a change frame.
            const bool controllerFrame = *c.code != 0 && i % 2 == 1;
            EXPECT_EQ(sent[i], controllerFrame ? bright : changeFrame) << i;
        }
        // The network path leaves the serial link closed.
        EXPECT_FALSE(serial.isOpen());
    }
}

TEST(BaudChange, CodeLeftByASerialSweepDoesNotLeakIntoTheNetworkChange)
{
    test::ensureQtApp();
    SerialLink serial;
    serial.setPortName(QStringLiteral("/dev/ledcaption-no-such-tty"));
    BaudChange change(serial);
    change.setTimeScale(0.01);
    std::vector<Bytes> sent;
    change.setNetworkSend([&](const Bytes& b) { sent.push_back(b); });
    TSystemparameter s = colourSignUnits3And12(1);
    // The port does not exist, so nothing is written, yet lastCodeSent still records 3.
    change.SendSpeed2400Click(9, s); // serial, code 3
    EXPECT_EQ(change.lastCodeSent(), 3);

    s.port = PortTcpIp;
    change.SendSpeed2400Click(4, s); // code 0: no controller frame at all
    EXPECT_EQ(sent.size(), 6u);
    sent.clear();
    change.SendSpeed2400Click(6, s); // code 1: the controller hears 0
    ASSERT_EQ(sent.size(), 12u);
    // No setBrightUnitDigit call here, so the controller frame carries unit digit '1' and code 1
    // from this change, not the 3 left by the serial sweep.
    EXPECT_EQ(sent[1], brightBaudFrame('1', 1));
}

TEST(BaudChange, SerialSweepSendsTheChangeAtEveryRate)
{
    test::PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    SerialLink serial;
    serial.setPortName(pty.slavePath());
    BaudChange change(serial);
    change.setTimeScale(0.05);
    TSystemparameter s = colourSignUnits3And12(1);

    const BaudChangeRecord r = change.SendSpeed2400Click(10, s); // 19200: code 3
    // Lets the pseudo terminal read the bytes still in flight before they are counted.
    PauseMs(30);

    EXPECT_TRUE(r.errors.empty());
    const Bytes changeFrame = baudChangeTransmission(s, 3);
    const Bytes bright = brightBaudFrame('1', 3);
    std::map<int, QByteArray> byRate;
    // Chunks are grouped by the baud the line was set to when they arrived, so each sweep rate
    // must show one change frame followed by one controller frame.
    for (const auto& chunk : pty.chunks())
        byRate[chunk.baud] += chunk.bytes;
    ASSERT_EQ(byRate.size(), BaudSweepRates.size());
    for (int rate : BaudSweepRates)
        EXPECT_EQ(byRate[rate].toStdString(), changeFrame + bright) << rate;

    ASSERT_EQ(r.writes.size(), 2 * BaudSweepRates.size());
    // Writes come in pairs per rate: writes 0 and 1 at the first sweep rate, writes 2 and 3 at the
    // second, and so on.
    for (std::size_t i = 0; i < r.writes.size(); ++i)
        EXPECT_EQ(r.writes[i].baud, BaudSweepRates[i / 2]);
    EXPECT_FALSE(serial.isOpen()); // closed at the end of the sweep
    // After the sweep the link is left at the chosen rate, and the parameters keep index 10.
    EXPECT_EQ(r.finalBaud, 19200);
    EXPECT_EQ(serial.baudRate(), 19200);
    EXPECT_EQ(change.lastCodeSent(), 3);
    EXPECT_EQ(s.baudIndex, 10);
}

TEST(BaudChange, SerialSweepAt1200SendsNoControllerFrame)
{
    test::PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    SerialLink serial;
    serial.setPortName(pty.slavePath());
    BaudChange change(serial);
    change.setTimeScale(0.05);
    TSystemparameter s = colourSignUnits3And12(1);

    // Index 4 gives code 0, so each rate gets the change frame alone.
    const BaudChangeRecord r = change.SendSpeed2400Click(4, s);
    PauseMs(30);
    const Bytes changeFrame = baudChangeTransmission(s, 0);
    Bytes expected;
    for (std::size_t i = 0; i < BaudSweepRates.size(); ++i)
        expected += changeFrame;
    EXPECT_EQ(pty.received().toStdString(), expected);
    EXPECT_EQ(r.writes.size(), BaudSweepRates.size());
    // The link ends at 1200, the rate index 4 selects.
    EXPECT_EQ(serial.baudRate(), 1200);
}

TEST(BaudChange, MissingPortIsReportedAtEveryStepAndTheSweepGoesOn)
{
    test::ensureQtApp();
    SerialLink serial;
    serial.setPortName(QStringLiteral("/dev/ledcaption-no-such-tty"));
    BaudChange change(serial);
    change.setTimeScale(0.02);
    int reported = 0;
    // Each report must carry PortMissing; the counter checks how many steps reported.
    change.setSerialErrorHandler([&](const SerialResult& e) {
        EXPECT_EQ(e.status, SerialStatus::PortMissing);
        ++reported;
    });
    TSystemparameter s = colourSignUnits3And12(1);
    const BaudChangeRecord r = change.SendSpeed2400Click(9, s);
    // Six reports and six errors: a failed open at one rate does not end the sweep.
    EXPECT_EQ(reported, 6);
    EXPECT_EQ(r.errors.size(), 6u);
    EXPECT_TRUE(r.writes.empty());
    // Although nothing was written, the link is still set to the chosen rate, 9600 for index 9.
    EXPECT_EQ(serial.baudRate(), 9600);
}

// A window may delete the baud change, or its serial link, during a pause of the sweep;
// the sweep then ends there.
TEST(BaudChange, DeletedDuringTheSweepItReturns)
{
    test::ensureQtApp();
    // Runs once deleting the change and once deleting the link.
    for (const bool deleteLink : {false, true}) {
        SCOPED_TRACE(deleteLink ? "link deleted" : "change deleted");
        test::PseudoTerminal line;
        ASSERT_TRUE(line.ok());
        auto* serial = new SerialLink;
        serial->setPortName(line.slavePath());
        auto* change = new BaudChange(*serial);
        change->setTimeScale(0.2);
        // The lambda captures by reference, so the nulled pointer is seen by the deletes after the
        // call. At a time scale of 0.2 each rate takes about 100 ms, so 50 ms falls inside the
        // first rate's pause.
        QTimer::singleShot(50, [&] {
            if (deleteLink) {
                delete serial;
                serial = nullptr;
            } else {
                delete change;
                change = nullptr;
            }
        });
        TSystemparameter s = colourSignUnits3And12(1);
        const BaudChangeRecord r = change->SendSpeed2400Click(9, s); // 100 ms per rate
        EXPECT_FALSE(r.writes.empty());
        EXPECT_EQ(r.finalBaud, 0); // the sweep did not run to its end
        // One of the two pointers is null by now, and deleting null does nothing.
        delete change;
        delete serial;
    }
}

} // namespace
} // namespace led
