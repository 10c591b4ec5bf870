/*
 * Editing commands for the screen editor act on rows of a ScreenGrid: copy, cut, delete, paste,
 * alignment, recolouring, line insert and delete, colour and option boxes, and symbol and glyph
 * pasting. Each row holds text bytes plus an attribute string with one entry per byte, and every
 * change edits both at the same offsets before setContent and markUnsaved. Commands that change
 * rows hold a ScreenGrid::Batch while they run. Line moves commit the rows into the Document first
 * and reload afterwards. m_clipboard is shared by copy, paste, alignment and imported symbols;
 * m_pasteIntoTarget sends one paste to the target row.
 */
#include "core/editor/EditCommands.h"

#include "core/editor/AttributeRules.h"
#include "core/editor/Palettes.h"
#include "core/text/Cp950.h"

#include <algorithm>

namespace led {

namespace {

// Padding in front of n bytes within limit: centring rounds half to even.
std::size_t alignmentPadding(int mode, std::size_t limit, std::size_t n)
{
    // Mode 2 right-aligns with all the room, mode 1 centres, any other mode left-aligns. Example:
    // limit 16, n 5: room 11, half 5, both odd, so 6; n 3: room 13, half 6, so 6.
    if (n >= limit)
        return 0;
    const std::size_t room = limit - n;
    if (mode == 2)
        return room;
    if (mode != 1)
        return 0;
    const std::size_t half = room / 2;
    return (room % 2 == 1 && half % 2 == 1) ? half + 1 : half;
}

TContect blankText()
{
    return TContect{};
}

} // namespace

TContect selectedContent(const RowEditModel& field)
{
    // Text and attributes are cut at the same selection offsets.
    const TContect row = field.content();
    return {row.text.substr(field.selStart(), field.selLength()),
            row.attr.substr(field.selStart(), field.selLength())};
}

bool removeSelected(RowEditModel& field)
{
    // Without a selection nothing is changed or marked; otherwise the caret lands at the
    // selection's start.
    if (!field.hasSelection())
        return false;
    TContect row = field.content();
    const std::size_t start = field.selStart();
    row.text.erase(start, field.selLength());
    row.attr.erase(start, field.selLength());
    field.setContent(row.text, row.attr, start);
    field.state().markUnsaved();
    return true;
}

EditResult pasteContent(RowEditModel& field, const TContect& content)
{
    TContect row = field.content();
    const std::size_t c = field.selStart();
    const std::size_t s = field.selLength();
    field.state().setButtonStatus(false);
    // The selection counts as freed: a 10-byte row, a 4-byte selection and 6 pasted bytes make 12,
    // checked against maxLength. A refused paste leaves the row unchanged, but the button status
    // is already cleared.
    if (row.text.size() - s + content.text.size() > field.maxLength())
        return {false, texts::PasteTooLong, {}};
    row.text.erase(c, s);
    row.attr.erase(c, s);
    row.text.insert(c, content.text);
    row.attr.insert(c, fitAttributes(content.text, content.attr));
    field.setContent(row.text, row.attr, c + 1);
    field.state().markUnsaved();
    return {true, {}, {}};
}

RowEditModel* EditCommands::focusedField()
{
    const int r = m_grid.focusedTextRow();
    // Row 0 means no text row has focus.
    return r == 0 ? nullptr : &m_grid.row(r);
}

EditResult EditCommands::EditCopy()
{
    RowEditModel* field = focusedField();
    if (!field)
        return {};
    m_clipboard = selectedContent(*field);
    return {};
}

EditResult EditCommands::removeSelection(bool copy)
{
    RowEditModel* field = focusedField();
    if (!field)
        return {};
    // The clipboard is filled before removal, so a cut keeps what it took.
    if (copy)
        EditCopy();
    return {removeSelected(*field), {}, {}};
}

EditResult EditCommands::EditCut()
{
    const ScreenGrid::Batch batch(m_grid);
    return removeSelection(true);
}

EditResult EditCommands::EditDelete()
{
    const ScreenGrid::Batch batch(m_grid);
    return removeSelection(false);
}

EditResult EditCommands::EditPaste()
{
    const ScreenGrid::Batch batch(m_grid);
    const int r = m_pasteIntoTarget ? m_grid.targetRow() : m_grid.focusedTextRow();
    // Cleared before any early return, so only one paste ever goes to the target row.
    m_pasteIntoTarget = false;
    if (r == 0 || !m_grid.rowShown(r))
        return {};
    return pasteContent(m_grid.row(r), m_clipboard);
}

EditResult EditCommands::lCutpate(int mode)
{
    const ScreenGrid::Batch batch(m_grid);
    RowEditModel* field = focusedField();
    if (!field || !field->hasSelection())
        return {};
    EditCopy();
    // The selection replaces the whole row, padded in front. Example: limit 16, 5 bytes, mode 1: 6
    // spaces, 11 bytes in all. The clipboard keeps the padded copy.
    const std::size_t pad = alignmentPadding(mode, field->maxLength(), m_clipboard.text.size());
    m_clipboard.text.insert(0, pad, ' ');
    m_clipboard.attr.insert(0, pad, static_cast<char>(AttrPadding));
    field->setContent(m_clipboard.text, m_clipboard.attr, 0);
    m_grid.state().setButtonStatus(false);
    m_grid.state().markUnsaved();
    return {true, {}, {}};
}

EditResult EditCommands::lCutpatecolor()
{
    const ScreenGrid::Batch batch(m_grid);
    RowEditModel* field = focusedField();
    if (!field || !field->hasSelection())
        return {};
    EditorState& state = m_grid.state();
    TContect row = field->content();
    const std::size_t start = field->selStart();
    const std::size_t end = field->selEnd();

    bool holdsPair = false;
    // Steps by element length but at least 1, so a zero length cannot stall the loop.
    for (std::size_t p = start; p < end; p += std::max<std::size_t>(1, elementLength(row.text, p)))
        holdsPair = holdsPair || elementLength(row.text, p) == 2;
    // This clears the wide flag in the editor's current attribute itself, not just for this
    // selection.
    if (state.wideBox && holdsPair)
        state.attribute &= ~AttrWide;
    const std::uint8_t k = state.attribute;

    // Each element keeps its kind and its length; the text decides how long it is, so
    // attributes that disagree with their text cannot shift the string.
    for (std::size_t p = start; p < end;) {
        const auto b = static_cast<std::uint8_t>(row.attr[p]);
        // Capped at the selection end, so a pair cut by the end gets a single-byte attribute.
        const std::size_t len = std::min(elementLength(row.text, p), end - p);
        if (len == 2 && (b & AttrWide) && end - p >= 4 &&
            !(b & (AttrSingleByte | AttrWideSecond))) {
            row.attr.replace(p, 4, wideAttributes(k));
            p += 4;
        } else if (len == 2) {
            row.attr.replace(p, 2, 2, static_cast<char>(doubleByteAttribute(k)));
            p += 2;
        } else {
            row.attr[p] = static_cast<char>(singleByteAttribute(k));
            p += 1;
        }
    }
    field->setContent(row.text, row.attr, end);
    state.markUnsaved();
    return {true, {}, {}};
}

EditResult EditCommands::EditInsertLine()
{
    const ScreenGrid::Batch batch(m_grid);
    const int r = m_grid.focusedRow();
    if (r == 0)
        return {};
    Document& doc = m_grid.document();
    // Shifting would drop the last record, so it must be empty.
    if (!doc.pairs()[RecordCount - 1].text.empty())
        return {false, {}, texts::LastLineHasData};
    m_grid.commitRows();
    // slotOf maps the grid row to its document index; records from there move down one.
    const int n = m_grid.slotOf(r);
    for (int i = RecordCount - 1; i > n; --i) {
        doc.records()[i] = doc.records()[i - 1];
        doc.pairs()[i] = doc.pairs()[i - 1];
    }
    doc.records()[n] = TScreenRec{};
    doc.pairs()[n] = blankText();
    m_grid.reloadRows();
    m_grid.state().markUnsaved();
    return {true, {}, {}};
}

EditResult EditCommands::EditDeleteLine(const EditQuestion& ask)
{
    const int r = m_grid.focusedRow();
    if (r == 0)
        return {};
    // Asked before the batch opens; no callback or a refusal changes nothing.
    if (!ask || !ask(texts::ConfirmDeleteLine, texts::ConfirmCaption))
        return {};
    const ScreenGrid::Batch batch(m_grid);
    m_grid.commitRows();
    Document& doc = m_grid.document();
    const int n = m_grid.slotOf(r);
    for (int i = n; i < RecordCount - 1; ++i) {
        doc.records()[i] = doc.records()[i + 1];
        doc.pairs()[i] = doc.pairs()[i + 1];
    }
    // The freed last slot is blanked.
    doc.records()[RecordCount - 1] = TScreenRec{};
    doc.pairs()[RecordCount - 1] = blankText();
    m_grid.reloadRows();
    m_grid.state().markUnsaved();
    return {true, {}, {}};
}

bool EditCommands::panelShown(int tag) const
{
    if (tag < 1 || tag > 4)
        return false;
    // Tags 1 to 4; colour set 1 shows only 1 and 2.
    return m_grid.settings().colorSet != 1 || tag <= 2;
}

void EditCommands::colourClick(int first, int tag, const char* caption)
{
    if (!panelShown(tag))
        return;
    EditorState& state = m_grid.state();
    state.attribute = first == ForeBlack ? applyForeColour(state.attribute, tag)
                                         : applyBackColour(state.attribute, tag);
    auto& captions = m_grid.settings().colourCaptions;
    // Clears the four captions of this group, then marks the clicked one.
    for (int k = first; k < first + 4; ++k)
        captions[k].clear();
    captions[first + tag - 1] = big5(caption);
    // One-shot: the new colour is applied to the selection once, then disarmed.
    if (state.recolourArmed) {
        state.recolourArmed = false;
        lCutpatecolor();
    }
}

void EditCommands::foreClick(int tag)
{
    const ScreenGrid::Batch batch(m_grid);
    colourClick(ForeBlack, tag, texts::ForeCaption);
}

void EditCommands::backClick(int tag)
{
    const ScreenGrid::Batch batch(m_grid);
    colourClick(BackBlack, tag, texts::BackCaption);
}

void EditCommands::returnToLastRow()
{
    // The box took the focus; it goes back where the operator was typing.
    m_grid.focusNone();
    const int r = m_grid.lastEditedRow();
    const std::size_t caret = m_grid.lastEditedCaret();
    m_grid.focusText(r);
    // The caret is restored only if focus actually reached that row.
    if (m_grid.focusedTextRow() == r)
        m_grid.row(r).setCaret(caret);
}

void EditCommands::chbWIdeClick(bool checked)
{
    const ScreenGrid::Batch batch(m_grid);
    m_grid.state().wideBox = checked;
    m_grid.state().syncWide();
    returnToLastRow();
}

void EditCommands::CheckBox1Click(bool checked)
{
    const ScreenGrid::Batch batch(m_grid);
    // Colour set 1 ignores the shadow box and does not return focus.
    if (m_grid.settings().colorSet == 1)
        return;
    EditorState& state = m_grid.state();
    state.shadowBox = checked;
    state.attribute = checked ? (state.attribute | AttrShadow) : (state.attribute & ~AttrShadow);
    returnToLastRow();
}

EditResult EditCommands::StringGrid1DblClick(int column)
{
    const auto& symbols = paletteSymbols();
    // Columns outside the palette are ignored.
    if (column < 0 || column >= static_cast<int>(symbols.size()))
        return {};
    return pasteImported(symbols[static_cast<std::size_t>(column)]);
}

EditResult EditCommands::pasteImported(const Bytes& text)
{
    const ScreenGrid::Batch batch(m_grid);
    m_grid.focusNone();
    m_clipboard = {text, importedAttributes(text)};
    // EditPaste uses the target row because focus was removed.
    m_pasteIntoTarget = true;
    return EditPaste();
}

EditResult EditCommands::dgUserFontDblClick(int page, int column)
{
    const ScreenGrid::Batch batch(m_grid);
    // A negative number means no glyph at that cell.
    const int n = paletteGlyph(page, column);
    if (n < 0)
        return {};
    m_grid.focusNone();
    const int r = m_grid.lastEditedRow();
    if (!m_grid.rowShown(r))
        return {};
    RowEditModel& field = m_grid.row(r);
    TContect row = field.content();
    const std::size_t max = field.maxLength();
    const std::size_t c = std::min(m_grid.lastEditedCaret(), row.text.size());
    const bool insert = m_grid.state().insertMode;
    // A glyph reference takes 2 bytes, so insert mode needs 2 free.
    if (insert && row.text.size() + 2 > max)
        return {false, texts::NoRoomForGlyph, {}};
    std::size_t remove = 0;
    if (!insert && !row.text.empty()) {
        // Overwriting at or within one byte of the limit does nothing but return focus.
        if (c == max || c + 2 > max) {
            returnToLastRow();
            return {};
        }
        remove = field.spanAt(c);
        // A single-byte element at the caret frees only 1 byte, so the next element goes too,
        // freeing at least 2.
        if (remove == 1)
            remove += field.spanAt(c + 1);
        // Text stored longer than the limit still leaves no room.
        if (row.text.size() - remove + 2 > max)
            return {false, texts::NoRoomForGlyph, {}};
    }
    row.text.erase(c, remove);
    row.attr.erase(c, remove);
    row.text.insert(c, glyphReference(n));
    // The 2 inserted bytes both get the red foreground attribute.
    row.attr.insert(c, Bytes(2, static_cast<char>(AttrForeRed)));
    field.setContent(row.text, row.attr, c + 2);
    m_grid.focusText(r);
    field.setCaret(c + 2);
    m_grid.state().markUnsaved();
    return {true, {}, {}};
}

} // namespace led
