/*
 * Implements the simulate subcommand. It builds a RunPlan for a range of screens, plays it through
 * a Player for the requested passes, and hands each step's picture to up to three outputs: an
 * animated GIF, a staged folder of numbered PNG frames, and a timeline on standard output. SIGINT,
 * SIGTERM and SIGPIPE only set a flag; the step callback and the pass loop check it, and
 * afterwards the unfinished GIF and folder are discarded. The GIF and folder are finished or
 * committed only when every step succeeded.
 */
#include "cli/SimulateCommand.h"

#include "cli/Args.h"
#include "cli/Output.h"
#include "cli/ProjectLoader.h"
#include "cli/StagedOutput.h"
#include "core/document/CodeTables.h"
#include "core/sim/Player.h"
#include "core/sim/RunPlan.h"
#include "core/sim/SimulationRun.h"
#include "gif/GifWriter.h"
#include "gif/SimulationGif.h"
#include "qtsupport/LocalNow.h"
#include "qtsupport/PictureImage.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <unistd.h>

namespace led::cli {

const char* const SimulateUsage =
    R"(用法: ledcaption-cli simulate PROJECT.CFG [--from A] [--to B] [--out FILE.gif]
                              [--scale K] [--passes N] [--at YYYY-MM-DDTHH:MM:SS]
                              [--seed S] [--frames DIR] [--timeline]

模擬字幕機播放幕號 A 至 B (1–254，預設 1 至 1)，包括進場、停留、退場與分割。
  --out FILE.gif  存成動畫 GIF，每格的時間即各步驟的等待時間；短於 20 毫秒的步驟
                  併入下一格 (瀏覽器會把更短的一格放慢)，總時間不變
  --scale K       每一點放大成 K × K 點 (1–16，預設 1)
  --passes N      播放次數 (1–1000，預設 1)；「停止」退場會提前結束
  --at TIME       時間、日期顯示所用的起始時刻 (預設為現在)
  --seed S        「隨機變幻」所用的亂數種子
  --frames DIR    每一步驟另存一張 PNG
  --timeline      列出每一步驟的起始時間、等待時間、幕號與效果

圖檔與圖片資料夾完成後才換上；寫入失敗或中斷 (Ctrl+C) 時不留下殘缺的檔案。
在終端機上執行時，標準錯誤輸出會顯示進度與預估剩餘時間。
)";

namespace {

// Names one step for the timeline, with entry and exit effect codes named through the code tables.
// An unlisted kind gives an empty name.
std::string segmentName(const sim::TimelineEntry& e)
{
    switch (e.kind) {
    case sim::SegmentKind::Clear:
        return "清除畫面";
    case sim::SegmentKind::EmptyWait:
        return "空白等待";
    case sim::SegmentKind::Entry:
        return "進場 " + entryEffectName(e.code);
    case sim::SegmentKind::Stay:
        return "停留";
    case sim::SegmentKind::Exit:
        return "退場 " + exitEffectName(e.code);
    case sim::SegmentKind::Stop:
        return "模擬結束";
    }
    return {};
}

// The signal that asked the run to stop, 0 while none did. The handler only notes it: the
// render loop looks at it between steps and removes its unfinished output itself.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void requestStop(int signal)
{
    g_stopSignal = signal;
}

// sa_flags stays 0 from value-initialisation. Catching SIGPIPE lets a closed pipe on the timeline
// output end the run through the flag instead of the default termination.
void installStopHandlers()
{
    struct sigaction action
    {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGPIPE})
        sigaction(signal, &action, nullptr);
}

// Accepts only "frame-" plus at least one digit plus ".png", such as frame-000012.png, which is
// the pattern of the names written below.
bool isFrameName(const std::string& name)
{
    constexpr std::string_view Head = "frame-", Tail = ".png";
    if (name.size() <= Head.size() + Tail.size() || !name.starts_with(Head) ||
        !name.ends_with(Tail))
        return false;
    return std::all_of(name.begin() + Head.size(), name.end() - Tail.size(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Returns an empty array when PNG encoding fails, and the caller treats that as a write error.
QByteArray pngBytes(const Picture& picture, int scale)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!toQImage(picture, scale).save(&buffer, "PNG"))
        bytes.clear();
    return bytes;
}

// "done/total steps, time left" on one line of a terminal, a few times a second at most.
class Progress
{
public:
    // Progress is shown only when standard error is a terminal, so redirected logs get no
    // carriage-return lines.
    Progress() : m_enabled(::isatty(STDERR_FILENO) == 1), m_start(Clock::now()), m_last(m_start) {}

    void update(long long done, long long total)
    {
        if (!m_enabled || done <= 0)
            return;
        const auto now = Clock::now();
        if (now - m_last < std::chrono::milliseconds(250))
            return;
        m_last = now;
        // total is raised to done so the percentage never passes 100 and the time left never goes
        // negative. For example, 30 s after 100 of 400 steps gives 30 × 300 / 100 = 90 s left,
        // shown as 0:01:30 at 25%.
        total = std::max(total, done);
        const double elapsed = std::chrono::duration<double>(now - m_start).count();
        const long long left =
            static_cast<long long>(elapsed * static_cast<double>(total - done) / done + 0.5);
        char line[128];
        std::snprintf(line, sizeof line,
                      "\r模擬中 %lld/%lld 步 (%d%%)，約剩 %lld:%02lld:%02lld\x1b[K", done, total,
                      static_cast<int>(100 * done / total), left / 3600, left / 60 % 60, left % 60);
        std::cerr << line << std::flush;
        m_shown = true;
    }

    void clear()
    {
        if (m_shown)
            std::cerr << "\r\x1b[K" << std::flush;
        m_shown = false;
    }

private:
    using Clock = std::chrono::steady_clock;
    bool m_enabled;
    bool m_shown = false;
    Clock::time_point m_start, m_last;
};

struct Options
{
    int from = 1, to = 1, scale = 1, passes = 1;
    std::optional<int> seed;
    LocalDateTime start;
};

// Each numeric option is checked only when given, and the first invalid one stops parsing with its
// message in error. The start time is the current local time unless --at parses.
std::optional<Options> readOptions(const Args& args, std::string& error)
{
    Options o;
    const auto number = [&](const char* name, int lo, int hi, int& into) {
        if (!args.value(name))
            return true;
        const auto v = args.integer(name, lo, hi, error);
        if (v)
            into = *v;
        return v.has_value();
    };
    if (!number("from", 1, ScreenCount, o.from) || !number("to", 1, ScreenCount, o.to) ||
        !number("scale", 1, 16, o.scale) || !number("passes", 1, 1000, o.passes))
        return std::nullopt;
    if (args.value("seed")) {
        int seed = 0;
        if (!number("seed", 0, std::numeric_limits<int>::max(), seed))
            return std::nullopt;
        o.seed = seed;
    }
    o.start = localNow();
    if (const auto at = args.value("at")) {
        const auto parsed = LocalDateTime::parse(*at);
        if (!parsed) {
            error = "時間格式錯誤: " + *at;
            return std::nullopt;
        }
        o.start = *parsed;
    }
    return o;
}

} // namespace

int runSimulate(int argc, char** argv)
{
    Args args(argc, argv, 2, {"from", "to", "out", "scale", "passes", "at", "seed", "frames"},
              {"timeline", "help"});
    if (args.flag("help")) {
        std::cout << SimulateUsage;
        return 0;
    }
    // At least one of --out, --frames or --timeline is required.
    const bool wantsOutput = args.value("out") || args.value("frames") || args.flag("timeline");
    if (!args.ok() || args.positionals().size() != 1 || !wantsOutput) {
        std::cerr << (args.ok() ? "" : args.error() + "\n") << SimulateUsage;
        return 2;
    }
    std::string error;
    const auto options = readOptions(args, error);
    if (!options) {
        std::cerr << error << "\n";
        return 2;
    }
    auto project = loadProject(args.positionals()[0], std::cerr);
    if (!project)
        return 1;

    const int signWidth = std::max(project->settings().signWidth, 1);
    sim::Surfaces surfaces = sim::Surfaces::forSignWidth(signWidth);
    // Without --seed the random source is seeded from std::random_device, so random effects can
    // differ from run to run.
    const sim::RandomSource random = sim::seededRandom(
        options->seed ? static_cast<unsigned>(*options->seed) : std::random_device{}());
    sim::RunSettings settings;
    settings.from = options->from;
    settings.to = options->to;
    settings.maxLength = 2 * signWidth;
    settings.colorSet = project->settings().colorSet;
    settings.start = options->start;
    sim::RunPlan plan(project->document(), project->glyphs(), settings, random);

    // The handlers are installed before any output is opened, so an interrupt at any point during
    // the run reaches the flag that the cleanup below checks.
    installStopHandlers();
    std::unique_ptr<GifWriter> gif;
    if (const auto out = args.value("out")) {
        gif = std::make_unique<GifWriter>(*out, surfaces.display.width(), surfaces.display.height(),
                                          options->scale);
        if (!gif->ok()) {
            std::cerr << "無法寫入圖檔: " << gif->error() << "\n";
            return 1;
        }
    }
    std::unique_ptr<StagedFolder> frames;
    if (const auto dir = args.value("frames")) {
        frames = std::make_unique<StagedFolder>(*dir, isFrameName);
        if (!frames->ok()) {
            std::cerr << "無法寫入圖檔: " << frames->error() << "\n";
            return 1;
        }
    }
    const bool timeline = args.flag("timeline");

    long long done = 0;
    bool failed = false;
    Progress progress;
    // Once a stop signal or failure is seen, later steps are skipped. done counts only handled
    // steps, which also numbers the frame files from 000001.
    sim::Player player(surfaces, [&](const Picture& display, const sim::TimelineEntry& e) {
        if (g_stopSignal || failed)
            return;
        ++done;
        if (gif) {
            gif->add(display, e.delayMs);
            failed = !gif->ok();
        }
        if (frames && !failed) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%06lld.png", done);
            const QByteArray png = pngBytes(display, options->scale);
            if (png.isEmpty()) {
                std::cerr << "無法寫入圖檔: " << name << ": PNG\n";
                failed = true;
            } else if (!frames->writeFile(name, std::string_view(png.constData(), png.size()))) {
                failed = true;
            }
        }
        if (timeline) {
            char line[64];
            std::snprintf(line, sizeof line, "%10.3f s  %6d ms  幕 %3d  ", e.startUs / 1e6,
                          e.delayMs, e.screen);
            std::cout << line << segmentName(e) << "\n";
            if (!std::cout) {
                std::cerr << "無法輸出步驟列表\n";
                failed = true;
            }
        }
    });
    player.setKeepTimeline(false);
    // The continue predicate lets playPasses stop early on a signal or a write failure. The
    // progress callback receives the steps played so far and the total.
    playPasses(
        plan, player, options->passes, [&] { return !g_stopSignal && !failed; },
        [&](long long played, long long total) { progress.update(played, total); });
    progress.clear();
    // The final flush catches a write error in buffered timeline output that the per-line check
    // did not see.
    if (timeline && !std::cout.flush() && !failed) {
        std::cerr << "無法輸出步驟列表\n";
        failed = true;
    }

    if (g_stopSignal) {
        // Whatever was begun goes with the run.
        gif.reset();
        frames.reset();
        const char* why = g_stopSignal == SIGINT    ? "Ctrl+C"
                          : g_stopSignal == SIGPIPE ? "輸出的另一端已關閉"
                                                    : "收到終止要求";
        std::cerr << "模擬已中斷 (" << why << ")，未留下輸出檔\n";
        // The exit status is 128 plus the signal number, such as 130 for SIGINT.
        return 128 + g_stopSignal;
    }
    // finish and commit are tried only while nothing has failed, GIF first, so a failed GIF leaves
    // the frames folder uncommitted.
    if (gif && !failed && !gif->finish())
        failed = true;
    if (frames && !failed && !frames->commit())
        failed = true;
    if (failed) {
        if (gif && !gif->ok())
            std::cerr << "無法寫入圖檔: " << gif->error() << "\n";
        if (frames && !frames->ok())
            std::cerr << "無法寫入圖檔: " << frames->error() << "\n";
        return 1;
    }
    return 0;
}

} // namespace led::cli
