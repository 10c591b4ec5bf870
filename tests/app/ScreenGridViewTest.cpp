/*
 * Drives the main window's screen grid through real keyboard, mouse and input-method events, and
 * checks both the row widgets and the workspace document behind them. The Grid fixture activates
 * the window, then reaches rows by grid position 1 to 8, while the scroll bar picks which screen
 * the first row shows. A grid row's buffer and the document screen it maps to can therefore
 * differ. putScreen writes into the document and reloads the rows, whereas typed text stays in the
 * row until an operation carries it into the document. Other tests cover save and reopen, the
 * colour panels, zoom kept in BAKART.INI and a repaint time bound.
 */
#include "AppFixture.h"

#include "app/editor/ScreenGridView.h"
#include "core/text/Cp950.h"
#include "support/Waits.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace led::test {
namespace {

using app::GridRowField;
using app::ScreenGridView;

// CP950 byte pairs. A Chinese character takes two bytes of row text and two attribute bytes, which
// the copy and colour tests count on.
const Bytes Zhong = "\xA4\xA4"; // 中
const Bytes Wen = "\xA4\xE5";   // 文

// Reads a whole file, or returns an empty array when it cannot be opened.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The main window, active, with its grid at hand.
struct Grid : AppWindow
{
    explicit Grid(const std::filesystem::path& home) : AppWindow(home)
    {
        window->activateWindow();
        // Activation puts the focus in row 1; the tests start after it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), slack(3000)));
        QCoreApplication::processEvents();
    }
    // Rows are addressed by grid position 1 to 8, not by screen. text() reads the grid row's
    // buffer, which can hold edits the document does not have yet.
    ScreenGridView& view() { return *window->gridView(); }
    ScreenGrid& grid() { return window->grid(); }
    GridRowField* field(int r) { return view().field(r); }
    const Bytes& text(int r) { return grid().row(r).text(); }
    QAction* tool(const char* name)
    {
        return window->findChild<QAction*>(QString::fromLatin1(name));
    }
    void focus(int r)
    {
        field(r)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    // Returns the grid row number of the focused row field, or 0 when no row field has focus.
    int focusedRow()
    {
        GridRowField* f = view().focusedField();
        return f ? f->row() : 0;
    }
    // Puts screens straight into the document, as a whole-document operation would.
    void putScreen(int screen, const Bytes& text, const Bytes& attr)
    {
        // Replaces the screen's text and attributes in the document. reloadRows then refreshes the
        // visible rows from it.
        workspace.document().content(screen) = {text, attr};
        grid().reloadRows();
    }
    void commit(QWidget* target, const QString& text)
    {
        // A commit-only input-method event, the way an input method delivers finished text. The
        // tests use it to enter Chinese characters.
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(target, &event);
    }
};

} // namespace

// Each row's widgets carry numbered object names, the front and rear combos hold 25 and 29
// entries, and the scroll bar ends at MaxViewTop.
TEST(ScreenGridView, RowsShowTheirScreensAndControls)
{
    TempDir home;
    Grid g(home.path());
    ScreenGridView& v = g.view();
    for (int r = 1; r <= ScreenGrid::RowCount; ++r) {
        EXPECT_EQ(v.number(r)->objectName(), QStringLiteral("StaticText%1").arg(r));
        EXPECT_EQ(v.number(r)->text(), QString::number(r));
        EXPECT_EQ(v.displayBox(r)->objectName(), QStringLiteral("Checkdis%1").arg(r));
        EXPECT_EQ(v.combo(r, RowCombo::Speed)->objectName(), QStringLiteral("Cmbmove%1").arg(r));
        EXPECT_EQ(v.combo(r, RowCombo::Stay)->objectName(), QStringLiteral("cmbDelay%1").arg(r));
        EXPECT_EQ(v.combo(r, RowCombo::Front)->objectName(), QStringLiteral("cmbFront%1").arg(r));
        EXPECT_EQ(v.combo(r, RowCombo::Split)->objectName(), QStringLiteral("cmbSplit%1").arg(r));
        EXPECT_EQ(v.combo(r, RowCombo::Rear)->objectName(), QStringLiteral("cmbRear%1").arg(r));
    }
    EXPECT_EQ(v.combo(1, RowCombo::Front)->count(), 25);
    EXPECT_EQ(v.combo(1, RowCombo::Rear)->count(), 29);
    EXPECT_EQ(v.scrollBar()->objectName(), QStringLiteral("scrollbarMsg"));
    EXPECT_EQ(v.scrollBar()->maximum(), ScreenGrid::MaxViewTop);

    // Tab goes through a row left to right, then to the next row.
    QStringList order;
    // Walks the focus chain from row 1's display box, skipping widgets that take no focus or are
    // hidden. It expects row 1's seven stops, with the text field between split and rear, then row
    // 2's box.
    QWidget* w = v.displayBox(1);
    for (int i = 0; i < 8; ++i, w = w->nextInFocusChain()) {
        while (w->focusPolicy() == Qt::NoFocus || !w->isVisible())
            w = w->nextInFocusChain();
        order << w->objectName();
    }
    EXPECT_EQ(order, QStringList({"Checkdis1", "Cmbmove1", "cmbDelay1", "cmbFront1", "cmbSplit1",
                                  "Edit1", "cmbRear1", "Checkdis2"}));
}

TEST(ScreenGridView, AnEditSurvivesScrollingAwayAndBack)
{
    TempDir home;
    Grid g(home.path());
    // Typed ASCII plus a committed Chinese character go into row 2. PageDown then moves the top by
    // 8, so grid row 2 shows screen 10, which is empty.
    g.focus(2);
    QTest::keyClicks(g.field(2), QStringLiteral("ab"));
    g.commit(g.field(2), QStringLiteral("中"));
    EXPECT_EQ(g.text(2), "ab" + Zhong);

    QTest::keyClick(g.field(2), Qt::Key_PageDown);
    EXPECT_EQ(g.view().scrollBar()->value(), 8);
    EXPECT_EQ(g.view().number(2)->text(), QStringLiteral("10"));
    EXPECT_TRUE(g.text(2).empty());
    // The focus stays on grid row 2 instead of following screen 2 off the view, and the edit has
    // reached the document before the row was reused.
    EXPECT_EQ(g.focusedRow(), 2) << "the focus stays in its grid row";
    EXPECT_EQ(g.workspace.document().content(2).text, "ab" + Zhong);

    g.view().scrollBar()->setValue(0);
    EXPECT_EQ(g.text(2), "ab" + Zhong);
    EXPECT_EQ(g.view().number(2)->text(), QStringLiteral("2"));
}

TEST(ScreenGridView, KeysMoveBetweenRowsAndScreens)
{
    struct Case
    {
        int top, row;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int expectTop, expectRow;
    };
    // Grid row r at top t shows screen t+r, and t runs from 0 to 248. So row 6 at top 248 is
    // screen 254, and Down there goes nowhere. Up on row 1 scrolls by one (10 → 9) or stays at top
    // 0, and Down on row 8 scrolls (0 → 1). PageUp and PageDown move by 8, clamped (3 → 0, 245 →
    // 248), and Ctrl+Home and Ctrl+End jump to either end while keeping the row.
    const Case cases[] = {
        {248, 6, Qt::Key_Down, Qt::NoModifier, 248, 6}, // row 7 shows nothing
        {248, 6, Qt::Key_Up, Qt::NoModifier, 248, 5},
        {248, 1, Qt::Key_Home, Qt::ControlModifier, 0, 1},
        {0, 3, Qt::Key_End, Qt::ControlModifier, 248, 3},
        {3, 4, Qt::Key_PageUp, Qt::NoModifier, 0, 4},
        {245, 2, Qt::Key_PageDown, Qt::NoModifier, 248, 2},
        {0, 5, Qt::Key_PageUp, Qt::NoModifier, 0, 5},
        {0, 1, Qt::Key_Up, Qt::NoModifier, 0, 1},
        {10, 1, Qt::Key_Up, Qt::NoModifier, 9, 1},
        {0, 8, Qt::Key_Down, Qt::NoModifier, 1, 8},
        {0, 3, Qt::Key_Down, Qt::NoModifier, 0, 4},
    };
    TempDir home;
    Grid g(home.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "top " << c.top << " row " << c.row << " key " << c.key);
        g.view().scrollBar()->setValue(c.top);
        g.focus(c.row);
        QTest::keyClick(g.field(c.row), c.key, c.mods);
        EXPECT_EQ(g.view().scrollBar()->value(), c.expectTop);
        EXPECT_EQ(g.grid().viewTop(), c.expectTop);
        EXPECT_EQ(g.focusedRow(), c.expectRow);
    }

    // At the end rows 7 and 8 would show screens 255 and 256: they are hidden.
    g.view().scrollBar()->setValue(248);
    EXPECT_EQ(g.view().number(6)->text(), QStringLiteral("254"));
    for (int r : {7, 8}) {
        EXPECT_FALSE(g.view().number(r)->isVisible());
        EXPECT_FALSE(g.field(r)->isVisible());
        EXPECT_FALSE(g.view().combo(r, RowCombo::Rear)->isVisible());
    }
    EXPECT_TRUE(g.field(6)->isVisible());
}

TEST(ScreenGridView, CopyAndPasteBetweenRowsKeepColours)
{
    TempDir home;
    Grid g(home.path());
    const Bytes text = Zhong + Wen + "A";
    // Two Chinese characters and one letter make five text bytes, matched by five attribute bytes.
    const Bytes attr = "\x01\x01\x0D\x0D\x03";
    g.putScreen(1, text, attr);
    const TContect copied = g.grid().row(1).content();

    // Through the keys of the row.
    g.focus(1);
    // Shift+End selects the whole row. Ctrl+C and Ctrl+V then carry text and attributes together
    // into row 2.
    QTest::keyClick(g.field(1), Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(g.field(1), Qt::Key_C, Qt::ControlModifier);
    g.focus(2);
    QTest::keyClick(g.field(2), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(g.grid().row(2).content(), copied);

    // Through the tool buttons, which wait for a selection made with the mouse.
    g.focus(1);
    // The drag is in pixels scaled by zoom. Releasing at zoom*(1+8*4)+1 yields a paste of the two
    // Chinese characters and the first four attribute bytes, so the selection covers four bytes.
    const int zoom = g.field(1)->zoom();
    QTest::mousePress(g.field(1), Qt::LeftButton, {}, QPoint(zoom * 2, 4));
    QTest::mouseRelease(g.field(1), Qt::LeftButton, {}, QPoint(zoom * (1 + 8 * 4) + 1, 4));
    ASSERT_TRUE(g.tool("sbCopy")->isEnabled());
    g.tool("sbCopy")->trigger();
    g.focus(3);
    g.tool("sbPaste")->trigger();
    EXPECT_EQ(g.text(3), Zhong + Wen);
    EXPECT_EQ(g.grid().row(3).attributes(), copied.attr.substr(0, 4));

    // Ctrl+X in a row cuts; it does not end the program.
    g.focus(2);
    QTest::keyClick(g.field(2), Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(g.field(2), Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(g.text(2).empty());
    EXPECT_TRUE(g.window->isVisible());
    EXPECT_TRUE(g.dialogs->asked.isEmpty());
}

TEST(ScreenGridView, InsertAndDeleteLineShiftTheScreens)
{
    TempDir home;
    Grid g(home.path());
    g.putScreen(1, "A", "\x01");
    g.putScreen(2, "B", "\x01");
    g.focus(1);
    QTest::keyClick(g.field(1), Qt::Key_End);
    // The x stays in row 1's buffer. The insert-line tool, triggered from row 2, first carries it
    // into screen 1 as "Ax".
    QTest::keyClicks(g.field(1), QStringLiteral("x")); // not yet in the document
    g.focus(2);

    // Whatever its object name, this action inserts: screen 2 becomes empty and B moves down to
    // screen 3.
    g.tool("sbDeleteLine")->trigger(); // "新增一行"
    Document& doc = g.workspace.document();
    EXPECT_EQ(doc.content(1).text, "Ax");
    EXPECT_TRUE(doc.content(2).text.empty());
    EXPECT_EQ(doc.content(3).text, "B");
    EXPECT_EQ(g.text(3), "B");
    EXPECT_TRUE(g.text(2).empty());

    // The recorder hands out answers in order. false cancels and leaves B at 3; true deletes and
    // shifts it back to 2. The question is recorded as caption|text.
    g.dialogs->answers = {false};
    g.tool("SpeedButton1")->trigger(); // "刪除一行", cancelled
    EXPECT_EQ(g.text(3), "B");
    g.dialogs->answers = {true};
    g.tool("SpeedButton1")->trigger();
    EXPECT_EQ(g.dialogs->asked.back(), QStringLiteral("確認|確定刪除一行？"));
    EXPECT_EQ(doc.content(2).text, "B");
    EXPECT_EQ(g.text(2), "B");
}

TEST(ScreenGridView, SaveAndReopenKeepWhatTheRowsShow)
{
    TempDir home;
    Grid g(home.path());
    ScreenGridView& v = g.view();
    g.focus(4);
    g.commit(g.field(4), QStringLiteral("中文"));
    // Ticking the box and stepping the front combo with Down both mark the window modified.
    QTest::mouseClick(v.displayBox(4), Qt::LeftButton);
    QComboBox* front = v.combo(4, RowCombo::Front);
    front->setFocus();
    const int frontBefore = front->currentIndex();
    QTest::keyClick(front, Qt::Key_Down);
    const QString frontChosen = front->currentText();
    EXPECT_EQ(front->currentIndex(), frontBefore + 1);
    EXPECT_TRUE(g.window->isWindowModified());

    // files supplies the path the next file dialog returns, so one path is pushed before each file
    // action.
    g.dialogs->files.push_back(g.data(QStringLiteral("abc.CFG")));
    g.window->SaveFileClick();
    // Saving as abc.CFG writes abc.MSG holding the CP950 bytes, and screen 4's display flag
    // becomes 1.
    const QByteArray saved = fileBytes(g.data(QStringLiteral("abc.MSG")));
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_TRUE(saved.contains(QByteArray::fromStdString(Zhong + Wen)));
    EXPECT_EQ(g.workspace.document().screen(4).display, 1);

    // New clears row 4 and its box. Reopening abc.CFG restores the text, the box and the chosen
    // front entry.
    g.window->OpenNewFileClick();
    EXPECT_TRUE(g.text(4).empty());
    EXPECT_FALSE(v.displayBox(4)->isChecked());
    g.dialogs->files.push_back(g.data(QStringLiteral("abc.CFG")));
    g.window->OpenFileClick();
    EXPECT_EQ(g.text(4), Zhong + Wen);
    EXPECT_TRUE(v.displayBox(4)->isChecked());
    EXPECT_EQ(v.combo(4, RowCombo::Front)->currentText(), frontChosen);

    g.dialogs->files.push_back(g.data(QStringLiteral("def")));
    g.window->saveAsClick();
    // Save As to a bare name writes def.MSG, byte-identical to abc.MSG.
    EXPECT_EQ(fileBytes(g.data(QStringLiteral("def.MSG"))), saved);
}

TEST(ScreenGridView, ColourPanelsColourTypingAndTheSelection)
{
    TempDir home;
    Grid g(home.path());
    auto panel = [&](const char* name) {
        return g.window->findChild<QToolButton*>(QString::fromLatin1(name));
    };
    g.focus(1);
    QTest::keyClicks(g.field(1), QStringLiteral("a"));
    // The default attribute of the first typed byte is kept as red. After the black foreground
    // panel is chosen, it shows 前景 and the next typed byte gets a different attribute.
    const char red = g.grid().row(1).attributes().at(0);

    QTest::mouseClick(panel("foreBlack"), Qt::LeftButton);
    EXPECT_EQ(panel("foreBlack")->text(), QStringLiteral("前景"));
    EXPECT_TRUE(panel("foreRed")->text().isEmpty());
    QTest::keyClicks(g.field(1), QStringLiteral("b"));
    EXPECT_NE(g.grid().row(1).attributes().at(1), red) << "typing goes on in the row";

    // A selection made with the mouse takes the next colour chosen.
    const int zoom = g.field(1)->zoom();
    QTest::mousePress(g.field(1), Qt::LeftButton, {}, QPoint(zoom * 2, 4));
    QTest::mouseRelease(g.field(1), Qt::LeftButton, {}, QPoint(zoom * (1 + 8 * 2) + 1, 4));
    QTest::mouseClick(panel("foreRed"), Qt::LeftButton);
    EXPECT_EQ(g.grid().row(1).attributes(), Bytes(2, red));

    // Toggling the wide box sets editor().wideBox and hands the focus back to row 1.
    QTest::mouseClick(g.window->findChild<QCheckBox*>(QStringLiteral("chbWIde")), Qt::LeftButton);
    EXPECT_TRUE(g.workspace.editor().wideBox);
    EXPECT_EQ(g.focusedRow(), 1) << "the box hands the focus back to the row";
}

TEST(ScreenGridView, CombosTakeNoTypedKeys)
{
    TempDir home;
    Grid g(home.path());
    // For every row combo, typed digits, letters and Chinese key events change neither its index
    // nor the grid's row controls. An arrow key still changes them: Down unless the box is at its
    // last entry, otherwise Up.
    for (int c = 0; c < ScreenGridView::ComboCount; ++c) {
        const auto which = static_cast<RowCombo>(c);
        QComboBox* box = g.view().combo(1, which);
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_FALSE(box->isEditable());
        box->setFocus();
        const int before = box->currentIndex();
        const RowControls controls = g.grid().controls(1);
        QTest::keyClicks(box, QStringLiteral("51a"));
        for (const QString& typed : {QStringLiteral("解"), QStringLiteral("向")}) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, typed);
            QCoreApplication::sendEvent(box, &key);
        }
        EXPECT_EQ(box->currentIndex(), before);
        EXPECT_EQ(g.grid().controls(1), controls);
        // Values are still chosen from the list.
        QTest::keyClick(box, before + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_NE(g.grid().controls(1), controls);
    }
}

TEST(ScreenGridView, InsertKeySwitchesTheRowsToOverwrite)
{
    TempDir home;
    Grid g(home.path());
    g.putScreen(1, "ab", "\x01\x01");
    g.focus(1);
    // Insert switches to overwrite, shown as 覆蓋, so x replaces a. A second Insert goes back to
    // inserting, so y lands before b.
    QTest::keyClick(g.field(1), Qt::Key_Insert);
    EXPECT_EQ(g.window->panelText(TformMain::PanelMode), QStringLiteral("覆蓋"));
    QTest::keyClicks(g.field(1), QStringLiteral("x"));
    EXPECT_EQ(g.text(1), "xb");
    QTest::keyClick(g.field(1), Qt::Key_Insert);
    QTest::keyClicks(g.field(1), QStringLiteral("y"));
    EXPECT_EQ(g.text(1), "xyb");
}

TEST(ScreenGridView, WideSignsTakeTwoLinesAScreen)
{
    TempDir home;
    Grid g(home.path());
    // At width 20 the field shares a line with the combos; at 21 it drops below them. In both
    // cases the row takes 2*width bytes and the split combo has width entries. The layout check
    // compares the field's top with the middle of the rear combo, in view coordinates.
    for (const auto& [width, twoLines] : {std::pair{20, false}, std::pair{21, true}}) {
        SCOPED_TRACE(width);
        g.workspace.settings().signWidth = width;
        g.window->FormShow();
        QCoreApplication::processEvents();
        ScreenGridView& v = g.view();
        EXPECT_EQ(v.twoLines(), twoLines);
        EXPECT_EQ(g.grid().row(1).maxLength(), static_cast<std::size_t>(2 * width));
        EXPECT_EQ(v.combo(1, RowCombo::Split)->count(), width);
        const int fieldTop = v.field(1)->mapTo(&v, QPoint()).y();
        const int comboTop = v.combo(1, RowCombo::Rear)->mapTo(&v, QPoint()).y();
        EXPECT_EQ(fieldTop > comboTop + v.combo(1, RowCombo::Rear)->height() / 2, twoLines);
    }
}

TEST(ScreenGridView, ZoomIsKeptInBakartIni)
{
    TempDir home;
    {
        Grid g(home.path());
        EXPECT_EQ(g.field(1)->zoom(), 2);
        g.window->findChild<QAction*>(QStringLiteral("Zoom3"))->trigger();
        EXPECT_EQ(g.field(8)->zoom(), 3);
        // Closing answers yes to every question and saves as z.CFG, which writes ZOOM=3 into
        // DATA/BAKART.INI.
        g.dialogs->answers.assign(8, true);
        g.dialogs->files.push_back(g.data(QStringLiteral("z.CFG")));
        EXPECT_TRUE(g.window->close());
    }
    EXPECT_TRUE(fileBytes(QString::fromStdString((home.path() / "DATA" / "BAKART.INI").string()))
                    .contains("ZOOM=3"));
    Grid again(home.path());
    EXPECT_EQ(again.field(1)->zoom(), 3);
    EXPECT_TRUE(again.window->findChild<QAction*>(QStringLiteral("Zoom3"))->isChecked());
}

// Counts the paint events a widget gets.
struct PaintCounter : QObject
{
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Counts paint events but returns false, so every event still reaches the widget.
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

// A key typed into a full row of a 40-wide sign, all eight rows full, goes through the
// whole window (grid notifications, status panels) to the repainted row within a frame.
TEST(ScreenGridView, KeyToRepaintedRowThroughTheWindowWithinAFrame)
{
    TempDir home;
    Grid g(home.path());
    g.workspace.settings().signWidth = 40;
    g.window->FormShow();
    // 40 ASCII bytes plus 20 double-byte characters make 80 bytes, the 2*40 maximum. All eight
    // screens are filled, so every visible row is full.
    Bytes full(40, 'x');
    for (int i = 0; i < 20; ++i)
        full += i % 2 ? Zhong : Wen;
    for (int screen = 1; screen <= 8; ++screen)
        g.putScreen(screen, full, Bytes(full.size(), '\x41'));
    g.focus(1);
    // Overwrite keeps row 1 at 80 bytes. Home after every eighth key means only the first eight
    // bytes are rewritten.
    QTest::keyClick(g.field(1), Qt::Key_Insert); // overwrite: the row stays full
    ASSERT_EQ(g.window->panelText(TformMain::PanelMode), QStringLiteral("覆蓋"));
    // A full repaint first leaves the loop starting with no pending updates.
    g.window->repaint();
    PaintCounter counter;
    g.field(1)->installEventFilter(&counter);

    std::vector<qint64> micros;
    QElapsedTimer clock;
    // Each sample times one key and the processEvents after it, and each key must bring at least
    // one new paint of row 1.
    for (int i = 0; i < 40; ++i) {
        const int paintsBefore = counter.paints;
        clock.start();
        QTest::keyClick(g.field(1), i % 2 ? 'a' : 'b');
        QCoreApplication::processEvents(); // the window's pending updates, painted
        micros.push_back(clock.nsecsElapsed() / 1000);
        EXPECT_GT(counter.paints, paintsBefore);
        if (i % 8 == 7)
            QTest::keyClick(g.field(1), Qt::Key_Home);
    }
    EXPECT_EQ(g.text(1).size(), full.size());
    std::sort(micros.begin(), micros.end());
    // After sorting, index 20 of the 40 samples is the median. It must stay under one slack-scaled
    // 16 ms frame, and the median and worst are printed for reference.
    const qint64 median = micros[micros.size() / 2];
    std::printf("key to repainted row in the window: median %lld us, worst %lld us\n",
                static_cast<long long>(median), static_cast<long long>(micros.back()));
    EXPECT_LT(median, slack(16) * 1000);
}

} // namespace led::test
