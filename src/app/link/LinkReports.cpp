/*
 * Builds the texts that report a failed transmission: a serial failure together with the port it
 * happened on, and the device server rows that did not take their bytes. Each function reads only
 * the workspace's settings, port map and device table, so the functions can be called in any
 * order.
 */
#include "app/link/LinkReports.h"

#include "app/Workspace.h"
#include "app/link/PortMenus.h"
#include "link/NetLink.h"
#include "link/SerialLink.h"
#include "qtsupport/Texts.h"

namespace led {

QString currentPortCaption(Workspace& workspace)
{
    const int port = workspace.settings().port;
    return PortMenus::portCaption(port, workspace.ports().devicePath(port));
}

QString netRowWords(const NetRowResult& result)
{
    // With an empty reason only the outcome text is returned; otherwise a full-width colon and the
    // reason follow it.
    return netOutcomeText(result.outcome) +
           (result.reason.isEmpty() ? QString() : u8("：") + result.reason);
}

QString failedServerLine(Workspace& workspace, const NetRowResult& result)
{
    const DeviceRow& d = workspace.devices().row(result.row);
    return u8(texts::ServerRow)
        .arg(result.row)
        .arg(fromBig5(d.ip), fromBig5(d.port), netRowWords(result));
}

QString serialFailureReport(Workspace& workspace, const SerialResult& result)
{
    return serialFailureText(result) + QLatin1Char('\n') +
           u8(texts::PortLine).arg(currentPortCaption(workspace));
}

QString failedServersText(const QString& heading, const QStringList& lines)
{
    return heading + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

bool needsOtherPort(const SerialResult& result)
{
    return result.status == SerialStatus::PortMissing || result.status == SerialStatus::PortBusy ||
           result.status == SerialStatus::WriteFailed ||
           result.status == SerialStatus::DeviceVanished;
}

} // namespace led
