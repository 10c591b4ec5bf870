/*
 * Shows a window of RowCount consecutive screens of the document in RowEditModel rows, each with
 * its number, display box and combos. Edited rows are written back to the document's pairs and
 * records before the window moves, and the rows are then reloaded. beginChange and endChange nest:
 * the outermost pair snapshots view top, controls, focus and paste target, wraps every row's own
 * change, and at its end sends one list of per-row RowChange flags. A row change made outside a
 * grid operation is passed on alone. Focus and text editing go only to rows rowShown accepts.
 */
#include "core/editor/ScreenGrid.h"

#include "core/document/CodeTables.h"
#include "core/document/Project.h"
#include "core/editor/AttributeRules.h"
#include "core/text/Cp950.h"

#include <algorithm>
#include <optional>

namespace led {

ScreenGrid::ScreenGrid(Document& document, TSystemparameter& settings, EditorState& state)
    : m_document(document), m_settings(settings), m_state(state)
{
    m_state.document = &m_document;
    for (int r = 1; r <= RowCount; ++r) {
        auto& row = m_rows[r - 1];
        row = std::make_unique<RowEditModel>(m_state, r);
        row->setMaxLength(maxLength());
        // Inside a grid operation the operation reports the row once it ends.
        row->subscribe([this](const RowChange& change) {
            if (m_changeDepth == 0)
                m_observers.notify(Changes{change});
        });
    }
    m_splitItems = splitList(m_settings.signWidth);
}

ScreenGrid::~ScreenGrid() = default;

void ScreenGrid::beginChange()
{
    // Only the outermost call takes the snapshot and opens every row's change, so a row touched by
    // several steps reports once.
    if (m_changeDepth++ > 0)
        return;
    m_before = {m_viewTop, m_controls, m_focusRow, m_textFocused, m_targetRow};
    for (auto& row : m_rows)
        row->beginChange();
}

void ScreenGrid::endChange()
{
    if (m_changeDepth == 0 || --m_changeDepth > 0)
        return;
    // The rows close while the grid still counts as changing, so they are not passed on
    // one by one.
    ++m_changeDepth;
    Changes changes;
    for (int r = 1; r <= RowCount; ++r) {
        unsigned what = row(r).endChange();
        if (m_controls[r - 1] != m_before.controls[r - 1])
            what |= RowChange::Controls;
        // A moved view flags every row, since each now stands for another screen.
        if (m_viewTop != m_before.viewTop)
            what |= RowChange::ViewTop;
        const bool hadFocus = m_before.focusRow == r;
        const bool hasFocus = m_focusRow == r;
        // Caret is flagged for a row that gained or lost focus, for the focused row when it
        // switches between text and controls, and for the rows the paste target left or reached.
        if (hadFocus != hasFocus || (hasFocus && m_textFocused != m_before.textFocused) ||
            (m_before.targetRow == r) != (m_targetRow == r))
            what |= RowChange::Caret;
        if (what != 0)
            changes.push_back({r, what});
    }
    --m_changeDepth;
    if (!changes.empty())
        m_observers.notify(changes);
}

// Twice signWidth, with a negative width giving 0: a width of 16 gives 32.
std::size_t ScreenGrid::maxLength() const
{
    return static_cast<std::size_t>(std::max(0, 2 * m_settings.signWidth));
}

void ScreenGrid::setDisplay(int r, bool on)
{
    const Batch batch(*this);
    // at throws std::out_of_range for a row outside the controls. Every such edit marks the
    // document unsaved, even when the value is unchanged.
    m_controls.at(r - 1).display = on;
    m_state.markUnsaved();
}

void ScreenGrid::setCombo(int r, RowCombo combo, const Bytes& value)
{
    const Batch batch(*this);
    RowControls& c = m_controls.at(r - 1);
    switch (combo) {
    case RowCombo::Speed:
        c.speed = value;
        break;
    case RowCombo::Stay:
        c.stay = value;
        break;
    case RowCombo::Front:
        c.front = value;
        break;
    case RowCombo::Split:
        c.split = value;
        break;
    case RowCombo::Rear:
        c.rear = value;
        break;
    }
    m_state.markUnsaved();
}

void ScreenGrid::writeRow(int r, int slot)
{
    const RowEditModel& field = row(r);
    const RowControls& c = m_controls.at(r - 1);
    // Field text and attributes go into the pair. The control strings go through the code
    // conversions into the record, and only the split conversion reports an error, which becomes
    // the grid's message.
    TContect& pair = m_document.pairs().at(slot);
    pair.text = field.text();
    pair.attr = field.attributes();
    TScreenRec& rec = m_document.records().at(slot);
    rec.front = FrontS2I(c.front);
    rec.rear = RearS2I(c.rear);
    rec.stay = DelayS2I(c.stay);
    rec.speed = DelayS2I(c.speed);
    rec.display = c.display ? 1 : 0;
    std::string error;
    rec.split = SplitS2I(c.split, &error);
    if (!error.empty())
        m_message = error;
}

void ScreenGrid::loadRow(int r, int slot)
{
    RowControls& c = m_controls.at(r - 1);
    const TScreenRec& rec = m_document.records().at(slot);
    // Numbers are one-based: slot 0 shows 1. A slot at ScreenCount or beyond loads but is marked
    // invisible.
    c.number = std::to_string(slot + 1);
    row(r).load(m_document.pairs().at(slot));
    c.display = rec.display != 0;
    c.speed = DelayI2S(rec.speed);
    c.stay = DelayI2S(rec.stay);
    c.front = FrontI2S(rec.front);
    c.split = SplitI2S(rec.split);
    c.rear = RearI2S(rec.rear);
    c.visible = slot < ScreenCount;
}

void ScreenGrid::scrollbarMsgChange()
{
    const Batch batch(*this);
    // Cleared first, so the message holds only a split error from this write-back.
    m_message.clear();
    // A stored top of −1 skips the write-back, so the rows are loaded without their edits being
    // kept.
    if (m_storedTop >= 0) {
        // Rows past screen 254 are never shown or edited: writing them back through the
        // conversions would only alter the spare records a .MSG brought.
        for (int r = 1; r <= RowCount; ++r)
            if (m_storedTop + r - 1 < ScreenCount)
                writeRow(r, m_storedTop + r - 1);
    }
    for (int r = 1; r <= RowCount; ++r)
        loadRow(r, slotOf(r));
    m_storedTop = m_viewTop;
    // A hidden field cannot keep the focus: it goes to the last row still shown.
    if (m_focusRow > 0 && !rowShown(m_focusRow)) {
        // Example: focus on row 5 when only rows 1..3 are shown moves to row 3, keeping text or
        // control focus as it was.
        int r = m_focusRow;
        while (r > 1 && !rowShown(r))
            --r;
        if (m_textFocused)
            focusText(r);
        else
            focusControl(r);
    }
}

void ScreenGrid::reloadRows()
{
    const Batch batch(*this);
    // Forgets which screens the rows came from, so their edits are dropped and the rows come fresh
    // from the document.
    m_storedTop = -1;
    scrollbarMsgChange();
}

void ScreenGrid::attachTo(Project& project)
{
    project.attachRows(this);
}

void ScreenGrid::detachFromProject()
{
    if (Project* project = attachedProject())
        project->detachRows();
}

void ScreenGrid::setPosition(int top)
{
    const Batch batch(*this);
    // An unchanged top after clamping reloads nothing, so the rows keep their caret and selection.
    top = std::clamp(top, 0, MaxViewTop);
    if (top == m_viewTop)
        return;
    m_viewTop = top;
    scrollbarMsgChange();
}

void ScreenGrid::moveView(int top)
{
    const Batch batch(*this);
    commitRows();
    setPosition(top);
}

std::vector<Bytes> ScreenGrid::splitList(int signWidth)
{
    // Two fixed word items, then the numbers 1 to signWidth − 2. A width of 4 gives the words, "1"
    // and "2"; a width of 2 or less gives the words alone.
    std::vector<Bytes> items{big5("繼續"), big5("解除")};
    for (int n = 1; n <= signWidth - 2; ++n)
        items.push_back(std::to_string(n));
    return items;
}

void ScreenGrid::FormShow()
{
    const Batch batch(*this);
    // Limits and split items follow the current settings before reloadRows, so the reloaded rows
    // get the current limit.
    for (auto& row : m_rows)
        row->setMaxLength(maxLength());
    m_splitItems = splitList(m_settings.signWidth);
    reloadRows();
    m_state.attribute = attributeFromCaptions(m_settings);
    m_state.swallow = false;
    m_state.syncWide();
}

bool ScreenGrid::FormActivate()
{
    const Batch batch(*this);
    const bool first = !m_activated;
    m_activated = true;
    m_splitItems = splitList(m_settings.signWidth);
    m_state.recolourArmed = false;
    // With more than one row shown, each step leaves the previous row, so the last shown row is
    // recorded as last edited before focus returns to row 1.
    for (int r = 1; r <= RowCount && rowShown(r); ++r)
        focusText(r);
    focusText(1);
    // True only on the first activation, and only when the port setting is PortTcpIp.
    return first && m_settings.port == PortTcpIp;
}

void ScreenGrid::leaveText()
{
    if (!m_textFocused || m_focusRow == 0)
        return;
    RowEditModel& field = row(m_focusRow);
    // Row and caret are recorded only for a row still shown. The field's exit then collapses its
    // selection.
    if (rowShown(m_focusRow)) {
        m_lastEditedRow = m_focusRow;
        m_lastEditedCaret = field.caret();
    }
    field.exit();
    m_textFocused = false;
}

void ScreenGrid::focusText(int r)
{
    const Batch batch(*this);
    if (r < 1 || r > RowCount || !rowShown(r))
        return;
    // Focusing the row that already has text focus does nothing, so its caret and selection stay.
    if (m_textFocused && m_focusRow == r)
        return;
    leaveText();
    m_focusRow = r;
    m_textFocused = true;
    row(r).enter();
}

void ScreenGrid::focusControl(int r)
{
    const Batch batch(*this);
    if (r < 1 || r > RowCount || !rowShown(r))
        return;
    leaveText();
    m_focusRow = r;
}

void ScreenGrid::focusNone()
{
    const Batch batch(*this);
    leaveText();
    m_focusRow = 0;
}

void ScreenGrid::keyDown(EditKey key, KeyModifiers mods)
{
    const Batch batch(*this);
    // Insert toggles the mode even with no focused field; every other key needs one.
    if (key == EditKey::Insert) {
        m_state.toggleInsertMode();
        return;
    }
    const int r = focusedTextRow();
    if (r == 0)
        return;
    switch (key) {
    case EditKey::Escape:
        return;
    // Page keys move the view by eight screens, Up and Down at the edge rows by one, and
    // Ctrl+Home/End to 0 or 255, clamped by setPosition.
    case EditKey::PageUp:
        moveView(m_viewTop - 8);
        return;
    case EditKey::PageDown:
        moveView(m_viewTop + 8);
        return;
    case EditKey::Up:
        if (r == 1)
            moveView(m_viewTop - 1);
        else
            focusText(r - 1);
        return;
    case EditKey::Down:
        if (r == RowCount)
            moveView(m_viewTop + 1);
        else if (rowShown(r + 1))
            focusText(r + 1);
        return;
    case EditKey::Home:
    case EditKey::End:
        if (mods.ctrl) {
            moveView(key == EditKey::Home ? 0 : 255);
            return;
        }
        break;
    default:
        break;
    }
    // Other keys go to the field, after which a full row may hand focus to the next.
    row(r).keyDown(key, mods.shift);
    moveOnWhenFull(r, key);
}

RowEditModel::Typed ScreenGrid::type(std::string_view utf8)
{
    const Batch batch(*this);
    const int r = focusedTextRow();
    if (r == 0)
        return {};
    RowEditModel::Typed typed = row(r).typeText(utf8);
    moveOnWhenFull(r, EditKey::Other);
    return typed;
}

void ScreenGrid::moveOnWhenFull(int r, EditKey key)
{
    // Focus moves on only in overwrite mode, after a key that does not move back, from a row that
    // is neither the last grid row nor the last screen. Example with limit 32: typing the 32nd
    // byte with the caret at 32, and the next row empty, moves focus there.
    if (r >= RowCount || key == EditKey::Backspace || key == EditKey::Left ||
        key == EditKey::Home || m_state.insertMode || slotOf(r) + 1 == ScreenCount)
        return;
    const RowEditModel& field = row(r);
    if (field.caret() == field.text().size() && field.text().size() == field.maxLength() &&
        row(r + 1).empty())
        focusText(r + 1);
}

void ScreenGrid::mousePress(int r, std::size_t pos)
{
    const Batch batch(*this);
    focusText(r);
    // If focusText refused the row, for instance because it is hidden, the press is ignored.
    if (focusedTextRow() == r)
        row(r).mousePress(pos);
}

void ScreenGrid::mouseRelease(int r, std::size_t pos)
{
    const Batch batch(*this);
    if (focusedTextRow() == r)
        row(r).mouseRelease(pos);
}

void ScreenGrid::click(int r)
{
    const Batch batch(*this);
    if (r < 1 || r > RowCount)
        return;
    // The paste target is set without checking that the row is shown.
    m_targetRow = r;
}

} // namespace led
