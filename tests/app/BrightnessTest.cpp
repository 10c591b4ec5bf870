// The brightness dialog against the controller of a virtual sign on a pseudo-terminal.

#include "AppFixture.h"
#include "app/control/TLEDset.h"
#include "link/ComPortMap.h"
#include "qtsupport/Texts.h"
#include "support/SignProcess.h"
#include "support/Waits.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace led::test {
namespace {

void releaseOnHandle(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = option.sliderValue = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderHandle, slider);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, handle.center());
}

struct BrightnessWindow : AppWindow
{
    explicit BrightnessWindow(const std::filesystem::path& home)
        : AppWindow(home), d(*window->brightnessDialog()),
          sign({QStringLiteral("--pty")}, home / "sign.json")
    {
        com = ComPortMap::environmentName(2).toLatin1();
        qputenv(com.constData(), sign.pty().toLocal8Bit());
        workspace.settings().port = 2;
    }
    ~BrightnessWindow() { qunsetenv(com.constData()); }

    QJsonObject controller() const { return sign.state()[QStringLiteral("brightness")].toObject(); }
    std::pair<QString, int> setting() const
    {
        const QJsonObject c = controller();
        return {c[QStringLiteral("mode")].toString(), c[QStringLiteral("level")].toInt(-1)};
    }

    TLEDset& d;
    SignProcess sign;
    QByteArray com;
};

TEST(BrightnessDialog, SliderReleaseSetsTheControllerAndItsReplyMovesTheSlider)
{
    TempDir home;
    BrightnessWindow app(home.path());
    ASSERT_TRUE(app.sign.ready());
    auto* entry = app.window->findChild<QAction*>(QStringLiteral("N9"));
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    ASSERT_TRUE(app.d.isVisible());
    // Showing asks; the controller starts at fixed 255.
    EXPECT_TRUE(waitUntil([&] { return app.d.slider()->value() == 255; }, slack(5000)));
    EXPECT_EQ(app.d.levelBar()->value(), 255);
    EXPECT_EQ(app.d.answerLabel()->text(), u8("控制器回報：固定模式，亮度 255"));
    // The query always asks unit 1, the controller's own number here.
    EXPECT_EQ(app.d.unitDigit(), '1');

    // Moving by keys sends nothing; letting go of the mouse sends the position.
    struct Case
    {
        bool automatic;
        int slider;
        std::pair<const char*, int> sent;
    };
    for (const Case& c : {Case{false, 200, {"fixed", 200}}, Case{true, 126, {"automatic", 128}},
                          Case{true, 200, {"automatic", 73}}}) {
        (c.automatic ? app.d.automaticMode() : app.d.fixedMode())->setChecked(true);
        app.d.slider()->setValue(c.slider - 10);
        QTest::keyClick(app.d.slider(), Qt::Key_Right);
        ASSERT_EQ(app.d.slider()->value(), c.slider);
        runFor(slack(100));
        EXPECT_NE(app.setting(), std::pair(QString::fromLatin1(c.sent.first), c.sent.second));
        app.d.levelBar()->setValue(50);
        releaseOnHandle(app.d.slider());
        EXPECT_EQ(app.d.levelBar()->value(), 1);
        const auto want = std::pair(QString::fromLatin1(c.sent.first), c.sent.second);
        EXPECT_TRUE(waitUntil([&] { return app.setting() == want; }, slack(5000)))
            << c.slider << " " << app.setting().first.toStdString() << " " << app.setting().second;
        EXPECT_EQ(app.window->panelText(TformMain::PanelMessage),
                  QString::fromUtf8(texts::BrightnessSent));
    }

    // The controller is at automatic 73. Shown again and hidden at once, the dialog still
    // takes the reply to its query.
    app.d.fixedMode()->setChecked(true);
    app.d.slider()->setValue(10);
    app.d.levelBar()->setValue(10);
    app.d.exitButton()->click();
    EXPECT_FALSE(app.d.isVisible());
    entry->trigger();
    app.d.hide();
    EXPECT_TRUE(waitUntil([&] { return app.d.slider()->value() == 200; }, slack(5000)));
    EXPECT_EQ(app.d.levelBar()->value(), 200);
    EXPECT_TRUE(app.d.automaticMode()->isChecked());
    EXPECT_EQ(app.setting(), std::pair(QStringLiteral("automatic"), 73)); // the reply set nothing
    EXPECT_TRUE(app.dialogs->shown.isEmpty()) << app.dialogs->shown.join(u'\n').toStdString();
}

// Over the network the query and the setting go to the checked device server, and the
// controller's reply comes back through it.
TEST(BrightnessDialog, NetworkPortSendsThroughTheDeviceServerAndReadsTheReply)
{
    TempDir home;
    AppWindow app(home.path());
    SignProcess sign({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")},
                     home.path() / "sign.json");
    ASSERT_TRUE(sign.ready());
    sendThroughRowOne(app.workspace, sign.tcp());
    const auto applied = [&] {
        return sign.state()[QStringLiteral("counters")]
            .toObject()[QStringLiteral("applied")]
            .toInt();
    };
    const int before = applied();

    TLEDset& d = *app.window->brightnessDialog();
    d.setAnswerWaitMs(slack(300));
    d.slider()->setValue(40);
    app.window->N9Click();
    EXPECT_TRUE(waitUntil([&] { return applied() > before; }, slack(5000))); // the query
    // The sign's controller starts at full brightness in fixed mode.
    EXPECT_TRUE(waitUntil([&] { return d.slider()->value() == 255; }, slack(5000)));
    runFor(slack(600)); // past the wait for an answer
    EXPECT_EQ(d.answerLabel()->text(), u8("控制器回報：固定模式，亮度 255"));
    d.slider()->setValue(200);
    releaseOnHandle(d.slider());
    const auto level = [&] {
        return sign.state()[QStringLiteral("brightness")]
            .toObject()[QStringLiteral("level")]
            .toInt();
    };
    EXPECT_TRUE(waitUntil([&] { return level() == 200; }, slack(5000)));
    // A setting is not answered, so the slider stays where it is put.
    d.slider()->setValue(40);
    runFor(slack(100));
    EXPECT_EQ(d.slider()->value(), 40);
    EXPECT_TRUE(app.dialogs->shown.isEmpty()) << app.dialogs->shown.join(u'\n').toStdString();
}

} // namespace
// A device server that takes the question and never answers: the dialog says so and keeps
// what it showed.
TEST(BrightnessDialog, NoAnswerIsToldAndTheLastSettingStays)
{
    TempDir home;
    AppWindow app(home.path());
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QCoreApplication::processEvents(); // the start-up is over before the port changes
    sendThroughRowOne(app.workspace, QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));
    TLEDset& d = *app.window->brightnessDialog();
    d.setAnswerWaitMs(slack(300));
    d.slider()->setValue(120);
    app.window->N9Click();
    EXPECT_TRUE(waitUntil([&] { return d.answerLabel()->text() == u8(texts::BrightNoAnswer); },
                          slack(5000)));
    EXPECT_EQ(d.slider()->value(), 120);
}

} // namespace led::test
