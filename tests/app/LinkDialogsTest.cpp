/*
 * Tests the two link dialogs. TfrmDisplayMachine shows the units as check boxes, sixteen rows of
 * sixteen, with one group box per row. It writes the ticked units into the settings' machine array
 * and reports the chosen units as text through unitPanelChanged. TformSetComport is run modally by
 * runWith, which queues timed steps. It either opens the serial device mapped to the chosen port
 * or accepts TCP/IP without opening any device. Every test builds a Bench, so the workspace sits
 * on a fresh temporary folder and its message boxes go to a ScriptedDialogs that records them.
 */
#include "AppFixture.h"

#include "app/link/TformSetComport.h"
#include "app/link/TfrmDisplayMachine.h"
#include "link/PseudoTerminal.h"
#include "support/Waits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

namespace led::test {
namespace {

// A workspace on a fresh folder whose questions the test answers.
struct Bench
{
    // Members initialise in declaration order: home, then appFirst, then workspace. That order
    // ensures the widgets application and the temporary folder both exist before the Workspace is
    // built on home.path().
    Bench() : appFirst(ensureWidgetsApp()), workspace(home.path())
    {
        // The workspace takes ownership of the scripted dialogs. The raw pointer kept in dialogs
        // lets a test read what was shown or asked while the workspace holds the object.
        auto owned = std::make_unique<ScriptedDialogs>();
        dialogs = owned.get();
        workspace.setDialogs(std::move(owned));
    }
    TempDir home;
    QApplication& appFirst;
    Workspace workspace;
    ScriptedDialogs* dialogs = nullptr;
};

// Returns the units whose boxes are ticked in the dialog, as a set, so comparisons ignore order.
std::set<int> checkedUnits(const TfrmDisplayMachine& d)
{
    std::set<int> units;
    for (int n = 0; n < UnitCount; ++n)
        if (d.unitBox(n)->isChecked())
            units.insert(n);
    return units;
}

// Only an entry equal to 1 counts as selected; any other value is treated as unselected.
std::set<int> machineUnits(const TSystemparameter& s)
{
    std::set<int> units;
    for (int n = 0; n < UnitCount; ++n)
        if (s.machine[n] == 1)
            units.insert(n);
    return units;
}

// Both ends are inclusive: range(10, 15) gives the six units 10 to 15, and from > to gives an
// empty set.
std::set<int> range(int from, int to)
{
    std::set<int> units;
    for (int n = from; n <= to; ++n)
        units.insert(n);
    return units;
}

// a is taken by value, so the caller's set is left unchanged.
std::set<int> join(std::set<int> a, const std::set<int>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// Object names are one-based while the captions show the zero-based unit, so CheckBox1 carries "0"
// and CheckBox256 carries "255".
TEST(UnitDialog, BoxesCarryTheirNumbersInSixteenRows)
{
    Bench b;
    TfrmDisplayMachine d(b.workspace);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("選擇輸出台數"));
    for (int n : {0, 15, 16, 255}) {
        QCheckBox* box = d.findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(n + 1));
        ASSERT_EQ(box, d.unitBox(n));
        EXPECT_EQ(box->text(), QString::number(n));
    }
    EXPECT_EQ(d.findChild<QCheckBox*>(QStringLiteral("CheckBox272"))->text(),
              QStringLiteral("16組"));
    // Only the first group starts ticked; every other group box starts clear.
    EXPECT_TRUE(d.groupBox(0)->isChecked());
    EXPECT_FALSE(d.groupBox(1)->isChecked());
    EXPECT_EQ(d.findChild<QPushButton*>(QStringLiteral("pbAll"))->text(),
              QStringLiteral("勾組全選"));
    EXPECT_EQ(d.findChild<QPushButton*>(QStringLiteral("pbClear"))->text(),
              QStringLiteral("勾組清除"));

    // Units 16 apart share a column; a group's units share a row with its box.
    d.show();
    // Units 3 and 19 are 16 apart, so they share a column. Units 16 and 31 are both in group 1, so
    // they share a row with groupBox(1).
    EXPECT_EQ(d.unitBox(3)->x(), d.unitBox(19)->x());
    EXPECT_EQ(d.unitBox(16)->y(), d.unitBox(31)->y());
    EXPECT_EQ(d.unitBox(16)->y(), d.groupBox(1)->y());
    EXPECT_LT(d.unitBox(0)->y(), d.unitBox(16)->y());
    // The laid-out dialog must fit within a 1280 by 800 screen.
    EXPECT_LE(d.width(), 1280);
    EXPECT_LE(d.height(), 800);
}

TEST(UnitDialog, GroupButtonsTouchOnlyTheCheckedGroups)
{
    struct Case
    {
        const char* name;
        std::set<int> groups;
        std::set<int> before;
        bool all; // "勾組全選", else "勾組清除"
        std::set<int> after;
    };
    // Group g covers units 16g to 16g+15. In "first and third", groups 0 and 2 tick 0–15 and
    // 32–47, and unit 100 is kept. In "clear one row", group 1 clears 16–31 out of 10–40, which
    // leaves 10–15, 32–40 and 200.
    const Case cases[] = {
        {"first and third", {0, 2}, {100}, true, join(join(range(0, 15), range(32, 47)), {100})},
        {"last only", {15}, {}, true, range(240, 255)},
        {"clear one row",
         {1},
         join(range(10, 40), {200}),
         false,
         join(join(range(10, 15), range(32, 40)), {200})},
        // Nothing left checked: the selection falls back on unit 0, the boxes stay empty.
        {"clear the last", {0}, {5}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        TfrmDisplayMachine d(b.workspace);
        // Every group box is set explicitly, because group 0 starts ticked and would otherwise
        // leak into each case.
        for (int g = 0; g < UnitGroupCount; ++g)
            d.groupBox(g)->setChecked(c.groups.count(g) > 0);
        for (int n : c.before)
            d.unitBox(n)->setChecked(true);

        (c.all ? d.allButton() : d.clearButton())->click();

        EXPECT_EQ(checkedUnits(d), c.after);
        // The buttons write the settings at once, without OK. When nothing is left ticked, the
        // settings hold unit 0 instead.
        EXPECT_EQ(machineUnits(b.workspace.settings()),
                  c.after.empty() ? std::set<int>{0} : c.after);
        // The buttons change unit boxes only; the group boxes keep the state the case gave them.
        for (int g = 0; g < UnitGroupCount; ++g)
            EXPECT_EQ(d.groupBox(g)->isChecked(), c.groups.count(g) > 0) << g;
    }
}

TEST(UnitDialog, ShowingLoadsTheSelectionAndOkStoresIt)
{
    Bench b;
    TSystemparameter& s = b.workspace.settings();
    // A selection made before the dialog is built must appear when the dialog is shown.
    s.machine[7] = 1;
    TfrmDisplayMachine d(b.workspace);
    QSignalSpy panel(&d, &TfrmDisplayMachine::unitPanelChanged);

    // Showing emits unitPanelChanged once; the text lists each selected unit followed by a space.
    d.show();
    EXPECT_EQ(checkedUnits(d), std::set<int>{7});
    ASSERT_EQ(panel.size(), 1);
    EXPECT_EQ(panel.takeFirst().at(0).toString(), QStringLiteral("傳送台號: 7 "));

    d.unitBox(7)->setChecked(false);
    d.unitBox(3)->setChecked(true);
    d.unitBox(12)->setChecked(true);
    // OK hides the dialog with Accepted, stores the ticks, and re-emits the panel text in
    // ascending unit order, here 3 then 12.
    d.okButton()->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(machineUnits(s), (std::set<int>{3, 12}));
    ASSERT_EQ(panel.size(), 1);
    EXPECT_EQ(panel.takeFirst().at(0).toString(), QStringLiteral("傳送台號: 3 12 "));

    // Outside the dialog the selection changes; the next showing follows it.
    s.machine.fill(0);
    s.machine[200] = 1;
    // The group box is ticked while the dialog is hidden; showing reloads the unit boxes only.
    d.groupBox(4)->setChecked(true);
    d.show();
    EXPECT_EQ(checkedUnits(d), std::set<int>{200});
    EXPECT_TRUE(d.groupBox(4)->isChecked()); // groups keep their state

    // No unit checked: the panel names none; the next transmission falls back on unit 0.
    d.unitBox(200)->setChecked(false);
    // The spy is emptied so that only the signal from this OK is counted.
    panel.clear();
    d.okButton()->click();
    // Unlike the group buttons and Cancel, OK with nothing ticked leaves the machine array all
    // zero.
    EXPECT_TRUE(machineUnits(s).empty());
    ASSERT_EQ(panel.size(), 1);
    EXPECT_EQ(panel.takeFirst().at(0).toString(), QStringLiteral("傳送台號: "));
}

TEST(UnitDialog, LeaveKeepsTheBoxesButNotThePanel)
{
    Bench b;
    TSystemparameter& s = b.workspace.settings();
    s.machine[1] = 1;
    TfrmDisplayMachine d(b.workspace);
    d.show();
    QSignalSpy panel(&d, &TfrmDisplayMachine::unitPanelChanged);

    d.unitBox(1)->setChecked(false);
    d.unitBox(42)->setChecked(true);
    d.cancelButton()->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(machineUnits(s), std::set<int>{42});
    // selectedUnits holds the chosen unit numbers one byte each; here that is the single unit 42.
    EXPECT_EQ(s.selectedUnits, Bytes(1, '\x2a'));
    EXPECT_EQ(panel.size(), 0);

    // Left with nothing checked: unit 0 stands in.
    d.show();
    d.unitBox(42)->setChecked(false);
    d.cancelButton()->click();
    // Cancel with nothing ticked puts unit 0 into both the machine array and selectedUnits.
    EXPECT_EQ(machineUnits(s), std::set<int>{0});
    EXPECT_EQ(s.selectedUnits, Bytes(1, '\0'));
}

// Runs the dialog modally while the steps act on it, one per turn of the event loop; the
// dialog is ended after the time bound so that a fault cannot hang the test.
TformSetComport::Result runWith(TformSetComport& d, std::vector<std::function<void()>> steps)
{
    // Steps fire 10 ms apart, the first at 10 ms. Each timer is owned by d, so its timers go away
    // with the dialog.
    int delay = 0;
    for (auto& step : steps)
        QTimer::singleShot(delay += 10, &d, step);
    // This fallback ends run() with Rejected if the steps never close the dialog.
    QTimer::singleShot(slack(5000), &d, [&d] { d.done(QDialog::Rejected); });
    // run() blocks in the dialog's own event loop, and the queued steps fire while it runs.
    return d.run();
}

TEST(PortDialog, ListsEveryPortWithItsDevice)
{
    Bench b;
    // A map built from one path assigns that device to COM1; the other COM entries get no device.
    b.workspace.ports() = ComPortMap({QStringLiteral("/dev/ttyUSB0")});
    TformSetComport d(b.workspace);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("請重新設定通訊埠"));
    QComboBox* list = d.findChild<QComboBox*>(QStringLiteral("cmbComport"));
    ASSERT_EQ(list, d.portList());
    // There are sixteen entries: COM1 to COM15, then TCP/IP at index 15. A COM label is followed
    // by its mapped device path.
    ASSERT_EQ(list->count(), 16);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_TRUE(list->itemText(0).startsWith(QStringLiteral("COM1 ")));
    EXPECT_TRUE(list->itemText(0).contains(QStringLiteral("/dev/ttyUSB0")));
    EXPECT_TRUE(list->itemText(14).startsWith(QStringLiteral("COM15 ")));
    EXPECT_EQ(list->itemText(15), QStringLiteral("TCP/IP"));
}

TEST(PortDialog, OkOpensTheChosenPortOrStaysOpen)
{
    Bench b;
    PseudoTerminal line;
    ASSERT_TRUE(line.ok());
    // Only COM1 reaches the pseudo terminal's slave side, so choosing COM2 cannot open.
    b.workspace.ports() = ComPortMap({line.slavePath()}); // COM2 has no device
    // The starting port 5 must be replaced by the port finally chosen.
    b.workspace.settings().port = 5;
    TformSetComport d(b.workspace);

    bool stayedOpen = false;
    // Step one picks COM2, whose open fails, so a message is shown and the dialog stays up. Step
    // two records that the dialog is still visible. Step three picks COM1, which opens and ends
    // the dialog.
    const auto result = runWith(d, {[&] {
                                        d.selectPort(2);
                                        d.okButton()->click();
                                    },
                                    [&] { stayedOpen = d.isVisible(); },
                                    [&] {
                                        d.selectPort(1);
                                        d.okButton()->click();
                                    }});
    EXPECT_EQ(result, TformSetComport::Result::Chosen);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(b.dialogs->shown.size(), 1);
    EXPECT_TRUE(b.dialogs->shown[0].startsWith(QStringLiteral("無法設定此通訊埠，請重新設定!")));
    EXPECT_EQ(d.chosenPort(), 1);
    EXPECT_EQ(b.workspace.settings().port, 1);
    EXPECT_TRUE(b.workspace.serial().isOpen());
    // portName may be shorter than the full device path, so it is compared as a suffix of the
    // slave path.
    EXPECT_TRUE(line.slavePath().endsWith(b.workspace.serial().portName()));
}

TEST(PortDialog, CancelAsksToQuitAndTcpNeedsNoDevice)
{
    {
        Bench b;
        b.workspace.settings().port = 3;
        TformSetComport d(b.workspace);
        // Cancel returns Quit, leaves the stored port at 3 and shows no message.
        EXPECT_EQ(runWith(d, {[&] { d.cancelButton()->click(); }}), TformSetComport::Result::Quit);
        EXPECT_EQ(b.workspace.settings().port, 3);
        EXPECT_TRUE(b.dialogs->shown.isEmpty());
    }
    {
        Bench b;
        // An empty map means no serial devices at all; TCP/IP is still accepted and no serial port
        // is opened.
        b.workspace.ports() = ComPortMap();
        TformSetComport d(b.workspace);
        const auto result = runWith(d, {[&] {
                                        d.selectPort(PortTcpIp);
                                        d.okButton()->click();
                                    }});
        EXPECT_EQ(result, TformSetComport::Result::Chosen);
        EXPECT_EQ(b.workspace.settings().port, PortTcpIp);
        EXPECT_FALSE(b.workspace.serial().isOpen());
    }
}

} // namespace
} // namespace led::test
