/*
 * Drives the glyph editor window through its widgets and checks what reaches the glyph table in
 * memory, the glyph file on disk, the main window's palette and the grid rows. withEditor opens
 * the modal editor from a main-window action. A zero-delay timer runs the test's steps inside the
 * modal loop and then clicks SpeedButton1 to leave. A second timer closes any modal widget still
 * open after slack(10000), so trigger() returns even when the steps stall. Byte checks read the
 * file back and index it by glyph number times GlyphRecordSize plus a plane or code offset.
 */
#include "AppFixture.h"

#include "app/editor/GlyphDrawGrid.h"
#include "app/editor/GlyphPaletteView.h"
#include "app/editor/ScreenGridView.h"
#include "app/editor/TfrmUserfont.h"
#include "core/render/GlyphPalette.h"
#include "support/Waits.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace led::test {
namespace {

using app::GlyphDrawGrid;

// Reads the whole file as raw bytes, so CR, LF and zero bytes are kept as they are; a file that
// cannot be opened gives an empty string.
std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Example: glyph 23, offset 5 reads index 23 * GlyphRecordSize + 5. string::at throws
// std::out_of_range on a short file, so the test fails instead of reading past the end.
std::uint8_t at(const std::string& gra, int glyph, std::size_t offset)
{
    return static_cast<std::uint8_t>(
        gra.at(static_cast<std::size_t>(glyph) * GlyphRecordSize + offset));
}

// Qt::NoButton is the button that changed and Qt::LeftButton is the one held, which is how a drag
// over cell (column, row) looks to the grid between its press and its release.
void dragTo(GlyphDrawGrid* grid, int column, int row)
{
    const QPointF pos = GlyphDrawGrid::cellPoint(column, row);
    QMouseEvent move(QEvent::MouseMove, pos, grid->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                     {});
    QCoreApplication::sendEvent(grid, &move);
}

// Runs the glyph editor from the main window's entry; work() drives it, then it is left.
void withEditor(AppWindow& app, const char* entry, const std::function<void(TfrmUserfont&)>& work)
{
    // Set only once the timer has found the editor as the active modal widget; the EXPECT after
    // trigger() shows the steps really ran.
    bool ran = false;
    // Queued before trigger(): the action enters the modal loop, and that loop fires this timer,
    // so work() runs while the editor is open.
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<TfrmUserfont*>(QApplication::activeModalWidget());
        // A failed ASSERT returns from this lambda only; ran stays false, and the EXPECT below
        // reports it.
        ASSERT_NE(editor, nullptr);
        ran = true;
        work(*editor);
        // Leaving the editor ends the modal loop so that trigger() can return.
        editor->findChild<QPushButton*>(QStringLiteral("SpeedButton1"))->click();
    });
    // Fallback for a stalled work() or an editor that refuses to close: the active modal widget is
    // closed after the timeout.
    QTimer::singleShot(slack(10000), [] {
        if (auto* w = QApplication::activeModalWidget())
            w->close();
    });
    app.window->findChild<QAction*>(QString::fromLatin1(entry))->trigger();
    EXPECT_TRUE(ran);
}

} // namespace

TEST(GlyphEditorWindow, DrawnGlyphIsSavedAndShownInThePaletteAndTheRows)
{
    TempDir home;
    AppWindow app(home.path());
    // Colour set 2 enables the yellow and green panels (see the single-colour test); the yellow
    // strokes below need them.
    app.workspace.settings().colorSet = 2;
    const std::filesystem::path gra = app.workspace.project().glyphFile();
    // Row 1 holds a reference to glyph 23; its picture must follow the editor.
    app.workspace.document().content(1) = {Bytes("\xFA") + static_cast<char>(glyphCode(23)),
                                           Bytes("\x01\x01", 2)};
    app.window->grid().reloadRows();
    app::GridRowField* field = app.window->gridView()->field(1);
    // Taken before editing, so the last check can see the row repainted with the changed glyph.
    const QImage rowBefore = field->grab().toImage();

    withEditor(app, "sbPaint", [&](TfrmUserfont& e) {
        e.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&e, slack(3000)));
        // Five grids per page: page 4 starts at glyph 20, and grid k shows 20 + k - 1, so grid 4
        // is glyph 23.
        e.pageBar()->setValue(4);
        EXPECT_EQ(e.label(1)->text(), QStringLiteral("20"));
        GlyphDrawGrid* grid = e.grid(4);
        ASSERT_EQ(grid->glyph(), 23);

        // Click and drag paint red along the top row.
        QTest::mousePress(grid, Qt::LeftButton, {}, GlyphDrawGrid::cellPoint(0, 0));
        dragTo(grid, 1, 0);
        dragTo(grid, 2, 0);
        QTest::mouseRelease(grid, Qt::LeftButton, {}, GlyphDrawGrid::cellPoint(2, 0));
        EXPECT_EQ(e.statusText(), QStringLiteral("目前所繪製圖形:第23圖"));
        // The label over the grid being drawn turns blue, while label 1 stays unmarked.
        EXPECT_TRUE(e.label(4)->styleSheet().contains(QLatin1String("#0000ff")));
        EXPECT_FALSE(e.label(1)->styleSheet().contains(QLatin1String("#0000ff")));

        // Keys paint yellow from there; Ctrl+Z takes the strokes back one by one.
        e.colourPanel(PaintColour::Yellow)->click();
        // The chosen panel shows its colour name and the red one is now blank.
        EXPECT_EQ(e.colourPanel(PaintColour::Yellow)->text(), QStringLiteral("黃色"));
        EXPECT_TRUE(e.colourPanel(PaintColour::Red)->text().isEmpty());
        // From the cell where the drag ended, (2, 0), Right paints (3, 0) and Down paints (3, 1).
        // Each is its own undo step, and yellow sets both the red and the green plane.
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Down);
        const GlyphTable& t = app.workspace.glyphs();
        EXPECT_TRUE(t.red(23, 3, 1) && t.green(23, 3, 1));
        // Each Ctrl+Z takes back one key stroke: first (3, 1), then (3, 0), leaving the red drag
        // over (0..2, 0).
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FALSE(t.red(23, 3, 1) || t.green(23, 3, 1));
        EXPECT_TRUE(t.red(23, 3, 0) && t.green(23, 3, 0));
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FALSE(t.red(23, 3, 0));
        EXPECT_TRUE(t.red(23, 2, 0));
        // Every change is on disk already.
        EXPECT_EQ(at(fileBytes(gra), 23, GlyphRedPlane + 3 * 16), 0);
        EXPECT_EQ(at(fileBytes(gra), 23, GlyphRedPlane + 2 * 16), 1);
    });

    const std::string bytes = fileBytes(gra);
    // After the editor is left, the file still holds the full table.
    ASSERT_EQ(bytes.size(), GlyphTableSize);
    // For columns 0..3 the red bytes are 1, 1, 1, 0: the drag covered 0..2 and the yellow (3, 0)
    // was undone. Green stays 0 everywhere.
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(at(bytes, 23, GlyphRedPlane + static_cast<std::size_t>(x) * 16), x < 3);
        EXPECT_EQ(at(bytes, 23, GlyphGreenPlane + static_cast<std::size_t>(x) * 16), 0);
    }
    // Horizontal code bytes: column x's top dots in byte 2x, bit 0 the top one.
    EXPECT_EQ(at(bytes, 23, GlyphColourCode + 0), 0x01);
    // Column 2's top byte is byte 2 * 2 = 4.
    EXPECT_EQ(at(bytes, 23, GlyphColourCode + 4), 0x01);
    EXPECT_EQ(at(bytes, 23, GlyphMonoCode + 1), 0x01);
    // The neighbouring glyph's record stays zero, so only glyph 23's record was written.
    EXPECT_EQ(at(bytes, 22, GlyphColourCode), 0x00);

    app::GlyphPaletteView* palette = app.window->glyphPalette();
    palette->pageBar()->setValue(2);
    const QImage cells = palette->cells()->grab().toImage();
    // The top line of the fourth palette cell on page 2 is red at offset 2 and not at offset 3,
    // the border between the drawn columns and the undone one.
    EXPECT_EQ(cells.pixelColor(3 * PaletteCellPitch + 2, 0), QColor(Qt::red));
    EXPECT_NE(cells.pixelColor(3 * PaletteCellPitch + 3, 0), QColor(Qt::red));
    // Row 1 refers to glyph 23, so its picture must differ from the one taken before editing.
    EXPECT_NE(field->grab().toImage(), rowBefore);
}

TEST(GlyphEditorWindow, SingleColourSignPaintsRedOnly)
{
    struct Case
    {
        int colorSet;
        bool yellowAndGreen;
    };
    // Set 1 disables yellow and green, so clicks on them leave red as the paint colour. Set 2
    // enables them, and green, clicked last, is what gets painted.
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.colorSet);
        TempDir home;
        AppWindow app(home.path());
        app.workspace.settings().colorSet = c.colorSet;
        TfrmUserfont e(app.workspace, app.window.get());
        e.show();
        for (PaintColour colour : {PaintColour::Yellow, PaintColour::Green}) {
            QPushButton* panel = e.colourPanel(colour);
            EXPECT_EQ(panel->isEnabled(), c.yellowAndGreen);
            QTest::mouseClick(panel, Qt::LeftButton);
            // A disabled button ignores the click, so the paint colour changes only where the
            // panel is enabled.
            EXPECT_EQ(e.editor().paintColour() == colour, c.yellowAndGreen);
        }
        // On the starting page grid 1 shows glyph 0.
        QTest::mouseClick(e.grid(1), Qt::LeftButton, {}, GlyphDrawGrid::cellPoint(5, 5));
        EXPECT_EQ(app.workspace.glyphs().green(0, 5, 5), c.yellowAndGreen);
        // With set 1 the dot must be red; with set 2 green was painted and red is not checked.
        EXPECT_TRUE(app.workspace.glyphs().red(0, 5, 5) || c.yellowAndGreen);
    }
}

TEST(GlyphEditorWindow, CopyPasteAndTextToGlyphFillTheCurrentGlyph)
{
    TempDir home;
    AppWindow app(home.path());
    GlyphTable& t = app.workspace.glyphs();
    TfrmUserfont e(app.workspace, app.window.get());
    e.show();
    // Source dot in glyph 57 at (4, 9), read back below as red.
    t.setPixel(57, 4, 9, true, false);

    // "複製" from glyph number 57 into grid 2, glyph 1.
    QTest::mouseClick(e.grid(2), Qt::LeftButton, {}, GlyphDrawGrid::cellPoint(0, 15));
    e.findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->setValue(57);
    e.findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
    EXPECT_TRUE(t.red(1, 4, 9));
    EXPECT_FALSE(t.red(1, 0, 15)) << "the copy replaces the whole glyph";
    const std::string gra = fileBytes(app.workspace.project().glyphFile());
    // Pixel (4, 9) of glyph 1 sits at GlyphRedPlane + 4 * 16 + 9.
    EXPECT_EQ(at(gra, 1, GlyphRedPlane + 4 * 16 + 9), 1);

    // The grid menu: paste stays off until a copy; it goes into the grid with the focus.
    QAction* paste = e.gridMenu()->findChild<QAction*>(QStringLiteral("MenuPaste"));
    ASSERT_NE(paste, nullptr);
    EXPECT_FALSE(paste->isEnabled());
    // Copy reads the focused grid (glyph 1). Paste writes into the grid that has the focus when it
    // is triggered, grid 5 = glyph 4, and that glyph becomes current.
    e.grid(2)->setFocus();
    e.gridMenu()->findChild<QAction*>(QStringLiteral("MenuCopy"))->trigger();
    EXPECT_TRUE(paste->isEnabled());
    e.grid(5)->setFocus();
    paste->trigger();
    EXPECT_EQ(e.editor().currentGlyph(), 4);
    EXPECT_TRUE(t.red(4, 4, 9));

    // Text to glyph goes into the glyph last painted on, after the question.
    QLineEdit* text = e.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    QTest::keyClicks(text, QStringLiteral("a"));
    EXPECT_TRUE(text->text().isEmpty()) << "letters are refused";
    text->setText(QStringLiteral("田"));
    QPushButton* toGlyph = e.findChild<QPushButton*>(QStringLiteral("Button2"));
    // A declining answer must leave glyph 1 as it was. Return in the field asks the same question
    // as Button2.
    app.dialogs->answers = {false};
    QTest::keyClick(text, Qt::Key_Return);
    // The question names glyph 1, where the mouse last painted, even though paste made glyph 4
    // current.
    EXPECT_EQ(app.dialogs->asked.value(0), QStringLiteral("貼圖|你確定將文字貼到第1圖"));
    EXPECT_TRUE(t.red(1, 4, 9));
    app.dialogs->answers = {true};
    toGlyph->click();
    // A drawn character lights many dots; more than ten is a loose check that the text reached
    // glyph 1.
    int lit = 0;
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            lit += t.red(1, x, y);
    EXPECT_GT(lit, 10);
}

TEST(GlyphEditorWindow, VerticalOrientationIsKeptAndLaysOutTheCodeBytes)
{
    TempDir home;
    {
        AppWindow app(home.path());
        withEditor(app, "Paint", [&](TfrmUserfont& e) {
            e.findChild<QRadioButton*>(QStringLiteral("RadioButton2"))->click();
            QTest::mouseClick(e.grid(1), Qt::LeftButton, {}, GlyphDrawGrid::cellPoint(0, 0));
        });
        EXPECT_FALSE(app.workspace.project().crtf());
        // Vertically pixel (0, 0) is bit 7 of byte 1.
        const std::string gra = fileBytes(app.workspace.project().glyphFile());
        // Byte 0 stays empty: vertically, (0, 0) is not in the place the horizontal layout uses.
        EXPECT_EQ(at(gra, 0, GlyphColourCode), 0x00);
        EXPECT_EQ(at(gra, 0, GlyphColourCode + 1), 0x80);
        EXPECT_EQ(at(gra, 0, GlyphMonoCode), 0x80);
    }
    // Reads the kept settings straight from disk, without any window.
    Project again(home.path());
    ASSERT_TRUE(again.readINI());
    EXPECT_FALSE(again.crtf());
    AppWindow app(home.path());
    TfrmUserfont e(app.workspace, app.window.get());
    // A new editor starts with the vertical button checked, taken from the kept setting.
    EXPECT_TRUE(e.findChild<QRadioButton*>(QStringLiteral("RadioButton2"))->isChecked());
}

TEST(GlyphEditorWindow, FailedSaveIsReportedAndKeepsTheDrawing)
{
    TempDir home;
    AppWindow app(home.path());
    // A folder where the file should go: every write fails.
    std::filesystem::create_directories(app.workspace.project().glyphFile());
    TfrmUserfont e(app.workspace, app.window.get());
    e.show();
    // After the click glyph 0 has (15, 15) red in memory; the save fails, and its failure shows in
    // the status line.
    e.findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
    EXPECT_TRUE(e.statusText().startsWith(QString::fromUtf8(texts::GlyphSaveFailed)));
    EXPECT_TRUE(app.workspace.glyphs().red(0, 15, 15));

    // Leaving after a failed save asks a question. false keeps the editor open with the drawing,
    // and true closes it.
    app.dialogs->answers = {false};
    e.findChild<QPushButton*>(QStringLiteral("SpeedButton1"))->click();
    EXPECT_TRUE(e.isVisible()) << "the operator chose to stay";
    EXPECT_TRUE(app.workspace.glyphs().red(0, 15, 15));
    app.dialogs->answers = {true};
    e.findChild<QPushButton*>(QStringLiteral("SpeedButton1"))->click();
    EXPECT_FALSE(e.isVisible());
}

// The window is kept: its page stays between showings, while the colour set and the glyphs
// are taken up again from the project at every showing.
TEST(GlyphEditorWindow, KeptBetweenShowingsAndTakesUpTheProjectAgain)
{
    TempDir home;
    AppWindow app(home.path());
    // Colour set 2 lets green be chosen, so the later fall back to red can be seen.
    app.workspace.settings().colorSet = 2;
    withEditor(app, "Paint", [&](TfrmUserfont& e) {
        e.pageBar()->setValue(3);
        e.colourPanel(PaintColour::Green)->click();
        EXPECT_TRUE(e.colourPanel(PaintColour::Yellow)->isEnabled());
    });
    // The sign became single-coloured, and the glyph table changed on disk meanwhile.
    app.workspace.settings().colorSet = 1;
    // Writes 0xFF through a separate GlyphEditor and then clears the copy in memory, so only a
    // reload from disk can bring 0xFF back.
    app.workspace.glyphs().record(15)[0] = 0xFF;
    ASSERT_TRUE(
        GlyphEditor(app.workspace.glyphs(), false).save(app.workspace.project().glyphFile()));
    app.workspace.glyphs().record(15)[0] = 0;
    withEditor(app, "Paint", [&](TfrmUserfont& e) {
        // Page 3 is kept (its first label is 15). Set 1 now disables yellow and green, and the
        // chosen green falls back to red.
        EXPECT_EQ(e.pageBar()->value(), 3);
        EXPECT_EQ(e.label(1)->text(), QStringLiteral("15"));
        EXPECT_FALSE(e.colourPanel(PaintColour::Yellow)->isEnabled());
        EXPECT_FALSE(e.colourPanel(PaintColour::Green)->isEnabled());
        EXPECT_EQ(e.editor().paintColour(), PaintColour::Red);
        EXPECT_EQ(app.workspace.glyphs().record(15)[0], 0xFF);
    });
}

} // namespace led::test
