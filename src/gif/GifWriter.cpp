/*
 * Encodes a stream of pictures as an animated GIF through giflib. add() compares each picture with
 * the latest one, converts only the changed box to palette indices, numbers the picture and hands
 * its delay to a FrameMerger. The frames the merger releases are matched by number against kept
 * index copies and written by emit(), which sends only the rectangle that differs from what a
 * viewer already shows. Bytes go through output() into a staged file that finish() commits; the
 * first error is kept and the file is discarded.
 */
#include "gif/GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace led {
namespace {

// The colours the panel shows first, then a few greys so that anything else lands near.
constexpr std::array<Rgb, 16> Palette = {{
    {0, 0, 0},
    {255, 0, 0},
    {0, 128, 0},
    {255, 255, 0},
    {0, 255, 0},
    {0, 0, 255},
    {255, 255, 255},
    {128, 0, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {128, 128, 128},
    {192, 192, 192},
    {255, 0, 255},
    {0, 255, 255},
}};

// Picks the palette entry at the smallest squared RGB distance; only a strictly smaller distance
// replaces the best, so on a tie the earlier entry wins. For example, (200,10,10) is 3225 from red
// and 5384 from (128,0,0), so it maps to red.
std::uint8_t nearest(Rgb c)
{
    int best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < Palette.size(); ++i) {
        const long dr = c.r - Palette[i].r;
        const long dg = c.g - Palette[i].g;
        const long db = c.b - Palette[i].b;
        const long d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return static_cast<std::uint8_t>(best);
}

// Viewers stretch shorter frames to 100 ms.
constexpr int MinDelayCs = 2;
// The largest delay a GIF frame's delay field holds, in centiseconds; both bounds go to the
// merger.
constexpr int MaxDelayCs = 65535;

std::string gifReason(int err)
{
    // Falls back to the word "GIF" when giflib has no text for the code.
    const char* text = GifErrorString(err);
    return text ? text : "GIF";
}

// The smallest rectangle holding every difference between two rasters of the same size,
// compared row by row; w == 0 when they are equal.
template <typename T>
void differences(const T* a, const T* b, int width, int height, int& x0, int& y0, int& x1, int& y1)
{
    // Starts with an empty box (x0 past the right edge, x1 before the left), so the first
    // differing row sets both ends.
    x0 = width;
    y0 = height;
    x1 = -1;
    y1 = -1;
    for (int y = 0; y < height; ++y) {
        const T* ra = a + static_cast<std::size_t>(y) * width;
        const T* rb = b + static_cast<std::size_t>(y) * width;
        if (std::memcmp(ra, rb, sizeof(T) * static_cast<std::size_t>(width)) == 0)
            continue;
        // Each scan stops at the box found so far, because columns already inside it need no
        // check.
        int left = 0;
        while (left < x0 && ra[left] == rb[left])
            ++left;
        int right = width - 1;
        while (right > x1 && ra[right] == rb[right])
            --right;
        x0 = std::min(x0, left);
        x1 = std::max(x1, right);
        y0 = std::min(y0, y);
        // Rows are visited in order, so the last differing row is the bottom edge.
        y1 = y;
    }
}

} // namespace

// Width and height are at least 1 and scale is clamped to 1..16. On a failure the constructor
// returns with m_gif null, and add() and finish() then do nothing more.
GifWriter::GifWriter(const std::string& path, int width, int height, int scale)
    : m_file(path), m_width(std::max(width, 1)), m_height(std::max(height, 1)),
      m_scale(std::clamp(scale, 1, 16)), m_merger(MinDelayCs, MaxDelayCs)
{
    if (!m_file.ok()) {
        m_error = m_file.error();
        return;
    }
    int err = 0;
    // The writer passes itself as user data so output() can reach its file.
    m_gif = EGifOpen(this, &GifWriter::output, &err);
    if (!m_gif) {
        setError(gifReason(err));
        return;
    }
    // true selects GIF89, which the per-frame delay extensions need.
    EGifSetGifVersion(m_gif, true);
    GifColorType colours[Palette.size()];
    for (std::size_t i = 0; i < Palette.size(); ++i)
        colours[i] = {Palette[i].r, Palette[i].g, Palette[i].b};
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(Palette.size()), colours);
    // The logical screen is the scaled size, with 8-bit colour resolution and background index 0,
    // which is black in the palette.
    if (EGifPutScreenDesc(m_gif, m_width * m_scale, m_height * m_scale, 8, 0, map) == GIF_ERROR)
        setError(gifReason(m_gif->Error));
    GifFreeMapObject(map);
}

GifWriter::~GifWriter()
{
    if (m_gif)
        EGifCloseFile(m_gif, nullptr);
    // Without a prior finish() commit, the staged file is dropped here.
    m_file.discard();
}

int GifWriter::output(GifFileType* gif, const std::uint8_t* bytes, int size)
{
    // Returning 0 instead of size makes giflib treat the write as failed; only the first error is
    // kept.
    auto* self = static_cast<GifWriter*>(gif->UserData);
    if (size <= 0)
        return 0;
    if (!self->m_file.write(std::string_view(reinterpret_cast<const char*>(bytes),
                                             static_cast<std::size_t>(size)))) {
        if (self->ok())
            self->m_error = self->m_file.error();
        return 0;
    }
    return size;
}

void GifWriter::setError(const std::string& what)
{
    // The file's own reason (a full disk) says more than the encoder's.
    if (ok())
        m_error = !m_file.ok() ? m_file.error() : what;
    // Only the first reason is kept; each call discards the staged file.
    m_file.discard();
}

std::uint8_t GifWriter::colourIndex(Rgb c)
{
    // Packs RGB into 24 bits as a cache key, so each distinct colour is matched against the
    // palette only once.
    const std::uint32_t key = (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
    const auto [at, added] = m_colours.try_emplace(key, 0);
    if (added)
        at->second = nearest(c);
    return at->second;
}

void GifWriter::convert(const Picture& picture, const Box& box)
{
    // Pictures come in runs of one colour: the last answer is usually the next one.
    Rgb last = picture.pixels()[0];
    // Seeds the cache with pixel 0's colour; each pixel equal to the previous colour reuses its
    // index without a map lookup.
    std::uint8_t index = colourIndex(last);
    for (int y = box.y; y < box.y + box.h; ++y) {
        // Rows use m_width because add() has already checked that the picture is the writer's
        // size.
        const std::size_t row = static_cast<std::size_t>(y) * m_width;
        for (int x = box.x; x < box.x + box.w; ++x) {
            const Rgb c = picture.pixels()[row + x];
            if (!(c == last)) {
                last = c;
                index = colourIndex(c);
            }
            m_latestIndices[row + x] = index;
        }
    }
}

GifWriter::Box GifWriter::changed(const Picture& picture) const
{
    int x0, y0, x1, y1;
    differences(picture.pixels().data(), m_latest.pixels().data(), m_width, m_height, x0, y0, x1,
                y1);
    // x1 stays -1 only when no row differs.
    if (x1 < 0)
        return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void GifWriter::emit(const Indices& pixels, int centiseconds)
{
    // The first frame covers the whole picture; later frames cover only the box that differs from
    // m_canvas.
    Box box{0, 0, m_width, m_height};
    bool unchanged = false;
    if (m_hasCanvas) {
        int x0, y0, x1, y1;
        differences(pixels.data(), m_canvas.data(), m_width, m_height, x0, y0, x1, y1);
        // Nothing changed (a long stay cut in pieces): one unchanged pixel carries the time.
        unchanged = x1 < 0;
        box = unchanged ? Box{0, 0, 1, 1} : Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    GraphicsControlBlock gcb{};
    // With DISPOSE_DO_NOT each frame stays on screen, so a partial rectangle draws over what is
    // already shown.
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = centiseconds;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    // Scaled up, the rectangle covers whole blocks; one unchanged pixel needs just itself.
    const int k = unchanged ? 1 : m_scale;
    // With scale 3, a box at x 5 of width 2 becomes left 15 and width 6.
    const int left = box.x * m_scale, top = box.y * m_scale;
    const int w = box.w * k, h = box.h * k;
    if (EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_ERROR ||
        EGifPutImageDesc(m_gif, left, top, w, h, false, nullptr) == GIF_ERROR) {
        setError(gifReason(m_gif->Error));
        return;
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        // y / k maps each output row back to its source row; with k 3, output rows 0 to 2 all read
        // row box.y.
        const std::size_t row = static_cast<std::size_t>(box.y + y / k) * m_width;
        if (k == 1)
            std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row + box.x), w, line.begin());
        else
            for (int x = 0; x < w; ++x)
                line[x] = pixels[row + box.x + x / k];
        if (EGifPutLine(m_gif, line.data(), w) == GIF_ERROR) {
            setError(gifReason(m_gif->Error));
            return;
        }
    }
    // An unchanged frame leaves m_canvas as it is, since the pixels already equal it.
    if (!unchanged)
        m_canvas = pixels;
    m_hasCanvas = true;
}

void GifWriter::write(const std::vector<sim::FrameMerger::Frame>& frames)
{
    for (const auto& frame : frames) {
        if (!ok())
            return;
        // Frames name pictures by the number add() gave them; a frame whose number is not kept
        // writes nothing.
        const auto kept = std::find_if(m_kept.begin(), m_kept.end(),
                                       [&](const auto& p) { return p.first == frame.picture; });
        if (kept != m_kept.end())
            emit(kept->second, frame.cs);
    }
    // Numbers rise as pictures are added, so the pictures below the merger's oldest needed one sit
    // at the front and are dropped there.
    while (!m_kept.empty() && m_kept.front().first < m_merger.oldestNeeded())
        m_kept.pop_front();
}

void GifWriter::add(const Picture& picture, int delayMs)
{
    if (!ok() || !m_gif)
        return;
    if (picture.width() != m_width || picture.height() != m_height) {
        // Every picture must match the size the file was opened with.
        setError("GIF: 畫面大小不符");
        return;
    }
    if (!m_hasLatest) {
        // The first picture is converted in full and becomes picture 0.
        m_latest = picture;
        m_latestIndices.resize(static_cast<std::size_t>(m_width) * m_height);
        convert(picture, {0, 0, m_width, m_height});
        m_hasLatest = true;
    } else {
        const Box box = changed(picture);
        // An identical picture gets no number; its delay lengthens the previous picture's time in
        // the merger.
        if (box.w == 0) {
            m_merger.extend(delayMs);
            return;
        }
        m_latest.copyFrom(picture, box.x, box.y, box.w, box.h, box.x, box.y);
        convert(picture, box);
    }
    const auto frames = m_merger.add(delayMs);
    // Each kept picture holds its own copy of the indices, because later pictures overwrite
    // m_latestIndices in place.
    m_kept.emplace_back(m_nextPicture++, m_latestIndices);
    write(frames);
}

bool GifWriter::finish()
{
    if (!m_gif)
        return false;
    if (ok()) {
        // When nothing has reached the merger or the file, a black picture with zero delay is
        // added so the file holds a frame.
        if (!m_merger.hasPicture() && !m_hasCanvas) {
            // Nothing played: one black picture.
            add(Picture(m_width, m_height), 0);
        }
        write(m_merger.finish());
    }
    int err = 0;
    // Closing writes the end of the GIF; m_gif is cleared so the destructor does not close it
    // again.
    const int closed = EGifCloseFile(m_gif, &err);
    m_gif = nullptr;
    if (closed == GIF_ERROR)
        setError(gifReason(err));
    // The file is committed only when no error has been kept.
    if (ok() && !m_file.commit())
        m_error = m_file.error();
    return ok();
}

} // namespace led
