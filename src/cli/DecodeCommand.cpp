#include "cli/DecodeCommand.h"

#include "cli/Args.h"
#include "core/document/FileIO.h"
#include "core/protocol/Decoder.h"

#include <iostream>
#include <optional>
#include <string>

namespace led::cli {
namespace {

// Far above any upload or captured session, and what the listing may take in memory.
constexpr std::size_t StdinLimit = 16u << 20;

// The whole of standard input, nothing when it is larger than the limit.
std::optional<Bytes> readStdin(std::string* error)
{
    Bytes bytes;
    char chunk[1 << 16];
    while (std::cin.read(chunk, sizeof chunk) || std::cin.gcount() > 0) {
        const auto n = static_cast<std::size_t>(std::cin.gcount());
        if (bytes.size() + n > StdinLimit) {
            *error = "標準輸入超過 " + std::to_string(StdinLimit >> 20) + " MB，不予處理";
            return std::nullopt;
        }
        bytes.append(chunk, n);
    }
    if (std::cin.bad()) {
        *error = "無法讀取標準輸入";
        return std::nullopt;
    }
    return bytes;
}

} // namespace

const char* const DecodeUsage = R"(用法: ledcaption-cli decode [FILE|-]

列出一段位元組 (原始資料或傳送資料檔) 裡的每一次傳送: 位址、台號、每個命令
與其內容、檢查碼是否正確，以及無法辨認的位元組。沒有 FILE 或為 - 時讀標準輸入。
有任何檢查碼錯誤或無法辨認的位元組時，結束碼為 1。
)";

int runDecode(int argc, char** argv)
{
    Args args(argc, argv, 2, {}, {"help"});
    if (args.flag("help")) {
        std::cout << DecodeUsage;
        return 0;
    }
    if (!args.ok() || args.positionals().size() > 1) {
        std::cerr << (args.ok() ? "" : args.error() + "\n") << DecodeUsage;
        return 2;
    }
    const std::string source = args.positionals().empty() ? "-" : args.positionals()[0];
    std::string error;
    const std::optional<Bytes> bytes =
        source == "-" ? readStdin(&error) : readFileBytes(source, &error);
    if (!bytes) {
        std::cerr << (source == "-" ? "無法讀取標準輸入: " : "無法讀取檔案: ") << error << "\n";
        return 1;
    }
    // Each transmission is listed as soon as it is read, so a long input is never held
    // decoded whole.
    TransmissionReader reader(*bytes);
    if (const auto baud = reader.fileBaud())
        std::cout << formatDataFileHead(*baud);
    bool ok = true;
    std::size_t n = 0;
    while (const auto t = reader.next()) {
        std::cout << formatTransmission(*t, ++n);
        ok = ok && t->ok();
    }
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "無法寫出列表\n";
        return 1;
    }
    return ok ? 0 : 1;
}

} // namespace led::cli
