/*
 * Tells the signs and the brightness controller a new baud rate, either repeated through the
 * network send function or as a serial sweep that runs one speedchange step at each rate in
 * BaudSweepRates. SendSpeed2400Click sets the settings' baud index and gathers every write, error,
 * the status text and the final line rate in a BaudChangeRecord. speedchange opens the port,
 * writes the change transmission and then the brightness frame, and pauses for at least as long as
 * those bytes take on the line. The shared m_alive flag and the QPointer to the link let every
 * pause find out whether this object or its link was deleted meanwhile.
 */
#include "link/BaudChange.h"

#include "core/protocol/BaudRates.h"
#include "core/protocol/Bright.h"
#include "link/Waiting.h"

#include <algorithm>
#include <cmath>

namespace led {

BaudChange::BaudChange(SerialLink& serial) : m_serial(&serial) {}

bool BaudChange::pause(int ms)
{
    // The copy of the shared flag outlives this object, so it can still be read after a deletion
    // during PauseMs.
    const auto alive = m_alive;
    PauseMs(ms);
    return *alive && m_serial;
}

int BaudChange::scaled(int ms) const
{
    // A negative scale counts as 0; for example, 500 ms at scale 0.01 gives 5 ms.
    return static_cast<int>(std::lround(ms * std::max(0.0, m_timeScale)));
}

BaudChangeRecord BaudChange::SendSpeed2400Click(int tag, TSystemparameter& s)
{
    BaudChangeRecord record;
    // An index outside the table leaves the settings untouched and returns an empty record.
    if (!isBaudIndex(tag))
        return record;
    s.baudIndex = tag;
    record.baudIndex = tag;
    record.statusText = QString::fromUtf8(baudEntryForIndex(tag).statusText);

    const auto code = baudCodeForTag(tag);
    // For a rate the signs cannot take, the index and status text are kept, but nothing is sent
    // and finalBaud stays 0.
    if (!code)
        return record;
    record.codeSent = code;

    // Set before any sending, so speedchange's brightness frame carries this code.
    m_lastCodeSent = *code;
    if (s.port == PortTcpIp) {
        // Each of the NetworkRepeats rounds sends the change and then the brightness frame,
        // recorded with baud 0 and an empty result. Without a send function nothing goes out, yet
        // finalBaud is still set.
        for (int i = 0; i < NetworkRepeats && m_netSend; ++i) {
            const Bytes change = baudChangeTransmission(s, *code);
            m_netSend(change);
            record.writes.push_back({0, change, {}});
            // The controller hears this change's code, not one a serial sweep left behind.
            const Bytes bright = brightBaudFrame(m_unitDigit, *code);
            if (!bright.empty()) {
                m_netSend(bright);
                record.writes.push_back({0, bright, {}});
            }
        }
    } else {
        if (!m_serial)
            return record;
        // The link's rate is set before each step. A false from a step or a pause returns at once
        // with finalBaud still 0, and there is no pause after the last rate.
        for (std::size_t i = 0; i < BaudSweepRates.size(); ++i) {
            m_serial->setBaudRate(BaudSweepRates[i]);
            if (!speedchange(s, *code, record))
                return record;
            if (i + 1 < BaudSweepRates.size() && !pause(scaled(SweepPauseMs)))
                return record;
        }
        m_serial->close();
    }
    // The serial link, when it exists, is set to the new rate after the network path too.
    record.finalBaud = baudRateForIndex(tag);
    if (m_serial)
        m_serial->setBaudRate(record.finalBaud);
    return record;
}

bool BaudChange::speedchange(TSystemparameter& s, std::uint8_t code, BaudChangeRecord& record)
{
    if (!m_serial)
        return false;
    // The error handler may run a dialog, in which this object or its link may go.
    const auto alive = m_alive;
    // alive is read first, so m_serial is never touched after this object is gone.
    const auto outlived = [&] { return *alive && m_serial; };
    // Only the writes of this step count towards the line time below.
    const std::size_t before = record.writes.size();
    const SerialResult opened = m_serial->open();
    if (opened.ok()) {
        const bool changeWritten = writeSerial(baudChangeTransmission(s, code), record);
        if (!outlived())
            return false;
        // The brightness frame follows only a change that was written; a last code of 0 sends
        // none.
        if (changeWritten && m_lastCodeSent != 0)
            writeSerial(brightBaudFrame(m_unitDigit, static_cast<std::uint8_t>(m_lastCodeSent)),
                        record);
    } else {
        record.errors.push_back(opened);
        if (m_onError)
            m_onError(opened);
    }
    if (!outlived())
        return false;

    // The rate must not change under bytes still on the line.
    qint64 lineMs = 0;
    for (std::size_t i = before; i < record.writes.size(); ++i)
        lineMs += record.writes[i].result.transmitMs;
    return pause(std::max(scaled(SpeedChangePauseMs), static_cast<int>(lineMs)));
}

bool BaudChange::writeSerial(const Bytes& bytes, BaudChangeRecord& record)
{
    // Called only from speedchange after m_serial was checked. A failed write is recorded and
    // passed to the handler, and the caller decides whether to go on.
    const SerialResult r = m_serial->writeDirect(bytes);
    record.writes.push_back({m_serial->baudRate(), bytes, r});
    if (r.ok())
        return true;
    record.errors.push_back(r);
    if (m_onError)
        m_onError(r);
    return false;
}

} // namespace led
