/*
 * Holds the glyph records of a .GRA image in one flat byte array: per record, a red and a green
 * plane of one byte per pixel stored column by column, then colour and mono code bytes for the
 * sign. MakeCode rebuilds the code bytes from the planes and must run after pixel edits.
 * setFromCode goes the other way and leaves the code bytes alone.
 */
#include "core/document/GlyphTable.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace led {

GlyphTable GlyphTable::blank()
{
    GlyphTable t;
    for (int g = 0; g < GlyphCount; ++g)
        std::fill_n(t.record(g) + GlyphColourCode, GlyphRecordSize - GlyphColourCode, 0x01);
    return t;
}

int GlyphTable::load(std::string_view image)
{
    // Whole records only: a 1300-byte image gives 1300 / 608 = 2 glyphs (1216 bytes copied), and
    // an image longer than the table is cut at its 100 records.
    const std::size_t whole = std::min(image.size(), GlyphTableSize) / GlyphRecordSize;
    std::memcpy(m_bytes.data(), image.data(), whole * GlyphRecordSize);
    return static_cast<int>(whole);
}

void GlyphTable::setPixel(int glyph, int x, int y, bool red, bool green)
{
    m_bytes[pixelAt(glyph, GlyphRedPlane, x, y)] = red ? 1 : 0;
    m_bytes[pixelAt(glyph, GlyphGreenPlane, x, y)] = green ? 1 : 0;
}

void GlyphTable::MakeCode(int glyph, bool horizontal)
{
    if (!isGlyphNumber(glyph))
        return;
    std::array<std::uint8_t, 32> anyBits{}, redBits{}, greenBits{};
    // Each of the 256 pixels takes the next bit, lowest bit first, so each plane gets 32 bytes. In
    // the horizontal order, pixel (3, 10) is number 3 × 16 + 10 = 58, which is bit 2 of byte 7.
    int bit = 0;
    int byte = 0;
    auto visit = [&](int x, int y) {
        const auto mask = static_cast<std::uint8_t>(1u << bit);
        const bool r = red(glyph, x, y);
        const bool g = green(glyph, x, y);
        if (g)
            greenBits[byte] |= mask;
        if (r)
            redBits[byte] |= mask;
        if (r || g)
            anyBits[byte] |= mask;
        if (++bit == 8) {
            bit = 0;
            ++byte;
        }
    };
    if (horizontal) {
        for (int x = 0; x < 16; ++x)
            for (int y = 0; y < 16; ++y)
                visit(x, y);
    } else {
        for (int y = 0; y < 16; ++y)
            for (int x = 15; x >= 0; --x)
                visit(x, y);
    }

    std::uint8_t* colour = record(glyph) + GlyphColourCode;
    std::uint8_t* mono = record(glyph) + GlyphMonoCode;
    // Each 4-byte group k takes red bytes 2k and 2k + 1, then the green ones, so byte 7 of either
    // plane lands at colour byte 13 (red) or 15 (green).
    for (int k = 0; k < 16; ++k) {
        colour[4 * k] = redBits[2 * k];
        colour[4 * k + 1] = redBits[2 * k + 1];
        colour[4 * k + 2] = greenBits[2 * k];
        colour[4 * k + 3] = greenBits[2 * k + 1];
        // Single-colour signs take each pair of the lit plane in reverse order.
        mono[2 * k] = anyBits[2 * k + 1];
        mono[2 * k + 1] = anyBits[2 * k];
    }
}

void GlyphTable::makeAllCodes(bool horizontal)
{
    for (int g = 0; g < GlyphCount; ++g)
        MakeCode(g, horizontal);
}

void GlyphTable::setFromCode(int glyph, std::string_view code)
{
    if (!isGlyphNumber(glyph))
        return;
    const auto bit = [&](std::size_t byte, int b) {
        return byte < code.size() && (static_cast<std::uint8_t>(code[byte]) >> b & 1) != 0;
    };
    // At least 64 bytes are read as the colour layout, and anything shorter as mono. For pixel (3,
    // 10), red is bit 2 of byte 13, green is bit 2 of byte 15, and mono is bit 2 of byte 6, the
    // swapped partner of byte 7.
    const bool colour = code.size() >= 64;
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y) {
            const auto column = static_cast<std::size_t>(x);
            const auto half = static_cast<std::size_t>(y / 8);
            const int b = y % 8;
            if (colour)
                setPixel(glyph, x, y, bit(4 * column + half, b), bit(4 * column + 2 + half, b));
            else
                setPixel(glyph, x, y, bit(2 * column + 1 - half, b), false);
        }
}

FileResult readGlyphFile(const std::filesystem::path& path, GlyphTable& table,
                         bool blankWhenMissing)
{
    std::optional<Bytes> bytes;
    // A read error returns with the table untouched; only a missing file, which gives no bytes and
    // no error, may blank it.
    if (FileResult r = readFileIfExists(path, bytes); !bytes) {
        if (r && blankWhenMissing)
            table = GlyphTable::blank();
        return r;
    }
    const int whole = table.load(*bytes);
    if (whole < GlyphCount)
        return FileResult::failure(path.string() + ": 圖形檔不完整，只讀到 " +
                                   std::to_string(whole) + " 個圖形");
    return {};
}

} // namespace led
