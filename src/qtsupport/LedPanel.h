#pragma once

#include "core/render/Picture.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <unordered_map>

class QPainter;

namespace led {

// Draws a picture as a sign's LED panel: every dot a round lamp of its colour, `pitch`
// pixels apart, on black. Black dots are unlit lamps, shown faintly so the panel's grid
// stays visible. Pure drawing, no widget: a window or a screenshot tool paints the image.
//
// The lamps are drawn from one small sprite per colour, kept between calls, so repainting a
// whole panel every few milliseconds stays cheap; keep one painter per view.
class LedPanel
{
public:
    static constexpr int MinPitch = 1;
    static constexpr int MaxPitch = 32;

    // pitch is clamped to MinPitch..MaxPitch. Below 3 there is no room for a round lamp:
    // the dots are then plain squares, as toQImage() draws them.
    explicit LedPanel(int pitch = 4);

    int pitch() const { return m_pitch; }
    // The colour of an unlit lamp (default a dark grey); black hides the unlit lamps.
    void setUnlit(Rgb colour);

    // The size the picture takes: width × pitch by height × pitch.
    QSize size(const Picture& picture) const;
    // Draws the picture into image (RGB32), reusing its buffer when the size is unchanged.
    void paint(const Picture& picture, QImage& image);
    QImage image(const Picture& picture);
    // Draws it with its top left at origin.
    void paint(QPainter& painter, QPoint origin, const Picture& picture);

private:
    const QImage& sprite(Rgb colour);

    int m_pitch;
    Rgb m_unlit{28, 28, 28};
    std::unordered_map<std::uint32_t, QImage> m_sprites;
    QImage m_buffer; // for painting through a QPainter
};

} // namespace led
