#pragma once

#include "core/document/Document.h"
#include "core/editor/EditorState.h"
#include "core/editor/RowChange.h"
#include "core/editor/TypedText.h"
#include "core/text/Big5.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace led {

enum class EditKey
{
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Backspace,
    Delete,
    Enter,
    Escape,
    Insert,
    Other
};

enum class TypeResult
{
    Inserted,
    Refused, // dropped by the typing rules or the length limit
    Ignored  // a control character the field does not take
};

// One grid row's text field together with its row buffer: the field's Big5 text, caret,
// selection and length limit as the platform's one-line edit field keeps them, and the
// buffer text and attribute string that the change handling keeps in step with it.
// Each operation tells the observers once what it changed, and nothing when it changed
// nothing the field shows.
class RowEditModel
{
public:
    // row: the grid row this field is, reported with each change; 0 outside a grid.
    explicit RowEditModel(EditorState& state, int row = 0) : m_state(state), m_row(row) {}
    RowEditModel(const RowEditModel&) = delete;
    RowEditModel& operator=(const RowEditModel&) = delete;

    int rowNumber() const { return m_row; }
    EditorState& state() const { return m_state; }
    ObserverList<RowChange>::Id subscribe(ObserverList<RowChange>::Callback callback)
    {
        return m_observers.add(std::move(callback));
    }
    void unsubscribe(ObserverList<RowChange>::Id id) { m_observers.remove(id); }
    // Makes the operations up to the matching endChange one change; pairs nest. The
    // outermost endChange notifies and returns what changed (RowChange flags).
    void beginChange();
    unsigned endChange();

    const Bytes& text() const { return m_field; }
    const Bytes& bufferText() const { return m_buffer.text; }
    const Bytes& attributes() const { return m_buffer.attr; }
    TContect content() const { return {m_field, m_buffer.attr}; }
    bool empty() const { return m_field.empty(); }

    // The caret is the selection start, as the field reports it; the active end is where
    // the field's own caret blinks.
    std::size_t caret() const { return selStart(); }
    std::size_t activeEnd() const { return m_active; }
    std::size_t selStart() const { return m_anchor < m_active ? m_anchor : m_active; }
    std::size_t selEnd() const { return m_anchor < m_active ? m_active : m_anchor; }
    std::size_t selLength() const { return selEnd() - selStart(); }
    bool hasSelection() const { return m_anchor != m_active; }
    std::size_t recordedCaret() const { return m_recordedCaret; }

    std::size_t maxLength() const { return m_maxLength; }
    void setMaxLength(std::size_t length) { m_maxLength = length; }
    bool focused() const { return m_focused; }

    // Loading a screen: the row buffer first, then the field, then the change handling once.
    void load(const TContect& pair);
    // The program's own changes: buffer and attributes first, so nothing is left to find.
    void setContent(const Bytes& text, const Bytes& attr, std::size_t caret);
    void setCaret(std::size_t pos);
    void setSelection(std::size_t anchor, std::size_t active);

    void enter();
    void exit();
    void keyDown(EditKey key, bool shift);
    // One typed character as Big5 bytes (one or two).
    TypeResult keyPress(std::string_view character);
    // Typed or committed text (UTF-8), one keyPress per character, as one change.
    // refused names the first character that has no Big5 code, empty when none.
    struct Typed
    {
        std::size_t inserted = 0;
        std::string refused;
    };
    Typed typeText(std::string_view utf8);
    void mousePress(std::size_t pos);
    void mouseRelease(std::size_t pos);

    // Brings the attribute string in step with the field after the field changed.
    void Edit1Change();

    bool isWide(std::size_t pos) const;
    bool isSecondCopy(std::size_t pos) const;
    // Bytes of what stands at pos: a wide character 4, a pair 2, a single byte 1.
    std::size_t spanAt(std::size_t pos) const;

private:
    // What a view shows of the field, to compare before and after an operation.
    struct Shown
    {
        Bytes text, attr;
        std::size_t anchor = 0, active = 0;
        bool focused = false;
    };
    struct ChangeScope
    {
        explicit ChangeScope(RowEditModel& m) : model(m) { model.beginChange(); }
        ~ChangeScope() { model.endChange(); }
        ChangeScope(const ChangeScope&) = delete;
        ChangeScope& operator=(const ChangeScope&) = delete;
        RowEditModel& model;
    };

    Shown shown() const { return {m_field, m_buffer.attr, m_anchor, m_active, m_focused}; }
    std::size_t previousBoundary(std::size_t pos) const;
    std::size_t nextBoundary(std::size_t pos) const;
    // Moves pos off the middle of a pair and from between the copies of a wide character.
    std::size_t settle(std::size_t pos, bool forward) const;
    void moveActive(std::size_t pos, bool extend);
    void eraseField(std::size_t pos, std::size_t count);
    void removeFromRow(std::size_t pos, std::size_t count);
    bool overwriteSpan(bool doubleByte, std::size_t& count) const;
    TypeResult refuse(bool doubleByte);
    void insertAttributes(std::size_t at, std::string_view chunk);
    void removeAttributes(std::size_t removed);

    EditorState& m_state;
    Bytes m_field;
    TContect m_buffer;
    std::size_t m_anchor = 0;
    std::size_t m_active = 0;
    std::size_t m_recordedCaret = 0;
    std::size_t m_pressPos = 0;
    std::size_t m_maxLength = 20;
    bool m_focused = false;
    int m_row = 0;
    int m_changeDepth = 0;
    Shown m_before;
    ObserverList<RowChange> m_observers;
};

} // namespace led
