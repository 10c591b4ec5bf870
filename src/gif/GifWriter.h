#pragma once

#include "core/document/FileIO.h"
#include "core/render/Picture.h"
#include "core/sim/FrameMerger.h"

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct GifFileType;

namespace led {

// An animated GIF written frame by frame under a temporary name, renamed into place by
// finish(); dropped without it. Pictures are merged into frames of at least 20 ms on the
// rounded running time (see FrameMerger), and each frame carries only the rectangle that
// changed since the frame before.
class GifWriter
{
public:
    GifWriter(const std::string& path, int width, int height, int scale);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    bool ok() const { return m_error.empty(); }
    // The path and the reason.
    const std::string& error() const { return m_error; }

    void add(const Picture& picture, int delayMs);
    // Writes the last frames and renames the file into place.
    bool finish();

private:
    using Indices = std::vector<std::uint8_t>;
    struct Box
    {
        int x = 0, y = 0, w = 0, h = 0;
    };

    static int output(GifFileType* gif, const std::uint8_t* bytes, int size);
    void setError(const std::string& what);
    std::uint8_t colourIndex(Rgb c);
    // Brings the box of the latest picture's indices up to date.
    void convert(const Picture& picture, const Box& box);
    Box changed(const Picture& picture) const;
    void write(const std::vector<sim::FrameMerger::Frame>& frames);
    void emit(const Indices& pixels, int centiseconds);

    StagedFile m_file;
    GifFileType* m_gif = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_scale = 1;
    sim::FrameMerger m_merger;
    long long m_nextPicture = 0;
    // The latest picture as given and as palette indices.
    Picture m_latest;
    Indices m_latestIndices;
    bool m_hasLatest = false;
    // Pictures the frames to come may still show, by number.
    std::deque<std::pair<long long, Indices>> m_kept;
    // What a viewer shows after the frames written so far.
    Indices m_canvas;
    bool m_hasCanvas = false;
    std::unordered_map<std::uint32_t, std::uint8_t> m_colours;
    std::string m_error;
};

} // namespace led
