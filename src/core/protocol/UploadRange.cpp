/*
 * Turns the operator's 1-based screen range into upload work: it clamps and orders the range,
 * estimates the send time, and builds the byte stream through encodeScreens.
 */
#include "core/protocol/UploadRange.h"

#include "core/protocol/Frames.h"

#include <algorithm>

namespace led {

ScreenRange clampScreenRange(int from, int to)
{
    from = std::clamp(from, FirstUploadScreen, LastUploadScreen);
    to = std::clamp(to, FirstUploadScreen, LastUploadScreen);
    if (from > to)
        std::swap(from, to);
    return {from, to};
}

double uploadEstimateSeconds(int from, int to, bool glyphs)
{
    double e = 0.2 * (to - from);
    if (glyphs)
        e += 15.0;
    // The estimate for one screen without glyphs is 0, which is reported as 1 s. For example, 1 to
    // 11 without glyphs gives 2 s.
    return e == 0.0 ? 1.0 : e;
}

Bytes uploadBytes(TSystemparameter& s, const Document& doc, const GlyphTable& glyphs,
                  ScreenRange range, const UploadOptions& options)
{
    normalizeUnitList(s);
    range = clampScreenRange(range.from, range.to);
    // encodeScreens counts screens from 0, so the range 1..254 is passed as 0..253.
    return encodeScreens(doc, s, glyphs, range.from - 1, range.to - 1, options).bytes;
}

} // namespace led
