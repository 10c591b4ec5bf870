#include "qtsupport/PictureImage.h"

#include <gtest/gtest.h>

namespace led {
namespace {

// A 3 × 2 picture with a different colour in every dot, so a swapped axis or channel shows.
Picture sample()
{
    Picture p(3, 2);
    p.setPixel(0, 0, {255, 0, 0});
    p.setPixel(1, 0, {0, 255, 0});
    p.setPixel(2, 0, {0, 0, 255});
    p.setPixel(0, 1, {255, 255, 0});
    p.setPixel(1, 1, {1, 2, 3});
    return p;
}

TEST(PictureImage, EveryDotBecomesAScaledSquare)
{
    const Picture picture = sample();
    struct Case
    {
        int scale;
        int shown; // the scale the image should have used
    } cases[] = {{1, 1}, {3, 3}, {0, 1}, {-2, 1}};
    for (const auto& c : cases) {
        const QImage image = toQImage(picture, c.scale);
        ASSERT_EQ(image.size(), QSize(3 * c.shown, 2 * c.shown)) << c.scale;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const Rgb dot = picture.pixel(x / c.shown, y / c.shown);
                ASSERT_EQ(image.pixel(x, y), qRgb(dot.r, dot.g, dot.b))
                    << "scale " << c.scale << " at " << x << "," << y;
            }
    }
}

TEST(PictureImage, EmptyPictureGivesANullImage)
{
    EXPECT_TRUE(toQImage(Picture{}, 2).isNull());
}

} // namespace
} // namespace led
