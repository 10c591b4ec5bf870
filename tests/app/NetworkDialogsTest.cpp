/*
 * Tests the TCP/IP device setup. DeviceGridView shows a hundred-row DeviceTable and writes edits
 * and send ticks back into it at once. Ttcpip loads and saves that table at deviceTablePath,
 * searches for devices over UDP, runs connection tests, checks the address group before opening a
 * TFrm_web page, and counts down to a new search after that window closes. NetBench points every
 * search at a loopback UDP socket that never answers, so no test broadcasts beyond the machine.
 * The virtual sign started by SignProcess answers a search. The main window opens the dialog
 * either at start-up on the network port or from the port menu.
 */
#include "AppFixture.h"

#include "app/link/DeviceGridView.h"
#include "app/link/TFrm_web.h"
#include "app/link/Ttcpip.h"
#include "core/protocol/DeviceServer.h"
#include "core/text/Cp950.h"
#include "support/SignProcess.h"
#include "support/Waits.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace led::test {
namespace {

// Grid rows are zero-based while device rows are one-based, so shown(grid, 100, …) reads grid row
// 99.
QString shown(const DeviceGridView& grid, int row, int column)
{
    return grid.item(row - 1, column)->text();
}

TEST(DeviceGrid, ShowsTheTableAndWritesEditsAndSendBoxesIntoItAtOnce)
{
    ensureWidgetsApp();
    DeviceTable table;
    // table.row, sendBox, setupButton and statusPicture take one-based row numbers; grid.item
    // takes zero-based ones.
    table.row(2).ip = "192.168.0.5";
    table.row(2).port = "4001";
    table.row(2).serialSettings = "9600,None,8,1";
    table.row(2).place = big5("大門");
    table.row(2).send = true;
    table.row(2).status = 1;
    DeviceGridView grid;
    grid.setTable(&table);

    QStringList headers;
    for (int c = 0; c < DeviceColumnCount; ++c)
        headers << grid.horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, QString::fromUtf8("編號 狀態 IP PORT 傳輸率 更改 傳送 位置").split(' '));
    // The grid always has 100 rows, whatever the table holds.
    EXPECT_EQ(grid.rowCount(), 100);
    EXPECT_EQ(shown(grid, 100, DevColNumber), QStringLiteral("100"));
    EXPECT_EQ(shown(grid, 2, DevColSerial), QStringLiteral("9600,None,8,1"));
    EXPECT_EQ(shown(grid, 2, DevColPlace), QString::fromUtf8("大門"));
    EXPECT_EQ(grid.statusPicture(2), 1);
    EXPECT_EQ(grid.statusPicture(3), 0);
    EXPECT_TRUE(grid.sendBox(2)->isChecked());
    EXPECT_EQ(grid.setupButton(7)->text(), QString::fromUtf8("設定"));
    EXPECT_EQ(grid.setupButton(7)->size(), QSize(40, 20));
    EXPECT_EQ(grid.setupButton(7)->cursor().shape(), Qt::PointingHandCursor);
    // The whole "更改" cell shows the hand, not only the button in it.
    EXPECT_EQ(grid.cellWidget(6, DevColButton)->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_NE(grid.viewport()->cursor().shape(), Qt::PointingHandCursor);

    // The number, status and serial columns are read-only; the other columns can be edited.
    for (int c : {int(DevColNumber), int(DevColStatus), int(DevColSerial)})
        EXPECT_FALSE(grid.item(0, c)->flags() & Qt::ItemIsEditable) << c;

    QSignalSpy toggled(&grid, &DeviceGridView::sendToggled);
    grid.sendBox(5)->click();
    EXPECT_TRUE(table.row(5).send);
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled.front().at(0).toInt(), 5);

    QSignalSpy edited(&grid, &DeviceGridView::cellEdited);
    // Grid row 4 is device row 5. The IP is cut to 20 characters: "10.0.0." plus the thirteen
    // digits "1234567890123".
    grid.item(4, DevColIp)->setText(QStringLiteral("10.0.0.1234567890123456"));
    EXPECT_EQ(table.row(5).ip, "10.0.0.1234567890123"); // 20 characters at most
    grid.item(4, DevColPlace)->setText(QString::fromUtf8("倉庫"));
    // The place column is stored as Big5 bytes, converted from the text typed in the cell.
    EXPECT_EQ(table.row(5).place, big5("倉庫"));
    EXPECT_EQ(edited.count(), 2);

    QSignalSpy setup(&grid, &DeviceGridView::setupRequested);
    grid.setupButton(7)->click();
    ASSERT_EQ(setup.count(), 1);
    EXPECT_EQ(setup.front().at(0).toInt(), 7);
}

TEST(DeviceGrid, ConnectionTestMarksTheRowsThatConnect)
{
    ensureWidgetsApp();
    // The second server's port is read and then closed, so connecting to it should be refused.
    QTcpServer listening, closed;
    ASSERT_TRUE(listening.listen(QHostAddress::LocalHost));
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QByteArray refusedPort = QByteArray::number(closed.serverPort());
    closed.close();

    DeviceTable table;
    table.row(1).ip = "127.0.0.1";
    table.row(1).port = std::to_string(listening.serverPort());
    // Row 2 has no IP, so its status becomes 0 without any connect attempt, even though it started
    // at 1.
    table.row(2).status = 1; // empty IP: 0 without a try
    table.row(3).ip = "127.0.0.1";
    table.row(3).port = refusedPort.toStdString();
    table.row(3).status = 1;
    DeviceGridView grid;
    grid.setTable(&table);
    NetLink link;
    // The test runs within the time bound and returns true when it finishes; its results are
    // written into the table as well as the status pictures.
    ASSERT_TRUE(grid.runConnectionTest(link, slack(2000)));
    EXPECT_EQ(grid.statusPicture(1), 1);
    EXPECT_EQ(grid.statusPicture(2), 0);
    EXPECT_EQ(grid.statusPicture(3), 0);
    EXPECT_EQ(table.row(1).status, 1);
    EXPECT_EQ(table.row(3).status, 0);
}

// A program folder whose questions the test answers, with the TCP/IP dialog on it.
struct NetBench
{
    // The same construction order as Bench, then the search is aimed at the silent socket before
    // any dialog exists.
    NetBench() : appFirst(ensureWidgetsApp()), workspace(home.path())
    {
        auto owned = std::make_unique<ScriptedDialogs>();
        dialogs = owned.get();
        workspace.setDialogs(std::move(owned));
        aimAtLoopback();
    }
    // Returns the raw bytes of the saved table file, or an empty array when it cannot be read.
    QByteArray ipIni()
    {
        QFile f(QString::fromStdString(workspace.deviceTablePath().string()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A search goes to a socket of the test's own, where nothing answers.
    void aimAtLoopback()
    {
        // The socket is bound once, so repeated calls keep the same port.
        if (silent.state() != QAbstractSocket::BoundState)
            silent.bind(QHostAddress::LocalHost, 0);
        workspace.setSearchTarget(QHostAddress::LocalHost, silent.localPort());
    }
    // Reads the send flags from the workspace's server list rather than from the dialog, returning
    // one-based row numbers.
    std::vector<int> sendRows()
    {
        std::vector<int> rows;
        const DeviceServerList list = workspace.devices().serverList();
        for (int r = 1; r <= DeviceRowCount; ++r)
            if (list[r - 1].send)
                rows.push_back(r);
        return rows;
    }

    TempDir home;
    QApplication& appFirst;
    Workspace workspace;
    ScriptedDialogs* dialogs = nullptr;
    QUdpSocket silent;
};

TEST(NetworkSetup, SearchTargetComesFromTheEnvironment)
{
    ensureWidgetsApp();
    // The value is host:port, with an IPv6 host in brackets. An empty value, one without a port,
    // or one with a bad host falls back to broadcast on port 4800.
    const struct
    {
        const char* value;
        QHostAddress address;
        quint16 port;
    } cases[] = {
        {"127.0.0.1:4811", QHostAddress::LocalHost, 4811},
        {"[::1]:5000", QHostAddress::LocalHostIPv6, 5000},
        {"", QHostAddress::Broadcast, 4800},
        {"127.0.0.1", QHostAddress::Broadcast, 4800},
        {"not an address:12", QHostAddress::Broadcast, 4800},
    };
    // The variable's prior state is saved and restored afterwards, so later tests see the
    // environment unchanged.
    const bool wasSet = qEnvironmentVariableIsSet(SearchTargetVariable);
    const QByteArray kept = qgetenv(SearchTargetVariable);
    for (const auto& c : cases) {
        qputenv(SearchTargetVariable, c.value);
        TempDir home;
        const Workspace w(home.path());
        EXPECT_EQ(w.searchAddress(), c.address) << c.value;
        EXPECT_EQ(w.searchPort(), c.port) << c.value;
    }
    if (wasSet)
        qputenv(SearchTargetVariable, kept);
    else
        qunsetenv(SearchTargetVariable);
}

TEST(NetworkSetup, FirstStartShowsAnEmptyTableWithoutAMessage)
{
    NetBench b;
    Ttcpip d(b.workspace);
    d.show();
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("TCP/IP設定"));
    for (int r : {1, 50, 100}) {
        EXPECT_TRUE(shown(*d.grid(), r, DevColIp).isEmpty());
        EXPECT_FALSE(d.grid()->sendBox(r)->isChecked());
    }
    // With no kept text, the timeout field shows 1000.
    EXPECT_EQ(d.timeoutField()->value(), 1000);
    // A problem with ip.ini would be told from a zero timer.
    QCoreApplication::processEvents();
    EXPECT_TRUE(b.dialogs->shown.isEmpty()) << b.dialogs->shown.join('\n').toStdString();
}

TEST(NetworkSetup, ConnectTimeoutFieldShowsTheKeptText)
{
    const struct
    {
        const char* kept;
        int shown;
    } cases[] = {{"1500", 1500}, {"123456789012345", 1000}, {"50", 100}, {"abc", 1000}};
    for (const auto& c : cases) {
        NetBench b;
        b.workspace.settings().addresses[0].address = c.kept;
        Ttcpip d(b.workspace);
        d.show();
        EXPECT_EQ(d.timeoutField()->value(), c.shown) << c.kept;
        d.timeoutField()->setValue(2500);
        d.okButton()->click();
        // OK stores the field's value back as text.
        EXPECT_EQ(b.workspace.settings().addresses[0].address, "2500");
    }
}

TEST(NetworkSetup, OkSavesTheTableWithRowsThreeAndSevenCheckedAndCancelSavesNothing)
{
    NetBench b;
    DeviceTable kept;
    kept.row(3).ip = "192.168.0.3";
    kept.row(3).port = "4001";
    kept.row(3).serialSettings = "9600,None,8,1";
    kept.row(3).send = true;
    kept.row(4).ip = "192.168.0.4";
    kept.row(4).place = big5("二樓");
    ASSERT_TRUE(kept.save(b.workspace.deviceTablePath()));

    Ttcpip d(b.workspace);
    d.show();
    EXPECT_TRUE(d.grid()->sendBox(3)->isChecked());
    EXPECT_EQ(b.sendRows(), std::vector<int>({3}));
    EXPECT_EQ(shown(*d.grid(), 4, DevColPlace), QString::fromUtf8("二樓"));

    // The send flag follows the box at once; address and port only on "確定".
    d.grid()->sendBox(7)->click();
    d.grid()->item(6, DevColIp)->setText(QStringLiteral("192.168.0.7"));
    d.grid()->item(6, DevColPort)->setText(QStringLiteral("4002"));
    EXPECT_EQ(b.sendRows(), std::vector<int>({3, 7}));
    EXPECT_TRUE(b.workspace.devices().row(7).ip.empty());
    // Cancel writes nothing to the file, yet the in-memory send flag for row 7 stays set until the
    // dialog is next shown.
    d.cancelButton()->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(DeviceTable::load(b.workspace.deviceTablePath()), kept);
    EXPECT_EQ(b.sendRows(), std::vector<int>({3, 7}));

    // Shown again, the file is read anew: row 7 is as it was kept.
    d.show();
    EXPECT_FALSE(d.grid()->sendBox(7)->isChecked());
    EXPECT_EQ(b.sendRows(), std::vector<int>({3}));
    d.grid()->sendBox(7)->click();
    d.grid()->item(6, DevColIp)->setText(QStringLiteral("192.168.0.7"));
    d.grid()->item(6, DevColPort)->setText(QStringLiteral("4002"));
    d.okButton()->click();
    EXPECT_FALSE(d.isVisible());

    const QByteArray file = b.ipIni();
    // The file is CRLF lines after a first line "8,101". The lines checked here have the form
    // kind,row,value: kind 6 carries each row's send flag from row 1 to 100, kind 2 the IP, and
    // kind 4 the serial settings.
    EXPECT_TRUE(file.startsWith("8,101\r\n")) << file.left(20).toStdString();
    for (const char* line : {"\r\n6,3,1\r\n", "\r\n6,7,1\r\n", "\r\n6,1,0\r\n", "\r\n6,100,0\r\n",
                             "\r\n2,7,192.168.0.7\r\n", "\r\n4,3,9600,None,8,1\r\n"})
        EXPECT_TRUE(file.contains(line)) << line;
    const DeviceTable saved = DeviceTable::load(b.workspace.deviceTablePath());
    EXPECT_TRUE(saved.row(3).send && saved.row(7).send);
    EXPECT_EQ(saved.row(7).port, "4002");
    // After OK, the in-memory devices match the saved file.
    EXPECT_EQ(b.sendRows(), std::vector<int>({3, 7}));
    const DeviceServerList list = b.workspace.devices().serverList();
    EXPECT_EQ(list[6].address, "192.168.0.7");
    EXPECT_EQ(list[6].portNumber(), 4002);
}

TEST(NetworkSetup, OkThatCannotSaveSaysWhyAndStaysOpen)
{
    NetBench b;
    // A folder where the file should be: neither read nor written.
    std::filesystem::create_directory(b.workspace.deviceTablePath());
    Ttcpip d(b.workspace);
    d.show();
    // The load failure is reported once, after the event loop runs.
    EXPECT_TRUE(waitUntil([&] { return !b.dialogs->shown.isEmpty(); }, slack(2000)));
    ASSERT_EQ(b.dialogs->shown.size(), 1);
    d.grid()->sendBox(2)->click();
    d.okButton()->click();
    ASSERT_EQ(b.dialogs->shown.size(), 2);
    EXPECT_TRUE(b.dialogs->shown.last().startsWith(QString::fromUtf8(texts::DeviceTableSaveFailed)))
        << b.dialogs->shown.last().toStdString();
    EXPECT_TRUE(d.isVisible());
    // The send tick stays applied in memory although the save failed.
    EXPECT_EQ(b.sendRows(), std::vector<int>({2}));
}

TEST(NetworkSetup, DoubleClickOnTheAddressGroupFoldsTheTimeoutGroup)
{
    NetBench b;
    Ttcpip d(b.workspace);
    d.show();
    ASSERT_TRUE(d.timeoutGroup()->isVisible());
    // The first double-click hides the timeout group and the second shows it again.
    for (bool visible : {false, true}) {
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonDblClick, at, d.addressGroup()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(d.addressGroup(), &press);
        EXPECT_EQ(d.timeoutGroup()->isVisible(), visible);
    }
}

// The virtual sign answers the search on loopback and takes TCP connections.
TEST(NetworkSetup, SearchFindsTheVirtualSignAndTheConnectionTestMarksItsRow)
{
    NetBench b;
    // The sign listens for TCP and UDP on ports chosen at random on loopback, and keeps its state
    // in a file under home.
    SignProcess sign({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"),
                      QStringLiteral("--udp"), QStringLiteral("127.0.0.1:0")},
                     b.home.path() / "sign.json");
    ASSERT_TRUE(sign.ready());
    DeviceTable kept;
    kept.row(1).send = true;
    kept.row(1).place = big5("大廳");
    // Row 2's old IP is expected to be cleared, since no device at that address answers the
    // search.
    kept.row(2).ip = "192.168.0.9"; // cleared by the search
    ASSERT_TRUE(kept.save(b.workspace.deviceTablePath()));

    Ttcpip d(b.workspace);
    // Set after the dialog is built, this replaces the silent socket with the sign's UDP port.
    b.workspace.setSearchTarget(QHostAddress::LocalHost, sign.udpPort());
    d.show();
    // The timeout is widened by slack so slow machines still see the sign answer.
    d.timeoutField()->setValue(slack(1000));
    QSignalSpy finished(&d, &Ttcpip::searchFinished);
    d.searchButton()->click();
    // While the search runs, Search, Test and OK stay disabled.
    for (QPushButton* button : {d.searchButton(), d.testButton(), d.okButton()})
        EXPECT_FALSE(button->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, slack(15000)));

    // The sign's TCP endpoint is host:port; the part after the last colon is the port expected in
    // row 1.
    const QString port = sign.tcp().section(QLatin1Char(':'), -1);
    // The found sign fills row 1 with its address, TCP port and the default serial text, while the
    // row's place and send tick are kept.
    EXPECT_EQ(shown(*d.grid(), 1, DevColIp), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(shown(*d.grid(), 1, DevColPort), port);
    EXPECT_EQ(shown(*d.grid(), 1, DevColSerial), QStringLiteral("9600,None,8,1"));
    EXPECT_EQ(shown(*d.grid(), 1, DevColPlace), QString::fromUtf8("大廳"));
    EXPECT_TRUE(d.grid()->sendBox(1)->isChecked());
    EXPECT_TRUE(shown(*d.grid(), 2, DevColIp).isEmpty());
    // The search ends with a connection test, so the found row is marked reachable.
    EXPECT_EQ(d.grid()->statusPicture(1), 1);
    EXPECT_EQ(d.grid()->statusPicture(2), 0);
    EXPECT_TRUE(d.searchButton()->isEnabled());
    EXPECT_TRUE(d.okButton()->isEnabled());

    // "連線測試" alone: the row stays reachable, the emptied row stays 0.
    d.testButton()->click();
    EXPECT_EQ(d.grid()->statusPicture(1), 1);
    EXPECT_EQ(d.grid()->statusPicture(2), 0);

    d.okButton()->click();
    const DeviceServerList list = b.workspace.devices().serverList();
    EXPECT_EQ(list[0].address, "127.0.0.1");
    EXPECT_EQ(list[0].port, port.toStdString());
    EXPECT_TRUE(list[0].send);
}

TEST(NetworkSetup, SetupButtonTestsTheAddressGroupFirst)
{
    const struct
    {
        const char* row;
        std::optional<std::vector<std::string>> own;
        // A row's address must share its first three numbers with one of the machine's own
        // addresses. An empty row never matches. An empty optional means the own addresses could
        // not be read.
        const char* message; // nullptr: the page opens
    } cases[] = {
        {"192.168.0.5", std::vector<std::string>{"127.0.0.1", "192.168.0.2"}, nullptr},
        {"10.0.0.5", std::vector<std::string>{"192.168.0.2"}, texts::DifferentAddressGroup},
        // The third number counts whole: 10 is not 1.
        {"192.168.10.7", std::vector<std::string>{"192.168.1.20"}, texts::DifferentAddressGroup},
        {"", std::vector<std::string>{"192.168.1.20"}, texts::DifferentAddressGroup},
        {"192.168.0.5", std::nullopt, texts::AddressGroupFailed},
    };
    for (const auto& c : cases) {
        NetBench b;
        DeviceTable kept;
        kept.row(4).ip = c.row;
        ASSERT_TRUE(kept.save(b.workspace.deviceTablePath()));
        Ttcpip d(b.workspace);
        // Replaces the lookup of the machine's own addresses with the case's list.
        d.setOwnAddresses([&c] { return c.own; });
        d.show();
        d.grid()->setupButton(4)->click();
        if (c.message) {
            EXPECT_EQ(b.dialogs->shown, QStringList{QString::fromUtf8(c.message)}) << c.row;
            EXPECT_EQ(d.webWindow(), nullptr);
            continue;
        }
        EXPECT_TRUE(b.dialogs->shown.isEmpty()) << c.row;
        ASSERT_NE(d.webWindow(), nullptr) << c.row;
        d.webWindow()->close();
    }
}

TEST(NetworkSetup, WebWindowOpensThePageInTheBrowserAndASearchFollowsItsClosing)
{
    NetBench b;
    DeviceTable kept;
    kept.row(2).ip = "192.168.0.5";
    kept.row(2).send = true;
    ASSERT_TRUE(kept.save(b.workspace.deviceTablePath()));
    Ttcpip d(b.workspace);
    d.setOwnAddresses([] { return std::vector<std::string>{"192.168.0.2"}; });
    // Shrinks the dialog's timers so the countdown passes quickly; the status still reads five
    // seconds.
    d.setTimeScale(0.02);
    d.show();
    d.grid()->setupButton(2)->click();

    TFrm_web* web = d.webWindow();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->windowTitle(), QStringLiteral("Frm_web"));
    EXPECT_TRUE(web->isModal());
    EXPECT_EQ(web->addressLabel()->text(), QStringLiteral("192.168.0.5"));
    EXPECT_EQ(web->addressLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_FALSE(web->picturePanel()->isVisible());
    web->foldButton()->click();
    EXPECT_TRUE(web->picturePanel()->isVisible());
    const QUrl page(QStringLiteral("http://192.168.0.5/"));
    // The page is opened after the window shows, so the test waits for the scripted dialogs to
    // record it.
    ASSERT_TRUE(waitUntil([&] { return !b.dialogs->opened.isEmpty(); }, slack(1000)));
    EXPECT_EQ(b.dialogs->opened, QList<QUrl>{page});
    EXPECT_TRUE(web->pageState()->text().contains(page.toString()));
    // With browserStarts false, the next open reports failure, and the page-state text begins with
    // WebPageNotOpened.
    b.dialogs->browserStarts = false;
    web->reopenButton()->click();
    EXPECT_EQ(b.dialogs->opened, (QList<QUrl>{page, page}));
    EXPECT_TRUE(web->pageState()->text().startsWith(QString::fromUtf8(texts::WebPageNotOpened)));

    // Closing the web window starts a five-second countdown to a new search. Every button, Cancel
    // included, is disabled meanwhile.
    web->close();
    EXPECT_EQ(d.addressGroup()->title(), QString::fromUtf8(texts::SearchingAgain));
    EXPECT_EQ(d.countdownLeft(), 5);
    EXPECT_EQ(d.statusLabel()->text(), QString::fromUtf8("5 秒後重新搜尋"));
    for (QPushButton* button : {d.searchButton(), d.testButton(), d.okButton(), d.cancelButton()})
        EXPECT_FALSE(button->isEnabled());
    QSignalSpy finished(&d, &Ttcpip::searchFinished);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, slack(10000)));
    EXPECT_EQ(d.addressGroup()->title(), QString::fromUtf8("IP位置"));
    EXPECT_TRUE(d.okButton()->isEnabled());
    // The search cleared row 2's IP because nothing answered at that address, but its send tick
    // was kept.
    EXPECT_TRUE(shown(*d.grid(), 2, DevColIp).isEmpty()); // the search cleared the row
    EXPECT_TRUE(d.grid()->sendBox(2)->isChecked());
}

TEST(NetworkSetup, EscapeEndsASearchOrTheCountDownAndTheNextShowingIsReady)
{
    NetBench b;
    DeviceTable kept;
    kept.row(1).ip = "192.168.0.5";
    ASSERT_TRUE(kept.save(b.workspace.deviceTablePath()));
    Ttcpip d(b.workspace);
    d.setOwnAddresses([] { return std::vector<std::string>{"192.168.0.2"}; });
    // The same dialog is reused for both rounds, so nothing from the first round may carry into
    // the second.
    for (const bool countDown : {false, true}) {
        d.show();
        if (countDown) {
            d.grid()->setupButton(1)->click();
            ASSERT_NE(d.webWindow(), nullptr);
            d.webWindow()->close();
            ASSERT_GT(d.countdownLeft(), 0);
        } else {
            d.searchButton()->click();
            ASSERT_TRUE(d.deviceSearch().isRunning());
        }
        // Escape hides the dialog and stops a running search or countdown. runFor then lets any
        // late timer fire, so the next showing proves nothing restarted.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(d.isBusy());
        runFor(slack(100));
        d.show();
        EXPECT_FALSE(d.isBusy());
        EXPECT_EQ(d.addressGroup()->title(), QString::fromUtf8("IP位置"));
        for (QPushButton* button :
             {d.searchButton(), d.testButton(), d.okButton(), d.cancelButton()})
            EXPECT_TRUE(button->isEnabled()) << countDown;
        d.hide();
    }
}

TEST(NetworkSetup, WebWindowTakesOnlyAnAddress)
{
    ensureWidgetsApp();
    ScriptedDialogs dialogs;
    TFrm_web web(dialogs);
    // A URL with a scheme, an address followed by a path, and a number above 255 are all refused,
    // and no page is opened.
    for (const char* text : {"file:///etc/passwd", "192.168.0.5/../x", "999.1.1.1"}) {
        web.setAddress(QString::fromUtf8(text));
        EXPECT_FALSE(web.FindAddress()) << text;
    }
    EXPECT_TRUE(dialogs.opened.isEmpty());
}

TEST(NetworkSetup, MainWindowOpensTheDialogOnceWhenStartedOnTheNetworkPortAndFromThePortMenu)
{
    for (const int port : {PortTcpIp, 1}) {
        TempDir home;
        {
            ensureWidgetsApp();
            // An earlier workspace saves a project and its INI with the chosen port, so the window
            // below starts on that port.
            Workspace earlier(home.path());
            ASSERT_TRUE(earlier.startUp().ok);
            earlier.settings().port = port;
            ASSERT_TRUE(earlier.project().save(home.path() / "DATA" / "NET.MSG").ok);
            ASSERT_TRUE(earlier.project().saveINI());
        }
        AppWindow w(home.path());
        ASSERT_EQ(w.workspace.settings().port, port);
        w.window->activateWindow();
        runFor(50);
        Ttcpip* d = w.window->networkSetup();
        // On COM1, no dialog opens at start-up; only triggering the TCP/IP entry in the port menu
        // opens it.
        if (port != PortTcpIp) {
            EXPECT_EQ(d, nullptr);
            // Choosing TCP/IP in the port menu opens it.
            w.window->findChild<QAction*>(QStringLiteral("Com16Port"))->trigger();
            EXPECT_TRUE(waitUntil([&] { return (d = w.window->networkSetup()) && d->isVisible(); },
                                  slack(2000)));
            continue;
        }
        // On the TCP/IP port, the main window opens the dialog by itself once its event loop runs.
        ASSERT_TRUE(waitUntil([&] { return (d = w.window->networkSetup()) && d->isVisible(); },
                              slack(2000)));
        EXPECT_TRUE(d->isModal());
        // Cancel closes the modal dialog, which must then be hidden.
        d->cancelButton()->click();
        w.window->activateWindow();
        EXPECT_FALSE(d->isVisible());
    }
}

} // namespace
} // namespace led::test
