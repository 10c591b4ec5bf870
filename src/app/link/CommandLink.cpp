/*
 * Sends one command transmission either to the checked device servers or to the serial device
 * mapped to the current port, and turns any failure into a message for the operator. send() guards
 * against a second send while one is in flight. It picks the network or serial path from the
 * settings' port. Both paths keep a QPointer to themselves, because waits run event loops during
 * which this object may be destroyed; if it was, they return false without touching members.
 */
#include "app/link/CommandLink.h"

#include "app/Workspace.h"
#include "app/link/LinkReports.h"
#include "core/document/DeviceTable.h"
#include "core/protocol/BaudRates.h"
#include "link/NetLink.h"
#include "link/SerialLink.h"
#include "qtsupport/Texts.h"

#include <QPointer>
#include <QStringList>

namespace led {

CommandLink::CommandLink(Workspace& workspace, QObject* parent) : QObject(parent), m_ws(workspace)
{}

bool CommandLink::send(const Bytes& transmission, QWidget* window, Options options)
{
    m_lastFailure.clear();
    // A click handled inside a send's wait would otherwise start a second transmission while the
    // first still holds the line.
    if (m_sending) {
        // A command clicked while the last one still waits on the line.
        m_lastFailure = u8(texts::SendInProgress);
        return false;
    }
    m_sending = true;
    const QPointer<CommandLink> self(this);
    const bool ok = m_ws.settings().port == PortTcpIp ? sendNetwork(transmission, window)
                                                      : sendSerial(transmission, window, options);
    // If the object was destroyed during the wait, its flag can no longer be reset and must not be
    // touched.
    if (self)
        m_sending = false;
    return ok;
}

bool CommandLink::sendSerial(const Bytes& transmission, QWidget* window, Options options)
{
    const QPointer<CommandLink> self(this);
    const TSystemparameter& s = m_ws.settings();
    SerialLink& serial = m_ws.serial();
    SerialResult r;
    // The serial device is still waiting on an earlier write, so this send reports Busy without
    // touching the port.
    if (serial.isWaiting()) {
        r.status = SerialStatus::Busy;
        r.reason = u8(texts::SendInProgress);
    } else {
        serial.setPortName(m_ws.ports().devicePath(s.port));
        if (options.direct) {
            serial.setBaudRate(baudRateForIndex(s.baudIndex));
            r = serial.writeDirect(transmission);
        } else {
            // The normal path hands over the baud index and the tempset flag, which the serial
            // link uses for the preamble and the transmit wait.
            r = serial.sendCom(transmission, s.baudIndex, s.tempset);
        }
    }
    if (!self)
        return false;
    if (r.ok())
        return true;
    const QString report = serialFailureReport(m_ws, r);
    // The message panel gets only the first line of the report; the warning box below shows all of
    // it.
    m_lastFailure = u8(texts::CommandNotSent) + u8("：") + report.section(QLatin1Char('\n'), 0, 0);
    m_ws.dialogs().warn(window, u8(texts::CommandNotSent) + QLatin1Char('\n') + report);
    // The warning box can run its own event loop, so the object is checked again before emitting.
    if (self && needsOtherPort(r))
        emit portReselectRequested();
    return false;
}

bool CommandLink::sendNetwork(const Bytes& transmission, QWidget* window)
{
    const QPointer<CommandLink> self(this);
    const TSystemparameter& s = m_ws.settings();
    const DeviceServerList rows = m_ws.devices().serverList();
    const auto results = m_ws.net().sendNet(transmission, rows, connectTimeoutMs(s), s.tempset);
    if (!self)
        return false;
    // One result per checked row.
    if (results.empty()) {
        m_lastFailure = u8(texts::NoServerCheckedForCommand);
        m_ws.dialogs().inform(window, m_lastFailure);
        return false;
    }
    QStringList failed;
    for (const NetRowResult& r : results) {
        if (r.outcome == NetOutcome::Written)
            continue;
        failed << failedServerLine(m_ws, r);
    }
    if (failed.isEmpty())
        return true;
    // Only the first failed server goes into lastFailure; the operator's box lists every one of
    // them.
    m_lastFailure = u8(texts::CommandServerFailed) + failed.first();
    m_ws.dialogs().inform(window, failedServersText(u8(texts::CommandServerFailed), failed));
    return false;
}

} // namespace led
