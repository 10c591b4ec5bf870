// The control commands and their dialogs: the bytes that reach a device server or a serial
// line, the texts the operator sees and the settings they change.

#include "AppFixture.h"
#include "app/control/ControlDialogs.h"
#include "app/control/ControlMenus.h"
#include "app/link/CommandLink.h"
#include "core/protocol/ControlCommands.h"
#include "core/protocol/Frames.h"
#include "link/ComPortMap.h"
#include "link/NetTestSupport.h"
#include "link/PseudoTerminal.h"
#include "support/Waits.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace led::test {
namespace {

// Copies the bytes of a Bytes into a QByteArray, so they compare directly with what the sockets
// and the pseudo-terminal received.
QByteArray bytes(const Bytes& b)
{
    return QByteArray(b.data(), static_cast<qsizetype>(b.size()));
}

// A device server on 127.0.0.1 that notes when each connection came; a command is one
// connection.
class CommandServer
{
public:
    // One accepted connection: at is the milliseconds since the server was made when it was
    // accepted, and bytes is everything read from it so far.
    struct Connection
    {
        qint64 at = 0;
        QByteArray bytes;
    };

    CommandServer()
    {
        m_clock.start();
        m_server.listen(QHostAddress::LocalHost, 0);
        // Each pending connection gets its entry before its readyRead is connected. The lambda
        // captures the entry's index, which stays valid because entries are only ever appended.
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                m_connections.push_back({m_clock.elapsed(), {}});
                const std::size_t index = m_connections.size() - 1;
                QObject::connect(s, &QTcpSocket::readyRead,
                                 [this, s, index] { m_connections[index].bytes += s->readAll(); });
            }
        });
    }
    // The listening port as text, the form DeviceRow::port takes in useServer.
    std::string portText() const { return std::to_string(m_server.serverPort()); }
    const std::deque<Connection>& connections() const { return m_connections; }
    // Every connection's bytes joined in order of acceptance, so a run of commands compares as one
    // stream however it was split over connections.
    QByteArray all() const
    {
        QByteArray b;
        for (const auto& c : m_connections)
            b += c.bytes;
        return b;
    }
    // Until the given bytes came in all; false when something else or too little came.
    bool received(const QByteArray& expected) const
    {
        // The result of waitUntil is ignored: after a timeout the comparison below still runs and
        // fails on too few bytes.
        waitUntil([&] { return all().size() >= expected.size(); }, slack(3000));
        // The extra short run lets trailing bytes arrive, so bytes beyond the expected ones make
        // the comparison fail instead of going unseen.
        runFor(slack(20)); // nothing more may follow
        return all() == expected;
    }

private:
    QElapsedTimer m_clock;
    std::deque<Connection> m_connections;
    QTcpServer m_server;
};

// Each test gets a fresh temporary home and main window. comVariable remembers the variable
// useSerial set, so the destructor can unset it before the next test runs.
class Control : public ::testing::Test
{
protected:
    TempDir home;
    AppWindow app{home.path()};
    std::optional<QByteArray> comVariable;

    // The start-up's own steps run on the serial port first: a start on port 16 would open
    // the network set-up, which reads ip.ini over the table the tests fill.
    Control() { runFor(20); }
    ~Control() override
    {
        if (comVariable)
            qunsetenv(comVariable->constData());
    }
    TSystemparameter& settings() { return app.workspace.settings(); }

    // Port 16 with one checked loopback device server.
    template <typename Server> void useServer(const Server& server)
    {
        // A template, so both CommandServer and Listener can be used; each supplies portText.
        DeviceRow& row = app.workspace.devices().row(1);
        row.ip = "127.0.0.1";
        row.port = server.portText();
        row.send = true;
        settings().port = PortTcpIp;
    }
    ControlMenus& control() { return *app.window->controlMenus(); }
    QAction* entry(const char* name)
    {
        return app.window->findChild<QAction*>(QString::fromLatin1(name));
    }
    QString panel() const { return app.window->panelText(TformMain::PanelMessage); }
    // COM4 stands for the given device.
    void useSerial(const QString& device)
    {
        // The variable named by ComPortMap::environmentName(4) maps COM4 to a device path. With it
        // set and port 4 chosen, serial commands go to the given path.
        comVariable = ComPortMap::environmentName(4).toLatin1();
        qputenv(comVariable->constData(), device.toLocal8Bit());
        settings().port = 4;
        settings().baudIndex = 13; // 115200: a command takes a few milliseconds
    }
};

// For each tempset value, the command goes once over the network and twice over a pseudo-terminal.
// The network copy and the first serial copy must equal withPreamble(command, tempset). The direct
// serial copy is the bare command, so the line must hold exactly expected followed by command.
TEST_F(Control, CommandLinkHandsTheTransmissionToThePort)
{
    const Bytes command = versionTransmission(settings());
    for (const bool tempset : {false, true}) {
        SCOPED_TRACE(tempset);
        settings().tempset = tempset;
        const QByteArray expected = bytes(withPreamble(command, tempset));
        {
            // The inner block destroys the Listener and its link before the serial half starts.
            Listener server;
            useServer(server);
            CommandLink link(app.workspace);
            EXPECT_TRUE(link.send(command, app.window.get()));
            EXPECT_TRUE(waitUntil(
                [&] {
                    return !server.connections().empty() &&
                           server.connections().front().bytes.size() >= expected.size();
                },
                slack(3000)));
            ASSERT_FALSE(server.connections().empty());
            EXPECT_EQ(server.connections().front().bytes, expected);
        }
        PseudoTerminal line;
        ASSERT_TRUE(line.ok());
        useSerial(line.slavePath());
        CommandLink link(app.workspace);
        EXPECT_TRUE(link.send(command, app.window.get()));
        // Direct: no preamble, whatever the temperature sensor says.
        EXPECT_TRUE(link.send(command, app.window.get(), {.direct = true}));
        const QByteArray both = expected + bytes(command);
        EXPECT_TRUE(waitUntil([&] { return line.received().size() >= both.size(); }, slack(3000)));
        EXPECT_EQ(line.received(), both);
        // Closing the serial port lets the next pass open a fresh pseudo-terminal.
        app.workspace.serial().close();
    }
    EXPECT_TRUE(app.dialogs->shown.isEmpty()) << app.dialogs->shown.join(u'\n').toStdString();
}

// Three ways a send fails. Each must return false, show exactly one message starting with the
// given text and leave lastFailure non-empty. Only the missing serial device asks for the port to
// be chosen again.
TEST_F(Control, CommandLinkReportsWhatDidNotGoOut)
{
    const Bytes command = selfTestTransmission(settings());
    struct Case
    {
        const char* name;
        std::function<void()> setUp;
        const char* shownStart;
        int reselections;
    };
    Listener unchecked;
    const quint16 refused = refusedPort();
    const std::vector<Case> cases = {
        {"no such serial device",
         [&] { useSerial(QString::fromStdString((home.path() / "ttyNone").string())); },
         "命令沒有送出\n無法設定通訊埠，找不到通訊埠或被佔用！", 1},
        {"no server checked",
         [&] {
             useServer(unchecked);
             // The server is still listening here, so only the cleared send flag can stop the
             // command.
             app.workspace.devices().row(1).send = false;
         },
         "沒有勾選要傳送的裝置伺服器，命令沒有送出。", 0},
        {"server refuses",
         [&] {
             useServer(unchecked);
             // refusedPort gives a port that refuses connections. The shown text is matched only
             // up to the colon, because the port number follows it.
             app.workspace.devices().row(1).port = std::to_string(refused);
         },
         "下列裝置伺服器沒有收到命令：\n第 1 列 127.0.0.1:", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.dialogs->shown.clear();
        c.setUp();
        CommandLink link(app.workspace);
        QSignalSpy reselect(&link, &CommandLink::portReselectRequested);
        EXPECT_FALSE(link.send(command, app.window.get()));
        ASSERT_EQ(app.dialogs->shown.size(), 1);
        EXPECT_TRUE(app.dialogs->shown.front().startsWith(QString::fromUtf8(c.shownStart)))
            << app.dialogs->shown.front().toStdString();
        EXPECT_FALSE(link.lastFailure().isEmpty());
        EXPECT_EQ(reselect.count(), c.reselections);
    }
}

// Each case triggers a menu action with scripted answers. It then checks that the server's bytes
// equal what it had before plus the expected transmission; an empty expectation means nothing may
// be sent. The panel is set to "-" first, so a case that leaves the panel alone can be told from
// one that writes to it.
TEST_F(Control, MenuCommandsSendTheirTransmissionAndSayIt)
{
    CommandServer server;
    useServer(server);
    // Only unit 2 is selected. The last check in this test confirms that no command changed the
    // selection.
    settings().machine.fill(0);
    settings().machine[2] = 1;
    TSystemparameter& s = settings();
    struct Case
    {
        const char* entry;
        std::deque<bool> answers;
        std::function<Bytes()> expected;
        const char* message; // nullptr: the panel is left as it was
        std::function<void()> check;
    };
    const auto power = [&](bool open) {
        EXPECT_EQ(s.opencloseled, open ? 1 : 0);
        EXPECT_EQ(entry("OpenMachine")->isChecked(), open);
        EXPECT_EQ(entry("CloseMachine")->isChecked(), !open);
    };
    // LedDisplayData asks first: OK sends the clear and says so on the panel, while Cancel sends
    // nothing and leaves the panel as it was.
    const std::vector<Case> cases = {
        {"DisplayEdition", {}, [&] { return versionTransmission(s); }, texts::VersionSent, {}},
        {"SelfTestClick", {}, [&] { return selfTestTransmission(s); }, texts::SelfTestSent, {}},
        {"LedDisplayData", {true}, [&] { return clearTransmission(s); }, texts::ClearSent, {}},
        {"LedDisplayData", {false}, [] { return Bytes(); }, nullptr, {}},
        {"OpenMachine",
         {},
         [&] { return powerTransmission(s, true); },
         texts::SignOpened,
         [&] {
             power(true);
             // The command log's last entry is the hex dump of the power-on transmission.
             EXPECT_EQ(control().commandLog().back().toStdString(),
                       hexDump(powerTransmission(s, true)));
         }},
        {"CloseMachine",
         {},
         [&] { return powerTransmission(s, false); },
         texts::SignClosed,
         [&] { power(false); }},
        {"SetTimerClose",
         {},
         [&] { return timerOffTransmission(s); },
         nullptr,
         [&] {
             EXPECT_EQ(s.Settime, 0);
             EXPECT_TRUE(entry("SetTimerClose")->isChecked());
             EXPECT_FALSE(entry("SetTimerOpen")->isChecked());
             // Timer-off writes nothing to the panel; it shows TimerClosed as a message instead.
             EXPECT_EQ(app.dialogs->shown, QStringList{QString::fromUtf8(texts::TimerClosed)});
         }},
        {"N12",
         {},
         [] { return Bytes(); },
         nullptr,
         [&] {
             // The loop's trigger turned tempset on from off. Triggering again turns it off, and
             // the check mark follows both times.
             EXPECT_TRUE(s.tempset);
             EXPECT_TRUE(entry("N12")->isChecked());
             entry("N12")->trigger();
             EXPECT_FALSE(s.tempset);
             EXPECT_FALSE(entry("N12")->isChecked());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Taken before the trigger, so each case checks only the bytes it added.
        const QByteArray before = server.all();
        app.dialogs->shown.clear();
        app.dialogs->answers = c.answers;
        app.window->showMessage(QStringLiteral("-"));
        ASSERT_TRUE(entry(c.entry)->isEnabled());
        entry(c.entry)->trigger();
        EXPECT_TRUE(server.received(before + bytes(c.expected())));
        EXPECT_EQ(panel(), c.message ? QString::fromUtf8(c.message) : QStringLiteral("-"));
        if (c.check)
            c.check();
        else
            EXPECT_TRUE(app.dialogs->shown.isEmpty());
    }
    // Every command went to the selected unit.
    EXPECT_EQ(s.machine[2], 1);
}

// With a serial device that does not exist, the panel reports CommandNotSent, not VersionSent, and
// exactly one message is shown.
TEST_F(Control, ATransmissionThatFailsIsNotReportedAsSent)
{
    useSerial(QString::fromStdString((home.path() / "ttyNone").string()));
    entry("DisplayEdition")->trigger();
    EXPECT_TRUE(panel().startsWith(QString::fromUtf8(texts::CommandNotSent)))
        << panel().toStdString();
    ASSERT_EQ(app.dialogs->shown.size(), 1);
}

// A fixed clock makes both the shown text and the sent transmission predictable. The clock runs
// only between show and hide.
TEST_F(Control, TimeDialogRunsItsClockOnlyWhileShownAndSetsTheSign)
{
    CommandServer server;
    useServer(server);
    TformSettime& dialog = *control().timeDialog();
    const LocalDateTime moment = LocalDateTime::at(2024, 3, 7, 14, 5, 39);
    dialog.setClock([&] { return moment; });
    EXPECT_FALSE(dialog.clockRunning());
    app.window->showMessage(QStringLiteral("-"));
    dialog.show();
    EXPECT_TRUE(dialog.clockRunning());
    EXPECT_EQ(panel(), QString()); // showing clears the panel
    // 2024-03-07 14:05:39 is shown as year/month/day, a dash, then the time.
    EXPECT_EQ(dialog.clockText(), QStringLiteral("2024/03/07-14:05:39"));
    dialog.SendTimeButtonClick();
    const Bytes expected = setTimeTransmission(settings(), moment);
    EXPECT_TRUE(server.received(bytes(expected)));
    EXPECT_EQ(panel(), QString::fromUtf8(texts::TimeSent));
    EXPECT_EQ(control().commandLog().back().toStdString(), hexDump(expected));
    EXPECT_TRUE(dialog.isVisible()); // stays for another try
    dialog.hide();
    EXPECT_FALSE(dialog.clockRunning());
}

// Sending stores 255 in CodeNo. Reopening the dialog loads the stored 255 over the 3 typed while
// it was hidden.
TEST_F(Control, UnitNumberIsSentStoredAndShownAgain)
{
    CommandServer server;
    useServer(server);
    TfrmChangeCode& dialog = *control().codeDialog();
    dialog.show();
    dialog.codeField()->setValue(255);
    dialog.pbOkClick();
    EXPECT_TRUE(server.received(bytes(unitNumberTransmission(settings(), 255))));
    EXPECT_EQ(settings().CodeNo, 255);
    EXPECT_EQ(panel(), QString::fromUtf8(texts::UnitNumberSent));
    EXPECT_FALSE(dialog.isVisible());
    dialog.codeField()->setValue(3);
    dialog.show();
    EXPECT_EQ(dialog.codeField()->value(), 255);
    dialog.hide();

    // Not sent: the number stays what the sign has and the dialog stays open.
    useSerial(QString::fromStdString((home.path() / "ttyNone").string()));
    // With a missing serial device the send fails, so CodeNo keeps 255 and the dialog stays open.
    dialog.show();
    dialog.codeField()->setValue(7);
    dialog.pbOkClick();
    EXPECT_EQ(settings().CodeNo, 255);
    EXPECT_TRUE(dialog.isVisible());
    dialog.hide();
}

// The count and each item go in separate connections, so 3 items make 4 connections.
TEST_F(Control, NewsTestSendsTheCountPausesAndSendsEveryItem)
{
    CommandServer server;
    useServer(server);
    Tnews& dialog = *control().newsDialog();
    constexpr double scale = 0.5;
    // Halving the time scale halves the pause. The gap check below scales the expected pause the
    // same way.
    dialog.setTimeScale(scale);
    dialog.show();
    dialog.countField()->setValue(3);
    dialog.Button1Click();
    QByteArray expected;
    for (const Bytes& t : newsTransmissions(settings(), 3))
        expected += bytes(t);
    EXPECT_TRUE(server.received(expected));
    ASSERT_EQ(server.connections().size(), 4u);
    EXPECT_EQ(server.connections()[0].bytes, bytes(newsCountTransmission(settings(), 3)));
    // The pause lies between the count and the first item (a command keeps its line for
    // its own short pause too).
    const qint64 gap = server.connections()[1].at - server.connections()[0].at;
    // The lower bound is the scaled pause plus NetLink::CommandPauseMs, because the count's own
    // command pause also comes before the first item.
    EXPECT_GE(gap, qint64(Tnews::PauseAfterCountMs * scale) + NetLink::CommandPauseMs);
    EXPECT_EQ(panel(), QString::fromUtf8(texts::NewsSent));
    EXPECT_TRUE(dialog.isVisible());
    dialog.hide();
}

// Starting from mono at width 10, the test chooses colour, types 12 and confirms the warning.
// Afterwards colorSet is 2, the width is 12, and the configuration has been sent and logged. The
// project stays unnamed, the unit selection is kept and the grid is split again.
TEST_F(Control, SignConfigurationColourWidthTwelve)
{
    CommandServer server;
    useServer(server);
    TSystemparameter& s = settings();
    s.colorSet = 1;
    s.signWidth = 10;
    s.machine.fill(0);
    s.machine[5] = 1;
    app.workspace.editor().shadowBox = true;
    TfrmLedConfig& dialog = *control().configDialog();
    dialog.show();
    EXPECT_EQ(dialog.widthList()->currentText(), QStringLiteral("10"));
    EXPECT_TRUE(dialog.monoButton()->isChecked());
    dialog.colourButton()->setChecked(true);
    dialog.widthList()->setEditText(QStringLiteral("12"));
    app.dialogs->answers = {true};
    dialog.pbOKClick();

    EXPECT_EQ(app.dialogs->asked, QStringList{QStringLiteral("字幕機設定|") +
                                              QString::fromUtf8(texts::SignConfigWarning)});
    EXPECT_EQ(s.colorSet, 2);
    EXPECT_EQ(s.signWidth, 12);
    const Bytes expected = signConfigTransmission(s, 12);
    // The fourth byte from the end carries the width, so 12 appears as 0x0C.
    EXPECT_EQ(static_cast<unsigned char>(expected.at(expected.size() - 4)), 0x0C);
    EXPECT_TRUE(server.received(bytes(expected)));
    EXPECT_EQ(control().commandLog().back().toStdString(), hexDump(expected));
    EXPECT_TRUE(app.workspace.project().isUnnamed());
    EXPECT_EQ(s.machine[5], 1);
    // The rows follow the new width.
    EXPECT_EQ(app.window->grid().splitItems(), ScreenGrid::splitList(12));
    EXPECT_FALSE(dialog.isVisible());
}

// "20" is a valid width, but the warning is cancelled, so one question is asked and the dialog
// closes. The other inputs are a non-number, 0, 256, a fraction and an empty field. Each is
// refused before any question, with one message naming the range 1 to 255, and the dialog stays
// open. In every case colour, width and grid stay as they were.
TEST_F(Control, SignConfigurationCancelledOrRefusedChangesNothing)
{
    CommandServer server;
    useServer(server);
    TSystemparameter& s = settings();
    s.colorSet = 1;
    s.signWidth = 10;
    const auto splitBefore = app.window->grid().splitItems();
    TfrmLedConfig& dialog = *control().configDialog();
    struct Case
    {
        const char* typed;
        std::deque<bool> answers;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"20", {false}, false}, {"abc", {true}, true},  {"0", {true}, true},
        {"256", {true}, true},  {"12.5", {true}, true}, {"", {true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        app.dialogs->asked.clear();
        app.dialogs->shown.clear();
        dialog.show();
        dialog.colourButton()->setChecked(true);
        dialog.widthList()->setEditText(QString::fromUtf8(c.typed));
        app.dialogs->answers = c.answers;
        // The width is submitted by pressing Return in the combo's line edit, not by calling
        // pbOKClick.
        QTest::keyClick(dialog.widthList()->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(app.dialogs->asked.size(), c.refused ? 0 : 1);
        EXPECT_EQ(s.colorSet, 1);
        EXPECT_EQ(s.signWidth, 10);
        EXPECT_EQ(app.window->grid().splitItems(), splitBefore);
        EXPECT_EQ(dialog.isVisible(), c.refused);
        if (c.refused) {
            ASSERT_EQ(app.dialogs->shown.size(), 1);
            EXPECT_TRUE(app.dialogs->shown.front().contains(QStringLiteral("1 到 255")));
        }
        dialog.hide();
    }
    // After all cases, a short wait confirms that no connection ever reached the server.
    runFor(slack(300));
    EXPECT_TRUE(server.connections().empty());
}

} // namespace
} // namespace led::test
