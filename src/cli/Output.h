#pragma once

#include "core/text/Big5.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace led::cli {

// Writes the transmissions raw to outFile, or prints each as hexDump text on a line.
int emitTransmissions(const std::vector<Bytes>& transmissions,
                      const std::optional<std::string>& outFile, std::ostream& out,
                      std::ostream& err);

} // namespace led::cli
