#pragma once

#include "core/document/DeviceTable.h"

#include <optional>
#include <string>
#include <vector>

namespace led::cli {

extern const char* const SendUsage;
extern const char* const SendCommandUsage;
int runSend(int argc, char** argv);
int runSendCommand(int argc, char** argv);

// "HOST:PORT[,HOST:PORT…]" as device-server rows with the send box on; nothing when an item
// has no host or no port.
std::optional<std::vector<DeviceServerEntry>> parseTcpList(const std::string& list);

} // namespace led::cli
