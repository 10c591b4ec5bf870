// ledcaption-cli: the work of the editor without a window.

#include "cli/Args.h"
#include "cli/CommandCommand.h"
#include "cli/DecodeCommand.h"
#include "cli/DemoProject.h"
#include "cli/EncodeCommand.h"
#include "cli/InfoCommand.h"
#include "cli/LinkCommand.h"
#include "cli/ProjectLoader.h"
#include "cli/RenderCommand.h"
#include "cli/SendCommand.h"
#include "cli/SimulateCommand.h"
#include "cli/TextListCommand.h"
#include "core/text/Cp950.h"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

// Printed on stdout with exit 0 when help is asked for, and on stderr with exit 2 when the command
// is missing or unknown.
const char* const Usage = R"(用法: ledcaption-cli <命令> [參數]

命令:
  new DIR              在 DIR 建立示範程式資料夾 (DIR/DATA/demo.CFG, .MSG, .GRA)
  info PROJECT.CFG     顯示專案設定與每個有文字的畫面
  encode PROJECT.CFG --from A --to B [...]   編出上傳資料
  command NAME [...] --project PROJECT.CFG   編出控制命令
  decode [FILE|-]      列出一段傳送位元組的內容
  render PROJECT.CFG --screen N --out FILE.png [--scale K]   畫出一幕的預覽圖
  simulate PROJECT.CFG --from A --to B --out FILE.gif [...]   模擬播放並存成動畫
  import PROJECT.CFG FILE.TXT   讀入文字檔到畫面並存檔
  export PROJECT.CFG FILE.TXT   把畫面文字存成文字檔 (256 行)
  send PROJECT.CFG (--serial …|--tcp …|--modem …)   上傳畫面到字幕機
  send-command NAME [...] PROJECT.CFG (--serial …|--tcp …)   送出控制命令
  link PROJECT.CFG --tcp HOST:PORT[,…]   傳送方式設為 TCP/IP 並填入裝置伺服器表

每個命令都可加 --help 看說明。讀取專案的命令遇到 .CFG、.MSG 或 .GRA 讀取不完整
時會停止；加 --force 則使用讀到的部分。
)";

const char* const NewUsage = R"(用法: ledcaption-cli new DIR [--force]

在 DIR 建立示範程式資料夾: DIR/DATA/demo.CFG、demo.MSG、demo.GRA，
內含使用彩色、寬字與自繪圖形的幾個畫面，並把 demo 記為最後的專案
(DIR/DATA/BAKART.INI)。已有 demo 專案時不會取代，除非加上 --force。
)";

const char* const InfoUsage = R"(用法: ledcaption-cli info PROJECT.CFG [--force]

顯示專案的設定 (通訊埠、鮑率、字幕機種類、寬度、傳送台數) 及每個有文字的
畫面: 幕號、顯示、速度、停留、前後功能、分割碼、文字 (UTF-8) 與屬性位元組。
)";

// The scan starts at argv[1], so "--help" anywhere, the command position included, asks for help.
bool wantsHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    return false;
}

// Starts after the command word, so "--force" is found in any position among the command's
// arguments.
bool wantsForce(int argc, char** argv)
{
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "--force") == 0)
            return true;
    return false;
}

int runNew(int argc, char** argv)
{
    led::cli::Args args(argc, argv, 2, {}, {"help"});
    // Help wins over argument errors: "new --help" prints the text even without DIR.
    if (wantsHelp(argc, argv)) {
        std::cout << NewUsage;
        return 0;
    }
    // Exit codes follow one rule throughout: 2 for a usage error, 1 for a failed operation, 0 for
    // success. The parser's own error is printed before the usage text only when there is one.
    if (!args.ok() || args.positionals().size() != 1) {
        std::cerr << (args.ok() ? "" : args.error() + "\n") << NewUsage;
        return 2;
    }
    const std::string dir = args.positionals()[0];
    if (dir.empty()) {
        std::cerr << "資料夾名稱是空的，請指定要建立示範專案的資料夾\n";
        return 2;
    }
    std::filesystem::path cfg;
    // An empty returned string means success; on success `cfg` holds the path of the written .CFG,
    // which is then reported.
    if (auto error = led::cli::writeDemoProject(dir, args.flag("force"), &cfg); !error.empty()) {
        std::cerr << "無法建立示範專案: " << error << "\n";
        return 1;
    }
    std::cout << "已建立 " << cfg.string() << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Every label comparison and every byte for a file or a sign depends on it.
    if (!led::cp950Works()) {
        std::cerr << led::texts::Cp950Missing << "\n";
        return 1;
    }
    if (argc < 2) {
        std::cerr << Usage;
        return 2;
    }
    // Only argv[1] selects the command; every other word is left to the command's own parser.
    const std::string command = argv[1];
    const bool help = wantsHelp(argc, argv);

    // Set before any dispatch so that every command loading a project sees the same choice.
    led::cli::allowPartialProjects(wantsForce(argc, argv));
    if (command == "new")
        return runNew(argc, argv);
    // "info" is handled inline; the other commands parse their own arguments and print their own
    // help.
    if (command == "info") {
        if (help) {
            std::cout << InfoUsage;
            return 0;
        }
        const led::cli::Args args(argc, argv, 2, {}, {});
        if (!args.ok() || args.positionals().size() != 1) {
            std::cerr << (args.ok() ? "" : args.error() + "\n") << InfoUsage;
            return 2;
        }
        // The returned status becomes the exit code; output and errors go to separate streams.
        return led::cli::printProjectInfo(args.positionals()[0], std::cout, std::cerr);
    }
    if (command == "encode")
        return led::cli::runEncode(argc, argv);
    if (command == "render")
        return led::cli::runRender(argc, argv);
    if (command == "simulate")
        return led::cli::runSimulate(argc, argv);
    if (command == "import")
        return led::cli::runImport(argc, argv);
    if (command == "export")
        return led::cli::runExport(argc, argv);
    if (command == "send")
        return led::cli::runSend(argc, argv);
    if (command == "send-command")
        return led::cli::runSendCommand(argc, argv);
    if (command == "link")
        return led::cli::runLink(argc, argv);
    if (command == "decode")
        return led::cli::runDecode(argc, argv);
    if (command == "command")
        return led::cli::runCommand(argc, argv);
    // Checked after every command name, so these words act as help only in the command position.
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << Usage;
        return 0;
    }
    // An unrecognised command prints its name, a blank line and the usage, then exits with 2.
    std::cerr << "不明的命令: " << command << "\n\n" << Usage;
    return 2;
}
