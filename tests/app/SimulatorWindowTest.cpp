/*
 * Drives the simulator window through the app fixture, checking what it shows and how long it
 * takes. setScreens writes each screen's Big5 text, matching attributes and effect bytes into the
 * project's document and reloads the editor grid. Each test then starts a run over a from/to range
 * and polls with waitUntil for the played screen, a lit panel image or the run's end. Other tests
 * check that the grid's page follows the played screen, the dots view choice, sizing at a new sign
 * width, GIF export against the command-line tool, and play timing and event-loop stalls.
 */
#include "AppFixture.h"
#include "app/sim/SimPanelView.h"
#include "app/sim/TfrmSim.h"
#include "core/text/Attributes.h"
#include "core/text/Cp950.h"
#include "support/Waits.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <iostream>

namespace led {
namespace {

using test::slack;

// n is the screen number. front and rear are narrowed to single bytes when stored, and stay is
// stored unchanged.
struct ScreenSpec
{
    int n;
    const char* text;
    int front, rear, stay;
};

// Writes the screens into the project and shows them in the editor's rows, so that the
// rows committed at "開始" carry them.
void setScreens(test::AppWindow& app, std::initializer_list<ScreenSpec> screens)
{
    Document& doc = app.workspace.project().document();
    for (const ScreenSpec& s : screens) {
        const Bytes text = big5(s.text);
        Bytes attr;
        // Builds one attribute byte for each text byte. A byte below 0x80 is a one-byte character
        // and gets red plus the single-byte flag. A higher byte starts a two-byte character, so
        // both its bytes get plain red and i skips the trailing one. For example, "AB" gives two
        // red single-byte attributes, and "甲" gives two plain red ones.
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (static_cast<unsigned char>(text[i]) < 0x80) {
                attr += static_cast<char>(AttrForeRed | AttrSingleByte);
            } else {
                attr += std::string(2, static_cast<char>(AttrForeRed));
                ++i;
            }
        }
        doc.content(s.n).text = text;
        doc.content(s.n).attr = attr;
        doc.screen(s.n).front = static_cast<std::uint8_t>(s.front);
        doc.screen(s.n).rear = static_cast<std::uint8_t>(s.rear);
        doc.screen(s.n).stay = s.stay;
    }
    app.window->grid().reloadRows();
}

// Scans rows top to bottom and stops at the first pixel whose red channel exceeds 128. An empty
// image gives false.
bool lit(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) > 128)
                return true;
    return false;
}

// How long the event loop was kept from running until cond() held.
long long longestStall(const std::function<bool()>& cond, int timeoutMs)
{
    // The meter exists only for the wait, so it measures gaps while cond is polled. The wait's own
    // result is ignored, so a timeout still reports the longest stall.
    const test::StallMeter meter;
    test::waitUntil(cond, timeoutMs);
    return meter.longestMs();
}

TEST(SimulatorWindow, PlaysTwoScreensAcrossAPageAndStopsOnClose)
{
    test::TempDir home;
    test::AppWindow app(home.path());
    // A second's stay each: time enough to see where the page is.
    setScreens(app, {{8, "甲", 17, 17, 1}, {9, "乙", 17, 17, 1}});
    ScreenGrid& grid = app.window->grid();
    // The grid starts at position 3, a page the run must leave and then restore on close.
    grid.setPosition(3);

    TfrmSim sim(app.workspace, grid, app.window.get());
    sim.show();
    EXPECT_EQ(sim.windowTitle(), QStringLiteral("模擬畫面"));
    // A reversed range is put in order.
    sim.fromEdit()->setValue(9);
    sim.toEdit()->setValue(8);
    sim.startButton()->click();
    EXPECT_EQ(sim.fromEdit()->value(), 8);
    EXPECT_EQ(sim.toEdit()->value(), 9);
    EXPECT_TRUE(sim.running());
    EXPECT_FALSE(sim.startButton()->isEnabled());
    EXPECT_EQ(sim.statusText(), QStringLiteral("模擬開始..."));

    // Screen 8 on the first page, screen 9 on the next; the run goes round.
    ASSERT_TRUE(test::waitUntil([&] { return sim.playedScreen() == 8; }, slack(3000)));
    EXPECT_EQ(grid.viewTop(), 0);
    ASSERT_TRUE(test::waitUntil([&] { return lit(sim.panelView()->image()); }, slack(3000)));
    ASSERT_TRUE(test::waitUntil([&] { return sim.playedScreen() == 9; }, slack(5000)));
    // While screen 9 plays, the grid's top row moves to 8, so the played screen is on view.
    EXPECT_EQ(grid.viewTop(), 8);
    ASSERT_TRUE(test::waitUntil([&] { return sim.playedScreen() == 8; }, slack(5000)));

    // Closed in the middle of an effect: the run ends and the page is back.
    sim.closeButton()->click();
    EXPECT_FALSE(sim.running());
    EXPECT_EQ(sim.result(), 6);
    EXPECT_EQ(grid.viewTop(), 3);
    // Timers run on for a while after the close. viewTop staying at 3 shows that no late step
    // moved the grid.
    test::runFor(slack(200)); // no step comes after the close
    EXPECT_EQ(grid.viewTop(), 3);
}

TEST(SimulatorWindow, AStopExitEndsTheRunAndTheViewChoiceIsKept)
{
    test::TempDir home;
    test::AppWindow app(home.path());
    setScreens(app, {{1, "甲", 17, 24, 0}, {2, "乙", 17, 17, 0}});
    TfrmSim sim(app.workspace, app.window->grid(), app.window.get());
    sim.show();
    sim.toEdit()->setValue(2);
    sim.dotsBox()->setChecked(false);
    // Unchecking the box changes the project's setting at once, before any run.
    EXPECT_FALSE(app.workspace.project().simulatorDots());
    const QSize pixels = sim.size();
    sim.startButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return !sim.running(); }, slack(3000)));
    // The range reaches screen 2, yet the run ends with screen 1 as the last one played. This is
    // the stop exit the test names.
    EXPECT_EQ(sim.playedScreen(), 1);
    EXPECT_EQ(sim.statusText(), QStringLiteral("模擬結束。"));
    EXPECT_TRUE(sim.startButton()->isEnabled());
    EXPECT_TRUE(lit(sim.panelView()->image())); // the picture stays

    sim.dotsBox()->setChecked(true);
    // Turning dots back on makes the window wider than the size recorded before the run.
    EXPECT_GT(sim.width(), pixels.width());
    EXPECT_TRUE(app.workspace.project().simulatorDots());
    // saveINI writes BAKART.INI into the data folder, where dots on appears as SIMLED=1.
    ASSERT_TRUE(app.workspace.project().saveINI());
    QFile ini(app.data(QStringLiteral("BAKART.INI")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("SIMLED=1"));
}

// The editor keeps one window: a showing after the sign configuration changed lays out and
// plays at the new width, with the view choice as the project has it.
TEST(SimulatorWindow, ShowingAgainTakesUpTheSignWidthAndTheViewChoice)
{
    test::TempDir home;
    test::AppWindow app(home.path());
    Project& project = app.workspace.project();
    project.settings().signWidth = 10;
    TfrmSim sim(app.workspace, app.window->grid(), app.window.get());
    sim.show();
    // The expected panel size comes from the view's own sizeFor applied to that width's display
    // surface. This tests the rule rather than fixed pixel counts.
    const auto viewFor = [&](int signWidth) {
        const sim::Surfaces s = sim::Surfaces::forSignWidth(signWidth);
        return sim.panelView()->sizeFor(s.display.width(), s.display.height());
    };
    EXPECT_EQ(sim.panelView()->size(), viewFor(10));
    sim.hide();

    project.settings().signWidth = 20;
    // The project's choice is set opposite to the box, so the next show must take its value from
    // the project.
    project.setSimulatorDots(!sim.dotsBox()->isChecked());
    sim.show();
    EXPECT_EQ(sim.dotsBox()->isChecked(), project.simulatorDots());
    EXPECT_EQ(sim.panelView()->dots(), project.simulatorDots());
    EXPECT_EQ(sim.panelView()->size(), viewFor(20));

    setScreens(app, {{1, "甲", 17, 24, 0}});
    sim.toEdit()->setValue(1);
    sim.startButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return lit(sim.panelView()->image()); }, slack(3000)));
    // The played frame, not only the widget, has the size for width 20.
    EXPECT_EQ(sim.panelView()->image().size(), viewFor(20));
    sim.closeButton()->click();
}

TEST(SimulatorWindow, MenuEntryAndToolButtonOpenIt)
{
    test::TempDir home;
    test::AppWindow app(home.path());
    int shownTo = 0;
    for (const char* name : {"Simulate", "sbSim"}) {
        auto* action = app.window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        bool seen = false;
        // trigger opens the window modally and returns only after it closes. This zero-delay
        // callback therefore runs inside that modal loop and finds the window as the active modal
        // widget.
        QTimer::singleShot(0, [&] {
            auto* sim = qobject_cast<TfrmSim*>(QApplication::activeModalWidget());
            seen = sim != nullptr;
            if (!sim)
                return;
            // The range stays as it was left between showings.
            auto* to = sim->findChild<QSpinBox*>(QStringLiteral("seTo"));
            shownTo = to->value();
            // The first entry leaves 7 in the field. The second entry reads it back, so shownTo
            // being 7 shows the range is kept between showings.
            to->setValue(7);
            sim->closeButton()->click();
        });
        // This fallback closes any modal window left open, so a window that never closes cannot
        // hang the test.
        QTimer::singleShot(slack(5000), [] {
            if (auto* w = QApplication::activeModalWidget())
                w->close();
        });
        action->trigger();
        EXPECT_TRUE(seen) << name;
    }
    EXPECT_EQ(shownTo, 7);
}

TEST(SimulatorWindow, GifExportEqualsTheCommandLinesFile)
{
    test::TempDir home;
    test::AppWindow app(home.path());
    setScreens(app, {{1, "甲乙", 31, 18, 1}, {2, "AB", 22, 31, 0}, {3, "丙", 0, 17, 0}});
    // The file dialog's next answer is gif.CFG, which saveAsClick takes to save the project for
    // the command-line run.
    app.dialogs->files.push_back(app.data(QStringLiteral("gif.CFG")));
    app.window->saveAsClick();
    ASSERT_TRUE(QFile::exists(app.data(QStringLiteral("gif.CFG"))));

    TfrmSim sim(app.workspace, app.window->grid(), app.window.get());
    // A fixed seed and start time make the export repeatable. The command line gets the same seed
    // and time, plus the project's zoom as its scale, so the two files can be compared byte for
    // byte.
    sim.setSeed(42);
    sim.setStartTime(*LocalDateTime::parse("2026-12-09T09:05:07"));
    sim.show();
    sim.toEdit()->setValue(3);
    const QString mine = app.data(QStringLiteral("window.gif"));
    app.dialogs->files.push_back(mine);
    bool ok = false;
    QObject::connect(&sim, &TfrmSim::exportFinished, [&](bool done) { ok = done; });
    sim.exportButton()->click();
    // The export runs while the event loop keeps going. Its button stays off until exporting()
    // turns false.
    EXPECT_FALSE(sim.exportButton()->isEnabled());
    ASSERT_TRUE(test::waitUntil([&] { return !sim.exporting(); }, slack(20000)));
    ASSERT_TRUE(ok) << app.dialogs->shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sim.statusText(), QStringLiteral("GIF已存檔。"));

    const QString theirs = app.data(QStringLiteral("cli.gif"));
    QProcess cli;
    cli.start(QStringLiteral(LEDCAPTION_CLI_PROGRAM),
              {QStringLiteral("simulate"), app.data(QStringLiteral("gif.CFG")),
               QStringLiteral("--from"), QStringLiteral("1"), QStringLiteral("--to"),
               QStringLiteral("3"), QStringLiteral("--seed"), QStringLiteral("42"),
               QStringLiteral("--at"), QStringLiteral("2026-12-09T09:05:07"),
               QStringLiteral("--scale"), QString::number(app.workspace.project().zoom()),
               QStringLiteral("--out"), theirs});
    ASSERT_TRUE(cli.waitForFinished(slack(20000)));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    QFile a(mine), b(theirs);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    // The size floor keeps two empty files from passing as equal.
    EXPECT_GT(bytes.size(), 1000);
    EXPECT_TRUE(bytes == b.readAll());

    // Closing during an export leaves no file, finished or not.
    const QString dropped = app.data(QStringLiteral("dropped.gif"));
    app.dialogs->files.push_back(dropped);
    // Exporting all 254 screens lasts long enough for the close to land mid-export.
    sim.toEdit()->setValue(254);
    sim.exportButton()->click();
    sim.closeButton()->click();
    EXPECT_FALSE(sim.exporting());
    EXPECT_FALSE(QFile::exists(dropped));
    // Only window.gif and cli.gif may remain. Hidden files are listed too, so a leftover hidden
    // partial file would also raise the count.
    EXPECT_EQ(QDir(app.data(QString()))
                  .entryList(QDir::Hidden | QDir::Files)
                  .filter(QStringLiteral(".gif"))
                  .size(),
              2);
}

// The played time of a range against the sum of its steps' delays, and the event loop
// while the heaviest pixel effects play on the widest sign.
TEST(SimulatorWindow, KeepsTimeAndTheEventLoopRunning)
{
    test::TempDir home;
    test::AppWindow app(home.path());
    {
        std::initializer_list<ScreenSpec> ten = {
            {1, "一", 17, 17, 0}, {2, "二", 18, 17, 0}, {3, "三", 17, 17, 0}, {4, "四", 17, 17, 0},
            {5, "五", 17, 17, 0}, {6, "六", 17, 17, 0}, {7, "七", 17, 17, 0}, {8, "八", 17, 17, 0},
            {9, "九", 17, 17, 0}, {10, "十", 17, 24, 0}};
        setScreens(app, ten);
        TfrmSim sim(app.workspace, app.window->grid(), app.window.get());
        sim.show();
        sim.toEdit()->setValue(10);
        sim.startButton()->click();
        ASSERT_TRUE(test::waitUntil([&] { return !sim.running(); }, slack(60000)));
        ASSERT_EQ(sim.playedScreen(), 10);
        // due is the sum of the steps' delays and off is how far the last showing landed from it.
        // With due at 2000 ms, off may be up to 60 ms times SlackFactor.
        const double due = static_cast<double>(sim.dueAtMs());
        const double off = static_cast<double>(sim.shownAtMs()) - due;
        std::cout << "10 screens: steps sum " << due << " ms, shown after " << sim.shownAtMs()
                  << " ms (" << 100.0 * off / due << " %)\n";
        EXPECT_GT(due, 2000);
        EXPECT_LE(std::abs(off), 0.03 * due * test::SlackFactor);
    }

    app.workspace.project().settings().signWidth = 40;
    app.window->grid().reloadRows();
    const std::string wide(80, 'W');
    // Five two-byte characters plus 70 single-byte letters give an 80-byte text.
    const std::string text = "字幕機模擬" + wide.substr(0, 70);
    setScreens(app, {{1, text.c_str(), 18, 18, 0},
                     {2, text.c_str(), 22, 22, 0},
                     {3, text.c_str(), 17, 26, 0},
                     {4, "止", 17, 24, 0}});
    TfrmSim sim(app.workspace, app.window->grid(), app.window.get());
    sim.show();
    sim.toEdit()->setValue(4);
    sim.startButton()->click();
    // The stall is measured over the whole run of the four screens on the 40-wide sign.
    const long long stall = longestStall([&] { return !sim.running(); }, slack(60000));
    EXPECT_FALSE(sim.running());
    std::cout << "sign width 40, stripes/snow/inverse blink: longest stall " << stall
              << " ms, latest step " << sim.worstLateMs() << " ms late\n";
    EXPECT_LE(stall, slack(50));
}

} // namespace
} // namespace led
