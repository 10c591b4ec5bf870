/*
 * Tests the port and baud menus that PortMenus fills over a workspace with an empty port map and
 * scripted dialogs, so that no modal box blocks a test. Member order in MenusFixture matters:
 * AppFirst builds the widgets application before the QWidget and QMenu members, and menus comes
 * last so that workspace and window exist when it is built. Devices are pseudo-terminals, named
 * through environment variables set by EnvPort or through an INI file. The tests trigger menu
 * items and follow the effects into settings, the serial port, action enablement, emitted signals,
 * and the bytes that reach a pseudo-terminal or a local TCP server.
 */
#include "app/link/PortMenus.h"

#include "AppFixture.h"
#include "core/protocol/BaudRates.h"
#include "core/protocol/Bright.h"
#include "link/PseudoTerminal.h"
#include "link/Waiting.h"
#include "support/Waits.h"

#include <QAction>
#include <QHostAddress>
#include <QMenu>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <fstream>

namespace led {
namespace {

// The pauses of the baud change shrink to a few milliseconds.
constexpr double FastPauses = 0.01;

// The two menus on a workspace whose port map knows only what the test puts in it.
struct MenusFixture
{
    MenusFixture() : workspace(home.path())
    {
        // The workspace owns the dialogs, while the fixture keeps a raw pointer so tests can read
        // what was shown.
        auto owned = std::make_unique<test::ScriptedDialogs>();
        dialogs = owned.get();
        workspace.setDialogs(std::move(owned));
        workspace.ports() = ComPortMap(QStringList{});
        TSystemparameter& s = workspace.settings();
        // The baud tests build their expected bytes from these same settings through
        // baudChangeTransmission, so test and menus agree whatever the values.
        s.colorSet = 2;
        s.machine.fill(0);
        s.machine[3] = 1;
        s.machine[12] = 1;
        // Parented to window, so the actions are destroyed with it.
        sendToSign = new QAction(QStringLiteral("傳送至字幕機"), &window);
        sendOverNet = new QAction(QStringLiteral("內部網路傳送"), &window);
        menus.fill(&portMenu, &baudMenu);
        menus.setLinkActions({sendToSign}, {sendOverNet});
        menus.setTimeScale(FastPauses);
    }

    test::TempDir home;
    // Must stay declared before window and the menus, whose construction needs the application.
    struct AppFirst
    {
        AppFirst() { test::ensureWidgetsApp(); }
    } appFirst;
    Workspace workspace;
    test::ScriptedDialogs* dialogs = nullptr;
    QWidget window;
    QMenu portMenu, baudMenu;
    QAction* sendToSign = nullptr;
    QAction* sendOverNet = nullptr;
    PortMenus menus{workspace, &window};
};

// Sets LEDCAPTION_COM<n> for the test's lifetime.
struct EnvPort
{
    // The variable name is computed once and kept, so the destructor unsets exactly the variable
    // the constructor set.
    EnvPort(int com, const QString& device) : name(ComPortMap::environmentName(com).toLatin1())
    {
        qputenv(name.constData(), device.toLocal8Bit());
    }
    ~EnvPort() { qunsetenv(name.constData()); }
    QByteArray name;
};

TEST(PortMenus, CaptionsShowTheDeviceBehindEachPortAndChoosingOneSetsIt)
{
    test::ensureWidgetsApp(); // before the terminals, which would make a plain application
    test::PseudoTerminal fromEnv, fromIni;
    ASSERT_TRUE(fromEnv.ok() && fromIni.ok());
    MenusFixture f;
    EnvPort env(2, fromEnv.slavePath());
    const auto ini = f.home / "BAKART.INI";
    // The INI file, with CRLF line ends, maps COM5 to the second terminal, so the captions show
    // one device from each source.
    std::ofstream(ini) << "[PORTS]\r\nCOM5=" << fromIni.slavePath().toStdString() << "\r\n";
    ASSERT_TRUE(f.workspace.ports().loadIniFile(ini));
    // Captions are rebuilt only here, after both the environment and the INI entries are in place.
    f.menus.refresh();

    // COM1 and COM15 have no device behind them and share the same empty-port suffix, while item
    // 16 is the TCP/IP entry.
    EXPECT_EQ(f.menus.portItem(1)->text(), QStringLiteral("COM1 (無)"));
    EXPECT_EQ(f.menus.portItem(2)->text(), QStringLiteral("COM2 (%1)").arg(fromEnv.slavePath()));
    EXPECT_EQ(f.menus.portItem(5)->text(), QStringLiteral("COM5 (%1)").arg(fromIni.slavePath()));
    EXPECT_EQ(f.menus.portItem(15)->text(), QStringLiteral("COM15 (無)"));
    EXPECT_EQ(f.menus.portItem(16)->text(), QStringLiteral("TCP/IP"));
    EXPECT_EQ(f.menus.portItem(16)->objectName(), QStringLiteral("Com16Port"));

    // Spies are attached before any trigger, so the last() checks see the signals of the selection
    // that follows.
    QSignalSpy messages(&f.menus, &PortMenus::message);
    QSignalSpy portTexts(&f.menus, &PortMenus::portText);
    QSignalSpy netSetup(&f.menus, &PortMenus::networkSetupRequested);

    f.menus.portItem(5)->trigger();
    EXPECT_EQ(f.workspace.settings().port, 5);
    // The serial port reports its name without /dev/.
    EXPECT_TRUE(fromIni.slavePath().endsWith(f.workspace.serial().portName()));
    EXPECT_FALSE(f.workspace.serial().portName().isEmpty());
    EXPECT_TRUE(f.menus.portItem(5)->isChecked());
    EXPECT_FALSE(f.menus.portItem(2)->isChecked());
    EXPECT_EQ(messages.last().at(0).toString(), QStringLiteral("完成設定 RS232 PORT 為 COM5"));
    EXPECT_TRUE(portTexts.last().at(0).toString().startsWith(QStringLiteral("COM5")));
    // Choosing a serial port enables only the sign-sending action; choosing TCP/IP below flips
    // both actions and requests network setup once.
    EXPECT_TRUE(f.sendToSign->isEnabled());
    EXPECT_FALSE(f.sendOverNet->isEnabled());
    EXPECT_EQ(netSetup.count(), 0);

    f.menus.portItem(16)->trigger();
    EXPECT_EQ(f.workspace.settings().port, PortTcpIp);
    EXPECT_TRUE(f.menus.portItem(16)->isChecked());
    EXPECT_EQ(messages.last().at(0).toString(), QStringLiteral("完成設定  PORT 為 TCP/IP"));
    EXPECT_EQ(portTexts.last().at(0).toString(), QStringLiteral("TCP/IP"));
    EXPECT_FALSE(f.sendToSign->isEnabled());
    EXPECT_TRUE(f.sendOverNet->isEnabled());
    EXPECT_EQ(netSetup.count(), 1);
}

TEST(PortMenus, BaudEntrySweepsTheChangeOverTheSerialLine)
{
    test::ensureWidgetsApp();
    test::PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    MenusFixture f;
    EnvPort env(3, pty.slavePath());
    f.menus.setComport(3);
    int readsDuringChange = 0;
    bool enabledWhileSending = false;
    // A read handled while isChanging() is true shows that events ran mid-sweep, and it records
    // whether a port or baud item was left enabled then.
    pty.onRead([&](const QByteArray&) {
        if (!f.menus.isChanging())
            return;
        ++readsDuringChange;
        enabledWhileSending |= f.menus.portItem(1)->isEnabled() || f.menus.baudItem(9)->isEnabled();
    });
    QSignalSpy baudTexts(&f.menus, &PortMenus::baudText);

    f.menus.baudItem(10)->trigger(); // 19200: code 3 at each rate of the sweep
    // Gives the last writes time to reach the terminal before received() is read.
    PauseMs(test::slack(30));

    // Each rate in BaudSweepRates gets the code-3 change transmission followed by a bright frame;
    // with N rates, the terminal sees that pair N times.
    const Bytes frames =
        baudChangeTransmission(f.workspace.settings(), 3) + brightBaudFrame('1', 3);
    Bytes expected;
    for (std::size_t i = 0; i < BaudSweepRates.size(); ++i)
        expected += frames;
    EXPECT_EQ(pty.received().toStdString(), expected);
    EXPECT_GT(readsDuringChange, 0); // the window's events ran during the sweep
    EXPECT_FALSE(enabledWhileSending);
    EXPECT_TRUE(f.menus.portItem(1)->isEnabled());
    EXPECT_FALSE(f.menus.isChanging());
    EXPECT_EQ(f.workspace.settings().baudIndex, 10);
    // After the sweep, the port itself runs at the chosen rate.
    EXPECT_EQ(f.workspace.serial().baudRate(), 19200);
    EXPECT_TRUE(f.menus.baudItem(10)->isChecked());
    EXPECT_EQ(baudTexts.last().at(0).toString(), QStringLiteral("19200BPS"));
    EXPECT_TRUE(f.dialogs->shown.isEmpty());
}

TEST(PortMenus, BaudEntryOverTcpGoesToTheEnabledDeviceServers)
{
    MenusFixture f;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QByteArray received;
    // Every accepted connection appends to one buffer; s is captured by value so each handler
    // reads its own socket.
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = server.nextPendingConnection())
            QObject::connect(s, &QTcpSocket::readyRead,
                             [&received, s] { received += s->readAll(); });
    });
    // Device row 1 points at the local server and has send set, which makes it a target of the
    // change.
    DeviceRow& row = f.workspace.devices().row(1);
    row.ip = "127.0.0.1";
    row.port = std::to_string(server.serverPort());
    row.send = true;
    f.menus.setComport(PortTcpIp);

    f.menus.baudItem(4)->trigger(); // 1200: code 0, no controller frame
    const Bytes change = baudChangeTransmission(f.workspace.settings(), 0);
    std::string expected;
    for (int i = 0; i < BaudChange::NetworkRepeats; ++i)
        expected += change;
    // Waiting for at least the expected size, then comparing exactly, makes extra bytes fail too.
    EXPECT_TRUE(
        test::waitUntil([&] { return received.size() >= static_cast<qsizetype>(expected.size()); },
                        test::slack(2000)));
    EXPECT_EQ(received.toStdString(), expected);
    EXPECT_EQ(f.workspace.settings().baudIndex, 4);
    // A change over TCP never opens the serial port.
    EXPECT_FALSE(f.workspace.serial().isOpen());
}

TEST(PortMenus, MissingDeviceIsReportedOnceAndRatesWithoutCodeSendNothing)
{
    MenusFixture f;
    f.menus.setComport(1); // nothing behind COM1
    QSignalSpy reselect(&f.menus, &PortMenus::portReselectRequested);
    QSignalSpy messages(&f.menus, &PortMenus::message);

    // With no device behind the port, one dialog appears and a port reselect is requested. The
    // chosen rate is still stored, and its item is enabled again afterwards.
    f.menus.baudItem(9)->trigger(); // 9600
    ASSERT_EQ(f.dialogs->shown.size(), 1);
    EXPECT_TRUE(f.dialogs->shown.front().startsWith(
        QStringLiteral("無法設定通訊埠，找不到通訊埠,請重新設定！")));
    EXPECT_EQ(reselect.count(), 1);
    EXPECT_TRUE(messages.last().at(0).toString().contains(QStringLiteral("未能送到字幕機")));
    EXPECT_EQ(f.workspace.settings().baudIndex, 9);
    EXPECT_TRUE(f.menus.baudItem(9)->isEnabled());

    // The slot is called directly to get its record. A rate without a code writes nothing and
    // shows no new dialog, yet the selection still moves to it.
    const BaudChangeRecord r = f.menus.SendSpeed2400Click(12); // 57600: the signs cannot
    EXPECT_FALSE(r.codeSent);
    EXPECT_TRUE(r.writes.empty());
    EXPECT_EQ(f.dialogs->shown.size(), 1);
    EXPECT_EQ(f.workspace.settings().baudIndex, 12);
    EXPECT_TRUE(f.menus.baudItem(12)->isChecked());
    EXPECT_FALSE(f.menus.baudItem(9)->isChecked());
}

} // namespace
} // namespace led
