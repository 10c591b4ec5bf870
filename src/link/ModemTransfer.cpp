/*
 * Dials a modem on the serial link with AT commands, uploads a transmission when it connects, and
 * then hangs up with the escape sequence and ATH0. run takes a fixed order of steps: close and a
 * reset pause, open at the index's rate, ATZ, then ATX1 only when ATZ was answered, the dial, the
 * upload and the hang-up. After every wait and every handler it checks goOn before going further.
 * requestStop and the destructor quit the local loop of the running pause and ask the serial link
 * to stop, while the shared m_alive flag tells a run still waiting in a loop that the transfer is
 * gone. Each step's result, message and error is collected in a ModemOutcome.
 */
#include "link/ModemTransfer.h"

#include "core/protocol/BaudRates.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace led {
namespace {

// The answer texts the modem's replies are searched for by waitForTextMs.
const QByteArray OkAnswer("OK");
const QByteArray ConnectAnswer("CONNECT");

} // namespace

Bytes modemDialCommand(std::string_view phone)
{
    // For example, "02-1234" gives "02 1234" followed by eight blanks; anything past fifteen
    // characters is dropped.
    Bytes number(ModemPhoneLength, ' ');
    for (std::size_t i = 0; i < number.size() && i < phone.size(); ++i)
        if (phone[i] >= '0' && phone[i] <= '9')
            number[i] = phone[i];
    return "ATDT " + number + "\r";
}

ModemTransfer::ModemTransfer(SerialLink& serial) : m_serial(&serial) {}

ModemTransfer::~ModemTransfer()
{
    *m_alive = false;
    // Quitting the loop lets a waiting pause return, and its copy of the flag then reads false.
    if (m_pause)
        m_pause->quit();
    // The serial link is asked to stop only while a run is under way and the link still exists.
    if (m_running && m_serial)
        m_serial->requestStop();
}

void ModemTransfer::requestStop()
{
    if (!m_running)
        return;
    m_stopRequested = true;
    if (m_pause)
        m_pause->quit();
    if (m_serial)
        m_serial->requestStop();
}

void ModemTransfer::message(ModemOutcome& outcome, const char* text)
{
    const QString t = QString::fromUtf8(text);
    outcome.messages << t;
    if (m_onMessage)
        m_onMessage(t);
}

void ModemTransfer::write(ModemOutcome& outcome, const Bytes& bytes)
{
    const SerialResult r = m_serial->writeDirect(bytes);
    if (!r.ok())
        outcome.errors.push_back(r);
}

bool ModemTransfer::pause(int ms)
{
    const auto alive = m_alive;
    // A negative scale counts as 0. A pause that scales to 0 ms does not wait, but it still
    // reports a stop.
    const int scaled = static_cast<int>(std::lround(ms * std::max(0.0, m_timeScale)));
    if (scaled > 0 && !halted()) {
        QEventLoop loop;
        QTimer::singleShot(scaled, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        // Published so that requestStop and the destructor can end this wait early.
        m_pause = &loop;
        loop.exec();
        if (!*alive)
            return false;
        // Reached only while the transfer exists; after a deletion m_pause is no longer touched.
        m_pause = nullptr;
    }
    return !halted();
}

void ModemTransfer::finishStopped(ModemOutcome& outcome)
{
    outcome.stopped = true;
    // Without the escape sequence's guard times the modem only hangs up when the line
    // drops, which closing the port does.
    if (m_serial)
        m_serial->close();
    message(outcome, texts::ModemStopped);
}

ModemOutcome ModemTransfer::run(std::string_view phone, int baudIndex, bool tempset,
                                const UploadBytes& upload)
{
    ModemOutcome outcome;
    // Reports the port as busy and returns a copy of the outcome. It is used for a run already
    // going, a missing link and a failed close, and it leaves m_running alone.
    const auto busy = [&] {
        outcome.port.status = SerialStatus::Busy;
        outcome.port.reason = QString::fromUtf8(texts::SendInProgress);
        outcome.errors.push_back(outcome.port);
        return outcome;
    };
    if (m_running || !m_serial)
        return busy();
    const auto alive = m_alive;
    m_running = true;
    m_stopRequested = false;
    // Every wait and every handler may stop the run or delete this transfer or its link.
    const auto goOn = [&] { return *alive && !halted(); };
    // After a deletion only the local outcome is returned, with no message and no port close.
    const auto halt = [&] {
        if (*alive) {
            finishStopped(outcome);
            m_running = false;
        }
        return outcome;
    };

    message(outcome, texts::ModemConnecting);
    if (!goOn())
        return halt();
    // A fresh open drops whatever state the line was left in.
    if (!m_serial->close()) {
        m_running = false;
        return busy();
    }
    if (!pause(ResetPauseMs))
        return halt();
    m_serial->setBaudRate(baudRateForIndex(baudIndex));
    outcome.port = m_serial->open();
    if (!outcome.port.ok()) {
        outcome.errors.push_back(outcome.port);
        message(outcome, texts::ModemFailed);
        // m_running is touched only if the transfer survived the open.
        if (*alive)
            m_running = false;
        return outcome;
    }

    // Answer time-outs are given in SerialLink::ModemTickMs ticks and scaled like the pauses.
    const auto answerMs = [this](int ticks) {
        return static_cast<int>(
            std::lround(ticks * SerialLink::ModemTickMs * std::max(0.0, m_timeScale)));
    };
    write(outcome, "ATZ\r");
    outcome.resetAnswered = m_serial->waitForTextMs(OkAnswer, answerMs(InitAnswerTicks));
    if (!goOn())
        return halt();
    // Without an OK to ATZ, ATX1 is skipped and dialectAnswered stays false.
    if (outcome.resetAnswered) {
        write(outcome, "ATX1\r");
        outcome.dialectAnswered = m_serial->waitForTextMs(OkAnswer, answerMs(InitAnswerTicks));
        if (!goOn())
            return halt();
    }
    if (!pause(AfterInitPauseMs))
        return halt();

    write(outcome, modemDialCommand(phone));
    outcome.connected = m_serial->waitForTextMs(ConnectAnswer, answerMs(DialAnswerTicks));
    if (!goOn())
        return halt();
    if (outcome.connected) {
        if (!pause(BeforeUploadPauseMs))
            return halt();
        message(outcome, texts::ModemSending);
        // The upload is built only after the connection. An empty result sends nothing, so sent
        // stays true and the done message still appears.
        const Bytes bytes = upload ? upload() : Bytes();
        if (!goOn())
            return halt();
        bool sent = true;
        if (!bytes.empty()) {
            // The upload goes through sendCom with the same baud index and tempset flag as the
            // run.
            outcome.upload = m_serial->sendCom(bytes, baudIndex, tempset);
            if (!goOn())
                return halt();
            sent = outcome.upload->ok();
            if (!sent) {
                outcome.errors.push_back(*outcome.upload);
                if (m_onUploadError)
                    m_onUploadError(*outcome.upload);
                if (!goOn())
                    return halt();
            }
        }
        if (sent)
            message(outcome, texts::ModemDone);
        if (!goOn() || !pause(AfterUploadPauseMs))
            return halt();
    } else {
        // Without CONNECT only the failure message is added; the hang-up below still runs.
        message(outcome, texts::ModemFailed);
    }
    // Hanging up ends both the connected and the failed case.
    if (!goOn() || !hangUp(outcome))
        return halt();
    m_running = false;
    return outcome;
}

bool ModemTransfer::hangUp(ModemOutcome& outcome)
{
    // Three '+' separated by EscapeGapMs, then EscapeGuardMs of silence, then ATH0. Write failures
    // are only recorded; only a stop or a deletion during a pause cuts this short.
    write(outcome, "+");
    if (!pause(EscapeGapMs))
        return false;
    write(outcome, "+");
    if (!pause(EscapeGapMs))
        return false;
    write(outcome, "+");
    if (!pause(EscapeGuardMs))
        return false;
    write(outcome, "ATH0\r");
    return pause(HangUpPauseMs);
}

} // namespace led
