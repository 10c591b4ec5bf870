/*
 * Shows the nine rows of the workspace's schedule and sends them as one transmission. Each row of
 * controls writes into its ScheduleRow as soon as it changes. Changes to mode and first screen
 * pass through the row's setters and are then shown again, while m_filling keeps showRow's own
 * control updates out of the model. Focus leaving a time field or a last-screen box is checked
 * through the event filter, and the complaint comes later through a queued message. A show by the
 * program loads the .SCH and a hide by the program saves it. The send button saves, builds the
 * transmission and passes it to the CommandLink.
 */
#include "app/control/TformSchedule.h"

#include "app/Workspace.h"
#include "app/link/CommandLink.h"
#include "core/protocol/Schedule.h"
#include "qtsupport/Texts.h"

#include <algorithm>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace led {

namespace {

// The field shows HH:MM:SS; the row keeps the six characters without colons, blanks
// included, so that a half-typed time fails the check instead of shifting its digits.
Bytes timeText(const QLineEdit* field)
{
    QString text = field->displayText();
    text.remove(QLatin1Char(':'));
    // An empty field displays "__:__:__", which gives "______". A half-typed "12:3_:__" gives
    // "123___"; the result is always padded or cut to six characters.
    return text.leftJustified(6, QLatin1Char('_'), true).toStdString();
}

} // namespace

TformSchedule::TformSchedule(Workspace& workspace, QWidget* parent)
    : QDialog(parent), m_ws(workspace), m_link(new CommandLink(workspace, this))
{
    setObjectName(QStringLiteral("formSchedule"));
    setWindowTitle(u8("定時器模式"));

    auto* group = new QGroupBox(u8("定時器設在開"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(6);
    for (int n = 1; n <= Rows; ++n) {
        // index(n) is n-1, and at() throws for an n outside 1..9.
        RowControls& r = m_rows.at(index(n));
        const int line = n - 1;
        r.use = new QCheckBox(u8("使用定時%1:從").arg(n), group);
        r.use->setObjectName(QStringLiteral("CheckBox%1").arg(n));
        r.day = new QComboBox(group);
        r.day->setObjectName(QStringLiteral("spWeek%1").arg(n));
        for (const char* day : ScheduleDayNames)
            r.day->addItem(u8(day));
        r.time = new QLineEdit(group);
        r.time->setObjectName(QStringLiteral("MaskEdit%1").arg(n));
        // A '9' in the mask permits a digit without requiring one, and blanks display as '_', so
        // incomplete times can be typed and are caught by the check.
        r.time->setInputMask(QStringLiteral("99:99:99;_"));
        r.time->setFixedWidth(r.time->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) +
                              16);
        r.mode = new QComboBox(group);
        r.mode->setObjectName(QStringLiteral("ComboBox%1").arg(n));
        for (const char* mode : ScheduleModeNames)
            r.mode->addItem(u8(mode));
        r.first = new QSpinBox(group);
        r.first->setObjectName(QStringLiteral("spFirst%1").arg(n));
        r.last = new QSpinBox(group);
        r.last->setObjectName(QStringLiteral("spEnd%1").arg(n));
        for (QSpinBox* s : {r.first, r.last}) {
            s->setRange(0, ScheduleScreenMax);
            // This starting value of 1 holds only until showRows overwrites it from the model at
            // the end of the constructor.
            s->setValue(1);
            s->setMinimumWidth(s->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 28);
        }

        int col = 0;
        grid->addWidget(r.use, line, col++);
        grid->addWidget(r.day, line, col++);
        grid->addWidget(r.time, line, col++);
        grid->addWidget(r.mode, line, col++);
        grid->addWidget(new QLabel(u8("第"), group), line, col++);
        grid->addWidget(r.first, line, col++);
        grid->addWidget(new QLabel(u8("幕 到"), group), line, col++);
        grid->addWidget(r.last, line, col++);
        grid->addWidget(new QLabel(u8("幕"), group), line, col++);

        // Use, day, time and last screen store the row directly. Mode and first screen go through
        // handlers that let the model adjust the row. textEdited fires only for typing, so
        // showRow's setText never triggers it.
        connect(r.use, &QCheckBox::toggled, this, [this, n] { storeRow(n); });
        connect(r.day, &QComboBox::currentIndexChanged, this, [this, n] { storeRow(n); });
        connect(r.time, &QLineEdit::textEdited, this, [this, n] { storeRow(n); });
        connect(r.mode, &QComboBox::currentIndexChanged, this, [this, n] { modeChanged(n); });
        connect(r.first, &QSpinBox::valueChanged, this, [this, n] { firstChanged(n); });
        connect(r.last, &QSpinBox::valueChanged, this, [this, n] { storeRow(n); });
        // Only these two fields get focus-out checks.
        r.time->installEventFilter(this);
        r.last->installEventFilter(this);
    }

    m_send = new QPushButton(u8("傳送設定"), this);
    m_send->setObjectName(QStringLiteral("AbsoluteButton"));
    m_help = new QPushButton(u8("輔助訊息"), this);
    m_help->setObjectName(QStringLiteral("HelpButton"));
    m_exit = new QPushButton(u8("離開"), this);
    m_exit->setObjectName(QStringLiteral("ExitButton"));
    for (QPushButton* b : {m_send, m_help, m_exit})
        b->setAutoDefault(false);
    connect(m_send, &QPushButton::clicked, this, &TformSchedule::AbsoluteButtonClick);
    connect(m_help, &QPushButton::clicked, this, &TformSchedule::HelpButtonClick);
    connect(m_exit, &QPushButton::clicked, this, &TformSchedule::ExitButtonClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_send);
    buttons->addWidget(m_help);
    buttons->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    showRows();
}

ScheduleRow& TformSchedule::model(int n)
{
    return m_ws.schedule().rows.at(index(n));
}

void TformSchedule::storeRow(int n)
{
    // While showRow is setting controls one at a time, a change signal would store a half-updated
    // row, for example a new day with the old time.
    if (m_filling)
        return;
    const RowControls& r = m_rows.at(index(n));
    ScheduleRow& row = model(n);
    row.inUse = r.use->isChecked();
    // currentIndex is -1 when no entry is selected; it is stored as 0.
    row.day = std::max(0, r.day->currentIndex());
    row.time = timeText(r.time);
    row.mode = std::max(0, r.mode->currentIndex());
    row.first = r.first->value();
    row.last = r.last->value();
}

void TformSchedule::showRow(int n)
{
    // The previous flag is restored rather than cleared, so a showRow run during another fill
    // leaves that fill still guarded.
    const bool filling = std::exchange(m_filling, true);
    const RowControls& r = m_rows.at(index(n));
    const ScheduleRow& row = model(n);
    r.use->setChecked(row.inUse);
    r.day->setCurrentIndex(row.day);
    r.time->setText(QString::fromStdString(row.time));
    r.mode->setCurrentIndex(row.mode);
    r.first->setValue(row.first);
    r.last->setValue(row.last);
    // The screen boxes are usable only when the row's screensEnabled allows it for its mode.
    r.first->setEnabled(row.screensEnabled());
    r.last->setEnabled(row.screensEnabled());
    m_filling = filling;
}

void TformSchedule::showRows()
{
    for (int n = 1; n <= Rows; ++n)
        showRow(n);
}

void TformSchedule::modeChanged(int n)
{
    if (m_filling)
        return;
    storeRow(n);
    // Applies the stored mode through setMode, so the row gets whatever setMode does to its other
    // fields, and then shows the result.
    model(n).setMode(model(n).mode);
    showRow(n);
}

void TformSchedule::firstChanged(int n)
{
    if (m_filling)
        return;
    storeRow(n);
    // Same pattern as modeChanged: the row's setFirst rule is applied, then the row is shown
    // again.
    model(n).setFirst(model(n).first);
    showRow(n);
}

void TformSchedule::complain(QWidget* field, const char* text)
{
    // Not from inside the focus change: the message box would take the focus it is moving.
    // One complaint at a time, and the focus it puts back checks nothing, so that two
    // wrong fields cannot send the focus to and fro for ever.
    if (m_complaining)
        return;
    m_complaining = true;
    // The field may be deleted before the queued call runs; the pointer then becomes null and no
    // focus is set.
    QPointer<QWidget> target(field);
    // Tying the call to this dialog drops it if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this, target, text] {
        m_ws.dialogs().inform(this, u8(text));
        // m_refocusing makes the filter ignore the focus-out this setFocus causes on whatever
        // field held the focus.
        if (target && isVisible()) {
            m_refocusing = true;
            target->setFocus();
            m_refocusing = false;
        }
        m_complaining = false;
    });
}

void TformSchedule::CheckTime(int n)
{
    QLineEdit* field = timeField(n);
    // Qualified so the free check function is called, not this member of the same name.
    if (!led::CheckTime(timeText(field)))
        complain(field, texts::BadTime);
}

void TformSchedule::leaveLast(int n)
{
    storeRow(n);
    // When leaveLast refuses the row, showRow puts the model's row back on screen before the
    // complaint.
    if (model(n).leaveLast())
        return;
    showRow(n);
    complain(lastScreen(n), texts::FirstAfterLast);
}

bool TformSchedule::eventFilter(QObject* watched, QEvent* e)
{
    // Only a focus moving on inside the window leaves a field.
    const auto left = [e] {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        return why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason;
    };
    if (e->type() == QEvent::FocusOut && !m_refocusing && left()) {
        for (int n = 1; n <= Rows; ++n) {
            if (watched == timeField(n))
                CheckTime(n);
            else if (watched == lastScreen(n))
                leaveLast(n);
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TformSchedule::loadSchedule()
{
    // The rows are shown whether or not the load succeeded; a failure is only reported.
    const FileResult r = m_ws.schedule().load(m_ws.settings().schPath);
    showRows();
    if (!r)
        m_ws.dialogs().inform(this, u8(r.error));
}

void TformSchedule::saveSchedule()
{
    // Every row is stored first, so the file matches the controls as they stand.
    for (int n = 1; n <= Rows; ++n)
        storeRow(n);
    if (const FileResult r = m_ws.schedule().save(m_ws.settings().schPath); !r)
        m_ws.dialogs().inform(this, u8(r.error));
}

void TformSchedule::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only shows and hides made by the program touch the file; minimizing and restoring do not.
    if (!e->spontaneous())
        loadSchedule();
}

void TformSchedule::hideEvent(QHideEvent* e)
{
    // The file is written before the base class finishes hiding.
    if (!e->spontaneous())
        saveSchedule();
    QDialog::hideEvent(e);
}

void TformSchedule::AbsoluteButtonClick()
{
    // The field being edited is left, and so checked, before the rows are taken.
    useBox(1)->setFocus();
    saveSchedule();
    const ScheduleSend send = scheduleTransmission(m_ws.settings(), m_ws.schedule());
    // On a refused schedule the error is shown and the focus moves to the time field of the row
    // scheduleTransmission named as bad.
    if (!send) {
        m_ws.dialogs().inform(this, u8(send.error));
        timeField(send.badRow)->setFocus();
        return;
    }
    // A failure is told by the link; the completion messages would then be untrue.
    if (!m_link->send(send.bytes, this)) {
        emit statusMessage(m_link->lastFailure());
        return;
    }
    // Success is reported twice: once on the main window's panel and once in a message box.
    emit statusMessage(u8(texts::ScheduleSentPanel));
    m_ws.dialogs().inform(this, u8(texts::ScheduleSentBox), u8(captions::Message));
}

void TformSchedule::HelpButtonClick()
{
    QStringList lines;
    for (const char* line : texts::ScheduleHelpLines)
        lines << u8(line);
    // The help lines are joined with CRLF, and the help button's own text becomes the box's
    // caption.
    m_ws.dialogs().inform(this, lines.join(QStringLiteral("\r\n")), m_help->text());
}

void TformSchedule::ExitButtonClick()
{
    m_ws.dialogs().inform(this, u8(texts::SaveAfterLeaving));
    accept(); // hiding writes the schedule file
}

} // namespace led
