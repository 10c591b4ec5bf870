#pragma once

#include <QString>
#include <QStringList>

namespace led {

class Workspace;
struct NetRowResult;
struct SerialResult;

namespace texts {
inline constexpr const char* PortLine = "通訊埠：%1";
inline constexpr const char* ServerRow = "第 %1 列 %2:%3：%4";
} // namespace texts

// How the uploads and the commands tell the operator where a transmission failed.

// The port the writers use now, as the port menu names it.
QString currentPortCaption(Workspace& workspace);
// A device server row that did not take the bytes: its number, address and what went wrong.
QString failedServerLine(Workspace& workspace, const NetRowResult& result);
// What went wrong on a row: the outcome, then the system's own words when it gave any.
QString netRowWords(const NetRowResult& result);
// The box of a serial failure: what went wrong, then the port it went wrong on.
QString serialFailureReport(Workspace& workspace, const SerialResult& result);
// The heading, then the failed device server rows one a line.
QString failedServersText(const QString& heading, const QStringList& lines);
// A serial failure that calls for choosing another port rather than trying again.
bool needsOtherPort(const SerialResult& result);

} // namespace led
