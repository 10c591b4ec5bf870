/*
 * Checks that each editing operation on the grid raises exactly one change notification naming
 * every affected row and the kinds of change in it, or no notification when nothing changed. Each
 * table case has a setup step, the watched action and the expected row list. The parameterized
 * test subscribes only after setup, so changes made during setup are not counted. A second test
 * subscribes to one row's own observers, checking one call per operation and that an observer
 * which unsubscribes while being called hears nothing more.
 */
#include "EditorFixture.h"

#include <functional>
#include <ostream>

namespace led {

// Lets gtest print a RowChange as its row and flag bits in failure messages, instead of as raw
// bytes.
void PrintTo(const RowChange& c, std::ostream* os)
{
    *os << "{row " << c.row << ", what " << c.what << "}";
}

namespace {

using Op = std::function<void(ScreenGrid&, EditCommands&)>;

struct NotifyCase
{
    const char* name;
    Op setup; // not watched
    Op act;
    std::vector<RowChange> expected; // one notification, or none when empty
};

constexpr unsigned Text = RowChange::Text;
constexpr unsigned Attributes = RowChange::Attributes;
constexpr unsigned Caret = RowChange::Caret;
constexpr unsigned Controls = RowChange::Controls;
constexpr unsigned ViewTop = RowChange::ViewTop;
// The flags a typing or deleting edit on one row is expected to report together in a single entry.
constexpr unsigned Edited = Text | Attributes | Caret;

// Row r shows text as typed in the default colours, focused with the caret at its end.
Op editing(int r, const Bytes& text)
{
    // The lambda captures r and text by value, so the returned Op stays usable after editing
    // returns and can be called from inside another setup.
    return [r, text](ScreenGrid& g, EditCommands&) {
        // The document slot is written directly and gets one attribute byte per text byte;
        // reloadRows is what makes the row show it.
        g.document().pairs()[g.slotOf(r)] = {text, Bytes(text.size(), 0x41)};
        g.reloadRows();
        g.focusText(r);
        g.keyDown(EditKey::End);
    };
}

// Expected list for operations that touch the whole view: rows 1 through RowCount in order, each
// with the same flags.
std::vector<RowChange> everyRow(unsigned what)
{
    std::vector<RowChange> out;
    for (int r = 1; r <= ScreenGrid::RowCount; ++r)
        out.push_back({r, what});
    return out;
}

const NotifyCase Cases[] = {
    {"TypingSeveralCharacters",
     editing(1, ""),
     [](auto& g, auto&) { g.typeText("ab中"); },
     {{1, Edited}}},
    {"TypingRefusedAtTheLimit",
     [](auto& g, auto& c) {
         // A 20-byte row is full, so with insert mode on the typed "y" is refused and the expected
         // list is empty: a refused edit must raise nothing.
         g.state().insertMode = true;
         editing(1, Bytes(20, 'x'))(g, c);
     },
     [](auto& g, auto&) { g.typeText("y"); },
     {}},
    {"Backspace",
     editing(1, "ab"),
     [](auto& g, auto&) { g.keyDown(EditKey::Backspace); },
     {{1, Edited}}},
    {"DeleteAtTheEnd", editing(1, "ab"), [](auto& g, auto&) { g.keyDown(EditKey::Delete); }, {}},
    {"ShiftLeftSelects",
     editing(1, "ab"),
     [](auto& g, auto&) {
         // The pair is {shift, ctrl}. Shift-Left only moves the selection, so only Caret is
         // reported.
         g.keyDown(EditKey::Left, {true, false});
     },
     {{1, Caret}}},
    {"MouseSelection",
     [](auto& g, auto& c) {
         editing(2, "abc")(g, c);
         // The press happens in setup, so only the release is watched.
         g.mousePress(2, 0);
     },
     [](auto& g, auto&) { g.mouseRelease(2, 2); },
     {{2, Caret}}},
    {"RecolouringTheSelection",
     [](auto& g, auto& c) {
         editing(1, "ab")(g, c);
         g.row(1).setSelection(0, 2);
         // With both characters selected and a current attribute set, recolouring changes
         // attributes and selection but not text.
         g.state().attribute = 0x02;
     },
     [](auto&, auto& c) { c.lCutpatecolor(); },
     {{1, Attributes | Caret}}},
    {"FocusToTheNextRow",
     editing(1, ""),
     [](auto& g, auto&) { g.keyDown(EditKey::Down); },
     {{1, Caret}, {2, Caret}}},
    {"ComboChange",
     {},
     [](auto& g, auto&) { g.setCombo(3, RowCombo::Front, big5("雪花")); },
     {{3, Controls}}},
    {"DisplayCheck", {}, [](auto& g, auto&) { g.setDisplay(2, true); }, {{2, Controls}}},
    {"ScrollingTheViewTop",
     {},
     [](auto& g, auto&) { g.setPosition(3); },
     everyRow(ViewTop | Controls)},
    {"ScrollingToWhereItIs", {}, [](auto& g, auto&) { g.setPosition(0); }, {}},
    {"PageDownFromAnEditedRow", editing(1, "q"),
     [](auto& g, auto&) { g.keyDown(EditKey::PageDown); },
     [] {
         // PageDown first writes the edited row back, then scrolls. Both land in one notification,
         // so row 1's entry carries the scroll flags OR-ed with Edited.
         auto out = everyRow(ViewTop | Controls);
         out[0].what |= Edited;
         return out;
     }()},
    {"InsertLine",
     [](auto& g, auto& c) {
         editing(2, "b")(g, c);
         editing(1, "a")(g, c);
         // Caret at the start of row 1 before the line is inserted; rows 1 to 3 report different
         // flags.
         g.keyDown(EditKey::Home);
     },
     [](auto&, auto& c) { c.EditInsertLine(); },
     {{1, Text | Attributes}, {2, Text}, {3, Text | Attributes}}},
    {"ChangeOnTheFieldItself",
     {},
     [](auto& g, auto&) { g.row(4).setContent("hi", "AA", 2); },
     {{4, Edited}}},
};

void PrintTo(const NotifyCase& c, std::ostream* os)
{
    *os << c.name;
}

class Notifications : public EditorFixture, public ::testing::WithParamInterface<NotifyCase>
{};

TEST_P(Notifications, OneNotificationSayingWhatChanged)
{
    const NotifyCase& c = GetParam();
    if (c.setup)
        c.setup(grid, commands);
    std::vector<ScreenGrid::Changes> seen;
    // Each call delivers one batch of row changes, so seen.size() counts notifications, not rows.
    grid.subscribe([&](const ScreenGrid::Changes& changes) { seen.push_back(changes); });
    c.act(grid, commands);
    if (c.expected.empty()) {
        EXPECT_TRUE(seen.empty());
    } else {
        // ASSERT stops the test before seen[0] is read when the count is wrong.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], c.expected);
    }
}

// Each case's name becomes the test name, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Operations, Notifications, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

using FieldObservers = EditorFixture;

TEST_F(FieldObservers, HearEachOperationOnceUntilTheyLeave)
{
    grid.focusText(3);
    std::vector<RowChange> seen;
    // subscribe returns an id; unsubscribe needs it, so the first observer is removed before the
    // second part begins.
    const auto id = row(3).subscribe([&](const RowChange& c) { seen.push_back(c); });
    grid.typeText("abc");
    EXPECT_EQ(seen, (std::vector<RowChange>{{3, Edited}}));
    row(3).unsubscribe(id);

    // One that leaves while being told hears nothing more.
    int once = 0;
    // self is captured by reference and read only when the observer runs, which is after subscribe
    // has returned and assigned it.
    ObserverList<RowChange>::Id self = 0;
    self = row(3).subscribe([&](const RowChange&) {
        ++once;
        row(3).unsubscribe(self);
    });
    grid.keyDown(EditKey::Backspace);
    grid.keyDown(EditKey::Backspace);
    // Row 3 still holds "abc", so both Backspaces change it. once being 1 shows the self-removal
    // took effect, and seen staying at 1 shows the observer removed earlier heard neither.
    EXPECT_EQ(once, 1);
    EXPECT_EQ(seen.size(), 1u);
}

} // namespace
} // namespace led
