/*
 * Shows the DeviceTable's rows in a QTableWidget and writes edits back to it. Table rows are
 * numbered from 1 and map to widget row − 1. Only the IP, port and place columns take edits, and
 * only as Big5 text. Each row also has a setup button and a send check box as cell widgets. The
 * m_showing flag tells writes made by code apart from operator edits, so refreshing never echoes
 * back into the table. The connection test walks the rows one at a time, setting each row's status
 * picture from its result.
 */
#include "app/link/DeviceGridView.h"

#include "core/document/DeviceTable.h"
#include "core/text/Cp950.h"
#include "link/NetLink.h"

#include "qtsupport/Texts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QValidator>

#include <array>
#include <span>

namespace led {

namespace {

constexpr int RowHeight = 24;
// Holds the status picture number (0 or 1) next to its pixmap, so statusPicture() can read it back
// without comparing images.
constexpr int PictureRole = Qt::UserRole + 1;
// setRowsEnabled() switches between these triggers and none.
constexpr QAbstractItemView::EditTriggers CellEditTriggers = QAbstractItemView::DoubleClicked |
                                                             QAbstractItemView::EditKeyPressed |
                                                             QAbstractItemView::AnyKeyPressed;

// Cell texts go to ip.ini and the wire in Big5: a character without a Big5 code is not
// taken, rather than turned into '?' later.
class Big5Validator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Any character that cannot be converted makes the whole input Invalid, so that keystroke
        // is refused. Intermediate is never returned.
        return utf8ToCp950(input.toStdString()) ? Acceptable : Invalid;
    }
};

class CellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // The validator is parented to the line edit, so it goes away with each editor.
            line->setMaxLength(DeviceCellMaxChars);
            line->setValidator(new Big5Validator(line));
        }
        return editor;
    }
};

bool editable(int column)
{
    // Decides both which items get Qt::ItemIsEditable and which changes onItemChanged accepts.
    return column == DevColIp || column == DevColPort || column == DevColPlace;
}

// A cell widget keeps its control at its natural size in the middle of the cell.
QWidget* centred(QWidget* control, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control, 0, Qt::AlignCenter);
    return holder;
}

} // namespace

DeviceGridView::DeviceGridView(QWidget* parent)
    : QTableWidget(DeviceRowCount, DeviceColumnCount, parent)
{
    setObjectName(QStringLiteral("StringGrid1"));
    QStringList headers;
    // Row 0 of a default DeviceTable holds the column captions and widths used as headers.
    const DeviceTable defaults;
    for (int c = 0; c < DeviceColumnCount; ++c) {
        headers << fromBig5(defaults.cellText(0, c));
        setColumnWidth(c, defaults.columnWidth(c));
    }
    setHorizontalHeaderLabels(headers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(RowHeight);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(CellEditTriggers);
    setItemDelegate(new CellDelegate(this));

    for (int r = 1; r <= DeviceRowCount; ++r) {
        for (int c = 0; c < DeviceColumnCount; ++c) {
            // Every column gets an item, including those covered by cell widgets, so item() is not
            // null for the columns refreshRow writes.
            auto* item = new QTableWidgetItem;
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (editable(c))
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (c == DevColNumber || c == DevColStatus)
                item->setTextAlignment(Qt::AlignCenter);
            setItem(r - 1, c, item);
        }
        // The row number is set only here; refreshRow() never rewrites it.
        item(r - 1, DevColNumber)->setText(QString::number(r));

        auto* button = new QPushButton(QString::fromUtf8("設定"));
        button->setObjectName(QStringLiteral("btnSetup%1").arg(r));
        button->setFixedSize(40, 20);
        button->setFocusPolicy(Qt::NoFocus);
        // r is captured by value, so each button emits its own 1-based row.
        connect(button, &QPushButton::clicked, this, [this, r] { emit setupRequested(r); });
        QWidget* cell = centred(button, this);
        // The pointer tells over the whole cell that a click there does something.
        cell->setCursor(Qt::PointingHandCursor);
        setCellWidget(r - 1, DevColButton, cell);

        auto* box = new QCheckBox;
        box->setObjectName(QStringLiteral("chkSend%1").arg(r));
        connect(box, &QCheckBox::toggled, this, [this, r](bool on) {
            // This skips the toggles caused by refreshRow()'s setChecked, and any toggle made
            // while no table is attached.
            if (m_showing || !m_table)
                return;
            m_table->row(r).send = on;
            emit sendToggled(r, on);
        });
        setCellWidget(r - 1, DevColSend, centred(box, this));
    }
    // Connected after the items were filled, so building the grid does not reach onItemChanged.
    connect(this, &QTableWidget::itemChanged, this, &DeviceGridView::onItemChanged);
    // With no table yet, this shows every row as an empty DeviceRow.
    refresh();
}

void DeviceGridView::setTable(DeviceTable* table)
{
    m_table = table;
    refresh();
}

void DeviceGridView::takeColumnWidths()
{
    // Without a table, the header widths from the constructor stay.
    if (m_table)
        for (int c = 0; c < DeviceColumnCount; ++c)
            setColumnWidth(c, m_table->columnWidth(c));
}

void DeviceGridView::refresh()
{
    for (int r = 1; r <= DeviceRowCount; ++r)
        refreshRow(r);
}

void DeviceGridView::refreshRow(int row)
{
    // Writing the items is not an edit.
    const bool showing = m_showing;
    m_showing = true;
    static const DeviceRow empty;
    const DeviceRow& d = m_table ? m_table->row(row) : empty;
    const int i = row - 1;
    // Only status 1 shows the green lamp; any other value shows the grey one.
    const int picture = d.status == 1 ? 1 : 0;
    item(i, DevColStatus)->setData(PictureRole, picture);
    item(i, DevColStatus)->setData(Qt::DecorationRole, statusPixmap(picture));
    item(i, DevColIp)->setText(fromBig5(d.ip));
    item(i, DevColPort)->setText(fromBig5(d.port));
    item(i, DevColSerial)->setText(fromBig5(d.serialSettings));
    item(i, DevColPlace)->setText(fromBig5(d.place));
    // setChecked fires toggled, and the check-box lambda ignores it while m_showing is set.
    sendBox(row)->setChecked(d.send);
    m_showing = showing;
}

void DeviceGridView::onItemChanged(QTableWidgetItem* changed)
{
    if (m_showing || !m_table || !editable(changed->column()))
        return;
    const int row = changed->row() + 1;
    const int column = changed->column();
    // The editor only takes Big5 text; anything else (set from code) keeps the old cell.
    const auto text = utf8ToCp950(changed->text().left(DeviceCellMaxChars).toStdString());
    if (text)
        m_table->setCellText(row, column, *text);
    m_showing = true;
    // The cell is rewritten from the table under the guard, so it shows what the table holds, and
    // this setText does not re-enter the handler.
    changed->setText(fromBig5(m_table->cellText(row, column)));
    m_showing = false;
    // cellEdited is emitted only when the table took new text.
    if (text)
        emit cellEdited(row, column);
}

QPushButton* DeviceGridView::setupButton(int row) const
{
    QWidget* holder = cellWidget(row - 1, DevColButton);
    // Returns null when the cell has no widget.
    return holder ? holder->findChild<QPushButton*>() : nullptr;
}

QCheckBox* DeviceGridView::sendBox(int row) const
{
    QWidget* holder = cellWidget(row - 1, DevColSend);
    return holder ? holder->findChild<QCheckBox*>() : nullptr;
}

int DeviceGridView::statusPicture(int row) const
{
    const QTableWidgetItem* it = item(row - 1, DevColStatus);
    // Returns 0 when the row has no status item.
    return it ? it->data(PictureRole).toInt() : 0;
}

namespace {

// 0: a grey lamp, off; 1: a green lamp with a tick.
QPixmap paintStatusPixmap(int picture)
{
    // Starts from a transparent 16×16 pixmap, so only the lamp is drawn over the cell.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (picture == 1) {
        p.setPen(QPen(QColor(0, 100, 0), 1));
        p.setBrush(QColor(40, 180, 60));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5)}));
    } else {
        p.setPen(QPen(QColor(130, 130, 130), 1.5));
        p.setBrush(QColor(235, 235, 235));
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
    }
    return pixmap;
}

} // namespace

const QPixmap& DeviceGridView::statusPixmap(int picture)
{
    // Kept to the end of the process: a pixmap must not outlive the application's
    // painting system in a static destructor.
    static const auto* const lamps =
        new std::array<QPixmap, 2>{paintStatusPixmap(0), paintStatusPixmap(1)};
    // Any value other than 1 selects the grey lamp.
    return (*lamps)[picture == 1 ? 1 : 0];
}

bool DeviceGridView::runConnectionTest(NetLink& link, int timeoutMs)
{
    // Returns false without testing when there is no table, a test is already running, or the link
    // is busy. Setting m_testLink also makes a nested call return false.
    if (!m_table || m_testLink || link.isBusy())
        return false;
    m_testLink = &link;
    QPointer<DeviceGridView> self(this);
    QPointer<NetLink> guard(&link);
    // One row per call, so each picture shows as its try ends and a stop is seen between
    // rows; the link closes the previous row's connection itself.
    for (int r = 1; r <= DeviceRowCount; ++r) {
        // Handlers of this signal can destroy the view, stop the test or clear the table, so all
        // of these are checked before trying the row.
        emit testingRow(r);
        if (!self || !guard || !m_testLink || !m_table)
            break;
        // The server list is rebuilt for each row, and only row r's entry is passed to the link,
        // as a one-element span.
        const DeviceServerList rows = m_table->serverList();
        const auto results = link.connectionTest(std::span(&rows[r - 1], 1), timeoutMs);
        if (!self)
            return true;
        if (!guard || !m_testLink || !m_table || results.empty())
            break;
        const auto picture = connectionTestPicture(results.front());
        // A result without a picture stops the walk, and the remaining rows keep their earlier
        // status.
        if (!picture)
            break;
        m_table->row(r).status = *picture;
        refreshRow(r);
    }
    m_testLink = nullptr;
    // Returns true whether the walk finished or was stopped early.
    return true;
}

void DeviceGridView::stopConnectionTest()
{
    if (!m_testLink)
        return;
    NetLink* link = m_testLink;
    // m_testLink is cleared before the stop request, so the test loop sees the stop at its next
    // check, and a second call does nothing.
    m_testLink = nullptr;
    link->requestStop();
}

void DeviceGridView::setRowsEnabled(bool enabled)
{
    for (int r = 1; r <= DeviceRowCount; ++r) {
        setupButton(r)->setEnabled(enabled);
        sendBox(r)->setEnabled(enabled);
    }
    // The cells stop taking edits while the rows are disabled; re-enabling restores
    // CellEditTriggers.
    setEditTriggers(enabled ? CellEditTriggers : QAbstractItemView::NoEditTriggers);
}

} // namespace led
