/*
 * Turns a parsed command line into the byte transmissions for the sign, choosing the command by
 * the first positional word and checking its arguments and options first. On bad input it puts a
 * message in error and returns nothing. Most commands are built from the project's settings after
 * the unit list has been normalized. "config" also writes the sign's colour and width into those
 * settings, and "baud" calls getdisplay on them first. commandValueOptions supplies the option
 * names that take a value, for the caller to hand to Args.
 */
#include "cli/CommandBuilder.h"

#include "cli/Output.h"
#include "core/document/WeeklySchedule.h"
#include "core/protocol/BaudRates.h"
#include "core/protocol/Bright.h"
#include "core/protocol/ControlCommands.h"
#include "core/protocol/Frames.h"
#include "core/protocol/InsertFrames.h"
#include "core/protocol/Schedule.h"
#include "core/text/Cp950.h"
#include "qtsupport/LocalNow.h"

#include <charconv>

namespace led::cli {
namespace {

// Empty or partly numeric text fails, so value_or("") turns a missing option into the same failure
// as a bad one.
std::optional<int> number(const std::string& text, int lo, int hi)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
        return std::nullopt;
    return v;
}

} // namespace

std::set<std::string> commandValueOptions(std::set<std::string> more)
{
    // Adds to the caller's extra names; since this is a set, a name given twice is kept once.
    for (const char* name : {"at", "width", "colour", "line", "count", "text", "slot", "unit",
                             "mode", "level", "rate"})
        more.insert(name);
    return more;
}

std::optional<std::vector<Bytes>> buildCommand(const Args& args, Project& project,
                                               std::string& error)
{
    auto& settings = project.settings();
    // The commands sent to the selected units see the unit-0 fallback applied first.
    auto addressed = [&settings]() -> const TSystemparameter& {
        normalizeUnitList(settings);
        return settings;
    };
    const auto& words = args.positionals();
    // The caller must pass at least the command name as a positional.
    const std::string& name = words[0];
    auto argument = [&](std::size_t i) -> std::optional<std::string> {
        if (i < words.size())
            return words[i];
        return std::nullopt;
    };
    using Result = std::optional<std::vector<Bytes>>;
    auto fail = [&error](std::string message) -> Result {
        error = std::move(message);
        return std::nullopt;
    };

    if (name == "open" || name == "close")
        return Result({powerTransmission(addressed(), name == "open")});
    if (name == "version")
        return Result({versionTransmission(addressed())});
    if (name == "selftest")
        return Result({selfTestTransmission(addressed())});
    if (name == "clear")
        return Result({clearTransmission(addressed())});
    if (name == "timer-off")
        return Result({timerOffTransmission(addressed())});
    if (name == "time") {
        LocalDateTime t = localNow();
        if (const auto at = args.value("at")) {
            const auto parsed = LocalDateTime::parse(*at);
            if (!parsed)
                return fail("時間格式應為 YYYY-MM-DDTHH:MM:SS: " + *at);
            t = *parsed;
        }
        return Result({setTimeTransmission(addressed(), t)});
    }
    if (name == "unit") {
        // For example, "unit 256" or "unit" with no number both end in the 0–255 message.
        const auto n = argument(1) ? number(*argument(1), 0, 255) : std::nullopt;
        if (!n)
            return fail("台號應為 0–255");
        return Result({unitNumberTransmission(addressed(), static_cast<std::uint8_t>(*n))});
    }
    if (name == "config") {
        // 0 stands for any width that parseSignWidth does not accept, including a missing --width.
        const int width = parseSignWidth(args.value("width").value_or("")).value_or(0);
        const std::string colour = args.value("colour").value_or("");
        if (width == 0)
            return fail("--width 應為 1–255 的整數");
        if (colour != "mono" && colour != "colour")
            return fail("--colour 應為 mono 或 colour");
        // The settings are changed before the frame is built, so the transmission sees the new
        // width. "mono" maps to 1 and "colour" to 2.
        applySignConfig(settings, colour == "mono" ? 1 : 2, width);
        return Result({signConfigTransmission(addressed(), width)});
    }
    if (name == "news") {
        const auto n =
            argument(1) ? number(*argument(1), NewsCountMin, NewsCountMax) : std::nullopt;
        if (!n)
            return fail("新聞則數應為 1–10");
        return Result(newsTransmissions(addressed(), *n));
    }
    if (name == "insert" || name == "insert-auto") {
        const bool manual = name == "insert";
        // "insert" reads --line in 1–10, and "insert-auto" reads --slot in 0–9. -1 marks a failure
        // because 0 is a valid slot.
        const int which = number(args.value(manual ? "line" : "slot").value_or(""), manual ? 1 : 0,
                                 manual ? 10 : 9)
                              .value_or(-1);
        const int count = number(args.value("count").value_or(""), 1, 250).value_or(0);
        const auto text = args.value("text");
        if (which < 0)
            return fail(manual ? "--line 應為 1–10" : "--slot 應為 0–9");
        if (count == 0)
            return fail("--count 應為 1–250");
        if (!text)
            return fail("缺少選項 --text");
        // The checks run in order (place, count, presence, Big5 conversion, then wire safety), and
        // only the first failure is reported.
        const auto big5Text = utf8ToCp950(*text);
        if (!big5Text)
            return fail("插播文字含有 Big5 沒有的字: " + *text);
        if (!isSafeWireText(*big5Text))
            return fail(texts::InsertTextHasControls);
        const auto w = static_cast<std::uint8_t>(which);
        const auto c = static_cast<std::uint8_t>(count);
        return Result({manual ? manualInsert(addressed(), w, c, *big5Text)
                              : automaticInsert(addressed(), w, c, *big5Text)});
    }
    if (name == "schedule") {
        WeeklySchedule schedule;
        // Without a file argument, the schedule path from the settings is loaded.
        const std::filesystem::path file =
            argument(1) ? std::filesystem::path(*argument(1)) : settings.schPath;
        if (auto r = schedule.load(file); !r)
            return fail("無法讀取定時表: " + r.error);
        const ScheduleSend send = scheduleTransmission(addressed(), schedule);
        if (!send)
            return fail(send.error);
        return Result({send.bytes});
    }
    if (name == "bright-query")
        return Result({brightQuery()});
    if (name == "bright") {
        const auto unit = args.value("unit");
        const auto mode = args.value("mode");
        const int level =
            number(args.value("level").value_or(""), BrightSliderMin, BrightSliderMax).value_or(0);
        // The unit must be a single character '0'–'9'. It is passed on as that character, not as a
        // number.
        if (!unit || unit->size() != 1 || (*unit)[0] < '0' || (*unit)[0] > '9')
            return fail("--unit 應為 0–9");
        if (!mode || (*mode != "fixed" && *mode != "auto"))
            return fail("--mode 應為 fixed 或 auto");
        // 0 is the failure marker, so a level that is missing or outside
        // BrightSliderMin–BrightSliderMax fails here.
        if (level == 0)
            return fail("--level 應為 1–255");
        return Result({brightSetFrame(
            (*unit)[0], *mode == "fixed" ? BrightMode::Fixed : BrightMode::Automatic, level)});
    }
    if (name == "baud") {
        // Any integer in range that baudCodeForRate does not map, for example 57600, ends in the
        // same message as a non-number.
        const auto rate =
            args.value("rate") ? number(*args.value("rate"), 1, 1000000) : std::nullopt;
        const auto code = rate ? baudCodeForRate(*rate) : std::nullopt;
        if (!code)
            return fail("--rate 應為 1200、2400、4800、9600、19200 或 38400");
        // This uses the settings directly after getdisplay, instead of through addressed().
        getdisplay(settings);
        return Result({baudChangeTransmission(settings, *code)});
    }
    return fail("不明的命令: " + name);
}

} // namespace led::cli
