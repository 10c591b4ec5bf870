/*
 * Builds the programs the simulator plays from stored sign state. signProgram copies each stored
 * screen into document screens numbered from 1, in ascending sequence-number order, up to
 * ScreenCount. insertProgram cuts an insert's text into screens of at most twice the sign width in
 * bytes, each moving left, staying one second, in red. Both clamp the width to at least 1 and
 * rebuild glyph pixels from the stored codes through glyphsFromCodes.
 */
#include "sign/SignProgram.h"

#include "core/text/Attributes.h"

#include <algorithm>

namespace led {
namespace {

constexpr int EntryMoveLeft = 0;
constexpr int ExitMoveLeft = 0;
constexpr int InsertStaySeconds = 1;

// Empty or all-blank text gives an empty view, so such an insert yields no screens; "  AB " gives
// first 2, last 3, substr(2, 2) = "AB".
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
    // Numbers that isGlyphNumber rejects are skipped, so they never reach setFromCode and stay
    // blank.
    GlyphTable table = GlyphTable::blank();
    for (const auto& [number, code] : codes)
        if (isGlyphNumber(number))
            table.setFromCode(number, code);
    return table;
}

SignProgram signProgram(const SignState& state)
{
    SignProgram p;
    // Clamped so the insert's cell count 2 * width is never zero.
    p.signWidth = std::max(state.width, 1);
    p.colourSet = state.colourSet;
    p.glyphs = glyphsFromCodes(state.glyphs);
    for (const auto& [sequence, stored] : state.screens) {
        // Screens past ScreenCount are dropped.
        if (p.count == ScreenCount)
            break;
        // Pre-incremented so screens start at 1.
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
    // Example: width 10 gives 20 bytes per screen.
    const auto cells = static_cast<std::size_t>(2 * p.signWidth);
    // Cut between characters, never inside a double-byte one.
    std::size_t start = 0;
    while (start < text.size() && p.count < ScreenCount) {
        std::size_t end = start;
        while (end < text.size()) {
            // At least 1 so the cut always moves forward.
            const std::size_t length = std::max<std::size_t>(elementLength(text, end), 1);
            // The end > start test lets an element wider than a whole screen stand alone instead
            // of looping; width 1, "ABC" gives "AB" then "C".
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
