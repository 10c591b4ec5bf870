/*
 * Shows a page of RowsShown common phrases from the workspace's insert book in editable fields,
 * with a scroll bar that moves the page. Each move first stores the fields back into the book at
 * the old offset and only then shows the new page, so edits survive paging. A double-click or
 * Enter on a field pastes that phrase through EditCommands into the grid's target row. opening()
 * reads the insert file before the first page is shown; done() stores the fields and has the
 * insert window refresh and save the file.
 */
#include "app/insert/Tmeg.h"

#include "app/Workspace.h"
#include "app/insert/InsertWidgets.h"
#include "app/insert/TformInter.h"
#include "qtsupport/Big5Validator.h"
#include "qtsupport/Texts.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace led {

namespace {

// Positions run 1 to ScrollMax and the page offset is position − 1, so the last position shows the
// final RowsShown phrases of the book and no page runs past PhraseCount.
constexpr int ScrollMax = PhraseCount - Tmeg::RowsShown + 1; // 286

} // namespace

Tmeg::Tmeg(Workspace& workspace, TformInter& inserts, ScreenGrid& grid, EditCommands& commands,
           std::function<void(const EditResult&)> report, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      m_ws(workspace), m_inserts(inserts), m_grid(grid), m_commands(commands),
      m_report(std::move(report))
{
    setObjectName(QStringLiteral("meg"));
    setWindowTitle(u8("片語"));

    auto* hint = new QLabel(u8("請在片語區點選兩下"), this);
    hint->setObjectName(QStringLiteral("lbHint"));

    auto* rows = new QGridLayout;
    // The event filter on each field is what turns its double-click, Enter and Page Up/Down into a
    // paste or a page turn.
    for (int k = 0; k < RowsShown; ++k) {
        auto* number = new QLabel(this);
        number->setObjectName(QStringLiteral("Label%1").arg(k + 1));
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        number->setMinimumWidth(32);
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("AdvEdit%1").arg(k + 1));
        // Limits what can be typed in a field to PhraseMaxBytes.
        field->setValidator(new Big5Validator(field, PhraseMaxBytes));
        field->setMinimumWidth(140);
        field->setToolTip(u8("點兩下或按 Enter 貼到編輯列；Page Up／Page Down 換頁"));
        field->installEventFilter(this);
        rows->addWidget(number, k, 0);
        rows->addWidget(field, k, 1);
        m_numbers[static_cast<std::size_t>(k)] = number;
        m_fields[static_cast<std::size_t>(k)] = field;
    }

    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("ScrollBar1"));
    // A page step of RowsShown moves exactly one page. For example, Page Down from position 1 goes
    // to 16, which shows phrases 16–30.
    m_scroll->setRange(1, ScrollMax);
    m_scroll->setPageStep(RowsShown);
    connect(m_scroll, &QScrollBar::valueChanged, this, &Tmeg::scrolled);

    auto* exit = new QPushButton(u8("離開"), this);
    exit->setObjectName(QStringLiteral("btExit"));
    // Otherwise the dialog would treat Enter as a click on this button.
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* middle = new QHBoxLayout;
    middle->addLayout(rows, 1);
    middle->addWidget(m_scroll);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(middle, 1);
    layout->addWidget(exit, 0, Qt::AlignHCenter);
    // Fills the first page from the book at offset 0.
    showRows();
}

Tmeg::~Tmeg() = default;

void Tmeg::opening()
{
    // A focused row number of 0 leaves the target row as it was.
    if (const int r = m_grid.focusedTextRow(); r != 0)
        m_grid.click(r);
    // Reads the insert file into the book, so the page shown below comes from the file.
    m_inserts.loadInt();
    // First shown at the right of the main window, clear of the rows' texts.
    if (QWidget* main = parentWidget(); main && !m_placed) {
        m_placed = true;
        adjustSize();
        const QRect g = main->geometry();
        move(std::max(g.left(), g.right() - width() - 16), g.top() + 120);
    }
    {
        // Without the blocker, setValue would call scrolled(), and storeRows() would write the old
        // fields over the phrases just read into the book.
        const QSignalBlocker block(m_scroll);
        m_scroll->setValue(1);
    }
    m_offset = 0;
    showRows();
}

void Tmeg::storeRows()
{
    auto& common = m_ws.insertBook().common;
    for (int k = 0; k < RowsShown; ++k)
        common[static_cast<std::size_t>(m_offset + k)] =
            app::toBig5(m_fields[static_cast<std::size_t>(k)]->text());
}

void Tmeg::showRows()
{
    const auto& common = m_ws.insertBook().common;
    for (int k = 0; k < RowsShown; ++k) {
        m_numbers[static_cast<std::size_t>(k)]->setText(QString::number(m_offset + k + 1));
        m_fields[static_cast<std::size_t>(k)]->setText(
            fromBig5(common[static_cast<std::size_t>(m_offset + k)]));
    }
}

void Tmeg::scrolled(int position)
{
    storeRows();
    // Position 16 gives offset 15, which shows phrases 16–30. The clamp keeps the offset in 0 to
    // ScrollMax − 1.
    m_offset = std::clamp(position, 1, ScrollMax) - 1;
    showRows();
}

void Tmeg::pasteRow(int k)
{
    // k counts from 1, like the number labels. Anything outside 1 to RowsShown does nothing.
    if (k < 1 || k > RowsShown)
        return;
    // Stores the fields first, so text just typed into the field is what gets pasted, not the
    // book's older copy.
    storeRows();
    const EditResult result = m_commands.pasteImported(
        m_ws.insertBook().common[static_cast<std::size_t>(m_offset + k - 1)]);
    if (m_report)
        m_report(result);
}

bool Tmeg::eventFilter(QObject* watched, QEvent* e)
{
    const auto field = std::find(m_fields.begin(), m_fields.end(), watched);
    if (field == m_fields.end())
        return QDialog::eventFilter(watched, e);
    // The array index plus one is the 1-based row that pasteRow expects.
    const int k = static_cast<int>(field - m_fields.begin()) + 1;
    if (e->type() == QEvent::MouseButtonDblClick) {
        pasteRow(k);
        // Consumes the double-click, so the line edit does not also react to it.
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        // The keyboard's way to the same: Enter pastes, Page Up/Down turn the list.
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            pasteRow(k);
            return true;
        case Qt::Key_PageUp:
            // The scroll bar's valueChanged signal runs scrolled(), which stores the page and
            // shows the new one. At either end of the range nothing moves.
            m_scroll->triggerAction(QAbstractSlider::SliderPageStepSub);
            return true;
        case Qt::Key_PageDown:
            m_scroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void Tmeg::done(int r)
{
    storeRows();
    if (m_scroll->value() != 1)
        m_scroll->setValue(1); // stores the rows once more and shows the first page
    // The insert window's controls get the edited phrases before saveInt() writes the insert file.
    m_inserts.refreshFromBook();
    m_inserts.saveInt();
    QDialog::done(r);
}

} // namespace led
