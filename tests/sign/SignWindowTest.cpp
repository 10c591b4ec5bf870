/*
 * Tests drive a Sign with encoded uploads and with power, insert and time transmissions, sent
 * either straight in or over TCP, and check what the SignWindow built on it shows: its panel, its
 * playback, its clock label and its transmission log. The fixture builds a two-column sign with a
 * fixed clock, so effects take few steps and the clock text is predictable. It also builds the
 * window on top of that sign. The widgets application must exist before any of these, which the
 * WithWidgetsApp base ensures. Further tests cover the round trip of glyph codes, how inserts are
 * cut into screens, the bounds of the transmission log, and how long the event loop stalls under
 * full uploads.
 */
#include "sign/window/SignWindow.h"

#include "core/protocol/ControlCommands.h"
#include "core/protocol/InsertFrames.h"
#include "core/protocol/UploadEncoder.h"
#include "core/text/Attributes.h"
#include "core/text/Cp950.h"
#include "sign/Sign.h"
#include "sign/SignProgram.h"
#include "sign/TcpTransport.h"
#include "sign/window/SignPanel.h"
#include "sign/window/SignPlayback.h"
#include "sign/window/TransmissionLog.h"
#include "support/Waits.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTcpSocket>
#include <QTimer>

#include <iostream>

#include <gtest/gtest.h>

#include <random>

namespace led {
namespace {

using test::waitUntil;

// Creates the one QApplication on first call and returns the existing one afterwards. argc and
// argv are static because QApplication keeps referring to them for as long as it lives.
QApplication& ensureWidgetsApp()
{
    static int argc = 1;
    static char name[] = "ledcaption-test";
    static char* argv[] = {name, nullptr};
    // The offscreen platform lets the widgets run without a display, unless the environment
    // already picks a platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
    return *qApp;
}

// Counts as shown when any pixel of the model picture is other than black.
bool lit(const Picture& p)
{
    return std::any_of(p.pixels().begin(), p.pixels().end(), [](Rgb c) { return c != RgbBlack; });
}

// Checks the painted widget rather than the model: any pixel whose red channel is above 128
// counts, since the test uploads use red foreground.
bool imageLit(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) > 128)
                return true;
    return false;
}

// Before any member: the window needs the application.
struct WithWidgetsApp
{
    WithWidgetsApp() { ensureWidgetsApp(); }
};

// Bases are built before members, so the application exists before sign and window are constructed
// below.
struct SignWindowTest : ::testing::Test, WithWidgetsApp
{
    SignWindowTest()
    {
        // These settings address unit 0 with colour set 2 and width 2, to match narrow().
        s.colorSet = 2;
        s.machine[0] = 1;
        s.signWidth = 2;
    }

    // A narrow sign: effects that move across it take few steps.
    static SignModel narrow()
    {
        SignState state;
        state.width = 2;
        return SignModel(state);
    }

    static Sign::Options quiet()
    {
        Sign::Options o;
        o.clock = [] { return LocalDateTime::at(2026, 3, 7, 14, 5, 39); };
        return o;
    }

    // Screens 1.. with the given texts: at once in, a second's stay, no exit.
    Bytes upload(const std::vector<std::string>& texts, int unit = 0)
    {
        // Copies the settings but addresses only the given unit. With unit 7 the set goes to
        // machine[7], which this sign does not answer to.
        TSystemparameter to = s;
        to.machine = {};
        to.machine[static_cast<std::size_t>(unit)] = 1;
        Document doc;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Screens are numbered from 1, while encodeScreens takes a 0-based range. Two texts
            // fill screens 1 and 2 and are encoded as 0..1.
            const int n = static_cast<int>(i) + 1;
            doc.content(n).text = big5(texts[i]);
            // There is one attribute byte per text byte, all of them red foreground.
            doc.content(n).attr = Bytes(doc.content(n).text.size(), char(AttrForeRed));
            doc.screen(n).front = 17;
            doc.screen(n).stay = 1;
        }
        return encodeScreens(doc, to, GlyphTable::blank(), 0, static_cast<int>(texts.size()) - 1,
                             {})
            .bytes;
    }

    void take(const Bytes& bytes) { sign.take(bytes, line); }
    const Picture& shown() const { return window.panel()->picture(); }

    TSystemparameter s;
    // Members are built in declaration order, so sign exists before the window that is given it.
    Sign sign{narrow(), quiet()};
    LineAddressing line;
    SignWindow window{sign, [] { return LocalDateTime::at(2026, 3, 7, 14, 5, 39); }};
};

TEST_F(SignWindowTest, ShowsAScreenReceivedOverTcp)
{
    TcpTransport tcp(sign);
    QString error;
    // Port 0 lets the system pick a free port, which tcp.port() then reports.
    ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
    window.show();
    // Gives the window time to paint while nothing is stored, so the check below sees a real
    // blank.
    test::runFor(test::slack(50));
    EXPECT_FALSE(lit(shown())) << "nothing stored yet";

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, tcp.port());
    ASSERT_TRUE(waitUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    const Bytes bytes = upload({"測試"});
    client.write(bytes.data(), static_cast<qint64>(bytes.size()));
    ASSERT_TRUE(waitUntil([&] { return lit(shown()); }));
    // grab() paints the panel, so this proves the picture reached the screen and not only the
    // model.
    EXPECT_TRUE(imageLit(window.panel()->grab().toImage()));
    const QString listed = window.log()->toPlainText();
    EXPECT_TRUE(listed.contains(QStringLiteral("傳輸 1"))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("測試"))) << listed.toStdString();
}

// Power, inserts and uploads steer the play as they would on a sign.
TEST_F(SignWindowTest, FollowsPowerInsertsAndUploads)
{
    take(upload({"一", "二"}));
    ASSERT_TRUE(waitUntil([&] { return lit(shown()); }));

    // Power off stops playback, blanks the panel and sets the caption.
    take(powerTransmission(s, false));
    EXPECT_FALSE(window.playback()->running());
    EXPECT_FALSE(lit(shown()));
    EXPECT_EQ(window.panel()->caption(), QStringLiteral("電源關閉"));
    take(upload({"三", "四"})); // stored while closed, shown once opened
    EXPECT_FALSE(lit(shown()));

    take(powerTransmission(s, true));
    EXPECT_TRUE(window.panel()->caption().isEmpty());
    // Power on clears the caption, and the set stored while the sign was off starts playing.
    ASSERT_TRUE(waitUntil([&] { return lit(shown()); }));

    take(manualInsert(s, 1, 1, big5("插播")));
    // While the insert plays, its text leads the activity string.
    EXPECT_TRUE(window.playback()->activity().startsWith(QStringLiteral("插播")))
        << window.playback()->activity().toStdString();
    // In and out once, then the program again.
    ASSERT_TRUE(
        waitUntil([&] { return window.playback()->activity().startsWith(QStringLiteral("第")); },
                  test::slack(15000)));

    // A set for another sign changes nothing; the same set again starts over, as a new one.
    const auto atSecond = [&] {
        return waitUntil([&] { return window.playback()->activity() == QStringLiteral("第 2 幕"); },
                         test::slack(5000));
    };
    ASSERT_TRUE(atSecond());
    // This set addresses unit 7, so playback stays where it was.
    take(upload({"三", "四"}, 7));
    EXPECT_EQ(window.playback()->activity(), QStringLiteral("第 2 幕"));
    take(upload({"三", "四"}));
    // The same set again restarts at screen 1 instead of being ignored as a repeat.
    EXPECT_EQ(window.playback()->activity(), QStringLiteral("第 1 幕"));
    ASSERT_TRUE(atSecond());
    take(upload({"五"}));
    // A single-screen set restarts at screen 1. It stays there after further steps because there
    // is no second screen to move to.
    EXPECT_EQ(window.playback()->activity(), QStringLiteral("第 1 幕"));
    const long long before = window.playback()->steps();
    ASSERT_TRUE(waitUntil([&] { return window.playback()->steps() > before; }));
    EXPECT_EQ(window.playback()->activity(), QStringLiteral("第 1 幕"));

    // An insert of blanks shows nothing and leaves the program playing.
    take(manualInsert(s, 2, 5, "    "));
    // Blanks give an insert with no screens (see the last case of InsertIsCutBetweenCharacters),
    // so playback keeps to the program.
    EXPECT_EQ(window.playback()->activity(), QStringLiteral("第 1 幕"));
    EXPECT_TRUE(window.playback()->running());
}

// The clock runs from the host's at the offset the last time command set.
TEST_F(SignWindowTest, ShowsTheSignsClock)
{
    const auto clock = [&] {
        return window.findChild<QLabel*>(QStringLiteral("clockLabel"))->text();
    };
    // Before any time command, the label shows the window's own clock together with a note that it
    // has not been set.
    EXPECT_EQ(clock(), QStringLiteral("2026-03-07 14:05:39 星期六（未校時，依本機時間）"));
    take(setTimeTransmission(s, LocalDateTime::at(2030, 1, 2, 3, 4, 5)));
    // The host clock is fixed, so the offset taken from the command shows exactly the time that
    // was set.
    EXPECT_EQ(clock(), QStringLiteral("2030-01-02 03:04:05 星期三"));
}

// The longest time the event loop went without running while fn's events are handled.
template <typename Fn> qint64 longestStall(Fn&& fn)
{
    // The meter is created before fn runs, so it measures the stalls caused by fn's events.
    const test::StallMeter meter;
    fn();
    return meter.longestMs();
}

// A full set of the widest screens with the heaviest effects arrives while such a set
// plays: the window keeps running its events.
TEST(SignWindowLoad, FullUploadsWhilePlayingHeavyEffects)
{
    ensureWidgetsApp();
    TSystemparameter s;
    s.colorSet = 2;
    s.machine[0] = 1;
    s.signWidth = 40;
    SignState wide;
    wide.width = 40;
    Sign::Options o;
    o.clock = [] { return LocalDateTime::at(2026, 3, 7, 14, 5, 39); };
    Sign sign{SignModel(wide), o};
    SignWindow window(sign);
    window.show();
    LineAddressing line;

    const auto fullSet = [&](int shift) {
        Document doc;
        // Entry effects cycle every 2 screens and exit effects every 3, so neighbouring screens
        // pair them differently. The shift changes the pairing: screen 1 gets entries[1] and
        // exits[1] in the first set, and entries[0] and exits[2] in the second.
        const int entries[] = {18, 22}, exits[] = {26, 18, 22};
        for (int n = 1; n <= ScreenCount; ++n) {
            std::string text;
            // The loop counts UTF-8 bytes; the cut to 80 is made after conversion to Big5.
            while (text.size() < 80)
                text += "滿載測試";
            doc.content(n).text = big5(text).substr(0, 80);
            doc.content(n).attr = Bytes(80, char(AttrForeRed | AttrBackGreen));
            doc.screen(n).front = entries[(n + shift) % 2];
            doc.screen(n).rear = exits[(n + shift) % 3];
        }
        return encodeScreens(doc, s, GlyphTable::blank(), 0, ScreenCount - 1, {}).bytes;
    };
    const Bytes first = fullSet(0), second = fullSet(1);
    const qint64 stall = longestStall([&] {
        sign.take(first, line);
        // The first set plays for a while, so the second arrives in the middle of heavy effects.
        test::runFor(1500);
        sign.take(second, line);
        test::runFor(1500);
    });
    std::cout << "longest stall " << stall << " ms over " << window.playback()->steps()
              << " steps\n";
    // More than 20 steps shows that playback kept advancing. The stall bound scales with
    // test::slack.
    EXPECT_GT(window.playback()->steps(), 20);
    EXPECT_LT(stall, test::slack(100));
}

TEST(SignProgram, GlyphCodesGiveBackThePixels)
{
    GlyphTable glyphs = GlyphTable::blank();
    // A fixed seed keeps the random glyph the same on every run. About half of the pixels are red
    // and a third are green.
    std::mt19937 random(7);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            glyphs.setPixel(5, x, y, random() % 2, random() % 3 == 0);
    // Builds glyph 5's codes inside its record. The lambda below cuts a slice of that record at
    // the given offset.
    glyphs.MakeCode(5, true);
    const auto codes = [&](std::size_t at, std::size_t size) {
        return std::map<int, Bytes>{
            {5, Bytes(reinterpret_cast<const char*>(glyphs.record(5) + at), size)}};
    };
    // A colour code covers 16×16 pixels × 2 colours = 512 bits = 64 bytes. The mono code covers
    // 256 bits = 32 bytes.
    const GlyphTable colour = glyphsFromCodes(codes(GlyphColourCode, 64));
    const GlyphTable mono = glyphsFromCodes(codes(GlyphMonoCode, 32));
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(colour.red(5, x, y), glyphs.red(5, x, y));
            EXPECT_EQ(colour.green(5, x, y), glyphs.green(5, x, y));
            // In mono a pixel is lit if either colour was lit, and green is never set.
            EXPECT_EQ(mono.red(5, x, y), glyphs.red(5, x, y) || glyphs.green(5, x, y));
            EXPECT_FALSE(mono.green(5, x, y));
        }
}

TEST(SignProgram, InsertIsCutBetweenCharacters)
{
    struct Case
    {
        int width;
        const char* text; // UTF-8
        std::vector<const char*> screens;
    } cases[] = {
        {2, "  AB測試CD          ", {"AB測", "試CD"}},
        {2, " A測試", {"A測", "試"}},
        {1, "測試", {"測", "試"}},
        {10, "短訊", {"短訊"}},
        {10, "     ", {}},
    };
    // Leading and trailing blanks are dropped, and a screen is never cut inside a two-byte
    // character. In these cases a screen takes up to twice its width in Big5 bytes: width 2 gives
    // "AB測", four bytes. Blanks alone give no screens.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SignState state;
        state.width = c.width;
        const SignProgram p = insertProgram(StoredInsert{1, 3, false, big5(c.text)}, state);
        ASSERT_EQ(p.count, static_cast<int>(c.screens.size()));
        for (int n = 1; n <= p.count; ++n)
            EXPECT_EQ(p.document.content(n).text, big5(c.screens[n - 1]));
    }
}

TEST(TransmissionLog, BoundsEachListingAndTheWhole)
{
    ensureWidgetsApp();
    TSystemparameter s;
    s.colorSet = 2;
    s.machine[0] = 1;
    Document doc;
    for (int n = 1; n <= ScreenCount; ++n)
        doc.content(n).text = "x";
    const Bytes full = encodeScreens(doc, s, GlyphTable::blank(), 0, ScreenCount - 1, {}).bytes;
    const std::vector<Transmission> decoded = decodeTransmissions(full);
    ASSERT_EQ(decoded.size(), 1u);

    // With a limit of 3 the entry comes out as 5 lines: the time, a header, and a last line saying
    // that the rest was left out.
    const QStringList lines =
        transmissionEntry(decoded[0], 1, QTime(14, 5, 39), 3).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("14:05:39"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("傳輸 1")));
    EXPECT_TRUE(lines[4].contains(QStringLiteral("略去")));

    TransmissionLog log;
    // Two more entries than MaxLines holds at MaxEntryLines each, so older ones must be dropped.
    // count() still counts every add, and the newest number stays listed.
    const int adds = TransmissionLog::MaxLines / TransmissionLog::MaxEntryLines + 2;
    for (int i = 0; i < adds; ++i)
        log.add(decoded, QTime(14, 5, 39));
    EXPECT_EQ(log.count(), adds);
    EXPECT_LE(log.blockCount(), TransmissionLog::MaxLines);
    EXPECT_TRUE(log.toPlainText().contains(QStringLiteral("傳輸 %1").arg(adds)));
}

} // namespace
} // namespace led
