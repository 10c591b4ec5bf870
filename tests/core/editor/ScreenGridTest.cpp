/*
 * Tests the screen grid, which shows a window of document screens, one per row, and turns each
 * record into row controls. The tests cover writing every row back before scrolling, replacing
 * codes with no name, hiding screens past 254, navigation keys clamping the view top, activation,
 * the split list and maximum length following the sign width, and FormShow rebuilding the current
 * attribute. A final test saves and opens a project with a grid first attached and then detached.
 */
#include "EditorFixture.h"

#include "core/document/CodeTables.h"
#include "core/document/Project.h"
#include "support/TempDir.h"

namespace led {
namespace {

using Grid = EditorFixture;

TEST_F(Grid, RowsShowTheirScreensThroughTheConversions)
{
    doc.records()[9] = {0, 1, 0, 7, 3, 19, 19, 4};
    doc.pairs()[9] = {"hi", "AA"};
    // At view top 5, row 5 shows slot 5 + 5 - 1 = 9, and its number is shown one-based as "10".
    grid.setPosition(5);
    const RowControls& c = grid.controls(5);
    EXPECT_EQ(c.number, "10");
    EXPECT_TRUE(c.display);
    EXPECT_EQ(c.speed, "7");
    EXPECT_EQ(c.stay, "3");
    EXPECT_EQ(c.front, big5("射入"));
    EXPECT_EQ(c.rear, big5("射出"));
    EXPECT_EQ(c.split, "4");
    EXPECT_EQ(row(5).text(), "hi");
}

TEST_F(Grid, ScrollingWritesEveryRowBackBeforeLoading)
{
    grid.focusText(1);
    grid.typeText("abc");
    grid.setCombo(2, RowCombo::Front, big5("雪花"));
    grid.setCombo(2, RowCombo::Split, big5("解除"));
    grid.setDisplay(3, true);
    // Scrolling commits rows 1 to 3 to slots 0 to 2 first: typed text with its attributes, combo
    // choices stored as their codes, and the display check.
    grid.setPosition(8);
    EXPECT_EQ(doc.pairs()[0].text, "abc");
    EXPECT_EQ(doc.pairs()[0].attr, "AAA");
    EXPECT_EQ(doc.records()[1].front, 22);
    EXPECT_EQ(doc.records()[1].split, 255);
    EXPECT_EQ(doc.records()[2].display, 1);
    grid.setPosition(0);
    EXPECT_EQ(row(1).text(), "abc");
}

TEST_F(Grid, UnnamedCodesAreReplacedWhenARowIsWrittenBack)
{
    doc.records()[0].front = 1;
    doc.records()[0].rear = 11;
    grid.reloadRows();
    grid.commitRows();
    // Front 1 and rear 11 have no name, so writing back replaces them with 0 and 255.
    EXPECT_EQ(doc.records()[0].front, 0);
    EXPECT_EQ(doc.records()[0].rear, 255);
}

TEST_F(Grid, ReloadDoesNotWriteBack)
{
    grid.focusText(1);
    grid.typeText("x");
    // reloadRows discards the typed "x" without writing it to the document, and leaves the stored
    // top at 0.
    grid.reloadRows();
    EXPECT_EQ(row(1).text(), "");
    EXPECT_EQ(doc.pairs()[0].text, "");
    EXPECT_EQ(grid.storedTop(), 0);
}

TEST_F(Grid, HiddenRowsPastScreen254AreNeitherShownNorWrittenBack)
{
    doc.records()[254].rear = 11;
    doc.records()[255].front = 24;
    grid.setPosition(248);
    // At top 248, row 6 shows slot 253 (screen 254); rows 7 and 8 would show slots 254 and 255, so
    // they are hidden. Scrolling away then leaves those records untouched.
    EXPECT_TRUE(grid.controls(6).visible);
    EXPECT_FALSE(grid.controls(7).visible);
    EXPECT_FALSE(grid.controls(8).visible);
    grid.setPosition(240);
    EXPECT_EQ(doc.records()[254].rear, 11);
    EXPECT_EQ(doc.records()[255].front, 24);
}

TEST_F(Grid, NavigationKeys)
{
    const struct
    {
        int top, row;
        EditKey key;
        bool ctrl;
        int topAfter, rowAfter;
    } cases[] = {
        {248, 6, EditKey::Down, false, 248, 6}, {100, 6, EditKey::End, true, 248, 6},
        {3, 1, EditKey::PageUp, false, 0, 1},   {245, 1, EditKey::PageDown, false, 248, 1},
        {0, 1, EditKey::PageUp, false, 0, 1},   {0, 1, EditKey::Up, false, 0, 1},
        {5, 1, EditKey::Up, false, 4, 1},       {5, 4, EditKey::Up, false, 5, 3},
        {5, 8, EditKey::Down, false, 6, 8},     {5, 4, EditKey::Down, false, 5, 5},
        {5, 8, EditKey::Home, true, 0, 8},      {247, 6, EditKey::Down, false, 247, 7},
        {240, 8, EditKey::End, true, 248, 6},   {248, 6, EditKey::Up, false, 248, 5},
    };
    for (const auto& c : cases) {
        grid.setPosition(c.top);
        grid.focusText(c.row);
        grid.keyDown(c.key, {false, c.ctrl});
        EXPECT_EQ(grid.viewTop(), c.topAfter) << c.top << " row " << c.row;
        EXPECT_EQ(grid.focusedTextRow(), c.rowAfter) << c.top << " row " << c.row;
    }
}

TEST_F(Grid, NavigationCommitsTheRowsFirst)
{
    grid.setPosition(10);
    grid.focusText(1);
    grid.typeText("q");
    grid.keyDown(EditKey::PageDown);
    // Row 1 at top 10 is slot 10, and it is written before PageDown scrolls.
    EXPECT_EQ(doc.pairs()[10].text, "q");
}

TEST_F(Grid, ActivationPassesTheFocusThroughTheShownRows)
{
    grid.setPosition(248);
    grid.focusText(3);
    row(3).setSelection(0, 0);
    EXPECT_FALSE(grid.FormActivate());
    // lastEditedRow is the last row shown: 6 at top 248, where only six screens remain, and 8 at
    // top 0.
    EXPECT_EQ(grid.focusedTextRow(), 1);
    EXPECT_EQ(grid.lastEditedRow(), 6);

    settings.port = PortTcpIp;
    grid.setPosition(0);
    EXPECT_FALSE(grid.FormActivate()); // only the first activation opens the set-up
    EXPECT_EQ(grid.lastEditedRow(), 8);
}

TEST_F(Grid, FullRowMovesOnInOverwriteMode)
{
    const struct
    {
        int top, row;
        bool insert;
        bool moves;
    } cases[] = {
        {0, 1, false, true},
        {0, 1, true, false},
        {248, 6, false, false},
        {0, 8, false, false},
    };
    for (const auto& c : cases) {
        grid.setPosition(c.top);
        state.insertMode = c.insert;
        setRow(c.row, Bytes(19, 'x'), Bytes(19, 0x41));
        grid.focusText(c.row);
        grid.keyDown(EditKey::End);
        grid.typeText("y");
        EXPECT_EQ(row(c.row).text().size(), 20u);
        EXPECT_EQ(grid.focusedTextRow(), c.moves ? c.row + 1 : c.row) << c.top << " " << c.row;
        // Left and clearing the row restore the state for the next case.
        grid.keyDown(EditKey::Left);
        setRow(c.row, "", "");
    }
}

TEST_F(Grid, SplitListFollowsTheSignWidth)
{
    const auto items = ScreenGrid::splitList(10);
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items[0], big5("繼續"));
    EXPECT_EQ(items[1], big5("解除"));
    // splitList(n) gives two named entries followed by the numbers 1 to n - 2: ten items for 10,
    // and a last item of "19" for a width of 21.
    EXPECT_EQ(items[2], "1");
    EXPECT_EQ(items.back(), "8");
    settings.signWidth = 21;
    grid.FormShow();
    EXPECT_EQ(grid.splitItems().back(), "19");
    // The row's maximum length is twice the sign width: 42 for 21.
    EXPECT_EQ(row(1).maxLength(), 42u);
}

TEST_F(Grid, ShowRebuildsTheCurrentAttributeFromTheCaptions)
{
    setCurrentColours(settings, ForeYellow, BackGreen);
    state.wideBox = true;
    grid.FormShow();
    // FormShow rebuilds the attribute from the colour captions and the wide box, not from its
    // previous value.
    EXPECT_EQ(state.attribute, 0x05 | 0x08 | AttrWide);
    settings.colourCaptions = {};
    state.wideBox = false;
    grid.FormShow();
    // With no captions and wide off, the attribute falls back to 0x01.
    EXPECT_EQ(state.attribute, 0x01);
}

TEST_F(Grid, InsertKeyTogglesTheMode)
{
    EXPECT_STREQ(state.modeText(), "新增");
    grid.keyDown(EditKey::Insert);
    EXPECT_STREQ(state.modeText(), "覆蓋");
}

TEST(GridProject, SaveStoresAndOpenReloadsTheAttachedGridOnly)
{
    test::TempDir dir;
    Project project(dir.path());
    project.startUp();
    const auto cfg = project.dataFolder() / "abc.CFG";
    EditorState state;
    {
        ScreenGrid grid(project.document(), project.settings(), state);
        grid.attachTo(project);
        grid.FormShow();
        grid.focusText(2);
        grid.typeText("ok");
        ASSERT_TRUE(project.save(cfg).ok);
        EXPECT_EQ(project.document().pairs()[1].text, "ok");
        grid.typeText("!");
        // Opening reloads the attached grid from the file, so the unsaved "!" is gone.
        ASSERT_TRUE(project.open(cfg).ok);
        EXPECT_EQ(grid.row(2).text(), "ok");

        grid.detachFromProject();
        EXPECT_EQ(project.attachedRows(), nullptr);
        grid.focusText(2);
        grid.typeText("?");
        ASSERT_TRUE(project.save().ok);
        // Once detached, the grid's "?" is not written by save.
        EXPECT_EQ(project.document().pairs()[1].text, "ok");
        ASSERT_TRUE(project.open(cfg).ok);
        // Open no longer reloads the detached grid, so it still shows its own "?ok".
        EXPECT_EQ(grid.row(2).text(), "?ok");
        grid.attachTo(project);
    }
    // The grid went first: the project calls nothing.
    EXPECT_EQ(project.attachedRows(), nullptr);
    EXPECT_TRUE(project.save().ok);
}

} // namespace
} // namespace led
