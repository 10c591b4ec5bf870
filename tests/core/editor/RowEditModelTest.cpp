/*
 * Exercises the editing of one row, whose text bytes and attribute bytes are kept the same length.
 * The tests cover typing in insert and overwrite modes against the byte limit, how the chosen
 * colours and the wide setting become attribute bytes, and how the caret, clicks, arrows,
 * Backspace and Delete treat a double-byte character and a wide character as single elements. A
 * wide character is stored as two copies of the character. Table-driven tests reset row 1 with
 * setRow for each case and check rowConsistent after edits.
 */
#include "EditorFixture.h"

namespace led {
namespace {

const Bytes Zhong = big5("中"); // A4 A4
const Bytes Wen = big5("文");
// A wide character is its two bytes stored twice, four bytes in all.
const Bytes WideZhong = Zhong + Zhong;
// Four attribute bytes fitting WideZhong, used wherever a row needs a valid wide character.
const Bytes WideRed = bytesOf({0x21, 0x21, 0xA1, 0xA1});

using RowEdit = EditorFixture;

TEST_F(RowEdit, TypingWideIntoAnEmptyRowAndBackspacingIt)
{
    commands.chbWIdeClick(true);
    grid.focusText(1);
    // typeText counts characters, not bytes: one character here writes four bytes and puts the
    // caret at 4.
    EXPECT_EQ(grid.typeText("中"), 1u);
    EXPECT_EQ(row(1).text(), WideZhong);
    EXPECT_EQ(hexOf(row(1).attributes()), "21 21 A1 A1");
    EXPECT_EQ(row(1).caret(), 4u);
    EXPECT_FALSE(doc.saved());

    // One Backspace removes all four bytes and their attributes.
    grid.keyDown(EditKey::Backspace);
    EXPECT_EQ(row(1).text(), "");
    EXPECT_EQ(row(1).attributes(), "");
}

TEST_F(RowEdit, TypedSingleByteTakesTheColourPair)
{
    const struct
    {
        int fore, back;
        int attr;
    } cases[] = {{2, 1, 0x41}, {3, 4, 0x4D}, {4, 2, 0x46}, {1, 3, 0x4A}, {3, 3, 0x4F}};
    for (const auto& c : cases) {
        setRow(1, "", "");
        commands.foreClick(c.fore);
        commands.backClick(c.back);
        grid.focusText(1);
        grid.typeText("A");
        EXPECT_EQ(row(1).attributes(), bytesOf({c.attr})) << c.fore << "/" << c.back;
        grid.typeText("中");
        // Both bytes of a double-byte character take the attribute masked with 0x1F, e.g. 0x4D &
        // 0x1F = 0x0D for fore 3, back 4.
        EXPECT_EQ(row(1).attributes().substr(1), bytesOf({c.attr & 0x1F, c.attr & 0x1F}));
    }
}

TEST_F(RowEdit, SingleColourSignHasNoYellowOrGreen)
{
    // With colorSet 1, choosing fore 3 and back 4 still leaves attribute 0x01, and panel 4 is not
    // shown.
    settings.colorSet = 1;
    commands.foreClick(3);
    commands.backClick(4);
    EXPECT_EQ(state.attribute, 0x01);
    EXPECT_FALSE(commands.panelShown(4));
}

TEST_F(RowEdit, RefusalsAtTheByteLimit)
{
    const struct
    {
        std::size_t length;
        bool wide;
        const char* typed;
        // The limit is 20 bytes. Unwide: 19 + 2 = 21 is refused, 18 + 2 = 20 fits, 19 + 1 fits, 20
        // + 1 is refused. Wide: 17 + 4 = 21 is refused, 16 + 4 = 20 fits.
        bool accepted;
    } cases[] = {
        {19, false, "中", false}, {18, false, "中", true}, {19, false, "a", true},
        {20, false, "a", false},  {17, true, "中", false}, {16, true, "中", true},
        {0, true, "中", true},
    };
    for (const auto& c : cases) {
        const Bytes before(c.length, 'x');
        setRow(1, before, Bytes(c.length, 0x41));
        commands.chbWIdeClick(c.wide);
        grid.focusText(1);
        grid.keyDown(EditKey::End);
        grid.typeText(c.typed);
        // Acceptance is judged by whether the text differs from the starting bytes.
        EXPECT_EQ(row(1).text() != before, c.accepted) << c.length << " " << c.typed;
        EXPECT_TRUE(rowConsistent(row(1)));
        // swallow must end up false whether the character was accepted or refused.
        EXPECT_FALSE(state.swallow);
    }
}

TEST_F(RowEdit, RefusedPairLeavesNoTrailByteAndTheNextCharacterGoesIn)
{
    // At 19 bytes the two-byte character is refused whole, and the one-byte "b" after it still
    // fits, giving 20 bytes and a return of 1.
    setRow(1, Bytes(19, 'x'), Bytes(19, 0x41));
    grid.focusText(1);
    grid.keyDown(EditKey::End);
    EXPECT_EQ(grid.typeText("中b"), 1u);
    EXPECT_EQ(row(1).text(), Bytes(19, 'x') + "b");
}

TEST_F(RowEdit, CharacterOutsideTheCodePageIsRefused)
{
    grid.focusText(1);
    // The emoji has no place in the code page, so only "a" and "b" go in and 2 is returned.
    EXPECT_EQ(grid.typeText("a😀b"), 2u);
    EXPECT_EQ(row(1).text(), "ab");

    // The field names the first refused character so the operator can be told.
    const auto typed = row(1).typeText("c😀d🙂");
    EXPECT_EQ(typed.inserted, 2u);
    EXPECT_EQ(typed.refused, "😀");
    EXPECT_EQ(row(1).text(), "abcd");
    // Typed through the grid, the refusal is named as well.
    EXPECT_EQ(grid.type("🙂e").refused, "🙂");
    EXPECT_EQ(row(1).text(), "abcde");
}

TEST_F(RowEdit, OverwriteReplacesWholeElements)
{
    const Bytes singles = bytesOf({0x41, 0x41});
    const struct
    {
        Bytes text, attr;
        const char* typed;
        bool wide;
        Bytes expected;
    } cases[] = {
        {"ab", singles, "中", false, Zhong},
        {WideZhong, WideRed, "文", false, Wen},
        {WideZhong, WideRed, "x", false, "x"},
        {"abc", singles + "A", "中", true, Zhong + Zhong},
        {Zhong + "c", bytesOf({1, 1, 0x41}), "x", false, "xc"},
        {"abcd", singles + singles, "x", false, "xbcd"},
    };
    for (const auto& c : cases) {
        state.insertMode = false;
        setRow(1, c.text, c.attr);
        commands.chbWIdeClick(c.wide);
        grid.focusText(1);
        grid.typeText(c.typed);
        EXPECT_EQ(row(1).text(), c.expected) << c.typed << " over " << hexOf(c.text);
        EXPECT_TRUE(rowConsistent(row(1)));
    }
}

TEST_F(RowEdit, OverwriteRefusesAPairTooCloseToTheLimit)
{
    state.insertMode = false;
    setRow(1, Bytes(20, 'x'), Bytes(20, 0x41));
    grid.focusText(1);
    // At caret 19 a two-byte character would end at byte 21, so it is refused. At 18 it replaces
    // the last two bytes, leaving exactly 20.
    row(1).setCaret(19);
    grid.typeText("中");
    EXPECT_EQ(row(1).text(), Bytes(20, 'x'));
    row(1).setCaret(18);
    grid.typeText("中");
    EXPECT_EQ(row(1).text(), Bytes(18, 'x') + Zhong);
}

TEST_F(RowEdit, ClickBetweenTheCopiesLandsAfterTheWideCharacter)
{
    // Byte layout: "a" at 0, the wide character at 1 to 4, "b" at 5, end at 6.
    setRow(1, "a" + WideZhong + "b", "A" + WideRed + "A");
    const struct
    {
        std::size_t clicked, caret;
    } cases[] = {{0, 0}, {1, 1}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 6}};
    for (const auto& c : cases) {
        grid.mousePress(1, c.clicked);
        grid.mouseRelease(1, c.clicked);
        EXPECT_EQ(row(1).caret(), c.caret) << c.clicked;
        // Press and release at the same offset select nothing, so the buttons stay disabled.
        EXPECT_FALSE(state.buttonsEnabled);
    }
}

TEST_F(RowEdit, MouseSelectionTakesWideCharactersWhole)
{
    setRow(1, "a" + WideZhong + "b", "A" + WideRed + "A");
    grid.mousePress(1, 0);
    // Releasing at 3, inside the wide character, extends the selection to its end at 5.
    grid.mouseRelease(1, 3);
    EXPECT_EQ(row(1).selStart(), 0u);
    EXPECT_EQ(row(1).selEnd(), 5u);
    EXPECT_TRUE(state.buttonsEnabled);
    EXPECT_TRUE(state.recolourArmed);
}

TEST_F(RowEdit, BackspaceAndDeleteRemoveWideCharactersWhole)
{
    const Bytes text = "a" + WideZhong + "b";
    const Bytes attr = "A" + WideRed + "A";
    const struct
    {
        EditKey key;
        std::size_t caret;
        Bytes expected;
        std::size_t caretAfter;
    } cases[] = {
        {EditKey::Backspace, 5, "ab", 1},
        {EditKey::Delete, 1, "ab", 1},
        {EditKey::Backspace, 6, "a" + WideZhong, 5},
        {EditKey::Delete, 0, WideZhong + "b", 0},
        {EditKey::Backspace, 0, text, 0},
        {EditKey::Delete, 6, text, 6},
    };
    for (const auto& c : cases) {
        setRow(1, text, attr);
        grid.focusText(1);
        row(1).setCaret(c.caret);
        grid.keyDown(c.key);
        EXPECT_EQ(row(1).text(), c.expected) << c.caret;
        EXPECT_EQ(row(1).caret(), c.caretAfter) << c.caret;
        EXPECT_TRUE(rowConsistent(row(1)));
    }
}

TEST_F(RowEdit, DeleteKeyMarksTheDocumentChanged)
{
    setRow(1, "ab", "AA");
    grid.focusText(1);
    doc.setSaved(true);
    grid.keyDown(EditKey::Delete);
    EXPECT_EQ(row(1).text(), "b");
    EXPECT_FALSE(doc.saved());
}

TEST_F(RowEdit, ArrowsStepOverWideCharactersAndPairs)
{
    // Layout: "a" 0, wide character 1 to 4, the two-byte character 5 to 6, "b" 7, length 8.
    setRow(1, "a" + WideZhong + Wen + "b", "A" + WideRed + bytesOf({1, 1}) + "A");
    grid.focusText(1);
    const struct
    {
        EditKey key;
        bool shift;
        std::size_t start, end;
    } steps[] = {
        {EditKey::Right, false, 1, 1}, {EditKey::Right, false, 5, 5}, {EditKey::Right, false, 7, 7},
        {EditKey::Left, false, 5, 5},  {EditKey::Left, false, 1, 1},  {EditKey::Right, true, 1, 5},
        {EditKey::Right, true, 1, 7},  {EditKey::Left, true, 1, 5},   {EditKey::End, false, 8, 8},
        {EditKey::Home, true, 0, 8},
    };
    for (const auto& s : steps) {
        grid.keyDown(s.key, {s.shift, false});
        EXPECT_EQ(row(1).selStart(), s.start);
        EXPECT_EQ(row(1).selEnd(), s.end);
    }
}

TEST_F(RowEdit, TypingReplacesTheSelection)
{
    setRow(1, "abcd", "AAAA");
    grid.focusText(1);
    row(1).setSelection(1, 3);
    // The selected "bc" is replaced by the two-byte character, keeping the row the same length.
    grid.typeText("中");
    EXPECT_EQ(row(1).text(), "a" + Zhong + "d");
    EXPECT_TRUE(rowConsistent(row(1)));
}

TEST_F(RowEdit, FullRowRefusesAWideCharacterOverASingleByteSelection)
{
    setRow(1, Bytes(20, 'x'), Bytes(20, 0x41));
    commands.chbWIdeClick(true);
    grid.focusText(1);
    row(1).setSelection(0, 1);
    // Replacing one byte of a full 20-byte row with a four-byte wide character would make 23
    // bytes, so nothing changes.
    grid.typeText("中");
    EXPECT_EQ(row(1).text(), Bytes(20, 'x'));
    EXPECT_TRUE(rowConsistent(row(1)));
}

TEST_F(RowEdit, InsertingBeforeEqualTextKeepsEachCharactersColour)
{
    // Green "a" typed in front of a red "a": the colours stay with their characters.
    setRow(1, "a", bytesOf({0x41}));
    commands.foreClick(4);
    grid.focusText(1);
    grid.typeText("a");
    // The new character's attribute comes first and the existing "a" keeps its own.
    EXPECT_EQ(hexOf(row(1).attributes()), "44 41");
}

TEST_F(RowEdit, StoredAttributeStringOfTheWrongLengthIsFitted)
{
    setRow(1, "ab" + Zhong, "A");
    // A one-byte attribute string for four text bytes is fitted to four: the given byte is kept,
    // the second byte matches it, and the double-byte character gets 01 01.
    EXPECT_EQ(hexOf(row(1).attributes()), "41 41 01 01");
}

} // namespace
} // namespace led
