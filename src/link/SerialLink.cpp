/*
 * Drives one serial port for sign transmissions. sendCom opens the port on demand, hands the whole
 * preambled frame over in one write, then blocks in waitUntilSent's local event loop until the
 * estimated transmit time has passed and the output has drained, or until the margin runs out.
 * m_waiting lets only one wait run at a time, whether a transmission or waitForTextMs. onError,
 * requestStop and the destructor record their news in m_failure, m_stopRequested or m_waiting,
 * then call m_wake so the running wait checks again at once. Incoming bytes go to a text wait when
 * one runs, otherwise to the brightness reply parser.
 */
#include "link/SerialLink.h"

#include "core/protocol/Frames.h"

#include "core/protocol/BaudRates.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace led {
namespace {

SerialResult failure(SerialStatus status, QString reason)
{
    SerialResult r;
    r.status = status;
    r.reason = std::move(reason);
    return r;
}

} // namespace

QString serialFailureText(const SerialResult& r)
{
    const auto line = [](const char* text) { return QString::fromUtf8(text); };
    switch (r.status) {
    case SerialStatus::PortMissing:
    case SerialStatus::PortBusy:
        return line(texts::PortUnavailable) + QLatin1Char('\n') + r.reason;
    case SerialStatus::WriteFailed:
        return line(texts::WriteToPortFailed) + QLatin1Char('\n') + r.reason;
    case SerialStatus::DeviceVanished:
        return line(texts::DeviceGoneDuringSend) + QLatin1Char('\n') + r.reason;
    case SerialStatus::DrainTimedOut:
        // The reason already names the time-out and the bytes that left.
        return r.reason + QLatin1Char('\n') + line(texts::LineNotTaken);
    case SerialStatus::Ok:
    case SerialStatus::Busy:
    case SerialStatus::Stopped:
    case SerialStatus::PortClosed:
        break;
    }
    return r.reason;
}

// Twelve bit times per byte, in milliseconds: byteCount * 12 * 1000 / baud, truncated. For
// example, 100 bytes at 2400 baud give 1,200,000 / 2400 = 500 ms. A zero or negative count or rate
// gives 0.
qint64 transmitTimeMs(qint64 byteCount, int baud)
{
    if (baud <= 0 || byteCount <= 0)
        return 0;
    return byteCount * 12000 / baud;
}

SerialLink::SerialLink(QObject* parent) : QObject(parent), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, &SerialLink::onReadyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, &SerialLink::onError);
}

SerialLink::~SerialLink()
{
    // A wait still running returns PortClosed and touches nothing of this link any more.
    m_waiting = false;
    // Clearing m_waiting first makes the woken check treat the port as closed and quit its loop.
    // The wait resumes only after destruction, when its QPointer is null.
    if (m_wake)
        m_wake();
    closePort();
}

bool SerialLink::setPortName(const QString& device)
{
    if (m_waiting)
        return false;
    // Choosing the same device again keeps an open port open. A new device is closed first and
    // opens on the next open() with m_baud.
    if (device == m_port->portName())
        return true;
    close();
    m_port->setPortName(device);
    return true;
}

QString SerialLink::portName() const
{
    return m_port->portName();
}

bool SerialLink::setBaudRate(int baud)
{
    if (m_waiting)
        return baud == m_baud;
    m_baud = baud;
    if (m_port->isOpen())
        m_port->setBaudRate(baud);
    return true;
}

bool SerialLink::isOpen() const
{
    return m_port->isOpen();
}

bool SerialLink::close()
{
    if (m_waiting)
        return false;
    closePort();
    return true;
}

void SerialLink::closePort()
{
    if (m_port->isOpen())
        m_port->close();
    // Resets the port's error so that the next error() read by open() describes only that attempt.
    m_port->clearError();
}

void SerialLink::requestStop()
{
    if (!m_waiting)
        return;
    m_stopRequested = true;
    if (m_wake)
        m_wake();
}

SerialResult SerialLink::open()
{
    // An open port is reused as it is, without applying the settings again.
    if (m_port->isOpen())
        return {};
    if (m_port->portName().isEmpty())
        return failure(SerialStatus::PortMissing, QString::fromUtf8(texts::NoDeviceForPort));
    m_port->setBaudRate(m_baud);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (m_port->open(QIODevice::ReadWrite)) {
        // m_openings lets a queued close from onError skip a port that has been closed and opened
        // again since.
        ++m_openings;
        m_failure = {};
        return {};
    }
    const auto status = m_port->error() == QSerialPort::DeviceNotFoundError
                            ? SerialStatus::PortMissing
                            : SerialStatus::PortBusy;
    SerialResult r = failure(status, m_port->errorString());
    m_port->clearError();
    return r;
}

SerialResult SerialLink::sendCom(const Bytes& bytes, int baudIndex, bool tempset)
{
    if (m_waiting)
        return failure(SerialStatus::Busy, QString::fromUtf8(texts::SendInProgress));
    // Clears a stop left over from an earlier call so that it cannot end this one.
    m_stopRequested = false;
    setBaudRate(baudRateForIndex(baudIndex));
    SerialResult opened = open();
    if (!opened.ok())
        return opened;

    const Bytes line = withPreamble(bytes, tempset);
    const QByteArray data(line.data(), static_cast<qsizetype>(line.size()));
    const qint64 transmitMs = transmitTimeMs(data.size(), m_baud);

    m_waiting = true;
    m_failure = {};
    QElapsedTimer clock;
    clock.start();
    SerialResult r;
    // The wait runs event handlers that may delete this link. In that case r is returned without
    // touching any member.
    QPointer<SerialLink> self(this);
    // All bytes are queued at once. A shorter count means the port refused them.
    const qint64 accepted = m_port->write(data);
    if (accepted != data.size())
        r = failure(SerialStatus::WriteFailed, m_port->errorString());
    else
        r = waitUntilSent(data.size(), transmitMs, clock);
    r.transmitMs = transmitMs;
    r.elapsedMs = clock.elapsed();
    if (!self)
        return r;
    m_waiting = false;

    if (r.status == SerialStatus::DeviceVanished || r.status == SerialStatus::PortClosed)
        closePort();
    else if (r.status == SerialStatus::DrainTimedOut || r.status == SerialStatus::WriteFailed ||
             r.status == SerialStatus::Stopped)
        // What did not leave must not go out in front of the next transmission.
        m_port->clear(QSerialPort::Output);
    return r;
}

SerialResult SerialLink::waitUntilSent(qint64 size, qint64 transmitMs, const QElapsedTimer& clock)
{
    // A negative margin counts as 0. With 500 ms transmit time and the 2000 ms default, the wait
    // gives up at 2500 ms.
    const qint64 deadline = transmitMs + std::max(0, m_drainMarginMs);
    qint64 sent = 0;
    bool done = false, timedOut = false, closed = false;
    QPointer<SerialLink> self(this);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);

    auto finish = [&] {
        done = true;
        loop.quit();
    };
    // The single decision point, run at the start, on each bytesWritten, on each timer shot and
    // through m_wake. A failure or stop wins over a closed port, which wins over success, which
    // wins over a time-out.
    auto check = [&] {
        if (done)
            return;
        const qint64 elapsed = clock.elapsed();
        if (m_failure.status != SerialStatus::Ok || m_stopRequested)
            return finish();
        if (!m_waiting || !m_port->isOpen()) {
            closed = true;
            return finish();
        }
        if (elapsed >= transmitMs && m_port->bytesToWrite() == 0)
            return finish();
        if (elapsed >= deadline) {
            timedOut = true;
            return finish();
        }
        // Sleeps until the transmit time, then until the deadline. For example, at 100 ms of 500
        // the timer is set to 400. If bytes are still queued at 500 ms, it is set to the 2000 ms
        // left.
        timer.start(
            static_cast<int>(elapsed < transmitMs ? transmitMs - elapsed : deadline - elapsed));
    };
    connect(&timer, &QTimer::timeout, &loop, check);
    const auto written = connect(m_port, &QSerialPort::bytesWritten, &loop, [&](qint64 n) {
        sent += n;
        emit transmitProgress(std::min(sent, size), size);
        check();
    });
    // requestStop, onError and the destructor reach this check through m_wake.
    m_wake = check;
    check();
    if (!done)
        loop.exec();
    SerialResult r;
    // The link was destroyed during the loop. Only locals are used from here.
    if (!self) {
        r = failure(SerialStatus::PortClosed, QString::fromUtf8(texts::PortClosedDuringWait));
        r.bytesWritten = sent;
        return r;
    }
    m_wake = nullptr;
    disconnect(written);
    // The port may hand bytes over before it reports them: what it still holds says more.
    if (m_port->isOpen())
        sent = std::max(sent, size - m_port->bytesToWrite());

    // With no failure, close, stop or time-out, r stays Ok.
    if (m_failure.status != SerialStatus::Ok)
        r = failure(m_failure.status, m_failure.reason);
    else if (closed)
        r = failure(SerialStatus::PortClosed, QString::fromUtf8(texts::PortClosedDuringWait));
    else if (m_stopRequested)
        r = failure(SerialStatus::Stopped,
                    QString::fromUtf8(texts::SendStopped).arg(sent).arg(size));
    else if (timedOut)
        r = failure(SerialStatus::DrainTimedOut,
                    QString::fromUtf8(texts::OutputTimedOut).arg(sent).arg(size));
    r.bytesWritten = sent;
    return r;
}

// No wait and no m_waiting check. transmitMs here is only the estimate, and nothing confirms that
// the bytes left.
SerialResult SerialLink::writeDirect(const Bytes& bytes)
{
    SerialResult r = open();
    if (!r.ok())
        return r;
    const qint64 size = static_cast<qint64>(bytes.size());
    const qint64 accepted = m_port->write(bytes.data(), size);
    r.transmitMs = transmitTimeMs(size, m_baud);
    if (accepted != size) {
        r = failure(SerialStatus::WriteFailed, m_port->errorString());
        // Drops the part that was accepted so that no partial frame goes out in front of the next
        // write.
        m_port->clear(QSerialPort::Output);
        return r;
    }
    r.bytesWritten = accepted;
    return r;
}

bool SerialLink::waitForTextMs(const QByteArray& text, int timeoutMs)
{
    if (!m_port->isOpen() || m_waiting)
        return false;
    TextWait wait;
    wait.text = text.toLower();
    // An empty text counts as found at once, without marking a wait.
    if (wait.text.isEmpty())
        return true;
    // Setting m_waiting makes sendCom, the setters and close() refuse while the wait runs.
    // TextWait lives on this stack and is reachable through m_textWait only until the wait ends.
    m_waiting = true;
    m_stopRequested = false;
    m_failure = {};
    QPointer<SerialLink> self(this);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    m_textWait = &wait;
    m_wake = [&] {
        // Quits only for a match, a port failure, a stop, or a destructor clearing m_waiting. The
        // timer's shot quits with found still false.
        if (wait.found || m_failure.status != SerialStatus::Ok || m_stopRequested || !m_waiting)
            loop.quit();
    };
    // Bytes the port holds already belong to the answer awaited.
    if (m_port->bytesAvailable() > 0)
        onReadyRead();
    // A match among the bytes already held, or a port already closed, skips the loop.
    if (!wait.found && m_port->isOpen()) {
        timer.start(std::max(0, timeoutMs));
        loop.exec();
    }
    if (!self)
        return false;
    m_wake = nullptr;
    m_textWait = nullptr;
    m_waiting = false;
    return wait.found;
}

void SerialLink::setBrightHandler(std::function<void(const BrightReading&)> handler)
{
    m_brightHandler = std::move(handler);
}

void SerialLink::onReadyRead()
{
    const QByteArray batch = m_port->readAll();
    // While a text wait runs, the batch is consumed here and never reaches the brightness parser.
    // After a match, later batches are dropped until the wait ends.
    if (m_textWait) {
        TextWait& wait = *m_textWait;
        if (wait.found)
            return;
        wait.seen += batch.toLower();
        wait.found = wait.seen.contains(wait.text);
        // Only a partial match at the end can still grow into the text.
        if (wait.seen.size() >= wait.text.size())
            wait.seen = wait.seen.right(wait.text.size() - 1);
        if (wait.found && m_wake)
            m_wake();
        return;
    }
    takeReceived(std::string_view(batch.constData(), static_cast<std::size_t>(batch.size())));
}

void SerialLink::takeReceived(std::string_view bytes)
{
    // receiveBrightBytes collects bytes in m_receiveBuffer across calls and yields a reading only
    // when one is complete. The handler runs before the signal.
    const auto reading = receiveBrightBytes(m_receiveBuffer, bytes);
    if (!reading)
        return;
    if (m_brightHandler)
        m_brightHandler(*reading);
    emit brightReplyReceived(*reading);
}

void SerialLink::onError(QSerialPort::SerialPortError error)
{
    // An unplugged device raises ResourceError, which may repeat. Only the first one is recorded
    // and reported.
    if (error == QSerialPort::ResourceError) {
        if (m_failure.status == SerialStatus::DeviceVanished)
            return;
        m_failure = {SerialStatus::DeviceVanished, m_port->errorString()};
        if (m_wake)
            m_wake();
        // Closing inside the port's own notification is not safe: the port is closed on
        // the next turn of the event loop, unless it has been closed and opened again.
        const int opening = m_openings;
        const QString reason = m_failure.reason;
        QMetaObject::invokeMethod(
            this,
            [this, opening, reason] {
                if (opening == m_openings)
                    closePort();
                emit deviceVanished(reason);
            },
            Qt::QueuedConnection);
    } else if (error == QSerialPort::WriteError && m_failure.status == SerialStatus::Ok) {
        m_failure = {SerialStatus::WriteFailed, m_port->errorString()};
        if (m_wake)
            m_wake();
    }
}

} // namespace led
