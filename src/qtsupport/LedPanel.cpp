/*
 * Draws a Picture as a grid of round lamps, each dot a pitch × pitch cell copied from a cached
 * sprite of that dot's colour. sprite() builds a sprite the first time a colour is asked for and
 * keeps it in m_sprites under the packed RGB key. Black dots are drawn with the unlit colour, so
 * setUnlit() needs to drop only the black sprite. paint() fills an RGB32 image by copying sprite
 * rows into it, and image() and the QPainter overload both go through it, the latter through the
 * reused m_buffer.
 */
#include "qtsupport/LedPanel.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace led {
namespace {

std::uint32_t key(Rgb c)
{
    // Packs the three channels into 24 bits, for example (255, 128, 0) becomes 0xFF8000, so two
    // different colours never share a key.
    return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
}

int scaled(std::uint8_t channel, double level)
{
    // Dims one channel by the lamp's coverage: 200 at level 0.25 gives 50.
    return static_cast<int>(std::lround(channel * level));
}

} // namespace

// Clamping keeps sprites at least 1 × 1 and each sprite row at most 32 pixels.
LedPanel::LedPanel(int pitch) : m_pitch(std::clamp(pitch, MinPitch, MaxPitch)) {}

void LedPanel::setUnlit(Rgb colour)
{
    // The same colour again keeps every cached sprite.
    if (key(colour) == key(m_unlit))
        return;
    m_unlit = colour;
    // Only the black sprite is drawn in m_unlit, so it alone is stale; the next sprite() call for
    // black rebuilds it.
    m_sprites.erase(key(RgbBlack));
}

QSize LedPanel::size(const Picture& picture) const
{
    return {picture.width() * m_pitch, picture.height() * m_pitch};
}

const QImage& LedPanel::sprite(Rgb colour)
{
    // try_emplace inserts an empty image only for a new key, so a cached sprite returns at once.
    // unordered_map keeps references valid across rehashing, so references handed out earlier stay
    // usable.
    auto [it, added] = m_sprites.try_emplace(key(colour));
    if (!added)
        return it->second;
    const Rgb lamp = key(colour) == key(RgbBlack) ? m_unlit : colour;
    QImage& image = it->second;
    image = QImage(m_pitch, m_pitch, QImage::Format_RGB32);
    // At pitch 1 or 2 the cell is filled flat, with no disc.
    if (m_pitch < 3) {
        image.fill(qRgb(lamp.r, lamp.g, lamp.b));
        return image;
    }
    // A disc filling most of the cell, its rim shaded by the share of each pixel it covers,
    // so neighbouring lamps stay apart by a black gap.
    const double centre = m_pitch / 2.0;
    const double radius = m_pitch * 0.4;
    for (int y = 0; y < m_pitch; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < m_pitch; ++x) {
            const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            // Pixels whose centre lies within radius − 0.5 are fully lit, and those beyond radius
            // + 0.5 are black. At pitch 4 (centre 2, radius 1.6), pixel (1,1) gives 1.39, clamped
            // to 1; pixel (0,1) gives 0.52; and corner pixel (0,0) gives −0.02, clamped to 0.
            const double level = std::clamp(radius - d + 0.5, 0.0, 1.0);
            line[x] = qRgb(scaled(lamp.r, level), scaled(lamp.g, level), scaled(lamp.b, level));
        }
    }
    return image;
}

void LedPanel::paint(const Picture& picture, QImage& image)
{
    const QSize want = size(picture);
    // The image is reallocated only when its size or format differs, so repeated paints of one
    // picture reuse the buffer.
    if (image.size() != want || image.format() != QImage::Format_RGB32)
        image = QImage(want, QImage::Format_RGB32);
    if (want.isEmpty())
        return;
    const auto& pixels = picture.pixels();
    // The byte width of one sprite row, for example 16 at pitch 4.
    const std::size_t bytes = static_cast<std::size_t>(m_pitch) * sizeof(QRgb);
    for (int y = 0; y < picture.height(); ++y) {
        const std::size_t row =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width());
        const QImage* lamp = nullptr;
        std::uint32_t lampKey = 0;
        for (int x = 0; x < picture.width(); ++x) {
            // Runs of one colour are the rule: look the sprite up only when it changes.
            const Rgb c = pixels[row + static_cast<std::size_t>(x)];
            // lamp is reset at each row, so the first dot of a row always fetches its sprite.
            if (!lamp || key(c) != lampKey) {
                lamp = &sprite(c);
                lampKey = key(c);
            }
            // Sprite row k goes to image row y·pitch + k, at byte offset x·bytes in that row.
            for (int k = 0; k < m_pitch; ++k)
                std::memcpy(image.scanLine(y * m_pitch + k) + x * bytes, lamp->constScanLine(k),
                            bytes);
        }
    }
}

QImage LedPanel::image(const Picture& picture)
{
    QImage out;
    paint(picture, out);
    return out;
}

void LedPanel::paint(QPainter& painter, QPoint origin, const Picture& picture)
{
    // m_buffer is kept between calls, so repainting a picture of unchanged size allocates no new
    // image.
    paint(picture, m_buffer);
    painter.drawImage(origin, m_buffer);
}

} // namespace led
