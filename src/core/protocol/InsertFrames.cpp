/*
 * Builds insert frames and puts the current selection's address header in front of them. The
 * manual and automatic forms share one payload layout and differ only in how many blanks surround
 * the text. The builders copy the text unchanged, so callers use isSafeWireText first to reject
 * bytes the sign would read as frame structure.
 */
#include "core/protocol/InsertFrames.h"

#include "core/protocol/Frames.h"

namespace led {
namespace {

Bytes insertFrame(std::uint8_t slot, std::uint8_t count, std::string_view lead,
                  std::string_view text, std::size_t trailingBlanks)
{
    Bytes payload;
    // Slot and count take 2 bytes, and the terminating zeros take 3.
    payload.reserve(2 + lead.size() + text.size() + trailingBlanks + 3);
    payload += static_cast<char>(slot);
    payload += static_cast<char>(count);
    payload += lead;
    payload += text;
    payload.append(trailingBlanks, ' ');
    // The three zero bytes end the message, which is what the decoder's terminated flag looks for.
    payload.append(3, '\0');
    // closedFrame adds no end frame here, because closedByEndFrame is false for CmdInsert.
    return closedFrame(CmdInsert, payload);
}

} // namespace

bool isSafeWireText(std::string_view big5)
{
    for (const char c : big5) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0xFF)
            return false;
    }
    return true;
}

Bytes manualInsertFrame(std::uint8_t line, std::uint8_t count, std::string_view text)
{
    // The manual form uses two leading and ten trailing blanks; the automatic form below uses one
    // and fourteen.
    return insertFrame(line, count, "  ", text, 10);
}

Bytes automaticInsertFrame(std::uint8_t slot, std::uint8_t count, std::string_view text)
{
    return insertFrame(slot, count, " ", text, 14);
}

Bytes manualInsert(const TSystemparameter& s, std::uint8_t line, std::uint8_t count,
                   std::string_view text)
{
    return addressHeader(s) + manualInsertFrame(line, count, text);
}

Bytes automaticInsert(const TSystemparameter& s, std::uint8_t slot, std::uint8_t count,
                      std::string_view text)
{
    return addressHeader(s) + automaticInsertFrame(slot, count, text);
}

} // namespace led
