/*
 * Drives the main window's symbol and glyph palettes with real mouse events and checks what
 * reaches the document rows. The Palettes fixture activates the window before any input, so that
 * clicks and focus checks hit live widgets. It also gives short accessors to a grid row's text and
 * attribute bytes. One test double-clicks a symbol cell and expects it in row 1 and on the command
 * clipboard. The other pages the glyph table, inserts a glyph reference at a typed row's caret,
 * and checks that a nearly full row refuses it.
 */
#include "AppFixture.h"

#include "app/editor/GlyphPaletteView.h"
#include "app/editor/ScreenGridView.h"
#include "app/editor/SymbolPalette.h"
#include "core/render/GlyphPalette.h"
#include "support/Waits.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace led::test {
namespace {

struct Palettes : AppWindow
{
    explicit Palettes(const std::filesystem::path& home) : AppWindow(home)
    {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), slack(3000)));
        // Flushes the events that activation queued, so the first test step sees settled widgets.
        QCoreApplication::processEvents();
    }
    const Bytes& text(int r) { return window->grid().row(r).text(); }
    const Bytes& attributes(int r) { return window->grid().row(r).attributes(); }
};

} // namespace

TEST(Palettes, DoubleClickedSymbolGoesIntoTheTargetRowAndStaysOnTheClipboard)
{
    TempDir home;
    Palettes p(home.path());
    app::SymbolPalette* symbols = p.window->symbolPalette();
    ASSERT_EQ(symbols->objectName(), QStringLiteral("StringGrid1"));
    ASSERT_EQ(symbols->columnCount(), 109);
    const int star = 16;
    EXPECT_EQ(symbols->item(0, star)->text(), QStringLiteral("★"));

    // Scrolling first keeps the cell inside the viewport among the 109 columns, so the centre of
    // its rect is a point that can be clicked.
    symbols->scrollToItem(symbols->item(0, star));
    const QPoint at = symbols->visualItemRect(symbols->item(0, star)).center();
    QTest::mouseClick(symbols->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(symbols->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(p.text(1), "\xA1\xB9");
    EXPECT_EQ(p.attributes(1), Bytes("\x01\x01", 2));
    EXPECT_EQ(p.window->commands().clipboard().text, "\xA1\xB9");
    // Focus stays on the symbol palette after the insert, unlike the glyph palette, which hands it
    // back to the row field.
    EXPECT_TRUE(symbols->hasFocus());
}

TEST(Palettes, PageBarShowsTheTableAndDoubleClickInsertsTheGlyphReference)
{
    TempDir home;
    Palettes p(home.path());
    app::GlyphPaletteView* glyphs = p.window->glyphPalette();
    QWidget* cells = glyphs->cells();
    ASSERT_EQ(cells->objectName(), QStringLiteral("dgUserFont"));
    ASSERT_EQ(glyphs->pageBar()->objectName(), QStringLiteral("scrollbarGraphic"));
    EXPECT_EQ(glyphs->pageBar()->maximum(), 9);

    // A red dot in glyph 23 shows in cell 3 of page 2 only.
    p.workspace.glyphs().setPixel(23, 5, 7, true, false);
    // Glyph 23 is cell 3 of page 2 (2 × 10 + 3), so the dot lies three cell pitches plus 5 pixels
    // from the left and 7 pixels down.
    const QPoint dot(3 * PaletteCellPitch + 5, 7);
    // Repaints the current page 0 after the pixel change, so the grab below proves the dot is not
    // shown there.
    glyphs->scrollbarGraphicChange();
    EXPECT_NE(cells->grab().toImage().pixelColor(dot), QColor(Qt::red));
    // Moving the bar alone must switch the page, which page() confirms.
    glyphs->pageBar()->setValue(2);
    EXPECT_EQ(glyphs->page(), 2);
    EXPECT_EQ(cells->grab().toImage().pixelColor(dot), QColor(Qt::red));

    // Typed into row 3, then the palette takes the focus: the glyph goes to row 3's caret.
    app::GridRowField* field = p.window->gridView()->field(3);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, QStringLiteral("xy"));
    // The caret now sits between x and y, so the glyph reference is inserted there.
    QTest::keyClick(field, Qt::Key_Left);
    QTest::mouseClick(cells, Qt::LeftButton, {}, dot);
    QTest::mouseDClick(cells, Qt::LeftButton, {}, dot);
    // Two bytes are inserted: "\xFA", then the code of glyph 23.
    EXPECT_EQ(p.text(3), Bytes("x\xFA") + static_cast<char>(glyphCode(23)) + "y");
    // Only the two inserted bytes are checked.
    EXPECT_EQ(p.attributes(3).substr(1, 2), Bytes("\x01\x01", 2));
    EXPECT_TRUE(field->hasFocus());

    // Insert mode: a row one byte short of full refuses it, and says so in panel 1.
    const std::size_t max = p.window->grid().row(4).maxLength();
    // At max − 1 bytes, a two-byte reference would pass maxLength.
    p.workspace.document().content(4) = {Bytes(max - 1, 'a'), Bytes(max - 1, '\x41')};
    // The grid only shows content written straight into the document after a reload.
    p.window->grid().reloadRows();
    QTest::mouseClick(p.window->gridView()->field(4), Qt::LeftButton);
    QTest::mouseClick(cells, Qt::LeftButton, {}, dot);
    QTest::mouseDClick(cells, Qt::LeftButton, {}, dot);
    EXPECT_EQ(p.text(4), Bytes(max - 1, 'a'));
    EXPECT_EQ(p.window->panelText(TformMain::PanelMessage),
              QString::fromUtf8(texts::NoRoomForGlyph));
}

} // namespace led::test
