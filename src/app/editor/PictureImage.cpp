/*
 * Converts a Picture of RGB dots into a 32-bit Qt image, enlarging each dot to a square block; one
 * overload returns a new image, the other refills the caller's image and allocates only when its
 * size or format differs.
 */
#include "app/editor/PictureImage.h"

#include <algorithm>

namespace led::app {

QImage pictureImage(const Picture& picture, int zoom)
{
    QImage image;
    pictureImage(picture, zoom, image);
    return image;
}

void pictureImage(const Picture& picture, int zoom, QImage& image)
{
    // Zoom 0 or below is taken as 1, so the image never comes out empty for a non-empty picture.
    zoom = std::max(zoom, 1);
    const QSize size(picture.width() * zoom, picture.height() * zoom);
    if (image.size() != size || image.format() != QImage::Format_RGB32)
        image = QImage(size, QImage::Format_RGB32);
    const auto& pixels = picture.pixels();
    for (int y = 0; y < picture.height(); ++y) {
        // One magnified source line, then copied to the zoom - 1 lines beneath it.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y * zoom));
        const std::size_t row =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width());
        for (int x = 0; x < picture.width(); ++x) {
            const Rgb c = pixels[row + static_cast<std::size_t>(x)];
            // Example at zoom 2: dot x = 3 fills pixels 6 and 7 of the line.
            std::fill_n(line + x * zoom, zoom, qRgb(c.r, c.g, c.b));
        }
        // Whole finished lines are copied rather than each dot being filled again.
        for (int k = 1; k < zoom; ++k)
            std::copy_n(line, size.width(), reinterpret_cast<QRgb*>(image.scanLine(y * zoom + k)));
    }
}

} // namespace led::app
