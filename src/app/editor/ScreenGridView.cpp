/*
 * Builds the editing grid over ScreenGrid: ScreenGrid::RowCount rows, each with a screen-number
 * label, a display check box, five lists and a GridRowField, beside a vertical scroll bar that
 * sets the first screen shown. Control edits go straight to ScreenGrid, and each GridRowField
 * reroutes its keys, text, mouse and focus through the grid, so the grid decides which row is
 * focused. Change reports come back through refresh, which rewrites the controls and moves the
 * keyboard focus to follow the grid. m_following is set while the view moves focus or rebuilds, so
 * those focus events are not reported back; relayout rebuilds every row, in two lines when the
 * sign is wider than 20.
 */
#include "app/editor/ScreenGridView.h"

#include "core/document/CodeTables.h"
#include "core/text/Cp950.h"
#include "qtsupport/Texts.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <string>

namespace led::app {

namespace {

// Column labels of the one-line layout, left to right; the text field has none.
constexpr std::array<const char*, 8> ColumnLabels = {"幕號",     "顯示",   "速度", "停留",
                                                     "前 功 能", "分割碼", "",     "後 功 能"};

// Object-name prefix and tooltip of one kind of list; an empty hint gives no tooltip.
struct ComboLook
{
    const char* name;
    const char* hint;
};

// In RowCombo order.
constexpr std::array<ComboLook, ScreenGridView::ComboCount> Combos = {{
    {"Cmbmove", "訊息顯示速度"},
    {"cmbDelay", "訊息停留的時間"},
    {"cmbFront", "文字出現的效果"},
    {"cmbSplit", ""},
    {"cmbRear", "文字消失的效果"},
}};

// Example: numbers(1, 15) gives "1" to "15", both ends included.
std::vector<Bytes> numbers(int from, int to)
{
    std::vector<Bytes> items;
    for (int n = from; n <= to; ++n)
        items.push_back(std::to_string(n));
    return items;
}

// Effect names are kept as Big5 bytes, the form the lists store and the grid takes.
std::vector<Bytes> effectNames(const std::vector<EffectName>& effects)
{
    std::vector<Bytes> items;
    items.reserve(effects.size());
    for (const EffectName& e : effects)
        items.push_back(big5(e.utf8));
    return items;
}

// A printable character would pick a list item by its first letter: values come only
// from the lists.
bool typesText(const QKeyEvent* key)
{
    // Keys with Ctrl, Alt or Meta are commands and are let through.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

GridRowField::GridRowField(ScreenGridView& view, int row, const GlyphTable& glyphs, QWidget* parent)
    : RowTextField(view.grid().row(row), glyphs, parent), m_view(view), m_row(row)
{
    setObjectName(QStringLiteral("Edit%1").arg(row));
}

bool GridRowField::event(QEvent* event)
{
    // Ctrl+X in a row cuts; the window's "結束" keeps the key only outside the rows.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override delivers the key to this field as a key press instead of to a
        // window shortcut with the same key.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Copy) ||
            key->matches(QKeySequence::Paste)) {
            event->accept();
            return true;
        }
    }
    return RowTextField::event(event);
}

void GridRowField::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Home and Ctrl+End move the view; the field alone would take them as Home and End.
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    if (ctrl && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        // The row is focused in the grid first, so the grid applies the key to this row.
        m_view.grid().focusText(m_row);
        m_view.grid().keyDown(event->key() == Qt::Key_Home ? EditKey::Home : EditKey::End,
                              {event->modifiers().testFlag(Qt::ShiftModifier), true});
        return;
    }
    RowTextField::keyPressEvent(event);
}

void GridRowField::sendKey(EditKey key, bool shift)
{
    m_view.grid().focusText(m_row);
    // The second value is false here, while Ctrl+Home and Ctrl+End pass true.
    m_view.grid().keyDown(key, {shift, false});
}

RowEditModel::Typed GridRowField::sendText(std::string_view utf8)
{
    m_view.grid().focusText(m_row);
    return m_view.grid().type(utf8);
}

void GridRowField::sendPress(std::size_t pos)
{
    // The grid registers the click on the row before the press position inside it.
    m_view.grid().click(m_row);
    m_view.grid().mousePress(m_row, pos);
}

void GridRowField::sendRelease(std::size_t pos)
{
    m_view.grid().mouseRelease(m_row, pos);
}

void GridRowField::sendEnter()
{
    // Focus the view moves itself is not reported back to the grid.
    if (!m_view.m_following)
        m_view.grid().focusText(m_row);
}

void GridRowField::sendExit()
{
    // Leaving clears the grid's focus only if this row still holds it; if the grid already moved
    // on to another row, that row keeps it.
    if (!m_view.m_following && m_view.grid().focusedTextRow() == m_row)
        m_view.grid().focusNone();
}

ScreenGridView::ScreenGridView(ScreenGrid& grid, const GlyphTable& glyphs, QWidget* parent)
    : QWidget(parent), m_grid(grid), m_glyphs(glyphs)
{
    setObjectName(QStringLiteral("screenGrid"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // A narrow window scrolls the rows sideways rather than squeezing them.
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("gridRows"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(area, 1);

    // It stands right beside the rows it moves; each layout of the rows takes it in.
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setObjectName(QStringLiteral("scrollbarMsg"));
    // One step is one screen; a page step moves by a whole view of RowCount screens.
    m_scrollBar->setRange(0, ScreenGrid::MaxViewTop);
    m_scrollBar->setSingleStep(1);
    m_scrollBar->setPageStep(ScreenGrid::RowCount);
    m_scrollBar->setToolTip(QStringLiteral("改變目前編輯幕號"));
    m_scrollBar->setStatusTip(m_scrollBar->toolTip());
    // The grid's resulting report comes back through refresh, which sets the bar only with its
    // signals blocked.
    connect(m_scrollBar, &QScrollBar::valueChanged, this,
            [this](int top) { m_grid.setPosition(top); });

    m_subscription =
        m_grid.subscribe([this](const ScreenGrid::Changes& changes) { refresh(changes); });
    // The first set of rows is built here, as any later rebuild does.
    relayout();
}

ScreenGridView::~ScreenGridView()
{
    m_grid.unsubscribe(m_subscription);
    // The fields go while their models still exist, and without reporting their exit.
    m_following = true;
    delete m_rowsArea;
}

void ScreenGridView::relayout()
{
    auto* area = findChild<QScrollArea*>(QStringLiteral("gridRows"));
    // Whether a field held focus is noted before the rows are replaced, so the focus can be
    // restored afterwards.
    const bool hadFocus = focusedField() != nullptr;
    m_following = true;
    // The scroll bar outlives the rows' area it stood in.
    m_scrollBar->setParent(this);
    // Example: a sign 24 wide gets the two-line layout, one 20 wide the one-line layout.
    m_twoLines = m_grid.settings().signWidth > 20;
    m_rowsArea = new QWidget;
    m_rowsArea->setObjectName(QStringLiteral("gridRowsArea"));
    auto* layout = new QGridLayout(m_rowsArea);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(m_twoLines ? 2 : 4);

    // Column labels; with two lines the text field stands on a line of its own.
    const int rearColumn = m_twoLines ? 6 : 7;
    for (int c = 0; c < static_cast<int>(ColumnLabels.size()); ++c) {
        // Label 6 is the empty one over the text field; with two lines the field has no column of
        // its own.
        if (c == 6 && m_twoLines)
            continue;
        auto* label =
            new QLabel(QString::fromUtf8(ColumnLabels.at(static_cast<std::size_t>(c))), m_rowsArea);
        // Over the lists the label starts where the list does, as wide as they grow.
        label->setAlignment(c <= 1 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        label->setIndent(4);
        // The rear label moves to column 6 when the field leaves its column.
        layout->addWidget(label, 0, c == 7 ? rearColumn : c);
    }
    for (int r = 1; r <= ScreenGrid::RowCount; ++r)
        buildRow(r, layout);
    const int lines = m_twoLines ? 2 * ScreenGrid::RowCount : ScreenGrid::RowCount;
    // The bar spans every line of rows, in the column right after the rear list.
    layout->addWidget(m_scrollBar, 1, rearColumn + 1, lines, 1);
    m_scrollBar->show();
    // The stretch column and row absorb spare space right of and below the rows, so the rows keep
    // their size.
    layout->setColumnStretch(rearColumn + 2, 1);
    layout->setRowStretch(lines + 1, 1);

    // Tab goes through each row left to right, then on to the next row.
    QWidget* previous = nullptr;
    for (const Row& row : m_rows) {
        for (QWidget* w :
             {static_cast<QWidget*>(row.display), static_cast<QWidget*>(row.combos[0]),
              static_cast<QWidget*>(row.combos[1]), static_cast<QWidget*>(row.combos[2]),
              static_cast<QWidget*>(row.combos[3]), static_cast<QWidget*>(row.field),
              static_cast<QWidget*>(row.combos[4])}) {
            // setTabOrder chains each control after the one before, crossing from one row's rear
            // list to the next row's check box.
            if (previous)
                setTabOrder(previous, w);
            previous = w;
        }
    }

    area->setWidget(m_rowsArea); // the rows built before go with their area
    // Cleared so the first refreshControls refills every split list, unless the grid's split items
    // are empty too.
    m_splitShown.clear();
    for (int r = 1; r <= ScreenGrid::RowCount; ++r)
        refreshControls(r);
    {
        // Blocked so setting the bar does not call setPosition on the grid again.
        const QSignalBlocker block(m_scrollBar);
        m_scrollBar->setValue(m_grid.viewTop());
    }
    m_following = false;
    // Only after m_following is cleared can followFocus move the focus.
    if (hadFocus)
        followFocus();
}

void ScreenGridView::buildRow(int r, QGridLayout* layout)
{
    Row& row = m_rows.at(static_cast<std::size_t>(r - 1));
    const int line = m_twoLines ? 2 * r - 1 : r;

    row.number = new QLabel(m_rowsArea);
    row.number->setObjectName(QStringLiteral("StaticText%1").arg(r));
    row.number->setFrameShape(QFrame::Panel);
    row.number->setFrameShadow(QFrame::Sunken);
    row.number->setAlignment(Qt::AlignCenter);
    row.number->setMinimumWidth(48);
    QFont big = row.number->font();
    big.setPointSize(14);
    row.number->setFont(big);
    // With two lines the number label spans both lines of its row.
    layout->addWidget(row.number, line, 0, m_twoLines ? 2 : 1, 1);

    row.display = new QCheckBox(m_rowsArea);
    row.display->setObjectName(QStringLiteral("Checkdis%1").arg(r));
    row.display->installEventFilter(this);
    // clicked fires only on a user click, so setChecked during refresh reports nothing to the
    // grid.
    connect(row.display, &QCheckBox::clicked, this,
            [this, r](bool on) { m_grid.setDisplay(r, on); });
    layout->addWidget(row.display, line, 1, Qt::AlignCenter);

    for (int c = 0; c < ComboCount; ++c) {
        const ComboLook& look = Combos.at(static_cast<std::size_t>(c));
        auto* box = new QComboBox(m_rowsArea);
        box->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(look.name)).arg(r));
        box->setEditable(false);
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->setMaxVisibleItems(16);
        if (*look.hint) {
            box->setToolTip(QString::fromUtf8(look.hint));
            box->setStatusTip(box->toolTip());
        }
        box->installEventFilter(this);
        // The open popup list is filtered too, so typing there cannot pick an item either.
        box->view()->installEventFilter(this);
        const auto which = static_cast<RowCombo>(c);
        connect(box, &QComboBox::activated, this, [this, r, which, box](int index) {
            // The item data holds the Big5 value, which is what the grid receives, not the shown
            // text.
            m_grid.setCombo(r, which, box->itemData(index).toByteArray().toStdString());
        });
        row.combos.at(static_cast<std::size_t>(c)) = box;
    }
    // The split list is filled later, in refreshControls, from the grid's split items.
    fillCombo(row.combos[0], numbers(1, 15));
    fillCombo(row.combos[1], numbers(0, 15));
    fillCombo(row.combos[2], effectNames(entryEffects()));
    fillCombo(row.combos[4], effectNames(exitEffects()));
    for (int c = 0; c < 4; ++c)
        layout->addWidget(row.combos.at(static_cast<std::size_t>(c)), line, 2 + c, Qt::AlignLeft);

    row.field = new GridRowField(*this, r, m_glyphs, m_rowsArea);
    row.field->setZoom(m_zoom);
    connect(row.field, &RowTextField::refused, this, &ScreenGridView::message);
    if (m_twoLines) {
        layout->addWidget(row.combos[4], line, 6, Qt::AlignLeft);
        layout->addWidget(row.field, line + 1, 1, 1, 7, Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        layout->addWidget(row.field, line, 6, Qt::AlignLeft | Qt::AlignVCenter);
        layout->addWidget(row.combos[4], line, 7, Qt::AlignLeft);
    }
}

void ScreenGridView::fillCombo(QComboBox* box, const std::vector<Bytes>& items)
{
    const QSignalBlocker block(box);
    box->clear();
    for (const Bytes& item : items)
        box->addItem(u8(cp950ToUtf8(item)), QByteArray(item.data(), static_cast<int>(item.size())));
}

void ScreenGridView::setZoom(int zoom)
{
    // New rows built later take the same zoom in buildRow.
    m_zoom = std::clamp(zoom, 1, 3);
    for (const Row& row : m_rows)
        if (row.field)
            row.field->setZoom(m_zoom);
}

GridRowField* ScreenGridView::focusedField() const
{
    for (const Row& row : m_rows)
        if (row.field && row.field->hasFocus())
            return row.field;
    return nullptr;
}

void ScreenGridView::refresh(const ScreenGrid::Changes& changes)
{
    // When the split items changed every row is refreshed, since every split list must be
    // refilled; otherwise only rows reporting a control change.
    if (m_grid.splitItems() != m_splitShown) {
        for (int r = 1; r <= ScreenGrid::RowCount; ++r)
            refreshControls(r);
    } else {
        for (const RowChange& change : changes)
            if (change.row >= 1 && change.has(RowChange::Controls))
                refreshControls(change.row);
    }
    if (m_scrollBar->value() != m_grid.viewTop()) {
        const QSignalBlocker block(m_scrollBar);
        m_scrollBar->setValue(m_grid.viewTop());
    }
    followFocus();
    // gridChanged is emitted on every report, whatever changed.
    emit gridChanged();
}

void ScreenGridView::refreshControls(int r)
{
    const Row& row = rowAt(r);
    // The first row refreshed after a change refills every row's split list; later rows then find
    // the lists equal.
    if (m_grid.splitItems() != m_splitShown) {
        m_splitShown = m_grid.splitItems();
        for (const Row& each : m_rows)
            fillCombo(each.combos[static_cast<std::size_t>(RowCombo::Split)], m_splitShown);
    }
    const RowControls& c = m_grid.controls(r);
    row.number->setText(u8(c.number));
    {
        const QSignalBlocker block(row.display);
        row.display->setChecked(c.display);
    }
    const std::array<const Bytes*, ComboCount> values = {&c.speed, &c.stay, &c.front, &c.split,
                                                         &c.rear};
    for (int i = 0; i < ComboCount; ++i) {
        QComboBox* box = row.combos.at(static_cast<std::size_t>(i));
        const Bytes& value = *values.at(static_cast<std::size_t>(i));
        const QSignalBlocker block(box);
        // A value not in the list gives index -1 and leaves the list blank.
        box->setCurrentIndex(
            box->findData(QByteArray(value.data(), static_cast<int>(value.size()))));
    }
    // Screens 255 and 256 are never shown.
    for (QWidget* w : {static_cast<QWidget*>(row.number), static_cast<QWidget*>(row.display),
                       static_cast<QWidget*>(row.field)})
        w->setVisible(c.visible);
    for (QComboBox* box : row.combos)
        box->setVisible(c.visible);
}

void ScreenGridView::followFocus()
{
    if (m_following)
        return;
    const int r = m_grid.focusedTextRow();
    // Row 0 means no text row holds the grid's focus.
    if (r == 0)
        return;
    GridRowField* target = field(r);
    // A field already focused, or hidden, is left alone.
    if (target->hasFocus() || !target->isVisibleTo(this))
        return;
    // Guarded so the field's focusInEvent does not report the focus back to the grid.
    m_following = true;
    target->setFocus(Qt::OtherFocusReason);
    m_following = false;
}

bool ScreenGridView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && typesText(static_cast<QKeyEvent*>(event))) {
        // Space still ticks a box and opens a list.
        const bool space = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
        // Printable keys are swallowed everywhere watched, except Space on a check box or list;
        // Space in an open popup list is swallowed too.
        if (!(space && watched->isWidgetType() &&
              (qobject_cast<QCheckBox*>(watched) || qobject_cast<QComboBox*>(watched))))
            return true;
    }
    if (event->type() == QEvent::FocusIn) {
        for (int r = 1; r <= ScreenGrid::RowCount; ++r) {
            const Row& row = rowAt(r);
            bool inRow = watched == row.display;
            for (QComboBox* box : row.combos)
                inRow = inRow || watched == box;
            // A check box or list taking focus tells the grid that row's controls are focused,
            // unless the view itself moved the focus.
            if (inRow && !m_following) {
                m_grid.focusControl(r);
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace led::app
