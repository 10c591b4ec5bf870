/*
 * Writes transmissions either joined into one file or as hex lines.
 */
#include "cli/Output.h"

#include "core/document/FileIO.h"
#include "core/protocol/Frames.h"

namespace led::cli {

int emitTransmissions(const std::vector<Bytes>& transmissions,
                      const std::optional<std::string>& outFile, std::ostream& out,
                      std::ostream& err)
{
    // All transmissions go into one buffer and one atomic write; only a failed write returns 1.
    if (outFile) {
        Bytes all;
        for (const auto& t : transmissions)
            all += t;
        if (auto r = writeFileAtomic(*outFile, all); !r) {
            err << "無法寫入檔案: " << r.error << "\n";
            return 1;
        }
        return 0;
    }
    for (const auto& t : transmissions)
        out << hexDump(t) << "\n";
    return 0;
}

} // namespace led::cli
