#pragma once

#include "core/document/Document.h"
#include "core/document/GlyphTable.h"
#include "sign/SignModel.h"

#include <map>

namespace led {

// What the sign plays, as the simulator takes it: the stored screens become screens
// 1..count of a document, in the order of their sequence numbers.
struct SignProgram
{
    Document document;
    GlyphTable glyphs;
    int count = 0; // screens to play
    int signWidth = 10;
    int colourSet = SignColourColour;

    bool operator==(const SignProgram&) const = default;
};

// The stored code bytes turned back into pixels, taken in the default horizontal layout:
// 64 colour bytes give red and green, 32 mono bytes light red.
GlyphTable glyphsFromCodes(const std::map<int, Bytes>& codes);

SignProgram signProgram(const SignState& state);

// An insert message as screens of at most the sign's width each, moving in from the right
// and out to the left; the blanks the frame pads it with are dropped.
SignProgram insertProgram(const StoredInsert& insert, const SignState& state);

} // namespace led
