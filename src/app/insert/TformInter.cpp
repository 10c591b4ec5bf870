/*
 * Runs the insert-message window. It has a group of Big5 manual lines sent on demand, a table of
 * automatic rows fired by a one-second timer, and two phrase grids whose entries are dragged onto
 * lines or rows. Each edit goes straight into the workspace's insert book; controls are refilled
 * from it with m_filling set, so their change handlers don't write back. Showing the window loads
 * the INT file and starts the scheduler and the timer. done() switches every row off, stops the
 * timer and saves the file. Every send passes through m_send, which wraps a CommandLink owned by
 * the window.
 */
#include "app/insert/TformInter.h"

#include "app/Workspace.h"
#include "app/insert/InsertWidgets.h"
#include "app/link/CommandLink.h"
#include "core/protocol/InsertFrames.h"
#include "qtsupport/Big5Validator.h"
#include "qtsupport/Texts.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace led {

namespace {

constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 24;
const char* const SelectedStyle = "QLineEdit { background: #ff0000; color: #ffffff; }";
const char* const PlainStyle = "QLineEdit { background: #ffffff; color: #000000; }";
const QColor RunningColour(0xb8, 0xf0, 0xb8);
const char* const PhraseDragHint = "將片語拖到插播訊息上即可加入";
const char* const PhraseEditHint = "編輯片語中：點選兩下即可修改片語";

// Keys typed into the spin fields are ignored: they change only by their arrows.
QSpinBox* arrowsOnlySpin(const char* name, int min, int max, int value, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(min, max);
    spin->setValue(value);
    // The spin box's internal line edit is made read-only, so typing is blocked while the arrows
    // and the keyboard steps still change the value.
    if (auto* line = spin->findChild<QLineEdit*>())
        line->setReadOnly(true);
    return spin;
}

} // namespace

TformInter::TformInter(Workspace& workspace, QWidget* parent)
    : QDialog(parent), m_ws(workspace), m_book(workspace.insertBook())
{
    setObjectName(QStringLiteral("formInter"));
    setWindowTitle(u8("插播訊息模式"));
    setSizeGripEnabled(true);

    m_link = new CommandLink(workspace, this);
    // Manual and timed sends both use this function, so they share the busy check. It returns the
    // link's own result; a refused send is reported here and returns false.
    m_send = [this](const Bytes& bytes) {
        // The link tells every failure but a send refused while another one waits.
        if (m_link->isSending()) {
            m_ws.dialogs().inform(this, u8(texts::SendInProgress));
            return false;
        }
        return m_link->send(bytes, this);
    };

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // Each timeout is one tick of the automatic scheduler, so its counters advance once a second.
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TformInter::tick);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u8("插播顯示次數"), this));
    m_count =
        arrowsOnlySpin("cbInterTime", InsertCountMin, InsertCountMax, m_book.insertCount, this);
    top->addWidget(m_count);
    top->addWidget(new QLabel(u8("次"), this));
    top->addSpacing(24);
    top->addWidget(new QLabel(u8("自動插播時間"), this));
    // The interval starts at its default rather than from the book; showEvent passes the spin's
    // value to the scheduler.
    m_interval = arrowsOnlySpin("SpinEdit11", IntervalMinutesMin, IntervalMinutesMax,
                                IntervalMinutesDefault, this);
    top->addWidget(m_interval);
    top->addWidget(new QLabel(u8("分"), this));
    m_seconds = new QLabel(this);
    m_seconds->setObjectName(QStringLiteral("lbSeconds"));
    top->addWidget(m_seconds);
    top->addSpacing(24);
    m_running = new QLabel(this);
    m_running->setObjectName(QStringLiteral("lbRunning"));
    top->addWidget(m_running);
    top->addStretch(1);
    auto* exit = new QPushButton(u8("離開"), this);
    exit->setObjectName(QStringLiteral("btExit"));
    exit->setAutoDefault(false);
    top->addWidget(exit);

    auto* left = new QVBoxLayout;
    left->addWidget(buildManual());
    left->addWidget(buildAutomatic(), 1);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 3);
    body->addWidget(buildPhrases(), 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);

    // The count goes straight into the book, so saveInt writes whatever the spin shows.
    connect(m_count, &QSpinBox::valueChanged, this, [this](int v) { m_book.insertCount = v; });
    connect(m_interval, &QSpinBox::valueChanged, this, [this](int v) {
        m_auto.setIntervalMinutes(v);
        showSeconds();
    });
    // Exit goes through reject() and so through done(), which stops the rows and saves the file.
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    showSeconds();
    refreshFromBook();
    resize(1100, 720);
}

TformInter::~TformInter() = default;

QGroupBox* TformInter::buildManual()
{
    auto* group = new QGroupBox(u8("手動插播訊息"), this);
    group->setObjectName(QStringLiteral("gbManual"));
    auto* grid = new QGridLayout(group);
    // Every book line gets an edit, so refreshFromBook and dropOnLine can index m_lines for all
    // ManualLineCount entries; only the first ShownManualLines are laid out.
    for (int i = 0; i < ManualLineCount; ++i) {
        auto* line = new QLineEdit(group);
        line->setObjectName(QStringLiteral("OtherMessageEdit%1").arg(i + 1));
        // The validator keeps typed text to Big5 characters within ManualLineMaxBytes bytes.
        line->setValidator(new Big5Validator(line, ManualLineMaxBytes));
        line->installEventFilter(this);
        // textEdited fires only on user edits, not on setText, so the refills from the book do not
        // pass through here again.
        connect(line, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            m_book.manual[static_cast<std::size_t>(i)] = app::toBig5(text);
        });
        m_lines[static_cast<std::size_t>(i)] = line;
        if (i < ShownManualLines) {
            grid->addWidget(new QLabel(QString::number(i + 1), group), i, 0);
            grid->addWidget(line, i, 1);
        } else {
            line->hide(); // kept in the file, never shown
        }
    }
    auto* send = new QPushButton(u8("插播"), group);
    send->setObjectName(QStringLiteral("btInsert"));
    send->setAutoDefault(false);
    send->setMinimumHeight(48);
    // The send button spans the first three rows of column 2.
    grid->addWidget(send, 0, 2, 3, 1, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    connect(send, &QPushButton::clicked, this, &TformInter::sendManual);
    // Run after the loop, because selectLine styles every line. It also gives m_selected a valid
    // line before any send.
    selectLine(1);
    return group;
}

QGroupBox* TformInter::buildAutomatic()
{
    auto* group = new QGroupBox(u8("自動插播訊息"), this);
    group->setObjectName(QStringLiteral("gbAutomatic"));
    m_table = new QTableWidget(ShownAutoRows, 3, group);
    m_table->setObjectName(QStringLiteral("StringGrid3"));
    m_table->setHorizontalHeaderLabels(
        {u8("秒數"), u8("啟動關閉"), u8("  自  動  插  播  文  字")});
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_table->setColumnWidth(0, 60);
    m_table->setColumnWidth(1, ButtonWidth + 8);
    m_table->verticalHeader()->setDefaultSectionSize(ButtonHeight + 4);
    // Only the text column can be edited, because the counter and button-holder items lack
    // ItemIsEditable.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    m_table->setAcceptDrops(true);
    m_table->viewport()->setAcceptDrops(true);
    // Drops onto rows are handled in eventFilter through the viewport, where they land.
    m_table->viewport()->installEventFilter(this);
    for (int r = 0; r < ShownAutoRows; ++r) {
        auto* counter = new QTableWidgetItem(QStringLiteral("0"));
        counter->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        counter->setTextAlignment(Qt::AlignCenter);
        m_table->setItem(r, 0, counter);
        auto* holder = new QTableWidgetItem;
        holder->setFlags(Qt::ItemIsEnabled);
        m_table->setItem(r, 1, holder);
        m_table->setItem(r, 2, new QTableWidgetItem);
        auto* button = new QPushButton(u8("啟動/關閉"), m_table);
        button->setObjectName(QStringLiteral("btRow%1").arg(r + 1));
        button->setFixedSize(ButtonWidth, ButtonHeight);
        button->setCheckable(true);
        button->setAutoDefault(false);
        // showRow then sets the checked state from the scheduler, so the button mirrors m_auto
        // rather than its own click.
        connect(button, &QPushButton::clicked, this, [this, r] { toggleRow(r); });
        m_table->setCellWidget(r, 1, button);
    }
    // A click on a row's counter cell stops that row.
    connect(m_table, &QTableWidget::cellClicked, this, [this](int r, int c) {
        if (c == 0)
            stopRow(r);
    });
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_filling || item->column() != 2)
            return;
        // Characters with no Big5 code are dropped. The cell is then rewritten under a signal
        // blocker, so it shows exactly the stored bytes without firing this handler again.
        Bytes text = app::toBig5(item->text());
        m_book.automatic[static_cast<std::size_t>(item->row())] = text;
        const QSignalBlocker block(m_table);
        item->setText(fromBig5(text));
    });
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_table);
    return group;
}

QTableWidget* TformInter::buildPhraseGrid(const char* name, const char* caption)
{
    // Parented to m_phrasePanel, so buildPhrases must create the panel before calling this.
    auto* grid = new QTableWidget(PhraseCount, 2, m_phrasePanel);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels({u8("行號"), u8(caption)});
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->setColumnWidth(0, 48);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grids start read-only; togglePhraseEdit switches editing on and off.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < PhraseCount; ++r) {
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        number->setFlags(Qt::ItemIsEnabled);
        number->setTextAlignment(Qt::AlignCenter);
        grid->setItem(r, 0, number);
        grid->setItem(r, 1, new QTableWidgetItem);
    }
    // The viewport filter turns a press and a move into a phrase drag.
    grid->viewport()->installEventFilter(this);
    connect(grid, &QTableWidget::itemChanged, this, [this, grid](QTableWidgetItem* item) {
        if (m_filling || item->column() != 1)
            return;
        // The grid pointer picks the array when the signal fires; by then m_dedicated has been
        // assigned.
        auto& phrases = grid == m_dedicated ? m_book.dedicated : m_book.common;
        Bytes text = app::toBig5(item->text());
        phrases[static_cast<std::size_t>(item->row())] = text;
        const QSignalBlocker block(grid);
        item->setText(fromBig5(text));
    });
    return grid;
}

QWidget* TformInter::buildPhrases()
{
    m_phrasePanel = new QWidget(this);
    m_phrasePanel->setObjectName(QStringLiteral("pnPhrase"));
    m_phrasePanel->setAutoFillBackground(true);
    m_dedicated = buildPhraseGrid("StringGrid1", "專用片語文字");
    m_common = buildPhraseGrid("StringGrid2", "常用片語文字");
    m_editButton = new QPushButton(u8("編輯片語"), m_phrasePanel);
    m_editButton->setObjectName(QStringLiteral("pbPaste"));
    m_editButton->setAutoDefault(false);
    connect(m_editButton, &QPushButton::clicked, this, &TformInter::togglePhraseEdit);
    m_phraseHint = new QLabel(u8(PhraseDragHint), m_phrasePanel);
    m_phraseHint->setObjectName(QStringLiteral("lbPhraseHint"));

    auto* grids = new QHBoxLayout;
    grids->addWidget(m_dedicated);
    grids->addWidget(m_common);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_phraseHint, 1);
    bottom->addWidget(m_editButton);
    auto* layout = new QVBoxLayout(m_phrasePanel);
    layout->addLayout(grids, 1);
    layout->addLayout(bottom);
    return m_phrasePanel;
}

QPushButton* TformInter::rowButton(int row) const
{
    // Returns nullptr when the cell holds no button, which showRow checks for.
    return qobject_cast<QPushButton*>(m_table->cellWidget(row, 1));
}

void TformInter::fillPhraseGrid(QTableWidget* grid, const std::array<Bytes, PhraseCount>& phrases)
{
    for (int r = 0; r < PhraseCount; ++r)
        grid->item(r, 1)->setText(fromBig5(phrases[static_cast<std::size_t>(r)]));
}

void TformInter::refreshFromBook()
{
    // While m_filling is set, the itemChanged handlers of the table and grids return at once
    // instead of converting and storing again.
    m_filling = true;
    fillPhraseGrid(m_dedicated, m_book.dedicated);
    fillPhraseGrid(m_common, m_book.common);
    for (int i = 0; i < ManualLineCount; ++i)
        m_lines[static_cast<std::size_t>(i)]->setText(
            fromBig5(m_book.manual[static_cast<std::size_t>(i)]));
    for (int r = 0; r < ShownAutoRows; ++r)
        m_table->item(r, 2)->setText(fromBig5(m_book.automatic[static_cast<std::size_t>(r)]));
    {
        // Blocked so that valueChanged does not run its handler during the refill.
        const QSignalBlocker block(m_count);
        m_count->setValue(m_book.insertCount);
    }
    m_filling = false;
}

void TformInter::loadInt()
{
    // On failure the user is told, and the window goes on with whatever the book then holds.
    if (const FileResult r = m_book.load(m_ws.settings().intPath); !r)
        m_ws.dialogs().inform(this, QString::fromStdString(r.error));
    // What the file holds goes out within 1–250 whatever it said.
    m_book.insertCount = std::clamp(m_book.insertCount, InsertCountMin, InsertCountMax);
    refreshFromBook();
}

void TformInter::saveInt()
{
    if (const FileResult r = m_book.save(m_ws.settings().intPath); !r)
        m_ws.dialogs().inform(this, QString::fromStdString(r.error));
}

void TformInter::showSeconds()
{
    m_seconds->setText(QStringLiteral("=%1").arg(m_auto.intervalSeconds()) + u8("秒"));
}

void TformInter::showRow(int row)
{
    // The counter cell shows the scheduler's count for the row and turns green while the row is
    // on.
    QTableWidgetItem* counter = m_table->item(row, 0);
    counter->setText(QString::number(m_auto.counter(row)));
    const bool on = m_auto.isOn(row);
    counter->setBackground(on ? QBrush(RunningColour) : QBrush());
    if (QPushButton* button = rowButton(row)) {
        button->setChecked(on);
        button->setToolTip(on ? u8("自動插播中，按下關閉") : u8("已關閉，按下啟動"));
    }
}

void TformInter::showRunning()
{
    // Counts over every scheduler row, AutoRowCount of them, not only the rows shown in the table.
    int running = 0;
    for (int r = 0; r < AutoRowCount; ++r)
        running += m_auto.isOn(r) ? 1 : 0;
    m_running->setText(running == 0 ? u8("自動插播：全部關閉")
                                    : u8("自動插播：%1 列啟動中").arg(running));
    m_running->setStyleSheet(running == 0 ? QString()
                                          : QStringLiteral("color: #006000; font-weight: bold;"));
}

void TformInter::selectLine(int line)
{
    // An out-of-range line is ignored, leaving the previous selection in place.
    if (line < 1 || line > ManualLineCount)
        return;
    m_selected = line;
    // Every line is restyled, so exactly one shows the red selected style.
    for (int i = 0; i < ManualLineCount; ++i)
        m_lines[static_cast<std::size_t>(i)]->setStyleSheet(
            QString::fromLatin1(i + 1 == line ? SelectedStyle : PlainStyle));
}

void TformInter::sendManual()
{
    // m_selected is kept within 1 to ManualLineCount by selectLine, so the index is in range.
    const Bytes& text = m_book.manual[static_cast<std::size_t>(m_selected - 1)];
    // Text that fails isSafeWireText is never framed; the user is told and nothing is sent.
    if (!isSafeWireText(text)) {
        m_ws.dialogs().inform(this, u8(texts::InsertTextHasControls));
        return;
    }
    // The frame carries the line number and the current repeat count along with the text.
    const Bytes bytes = manualInsert(m_ws.settings(), static_cast<std::uint8_t>(m_selected),
                                     static_cast<std::uint8_t>(m_count->value()), text);
    // A failed transmission has been reported by the sender; it is not told as sent.
    if (m_send && m_send(bytes))
        m_ws.dialogs().inform(this, u8(texts::InsertSent));
}

void TformInter::sendRow(int row, std::uint8_t slot)
{
    const Bytes& text = m_book.automatic[static_cast<std::size_t>(row)];
    // A timed send that fails this check is skipped without a message, since no user action asked
    // for it.
    if (!isSafeWireText(text) || !m_send)
        return;
    m_send(
        automaticInsert(m_ws.settings(), slot, static_cast<std::uint8_t>(m_count->value()), text));
}

void TformInter::tick()
{
    // A timeout that arrives through a nested event loop while an earlier tick is still running is
    // only counted. The outer loop below then works off every counted tick, so none is lost.
    ++m_pendingTicks;
    if (m_inTick)
        return;
    m_inTick = true;
    while (m_pendingTicks > 0) {
        --m_pendingTicks;
        const std::vector<AutoInsertDue> due = m_auto.tick();
        // Only rows that are on are redrawn each second; rows that are off keep their last
        // display.
        for (int r = 0; r < ShownAutoRows; ++r)
            if (m_auto.isOn(r))
                showRow(r);
        for (const AutoInsertDue& d : due)
            sendRow(d.row, d.slot);
    }
    m_inTick = false;
}

void TformInter::toggleRow(int row)
{
    m_auto.toggle(row);
    showRow(row);
    showRunning();
}

void TformInter::stopRow(int row)
{
    m_auto.stop(row);
    showRow(row);
    showRunning();
}

void TformInter::togglePhraseEdit()
{
    m_editMode = !m_editMode;
    const auto triggers = m_editMode ? QAbstractItemView::DoubleClicked |
                                           QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers;
    for (QTableWidget* grid : {m_dedicated, m_common}) {
        grid->setEditTriggers(triggers);
        // Leaving edit mode closes the editor on the current cell.
        if (!m_editMode)
            grid->closePersistentEditor(grid->currentItem());
    }
    m_editButton->setText(m_editMode ? u8("關閉編輯") : u8("編輯片語"));
    m_phraseHint->setText(u8(m_editMode ? PhraseEditHint : PhraseDragHint));
    m_phraseHint->setStyleSheet(m_editMode ? QStringLiteral("color: #ffffff; font-weight: bold;")
                                           : QString());
    // Starts from the dialog's palette, so outside edit mode the panel returns to the normal
    // window colour; autoFillBackground makes the red visible.
    QPalette p = palette();
    if (m_editMode)
        p.setColor(QPalette::Window, QColor(0xff, 0x00, 0x00));
    m_phrasePanel->setPalette(p);
    // Focus leaves the grids once editing ends.
    if (!m_editMode)
        m_count->setFocus();
}

bool TformInter::dropOnLine(int line, const Bytes& phrase)
{
    if (line < 1 || line > ManualLineCount)
        return false;
    auto& text = m_book.manual[static_cast<std::size_t>(line - 1)];
    // The phrase is appended to the line. When the joined bytes exceed ManualLineMaxBytes, the
    // line is left unchanged, since setText below is not checked by the validator.
    const Bytes joined = text + phrase;
    if (joined.size() > static_cast<std::size_t>(ManualLineMaxBytes)) {
        m_ws.dialogs().inform(this, u8(texts::PhraseTooLong));
        return false;
    }
    text = joined;
    // setText does not fire textEdited, so the book keeps the joined bytes set just above.
    m_lines[static_cast<std::size_t>(line - 1)]->setText(fromBig5(text));
    return true;
}

void TformInter::dropOnRow(int row, const Bytes& phrase)
{
    // rowAt gives -1 for a drop below the last row; such a drop is ignored.
    if (row < 0 || row >= ShownAutoRows)
        return;
    auto& text = m_book.automatic[static_cast<std::size_t>(row)];
    // The automatic rows have no byte limit here, unlike the manual lines.
    text = text + phrase;
    // m_filling keeps the itemChanged handler from converting the text again and writing it back.
    m_filling = true;
    m_table->item(row, 2)->setText(fromBig5(text));
    m_filling = false;
}

bool TformInter::dragFromGrid(QTableWidget* grid, QEvent* e)
{
    // In edit mode the mouse is left to the grid so that cells can be edited.
    if (m_editMode)
        return false;
    // eventFilter calls this only for press and move events, so the cast is valid.
    auto* mouse = static_cast<QMouseEvent*>(e);
    if (e->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        m_pressAt = mouse->position().toPoint();
        // Returns false so that the press still selects the cell.
        return false;
    }
    if (e->type() != QEvent::MouseMove || !(mouse->buttons() & Qt::LeftButton))
        return false;
    if ((mouse->position().toPoint() - m_pressAt).manhattanLength() <
        QApplication::startDragDistance())
        return false;
    // The row is taken at the press point, not the current one, so the phrase dragged is the one
    // the user pressed on.
    const int row = grid->rowAt(m_pressAt.y());
    if (row < 0)
        return false;
    auto& phrases = grid == m_dedicated ? m_book.dedicated : m_book.common;
    auto* drag = new QDrag(grid);
    drag->setMimeData(app::phraseMime(phrases[static_cast<std::size_t>(row)]));
    // exec blocks until the drop ends. Returning true keeps the grid from treating the move as a
    // selection drag.
    drag->exec(Qt::CopyAction);
    return true;
}

bool TformInter::eventFilter(QObject* watched, QEvent* e)
{
    // The line edits come first: they receive selection, double-click and phrase-drop handling.
    for (int i = 0; i < ManualLineCount; ++i) {
        if (watched != m_lines[static_cast<std::size_t>(i)])
            continue;
        switch (e->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::FocusIn:
            selectLine(i + 1);
            break;
        case QEvent::MouseButtonDblClick:
            selectLine(i + 1);
            // The event is consumed after sending, so the line edit's own double-click handling
            // does not follow.
            sendManual();
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(e);
            // Only drags that carry a phrase are accepted. Returning true keeps QLineEdit's own
            // text-drop handling from running.
            if (app::phraseOf(drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(e);
            if (auto phrase = app::phraseOf(drop->mimeData())) {
                drop->acceptProposedAction();
                // The phrase is appended through dropOnLine rather than inserted at the drop
                // point.
                dropOnLine(i + 1, *phrase);
            }
            return true;
        }
        default:
            break;
        }
        // Any other event on a line still reaches the line edit.
        return false;
    }
    if (watched == m_table->viewport()) {
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDragMoveEvent*>(e);
            // Drags are accepted only over an actual row, so the cursor shows no drop below the
            // last row.
            if (app::phraseOf(drag->mimeData()) &&
                m_table->rowAt(drag->position().toPoint().y()) >= 0)
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        if (e->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(e);
            if (auto phrase = app::phraseOf(drop->mimeData())) {
                drop->acceptProposedAction();
                dropOnRow(m_table->rowAt(drop->position().toPoint().y()), *phrase);
            }
            return true;
        }
        return false;
    }
    // The grids are checked for null because this filter is installed on a grid's viewport before
    // m_dedicated and m_common are assigned.
    for (QTableWidget* grid : {m_dedicated, m_common})
        if (grid && watched == grid->viewport() &&
            (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove))
            return dragFromGrid(grid, e);
    return QDialog::eventFilter(watched, e);
}

void TformInter::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Shows from the window system, such as restoring from minimised, do not reload the file or
    // restart the rows.
    if (e->spontaneous())
        return;
    // Cleared so that the next done() switches the rows off and saves again.
    m_closing = false;
    // The file is loaded before the rows are redrawn, so the table shows the loaded book. The
    // interval is applied after start() so that the scheduler runs with the spin's current value.
    loadInt();
    m_auto.start();
    m_auto.setIntervalMinutes(m_interval->value());
    for (int r = 0; r < ShownAutoRows; ++r)
        showRow(r);
    showRunning();
    showSeconds();
    m_timer->start();
}

void TformInter::done(int r)
{
    // However the window goes, nothing more is sent and the file holds what it showed.
    if (!m_closing) {
        // The flag makes this run once per showing even if done() is called again.
        m_closing = true;
        m_auto.switchAllOff();
        for (int row = 0; row < ShownAutoRows; ++row)
            showRow(row);
        showRunning();
        m_timer->stop();
        saveInt();
    }
    QDialog::done(r);
}

} // namespace led
