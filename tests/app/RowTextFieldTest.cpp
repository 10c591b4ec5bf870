/*
 * Tests RowTextField, the widget that edits one sign row through a RowEditModel. It sends real
 * key, input-method, mouse, clipboard and context-menu events, then checks the model's Big5 bytes,
 * attributes, caret and painted pixels. Field builds a model limited to 80 bytes over the test's
 * shared EditorState, shows the widget over a blank glyph table and waits for focus; typing
 * depends on that focus. Pixel checks follow a layout where byte cell n starts at dot 1 + 8n and
 * each dot is zoom pixels wide. Table-driven tests build a fresh Field per case under
 * SCOPED_TRACE.
 */
#include "AppFixture.h"

#include "app/editor/RowTextField.h"
#include "core/document/GlyphTable.h"
#include "core/editor/AttributeRules.h"
#include "core/editor/EditCommands.h"
#include "core/render/LineImage.h"
#include "core/text/Cp950.h"
#include "support/Waits.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace led::app {
namespace {

// Lets attribute flag combinations such as AttrForeGreen | AttrBackRed be written as byte strings.
Bytes bytesOf(std::initializer_list<int> values)
{
    Bytes b;
    for (int v : values)
        b += static_cast<char>(v);
    return b;
}

// Sign width 40: a row holds 80 bytes.
constexpr std::size_t RowBytes = 80;

// One field shown and focused, over its own model.
struct Field
{
    explicit Field(EditorState& state) : model(state)
    {
        model.setMaxLength(RowBytes);
        widget = std::make_unique<RowTextField>(model, glyphs);
        widget->show();
        focus();
    }
    void focus()
    {
        widget->activateWindow();
        widget->setFocus(Qt::OtherFocusReason);
        // Activation and focus arrive asynchronously, so the wait is needed before any key is
        // sent.
        EXPECT_TRUE(test::waitUntil([&] { return widget->hasFocus(); }, test::slack(2000)));
    }
    // At zoom 2, cell 3 samples x = (1 + 24 + 4) × 2 = 58, y = 2.
    QColor pixelAtCell(std::size_t cell)
    {
        const QImage shot = widget->grab().toImage();
        const int zoom = widget->zoom();
        // The middle of the cell's first text line: a Latin letter leaves it background.
        return shot.pixelColor((1 + 8 * static_cast<int>(cell) + 4) * zoom, zoom);
    }

    GlyphTable glyphs = GlyphTable::blank();
    RowEditModel model;
    std::unique_ptr<RowTextField> widget;
};

class RowTextFieldTest : public ::testing::Test
{
protected:
    RowTextFieldTest() { test::ensureWidgetsApp(); }

    // An input-method event with no preedit, only a commit string, as when a composition finishes.
    void commit(RowTextField& w, const QString& text)
    {
        QInputMethodEvent event(QString(), {});
        event.setCommitString(text);
        QCoreApplication::sendEvent(&w, &event);
    }
    // Key events carrying text, one character each, as a keyboard layout sends them.
    void typeKeys(RowTextField& w, const QString& text)
    {
        // toUcs4 turns a character outside the BMP, such as an emoji, into one key event rather
        // than two surrogate halves.
        for (const char32_t c : text.toUcs4()) {
            // Key code 0 leaves the event's text as the only input.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUcs4(&c, 1));
            QCoreApplication::sendEvent(&w, &press);
        }
    }
    static QString refusal(const QSignalSpy& spy)
    {
        return spy.isEmpty() ? QString() : spy.last().at(0).toString();
    }

    // Shared by every Field a test makes; the wide test toggles wideBox on it between commits.
    EditorState state;
};

TEST_F(RowTextFieldTest, TypingChineseByInputMethodAndByKeys)
{
    const struct
    {
        const char* name;
        bool inputMethod;
        const char* typed;
        const char* kept;    // what the row holds afterwards (UTF-8)
        const char* refused; // the character named in the message, or none
    } cases[] = {
        {"commit", true, "中文字", "中文字", nullptr},
        {"keys", false, "中文a", "中文a", nullptr},
        {"commit with emoji", true, "中😀文", "中文", "😀"},
        {"key without Big5 code", false, "a😀", "a", "😀"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Field f(state);
        QSignalSpy spy(f.widget.get(), &RowTextField::refused);
        if (c.inputMethod)
            commit(*f.widget, QString::fromUtf8(c.typed));
        else
            typeKeys(*f.widget, QString::fromUtf8(c.typed));
        EXPECT_EQ(f.model.text(), big5(c.kept));
        // After a refusal, the caret still ends after whatever was kept.
        EXPECT_EQ(f.model.caret(), f.model.text().size());
        if (c.refused)
            EXPECT_TRUE(refusal(spy).contains(QString::fromUtf8(c.refused)))
                << refusal(spy).toStdString();
        else
            EXPECT_TRUE(spy.isEmpty());
    }
}

TEST_F(RowTextFieldTest, WideCharacterIsPaintedDoubleAndDeletedWhole)
{
    Field f(state);
    commit(*f.widget, QStringLiteral("中"));
    // With wideBox set, the next character is stored twice, so the row holds 6 bytes and the caret
    // lands at cell 6, (1 + 48) × zoom.
    state.wideBox = true;
    commit(*f.widget, QStringLiteral("文"));
    state.wideBox = false;
    EXPECT_EQ(f.model.text(), big5("中") + big5("文") + big5("文"));
    EXPECT_EQ(f.widget->caretRect().left(), (1 + 8 * 6) * f.widget->zoom());

    // The wide character spans 32 dots; a plain one 16: compare the lit columns.
    const QImage shot = f.widget->grab().toImage();
    auto litColumns = [&](int fromDot, int toDot) {
        int lit = 0;
        for (int x = fromDot; x < toDot; ++x)
            for (int y = 0; y < RowImageHeight; ++y)
                if (shot.pixelColor(x * f.widget->zoom(), y * f.widget->zoom()).red() > 128) {
                    ++lit;
                    break;
                }
        return lit;
    };
    // Dots 17–49 span the wide character's 32 dots and dots 1–17 the plain one's 16; the wide one
    // must light more than 8 extra columns.
    EXPECT_GT(litColumns(17, 49), litColumns(1, 17) + 8);

    // Backspace removes both copies of the wide character (4 bytes) at once.
    QTest::keyClick(f.widget.get(), Qt::Key_Backspace);
    EXPECT_EQ(f.model.text(), big5("中"));
    QTest::keyClick(f.widget.get(), Qt::Key_Home);
    QTest::keyClick(f.widget.get(), Qt::Key_Delete);
    EXPECT_EQ(f.model.text(), "");
}

TEST_F(RowTextFieldTest, MouseDragSelectsByteCellsAndShowsThem)
{
    Field f(state);
    QTest::keyClicks(f.widget.get(), QStringLiteral("ABCDEFGH"));
    const int zoom = f.widget->zoom();
    // One pixel inside the cell's left edge, so the point maps to that cell.
    auto cellPoint = [&](int cell) { return QPoint((1 + 8 * cell) * zoom + 1, 10); };
    QTest::mousePress(f.widget.get(), Qt::LeftButton, Qt::NoModifier, cellPoint(2));
    QTest::mouseMove(f.widget.get(), cellPoint(4));
    // Press at cell 2 and release at cell 5 select bytes 2–4 (length 3), and the caret goes to 5.
    QTest::mouseRelease(f.widget.get(), Qt::LeftButton, Qt::NoModifier, cellPoint(5));
    EXPECT_EQ(f.model.selStart(), 2u);
    EXPECT_EQ(f.model.selLength(), 3u);
    EXPECT_EQ(f.widget->caretRect().left(), (1 + 8 * 5) * zoom);
    // Selected cells paint a blue background; cells 1 and 6, outside the selection, stay black.
    EXPECT_EQ(f.pixelAtCell(3), QColor(Qt::blue));
    EXPECT_EQ(f.pixelAtCell(1), QColor(Qt::black));
    EXPECT_EQ(f.pixelAtCell(6), QColor(Qt::black));

    // A click puts the caret at the nearest boundary and drops the selection.
    QTest::mouseClick(f.widget.get(), Qt::LeftButton, Qt::NoModifier, cellPoint(7) + QPoint(2, 0));
    EXPECT_FALSE(f.model.hasSelection());
    EXPECT_EQ(f.model.caret(), 7u);
}

TEST_F(RowTextFieldTest, CopyAndPasteBetweenFieldsKeepColours)
{
    Field from(state), to(state);
    const Bytes text = big5("紅") + "g" + big5("綠");
    // Five attribute bytes, one per byte of 紅, g and 綠.
    const Bytes attr = bytesOf({AttrForeRed, AttrForeRed, AttrForeGreen | AttrSingleByte,
                                AttrForeGreen | AttrBackRed, AttrForeGreen | AttrBackRed});
    from.model.load({text, attr});
    to.model.load({"xy", bytesOf({AttrPadding, AttrPadding})});

    from.focus();
    QTest::keyClick(from.widget.get(), Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(from.widget.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("紅g綠"));

    to.focus();
    QTest::keyClick(to.widget.get(), Qt::Key_Right);
    QTest::keyClick(to.widget.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(to.model.text(), "x" + text + "y");
    // Pasted attributes keep their colours and sit between the target's two padding bytes.
    EXPECT_EQ(to.model.attributes(), bytesOf({AttrPadding}) + attr + bytesOf({AttrPadding}));

    // Cut through the menu's action takes the part out and leaves it on the clipboard.
    from.focus();
    // As the cut result shows, this selects both bytes of 紅 together.
    QTest::keyClick(from.widget.get(), Qt::Key_Right, Qt::ShiftModifier);
    from.widget->cutAction()->trigger();
    EXPECT_EQ(from.model.text(), "g" + big5("綠"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("紅"));

    // The row format from elsewhere whose plain text does not match is taken as that text.
    auto* foreign = new QMimeData;
    foreign->setData(RowTextField::RowMimeType, QByteArray("\x01\x02\x41\x41", 4));
    foreign->setText(QStringLiteral("q"));
    QGuiApplication::clipboard()->setMimeData(foreign);
    // Clears the selection and puts the caret at 0, so the paste goes to the front.
    from.model.setSelection(0, 0);
    from.widget->pasteAction()->trigger();
    EXPECT_EQ(from.model.text(), "qg" + big5("綠"));
}

TEST_F(RowTextFieldTest, ContextMenuCutsTheSelection)
{
    Field f(state);
    typeKeys(*f.widget, QStringLiteral("ab中"));
    // Shift+Left selects all of 中, both bytes, which the cut below removes.
    QTest::keyClick(f.widget.get(), Qt::Key_Left, Qt::ShiftModifier);
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));

    QStringList entries;
    // Records each entry's first two characters, whether it is enabled, and its shortcut, then
    // triggers the first entry, the cut.
    auto pick = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            entries << a->text().left(2) + (a->isEnabled() ? "+" : "-") +
                           a->shortcut().toString(QKeySequence::PortableText);
        menu->actions().at(0)->trigger();
        menu->close();
    };
    // Queued rather than called, so it runs from the event loop after the context-menu event has
    // opened the popup.
    QTimer::singleShot(0, pick);
    // Should the menu not show up as expected, it is closed after a while all the same.
    QTimer::singleShot(test::slack(3000), [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4),
                            f.widget->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(f.widget.get(), &event);

    // Paste is enabled because the clipboard was given text just before.
    EXPECT_EQ(entries.join(u'|').toStdString(), "剪下+Ctrl+X|複製+Ctrl+C|貼上+Ctrl+V|刪除+Del");
    EXPECT_EQ(f.model.text(), "ab");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("中"));
}

TEST_F(RowTextFieldTest, PlainTextFromAnotherProgram)
{
    const struct
    {
        const char* name;
        QString clipboard;
        Bytes row; // the row afterwards
        bool refused;
    } cases[] = {
        {"Chinese and Latin", QStringLiteral("今天 ok"), big5("今天 ok"), false},
        {"lines joined", QStringLiteral("甲\r\n乙\t丙"), big5("甲 乙 丙"), false},
        {"no Big5 code", QStringLiteral("好😀"), "", true},
        {"too long", QString(41, QChar(0x4E2D)), "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Field f(state);
        QSignalSpy spy(f.widget.get(), &RowTextField::refused);
        QGuiApplication::clipboard()->setText(c.clipboard);
        QTest::keyClick(f.widget.get(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(f.model.text(), c.row);
        // Imported text gets importedAttributes of what was kept; a refused paste leaves both text
        // and attributes empty.
        EXPECT_EQ(f.model.attributes(), importedAttributes(c.row));
        EXPECT_EQ(spy.size(), c.refused ? 1 : 0);
    }
}

TEST_F(RowTextFieldTest, CaretRectangleForTheInputMethodFollowsCaretAndZoom)
{
    Field f(state);
    // The default zoom is 2.
    EXPECT_EQ(f.widget->sizeHint(), QSize(rowImageWidth(80) * 2, RowImageHeight * 2));
    commit(*f.widget, QStringLiteral("中文"));
    const struct
    {
        int zoom;
        Qt::Key key;
        int cell;
    } cases[] = {{2, Qt::Key_End, 4}, {3, Qt::Key_Left, 2}, {1, Qt::Key_Home, 0}};
    for (const auto& c : cases) {
        f.widget->setZoom(c.zoom);
        QTest::keyClick(f.widget.get(), c.key);
        const QRect expected((1 + 8 * c.cell) * c.zoom, 0, c.zoom, RowImageHeight * c.zoom);
        EXPECT_EQ(f.widget->inputMethodQuery(Qt::ImCursorRectangle).toRectF(), QRectF(expected));
        EXPECT_EQ(f.widget->sizeHint(), QSize(rowImageWidth(80) * c.zoom, RowImageHeight * c.zoom));
    }
}

// A key press in a full row of a 40-wide sign is repainted within a frame (16 ms).
TEST_F(RowTextFieldTest, KeyToRepaintedRowWithinAFrame)
{
    Field f(state);
    // 40 bytes of x plus 20 two-byte characters fill the 80-byte row exactly.
    f.model.load({Bytes(RowBytes / 2, 'x') +
                      [] {
                          Bytes b;
                          for (int i = 0; i < 20; ++i)
                              b += big5("字");
                          return b;
                      }(),
                  {}});
    f.focus();
    std::vector<qint64> micros;
    QElapsedTimer clock;
    for (int i = 0; i < 40; ++i) {
        clock.start();
        // Alternating Shift+Right and Shift+Left grows and then shrinks the selection, so every
        // key changes the painted row.
        QTest::keyClick(f.widget.get(), i % 2 ? Qt::Key_Left : Qt::Key_Right, Qt::ShiftModifier);
        // repaint() paints synchronously, so the measured time includes the painting.
        f.widget->repaint();
        micros.push_back(clock.nsecsElapsed() / 1000);
    }
    std::sort(micros.begin(), micros.end());
    // The median keeps a single slow frame from deciding the result; the worst time is only
    // printed.
    const qint64 median = micros[micros.size() / 2];
    std::printf("key to repainted row: median %lld us, worst %lld us\n",
                static_cast<long long>(median), static_cast<long long>(micros.back()));
    EXPECT_LT(median, test::slack(16) * 1000);
}

} // namespace
} // namespace led::app
