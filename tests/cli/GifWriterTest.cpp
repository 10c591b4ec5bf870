/*
 * Checks that GifWriter turns what the player shows into an animated GIF that a viewer would
 * replay faithfully, and that a writer dropped before finish leaves an existing file as it was.
 * The player's callback feeds each displayed picture and its delay both to the writer and, as
 * palette indices at the file's scale, to a list of what was played. decode then reads the file
 * back with giflib and paints each frame's rectangle over the canvas left by the frames before it.
 * The test compares the two sequences for order, timing, frame count and the last picture.
 */
#include "gif/GifWriter.h"

#include "core/sim/Effects.h"
#include "core/sim/Player.h"
#include "support/TempDir.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace led {
namespace {

// What decode gathers from one file: a copy of the whole canvas after each frame, each frame's
// delay, and the screen width.
struct Decoded
{
    std::vector<std::vector<GifByteType>> canvases; // the screen after each frame
    // Each frame's delay in hundredths of a second, as the graphics control block stores it.
    std::vector<int> delaysCs;
    int fullFrames = 0; // frames that cover the whole screen
    int width = 0;
};

// Plays the file back as a viewer does: each frame paints its rectangle over the last.
Decoded decode(const std::filesystem::path& path)
{
    Decoded d;
    int err = 0;
    // On failure giflib returns null and sets err; the test is marked failed, but an empty result
    // is still returned so the caller's own assertions report the rest.
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    EXPECT_NE(gif, nullptr);
    if (!gif)
        return d;
    // DGifSlurp loads every image into SavedImages, so the loop can walk them by index together
    // with their extension blocks.
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    d.width = gif->SWidth;
    // The canvas starts at index 0, which expected uses for black. It is carried from frame to
    // frame because a frame may repaint only a strip.
    std::vector<GifByteType> canvas(static_cast<std::size_t>(gif->SWidth) * gif->SHeight, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& r = image.ImageDesc;
        GraphicsControlBlock gcb{};
        DGifSavedExtensionToGCB(gif, i, &gcb);
        // Only "do not dispose" leaves the canvas as it is between frames. Under any other mode a
        // viewer would clear or restore parts of it, and this replay would no longer match.
        EXPECT_EQ(gcb.DisposalMode, DISPOSE_DO_NOT);
        d.delaysCs.push_back(gcb.DelayTime);
        // Adds one when the frame's rectangle is the whole logical screen; the shoot test allows
        // exactly one such frame.
        d.fullFrames += r.Width == gif->SWidth && r.Height == gif->SHeight;
        // Copies the frame's raster into its place on the canvas. For example, a 4×2 frame at Left
        // 6, Top 3 writes canvas rows 3 and 4 from column 6 onward.
        for (int y = 0; y < r.Height; ++y)
            for (int x = 0; x < r.Width; ++x)
                canvas[static_cast<std::size_t>(r.Top + y) * gif->SWidth + r.Left + x] =
                    image.RasterBits[static_cast<std::size_t>(y) * r.Width + x];
        // A copy is pushed, so later frames painting over the canvas do not change earlier
        // entries.
        d.canvases.push_back(canvas);
    }
    DGifCloseFile(gif, &err);
    return d;
}

// Palette indices of a played picture at the file's scale: red 1, black 0.
std::vector<GifByteType> expected(const Picture& p, int scale)
{
    // Each picture pixel becomes a scale×scale block. With scale 2, output pixel (5,3) reads
    // picture pixel (2,1), because integer division gives 5/2 = 2 and 3/2 = 1.
    std::vector<GifByteType> out;
    for (int y = 0; y < p.height() * scale; ++y)
        for (int x = 0; x < p.width() * scale; ++x)
            out.push_back(p.pixel(x / scale, y / scale) == RgbRed ? 1 : 0);
    return out;
}

TEST(GifWriter, ShootEffectKeepsItsTimeAndOnlyChangedStrips)
{
    test::TempDir dir;
    const auto path = dir / "shoot.gif";
    sim::Surfaces s = sim::Surfaces::forSignWidth(4);
    sim::EffectContext c;
    c.text = "\xA4\xA4\xA4\xE5";
    // The row picture is all red, so every lit pixel of the effect maps to palette index 1 and
    // everything else to 0.
    c.rowImage = std::make_shared<const Picture>(s.W, s.H, RgbRed);
    sim::Segment segment;
    segment.steps = sim::EffectShoot(c);
    // A final 3000 ms step with nothing to draw holds the last picture, so the file has to carry
    // one long delay at the end.
    segment.steps.push_back({{}, 3000}); // then the picture stays

    const int scale = 2;
    std::vector<std::vector<GifByteType>> played;
    long long totalMs = 0;
    {
        // The writer and player live in this scope, so both are gone before the file is checked
        // and read back.
        GifWriter gif(path.string(), s.display.width(), s.display.height(), scale);
        sim::Player player(s, [&](const Picture& display, const sim::TimelineEntry& e) {
            // Each displayed picture goes to the writer and is also recorded as expected indices,
            // and its delay is added to the played total.
            gif.add(display, e.delayMs);
            played.push_back(expected(display, scale));
            totalMs += e.delayMs;
        });
        player.play(segment);
        ASSERT_TRUE(gif.finish()) << gif.error();
    }
    // After finish the folder holds only the GIF, so no temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    const Decoded d = decode(path);
    ASSERT_FALSE(d.canvases.empty());
    long long cs = 0;
    for (int delay : d.delaysCs) {
        // Each frame must carry a delay of at least 2 hundredths of a second.
        EXPECT_GE(delay, 2);
        cs += delay;
    }
    // The delays in hundredths are compared with the played milliseconds, allowing 10 ms. For
    // example, 312 cs is 3120 ms, and against 3125 ms played that is a difference of 5, which
    // passes.
    EXPECT_LE(std::llabs(cs * 10 - totalMs), 10);
    // Pictures that did not change must not each become a frame, so the file may hold at most half
    // as many frames as were played, plus two.
    EXPECT_LE(d.canvases.size(), played.size() / 2 + 2);
    EXPECT_EQ(d.fullFrames, 1);
    // Every frame shows a played picture, in the order played, and the last one last.
    std::size_t at = 0;
    // Each canvas must equal a played picture at or after the previous match. This keeps the play
    // order and rejects any frame that was never shown.
    for (const auto& canvas : d.canvases) {
        while (at < played.size() && played[at] != canvas)
            ++at;
        ASSERT_LT(at, played.size()) << "a frame shows what was never played";
    }
    EXPECT_EQ(d.canvases.back(), played.back());
}

// A writer destroyed without finish must leave the old file's bytes untouched and add nothing to
// the folder.
TEST(GifWriter, AnUnfinishedFileLeavesTheOldOne)
{
    test::TempDir dir;
    const auto path = dir / "old.gif";
    // The old file holds three bytes that are not a GIF, so any replacement, even a partial one,
    // would show.
    std::ofstream(path) << "old";
    {
        GifWriter gif(path.string(), 8, 4, 1);
        gif.add(Picture(8, 4, RgbRed), 100);
    }
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

} // namespace
} // namespace led
