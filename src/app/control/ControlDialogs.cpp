/*
 * Builds the four dialogs of the sign control menu: the clock that sets the sign's time, the unit
 * number, the news test, and the sign width and colour. Each reads the workspace's settings, calls
 * normalizeUnitList on them and sends a transmission built from them. The send goes through
 * ControlMenus::sendCommand, which reports the outcome in the main window. After a send, a dialog
 * checks a QPointer to itself and stops if that has become null, so nothing touches a destroyed
 * dialog.
 */
#include "app/control/ControlDialogs.h"

#include "app/Workspace.h"
#include "app/control/ControlMenus.h"
#include "core/protocol/ControlCommands.h"
#include "core/protocol/Frames.h"
#include "link/Waiting.h"
#include "qtsupport/LocalNow.h"
#include "qtsupport/Texts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace led {

namespace {

// Auto-default is off, so only a button made default answers Enter. The object name lets findChild
// reach the button.
QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(u8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// "確定"-like button on the left, "離開" on the right, as in every dialog of the program.
QHBoxLayout* buttonRow(QPushButton* first, QPushButton* second)
{
    auto* row = new QHBoxLayout;
    // The stretch pushes both buttons to the right edge.
    row->addStretch();
    row->addWidget(first);
    row->addWidget(second);
    return row;
}

// Room around the few controls, so that the small dialogs read easily.
void spaceOut(QDialog* dialog, QVBoxLayout* layout)
{
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(14);
    dialog->setMinimumWidth(340);
}

} // namespace

// --- "時間傳送模式" -------------------------------------------------------------------------

TformSettime::TformSettime(Workspace& workspace, ControlMenus& control, QWidget* parent)
    : QDialog(parent), m_ws(workspace), m_control(control), m_clock(localNow),
      m_timer(new QTimer(this))
{
    // m_clock starts as localNow; setClock can replace it before the dialog is shown.
    setObjectName(QStringLiteral("formSettime"));
    setWindowTitle(u8("時間傳送模式"));
    auto* caption = new QLabel(u8("現在時間"), this);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("ClockLabel"));
    QFont big = m_label->font();
    // The clock text is bold and 1.6 times the label's default size.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_label->setFont(big);
    m_label->setAlignment(Qt::AlignCenter);
    // The minimum width is measured from a sample of the full clock text plus 24 pixels, so the
    // label keeps its size as digits change.
    m_label->setMinimumWidth(m_label->fontMetrics().horizontalAdvance(u8("0000/00/00-00:00:00")) +
                             24);
    auto* send = button(this, "SendTimeButton", "校正");
    send->setDefault(true);
    send->setToolTip(u8("以電腦的時間校正字幕機的時鐘"));
    auto* close = button(this, "CloseButton", "離開");
    auto* layout = new QVBoxLayout(this);
    spaceOut(this, layout);
    layout->addWidget(caption);
    layout->addWidget(m_label);
    layout->addLayout(buttonRow(send, close));
    connect(send, &QPushButton::clicked, this, &TformSettime::SendTimeButtonClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // With TickMs at 50 the label is refreshed 20 times a second, but only between showEvent and
    // hideEvent.
    m_timer->setInterval(TickMs);
    connect(m_timer, &QTimer::timeout, this, &TformSettime::tick);
    // One tick at construction fills the label before the first showing.
    tick();
}

QString TformSettime::clockText() const
{
    return m_label->text();
}

bool TformSettime::clockRunning() const
{
    return m_timer->isActive();
}

void TformSettime::tick()
{
    // Each tick reads m_clock once and shows it as formatted by clockLabel.
    m_label->setText(QString::fromStdString(clockLabel(m_clock())));
}

void TformSettime::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Opening the dialog clears the main window's message, so an older result does not stand
    // beside the clock.
    m_control.showMessage(QString());
    // Ticking before the timer starts makes the label current at once instead of 50 ms later.
    tick();
    m_timer->start();
}

void TformSettime::hideEvent(QHideEvent* e)
{
    // Stopping on hide keeps a closed dialog from reading the clock.
    m_timer->stop();
    QDialog::hideEvent(e);
}

void TformSettime::SendTimeButtonClick()
{
    TSystemparameter& s = m_ws.settings();
    normalizeUnitList(s);
    // One reading of the clock for every field.
    m_control.sendCommand(setTimeTransmission(s, m_clock()), this, texts::TimeSent, true);
}

// --- "修改台號" -----------------------------------------------------------------------------

TfrmChangeCode::TfrmChangeCode(Workspace& workspace, ControlMenus& control, QWidget* parent)
    : QDialog(parent), m_ws(workspace), m_control(control)
{
    setObjectName(QStringLiteral("frmChangeCode"));
    setWindowTitle(u8("修改台號"));
    m_code = new QSpinBox(this);
    m_code->setObjectName(QStringLiteral("ncode"));
    // The range 0 to 255 keeps the uint8_t cast in pbOkClick exact.
    m_code->setRange(0, 255);
    m_code->setValue(m_ws.settings().CodeNo);
    auto* caption = new QLabel(u8("輸入新台號"), this);
    caption->setBuddy(m_code);
    auto* ok = button(this, "pbOk", "確定");
    ok->setDefault(true);
    auto* close = button(this, "pbClose", "離開");
    auto* field = new QHBoxLayout;
    field->addWidget(caption);
    field->addWidget(m_code, 1);
    auto* layout = new QVBoxLayout(this);
    spaceOut(this, layout);
    layout->addLayout(field);
    layout->addLayout(buttonRow(ok, close));
    connect(ok, &QPushButton::clicked, this, &TfrmChangeCode::pbOkClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmChangeCode::showEvent(QShowEvent* e)
{
    // Each showing reloads the stored number, so a value typed and then dismissed is not kept.
    m_code->setValue(m_ws.settings().CodeNo);
    m_code->selectAll();
    m_code->setFocus();
    QDialog::showEvent(e);
}

void TfrmChangeCode::pbOkClick()
{
    // interpretText commits a number still being typed, so value() reads what the operator sees.
    m_code->interpretText();
    const auto code = static_cast<std::uint8_t>(m_code->value());
    TSystemparameter& s = m_ws.settings();
    normalizeUnitList(s);
    // If the dialog is destroyed during the send, self becomes null and the method leaves without
    // touching it.
    const QPointer<TfrmChangeCode> self(this);
    const bool sent =
        m_control.sendCommand(unitNumberTransmission(s, code), this, texts::UnitNumberSent);
    if (!self)
        return;
    // A number the sign did not get is not its number: the dialog stays for another try.
    if (!sent)
        return;
    // Only after a successful send is the number stored in the settings and the dialog closed.
    applyUnitNumber(s, code);
    accept();
}

// --- "即時新聞設定" -------------------------------------------------------------------------

Tnews::Tnews(Workspace& workspace, ControlMenus& control, QWidget* parent)
    : QDialog(parent), m_ws(workspace), m_control(control)
{
    setObjectName(QStringLiteral("news"));
    setWindowTitle(u8("即時新聞設定"));
    m_count = new QSpinBox(this);
    m_count->setObjectName(QStringLiteral("NewsCount"));
    m_count->setRange(NewsCountMin, NewsCountMax);
    m_count->setValue(NewsCountMin);
    auto* caption = new QLabel(u8("即時新聞則數"), this);
    caption->setBuddy(m_count);
    m_ok = button(this, "Button1", "確定");
    m_ok->setDefault(true);
    auto* close = button(this, "Button2", "離開");
    auto* field = new QHBoxLayout;
    field->addWidget(caption);
    field->addWidget(m_count, 1);
    auto* layout = new QVBoxLayout(this);
    spaceOut(this, layout);
    layout->addLayout(field);
    layout->addLayout(buttonRow(m_ok, close));
    connect(m_ok, &QPushButton::clicked, this, &Tnews::Button1Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void Tnews::Button1Click()
{
    // A second click while a sequence runs is ignored; the button is also disabled below.
    if (m_sending)
        return;
    m_count->interpretText();
    TSystemparameter& s = m_ws.settings();
    normalizeUnitList(s);
    // All transmissions are built up front from one count. The first one carries the count.
    const std::vector<Bytes> all = newsTransmissions(s, m_count->value());
    const QPointer<Tnews> self(this);
    m_sending = true;
    m_ok->setEnabled(false);
    m_control.showMessage(u8("即時新聞測試命令傳送中，請稍待...."));
    bool sent = true;
    // The loop stops at the first failed send. Only the last transmission has a done text, so
    // success is shown once, at the end.
    for (std::size_t i = 0; i < all.size() && sent; ++i) {
        const bool last = i + 1 == all.size();
        sent = m_control.sendCommand(all[i], this, last ? texts::NewsSent : nullptr);
        if (!self)
            return;
        // The sign takes the count in before the items come.
        if (sent && i == 0)
            PauseMs(static_cast<int>(std::lround(PauseAfterCountMs * m_timeScale)));
        if (!self)
            return;
    }
    // The flag and button are reset after a failure too, so the operator can try again.
    m_sending = false;
    m_ok->setEnabled(true);
}

void Tnews::reject()
{
    // The sequence finishes first: half a news test would leave the sign waiting for items.
    if (m_sending)
        return;
    QDialog::reject();
}

// --- "字幕機設定" ---------------------------------------------------------------------------

TfrmLedConfig::TfrmLedConfig(Workspace& workspace, ControlMenus& control, QWidget* parent)
    : QDialog(parent), m_ws(workspace), m_control(control)
{
    setObjectName(QStringLiteral("frmLedConfig"));
    setWindowTitle(u8("字幕機設定"));
    m_width = new QComboBox(this);
    m_width->setObjectName(QStringLiteral("SetWordComboBox"));
    // Editable with NoInsert: a typed width is read but never added to the list.
    m_width->setEditable(true);
    m_width->setInsertPolicy(QComboBox::NoInsert);
    // The list offers the widths 5 to 40, 36 entries in all.
    for (int n = 5; n <= 40; ++n)
        m_width->addItem(QString::number(n));
    auto* caption = new QLabel(u8("字數設定"), this);
    caption->setBuddy(m_width);
    auto* unit = new QLabel(u8("個字"), this);
    auto* colours = new QGroupBox(u8("色彩設定"), this);
    m_mono = new QRadioButton(u8("單色"), colours);
    m_mono->setObjectName(QStringLiteral("MonoRadioButton"));
    m_mono->setChecked(true);
    m_colour = new QRadioButton(u8("彩色"), colours);
    m_colour->setObjectName(QStringLiteral("ColorRadioButton"));
    auto* colourRow = new QHBoxLayout(colours);
    colourRow->addWidget(m_mono);
    colourRow->addWidget(m_colour);
    auto* ok = button(this, "pbOK", "確定");
    ok->setDefault(true); // Enter in the list too
    auto* close = button(this, "AbrogateButton", "離開");
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(caption);
    widthRow->addWidget(m_width, 1);
    widthRow->addWidget(unit);
    auto* layout = new QVBoxLayout(this);
    spaceOut(this, layout);
    layout->addLayout(widthRow);
    layout->addWidget(colours);
    layout->addLayout(buttonRow(ok, close));
    connect(ok, &QPushButton::clicked, this, &TfrmLedConfig::pbOKClick);
    connect(close, &QPushButton::clicked, this, &TfrmLedConfig::AbrogateButtonClick);
}

void TfrmLedConfig::showEvent(QShowEvent* e)
{
    const TSystemparameter& s = m_ws.settings();
    m_width->setEditText(QString::number(s.signWidth));
    // colorSet 1 checks mono and 2 checks colour; any other value leaves the previous choice
    // checked.
    if (s.colorSet == 1)
        m_mono->setChecked(true);
    else if (s.colorSet == 2)
        m_colour->setChecked(true);
    m_width->lineEdit()->selectAll();
    m_width->setFocus();
    QDialog::showEvent(e);
}

void TfrmLedConfig::pbOKClick()
{
    const QPointer<TfrmLedConfig> self(this);
    // configureSign checks the typed width, asks for confirmation and sends. It also returns true
    // when the operator declines, so the dialog closes then too.
    const bool done = m_control.configureSign(this, m_colour->isChecked(), m_width->currentText());
    if (!self)
        return;
    if (done) {
        accept();
        return;
    }
    // Refused: the width is typed again.
    m_width->setFocus();
    // Selecting the text lets the next typed width replace it.
    m_width->lineEdit()->selectAll();
}

void TfrmLedConfig::AbrogateButtonClick()
{
    // Closes the dialog without sending anything.
    reject();
}

} // namespace led
