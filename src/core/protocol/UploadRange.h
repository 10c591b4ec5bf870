#pragma once

#include "core/document/Document.h"
#include "core/document/GlyphTable.h"
#include "core/document/Settings.h"
#include "core/protocol/UploadEncoder.h"
#include "core/text/Big5.h"

namespace led {

namespace texts {
inline constexpr const char* FromAfterTo = "啟始幕號不能大於結束幕號!";
} // namespace texts

inline constexpr int FirstUploadScreen = 1;
inline constexpr int LastUploadScreen = ScreenCount;

// Screen numbers 1..254 as the operator gives them.
struct ScreenRange
{
    int from = 1;
    int to = 1;

    bool operator==(const ScreenRange&) const = default;
};

// Pulled into 1..254 and put in order.
ScreenRange clampScreenRange(int from, int to);

// What the send dialog announces: 0.2 s per screen step, 15 s more for the glyphs, and
// never 0 so the operator is not told the upload takes no time.
double uploadEstimateSeconds(int from, int to, bool glyphs);

// The upload as every link writes it: the unit list brought in line with the unit flags,
// then the screens of the range (clamped and ordered) with the options.
Bytes uploadBytes(TSystemparameter& s, const Document& doc, const GlyphTable& glyphs,
                  ScreenRange range, const UploadOptions& options);

} // namespace led
