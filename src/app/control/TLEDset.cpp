/*
 * Builds the brightness-control dialog and links its controls to the controller's protocol. Every
 * show by the program queues FormShow, which sends a direct brightness query and starts a
 * single-shot wait timer. Releasing the slider with the left button, caught by the event filter,
 * sends a set frame built from the unit digit, the mode and the slider value, and reports the
 * result through statusMessage. Replies arrive from the workspace's serial link at TCPIPin at any
 * time. TCPIPin sets the controls, stops the timer and sets m_answered, which FormShow checks
 * after its send returns.
 */
#include "app/control/TLEDset.h"

#include "app/Workspace.h"
#include "app/link/CommandLink.h"
#include "qtsupport/Texts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace led {

namespace {

// Arrow keys and page clicks both move the slider by this amount, because single step and page
// step are both set to it.
constexpr int SliderStep = 10;
// A controller answers within a few tens of milliseconds; a device server adds its own.
constexpr int AnswerWaitMs = 2000;

} // namespace

TLEDset::TLEDset(Workspace& workspace, QWidget* parent)
    : QDialog(parent), m_ws(workspace), m_link(new CommandLink(workspace, this))
{
    setObjectName(QStringLiteral("LEDset"));
    setWindowTitle(u8("字幕機亮度控制"));

    auto* note = new QLabel(u8("此功能須配合字幕外加亮度控制功能"), this);
    note->setObjectName(QStringLiteral("Label1"));

    auto* modes = new QGroupBox(u8("模式"), this);
    modes->setObjectName(QStringLiteral("RadioGroup1"));
    m_fixed = new QRadioButton(u8("固定模式"), modes);
    m_fixed->setObjectName(QStringLiteral("FixedMode"));
    m_automatic = new QRadioButton(u8("自動模式"), modes);
    m_automatic->setObjectName(QStringLiteral("AutomaticMode"));
    // Fixed mode stays checked until a reply from the controller says otherwise.
    m_fixed->setChecked(true);
    auto* modeGroup = new QButtonGroup(modes);
    modeGroup->addButton(m_fixed);
    modeGroup->addButton(m_automatic);
    auto* modeLayout = new QHBoxLayout(modes);
    modeLayout->addWidget(m_fixed);
    modeLayout->addWidget(m_automatic);
    modeLayout->addStretch();

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("TrackBar1"));
    m_slider->setRange(BrightSliderMin, BrightSliderMax);
    m_slider->setSingleStep(SliderStep);
    m_slider->setPageStep(SliderStep);
    m_slider->setValue(BrightSliderMin);
    m_slider->setMinimumWidth(280);
    // The filter catches the mouse release, so a set frame goes out once when the operator lets go
    // rather than on every value change during a drag.
    m_slider->installEventFilter(this);
    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(new QLabel(u8("暗"), this));
    sliderRow->addWidget(m_slider, 1);
    sliderRow->addWidget(new QLabel(u8("亮"), this));

    m_level = new QProgressBar(this);
    m_level->setObjectName(QStringLiteral("ProgressBar1"));
    m_level->setRange(BrightSliderMin, BrightSliderMax);
    m_level->setValue(BrightSliderMin);
    m_level->setTextVisible(false);
    m_level->setStyleSheet(
        QStringLiteral("QProgressBar { border: 1px solid gray; background: white; height: 14px; }"
                       "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                       " stop:0 red, stop:1 blue); }"));

    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("ComboBox1"));
    // Ten entries, '0' to '9'; index 1 selects "1", which is also the digit unitDigit falls back
    // to.
    for (char d = '0'; d <= '9'; ++d)
        m_unit->addItem(QString(QLatin1Char(d)));
    m_unit->setCurrentIndex(1);
    auto* unitLabel = new QLabel(u8("ID:"), this);
    unitLabel->setBuddy(m_unit);

    m_exit = new QPushButton(u8("離開&C"), this);
    m_exit->setObjectName(QStringLiteral("Button1"));
    // Without auto-default the exit button does not become the default button when it has focus.
    m_exit->setAutoDefault(false);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::accept);

    m_answer = new QLabel(this);
    m_answer->setObjectName(QStringLiteral("lbAnswer"));
    m_answerWait = new QTimer(this);
    // It fires once, AnswerWaitMs after FormShow starts it, unless TCPIPin stops it first.
    m_answerWait->setSingleShot(true);
    m_answerWait->setInterval(AnswerWaitMs);
    connect(m_answerWait, &QTimer::timeout, this,
            [this] { m_answer->setText(u8(texts::BrightNoAnswer)); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(unitLabel);
    bottom->addWidget(m_unit);
    bottom->addStretch();
    bottom->addWidget(m_exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(modes);
    layout->addLayout(sliderRow);
    layout->addWidget(m_level);
    layout->addWidget(m_answer);
    layout->addLayout(bottom);

    // The controller answers whenever it likes; its reply is shown also while hidden.
    connect(&m_ws.serial(), &SerialLink::brightReplyReceived, this, &TLEDset::TCPIPin);
}

BrightMode TLEDset::mode() const
{
    return m_automatic->isChecked() ? BrightMode::Automatic : BrightMode::Fixed;
}

char TLEDset::unitDigit() const
{
    const QString text = m_unit->currentText();
    // Takes the first character of the current entry, for example '7' for "7". It returns '1' when
    // the text is empty, which happens when no entry is current.
    return text.isEmpty() ? '1' : text.at(0).toLatin1();
}

void TLEDset::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Sending waits in an event loop; run inside the show, that loop would take the
    // window system's first report of the new window's size for the operator's resize.
    if (!e->spontaneous())
        QMetaObject::invokeMethod(this, &TLEDset::FormShow, Qt::QueuedConnection);
}

void TLEDset::FormShow()
{
    // A plain question: no wake-up preamble, and no wait for it to go out, so that the
    // reply finds the line free.
    m_answerWait->stop();
    // Cleared before sending, so a reply that TCPIPin handles during the send's event loop shows
    // up here afterwards.
    m_answered = false;
    m_answer->setText(u8(texts::BrightAsking));
    // The send waits in an event loop, and the dialog may be deleted while it waits; the pointer
    // is then null and nothing more is touched.
    const QPointer<TLEDset> self(this);
    const bool sent = m_link->send(brightQuery(), this, {.direct = true});
    if (!self || m_answered)
        return; // over the network the answer can come while the question is being sent
    // If the question never went out, nothing is waited for, and the label says the controls still
    // hold the last setting.
    if (sent)
        m_answerWait->start();
    else
        m_answer->setText(u8(texts::BrightNotAsked));
}

void TLEDset::setAnswerWaitMs(int ms)
{
    m_answerWait->setInterval(ms);
}

bool TLEDset::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_slider && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        // The base filter's verdict is kept and returned, so the slider still gets its own release
        // unless the base class consumed it.
        const bool handled = QDialog::eventFilter(watched, e);
        TrackBar1MouseUp();
        return handled;
    }
    return QDialog::eventFilter(watched, e);
}

void TLEDset::TrackBar1MouseUp()
{
    // The bar shows only levels the controller reports, so it drops to the minimum until TCPIPin
    // sets it from the next reply.
    m_level->setValue(BrightSliderMin);
    if (m_link->send(brightSetFrame(unitDigit(), mode(), m_slider->value()), this))
        emit statusMessage(u8(texts::BrightnessSent));
    else
        emit statusMessage(m_link->lastFailure());
}

void TLEDset::TCPIPin(const BrightReading& reading)
{
    (reading.mode == BrightMode::Automatic ? m_automatic : m_fixed)->setChecked(true);
    m_slider->setValue(reading.slider);
    m_level->setValue(reading.slider);
    // Stopping the timer keeps the no-answer text from overwriting this reply.
    m_answerWait->stop();
    m_answered = true;
    m_answer->setText(u8(texts::BrightAnswer)
                          .arg(u8(reading.mode == BrightMode::Automatic ? "自動模式" : "固定模式"))
                          .arg(reading.slider));
}

} // namespace led
