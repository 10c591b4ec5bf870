/*
 * Implements the send and send-command subcommands, which deliver data to the sign over a serial
 * port or one or more TCP device servers; send can also dial through a modem. Both parse exactly
 * one link target, load the project, apply baud-index and time-out overrides, and create a
 * QCoreApplication before any link object. send encodes the chosen screens into one upload stream.
 * send-command builds one or more transmissions from a control command and sends them in order,
 * pausing after the first one for news and waiting for a brightness reply after bright-query. Exit
 * status is 0 on success, 2 for bad options, and 1 for load or link failures.
 */
#include "cli/SendCommand.h"

#include "cli/Args.h"
#include "cli/CommandBuilder.h"
#include "cli/ProjectLoader.h"
#include "cli/UploadRequest.h"
#include "core/document/DeviceTable.h"
#include "core/protocol/BaudRates.h"
#include "core/protocol/Frames.h"
#include "core/protocol/UploadEncoder.h"
#include "link/ComPortMap.h"
#include "link/ModemTransfer.h"
#include "link/NetLink.h"
#include "link/SerialLink.h"
#include "link/Waiting.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace led::cli {

const char* const SendUsage =
    R"(用法: ledcaption-cli send PROJECT.CFG (--serial DEV|COMn | --tcp HOST:PORT[,HOST:PORT…]
                          | --modem DEV --phone NUMBER) [--baud-index N]
                          [--from A --to B] [--display-flag] [--append] [--glyphs]
                          [--timeout MS]

把畫面上傳到字幕機: 經序列埠、經網路送到單點伺服器 (每一列依序連線)、或經數據機撥號。
  --serial DEV|COMn   序列埠裝置 (如 /dev/ttyUSB0) 或 COM1–COM15 (依 BAKART.INI [PORTS]、
                      LEDCAPTION_COM<n> 或系統找到的第 n 個序列埠)
  --tcp LIST          以逗號分隔的 HOST:PORT
  --modem DEV --phone NUMBER   經數據機撥號上傳
  --baud-index N      傳輸率索引 1–14 (預設取自專案)
  --timeout MS        網路連線逾時 (預設取自專案的網路設定)
溫度感知器開啟時，每次寫出前加 30 個 "0"。
)";

const char* const SendCommandUsage =
    R"(用法: ledcaption-cli send-command NAME [參數] PROJECT.CFG (--serial DEV|COMn | --tcp LIST)
                          [--baud-index N] [--timeout MS]

把一個控制命令送到字幕機 (命令與參數同 command)。
)" COMMAND_LIST_TEXT;

// Splits the list on commas, then splits each item at its last colon, so a host containing colons
// keeps everything before the final one. Looping while start <= size turns an empty list or a
// trailing comma into an empty item, which has no colon and fails the parse. For example,
// "a:1,b:2" gives rows a/1 and b/2, while "a:1," gives nothing. The port text is not checked for
// digits.
std::optional<std::vector<DeviceServerEntry>> parseTcpList(const std::string& list)
{
    std::vector<DeviceServerEntry> rows;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, comma - start);
        const std::size_t colon = item.rfind(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == item.size())
            return std::nullopt;
        DeviceServerEntry e;
        e.address = item.substr(0, colon);
        e.port = item.substr(colon + 1);
        e.send = true;
        rows.push_back(e);
        start = comma + 1;
    }
    return rows;
}

namespace {

// How long bright-query waits for the controller's reply, polled in 50 ms steps and not shortened
// by --time-scale.
constexpr int BrightReplyWaitMs = 2000;
// Between the two transmissions of "news".
constexpr int NewsPauseMs = 1000;

// readTarget fills exactly one of these. A parsed tcp list always has at least one row, so a
// non-empty tcp is how callers tell that TCP was chosen.
struct Target
{
    std::optional<std::string> serial;
    std::vector<DeviceServerEntry> tcp;
    std::optional<std::string> modem;
};

// "COM" or "com" followed by a number from 1 to ComPortMap::ComCount is mapped through the
// system's ports and the project's INI file. Any other text, such as COM0 or /dev/ttyUSB0, is used
// as the device path unchanged.
QString serialDevice(const std::string& given, const Project& project)
{
    if (given.size() > 3 && (given.rfind("COM", 0) == 0 || given.rfind("com", 0) == 0)) {
        const int n = std::atoi(given.c_str() + 3);
        if (n >= 1 && n <= ComPortMap::ComCount) {
            ComPortMap map = ComPortMap::fromSystem();
            map.loadIniFile(project.iniPath());
            return map.devicePath(n);
        }
    }
    return QString::fromStdString(given);
}

// Finds each result's entry by its 1-based row number, prints one line per result, and returns 1
// if any row's outcome is not Written.
int reportRows(const std::vector<NetRowResult>& rows, const std::vector<DeviceServerEntry>& tcp)
{
    int failed = 0;
    for (const auto& r : rows) {
        const auto& e = tcp.at(static_cast<std::size_t>(r.row - 1));
        std::cout << "  " << e.address << ":" << e.port << "  "
                  << netOutcomeText(r.outcome).toStdString() << "  " << r.elapsedMs << " ms";
        if (!r.reason.isEmpty())
            std::cout << "  (" << r.reason.toStdString() << ")";
        std::cout << "\n";
        failed += r.outcome != NetOutcome::Written;
    }
    return failed == 0 ? 0 : 1;
}

void reportSerialFailure(const SerialResult& r)
{
    std::cerr << serialFailureText(r).toStdString() << "\n";
}

// bytes is only printed. The modem path passes 0 because the encoded size never reaches runSend
// there.
int reportSerial(const SerialResult& r, std::size_t bytes)
{
    if (!r.ok()) {
        reportSerialFailure(r);
        return 1;
    }
    std::cout << "已送出 " << bytes << " 位元組，傳送時間 " << r.transmitMs << " ms，實際 "
              << r.elapsedMs << " ms\n";
    return 0;
}

// Reads the link options shared by send and send-command.
std::optional<Target> readTarget(const Args& args, bool allowModem, std::string& error)
{
    Target t;
    // Counts the link options given; zero or more than one is an error. Without allowModem, a
    // --modem value is never counted.
    int given = 0;
    if (auto s = args.value("serial")) {
        t.serial = *s;
        ++given;
    }
    if (auto list = args.value("tcp")) {
        auto rows = parseTcpList(*list);
        if (!rows) {
            error = "--tcp 應為 HOST:PORT[,HOST:PORT…]: " + *list;
            return std::nullopt;
        }
        t.tcp = *rows;
        ++given;
    }
    if (allowModem) {
        if (auto m = args.value("modem")) {
            t.modem = *m;
            ++given;
        }
    }
    if (given != 1) {
        error = allowModem ? "請指定 --serial、--tcp 或 --modem 其中之一"
                           : "請指定 --serial 或 --tcp 其中之一";
        return std::nullopt;
    }
    return t;
}

// --baud-index into the settings and the connect time-out (--timeout, or the project's);
// nothing with a message when an option is out of range.
std::optional<int> applyLinkOptions(const Args& args, Project& project, std::string& error)
{
    // The override changes only the in-memory settings that later encoding and sending read;
    // nothing here saves the project.
    if (args.value("baud-index")) {
        const auto index = args.integer("baud-index", 1, BaudIndexCount, error);
        if (!index)
            return std::nullopt;
        project.settings().baudIndex = *index;
    }
    if (!args.value("timeout"))
        return connectTimeoutMs(project.settings());
    return args.integer("timeout", 1, 600000, error);
}

// --time-scale: shortens the modem's pauses and answer waits and the other fixed pauses, so
// tests against the virtual sign need not sit through them. Left out of --help on purpose.
std::optional<double> timeScale(const Args& args, std::string& error)
{
    const auto text = args.value("time-scale");
    if (!text)
        return 1.0;
    char* end = nullptr;
    const double scale = std::strtod(text->c_str(), &end);
    // The empty check and the end pointer reject text with trailing characters such as "0.5x". The
    // negated range test also rejects NaN, because every comparison with NaN is false.
    if (text->empty() || *end != '\0' || !(scale > 0.0 && scale <= 1.0)) {
        error = "--time-scale 須為大於 0、不大於 1 的數: " + *text;
        return std::nullopt;
    }
    return scale;
}

int scaledMs(int ms, double scale)
{
    // Rounds and keeps at least 1 ms, so a tiny scale never turns a pause into 0. For example,
    // 1000 ms at scale 0.0001 gives 1.
    return std::max(1, static_cast<int>(std::lround(ms * scale)));
}

// The device behind --serial; an error on err when there is none.
std::optional<QString> serialDeviceOrReport(const std::string& given, const Project& project)
{
    const QString device = serialDevice(given, project);
    // An empty device name is reported here, and the caller then exits with 1.
    if (device.isEmpty()) {
        std::cerr << texts::PortUnavailable << "\n"
                  << given << ": " << texts::NoDeviceForPort << "\n";
        return std::nullopt;
    }
    return device;
}

} // namespace

// Checks run in the order target, upload range, phone number, project, link options, time scale,
// so the first problem found is the one reported.
int runSend(int argc, char** argv)
{
    std::set<std::string> valued = UploadValueOptions, flags = UploadFlags;
    valued.insert({"serial", "tcp", "modem", "phone", "baud-index", "timeout", "time-scale"});
    flags.insert("help");
    Args args(argc, argv, 2, valued, flags);
    if (args.flag("help")) {
        std::cout << SendUsage;
        return 0;
    }
    if (!args.ok() || args.positionals().size() != 1) {
        std::cerr << (args.ok() ? "" : args.error() + "\n") << SendUsage;
        return 2;
    }
    std::string error;
    const auto target = readTarget(args, true, error);
    if (!target) {
        std::cerr << error << "\n";
        return 2;
    }
    const auto request = readUploadRequest(args, error);
    if (!request) {
        std::cerr << error << "\n";
        return 2;
    }
    if (target->modem && !args.value("phone")) {
        std::cerr << "請輸入電話號碼！\n";
        return 2;
    }
    auto project = loadProject(args.positionals()[0], std::cerr);
    if (!project)
        return 1;
    auto& s = project->settings();
    const auto timeout = applyLinkOptions(args, *project, error);
    if (!timeout) {
        std::cerr << error << "\n";
        return 2;
    }
    const int timeoutMs = *timeout;
    const auto scale = timeScale(args, error);
    if (!scale) {
        std::cerr << error << "\n";
        return 2;
    }

    // Qt is given only the program name, so the subcommand's options are never parsed as Qt
    // options.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QCoreApplication app(qtArgc, qtArgv);

    // Encoding is deferred. TCP and serial call this once their target is ready, and the modem
    // path hands it to ModemTransfer::run instead of encoding first.
    auto encode = [&] {
        return uploadBytes(s, project->document(), project->glyphs(), {request->from, request->to},
                           request->options);
    };

    // When TCP is chosen, the whole stream goes to every row through uploadNet, and the exit
    // status is 1 if any row failed.
    if (!target->tcp.empty()) {
        const Bytes stream = encode();
        std::cout << "上傳 " << stream.size() << " 位元組到 " << target->tcp.size()
                  << " 台單點伺服器\n";
        NetLink net;
        QElapsedTimer clock;
        clock.start();
        const auto rows = net.uploadNet(stream, target->tcp, timeoutMs, s.tempset);
        const int status = reportRows(rows, target->tcp);
        std::cout << "共 " << clock.elapsed() << " ms\n";
        return status;
    }

    SerialLink serial;
    // The drain margin is shortened by --time-scale like the other fixed pauses.
    serial.setDrainMarginMs(scaledMs(SerialLink::DefaultDrainMarginMs, *scale));
    if (target->modem) {
        serial.setPortName(QString::fromStdString(*target->modem));
        ModemTransfer modem(serial);
        modem.setTimeScale(*scale);
        modem.setMessageHandler(
            [](const QString& text) { std::cout << text.toStdString() << "\n"; });
        const ModemOutcome outcome =
            modem.run(*args.value("phone"), s.baudIndex, s.tempset, encode);
        // A port failure is reported first. Otherwise success needs both a connection and an
        // upload result that reports ok.
        if (!outcome.port.ok()) {
            reportSerialFailure(outcome.port);
            return 1;
        }
        if (outcome.upload)
            reportSerial(*outcome.upload, 0);
        return outcome.connected && outcome.upload && outcome.upload->ok() ? 0 : 1;
    }

    const auto found = serialDeviceOrReport(*target->serial, *project);
    if (!found)
        return 1;
    const QString device = *found;
    serial.setPortName(device);
    const Bytes stream = encode();
    std::cout << "上傳 " << stream.size() << " 位元組到 " << device.toStdString() << "，"
              << baudRateForIndex(s.baudIndex) << " bps\n";
    return reportSerial(serial.sendCom(stream, s.baudIndex, s.tempset), stream.size());
}

// Positionals are the command name, its parameters, and the .CFG last, so at least two are needed.
// The .CFG is dropped from a copy of the arguments before buildCommand sees them, leaving only the
// command's own words.
int runSendCommand(int argc, char** argv)
{
    Args args(argc, argv, 2,
              commandValueOptions({"serial", "tcp", "baud-index", "timeout", "time-scale"}),
              {"help"});
    if (args.flag("help")) {
        std::cout << SendCommandUsage;
        return 0;
    }
    // The project is the last word that names a .CFG.
    if (!args.ok() || args.positionals().size() < 2) {
        std::cerr << (args.ok() ? "" : args.error() + "\n") << SendCommandUsage;
        return 2;
    }
    std::string error;
    const auto target = readTarget(args, false, error);
    if (!target) {
        std::cerr << error << "\n";
        return 2;
    }
    auto project = loadProject(args.positionals().back(), std::cerr);
    if (!project)
        return 1;
    auto& s = project->settings();
    const auto timeout = applyLinkOptions(args, *project, error);
    if (!timeout) {
        std::cerr << error << "\n";
        return 2;
    }
    const int timeoutMs = *timeout;
    const auto scale = timeScale(args, error);
    if (!scale) {
        std::cerr << error << "\n";
        return 2;
    }
    Args commandArgs = args;
    commandArgs.dropLastPositional();
    const auto built = buildCommand(commandArgs, *project, error);
    if (!built) {
        std::cerr << error << "\n";
        return 2;
    }

    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QCoreApplication app(qtArgc, qtArgv);
    const bool news = commandArgs.positionals()[0] == "news";

    int status = 0;
    if (!target->tcp.empty()) {
        NetLink net;
        for (std::size_t i = 0; i < built->size(); ++i) {
            std::cout << "送出 " << (*built)[i].size() << " 位元組\n";
            // Statuses are OR-ed, so a failed row in any transmission makes the result 1, yet
            // every transmission is still sent.
            status |= reportRows(net.sendNet((*built)[i], target->tcp, timeoutMs, s.tempset),
                                 target->tcp);
            if (news && i == 0)
                PauseMs(scaledMs(NewsPauseMs, *scale));
        }
        return status;
    }
    const auto found = serialDeviceOrReport(*target->serial, *project);
    if (!found)
        return 1;
    const QString device = *found;
    SerialLink serial;
    serial.setDrainMarginMs(scaledMs(SerialLink::DefaultDrainMarginMs, *scale));
    serial.setPortName(device);
    std::optional<BrightReading> reply;
    // The handler is installed before any transmission, so it can record a reply from the first
    // send onward.
    serial.setBrightHandler([&reply](const BrightReading& r) { reply = r; });
    // Unlike the TCP loop, the serial loop stops at the first failed transmission.
    for (std::size_t i = 0; i < built->size(); ++i) {
        const int r =
            reportSerial(serial.sendCom((*built)[i], s.baudIndex, s.tempset), (*built)[i].size());
        if (r != 0)
            return r;
        if (news && i == 0)
            PauseMs(scaledMs(NewsPauseMs, *scale));
    }
    if (commandArgs.positionals()[0] == "bright-query") {
        // The controller answers on the same line; give it a moment.
        for (int waited = 0; !reply && waited < BrightReplyWaitMs; waited += 50)
            PauseMs(50);
        if (!reply) {
            std::cerr << "沒有收到亮度控制器的回覆\n";
            return 1;
        }
        std::cout << "亮度: " << (reply->mode == BrightMode::Fixed ? "固定模式" : "自動模式")
                  << "，位置 " << reply->slider << "\n";
    }
    return 0;
}

} // namespace led::cli
