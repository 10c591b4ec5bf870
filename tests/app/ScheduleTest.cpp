// The schedule window: its rows, their checks, the .SCH and the table at a virtual sign.

#include "core/protocol/Schedule.h"
#include "AppFixture.h"
#include "app/control/TformSchedule.h"
#include "app/link/TfrmSend.h"
#include "core/text/Cp950.h"
#include "link/ComPortMap.h"
#include "qtsupport/Texts.h"
#include "support/SignProcess.h"
#include "support/Waits.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace led::test {
namespace {

// Converts a UTF-8 literal to the CP950 bytes the .SCH file holds. A literal that fails to convert
// yields an empty array, so the mistake shows up as a failed comparison rather than an exception.
QByteArray big5(const std::string& utf8)
{
    return QByteArray::fromStdString(utf8ToCp950(utf8).value_or(std::string()));
}

// Sends a synthetic focus-out, which triggers the window's field checks without moving real focus.
// The processEvents call lets a complaint queued after the focus change reach the dialog recorder
// before the caller inspects it.
void leave(QWidget* field)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(field, &out);
    QCoreApplication::processEvents(); // the complaint comes after the focus change
}

// One schedule row as the test enters it. n is the 1-based row number, day and mode are combo
// indexes, and time is the six-digit text typed into the time field. first and last are screen
// numbers, used only when mode is 0.
struct Row
{
    int n;
    bool inUse;
    int day;
    const char* time;
    int mode;
    int first, last;
};

// setText does not emit textEdited, so the signal is emitted by hand to run whatever the window
// does on an edit. The screens are set after the mode, and only for mode 0, because the mode list
// resets and locks them.
void fill(TformSchedule& w, const Row& r)
{
    w.useBox(r.n)->setChecked(r.inUse);
    w.dayList(r.n)->setCurrentIndex(r.day);
    w.timeField(r.n)->setText(QString::fromLatin1(r.time));
    emit w.timeField(r.n)->textEdited(w.timeField(r.n)->text());
    w.modeList(r.n)->setCurrentIndex(r.mode);
    if (r.mode == 0) {
        w.firstScreen(r.n)->setValue(r.first);
        w.lastScreen(r.n)->setValue(r.last);
    }
}

// w is bound in the member initializer from window, which the AppWindow base has already built,
// since bases initialize before members.
struct ScheduleWindow : AppWindow
{
    explicit ScheduleWindow(const std::filesystem::path& home)
        : AppWindow(home), w(*window->scheduleWindow())
    {}
    // A named project, so that the .SCH is written.
    void name(const char* project)
    {
        // Saving the project under a name gives settings().schPath a place on disk. ASSERT in a
        // void helper only returns from the helper, so the calling test goes on after a failure.
        ASSERT_TRUE(workspace.project().saveAs(workspace.home() / "DATA" / project).ok);
    }
    QByteArray sch()
    {
        // Reads the .SCH at whatever path the settings name right now. A missing file gives an
        // empty array, which the later startsWith and endsWith checks then fail.
        QFile f(QString::fromStdString(workspace.settings().schPath.string()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    TformSchedule& w;
};

TEST(ScheduleWindow, RowsReachTheSignAsTheirTableBytes)
{
    TempDir home;
    ScheduleWindow app(home.path());
    // The simulator listens on a pseudo-terminal and records what it receives in sign.json, which
    // sign.state() reads back.
    SignProcess sign({QStringLiteral("--pty")}, home.path() / "sign.json");
    ASSERT_TRUE(sign.ready());
    // Port 3 is redirected by setting the environment variable ComPortMap names for it to the pty
    // path, then choosing port 3 in the settings. The variable is unset at the end so later tests
    // see the normal mapping.
    const QByteArray com3 = ComPortMap::environmentName(3).toLatin1();
    qputenv(com3.constData(), sign.pty().toLocal8Bit());
    app.workspace.settings().port = 3;

    // The two rows of the help text, a Sunday row at the screen limit, six rows unused.
    const std::array<Row, 3> rows = {{
        {1, true, 0, "080000", 0, 1, 10},
        {2, true, 0, "170000", 1, 0, 0},
        {3, true, 7, "235900", 0, 254, 254},
    }};
    // One expected hex row per schedule row, in order 1 to 9. Rows 4 to 9 are the untouched
    // default and are all identical.
    const std::array<const char*, 9> expected = {
        "00 00 08 00 00 00 00 01 00 01 00 08 08 00 01 0A",
        "00 01 07 00 00 00 00 00 00 00 00 08 11 00 00 00",
        "07 02 03 05 09 02 05 04 02 05 04 00 17 3B FE FE",
        "08 00 00 00 00 00 00 01 00 00 01 07 00 00 01 01",
        "08 00 00 00 00 00 00 01 00 00 01 07 00 00 01 01",
        "08 00 00 00 00 00 00 01 00 00 01 07 00 00 01 01",
        "08 00 00 00 00 00 00 01 00 00 01 07 00 00 01 01",
        "08 00 00 00 00 00 00 01 00 00 01 07 00 00 01 01",
        "08 00 00 00 00 00 00 01 00 00 01 07 00 00 01 01",
    };
    app.window->openSchedule();
    for (const Row& r : rows)
        fill(app.w, r);
    // Row 2 uses mode 1, which locks its screen range, so its first-screen box must be disabled.
    EXPECT_FALSE(app.w.firstScreen(2)->isEnabled());
    app.w.sendButton()->click();

    // Rebuilds the sign's reported table on every call, upper-cased so the comparison does not
    // depend on the simulator's hex case.
    const auto table = [&] {
        QStringList hex;
        for (const auto& row : sign.state()[QStringLiteral("schedule")].toArray())
            hex << row.toObject()[QStringLiteral("hex")].toString().toUpper();
        return hex;
    };
    QStringList want;
    for (const char* row : expected)
        want << QString::fromLatin1(row);
    // Polls until the sign holds the whole table or the slack-scaled 5 s runs out. On failure it
    // prints what the sign actually holds.
    EXPECT_TRUE(waitUntil([&] { return table() == want; }, slack(5000)))
        << table().join(u'\n').toStdString();
    // A successful send also turns on the sign's timer flag, and success is reported both in the
    // message panel and in exactly one dialog captioned 訊息.
    EXPECT_TRUE(sign.state()[QStringLiteral("timer")].toBool());
    EXPECT_EQ(app.window->panelText(TformMain::PanelMessage), u8(texts::ScheduleSentPanel));
    EXPECT_EQ(app.dialogs->shown, QStringList{u8(texts::ScheduleSentBox)});
    EXPECT_EQ(app.dialogs->captions, QStringList{u8("訊息")});
    qunsetenv(com3.constData());
}

TEST(ScheduleWindow, NetworkPortSendsThroughTheDeviceServer)
{
    TempDir home;
    ScheduleWindow app(home.path());
    // The simulator listens on TCP port 0, an ephemeral port. sendThroughRowOne then points device
    // row 1 at the address it got.
    SignProcess sign({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")},
                     home.path() / "sign.json");
    ASSERT_TRUE(sign.ready());
    sendThroughRowOne(app.workspace, sign.tcp());

    app.window->openSchedule();
    fill(app.w, {9, true, 1, "063000", 0, 2, 3});
    app.w.sendButton()->click();
    // Only row 9 is filled, so only the ninth reported row is compared. The lambda returns an
    // empty string until all nine rows have arrived, which keeps waitUntil polling.
    const auto last = [&] {
        const QJsonArray rows = sign.state()[QStringLiteral("schedule")].toArray();
        return rows.size() == 9 ? rows[8].toObject()[QStringLiteral("hex")].toString().toUpper()
                                : QString();
    };
    EXPECT_TRUE(waitUntil(
        [&] { return last() == QStringLiteral("01 00 06 03 00 00 00 02 00 00 03 01 06 1E 02 03"); },
        slack(5000)))
        << last().toStdString();
    EXPECT_EQ(app.dialogs->shown, QStringList{u8(texts::ScheduleSentBox)});

    // Nobody listening: the failure is told, and nothing claims the schedule went out.
    QTcpServer closed;
    // Listening and then closing yields a local port with nobody behind it, so the connection is
    // refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    app.workspace.devices().row(1).port = std::to_string(closed.serverPort());
    closed.close();
    app.dialogs->shown.clear();
    // The panel is cleared first so that the later non-empty check can only pass on a message
    // written by this failed send.
    app.window->showMessage(QString());
    app.w.sendButton()->click();
    // Exactly one dialog appears and it is not the success box. The panel carries some text other
    // than the success message.
    ASSERT_EQ(app.dialogs->shown.size(), 1);
    EXPECT_NE(app.dialogs->shown.front(), u8(texts::ScheduleSentBox));
    EXPECT_FALSE(app.window->panelText(TformMain::PanelMessage).isEmpty());
    EXPECT_NE(app.window->panelText(TformMain::PanelMessage), u8(texts::ScheduleSentPanel));
}

TEST(ScheduleWindow, FieldsAreCheckedWhenLeft)
{
    TempDir home;
    ScheduleWindow app(home.path());
    TformSchedule& w = app.w;
    app.window->openSchedule();

    struct TimeCase
    {
        const char* text;
        bool complains;
    };
    // Hours 25, minutes 60, seconds 60 and a two-digit text all complain. 23:59:59 and 00:00:00
    // are the bounds that pass.
    for (const TimeCase& c :
         {TimeCase{"250000", true}, TimeCase{"236000", true}, TimeCase{"235960", true},
          TimeCase{"12", true}, TimeCase{"235959", false}, TimeCase{"000000", false}}) {
        app.dialogs->shown.clear();
        w.timeField(4)->setText(QString::fromLatin1(c.text));
        leave(w.timeField(4));
        EXPECT_EQ(app.dialogs->shown, c.complains ? QStringList{u8(texts::BadTime)} : QStringList())
            << c.text;
    }

    // A first screen past the last takes it along; a last screen left below the first
    // goes back to it with a complaint.
    app.dialogs->shown.clear();
    // Raising the first screen to 5, above the default last screen of 1, drags the last screen up
    // to 5 at once, without any focus-out.
    w.firstScreen(5)->setValue(5);
    EXPECT_EQ(w.lastScreen(5)->value(), 5);

    // A last screen of 3 below the first of 5 is only checked on leaving. It is then put back to
    // 5, the first screen, with the FirstAfterLast complaint.
    w.lastScreen(5)->setValue(3);
    leave(w.lastScreen(5));
    EXPECT_EQ(app.dialogs->shown, QStringList{u8(texts::FirstAfterLast)});
    EXPECT_EQ(w.lastScreen(5)->value(), 5);

    // Two wrong times: leaving one for the other complains once, and the focus put back
    // does not start a second round.
    app.dialogs->shown.clear();
    w.timeField(7)->setText(QStringLiteral("990000"));
    w.timeField(8)->setText(QStringLiteral("880000"));
    // The two focus-outs are sent back to back with no processing between them. runFor then gives
    // any queued complaint a scaled 50 ms to appear, and only one BadTime may be recorded.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w.timeField(7), &out);
    QCoreApplication::sendEvent(w.timeField(8), &out);
    runFor(slack(50));
    EXPECT_EQ(app.dialogs->shown, QStringList{u8(texts::BadTime)});

    // "關閉" is screens 0 to 0, locked; "顯示" gives them back at 1.
    w.modeList(6)->setCurrentIndex(1);
    // Mode index 1 forces the screens to 0..0 and disables them. Going back to index 0 sets both
    // to 1 and enables them again.
    EXPECT_EQ(std::pair(w.firstScreen(6)->value(), w.lastScreen(6)->value()), std::pair(0, 0));
    EXPECT_FALSE(w.lastScreen(6)->isEnabled());
    w.modeList(6)->setCurrentIndex(0);
    EXPECT_EQ(std::pair(w.firstScreen(6)->value(), w.lastScreen(6)->value()), std::pair(1, 1));
    EXPECT_TRUE(w.lastScreen(6)->isEnabled());

    app.dialogs->shown.clear();
    // The help box shows the help lines joined with CRLF. Only captions.back() is checked because
    // captions were never cleared and hold the earlier complaints too.
    w.helpButton()->click();
    QStringList help;
    for (const char* line : texts::ScheduleHelpLines)
        help << u8(line);
    EXPECT_EQ(app.dialogs->shown, QStringList{help.join(QStringLiteral("\r\n"))});
    EXPECT_EQ(app.dialogs->captions.back(), u8("輔助訊息"));
}

// The .SCH location follows the project name. An unnamed project writes nothing. A named one loads
// the file when the window shows and writes it when the window hides or the project is saved.
TEST(ScheduleWindow, ScheduleFileFollowsTheProject)
{
    TempDir home;
    ScheduleWindow app(home.path());
    TformSchedule& w = app.w;

    // The unnamed project writes nothing, and its edits are gone at the next showing.
    app.window->openSchedule();
    fill(w, {1, true, 3, "101500", 0, 2, 4});
    // Leaving the schedule of an unnamed project shows SaveAfterLeaving and creates no file. The
    // next opening shows defaults again: unchecked, last screen 1.
    w.exitButton()->click();
    EXPECT_EQ(app.dialogs->shown, QStringList{u8(texts::SaveAfterLeaving)});
    EXPECT_FALSE(std::filesystem::exists(app.workspace.settings().schPath));
    app.window->openSchedule();
    EXPECT_FALSE(w.useBox(1)->isChecked());
    EXPECT_EQ(w.lastScreen(1)->value(), 1);
    w.reject();

    app.name("SHOP.CFG");
    QFile f(QString::fromStdString(app.workspace.settings().schPath.string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray image;
    // One CP950 line per row: 定時 with the row number, then use, day, time, mode, first and last,
    // separated by spaces and ended by CRLF. Row 3 gets distinct values so the load can be checked
    // field by field.
    for (int n = 1; n <= 9; ++n)
        image += big5(n == 3 ? "定時3 0 6 123000 0 5 12\r\n"
                             : "定時" + std::to_string(n) + " 0 0 000000 0 1 1\r\n");
    f.write(image);
    f.close();

    // Row 3 loads as use 0 → unchecked, day 6 → 星期六, 123000 → 12:30:00, mode 0 → 顯示, screens 5 and
    // 12.
    app.window->openSchedule();
    EXPECT_FALSE(w.useBox(3)->isChecked());
    EXPECT_EQ(w.dayList(3)->currentText(), u8("星期六"));
    EXPECT_EQ(w.timeField(3)->text(), QStringLiteral("12:30:00"));
    EXPECT_EQ(w.modeList(3)->currentText(), u8("顯示"));
    EXPECT_EQ(std::pair(w.firstScreen(3)->value(), w.lastScreen(3)->value()), std::pair(5, 12));

    // Hiding writes the rows; so does saving the project after the window closed.
    fill(w, {1, true, 0, "080000", 0, 1, 10});
    // reject() hides the dialog, which writes the rows. Row 1, filled just before, becomes the
    // first line: use 1, day 0, 080000, mode 0, screens 1 to 10.
    w.reject();
    EXPECT_TRUE(app.sch().startsWith(big5("定時1 1 0 080000 0 1 10\r\n")))
        << app.sch().toStdString();
    // The workspace schedule is edited with the window closed. Saving the project still rewrites
    // the file, with row 9 now in use as its last line.
    app.workspace.schedule().rows[8].inUse = true;
    ASSERT_TRUE(app.workspace.project().save().ok);
    EXPECT_TRUE(app.sch().endsWith(big5("定時9 1 0 000000 0 1 1\r\n")));
}

TEST(ScheduleWindow, TimerMenuOpensTheWindowAndSwitchesTheTimerOn)
{
    TempDir home;
    ScheduleWindow app(home.path());
    auto* open = app.window->findChild<QAction*>(QStringLiteral("SetTimerOpen"));
    ASSERT_TRUE(open->isEnabled());
    // Settime stays 0 while the window is open and becomes 1 on close, even without a send. The
    // open action is then checked and the close action unchecked.
    app.workspace.settings().Settime = 0;
    open->trigger();
    EXPECT_TRUE(app.w.isVisible());
    EXPECT_TRUE(app.w.isModal());
    EXPECT_EQ(app.workspace.settings().Settime, 0);
    app.w.reject(); // closed without sending
    EXPECT_EQ(app.workspace.settings().Settime, 1);
    EXPECT_TRUE(open->isChecked());
    EXPECT_FALSE(app.window->findChild<QAction*>(QStringLiteral("SetTimerClose"))->isChecked());

    // The warning after an upload with the timer on leads here as well.
    emit app.window->sendDialog()->scheduleRequested();
    EXPECT_TRUE(app.w.isVisible());
    EXPECT_TRUE(app.w.isModal());
    app.w.reject();
}

} // namespace
} // namespace led::test
