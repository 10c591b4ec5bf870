// The command-line program against the virtual sign: what the sign stored must be what
// the project holds.

#include "core/document/DeviceTable.h"
#include "core/document/Project.h"
#include "core/protocol/Frames.h"
#include "link/DeviceSearch.h"
#include "link/NetLink.h"
#include "link/PseudoTerminal.h"
#include "link/SerialLink.h"
#include "support/QtApp.h"
#include "support/SignProcess.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <csignal>

namespace led {
namespace {

using test::slack;
using test::waitUntil;

// The modem's pauses and answer waits at a tenth; the virtual modem's guard time to match.
const QString TimeScale = QStringLiteral("0.1");
const QString ModemGuardMs = QStringLiteral("100");

// Exit code -1 marks a run that never finished; err then holds the time-out text.
struct CliRun
{
    int exitCode = -1;
    std::string out, err;
};

// Starts the built command-line program and waits through waitUntil until it stops. On time-out
// the process is killed and waited for before returning. Output is read only after a normal exit.
CliRun runCli(const QStringList& args, int timeoutMs = slack(20000))
{
    QProcess cli;
    cli.start(QStringLiteral(LEDCAPTION_CLI_PROGRAM), args);
    CliRun run;
    if (!waitUntil([&] { return cli.state() == QProcess::NotRunning; }, timeoutMs)) {
        cli.kill();
        cli.waitForFinished(slack(2000));
        run.err = "timed out";
        return run;
    }
    run.exitCode = cli.exitCode();
    run.out = cli.readAllStandardOutput().toStdString();
    run.err = cli.readAllStandardError().toStdString();
    return run;
}

class EndToEnd : public ::testing::Test
{
protected:
    // ensureQtApp runs before anything else. Each test then starts from a fresh project that the
    // program's new command creates in the temporary directory.
    void SetUp() override
    {
        test::ensureQtApp();
        ASSERT_EQ(runCli({QStringLiteral("new"), path(dir.path())}).exitCode, 0);
    }
    static QString path(const std::filesystem::path& p)
    {
        return QString::fromStdString(p.string());
    }
    // The project file that the new command creates, which every later command is pointed at.
    QString cfg() const { return path(dir.path() / "DATA" / "demo.CFG"); }
    std::filesystem::path statePath(const char* name) const { return dir.path() / name; }

    // Reads CFG, messages and glyphs back from disk, so the expectations come from what is stored.
    std::unique_ptr<Project> project() const
    {
        auto p = std::make_unique<Project>(dir.path());
        p->setfilename(dir.path() / "DATA" / "demo.CFG");
        p->readCFG();
        p->readMsg();
        p->readGra();
        return p;
    }

    // Every non-empty screen of the project is on the sign with the same fields.
    void expectSignHoldsProject(const QJsonObject& state, int from, int to) const
    {
        auto p = project();
        std::map<int, QJsonObject> stored;
        // The sign's state lists screens with a number each; keying them by number makes gaps and
        // extras show.
        for (const auto v : state[QStringLiteral("screens")].toArray())
            stored[v.toObject()[QStringLiteral("number")].toInt()] = v.toObject();
        // Exactly the uploaded range must be stored, no more.
        ASSERT_EQ(stored.size(), static_cast<std::size_t>(to - from + 1));
        for (int n = from; n <= to; ++n) {
            ASSERT_TRUE(stored.count(n)) << n;
            const auto& s = stored[n];
            const auto& r = p->document().screen(n);
            const auto& c = p->document().content(n);
            // Text and attributes are compared as hex of the raw bytes.
            EXPECT_EQ(s[QStringLiteral("textHex")].toString().toStdString(), hexText(c.text)) << n;
            EXPECT_EQ(s[QStringLiteral("attributes")].toString().toStdString(), hexText(c.attr))
                << n;
            EXPECT_EQ(s[QStringLiteral("speed")].toInt(), r.speed) << n;
            EXPECT_EQ(s[QStringLiteral("stay")].toInt(), r.stay) << n;
            EXPECT_EQ(s[QStringLiteral("entry")].toInt(), r.front) << n;
            EXPECT_EQ(s[QStringLiteral("exit")].toInt(), r.rear) << n;
            EXPECT_EQ(s[QStringLiteral("width")].toInt(), p->settings().signWidth) << n;
        }
        // Nonzero counters would mean the sign found frames with bad checks or rejected them, even
        // when the screens match.
        const auto counters = state[QStringLiteral("counters")].toObject();
        EXPECT_EQ(counters[QStringLiteral("badChecks")].toInt(), 0);
        EXPECT_EQ(counters[QStringLiteral("rejected")].toInt(), 0);
    }

    test::TempDir dir;
};

TEST_F(EndToEnd, UploadOverTcpStoresTheProject)
{
    // Port 0 lets the system pick a free port; sign.tcp() reports the one in use.
    test::SignProcess sign({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")},
                           statePath("s.json"));
    ASSERT_TRUE(sign.ready());
    const auto run = runCli({QStringLiteral("send"), cfg(), QStringLiteral("--tcp"), sign.tcp(),
                             QStringLiteral("--from"), QStringLiteral("1"), QStringLiteral("--to"),
                             QStringLiteral("4"), QStringLiteral("--glyphs")});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // A sign never acknowledges: the report says the network took the bytes.
    EXPECT_NE(run.out.find("已交給網路"), std::string::npos) << run.out;
    // With --glyphs the upload is awaited as two transmissions, while the uploads without it wait
    // for one.
    ASSERT_TRUE(sign.waitForTransmissions(2));
    const auto state = sign.state();
    expectSignHoldsProject(state, 1, 4);

    // The glyphs arrive as the project's code bytes.
    auto p = project();
    const auto glyphs = state[QStringLiteral("glyphs")].toArray();
    ASSERT_FALSE(glyphs.isEmpty());
    const auto g0 = glyphs[0].toObject();
    // Compares the 64 bytes at GlyphColourCode in glyph record 0 with the first glyph the sign
    // reports.
    EXPECT_EQ(g0[QStringLiteral("code")].toString().toStdString(),
              hexText(std::string_view(
                  reinterpret_cast<const char*>(p->glyphs().record(0) + GlyphColourCode), 64)));
}

TEST_F(EndToEnd, UploadOverAPseudoTerminalStoresTheProject)
{
    test::SignProcess sign({QStringLiteral("--pty")}, statePath("s.json"));
    ASSERT_TRUE(sign.ready());
    // Only screens 2 and 3 are sent, so the sign must hold exactly those two.
    const auto run =
        runCli({QStringLiteral("send"), cfg(), QStringLiteral("--serial"), sign.pty(),
                QStringLiteral("--baud-index"), QStringLiteral("13"), QStringLiteral("--from"),
                QStringLiteral("2"), QStringLiteral("--to"), QStringLiteral("3")});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_TRUE(sign.waitForTransmissions(1));
    expectSignHoldsProject(sign.state(), 2, 3);
}

// A line whose far end takes nothing: the report starts with the output time-out, not
// with the text for a port that could not be opened.
TEST_F(EndToEnd, SerialOutputThatNeverLeavesIsReportedAsATimeOut)
{
    test::PseudoTerminal line;
    ASSERT_TRUE(line.ok());
    // After fillLine the line takes no more output, so the program's writes stall. TimeScale
    // shortens its waits.
    line.fillLine();
    const auto run = runCli({QStringLiteral("send"), cfg(), QStringLiteral("--serial"),
                             line.slavePath(), QStringLiteral("--baud-index"), QStringLiteral("14"),
                             QStringLiteral("--from"), QStringLiteral("1"), QStringLiteral("--to"),
                             QStringLiteral("2"), QStringLiteral("--time-scale"), TimeScale});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    const std::string timedOut = "輸出逾時";
    // The error must begin with the time-out text.
    EXPECT_EQ(run.err.substr(0, timedOut.size()), timedOut) << run.err;
    EXPECT_EQ(run.err.find(texts::PortUnavailable), std::string::npos) << run.err;
}

TEST_F(EndToEnd, CommandsOverAPseudoTerminalChangeTheSign)
{
    test::SignProcess sign({QStringLiteral("--pty")}, statePath("s.json"));
    ASSERT_TRUE(sign.ready());
    // The command's own arguments come first, followed by the project, the line and its baud
    // index.
    auto send = [&](QStringList args) {
        args << cfg() << QStringLiteral("--serial") << sign.pty() << QStringLiteral("--baud-index")
             << QStringLiteral("13");
        return runCli(QStringList{QStringLiteral("send-command")} + args);
    };
    ASSERT_EQ(send({QStringLiteral("time"), QStringLiteral("--at"),
                    QStringLiteral("2024-03-07T14:05:39")})
                  .exitCode,
              0);
    ASSERT_EQ(send({QStringLiteral("close")}).exitCode, 0);
    ASSERT_TRUE(sign.waitForTransmissions(2));
    const auto state = sign.state();
    // toBool(true) makes a missing power field count as on, so only a stored false passes.
    EXPECT_FALSE(state[QStringLiteral("power")].toBool(true));
    const auto clock = state[QStringLiteral("clock")].toObject();
    // Only the year is looked for anywhere in the stored clock's JSON.
    EXPECT_NE(QJsonDocument(clock).toJson().indexOf("2024"), -1)
        << QJsonDocument(clock).toJson().toStdString();

    // The brightness controller answers on the same line, through the receive path.
    const auto bright = send({QStringLiteral("bright-query")});
    EXPECT_EQ(bright.exitCode, 0) << bright.out << bright.err;
    // The controller's answer is read from the program's standard output.
    EXPECT_NE(bright.out.find("亮度: 固定模式"), std::string::npos) << bright.out;
}

TEST_F(EndToEnd, EveryRowGetsOnePreambleWhenTheSensorIsOn)
{
    {
        // The inner scope ends this Project before the program reads the saved file.
        auto p = project();
        p->settings().tempset = true;
        ASSERT_TRUE(p->saveCFG());
    }
    // Two local servers on system-chosen ports act as two signs; each appends every byte it reads
    // to its own buffer.
    QTcpServer servers[2];
    QByteArray received[2];
    QStringList targets;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(servers[i].listen(QHostAddress::LocalHost, 0));
        QObject::connect(&servers[i], &QTcpServer::newConnection, [&, i] {
            QTcpSocket* s = servers[i].nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, [&, i, s] { received[i] += s->readAll(); });
        });
        // Targets are joined with commas into one --tcp argument.
        targets << QStringLiteral("127.0.0.1:%1").arg(servers[i].serverPort());
    }
    QProcess cli;
    cli.start(QStringLiteral(LEDCAPTION_CLI_PROGRAM),
              {QStringLiteral("send-command"), QStringLiteral("selftest"), cfg(),
               QStringLiteral("--tcp"), targets.join(QLatin1Char(','))});
    ASSERT_TRUE(waitUntil([&] { return cli.state() == QProcess::NotRunning; }, slack(10000)));
    // 42 bytes is 30 preamble bytes plus the 12-byte frame. Waiting on both buffers gives the
    // readyRead handlers time to run after the program has exited.
    ASSERT_TRUE(waitUntil([&] { return received[0].size() >= 42 && received[1].size() >= 42; }));
    for (const auto& r : received) {
        // Each connection must hold exactly one preamble of 30 '0' characters followed by the
        // frame, with nothing repeated.
        EXPECT_EQ(r, QByteArray(30, '0') +
                         QByteArray("\xFF\x18\xE7\x01\x00\x01\xFF\x09\xF6\xFF\xF4\x0B", 12));
    }
}

TEST_F(EndToEnd, UploadThroughTheModem)
{
    // Both sides use scaled timing: TimeScale for the program and ModemGuardMs for the virtual
    // modem.
    test::SignProcess sign(
        {QStringLiteral("--modem-pty"), QStringLiteral("--modem-guard"), ModemGuardMs},
        statePath("s.json"));
    ASSERT_TRUE(sign.ready());
    const auto run = runCli({QStringLiteral("send"), cfg(), QStringLiteral("--modem"), sign.modem(),
                             QStringLiteral("--phone"), QStringLiteral("0223456789"),
                             QStringLiteral("--from"), QStringLiteral("1"), QStringLiteral("--to"),
                             QStringLiteral("2"), QStringLiteral("--time-scale"), TimeScale});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // The report must contain the three progress messages of a modem upload.
    for (const char* text : {"連線中，請稍待....", "正在傳送資料", "傳送完成！"})
        EXPECT_NE(run.out.find(text), std::string::npos) << run.out;
    ASSERT_TRUE(sign.waitForTransmissions(1));
    expectSignHoldsProject(sign.state(), 1, 2);
}

TEST_F(EndToEnd, DeviceSearchFindsTheVirtualSign)
{
    test::SignProcess sign({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"),
                            QStringLiteral("--udp"), QStringLiteral("127.0.0.1:0")},
                           statePath("s.json"));
    ASSERT_TRUE(sign.ready());
    NetLink net;
    DeviceSearch search(net);
    // setTarget aims the search at the sign's UDP port on localhost.
    search.setTarget(QHostAddress::LocalHost, sign.udpPort());
    DeviceTable table;
    bool finished = false;
    QObject::connect(&search, &DeviceSearch::finished, [&] { finished = true; });
    // start fills the given table; finished fires once the search is over, and the wait for it is
    // bounded by slack.
    ASSERT_TRUE(search.start(&table, 500));
    ASSERT_TRUE(waitUntil([&] { return finished; }, slack(15000)));
    // Row 1 holds the found sign: its address, the TCP port taken from after the last colon of
    // sign.tcp(), and its serial settings.
    EXPECT_EQ(table.cellText(1, DevColIp), "127.0.0.1");
    EXPECT_EQ(table.cellText(1, DevColPort),
              sign.tcp().section(QLatin1Char(':'), -1).toStdString());
    EXPECT_EQ(table.row(1).serialSettings, "9600,None,8,1");
    EXPECT_EQ(table.row(1).status, 1); // the connection test reached its TCP port
}

} // namespace
} // namespace led
