// The main window's port and baud menus against the virtual sign on a pseudo-terminal.

#include "AppFixture.h"
#include "app/link/PortMenus.h"
#include "link/ComPortMap.h"
#include "support/SignProcess.h"
#include "support/Waits.h"

#include <QAction>

#include <gtest/gtest.h>

namespace led::test {
namespace {

// COM4 is pointed at the virtual sign's pseudo-terminal through the environment variable that
// ComPortMap names for port 4, so the menus treat the sign's device path as COM4.
TEST(MainWindowLink, PortAndBaudMenusReachTheVirtualSign)
{
    TempDir home;
    AppWindow app(home.path());
    TformMain& w = *app.window;
    SignProcess sign({QStringLiteral("--pty")}, home.path() / "sign.json");
    ASSERT_TRUE(sign.ready());
    const QByteArray com4 = ComPortMap::environmentName(4).toLatin1();
    qputenv(com4.constData(), sign.pty().toLocal8Bit());
    auto* menus = w.findChild<PortMenus*>();
    ASSERT_NE(menus, nullptr);
    menus->setTimeScale(0.01); // the sweep's pauses in milliseconds

    auto* com4Item = w.findChild<QAction*>(QStringLiteral("Com4Port"));
    // Refresh comes after the variable is set, so the Com4Port entry can show the pty path in its
    // label.
    menus->refresh();
    EXPECT_EQ(com4Item->text(), QStringLiteral("COM4 (%1)").arg(sign.pty()));
    com4Item->trigger();
    EXPECT_EQ(app.workspace.settings().port, 4);
    EXPECT_TRUE(w.panelText(TformMain::PanelPort).startsWith(QStringLiteral("COM4")));
    EXPECT_EQ(w.panelText(TformMain::PanelMessage), QStringLiteral("完成設定 RS232 PORT 為 COM4"));

    // Choosing 19200 sends the new rate to the sign, and the sign then reports it in its saved
    // state.
    w.findChild<QAction*>(QStringLiteral("SendSpeed19200"))->trigger();
    // The sign and its brightness controller both take the new rate's code.
    const auto codes = [&] {
        const QJsonObject s = sign.state();
        return std::pair(
            s[QStringLiteral("baudCode")].toInt(-1),
            s[QStringLiteral("brightness")].toObject()[QStringLiteral("baudCode")].toInt(-1));
    };
    // The sign's state changes only after it receives the rate, so this polls. Both fields default
    // to -1 when absent, so a missing key can never match the expected pair of 3 and 3.
    EXPECT_TRUE(waitUntil([&] { return codes() == std::pair(3, 3); }, slack(5000)))
        << codes().first << " " << codes().second;
    EXPECT_EQ(w.panelText(TformMain::PanelBaud), QStringLiteral("19200BPS"));
    EXPECT_EQ(app.workspace.serial().baudRate(), 19200);
    EXPECT_TRUE(app.dialogs->shown.isEmpty()) << app.dialogs->shown.join(u'\n').toStdString();
    qunsetenv(com4.constData());
}

} // namespace
} // namespace led::test
