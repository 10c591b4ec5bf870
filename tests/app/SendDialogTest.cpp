// The send dialog against the virtual sign over a pseudo-terminal, TCP and the virtual
// modem, and against device servers that refuse or stall.

#include "AppFixture.h"
#include "app/link/DeviceGridView.h"
#include "app/link/TfrmSend.h"
#include "app/link/Ttcpip.h"
#include "core/document/DeviceTable.h"
#include "core/protocol/Frames.h"
#include "core/protocol/UploadRange.h"
#include "link/ComPortMap.h"
#include "link/NetTestSupport.h"
#include "qtsupport/Texts.h"
#include "support/SignProcess.h"
#include "support/Waits.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <iostream>
#include <map>

namespace led::test {
namespace {

struct SendDialog : ::testing::Test
{
    TempDir home;
    AppWindow app{home.path()};
    TfrmSend& dialog = *app.window->sendDialog();
    std::optional<QByteArray> comVariable;

    ~SendDialog() override
    {
        if (comVariable)
            qunsetenv(comVariable->constData());
    }

    template <typename T> T* child(const char* name)
    {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }
    QSpinBox* from() { return child<QSpinBox>("formedit"); }
    QSpinBox* to() { return child<QSpinBox>("toedit"); }

    // Screens with a text of their own, so the sign's copy can be told apart.
    void fillScreens(int first, int last)
    {
        for (int n = first; n <= last; ++n) {
            TContect& c = app.workspace.document().content(n);
            c.text = "S" + std::to_string(n);
            c.attr = Bytes(c.text.size(), '\x01');
        }
    }
    // COM4 is the device given.
    void useSerial(const QString& device)
    {
        comVariable = ComPortMap::environmentName(4).toLatin1();
        qputenv(comVariable->constData(), device.toLocal8Bit());
        app.window->findChild<QAction*>(QStringLiteral("Com4Port"))->trigger();
    }
    struct Server
    {
        quint16 port;
        bool send;
    };
    // ip.ini with one loopback row per server.
    void writeIpIni(const std::vector<Server>& servers)
    {
        DeviceTable table;
        int row = 0;
        for (const Server& s : servers) {
            ++row;
            table.setCellText(row, DevColIp, "127.0.0.1");
            table.setCellText(row, DevColPort, std::to_string(s.port));
            table.row(row).send = s.send;
        }
        ASSERT_TRUE(table.save(app.workspace.deviceTablePath()));
    }
    // The same, then TCP/IP as the port.
    void useNetwork(const std::vector<Server>& servers)
    {
        writeIpIni(servers);
        app.window->findChild<QAction*>(QStringLiteral("Com16Port"))->trigger();
    }
    void expectSignHolds(const SignProcess& sign, int first, int last)
    {
        std::map<int, std::string> stored;
        for (const auto v : sign.state()[QStringLiteral("screens")].toArray())
            stored[v.toObject()[QStringLiteral("number")].toInt()] =
                v.toObject()[QStringLiteral("textHex")].toString().toStdString();
        ASSERT_EQ(stored.size(), static_cast<std::size_t>(last - first + 1));
        for (int n = first; n <= last; ++n)
            EXPECT_EQ(stored[n], hexText(app.workspace.document().content(n).text)) << n;
    }
    bool buttonsEnabled()
    {
        return child<QPushButton>("pbSend")->isEnabled() &&
               child<QPushButton>("pbClose")->isEnabled();
    }
};

TEST_F(SendDialog, OpensFromTheMenusWithTheirGroups)
{
    TformMain& w = *app.window;
    struct Case
    {
        const char* entry;
        int port;
        bool phone, picture, addresses;
    } cases[] = {
        {"N6", 1, false, true, false},
        {"sbSend", 1, false, true, false},
        {"N3", 1, true, true, false},
        {"N10", 16, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        w.findChild<QAction*>(QStringLiteral("Com%1Port").arg(c.port))->trigger();
        fillScreens(1, 1);
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(child<QWidget>("GroupBox3")->isVisible(), c.phone);
            EXPECT_EQ(child<QWidget>("Panel1")->isVisible(), c.picture);
            EXPECT_EQ(child<QWidget>("GroupBox4")->isVisible(), c.addresses);
            EXPECT_FALSE(child<QLabel>("Label3")->isVisible());
            child<QPushButton>("pbClose")->click();
        });
        QAction* entry = w.findChild<QAction*>(QString::fromLatin1(c.entry));
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        EXPECT_FALSE(dialog.isVisible());
        // The rows went into the document and the document counts as saved.
        EXPECT_TRUE(app.workspace.document().saved());
    }
    // Entries of the other link are off.
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("N6"))->isEnabled());
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("sbSend"))->isEnabled());
}

TEST_F(SendDialog, RefusalsSendNothing)
{
    dialog.prepare(TfrmSend::Way::Modem);
    dialog.show();
    struct Case
    {
        int from, to;
        const char* phone;
        const char* shown;
    } cases[] = {
        {5, 3, "0223456789", "啟始幕號不能大於結束幕號!"},
        {1, 3, "", "請輸入電話號碼！"},
    };
    for (const Case& c : cases) {
        from()->setValue(c.from);
        to()->setValue(c.to);
        child<QLineEdit>("efPhone")->setText(QString::fromLatin1(c.phone));
        app.dialogs->shown.clear();
        dialog.ConformButtonClick();
        EXPECT_EQ(app.dialogs->shown, QStringList{u8(c.shown)});
        EXPECT_TRUE(buttonsEnabled());
        EXPECT_TRUE(dialog.messageText().isEmpty()) << dialog.messageText().toStdString();
    }
}

// The transmission data file instead of sending: the estimate is shown, a cancelled save
// writes nothing and claims nothing, a chosen file gets the line the sign loader reads.
TEST_F(SendDialog, DataFileInsteadOfSending)
{
    fillScreens(1, 3);
    dialog.prepare(TfrmSend::Way::Serial);
    dialog.show();
    child<QCheckBox>("CheckBox2")->setChecked(true);
    struct Case
    {
        int from, to;
        bool glyphs;
        const char* estimate;
    } cases[] = {
        {1, 1, false, "傳送時間約1秒，請稍待...."},
        {1, 254, false, "傳送時間約50.6秒，請稍待...."},
        {1, 254, true, "傳送時間約65.6秒，請稍待...."},
    };
    for (const Case& c : cases) {
        from()->setValue(c.from);
        to()->setValue(c.to);
        child<QCheckBox>("chbSendPic")->setChecked(c.glyphs);
        dialog.ConformButtonClick(); // the save dialog is cancelled
        EXPECT_EQ(child<QLabel>("Label3")->text(), u8(c.estimate));
        EXPECT_TRUE(buttonsEnabled());
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_NE(app.window->panelText(TformMain::PanelMessage), u8("傳送完成！"));

    const QString file = app.data(QStringLiteral("OUT.TXT"));
    app.dialogs->files.push_back(file);
    child<QCheckBox>("chbSendPic")->setChecked(false);
    from()->setValue(1);
    to()->setValue(3);
    dialog.ConformButtonClick();
    EXPECT_FALSE(dialog.isVisible());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith("002400" + QByteArray(54, '0')));
    const Bytes stream = uploadBytes(app.workspace.settings(), app.workspace.document(),
                                     app.workspace.glyphs(), {1, 3}, {});
    EXPECT_EQ(bytes.toStdString(), transmissionDataFile(2400, stream));
}

TEST_F(SendDialog, UploadOverAPseudoTerminal)
{
    SignProcess sign({QStringLiteral("--pty")}, home.path() / "sign.json");
    ASSERT_TRUE(sign.ready());
    useSerial(sign.pty());
    app.workspace.settings().Settime = 1; // the timer is on: the schedule needs a look
    bool scheduleAsked = false;
    QObject::connect(&dialog, &TfrmSend::scheduleRequested, [&] { scheduleAsked = true; });
    fillScreens(1, 3);
    dialog.prepare(TfrmSend::Way::Serial);
    dialog.show();
    from()->setValue(2);
    to()->setValue(3);
    bool sawProgress = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        sawProgress = sawProgress || (child<QWidget>("pbProgress")->isVisible() &&
                                      !buttonsEnabled() && dialog.isSending());
    });
    look.start(20);
    StallMeter watch;
    dialog.ConformButtonClick();
    EXPECT_TRUE(sawProgress);
    EXPECT_LT(watch.longestMs(), slack(100));
    EXPECT_FALSE(dialog.isVisible()); // a finished serial upload closes the dialog
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_EQ(app.window->panelText(TformMain::PanelMessage), u8("傳送完成！"));
    EXPECT_EQ(app.dialogs->shown, QStringList{u8("你開啟定時器,傳送新資料,定時顯示必須修改")});
    EXPECT_TRUE(scheduleAsked);
    ASSERT_TRUE(sign.waitForTransmissions(1));
    expectSignHolds(sign, 2, 3);
}

// Run by hand (--gtest_also_run_disabled_tests): the whole largest upload at 2400 baud
// takes minutes of real transmit time.
TEST_F(SendDialog, DISABLED_LongestStallDuringTheLargestSerialUpload)
{
    SignProcess sign({QStringLiteral("--pty")}, home.path() / "sign.json");
    ASSERT_TRUE(sign.ready());
    useSerial(sign.pty());
    app.workspace.settings().signWidth = 40;
    fillScreens(1, 254);
    dialog.prepare(TfrmSend::Way::Serial);
    dialog.show();
    from()->setValue(1);
    to()->setValue(254);
    StallMeter watch;
    QElapsedTimer clock;
    clock.start();
    dialog.ConformButtonClick();
    std::cout << "upload " << clock.elapsed() << " ms, longest event-loop stall "
              << watch.longestMs() << " ms\n";
    for (const auto& [at, gap] : watch.longGaps())
        std::cout << "  gap of " << gap << " ms ending at " << at << " ms\n";
    EXPECT_EQ(app.window->panelText(TformMain::PanelMessage), u8("傳送完成！"));
    EXPECT_LT(watch.longestMs(), slack(50));
    ASSERT_TRUE(sign.waitForTransmissions(1));
    expectSignHolds(sign, 1, 254);
}

// A port without a device: the reason names the port, the port re-selection follows, and
// nothing claims the upload went out.
TEST_F(SendDialog, MissingSerialPortLeadsToPortReselection)
{
    useSerial(QString::fromStdString((home.path() / "no-such-tty").string()));
    int reselections = 0;
    QObject::disconnect(&dialog, &TfrmSend::portReselectRequested, nullptr, nullptr);
    QObject::connect(&dialog, &TfrmSend::portReselectRequested, [&] { ++reselections; });
    fillScreens(1, 1);
    dialog.prepare(TfrmSend::Way::Serial);
    dialog.show();
    dialog.ConformButtonClick();
    ASSERT_EQ(app.dialogs->shown.size(), 2);
    EXPECT_TRUE(app.dialogs->shown[0].startsWith(u8("無法設定通訊埠，找不到通訊埠或被佔用！")));
    EXPECT_TRUE(app.dialogs->shown[0].contains(QStringLiteral("COM4")))
        << app.dialogs->shown[0].toStdString();
    EXPECT_EQ(app.dialogs->shown[1], u8("請重新傳送"));
    EXPECT_EQ(app.dialogs->captions, (QStringList{u8("錯誤"), u8("重新傳送")}));
    EXPECT_EQ(reselections, 1);
    EXPECT_NE(app.window->panelText(TformMain::PanelMessage), u8("傳送完成！"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(buttonsEnabled());
}

// Closing the window during an upload stops it at once: a minute of serial transmission,
// a device server that does not answer within its long time-out, a modem being reset.
TEST_F(SendDialog, ClosingDuringAnUploadStopsIt)
{
    SignProcess sign({QStringLiteral("--pty")}, home.path() / "sign.json");
    SignProcess modem({QStringLiteral("--modem-pty")}, home.path() / "modem.json");
    ASSERT_TRUE(sign.ready() && modem.ready());
    SilentListener silent;
    ASSERT_TRUE(silent.isFull()) << "the accept queue did not fill";
    setConnectTimeout(app.workspace.settings(), MaxConnectTimeoutMs);
    fillScreens(1, 254);
    child<QLineEdit>("efPhone")->setText(QStringLiteral("0223456789"));
    const TfrmSend::Way ways[] = {TfrmSend::Way::Serial, TfrmSend::Way::Network,
                                  TfrmSend::Way::Modem};
    for (const TfrmSend::Way way : ways) {
        SCOPED_TRACE(static_cast<int>(way));
        if (way == TfrmSend::Way::Network)
            useNetwork({{silent.port(), true}});
        else
            useSerial(way == TfrmSend::Way::Modem ? modem.modem() : sign.pty());
        dialog.prepare(way);
        dialog.show();
        from()->setValue(1);
        to()->setValue(254);
        QTimer::singleShot(200, &dialog, [&] { dialog.reject(); });
        QElapsedTimer clock;
        clock.start();
        dialog.ConformButtonClick();
        EXPECT_LT(clock.elapsed(), slack(3000));
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.isSending());
        EXPECT_TRUE(buttonsEnabled());
        EXPECT_EQ(app.window->panelText(TformMain::PanelMessage), u8("已停止傳送"));
        EXPECT_TRUE(app.dialogs->shown.isEmpty()) << app.dialogs->shown.join(u'\n').toStdString();
    }
}

// Row 1 the virtual sign, row 2 a port nobody listens on: the sign stores the screens,
// row 1 shows picture 1, row 2 keeps 0 and is named in the failure, never "傳送完成！".
TEST_F(SendDialog, UploadOverTheNetwork)
{
    SignProcess sign({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")},
                     home.path() / "sign.json");
    ASSERT_TRUE(sign.ready());
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 refusing = closed.serverPort();
    closed.close();
    const quint16 port = sign.tcp().section(QLatin1Char(':'), -1).toUShort();
    useNetwork({{port, true}, {refusing, true}, {port, false}});
    fillScreens(1, 2);
    dialog.setTimeScale(0.01);
    dialog.prepare(TfrmSend::Way::Network);
    dialog.show();
    auto* grid = child<DeviceGridView>("StringGrid1");
    ASSERT_EQ(grid->rowCount(), 100);
    EXPECT_EQ(grid->item(0, DevColIp)->text(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(grid->sendBox(1)->isChecked());
    EXPECT_FALSE(grid->sendBox(3)->isChecked());

    app.workspace.settings().Settime = 1;
    dialog.BitBtn1Click(); // the connection test tries every row with an address
    EXPECT_EQ(dialog.statusPicture(1), 1);
    EXPECT_EQ(dialog.statusPicture(2), 0);
    EXPECT_EQ(dialog.statusPicture(3), 1);
    EXPECT_EQ(dialog.statusPicture(4), 0);

    from()->setValue(1);
    to()->setValue(2);
    const int idleHeight = dialog.height();
    dialog.ConformButtonClick();
    ASSERT_TRUE(waitUntil([&] { return !dialog.isSending(); }, slack(5000)));
    EXPECT_TRUE(dialog.isVisible());        // the network upload leaves the dialog open
    EXPECT_EQ(dialog.height(), idleHeight); // the progress lines are gone again
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_EQ(dialog.statusPicture(1), 1);
    EXPECT_EQ(dialog.statusPicture(2), 0);
    // The sign that took the upload gets the timer warning once the closing wait is over.
    ASSERT_EQ(app.dialogs->shown.size(), 2);
    EXPECT_EQ(app.dialogs->shown[1], u8("你開啟定時器,傳送新資料,定時顯示必須修改"));
    EXPECT_TRUE(app.dialogs->shown[0].contains(QStringLiteral("127.0.0.1:%1").arg(refusing)))
        << app.dialogs->shown[0].toStdString();
    EXPECT_TRUE(app.dialogs->shown[0].contains(u8("連線被拒")));
    EXPECT_NE(app.window->panelText(TformMain::PanelMessage), u8("傳送完成！"));
    ASSERT_TRUE(sign.waitForTransmissions(1));
    expectSignHolds(sign, 1, 2);
}

// A row's "設定" opens the network set-up; once it closes the grid shows ip.ini anew.
TEST_F(SendDialog, RowSetUpOpensTheNetworkSetUp)
{
    useNetwork({{refusedPort(), true}});
    dialog.prepare(TfrmSend::Way::Network);
    dialog.show();
    auto* grid = child<DeviceGridView>("StringGrid1");
    ASSERT_TRUE(grid->sendBox(1)->isChecked());
    grid->setupButton(1)->click();
    Ttcpip* setUp = app.window->networkSetup();
    ASSERT_NE(setUp, nullptr);
    EXPECT_TRUE(setUp->isVisible());
    writeIpIni({{refusedPort(), false}, {refusedPort(), true}});
    setUp->BitBtn2Click();
    EXPECT_FALSE(grid->sendBox(1)->isChecked());
    EXPECT_TRUE(grid->sendBox(2)->isChecked());
}

// A device server that does not answer: its row fails within the connect time-out and the
// window keeps painting meanwhile. (One that answers but never reads cannot be told on
// loopback: the kernel takes a whole upload of this size into its buffers.)
TEST_F(SendDialog, UnansweringDeviceServerFailsItsRow)
{
    SilentListener silent;
    ASSERT_TRUE(silent.isFull()) << "the accept queue did not fill";
    useNetwork({{silent.port(), true}});
    constexpr int ConnectTimeoutMs = 300;
    setConnectTimeout(app.workspace.settings(), ConnectTimeoutMs);
    fillScreens(1, 20);
    dialog.setTimeScale(0.01);
    dialog.prepare(TfrmSend::Way::Network);
    dialog.show();
    from()->setValue(1);
    to()->setValue(20);
    StallMeter watch;
    QElapsedTimer clock;
    clock.start();
    dialog.ConformButtonClick();
    EXPECT_FALSE(dialog.isSending()); // no sign took anything: no closing wait
    EXPECT_LT(clock.elapsed(), ConnectTimeoutMs + slack(1000));
    EXPECT_LT(watch.longestMs(), slack(100));
    EXPECT_EQ(dialog.statusPicture(1), 0);
    ASSERT_EQ(app.dialogs->shown.size(), 1);
    EXPECT_TRUE(app.dialogs->shown[0].contains(u8("連線逾時")))
        << app.dialogs->shown[0].toStdString();
    EXPECT_NE(app.window->panelText(TformMain::PanelMessage), u8("傳送完成！"));
}

TEST_F(SendDialog, UploadThroughTheModem)
{
    SignProcess sign(
        {QStringLiteral("--modem-pty"), QStringLiteral("--modem-guard"), QStringLiteral("100")},
        home.path() / "sign.json");
    ASSERT_TRUE(sign.ready());
    useSerial(sign.modem());
    fillScreens(1, 2);
    dialog.setTimeScale(0.1);
    dialog.prepare(TfrmSend::Way::Modem);
    dialog.show();
    child<QLineEdit>("efPhone")->setText(QStringLiteral("0223456789"));
    from()->setValue(1);
    to()->setValue(2);
    QStringList messages;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        const QString m = dialog.messageText();
        if (!m.isEmpty() && (messages.isEmpty() || messages.back() != m))
            messages << m;
    });
    look.start(5);
    dialog.ConformButtonClick();
    look.stop();
    EXPECT_FALSE(dialog.isSending());
    EXPECT_TRUE(buttonsEnabled());
    for (const char* text : {"連線中，請稍待....", "正在傳送資料", "傳送完成！"})
        EXPECT_TRUE(messages.contains(u8(text))) << messages.join(u'|').toStdString();
    EXPECT_TRUE(app.dialogs->shown.isEmpty()) << app.dialogs->shown.join(u'\n').toStdString();
    ASSERT_TRUE(sign.waitForTransmissions(1));
    expectSignHolds(sign, 1, 2);
}

} // namespace
} // namespace led::test
