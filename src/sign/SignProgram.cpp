#include "sign/SignProgram.h"

#include "core/text/Attributes.h"

#include <algorithm>

namespace led {
namespace {

constexpr int EntryMoveLeft = 0;
constexpr int ExitMoveLeft = 0;
constexpr int InsertStaySeconds = 1;

bool bit(const Bytes& code, std::size_t byte, int b)
{
    return byte < code.size() && (static_cast<std::uint8_t>(code[byte]) >> b & 1) != 0;
}

// Horizontal layout: byte 2x of a plane holds column x, y 0..7 (bit 0 at the top), byte
// 2x + 1 holds y 8..15. Colour codes interleave the planes four bytes per column; mono codes
// keep each pair in reverse order.
void setFromCode(GlyphTable& table, int glyph, const Bytes& code)
{
    const bool colour = code.size() >= 64;
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y) {
            const auto half = static_cast<std::size_t>(y / 8);
            const int b = y % 8;
            bool red = false, green = false;
            if (colour) {
                red = bit(code, 4 * static_cast<std::size_t>(x) + half, b);
                green = bit(code, 4 * static_cast<std::size_t>(x) + 2 + half, b);
            } else {
                red = bit(code, 2 * static_cast<std::size_t>(x) + 1 - half, b);
            }
            table.setPixel(glyph, x, y, red, green);
        }
}

std::string_view trimmedBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

GlyphTable glyphsFromCodes(const std::map<int, Bytes>& codes)
{
    GlyphTable table = GlyphTable::blank();
    for (const auto& [number, code] : codes)
        if (isGlyphNumber(number))
            setFromCode(table, number, code);
    return table;
}

SignProgram signProgram(const SignState& state)
{
    SignProgram p;
    p.signWidth = std::max(state.width, 1);
    p.colourSet = state.colourSet;
    p.glyphs = glyphsFromCodes(state.glyphs);
    for (const auto& [sequence, stored] : state.screens) {
        if (p.count == ScreenCount)
            break;
        const int n = ++p.count;
        TScreenRec& rec = p.document.screen(n);
        rec.display = 1;
        rec.speed = stored.speed;
        rec.stay = stored.stay;
        rec.front = stored.entry;
        rec.rear = stored.exit;
        rec.split = stored.split;
        p.document.content(n) = TContect{stored.text, stored.attributes};
    }
    return p;
}

SignProgram insertProgram(const StoredInsert& insert, const SignState& state)
{
    SignProgram p;
    p.signWidth = std::max(state.width, 1);
    p.colourSet = state.colourSet;
    p.glyphs = glyphsFromCodes(state.glyphs);
    const std::string_view text = trimmedBlanks(insert.text);
    const auto cells = static_cast<std::size_t>(2 * p.signWidth);
    // Cut between characters, never inside a double-byte one.
    std::size_t start = 0;
    while (start < text.size() && p.count < ScreenCount) {
        std::size_t end = start;
        while (end < text.size()) {
            const std::size_t length = std::max<std::size_t>(elementLength(text, end), 1);
            if (end + length - start > cells && end > start)
                break;
            end += length;
        }
        const int n = ++p.count;
        TScreenRec& rec = p.document.screen(n);
        rec.display = 1;
        rec.stay = InsertStaySeconds;
        rec.front = EntryMoveLeft;
        rec.rear = ExitMoveLeft;
        const Bytes piece(text.substr(start, end - start));
        p.document.content(n) =
            TContect{piece, Bytes(piece.size(), static_cast<char>(AttrForeRed))};
        start = end;
    }
    return p;
}

} // namespace led
