/*
 * Keeps one grid row's Big5 edit field in step with its row buffer. Key, typing and mouse
 * operations edit the field text, caret and selection; Edit1Change then compares the field with
 * the buffer text, inserts or erases attribute bytes where they differ, and copies the field into
 * the buffer. A character typed wide takes four bytes in the field, its pair written twice, and
 * attribute flags mark the first and second copies; settle, spanAt and the boundary helpers keep
 * the caret off the middle of a pair and from between those copies. Editing operations open a
 * ChangeScope, so nested calls become one change, and the outermost endChange compares with the
 * snapshot taken at the first beginChange and notifies observers once.
 */
#include "core/editor/RowEditModel.h"

#include "core/editor/AttributeRules.h"
#include "core/editor/CompStr.h"

#include <algorithm>

namespace led {

namespace {

// Gives 0 for a position past the end, so a flag test there is simply false.
std::uint8_t byteAt(std::string_view s, std::size_t pos)
{
    return pos < s.size() ? static_cast<std::uint8_t>(s[pos]) : 0;
}

} // namespace

bool RowEditModel::isWide(std::size_t pos) const
{
    return pos < m_buffer.attr.size() && (byteAt(m_buffer.attr, pos) & AttrWide);
}

bool RowEditModel::isSecondCopy(std::size_t pos) const
{
    return pos < m_buffer.attr.size() && (byteAt(m_buffer.attr, pos) & AttrWideSecond);
}

// A first copy of a wide character is cut short at the field's end. A second copy is measured by
// its element length, like any pair. A position past the field gives 0.
std::size_t RowEditModel::spanAt(std::size_t pos) const
{
    if (pos >= m_field.size())
        return 0;
    if (isWide(pos) && !isSecondCopy(pos))
        return std::min<std::size_t>(4, m_field.size() - pos);
    return elementLength(m_field, pos);
}

// Scans the elements from the start and keeps the last one that begins before pos, so 0 or a
// position inside the first element gives 0. Example: elements at 0 (pair), 2 (single), 3 (pair):
// pos 3 gives 2 and pos 4 gives 3.
std::size_t RowEditModel::previousBoundary(std::size_t pos) const
{
    std::size_t last = 0;
    for (const TextElement& e : textElements(m_field)) {
        if (e.pos >= pos)
            break;
        last = e.pos;
    }
    return last;
}

// Returns the end of the first element reaching past pos, so a caret on a boundary moves one whole
// element on, and one in the middle of a pair moves to its end. Example: a pair at 2..3 gives 4
// from either 2 or 3.
std::size_t RowEditModel::nextBoundary(std::size_t pos) const
{
    if (pos >= m_field.size())
        return m_field.size();
    for (const TextElement& e : textElements(m_field))
        if (e.pos + e.length > pos)
            return e.pos + e.length;
    return m_field.size();
}

std::size_t RowEditModel::settle(std::size_t pos, bool forward) const
{
    pos = std::min(pos, m_field.size());
    // The first element starting at or after p decides: p is a boundary only if that element
    // starts exactly there. 0 and the end always count.
    const auto onBoundary = [this](std::size_t p) {
        if (p == 0 || p >= m_field.size())
            return true;
        for (const TextElement& e : textElements(m_field))
            if (e.pos >= p)
                return e.pos == p;
        return false; // inside the last element
    };
    // A position inside a pair goes to that pair's edge first. Then, with a wide character's first
    // copy at 4..5 and its second at 6..7, pos 6 becomes 8 going forward and 4 going back.
    if (!onBoundary(pos))
        pos = forward ? nextBoundary(pos) : previousBoundary(pos);
    // Between the two copies of a wide character: the second copy starts here.
    if (pos > 0 && isSecondCopy(pos) && isWide(pos - 1) && !isSecondCopy(pos - 1))
        pos = forward ? std::min(pos + 2, m_field.size()) : pos - 2;
    return pos;
}

void RowEditModel::beginChange()
{
    // Only the outermost call takes the snapshot, so a change is measured from before its first
    // step and not from before a nested call.
    if (m_changeDepth++ == 0)
        m_before = shown();
}

unsigned RowEditModel::endChange()
{
    // An unmatched call and every inner call return 0 without notifying, so only the outermost one
    // reports.
    if (m_changeDepth == 0 || --m_changeDepth > 0)
        return 0;
    unsigned what = 0;
    if (m_field != m_before.text)
        what |= RowChange::Text;
    if (m_buffer.attr != m_before.attr)
        what |= RowChange::Attributes;
    // The caret flag also covers focus, since enter and exit change only that.
    if (m_anchor != m_before.anchor || m_active != m_before.active || m_focused != m_before.focused)
        what |= RowChange::Caret;
    if (what != 0)
        m_observers.notify({m_row, what});
    return what;
}

void RowEditModel::moveActive(std::size_t pos, bool extend)
{
    // Without extend the anchor follows the active end, collapsing any selection.
    m_active = pos;
    if (!extend)
        m_anchor = pos;
}

// The buffer text is set equal to the field before Edit1Change runs, so it finds no length
// difference and only fits the attributes to the text.
void RowEditModel::load(const TContect& pair)
{
    const ChangeScope change(*this);
    m_buffer.text = pair.text;
    m_buffer.attr = fitAttributes(pair.text, pair.attr);
    m_field = pair.text;
    m_anchor = m_active = 0;
    Edit1Change();
}

// As load, then the caret is placed, settled forward so it cannot land inside a pair.
void RowEditModel::setContent(const Bytes& text, const Bytes& attr, std::size_t caret)
{
    const ChangeScope change(*this);
    m_buffer.text = text;
    m_buffer.attr = fitAttributes(text, attr);
    m_field = text;
    m_anchor = m_active = 0;
    Edit1Change();
    setCaret(caret);
}

void RowEditModel::setCaret(std::size_t pos)
{
    const ChangeScope change(*this);
    m_anchor = m_active = settle(pos, true);
}

// Each end settles away from the other, so a pair the selection cuts is taken whole. With pairs at
// 0, 2, 4 and 6, anchor 3 and active 7 become 2 and 8.
void RowEditModel::setSelection(std::size_t anchor, std::size_t active)
{
    const ChangeScope change(*this);
    const bool forward = active >= anchor;
    m_anchor = settle(anchor, !forward);
    m_active = settle(active, forward);
}

void RowEditModel::enter()
{
    const ChangeScope change(*this);
    m_focused = true;
    m_anchor = m_active = 0;
}

void RowEditModel::exit()
{
    const ChangeScope change(*this);
    m_focused = false;
    // Leaving the field collapses any selection to its start.
    m_anchor = m_active = selStart();
}

// Erases from the field only. The buffer keeps the old text, so the next Edit1Change can work out
// what went and drop those attributes. The caret lands at pos, clamped to the shortened field.
void RowEditModel::eraseField(std::size_t pos, std::size_t count)
{
    if (pos < m_field.size())
        m_field.erase(pos, count);
    m_anchor = m_active = std::min(pos, m_field.size());
}

// Cuts the same range from buffer text, attributes and field together. Edit1Change then sees no
// difference for it and removes no attributes a second time.
void RowEditModel::removeFromRow(std::size_t pos, std::size_t count)
{
    if (pos < m_buffer.text.size())
        m_buffer.text.erase(pos, count);
    if (pos < m_buffer.attr.size())
        m_buffer.attr.erase(pos, count);
    eraseField(pos, count);
}

void RowEditModel::keyDown(EditKey key, bool shift)
{
    const ChangeScope change(*this);
    m_state.syncWide();
    m_state.setButtonStatus(false);
    // The selection is read before any movement. The Shift+arrow cases compare its start with the
    // caret recorded after the previous key.
    const std::size_t start = selStart();
    const std::size_t end = selEnd();
    bool forward = true;
    switch (key) {
    case EditKey::Left:
        forward = false;
        if (!shift) {
            // A caret just after a wide-marked byte first steps back two bytes, then to the
            // previous element boundary, so one Left can cross four bytes.
            if (start >= 2 && isWide(start - 1))
                m_anchor = m_active = start - 2;
            moveActive(previousBoundary(m_active), false);
            break;
        }
        // Shift+Left when the start is where the previous key left it: the moving end is taken as
        // the selection end, stepped back two bytes over a wide-marked byte, then to the previous
        // boundary with the anchor kept.
        if (start == m_recordedCaret) {
            if (end >= 2 && isWide(end - 1)) {
                m_anchor = start;
                m_active = end - 2;
            }
        } else if (start >= 2 && isWide(start - 1)) {
            m_anchor = m_active = start - 2;
        }
        moveActive(previousBoundary(m_active), true);
        break;
    case EditKey::Right:
        if (!shift) {
            if (isWide(start))
                m_anchor = m_active = std::min(start + 2, m_field.size());
            moveActive(nextBoundary(m_active), false);
            break;
        }
        // Shift+Right mirrors Shift+Left: from the recorded caret the end steps forward two bytes
        // over a wide-marked byte before moving to the next boundary.
        if (start == m_recordedCaret) {
            if (isWide(end)) {
                m_anchor = start;
                m_active = std::min(end + 2, m_field.size());
            }
        } else if (start >= 1 && isWide(start - 1)) {
            m_anchor = m_active = std::min(start + 2, m_field.size());
        }
        moveActive(nextBoundary(m_active), true);
        break;
    case EditKey::Home:
        forward = false;
        moveActive(0, shift);
        break;
    case EditKey::End:
        moveActive(m_field.size(), shift);
        break;
    case EditKey::Backspace:
        // A typed Backspace counts as a typed key for the saved flag.
        m_state.markUnsaved();
        forward = false;
        if (hasSelection()) {
            eraseField(start, end - start);
        } else if (start > 0) {
            std::size_t c = start;
            // Example: a wide character at 4..7 with the caret at 8. Bytes 6..7 go here,
            // previousBoundary(6) gives 4, and eraseField removes 4..5, leaving the caret at 4.
            if (c >= 2 && isWide(c - 1)) {
                m_field.erase(c - 2, 2); // the second copy; the field takes the first
                c -= 2;
            }
            const std::size_t from = previousBoundary(c);
            eraseField(from, c - from);
        }
        // The shortened field is compared with the unchanged buffer text, and the matching
        // attribute bytes are dropped.
        Edit1Change();
        break;
    case EditKey::Delete:
        if (hasSelection()) {
            eraseField(start, end - start);
        } else if (start < m_field.size()) {
            // A wide character loses its first two bytes here and the next element through
            // eraseField, so all four go.
            if (isWide(start))
                m_field.erase(start, 2);
            eraseField(start, elementLength(m_field, start));
        } else {
            // With nothing selected and the caret at the end, nothing is removed: no unsaved mark
            // and no attribute pass.
            break;
        }
        // Removing text is a change to keep, typed or not.
        m_state.markUnsaved();
        Edit1Change();
        break;
    case EditKey::Enter:
        m_state.markUnsaved();
        break;
    default:
        break;
    }
    // Both ends settle away from each other in the direction of movement, so no key leaves an end
    // inside a pair or between wide copies.
    m_active = settle(m_active, forward);
    m_anchor = settle(m_anchor, !forward);
    m_recordedCaret = selStart();
}

// Counts the bytes an overwriting character replaces at the caret, or returns false when it would
// pass the length limit. With the wide box on, whole elements are counted until four bytes are
// covered: three singles and a pair give 5.
bool RowEditModel::overwriteSpan(bool doubleByte, std::size_t& count) const
{
    const std::size_t c = caret();
    const std::size_t max = m_maxLength;
    count = 0;
    if (doubleByte && m_state.wideBox) {
        if (c + 4 > max)
            return false;
        for (std::size_t p = c; count < 4 && p < m_field.size(); p = c + count)
            count += spanAt(p);
        return true;
    }
    if (doubleByte) {
        if (isWide(c) && c + 4 <= max) {
            count = spanAt(c);
            return true;
        }
        if (c + 2 > max)
            return false;
        // A pair over a single byte also takes the element after it. Example: over two singles,
        // count is 2.
        if (c < m_field.size()) {
            count = elementLength(m_field, c);
            if (count == 1)
                count += spanAt(c + 1);
        }
        return true;
    }
    count = spanAt(c);
    return true;
}

TypeResult RowEditModel::refuse(bool doubleByte)
{
    // The flag exists to drop the trail byte of a refused pair. Here the trail arrives
    // together with its lead and goes with it, which spends the flag at once.
    if (doubleByte) {
        m_state.swallow = true;
        m_state.swallow = false;
    }
    return TypeResult::Refused;
}

TypeResult RowEditModel::keyPress(std::string_view character)
{
    const ChangeScope change(*this);
    // More than two bytes cannot be one Big5 character.
    if (character.empty() || character.size() > 2)
        return TypeResult::Ignored;
    // A pending swallow drops this one character and clears itself.
    if (m_state.swallow) {
        m_state.swallow = false;
        return TypeResult::Refused;
    }
    const auto first = static_cast<std::uint8_t>(character[0]);
    if (character.size() == 1 && (first < 0x20 || first == 0x7F))
        return TypeResult::Ignored;
    // Marked before the limit checks, so a refused character still counts as typed.
    m_state.markUnsaved();

    const bool doubleByte = character.size() == 2;
    // A pair typed wide, by the wide box or the current attribute, needs four bytes.
    // insertAttributes later adds the second copy.
    const bool wide = doubleByte && (m_state.wideBox || (m_state.attribute & AttrWide));
    const std::size_t need = wide ? 4 : character.size();
    std::size_t at = caret();
    std::size_t count = 0;
    if (hasSelection()) {
        count = selLength();
    } else if (!m_state.insertMode && !m_field.empty()) {
        if (!overwriteSpan(doubleByte, count))
            return refuse(doubleByte);
    }
    // Example, limit 20 with a full field: overwriting two singles with a pair gives 20 − 2 + 2 =
    // 20 and passes, while inserting the pair gives 22 and is refused.
    if (m_field.size() - count + need > m_maxLength)
        return refuse(doubleByte);

    // The replaced bytes leave buffer and attributes too, so Edit1Change finds only the new
    // character, just before the caret.
    removeFromRow(at, count);
    m_field.insert(at, character);
    m_anchor = m_active = at + character.size();
    Edit1Change();
    m_recordedCaret = selStart();
    return TypeResult::Inserted;
}

RowEditModel::Typed RowEditModel::typeText(std::string_view utf8)
{
    const ChangeScope change(*this);
    m_state.syncWide();
    m_state.setButtonStatus(false);
    // Characters with no Big5 code are split off here and reported back. The rest go through
    // keyPress inside this one scope, and only those inserted are counted.
    TypedText typed = splitTyped(utf8);
    Typed result;
    result.refused = std::move(typed.refused);
    for (const Bytes& character : typed.characters)
        if (keyPress(character) == TypeResult::Inserted)
            ++result.inserted;
    return result;
}

void RowEditModel::mousePress(std::size_t pos)
{
    const ChangeScope change(*this);
    m_state.setButtonStatus(false);
    // The raw press position is kept, so that mouseRelease can tell a click from a drag.
    m_pressPos = pos;
    m_anchor = m_active = settle(pos, true);
}

void RowEditModel::mouseRelease(std::size_t pos)
{
    const ChangeScope change(*this);
    // Released where it was pressed: a click, however the press position was settled.
    m_active = pos == m_pressPos ? m_anchor : settle(pos, pos > m_pressPos);
    // A selection that cuts a wide character is widened over it: a start on a second copy moves
    // back two bytes, and an end on a second copy moves forward two.
    if (!m_field.empty()) {
        if (!hasSelection()) {
            m_anchor = m_active = settle(m_active, true);
            m_state.setButtonStatus(false);
        } else {
            m_state.setButtonStatus(true);
            std::size_t start = selStart();
            std::size_t end = selEnd();
            if (isSecondCopy(start) && start >= 2)
                start -= 2;
            if (isSecondCopy(end))
                end = std::min(end + 2, m_field.size());
            // The anchor stays on the side the drag began from.
            const bool forward = m_active >= m_anchor;
            m_anchor = forward ? start : end;
            m_active = forward ? end : start;
        }
    }
}

// For each element of chunk placed at at: a single byte gets one singleByteAttribute byte, and a
// pair gets two doubleByteAttribute bytes. A pair typed wide has its bytes inserted again into the
// field at the same place, with wideAttributes for both copies. shift counts the copies added, so
// later elements of the chunk land after them, and the active end moves past each copy.
void RowEditModel::insertAttributes(std::size_t at, std::string_view chunk)
{
    Bytes& attr = m_buffer.attr;
    const std::uint8_t current = m_state.attribute;
    std::size_t shift = 0;
    for (const TextElement& e : textElements(chunk)) {
        const std::size_t pos = std::min(at + e.pos + shift, attr.size());
        if (e.length == 1) {
            attr.insert(pos, 1, static_cast<char>(singleByteAttribute(current)));
        } else if (!(current & AttrWide)) {
            attr.insert(pos, 2, static_cast<char>(doubleByteAttribute(current)));
        } else {
            m_field.insert(std::min(pos, m_field.size()), chunk.substr(e.pos, 2));
            attr.insert(pos, wideAttributes(current));
            shift += 2;
            m_active += 2;
        }
    }
    // The caret ends collapsed after the inserted text, clamped to the field.
    m_active = std::min(m_active, m_field.size());
    m_anchor = m_active;
}

void RowEditModel::removeAttributes(std::size_t removed)
{
    const Bytes& before = m_buffer.text;
    const std::size_t c = m_active;
    // Fast path: the field equals the old text with removed bytes cut out at the caret. Example:
    // old "ABCD", field "AD", caret 1, removed 2: attributes 1..2 go.
    if (c <= m_field.size() && c + removed <= before.size() &&
        before.compare(0, c, m_field, 0, c) == 0 &&
        before.compare(c + removed, Bytes::npos, m_field, c) == 0) {
        m_buffer.attr.erase(std::min(c, m_buffer.attr.size()), removed);
        return;
    }
    // Otherwise CompStr locates the differing chunk. Its position is capped at one past the caret,
    // and as many attribute bytes as the chunk holds are erased one before it.
    const TCompStr diff = CompStr(m_field, before);
    std::size_t p = diff.pos;
    if (p > c)
        p = c + 1;
    m_buffer.attr.erase(std::min(p - 1, m_buffer.attr.size()), diff.chunk.size());
}

void RowEditModel::Edit1Change()
{
    const ChangeScope change(*this);
    const Bytes& before = m_buffer.text;
    if (before.size() < m_field.size()) {
        const std::size_t added = m_field.size() - before.size();
        const std::size_t c = m_active;
        // The field inserts at its caret; where the two versions say so, take it from there.
        if (c >= added && c <= m_field.size() &&
            m_field.compare(0, c - added, before, 0, c - added) == 0 &&
            m_field.compare(c, Bytes::npos, before, c - added) == 0) {
            insertAttributes(c - added, Bytes(m_field, c - added, added));
        } else {
            const TCompStr diff = CompStr(before, m_field);
            std::size_t p = diff.pos;
            const std::size_t len = diff.chunk.size();
            // When the caret lies before the reported position, or overwrite mode is on, the chunk
            // is taken to end at the caret: the insert lands at c − len.
            if ((c < p || !m_state.insertMode) && c + 1 >= len)
                p = c + 1 - len;
            insertAttributes(p > 0 ? p - 1 : 0, diff.chunk);
        }
    } else if (before.size() > m_field.size()) {
        removeAttributes(before.size() - m_field.size());
    }
    // Attributes are fitted to the field's length, and the buffer copies the field, so the next
    // comparison starts from equal text.
    m_buffer.attr = fitAttributes(m_field, m_buffer.attr);
    m_buffer.text = m_field;
}

} // namespace led
