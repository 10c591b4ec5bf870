/*
 * Uploads a range of screens to the signs by serial line, modem, or network to the device servers
 * checked in the grid, and shows progress while it runs. ConformButtonClick checks the range,
 * builds the byte stream from the document, then hands it to sendSerial, sendNetwork,
 * writeDataFile or sendModem. The link calls wait inside a local event loop, so the window can be
 * closed or destroyed meanwhile; m_alive is a shared flag cleared in the destructor, copied before
 * such calls and tested after them before any member is touched. m_busy disables the buttons for
 * an upload, and m_closing records that reject stopped it.
 */
#include "app/link/TfrmSend.h"

#include "app/Workspace.h"
#include "app/link/DeviceGridView.h"
#include "core/document/DeviceTable.h"
#include "core/document/FileIO.h"
#include "core/protocol/BaudRates.h"
#include "core/protocol/Frames.h"
#include "core/protocol/UploadRange.h"
#include "link/ModemTransfer.h"
#include "qtsupport/Texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace led {
namespace {

// The decorative picture beside the options: a sign with a line of lit dots.
QPixmap signPicture()
{
    QPixmap p(132, 84);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 3));
    painter.setBrush(QColor(0x10, 0x10, 0x10));
    painter.drawRoundedRect(QRectF(4, 10, 124, 44), 4, 4);
    painter.setPen(Qt::NoPen);
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 19; ++col) {
            // Rows 0 and 4 stay dark; in rows 1-3 a dot is dark when col + row is a multiple of 3,
            // e.g. row 1 col 2 dark, col 3 lit.
            const bool lit = (col + row) % 3 != 0 && row != 0 && row != 4;
            painter.setBrush(lit ? QColor(0xff, 0x40, 0x30) : QColor(0x40, 0x10, 0x10));
            // Nineteen dots at a 6 px pitch from x 10 end at x 118, inside the frame that runs
            // from x 4 to 128.
            painter.drawEllipse(QRectF(10 + col * 6, 17 + row * 7, 4, 4));
        }
    }
    painter.setBrush(QColor(0x70, 0x70, 0x70));
    painter.drawRect(QRectF(30, 54, 4, 22));
    painter.drawRect(QRectF(98, 54, 4, 22));
    painter.setPen(QPen(QColor(0x30, 0x60, 0xc0), 2));
    painter.drawLine(QPointF(66, 54), QPointF(66, 82));
    return p;
}

} // namespace

TfrmSend::TfrmSend(Workspace& workspace, QWidget* parent) : QDialog(parent), m_ws(workspace)
{
    setObjectName(QStringLiteral("TfrmSend"));
    setWindowTitle(u8(texts::SendCaption));

    auto* range = new QGroupBox(u8("傳送幕號"), this);
    range->setObjectName(QStringLiteral("GroupBox1"));
    m_from = new QSpinBox(range);
    m_from->setObjectName(QStringLiteral("formedit"));
    m_to = new QSpinBox(range);
    m_to->setObjectName(QStringLiteral("toedit"));
    for (QSpinBox* spin : {m_from, m_to}) {
        // Both spins are bounded to the upload screen range and start at 1; from > to is rejected
        // only when sending.
        spin->setRange(FirstUploadScreen, LastUploadScreen);
        spin->setValue(1);
    }
    m_flagMode = new QCheckBox(u8("選擇幕號傳送"), range);
    m_flagMode->setObjectName(QStringLiteral("CheckBox1"));
    m_glyphs = new QCheckBox(u8("傳送圖形"), range);
    m_glyphs->setObjectName(QStringLiteral("chbSendPic"));
    m_toFile = new QCheckBox(u8("轉成傳送資料檔"), range);
    m_toFile->setObjectName(QStringLiteral("CheckBox2"));
    auto* spins = new QHBoxLayout;
    spins->addWidget(new QLabel(u8("從 "), range));
    spins->addWidget(m_from);
    spins->addWidget(new QLabel(u8("幕到"), range));
    spins->addWidget(m_to);
    spins->addWidget(new QLabel(u8("幕 "), range));
    spins->addStretch(1);
    auto* rangeLayout = new QVBoxLayout(range);
    rangeLayout->addLayout(spins);
    rangeLayout->addWidget(m_flagMode);
    rangeLayout->addWidget(m_glyphs);
    rangeLayout->addWidget(m_toFile);

    auto* params = new QGroupBox(u8("傳送參數"), this);
    params->setObjectName(QStringLiteral("GroupBox2"));
    m_overwrite = new QRadioButton(u8("覆蓋模式"), params);
    m_overwrite->setObjectName(QStringLiteral("overRadioButton"));
    m_overwrite->setChecked(true);
    m_append = new QRadioButton(u8("附加模式"), params);
    m_append->setObjectName(QStringLiteral("AppendRadioButton"));
    auto* paramsLayout = new QHBoxLayout(params);
    paramsLayout->addWidget(m_overwrite);
    paramsLayout->addWidget(m_append);
    paramsLayout->addStretch(1);

    m_phoneGroup = new QGroupBox(u8("電話號碼"), this);
    m_phoneGroup->setObjectName(QStringLiteral("GroupBox3"));
    m_phone = new QLineEdit(m_phoneGroup);
    m_phone->setObjectName(QStringLiteral("efPhone"));
    // Fifteen optional digits with '_' as the blank; sendModem only requires at least one digit.
    m_phone->setInputMask(QStringLiteral("000000000000000;_"));
    m_phone->setText(QString());
    auto* phoneLayout = new QHBoxLayout(m_phoneGroup);
    phoneLayout->addWidget(m_phone);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Panel1"));
    m_picture->setFrameShape(QFrame::Panel);
    m_picture->setFrameShadow(QFrame::Sunken);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setPixmap(signPicture());
    m_picture->setMinimumSize(150, 100);

    m_addressGroup = new QGroupBox(u8("IP位置"), this);
    m_addressGroup->setObjectName(QStringLiteral("GroupBox4"));
    buildGrid(m_addressGroup);

    m_estimate = new QLabel(u8("傳送時間約  秒"), this);
    m_estimate->setObjectName(QStringLiteral("Label3"));
    m_estimate->setVisible(false);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbProgress"));
    m_progress->setTextVisible(true);
    m_progressText = new QLabel(this);
    m_progressText->setObjectName(QStringLiteral("lbProgress"));
    m_progress->setVisible(false);
    m_progressText->setVisible(false);

    m_send = new QPushButton(u8("傳送"), this);
    m_send->setObjectName(QStringLiteral("pbSend"));
    m_send->setDefault(true);
    m_close = new QPushButton(u8("離開"), this);
    m_close->setObjectName(QStringLiteral("pbClose"));
    m_close->setAutoDefault(false);
    connect(m_send, &QPushButton::clicked, this, &TfrmSend::ConformButtonClick);
    connect(m_close, &QPushButton::clicked, this, &TfrmSend::pbCloseClick);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    auto* caption = new QLabel(u8("訊息"), status);
    caption->setFrameShape(QFrame::Panel);
    caption->setFrameShadow(QFrame::Sunken);
    m_message = new QLabel(status);
    m_message->setObjectName(QStringLiteral("messagePanel"));
    m_message->setFrameShape(QFrame::Panel);
    m_message->setFrameShadow(QFrame::Sunken);
    status->addWidget(caption);
    status->addWidget(m_message, 1);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TfrmSend::Timer1Timer);
    m_progressTick = new QTimer(this);
    m_progressTick->setInterval(100);
    connect(m_progressTick, &QTimer::timeout, this, &TfrmSend::tickProgress);

    // Bytes handed to the serial port feed the progress bar, counted only while an upload is
    // running.
    connect(&m_ws.serial(), &SerialLink::transmitProgress, this, [this](qint64 handed, qint64) {
        if (m_busy)
            m_handed = handed;
    });

    auto* left = new QVBoxLayout;
    left->addWidget(range);
    left->addWidget(params);
    left->addWidget(m_phoneGroup);
    left->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(m_picture, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_send);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_addressGroup, 1);
    layout->addWidget(m_estimate);
    layout->addWidget(m_progress);
    layout->addWidget(m_progressText);
    layout->addLayout(buttons);
    layout->addWidget(status);
    // The constructor starts in the serial layout; showFor prepares the actual way before every
    // showing.
    prepare(Way::Serial);
}

TfrmSend::~TfrmSend()
{
    // A wait still running in a local event loop must not touch this window afterwards.
    *m_alive = false;
    if (m_modem)
        m_modem->requestStop();
    m_ws.serial().requestStop();
    m_ws.net().requestStop();
}

void TfrmSend::buildGrid(QGroupBox* box)
{
    m_grid = new DeviceGridView(box);
    // The grid shows the workspace's device table; FormShow replaces its contents and refreshes
    // the grid.
    m_grid->setTable(&m_ws.devices());
    m_grid->setMinimumSize(620, 200);
    connect(m_grid, &DeviceGridView::setupRequested, this, &TfrmSend::StringGrid1ButtonClick);
    m_test = new QPushButton(u8("連線測試"), box);
    m_test->setObjectName(QStringLiteral("BitBtn1"));
    m_test->setAutoDefault(false);
    connect(m_test, &QPushButton::clicked, this, &TfrmSend::BitBtn1Click);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(m_grid, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_test);
    layout->addLayout(row);
}

int TfrmSend::showFor(Way way)
{
    prepare(way);
    return exec();
}

void TfrmSend::prepare(Way way)
{
    m_way = way;
    // The phone group only for the modem; for the network the address grid takes the picture's
    // place.
    m_phoneGroup->setVisible(way == Way::Modem);
    m_picture->setVisible(way != Way::Network);
    m_addressGroup->setVisible(way == Way::Network);
    // Only the serial way keeps the message text from before.
    if (way != Way::Serial)
        setMessage(QString());
    if (way == Way::Network)
        FormShow();
    // Resizes to fit the groups now visible.
    adjustSize();
}

QString TfrmSend::messageText() const
{
    return m_message->text();
}

void TfrmSend::setMessage(const QString& text)
{
    m_message->setText(text);
}

void TfrmSend::FormShow()
{
    // The device table is loaded only when the port setting is TCP/IP.
    if (m_ws.settings().port != PortTcpIp)
        return;
    std::string problem;
    m_ws.devices() = DeviceTable::load(m_ws.deviceTablePath(), &problem);
    for (int row = 1; row <= GridRows; ++row)
        m_ws.devices().row(row).status = 0;
    m_grid->takeColumnWidths();
    m_grid->refresh();
    if (!problem.empty())
        m_ws.dialogs().inform(this, u8(problem.c_str()));
}

void TfrmSend::setStatusPicture(int row, int picture, const QString& why)
{
    // Any picture other than 1 is stored as 0; the grid's rows are 0-based while table rows count
    // from 1.
    m_ws.devices().row(row).status = picture == 1 ? 1 : 0;
    m_grid->refreshRow(row);
    m_grid->item(row - 1, DevColStatus)->setToolTip(why);
}

int TfrmSend::statusPicture(int row) const
{
    return m_grid->statusPicture(row);
}

void TfrmSend::StringGrid1ButtonClick(int row)
{
    if (m_busy)
        return;
    // The row stays marked while the set-up covers the dialog.
    m_grid->setCurrentCell(row - 1, DevColIp);
    // Ignored while busy; the receiver opens the set-up with this row selected.
    emit networkSetupRequested();
}

void TfrmSend::BitBtn1Click()
{
    if (m_busy)
        return;
    setBusy(true);
    // The connection test waits; setBusy(false) runs only if the window still exists.
    const auto alive = m_alive;
    m_grid->runConnectionTest(m_ws.net(), connectTimeoutMs(m_ws.settings()));
    if (*alive)
        setBusy(false);
}

void TfrmSend::pbCloseClick()
{
    // While busy the close button does nothing.
    if (!m_busy)
        accept();
}

void TfrmSend::reject()
{
    if (m_busy) {
        // Set before the stop requests so that each sending routine, when its wait returns,
        // reports a stop instead of a failure.
        m_closing = true;
        if (m_modem)
            m_modem->requestStop();
        m_ws.serial().requestStop();
        m_grid->stopConnectionTest();
        m_ws.net().requestStop();
        // With the closing timer running no link call is pending that would end the upload on
        // return, so it is ended here.
        if (m_timer->isActive()) {
            // Only the closing wait of a network upload runs: nothing left to stop.
            m_timer->stop();
            endStopped();
        }
    }
    QDialog::reject();
}

void TfrmSend::setBusy(bool busy)
{
    // Height is remembered only on the idle-to-busy change, so endUpload can restore the size from
    // before the progress lines appeared.
    if (busy && !m_busy)
        m_idleHeight = height();
    m_busy = busy;
    if (busy)
        m_closing = false;
    m_send->setEnabled(!busy);
    m_close->setEnabled(!busy);
    m_test->setEnabled(!busy);
    m_grid->setRowsEnabled(!busy);
}

void TfrmSend::showEstimate(double seconds)
{
    m_estimate->setText(u8(texts::EstimateFront) + QString::number(seconds) +
                        u8(texts::EstimateBack));
    m_estimate->setVisible(true);
}

void TfrmSend::ConformButtonClick()
{
    if (m_busy)
        return;
    // The range check comes first; the modem way checks the phone number before becoming busy.
    if (m_from->value() > m_to->value()) {
        m_ws.dialogs().inform(this, u8(texts::FromAfterTo));
        return;
    }
    if (m_way == Way::Modem) {
        sendModem();
        return;
    }
    setBusy(true);
    const bool glyphs = m_glyphs->isChecked();
    const ScreenRange range = clampScreenRange(m_from->value(), m_to->value());
    const double estimate = uploadEstimateSeconds(range.from, range.to, glyphs);
    showEstimate(estimate);
    emit statusMessage(u8(texts::Sending));
    // The estimate in ms scaled by m_timeScale, e.g. 12.4 s at scale 1 gives 12400 ms; only
    // sendNetwork starts this timer.
    m_timer->setInterval(static_cast<int>(std::lround(estimate * 1000.0 * m_timeScale)));

    const Bytes stream = buildStream();
    // The port setting, not m_way, separates network from serial here; m_way only singles out the
    // modem.
    if (m_ws.settings().port == PortTcpIp) {
        sendNetwork(stream);
        return;
    }
    if (m_toFile->isChecked()) {
        const bool written = writeDataFile(stream);
        // Busy ends before accept; when the save was cancelled or failed the dialog stays open and
        // the status text is cleared.
        endUpload();
        if (written)
            accept();
        else
            emit statusMessage(QString()); // nothing was sent or written
        return;
    }
    sendSerial(stream);
}

Bytes TfrmSend::buildStream()
{
    UploadOptions options;
    options.append = m_append->isChecked();
    options.displayFlagMode = m_flagMode->isChecked();
    options.glyphs = m_glyphs->isChecked();
    return uploadBytes(m_ws.settings(), m_ws.document(), m_ws.glyphs(),
                       {m_from->value(), m_to->value()}, options);
}

bool TfrmSend::writeDataFile(const Bytes& stream)
{
    // The first save offers the project's data folder and a default name; later saves reuse the
    // last chosen path.
    const QString folder = m_dataFile.isEmpty()
                               ? QString::fromStdString(m_ws.project().dataFolder().string())
                               : QFileInfo(m_dataFile).absolutePath();
    const QString name =
        m_dataFile.isEmpty() ? u8(texts::DataFileDefault) : QFileInfo(m_dataFile).fileName();
    const auto chosen = m_ws.dialogs().saveFile(this, folder, name, u8(texts::DataFileFilter),
                                                QStringLiteral("TXT"));
    // A cancelled save dialog returns false and leaves m_dataFile unchanged.
    if (!chosen)
        return false;
    m_dataFile = *chosen;
    const Bytes file = transmissionDataFile(baudRateForIndex(m_ws.settings().baudIndex), stream);
    // m_dataFile already holds the chosen path even when this write fails.
    const FileResult written = writeFileAtomic(std::filesystem::path(chosen->toStdString()), file);
    if (!written) {
        m_ws.dialogs().inform(this, u8(texts::DataFileFailed) + QLatin1Char('\n') +
                                        QString::fromStdString(written.error));
        return false;
    }
    emit statusMessage(u8(texts::DataFileWritten).arg(*chosen));
    return true;
}

void TfrmSend::sendSerial(const Bytes& stream)
{
    SerialLink& serial = m_ws.serial();
    const TSystemparameter& s = m_ws.settings();
    serial.setPortName(m_ws.ports().devicePath(s.port));
    // m_baud is set before startProgress, which derives the transmit time from it.
    m_baud = baudRateForIndex(s.baudIndex);
    startProgress(static_cast<qint64>(withPreambleSize(stream.size(), s.tempset)));

    const auto alive = m_alive;
    const SerialResult r = serial.sendCom(stream, s.baudIndex, s.tempset);
    if (!*alive)
        return;
    stopProgress();
    // A close during the wait counts as a stop even when the link reported a failure.
    if (m_closing || r.status == SerialStatus::Stopped) {
        endStopped();
        return;
    }
    if (!r.ok()) {
        endUpload();
        // needsOtherPort decides whether the operator is offered another port.
        reportSerialFailure(r, needsOtherPort(r));
        return;
    }
    emit statusMessage(u8(texts::SendDone));
    endUpload();
    finishNotice();
    // finishNotice can show a dialog, so the window may be gone before accept.
    if (*alive)
        accept();
}

void TfrmSend::reportSerialFailure(const SerialResult& r, bool offerOtherPort)
{
    const auto alive = m_alive;
    const QString report = serialFailureReport(m_ws, r);
    m_ws.dialogs().warn(this, report);
    // The status line gets only the first line of the report.
    emit statusMessage(report.section(QLatin1Char('\n'), 0, 0));
    if (!*alive || !offerOtherPort)
        return;
    // The receiver may run its own dialog; the hint to send again follows only if the window
    // survived it.
    emit portReselectRequested();
    if (*alive)
        m_ws.dialogs().inform(this, u8(texts::SendAgain), u8(captions::SendAgain));
}

void TfrmSend::sendNetwork(const Bytes& stream)
{
    const TSystemparameter& s = m_ws.settings();
    const DeviceServerList rows = m_ws.devices().serverList();
    m_netRows.clear();
    // Table rows 1..GridRows map to serverList entries row-1; only rows marked to send are kept.
    for (int row = 1; row <= GridRows; ++row)
        if (rows.at(static_cast<std::size_t>(row - 1)).send)
            m_netRows.push_back(row);
    if (m_netRows.empty()) {
        endUpload();
        m_ws.dialogs().inform(this, u8(texts::NoServerChecked));
        return;
    }
    m_netDone = 0;
    // Each server gets the stream with its preamble plus UploadEnd; three checked rows of 2000
    // bytes each give a total of 6000.
    const auto each =
        static_cast<qint64>(withPreambleSize(stream.size(), s.tempset) + NetLink::UploadEnd.size());
    startProgress(each * static_cast<qint64>(m_netRows.size()));

    const auto alive = m_alive;
    QStringList failed;
    // Per finished server: count it, add its bytes, set its status picture, and list it as failed
    // unless Written or Stopped. The handler refers to locals, so it is disconnected once
    // uploadNet returns.
    const auto onRow = connect(&m_ws.net(), &NetLink::rowDone, this, [&](const NetRowResult& r) {
        ++m_netDone;
        m_handed += r.bytesHanded;
        if (const auto picture = writeStatusPicture(r))
            setStatusPicture(r.row, *picture, netRowWords(r));
        if (r.outcome != NetOutcome::Written && r.outcome != NetOutcome::Stopped)
            failed << failedServerLine(m_ws, r);
        tickProgress();
    });
    const auto results = m_ws.net().uploadNet(stream, rows, connectTimeoutMs(s), s.tempset);
    if (!*alive)
        return;
    disconnect(onRow);
    stopProgress();
    if (m_closing) {
        endStopped();
        return;
    }
    const bool anyTaken = std::any_of(results.begin(), results.end(), [](const NetRowResult& r) {
        return r.outcome == NetOutcome::Written;
    });
    if (failed.isEmpty())
        emit statusMessage(u8(texts::SendDone));
    else
        emit statusMessage(u8(texts::ServersFailed) + failed.join(u8("；")));
    if (!failed.isEmpty()) {
        m_ws.dialogs().inform(this, failedServersText(u8(texts::ServersFailed), failed));
        // The operator may close the window while the failure notice is up.
        if (!*alive || m_closing)
            return;
    }
    if (!anyTaken) {
        // No sign has anything to store: waiting out the estimate would only hold the window.
        endUpload();
        return;
    }
    // The signs store what they took meanwhile; the timer ends the upload.
    m_clock.start();
    m_transmitMs = m_timer->interval();
    // At least 1 so an interval of 0 still gives the bar a range.
    m_progress->setRange(0, std::max(1, m_timer->interval()));
    m_progress->setValue(0);
    m_progress->setVisible(true);
    m_progressText->setVisible(true);
    m_progressTick->start();
    tickProgress();
    m_timer->start();
}

void TfrmSend::Timer1Timer()
{
    // Stopped before stopProgress, which keeps the bar while the timer is active.
    m_timer->stop();
    stopProgress();
    endUpload();
    finishNotice();
}

void TfrmSend::sendModem()
{
    const QString typed = m_phone->text();
    if (!std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); })) {
        m_ws.dialogs().inform(this, u8(texts::NoPhoneNumber));
        return;
    }
    setBusy(true);
    const TSystemparameter& s = m_ws.settings();
    SerialLink& serial = m_ws.serial();
    serial.setPortName(m_ws.ports().devicePath(s.port));
    m_baud = baudRateForIndex(s.baudIndex);
    ModemTransfer modem(serial);
    // m_modem points at this local only during run, so reject and the destructor can stop it.
    m_modem = &modem;
    modem.setTimeScale(m_timeScale);
    modem.setMessageHandler([this](const QString& text) { setMessage(text); });

    const auto alive = m_alive;
    // The dial command pads the number with blanks to the field's fifteen characters.
    const std::string phone = typed.toStdString();
    // The stream is built after the call connects; with the file option the data file is written
    // and no bytes are returned, so progress starts only for a real send.
    const ModemOutcome outcome = modem.run(phone, s.baudIndex, s.tempset, [this, &s]() -> Bytes {
        const Bytes stream = buildStream();
        if (m_toFile->isChecked()) {
            writeDataFile(stream);
            return {};
        }
        startProgress(static_cast<qint64>(withPreambleSize(stream.size(), s.tempset)));
        return stream;
    });
    if (!*alive)
        return;
    m_modem = nullptr;
    stopProgress();
    if (m_closing || outcome.stopped) {
        endStopped();
        return;
    }
    endUpload();
    // A port failure offers another port; an upload failure does not.
    if (!outcome.port.ok())
        reportSerialFailure(outcome.port, true);
    else if (outcome.upload && !outcome.upload->ok())
        reportSerialFailure(*outcome.upload, false);
}

void TfrmSend::endUpload()
{
    m_estimate->setVisible(false);
    stopProgress();
    setBusy(false);
    // The progress lines made the window taller; it returns to the height it had.
    if (m_idleHeight > 0 && height() > m_idleHeight) {
        layout()->activate();
        resize(width(), std::max(m_idleHeight, minimumSizeHint().height()));
    }
}

void TfrmSend::endStopped()
{
    endUpload();
    emit statusMessage(u8(texts::SendStoppedByClosing));
}

void TfrmSend::finishNotice()
{
    QApplication::beep();
    // The timer warning and schedule request follow only when Settime is 1.
    if (m_ws.settings().Settime != 1)
        return;
    const auto alive = m_alive;
    m_ws.dialogs().inform(this, u8(texts::TimerWarning));
    if (*alive)
        emit scheduleRequested();
}

void TfrmSend::startProgress(qint64 total)
{
    // At least 1 so the divisions in tickProgress never divide by zero.
    m_total = std::max<qint64>(total, 1);
    m_handed = 0;
    // The serial line's time; a network upload sets its closing wait instead.
    m_transmitMs = transmitTimeMs(m_total, m_baud);
    m_clock.start();
    // The bar counts in units that fit an int whatever the size.
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_progressText->clear();
    m_progress->setVisible(true);
    m_progressText->setVisible(true);
    m_progressTick->start();
}

void TfrmSend::tickProgress()
{
    // Three cases: the network closing wait, a network upload, a serial upload.
    if (m_timer->isActive()) {
        const qint64 left = std::max<qint64>(0, m_timer->remainingTime());
        m_progress->setValue(static_cast<int>(m_transmitMs - left));
        // Remaining ms rounded up to whole seconds: 3001 ms shows 4.
        m_progressText->setText(u8(texts::NetStoring).arg((left + 999) / 1000));
        return;
    }
    if (!m_netRows.empty()) {
        // Clamped to the last row once all are done: with 3 rows and m_netDone 3 it shows row 3 of
        // 3.
        const int index = std::min<int>(m_netDone, static_cast<int>(m_netRows.size()) - 1);
        const DeviceRow& d = m_ws.devices().row(m_netRows.at(static_cast<std::size_t>(index)));
        m_progress->setValue(static_cast<int>(m_handed * 1000 / m_total));
        m_progressText->setText(u8(texts::NetProgress)
                                    .arg(index + 1)
                                    .arg(m_netRows.size())
                                    .arg(fromBig5(d.ip), fromBig5(d.port))
                                    .arg(m_handed));
        return;
    }
    // What can have left the line by now: the port takes bytes faster than they go out.
    const qint64 elapsed = m_clock.elapsed();
    // 12 bits per byte in 1000 ms: at 9600 baud after 2000 ms, 1600 bytes, capped at the bytes
    // handed; with no baud the handed count is used.
    const qint64 onLine = std::min(m_handed, m_baud > 0 ? elapsed * m_baud / 12000 : m_handed);
    const qint64 left = std::max<qint64>(0, m_transmitMs - elapsed);
    m_progress->setValue(static_cast<int>(onLine * 1000 / m_total));
    m_progressText->setText(
        u8(texts::SerialProgress).arg(onLine).arg(m_total).arg((left + 999) / 1000));
}

void TfrmSend::stopProgress()
{
    m_progressTick->stop();
    // During the closing wait the bar stays; m_netRows is cleared only when the bar hides, which
    // sends tickProgress back to the serial case.
    if (m_timer->isActive())
        return;
    m_progress->setVisible(false);
    m_progressText->setVisible(false);
    m_netRows.clear();
}

} // namespace led
