/*
 * Implements the link subcommand, which points a project at a list of TCP device servers. It
 * checks the --tcp list against the device table's row count and writes those addresses into the
 * first rows of the program folder's device table. It then switches the project's port setting to
 * TCP/IP and saves the .CFG, and records the project as the editor's last file. Each step stops
 * with exit 1 on failure, so files saved by earlier steps stay changed when a later step fails.
 */
#include "cli/LinkCommand.h"

#include "cli/Args.h"
#include "cli/ProjectLoader.h"
#include "cli/SendCommand.h"
#include "core/document/DeviceTable.h"
#include "core/document/Project.h"
#include "core/document/Settings.h"

#include <iostream>
#include <string>

namespace led::cli {

const char* const LinkUsage = R"(用法: ledcaption-cli link PROJECT.CFG --tcp HOST:PORT[,HOST:PORT…]

把專案的傳送方式設為 TCP/IP，並把裝置伺服器表 (程式資料夾的 ip.ini) 的第 1 列起
依序填入這些位址與埠號、勾選傳送；其餘各列保留原內容，但不勾選傳送。
編輯程式下次啟動時開啟這個專案 (DATA/BAKART.INI 的 LASTFILE)。
)";

int runLink(int argc, char** argv)
{
    Args args(argc, argv, 2, {"tcp"}, {"help"});
    if (args.flag("help")) {
        std::cout << LinkUsage;
        return 0;
    }
    const auto list = args.value("tcp");
    if (!args.ok() || args.positionals().size() != 1 || !list) {
        std::cerr << (args.ok() ? "" : args.error() + "\n") << LinkUsage;
        return 2;
    }
    const auto rows = parseTcpList(*list);
    // A list longer than DeviceRowCount would not fit in the table, so it is refused before
    // anything is loaded or written.
    if (!rows || rows->size() > static_cast<std::size_t>(DeviceRowCount)) {
        std::cerr << "--tcp 應為 HOST:PORT[,HOST:PORT…] (最多 " << DeviceRowCount
                  << " 個): " << *list << "\n";
        return 2;
    }
    auto project = loadProject(args.positionals()[0], std::cerr);
    if (!project)
        return 1;

    const auto ipPath = project->home() / DeviceTableFileName;
    std::string message;
    DeviceTable table = DeviceTable::load(ipPath, &message);
    if (!message.empty()) {
        // Rows that could not be read would be lost by the rewrite.
        std::cerr << ipPath.string() << ": " << message << "\n未更改 ip.ini\n";
        return 1;
    }
    // Table rows are numbered from 1. For a list of two addresses, rows 1 and 2 get the new
    // address and port and are marked to send. Rows 3 onward keep their address and port but are
    // unmarked.
    for (int n = 1; n <= DeviceRowCount; ++n) {
        DeviceRow& row = table.row(n);
        const auto i = static_cast<std::size_t>(n - 1);
        row.send = i < rows->size();
        if (row.send) {
            row.ip = (*rows)[i].address;
            row.port = (*rows)[i].port;
            row.status = 0;
        }
    }
    if (const auto saved = table.save(ipPath); !saved) {
        std::cerr << texts::DeviceTableSaveFailed << ": " << saved.error << "\n";
        return 1;
    }
    project->settings().port = PortTcpIp;
    if (const auto saved = project->saveCFG(); !saved) {
        std::cerr << texts::SaveFailed << saved.error << "\n";
        return 1;
    }
    // The editor starts on the project it was linked for; its other start-up settings stay.
    Project start(project->home());
    start.readINI();
    start.setfilename(project->settings().cfgPath);
    if (const auto saved = start.saveINI(); !saved) {
        std::cerr << texts::SaveFailed << saved.error << "\n";
        return 1;
    }
    std::cout << "傳送方式: TCP/IP；" << ipPath.string() << " 第 1–" << rows->size()
              << " 列: " << *list << "\n";
    return 0;
}

} // namespace led::cli
