/*
 * Enlarges a Picture into an RGB32 QImage, with each dot a solid scale × scale square. The
 * returning overload hands an empty image to the in-place one. The in-place overload reallocates
 * only when the size or format differs, then builds each magnified line once and copies it
 * downward.
 */
#include "qtsupport/PictureImage.h"

#include <algorithm>

namespace led {

QImage toQImage(const Picture& picture, int scale)
{
    QImage image;
    toQImage(picture, scale, image);
    return image;
}

void toQImage(const Picture& picture, int scale, QImage& image)
{
    // A scale of zero or below is treated as 1.
    scale = std::max(scale, 1);
    const QSize size(picture.width() * scale, picture.height() * scale);
    if (image.size() != size || image.format() != QImage::Format_RGB32)
        image = QImage(size, QImage::Format_RGB32);
    const auto& pixels = picture.pixels();
    for (int y = 0; y < picture.height(); ++y) {
        // One magnified source line, then copied to the scale - 1 lines beneath it.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y * scale));
        const std::size_t row =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width());
        for (int x = 0; x < picture.width(); ++x) {
            const Rgb c = pixels[row + static_cast<std::size_t>(x)];
            // At scale 3, dot x = 2 fills pixels 6 to 8 of the line.
            std::fill_n(line + x * scale, scale, qRgb(c.r, c.g, c.b));
        }
        // At scale 1 this loop never runs and there are no extra lines to copy.
        for (int k = 1; k < scale; ++k)
            std::copy_n(line, size.width(), reinterpret_cast<QRgb*>(image.scanLine(y * scale + k)));
    }
}

} // namespace led
