/*
 * Shows the virtual sign: a panel playing its program, labels for power, clock, activity, last
 * insert and settings, and a log of transmissions. Sign::received logs what arrived and notes
 * whether program-changing frames came. Sign::taken then compares the model state with the power,
 * counters and program this window last saw, and stops, restarts or inserts playback to match. The
 * clock shown, and the one playback plans with, is host time shifted by the sign's clock offset; a
 * timer refreshes it.
 */
#include "sign/window/SignWindow.h"

#include "core/protocol/Frames.h"
#include "qtsupport/LocalNow.h"
#include "qtsupport/Texts.h"
#include "sign/Sign.h"
#include "sign/window/SignPanel.h"
#include "sign/window/SignPlayback.h"
#include "sign/window/TransmissionLog.h"

#include <QFormLayout>
#include <QLabel>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace led {
namespace {

// Refreshing every quarter second keeps the shown second at most that late.
constexpr int ClockTickMs = 250; // the second shown changes on time

// Indexed by weekday 0 to 6, starting from 日.
const char* const Weekdays[] = {"日", "一", "二", "三", "四", "五", "六"};

QLabel* valueLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Frames that change what the sign plays, whether or not the set comes out different.
bool changesProgram(const std::vector<Transmission>& transmissions)
{
    // True when any transmission holds a command frame with the text, glyph, reset or width code.
    return std::any_of(transmissions.begin(), transmissions.end(), [](const Transmission& t) {
        return std::any_of(t.frames.begin(), t.frames.end(), [](const Frame& f) {
            return f.kind == Frame::Kind::Command && (f.code == CmdText || f.code == CmdGlyphs ||
                                                      f.code == CmdReset || f.code == CmdWidth);
        });
    });
}

} // namespace

SignWindow::SignWindow(Sign& sign, Clock clock, QWidget* parent)
    : QWidget(parent), m_sign(sign), m_clock(clock ? std::move(clock) : Clock(localNow))
{
    setObjectName(QStringLiteral("signWindow"));
    setWindowTitle(QStringLiteral("虛擬字幕機"));

    // Playback plans with the sign's own time, offset included.
    m_playback = new SignPlayback([this] { return signTime(); }, this);
    m_panel = new SignPanel(this);
    m_log = new TransmissionLog(this);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_linesLabel = valueLabel("linesLabel", left);
    m_linesLabel->setWordWrap(true);
    leftLayout->addWidget(m_linesLabel);
    leftLayout->addWidget(m_panel);
    auto* form = new QFormLayout;
    m_powerLabel = valueLabel("powerLabel", left);
    m_timeLabel = valueLabel("clockLabel", left);
    m_activityLabel = valueLabel("activityLabel", left);
    m_insertLabel = valueLabel("insertLabel", left);
    m_insertLabel->setWordWrap(true);
    m_infoLabel = valueLabel("infoLabel", left);
    m_infoLabel->setWordWrap(true);
    form->addRow(QStringLiteral("電源："), m_powerLabel);
    form->addRow(QStringLiteral("時鐘："), m_timeLabel);
    form->addRow(QStringLiteral("播放："), m_activityLabel);
    form->addRow(QStringLiteral("插播："), m_insertLabel);
    form->addRow(QStringLiteral("設定："), m_infoLabel);
    leftLayout->addLayout(form);
    leftLayout->addStretch(1);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(new QLabel(QStringLiteral("最近收到的傳送："), right));
    rightLayout->addWidget(m_log, 1);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(left);
    splitter->addWidget(right);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    resize(1260, 440);
    splitter->setSizes({740, 520});

    connect(m_playback, &SignPlayback::pictureChanged, this,
            [this] { m_panel->setPicture(m_playback->picture()); });
    connect(m_playback, &SignPlayback::activityChanged, this,
            [this] { m_activityLabel->setText(m_playback->activity()); });
    connect(&m_sign, &Sign::received, this, &SignWindow::onReceived);
    connect(&m_sign, &Sign::taken, this, &SignWindow::onTaken);
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(ClockTickMs);
    connect(m_clockTimer, &QTimer::timeout, this, &SignWindow::showClock);
    m_clockTimer->start();

    // Counters and power are taken as baselines so onTaken sees only later changes; an insert
    // stored before the window opened is not shown.
    const SignState& s = m_sign.model().state();
    m_power = s.power;
    m_inserts = s.counters.inserts;
    m_applied = s.counters.applied;
    m_program = signProgram(s);
    showState();
    showClock();
    if (m_power)
        m_playback->play(m_program);
    else
        m_playback->stop();
    m_insertLabel->setText(QStringLiteral("無"));
}

SignWindow::~SignWindow() = default;

void SignWindow::setLines(const QStringList& lines)
{
    m_linesLabel->setText(QStringLiteral("線路：") + lines.join(QStringLiteral("，")));
}

LocalDateTime SignWindow::signTime() const
{
    const SignState& s = m_sign.model().state();
    const LocalDateTime host = m_clock();
    // Without a set clock the host time is used as it is.
    return s.clock ? addSeconds(host, s.clock->offsetSeconds) : host;
}

void SignWindow::onReceived(const std::vector<Transmission>& transmissions)
{
    m_log->add(transmissions, QTime::currentTime());
    // Stays set across batches until onTaken consumes it.
    m_programArrived = m_programArrived || changesProgram(transmissions);
}

void SignWindow::onTaken()
{
    const SignState& s = m_sign.model().state();
    // The same set sent again starts over too, as long as the sign took it.
    const bool arrived = std::exchange(m_programArrived, false) && s.counters.applied != m_applied;
    m_applied = s.counters.applied;
    SignProgram program = signProgram(s);
    // Equal program and nothing arrived: playback is left running undisturbed.
    const bool newProgram = arrived || !(program == m_program);
    m_program = std::move(program);
    const bool powerChanged = s.power != m_power;
    m_power = s.power;
    // Needs lastInsert present as well as a moved counter.
    const bool newInsert = s.counters.inserts != m_inserts && s.lastInsert;
    m_inserts = s.counters.inserts;

    if (newInsert) {
        const StoredInsert& insert = *s.lastInsert;
        m_insertLabel->setText(
            QStringLiteral("「%1」%2 次（%3 %4）")
                .arg(fromBig5(insert.text).trimmed())
                .arg(insert.count)
                .arg(insert.automatic ? QStringLiteral("自動插播") : QStringLiteral("手動插播"))
                .arg(insert.slot));
    }
    // While off, playback is stopped only on the change; m_program still follows the state, so
    // power coming on plays the latest set. An insert wins over a new program.
    if (!m_power) {
        if (powerChanged)
            m_playback->stop();
    } else if (newInsert) {
        m_playback->playInsert(insertProgram(*s.lastInsert, s), s.lastInsert->count);
    } else if (newProgram || powerChanged) {
        m_playback->play(m_program);
    }
    showState();
    showClock();
}

void SignWindow::showState()
{
    const SignState& s = m_sign.model().state();
    m_powerLabel->setText(m_power ? QStringLiteral("開") : QStringLiteral("關（字幕機不顯示）"));
    m_panel->setCaption(m_power ? QString() : QStringLiteral("電源關閉"));
    const BrightnessController& b = s.brightness;
    m_infoLabel->setText(
        QStringLiteral("台號 %1，%2，%3 字，%4 幕，%5 個圖形；亮度 %6（%7）；定時器：%8")
            .arg(s.unit)
            .arg(s.colourSet == SignColourMono ? QStringLiteral("單色") : QStringLiteral("彩色"))
            .arg(s.width)
            .arg(m_program.count)
            .arg(static_cast<int>(s.glyphs.size()))
            .arg(b.level)
            .arg(b.mode == '2' ? QStringLiteral("自動") : QStringLiteral("固定"))
            .arg(s.timer ? QStringLiteral("開") : QStringLiteral("關")));
}

void SignWindow::showClock()
{
    const LocalDateTime t = signTime();
    QString text = u8(t.text()) + QStringLiteral(" 星期") +
                   QString::fromUtf8(Weekdays[std::clamp(t.weekday, 0, 6)]);
    // The note marks a sign clock that was never set.
    if (!m_sign.model().state().clock)
        text += QStringLiteral("（未校時，依本機時間）");
    m_timeLabel->setText(text);
}

} // namespace led
