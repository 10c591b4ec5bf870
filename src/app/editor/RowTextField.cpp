/*
 * Shows one row of sign text as the sign would, magnified, and turns the widget's input into
 * RowEditModel calls. Key, text, mouse and focus events go through the virtual send* methods,
 * which here call the model directly; the model reports back through its subscription, and
 * modelChanged marks the cached image dirty so paintEvent rebuilds it with Redraw and toQImage
 * only when needed. Copy writes a private clipboard format of Big5 text and attributes along with
 * plain Unicode text; paste prefers the private format when its text still matches the plain text.
 * Refused characters and pastes go out through the refused signal.
 */
#include "app/editor/RowTextField.h"

#include "core/editor/AttributeRules.h"
#include "core/editor/EditCommands.h"
#include "core/render/LineImage.h"
#include "core/text/Cp950.h"
#include "qtsupport/PictureImage.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace led::app {

namespace {

// Dots between the image's left edge and the first cell.
constexpr int CellOrigin = 1;
// Each cell is 8 dots wide, so boundary n lies 1 + 8n dots from the left edge before zooming.
constexpr int CellDots = 8;

QString typedRefused(const std::string& character)
{
    return QStringLiteral("「%1」沒有 Big5 字碼，無法輸入。")
        .arg(QString::fromStdString(character));
}

QString pasteRefused(const std::string& character)
{
    return QStringLiteral("貼上的文字中「%1」沒有 Big5 字碼，未貼上。")
        .arg(QString::fromStdString(character));
}

// Keys the model handles as editing commands; any other key gives nullopt and is tried as text or
// passed on.
std::optional<EditKey> editKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return EditKey::Left;
    case Qt::Key_Right:
        return EditKey::Right;
    case Qt::Key_Up:
        return EditKey::Up;
    case Qt::Key_Down:
        return EditKey::Down;
    case Qt::Key_Home:
        return EditKey::Home;
    case Qt::Key_End:
        return EditKey::End;
    case Qt::Key_PageUp:
        return EditKey::PageUp;
    case Qt::Key_PageDown:
        return EditKey::PageDown;
    case Qt::Key_Backspace:
        return EditKey::Backspace;
    case Qt::Key_Delete:
        return EditKey::Delete;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return EditKey::Enter;
    case Qt::Key_Escape:
        return EditKey::Escape;
    case Qt::Key_Insert:
        return EditKey::Insert;
    default:
        return std::nullopt;
    }
}

// Pasted text is one line: line breaks and tabs become spaces, other control characters
// carry nothing a sign shows.
QString oneLine(QString text)
{
    // A Windows line break is replaced first so it becomes one space rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    QString line;
    line.reserve(text.size());
    // Example: "a\tb" followed by a bell character becomes "a b".
    for (const QChar c : std::as_const(text)) {
        if (c == u'\n' || c == u'\r' || c == u'\t')
            line += u' ';
        else if (c.category() != QChar::Other_Control)
            line += c;
    }
    return line;
}

// A row part copied by a field, when the clipboard still holds one: its plain text must
// match, so a stale or foreign entry of the format is taken as plain text instead.
std::optional<TContect> copiedRow(const QMimeData& mime)
{
    // The format holds the text bytes, then one attribute byte per text byte, so an empty or
    // odd-sized entry cannot be one.
    const QByteArray row = mime.data(RowTextField::RowMimeType);
    if (row.isEmpty() || row.size() % 2 != 0)
        return std::nullopt;
    // Example: 6 bytes give 3 bytes of text and 3 of attributes.
    const auto half = static_cast<std::size_t>(row.size() / 2);
    const std::string_view bytes(row.constData(), static_cast<std::size_t>(row.size()));
    TContect content{Bytes(bytes.substr(0, half)), Bytes(bytes.substr(half))};
    if (mime.text() != QString::fromStdString(textForDisplay(content.text)))
        return std::nullopt;
    return content;
}

} // namespace

RowTextField::RowTextField(RowEditModel& model, const GlyphTable& glyphs, QWidget* parent)
    : QWidget(parent), m_model(model), m_glyphs(glyphs)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute the input method sends no events or queries to the widget.
    setAttribute(Qt::WA_InputMethodEnabled);
    // paintEvent fills its whole area itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);

    // The shortcuts are shown in the menu; the keys themselves arrive in keyPressEvent.
    m_cut = new QAction(QStringLiteral("剪下(&T)"), this);
    m_cut->setShortcut(QKeySequence::Cut);
    m_copy = new QAction(QStringLiteral("複製(&C)"), this);
    m_copy->setShortcut(QKeySequence::Copy);
    m_paste = new QAction(QStringLiteral("貼上(&P)"), this);
    m_paste->setShortcut(QKeySequence::Paste);
    m_delete = new QAction(QStringLiteral("刪除(&D)"), this);
    m_delete->setShortcut(QKeySequence::Delete);
    for (QAction* a : {m_cut, m_copy, m_paste, m_delete})
        a->setShortcutContext(Qt::WidgetShortcut);
    connect(m_cut, &QAction::triggered, this, &RowTextField::cut);
    connect(m_copy, &QAction::triggered, this, &RowTextField::copy);
    connect(m_paste, &QAction::triggered, this, &RowTextField::paste);
    connect(m_delete, &QAction::triggered, this, &RowTextField::deleteSelection);

    // Kept so modelChanged can notice when the model's row length changes.
    m_shownLength = m_model.maxLength();
    // The lambda captures this; the destructor removes it before the field goes.
    m_subscription =
        m_model.subscribe([this](const RowChange& change) { modelChanged(change.what); });
}

RowTextField::~RowTextField()
{
    m_model.unsubscribe(m_subscription);
}

void RowTextField::setZoom(int zoom)
{
    // Example: 5 becomes 3 and 0 becomes 1; an unchanged zoom does nothing.
    zoom = std::clamp(zoom, 1, 3);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    // The cached image is rebuilt at the new size, and the new size hint is published to the
    // layout.
    m_dirty = true;
    updateGeometry();
    update();
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

QSize RowTextField::sizeHint() const
{
    const int maxLength = static_cast<int>(m_model.maxLength());
    return {rowImageWidth(maxLength) * m_zoom, RowImageHeight * m_zoom};
}

QRect RowTextField::caretRect() const
{
    // Example: active end 3 at zoom 2 gives (1 + 24) * 2 = 50 pixels; the caret is at least one
    // pixel wide.
    const int x = (CellOrigin + CellDots * static_cast<int>(m_model.activeEnd())) * m_zoom;
    return {x, 0, std::max(1, m_zoom), RowImageHeight * m_zoom};
}

std::size_t RowTextField::cellAt(QPoint point) const
{
    // Example at zoom 2: x = 40 gives 19 dots, and (19 + 4) / 8 = 2, the nearest boundary; a click
    // past the text lands at its end.
    const int dots = point.x() / m_zoom - CellOrigin;
    if (dots <= 0)
        return 0;
    const auto cell = static_cast<std::size_t>((dots + CellDots / 2) / CellDots);
    return std::min(cell, m_model.text().size());
}

void RowTextField::modelChanged(unsigned what)
{
    // The grid sets the row length from the sign width, which the change does not report.
    if (m_model.maxLength() != m_shownLength) {
        m_shownLength = m_model.maxLength();
        updateGeometry();
    }
    // Only text, attribute and caret changes alter the image; other changes leave the cache valid.
    if (what & (RowChange::Text | RowChange::Attributes | RowChange::Caret)) {
        m_dirty = true;
        update();
    }
    // The input method is told of a moved caret or changed text only while the field has focus.
    if ((what & (RowChange::Text | RowChange::Caret)) && hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImCursorPosition |
                                               Qt::ImSurroundingText);
}

void RowTextField::paintEvent(QPaintEvent*)
{
    // Repaints for focus or composing text reuse the image unless a change marked it dirty.
    if (m_dirty) {
        const RowView view{m_model.text(), m_model.attributes(), m_model.selStart(),
                           m_model.selLength(), m_model.focused()};
        Redraw(m_picture, view, static_cast<int>(m_model.maxLength()), m_glyphs);
        toQImage(m_picture, m_zoom, m_image);
        m_dirty = false;
    }
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(0, 0, m_image);
    // Caret and composing text appear only when both the widget and the model hold the focus.
    if (!hasFocus() || !m_model.focused())
        return;
    const QRect caret = caretRect();
    painter.fillRect(caret, Qt::white);
    if (!m_preedit.isEmpty()) {
        // Text still being composed sits at the caret, underlined, until it is committed.
        QFont composing = font();
        // The composing font scales with the zoom, e.g. 28 pixels at zoom 2.
        composing.setPixelSize(14 * m_zoom);
        painter.setFont(composing);
        const QFontMetrics metrics(composing);
        // 4 pixels wider than the text: 2 of padding on each side.
        QRect box(caret.left(), 0, metrics.horizontalAdvance(m_preedit) + 4, height());
        painter.fillRect(box, QColor(40, 40, 40));
        painter.setPen(Qt::white);
        painter.drawText(box.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, m_preedit);
        painter.drawLine(box.left() + 2, box.bottom() - 1, box.right() - 2, box.bottom() - 1);
    }
}

void RowTextField::keyPressEvent(QKeyEvent* event)
{
    // The clipboard combinations are tested before the editing keys, so a binding such as
    // Shift+Delete, which Cut includes on some platforms, cuts rather than deletes.
    if (event->matches(QKeySequence::Cut)) {
        cut();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    if (const auto key = editKey(event->key())) {
        sendKey(*key, event->modifiers().testFlag(Qt::ShiftModifier));
        return;
    }
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // With Ctrl, Alt or Meta held a key is a command, never typed text.
    if (!event->text().isEmpty() && !(event->modifiers() & commands)) {
        typeText(event->text());
        return;
    }
    QWidget::keyPressEvent(event);
}

void RowTextField::typeText(const QString& text)
{
    // Half a surrogate pair names no character; converted it would become a '?'.
    if (!text.isValidUtf16()) {
        emit refused(typedRefused("\uFFFD"));
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    const RowEditModel::Typed typed = sendText(std::string_view(utf8.constData(), utf8.size()));
    // A non-empty refused part names the character that had no Big5 code.
    if (!typed.refused.empty())
        emit refused(typedRefused(typed.refused));
}

void RowTextField::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Focus comes first, so focusInEvent's sendEnter reaches the model before the press.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    // Moves and the release are only forwarded for a press that began in this field.
    m_dragging = true;
    sendPress(cellAt(event->position().toPoint()));
}

void RowTextField::mouseMoveEvent(QMouseEvent* event)
{
    // The selection follows the pointer as the release there would leave it.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        sendRelease(cellAt(event->position().toPoint()));
}

void RowTextField::mouseReleaseEvent(QMouseEvent* event)
{
    // A release with no press here, or of another button, goes to the base class.
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    sendRelease(cellAt(event->position().toPoint()));
}

void RowTextField::updateActions()
{
    const bool selection = m_model.hasSelection();
    m_cut->setEnabled(selection);
    m_copy->setEnabled(selection);
    m_delete->setEnabled(selection);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // Paste is offered when the clipboard holds either the row format or any text.
    m_paste->setEnabled(mime && (mime->hasFormat(RowMimeType) || mime->hasText()));
}

void RowTextField::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu acts on this field: it takes the focus first, as a left click would.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    // The actions' enabled state is computed each time, as the clipboard may have changed since
    // the last menu.
    updateActions();
    QMenu menu(this);
    menu.addAction(m_cut);
    menu.addAction(m_copy);
    menu.addAction(m_paste);
    menu.addAction(m_delete);
    // Opened from the keyboard it stands at the caret, not where the pointer happens to be.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard
                          ? mapToGlobal(caretRect().bottomLeft())
                          : event->globalPos();
    // exec blocks until the menu closes; the focus it takes away arrives with the popup reason and
    // is not an exit.
    menu.exec(at);
}

void RowTextField::focusInEvent(QFocusEvent* event)
{
    // A model already focused is not entered again, e.g. when the focus comes back from this
    // field's menu.
    if (!m_model.focused())
        sendEnter();
    QWidget::focusInEvent(event);
    update();
}

void RowTextField::focusOutEvent(QFocusEvent* event)
{
    // A menu of this field takes the focus for a moment; the field is still being edited.
    if (event->reason() != Qt::PopupFocusReason) {
        // Composing text is dropped on leaving, and the model is told the field was left.
        m_preedit.clear();
        sendExit();
    }
    QWidget::focusOutEvent(event);
    update();
}

void RowTextField::inputMethodEvent(QInputMethodEvent* event)
{
    // Committed text is typed before the composing text is replaced, matching the order the input
    // method sends them.
    if (!event->commitString().isEmpty())
        typeText(event->commitString());
    if (m_preedit != event->preeditString()) {
        m_preedit = event->preeditString();
        update();
    }
    event->accept();
}

QVariant RowTextField::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return QRectF(caretRect());
    case Qt::ImFont:
        return font();
    case Qt::ImSurroundingText:
        return QString::fromStdString(cp950ToUtf8(m_model.text()));
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition: {
        // The anchor is whichever selection end is not the active one. The byte offset is turned
        // into a UTF-16 count: two Big5 characters (4 bytes) before the caret give 2.
        const std::size_t at = query == Qt::ImCursorPosition               ? m_model.activeEnd()
                               : m_model.activeEnd() == m_model.selStart() ? m_model.selEnd()
                                                                           : m_model.selStart();
        return static_cast<int>(
            QString::fromStdString(cp950ToUtf8(std::string_view(m_model.text()).substr(0, at)))
                .size());
    }
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void RowTextField::copy()
{
    if (!m_model.hasSelection())
        return;
    const TContect part = selectedContent(m_model);
    auto* mime = new QMimeData;
    // Text bytes first, then exactly as many attribute bytes, the layout copiedRow splits in half.
    QByteArray row(part.text.data(), static_cast<qsizetype>(part.text.size()));
    row.append(fitAttributes(part.text, part.attr).c_str(),
               static_cast<qsizetype>(part.text.size()));
    mime->setData(RowMimeType, row);
    // Other programs get the same text as plain Unicode.
    mime->setText(QString::fromStdString(textForDisplay(part.text)));
    // The clipboard takes ownership of the mime data.
    QGuiApplication::clipboard()->setMimeData(mime);
}

void RowTextField::cut()
{
    if (!m_model.hasSelection())
        return;
    // Copied before removal, so the clipboard holds what was cut.
    copy();
    removeSelected(m_model);
}

void RowTextField::deleteSelection()
{
    removeSelected(m_model);
}

void RowTextField::paste()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    TContect content;
    if (auto row = copiedRow(*mime)) {
        content = std::move(*row);
    } else if (mime->hasText()) {
        const QString text = oneLine(mime->text());
        if (!text.isValidUtf16()) {
            emit refused(pasteRefused("\uFFFD"));
            return;
        }
        const QByteArray utf8 = text.toUtf8();
        // If any character has no Big5 code the whole paste is dropped, not just that character.
        const TypedText typed = splitTyped(std::string_view(utf8.constData(), utf8.size()));
        if (!typed.refused.empty()) {
            emit refused(pasteRefused(typed.refused));
            return;
        }
        // No colours come from outside: the text takes those of imported text.
        content.text = typed.joined();
    } else {
        return;
    }
    // Text that came out empty, e.g. only control characters, pastes nothing.
    if (content.text.empty())
        return;
    const EditResult result = pasteContent(m_model, content);
    // A non-empty status is the model's reason for refusing or shortening the paste.
    if (!result.status.empty())
        emit refused(QString::fromStdString(result.status));
}

void RowTextField::sendKey(EditKey key, bool shift)
{
    // The base field goes straight to the model; GridRowField routes these through the screen grid
    // instead.
    m_model.keyDown(key, shift);
}

RowEditModel::Typed RowTextField::sendText(std::string_view utf8)
{
    return m_model.typeText(utf8);
}

void RowTextField::sendPress(std::size_t pos)
{
    m_model.mousePress(pos);
}

void RowTextField::sendRelease(std::size_t pos)
{
    m_model.mouseRelease(pos);
}

void RowTextField::sendEnter()
{
    m_model.enter();
}

void RowTextField::sendExit()
{
    m_model.exit();
}

} // namespace led::app
