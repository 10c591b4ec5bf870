/*
 * Builds the steps for the live displays (clock, date, temperature) and for the sprite animation.
 * Text is drawn in red with the sign font, from byte strings that big5 produces, and centred on a
 * blackened display. The clock and date displays make speed + 1 pictures and derive each picture's
 * time from the context's clock. The animation moves a sprite one column per 70 ms step, either
 * revealing a row or eating it.
 */
#include "core/render/SignFont.h"
#include "core/sim/Effects.h"
#include "core/sim/Sprite.h"
#include "core/text/Cp950.h"
#include "core/time/LocalDateTime.h"

#include <array>
#include <cstdio>
#include <memory>

namespace led::sim {
namespace {

// Pause after each picture. The clock pause matches its one-second steps, so the shown time keeps
// pace.
constexpr int ClockPauseMs = 1000;
constexpr int DatePauseMs = 500;
constexpr int TemperaturePauseMs = 1000;
constexpr int AnimationPauseMs = 70;

// Red dots of the sign font on whatever T holds; returns the width drawn.
int drawLiveText(Picture& t, int x, std::string_view text)
{
    const int start = x;
    // Walks the text one element at a time. elementLength gives each element's byte length and
    // elementGlyph gives its bitmap.
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = elementLength(text, pos);
        const FontGlyph glyph = elementGlyph(text.substr(pos, length));
        // Only lit dots are set, so every other pixel keeps what T held. In liveStep that is the
        // black of a fresh picture.
        for (int row = 0; row < FontHeight; ++row)
            for (int col = 0; col < glyph.width(); ++col)
                if (glyph.lit(col, row))
                    t.setPixel(x + col, row, RgbRed);
        x += glyph.width();
        pos += length;
    }
    return x - start;
}

// Must walk the text exactly as drawLiveText does, or the centring in liveStep goes off.
int liveTextWidth(std::string_view text)
{
    int width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = elementLength(text, pos);
        width += elementGlyph(text.substr(pos, length)).width();
        pos += length;
    }
    return width;
}

// Draws `drawn` at (0, 0) of a black W × H picture T and shows T on a black display, placed
// by the width of the text without any leading padding.
Step liveStep(const Bytes& drawn, int measuredWidth, int delayMs, WaitKind wait)
{
    Step step;
    // The text is captured by value, so the step can be drawn again after the caller's bytes are
    // gone.
    step.draw = [drawn, measuredWidth](Surfaces& s) {
        Picture t(s.W, s.H);
        drawLiveText(t, 0, drawn);
        s.display.fill(RgbBlack);
        // Centring example: with W 160 and a text 100 wide, the copy lands at x 30.
        s.display.copyFrom(t, 0, 0, s.W, s.H, (s.W - measuredWidth) / 2, (s.H - FontHeight) / 2);
    };
    step.delayMs = delayMs;
    step.wait = wait;
    return step;
}

std::string twoDigits(int v)
{
    char buffer[8];
    // Pads to two digits, so 7 becomes "07".
    std::snprintf(buffer, sizeof buffer, "%02d", v);
    return buffer;
}

Bytes clockText(const LocalDateTime& t)
{
    static const std::array<const char*, 10> fullWidth = {"０", "１", "２", "３", "４",
                                                          "５", "６", "７", "８", "９"};
    // For 9:05:30 the digits are "090530". After digit indexes 1 and 3 a separator is added, which
    // gives hours, minutes and seconds.
    const std::string digits = twoDigits(t.hour) + twoDigits(t.minute) + twoDigits(t.second);
    std::string utf8;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        utf8 += fullWidth[static_cast<std::size_t>(digits[i] - '0')];
        if (i == 1 || i == 3)
            utf8 += "：";
    }
    return big5(utf8);
}

} // namespace

std::string FormatRocDate(const LocalDateTime& t)
{
    static const std::array<const char*, 7> weekdays = {"星期日", "星期一", "星期二", "星期三",
                                                        "星期四", "星期五", "星期六"};
    char buffer[32];
    // The year minus 1911 gives 2026 as 115. "%2d" pads month and day with a space, so December 9
    // reads "12/ 9".
    std::snprintf(buffer, sizeof buffer, "%d/%2d/%2d ", t.year - 1911, t.month, t.day);
    // A weekday outside 0..6 falls back to the first name.
    const int weekday = t.weekday >= 0 && t.weekday <= 6 ? t.weekday : 0;
    return std::string(buffer) + weekdays[static_cast<std::size_t>(weekday)];
}

StepList ShowClock(const EffectContext& c)
{
    StepList steps;
    // Makes speed + 1 pictures. At RunPlan's Speed of 6 that is 7 pictures spanning 7 s.
    for (int k = 0; k < c.speed + 1; ++k) {
        // Each picture shows the time one second after the one before.
        const Bytes text = clockText(addSeconds(c.time, k));
        steps.push_back(liveStep(text, liveTextWidth(text), ClockPauseMs, WaitKind::Pause));
    }
    return steps;
}

StepList ShowDate(const EffectContext& c)
{
    StepList steps;
    for (int k = 0; k < c.speed + 1; ++k) {
        // The integer division makes k 0 and 1 add 0 s, and k 2 and 3 add 1 s. So the date is
        // re-read every second picture, 500 ms apart.
        const Bytes text = big5(FormatRocDate(addSeconds(c.time, k * DatePauseMs / 1000)));
        // Two leading spaces put the date right of the centre by their width.
        steps.push_back(
            liveStep(Bytes("  ") + text, liveTextWidth(text), DatePauseMs, WaitKind::Busy));
    }
    return steps;
}

StepList ShowTemperature(const EffectContext&)
{
    const Bytes text = big5("現在溫度 XX °C");
    return {liveStep(text, liveTextWidth(text), TemperaturePauseMs, WaitKind::Pause)};
}

StepList EffectAnimation(const EffectContext& c)
{
    // With no row image an empty picture is used. W is then 0 and the loop makes one step.
    const std::shared_ptr<const Picture> row =
        c.rowImage ? c.rowImage : std::make_shared<const Picture>();
    // The left part of a split comes from the screen that began the split, but only when that
    // screen and its image are both given.
    const std::shared_ptr<const Picture> left =
        c.splitStart != 0 && c.splitStartImage ? c.splitStartImage : row;
    // Split values 0 and 255 both mean no split.
    const bool split = c.split != 0 && c.split != 255;
    // Direction 1 reveals the row. Any other value eats it.
    const bool entry = c.direction == 1;
    const int x0 = split ? c.x0() : 0;
    const int y = c.y;
    const int W = row->width();

    StepList steps;
    // Makes W + 1 steps of 70 ms. A row 160 wide takes 161 steps, which is 11.27 s.
    for (int i = 0; i <= W; ++i) {
        Step step;
        // The sprite alternates between frames 0 and 1 on each step.
        const Picture* frame = &spriteFrame(i % 2);
        step.draw = [row, left, split, entry, x0, y, W, i, frame](Surfaces& s) {
            Picture& d = s.display;
            const int h = s.H;
            if (entry) {
                d.copyFrom(*frame, 0, 0, SpriteWidth, SpriteHeight, x0 + i, y);
                // The row's column is copied after the sprite. It overwrites the sprite's first
                // column, so the revealed row trails behind the sprite.
                d.copyFrom(*row, x0 + i, 0, 1, h, x0 + i, y);
            } else if (!split) {
                // First the row right of the sprite is restored, then the sprite is drawn at i.
                // Everything left of it is blackened, so the text vanishes column by column.
                d.copyFrom(*row, i + SpriteWidth, 0, W - i, h, i + SpriteWidth, y);
                d.copyFrom(*frame, 0, 0, SpriteWidth, SpriteHeight, i, y);
                d.fillRect(0, y, i, h, RgbBlack);
            } else if (i <= x0) {
                // Until the sprite reaches x0, only the left part of the split is redrawn, from
                // the image of the screen that began it.
                d.copyFrom(*left, 0, 0, x0, h, 0, y);
            } else {
                d.copyFrom(*frame, 0, 0, SpriteWidth, SpriteHeight, i, y);
                // Past x0, the columns from x0 to the sprite are blackened and the left part
                // stays.
                d.fillRect(x0, y, i - x0, h, RgbBlack);
            }
        };
        step.delayMs = AnimationPauseMs;
        steps.push_back(std::move(step));
    }
    return steps;
}

} // namespace led::sim
