/*
 * Encodes document screens into the text upload stream and glyph bitmaps into the glyph stream,
 * and wraps a stream as a transmission data file. encodeScreens writes the address header and the
 * mode and text command frames, then one block per screen. Each block's check byte depends on the
 * running XOR of everything before it, so blocks must be built in send order with streamXor
 * carried along. Text becomes 2-byte pairs per cell, is cut at the sign's cell budget and padded
 * to it.
 */
#include "core/protocol/UploadEncoder.h"

#include "core/protocol/Frames.h"
#include "core/text/Attributes.h"

#include <algorithm>
#include <cstdio>

namespace led {

namespace {

constexpr int FirstScreenIndex = 0;
constexpr int LastScreenIndex = ScreenCount - 1;

// Keeps the low 8 bits: 300 becomes 0x2C.
char lowByte(int value)
{
    return static_cast<char>(value & 0xFF);
}

std::uint8_t byteAt(std::string_view s, std::size_t pos)
{
    // There is no bounds check; every caller keeps pos below the size.
    return static_cast<std::uint8_t>(s[pos]);
}

// A text without its attribute byte is taken as imported text is: red on black.
std::uint8_t attrAt(std::string_view attr, std::size_t pos)
{
    return pos < attr.size() ? byteAt(attr, pos) : AttrForeRed;
}

void appendPair(Bytes& out, std::uint8_t attr, std::uint8_t b)
{
    out += static_cast<char>(attr);
    out += static_cast<char>(b);
}

// The attribute is repeated for both halves, so one double-byte element takes 4 bytes and counts
// as 2 cells.
void appendDoubleByte(Bytes& out, std::uint8_t attr, std::uint8_t lead, std::uint8_t trail)
{
    out += static_cast<char>(attr);
    out += static_cast<char>(attr);
    out += static_cast<char>(lead);
    out += static_cast<char>(trail);
}

EncodedText encodeNormal(std::string_view text, std::string_view attr, int maxCells)
{
    EncodedText out;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::uint8_t b = byteAt(text, pos);
        const std::uint8_t a = attrAt(attr, pos);
        if (!isElementLead(b)) {
            // The first element that would exceed maxCells ends encoding; nothing after it goes
            // out, not even a narrower one.
            if (out.cells + 1 > maxCells)
                break;
            appendPair(out.bytes, a | AttrSingleByte, b);
            out.cells += 1;
            pos += 1;
            continue;
        }
        // A lead byte at the very end goes out with a zero trail byte.
        const bool lone = pos + 1 >= text.size();
        const std::uint8_t trail = lone ? 0 : byteAt(text, pos + 1);
        if (b == GlyphLeadByte) {
            // A reference without a glyph behind it would make the sign show whatever
            // it keeps under that number.
            const int glyph = lone ? -1 : glyphNumber(trail);
            // A reference with no valid glyph number is dropped without bytes or cells, but its 2
            // bytes are still skipped.
            if (isGlyphNumber(glyph)) {
                if (out.cells + 2 > maxCells)
                    break;
                // Glyphs always take attribute 0x01 and carry the glyph number; the text's own
                // code byte is kept in glyphCodes for the log.
                appendDoubleByte(out.bytes, 0x01, GlyphLeadByte, static_cast<std::uint8_t>(glyph));
                out.glyphCodes += static_cast<char>(trail);
                out.cells += 2;
            }
        } else {
            if (out.cells + 2 > maxCells)
                break;
            appendDoubleByte(out.bytes, a, b, trail);
            out.cells += 2;
        }
        // A lone lead byte also advances by 2, which ends the loop.
        pos += 2;
    }
    return out;
}

// Every double-byte character goes out wide; single bytes and glyphs have no wide form.
EncodedText encodeAllWide(std::string_view text, std::string_view attr, int maxCells)
{
    EncodedText out;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::uint8_t b = byteAt(text, pos);
        // Single bytes are dropped in this mode, and glyph references are skipped below.
        if (!isElementLead(b)) {
            pos += 1;
            continue;
        }
        const bool lone = pos + 1 >= text.size();
        const std::uint8_t trail = lone ? 0 : byteAt(text, pos + 1);
        if (b != GlyphLeadByte) {
            if (out.cells + 4 > maxCells)
                break;
            // The first half carries AttrWide, the second also AttrWideSecond, so one character
            // uses 4 cells and 8 bytes.
            const auto wide = static_cast<std::uint8_t>(attrAt(attr, pos) | AttrWide);
            appendDoubleByte(out.bytes, wide, b, trail);
            appendDoubleByte(out.bytes, wide | AttrWideSecond, b, trail);
            out.cells += 4;
        }
        pos += 2;
    }
    return out;
}

} // namespace

int textCells(int signWidth)
{
    // Two cells per column of the width's low byte: 80 gives 160, and 256 gives 0.
    return 2 * (signWidth & 0xFF);
}

EncodedText encodeText(const TContect& text, bool allWide, int maxCells)
{
    return allWide ? encodeAllWide(text.text, text.attr, maxCells)
                   : encodeNormal(text.text, text.attr, maxCells);
}

Bytes screenBlock(const TScreenRec& screen, const TContect& text, int signWidth, int sequence,
                  std::uint8_t streamXor, std::vector<std::string>* log)
{
    const int cells = textCells(signWidth);
    const EncodedText encoded = encodeText(text, screen.allWide != 0, cells);

    Bytes block;
    // 6 head bytes, 5 tail bytes and 2 bytes per cell: encoding yields 2 bytes per cell and
    // padding fills the rest, so the reservation is exact.
    block.reserve(11 + 2 * static_cast<std::size_t>(cells));
    block += lowByte(signWidth);
    block += lowByte(sequence);
    block += lowByte(screen.stay);
    block += lowByte(screen.front);
    block += lowByte(screen.split);
    block += lowByte(screen.speed);
    block += encoded.bytes;
    // Padding to the full width makes every block for one sign the same length.
    for (int c = encoded.cells; c < cells; ++c)
        appendPair(block, AttrPadding, ' ');
    block += lowByte(screen.stay);
    block += lowByte(screen.rear);
    block += '\0';
    block += '\0';
    // streamXor covers the stream before the block, so the check byte is the running XOR of
    // everything before it.
    block += static_cast<char>(streamXor ^ xorSum(block));

    if (log)
        for (char code : encoded.glyphCodes)
            log->push_back("pic: " + hexDump(std::string_view(&code, 1)));
    return block;
}

UploadStream encodeScreens(const Document& doc, const TSystemparameter& s, const GlyphTable& glyphs,
                           int first, int last, const UploadOptions& options)
{
    // Indexes are 0-based and clamped, then swapped if reversed; screen numbers are these plus
    // one.
    first = std::clamp(first, FirstScreenIndex, LastScreenIndex);
    last = std::clamp(last, FirstScreenIndex, LastScreenIndex);
    if (first > last)
        std::swap(first, last);

    UploadStream out;
    Bytes& bytes = out.bytes;
    bytes = addressHeader(s);
    // The mode payload is 01 01 to append and 00 00 otherwise.
    bytes += commandFrame(CmdMode, options.append ? Bytes("\x01\x01", 2) : Bytes("\0\0", 2));
    bytes += commandFrame(CmdText);

    std::uint8_t streamXor = xorSum(bytes);
    auto append = [&](int screenNumber, int sequence) {
        const Bytes block = screenBlock(doc.screen(screenNumber), doc.content(screenNumber),
                                        s.signWidth, sequence, streamXor, &out.log);
        bytes += block;
        // Because the block ends with its own running XOR, the running value returns to 0 after
        // every block.
        streamXor ^= xorSum(block);
    };
    // Display-flag mode ignores first and last, sending every flagged screen numbered 1, 2, … in
    // order; otherwise each sequence equals the screen number.
    if (options.displayFlagMode) {
        int sequence = 0;
        for (int n = 1; n <= ScreenCount; ++n)
            if (doc.screen(n).display != 0)
                append(n, ++sequence);
    } else {
        for (int n = first + 1; n <= last + 1; ++n)
            append(n, n);
    }
    bytes += endFrame();

    // The glyph stream follows the text end frame in the same output.
    if (options.glyphs)
        bytes += encodeGlyphs(s, glyphs);
    return out;
}

Bytes encodeGlyphs(const TSystemparameter& s, const GlyphTable& glyphs)
{
    // Only colorSet 1 uses the 32-byte mono code; any other value uses 64 colour bytes.
    const bool mono = s.colorSet == 1;
    const std::size_t offset = mono ? GlyphMonoCode : GlyphColourCode;
    const std::size_t size = mono ? 32 : 64;

    Bytes out = addressHeader(s);
    out += commandFrame(CmdGlyphs);
    for (int g = 0; g < GlyphCount; ++g) {
        const std::string_view code(reinterpret_cast<const char*>(glyphs.record(g)) + offset, size);
        // The sign keeps glyphs 0..2 whether drawn or not.
        if (g >= 3 && code.find_first_not_of('\0') == std::string_view::npos)
            continue;
        // Each block is 00, the glyph number, the code, then the XOR of those bytes.
        Bytes block{'\0', static_cast<char>(g)};
        block += code;
        block += static_cast<char>(xorSum(block));
        out += block;
    }
    out += endFrame();
    // The glyph stream closes with the power command 01 01 and its end frame.
    out += closedFrame(CmdPower, Bytes("\x01\x01", 2));
    return out;
}

Bytes transmissionDataFile(int baudRate, std::string_view stream)
{
    // Six digits whatever the rate, so the stream always starts at column 61.
    char baud[8];
    // Example: 9600 becomes "009600".
    std::snprintf(baud, sizeof baud, "%06d", std::clamp(baudRate, 0, 999999));
    Bytes out(baud);
    // 6 digits and 54 zeros make the 60-byte DataFileHeadLength head.
    out.append(54, '0');
    out += stream;
    // The CR LF after the stream is what the decoder's lineEnd reports.
    out += "\r\n";
    return out;
}

} // namespace led
