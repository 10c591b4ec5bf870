#include "qtsupport/PictureImage.h"

#include <algorithm>

namespace led {

QImage toQImage(const Picture& picture, int scale)
{
    scale = std::max(scale, 1);
    QImage image(picture.width() * scale, picture.height() * scale, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = picture.pixel(x / scale, y / scale);
            line[x] = qRgb(c.r, c.g, c.b);
        }
    }
    return image;
}

} // namespace led
