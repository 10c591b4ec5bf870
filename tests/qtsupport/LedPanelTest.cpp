/*
 * Checks how LedPanel draws a Picture with a given number of pixels per dot. At pitch 8 each dot
 * is a round lamp in its own cell: the centre pixel has the dot's colour, an unlit dot is dim grey
 * unless setUnlit changes it, and cell corners stay black. At pitch 2 the result equals toQImage's
 * plain squares, the pitch is held between MinPitch and MaxPitch, and an empty picture gives a
 * null image. paint can redraw into an existing image of another size or through a QPainter at an
 * origin.
 */
#include "qtsupport/LedPanel.h"
#include "qtsupport/PictureImage.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace led {
namespace {

TEST(LedPanel, DotsAreRoundLampsOnBlack)
{
    Picture picture(3, 2);
    picture.setPixel(0, 0, {255, 0, 0});
    picture.setPixel(2, 1, {0, 255, 0});
    LedPanel panel(8);
    const QImage image = panel.image(picture);
    // Three by two dots at pitch 8 make 24 × 16 pixels.
    ASSERT_EQ(image.size(), QSize(24, 16));
    struct Case
    {
        int x, y; // a dot
        QRgb centre;
    } cases[] = {{0, 0, qRgb(255, 0, 0)}, {2, 1, qRgb(0, 255, 0)}, {1, 0, qRgb(28, 28, 28)}};
    for (const auto& c : cases) {
        // The centre of dot (x, y) lies at x*8+4, y*8+4.
        EXPECT_EQ(image.pixel(c.x * 8 + 4, c.y * 8 + 4), c.centre) << c.x << "," << c.y;
        // The corners of every cell are black: lamps never touch.
        for (int corner : {0, 7})
            for (int other : {0, 7})
                EXPECT_EQ(image.pixel(c.x * 8 + corner, c.y * 8 + other), qRgb(0, 0, 0));
    }

    panel.setUnlit(RgbBlack);
    // Dot (1, 0) is unlit, so its centre now shows the new unlit colour.
    EXPECT_EQ(panel.image(picture).pixel(1 * 8 + 4, 4), qRgb(0, 0, 0));
    // A picture of another size reuses the same painter.
    Picture wide(5, 1, {255, 255, 0});
    // Starts as the 24 × 16 image; paint must resize it to the new 5 × 1 picture.
    QImage reused = image;
    panel.paint(wide, reused);
    EXPECT_EQ(reused.size(), QSize(40, 8));
    EXPECT_EQ(reused.pixel(4 * 8 + 4, 4), qRgb(255, 255, 0));
}

TEST(LedPanel, SmallPitchesAreSquaresAndPitchIsBounded)
{
    Picture picture(4, 3);
    picture.setPixel(1, 2, {9, 200, 30});
    LedPanel panel(2);
    panel.setUnlit(RgbBlack);
    // At this pitch the panel draws the same squares as toQImage.
    EXPECT_EQ(panel.image(picture), toQImage(picture, 2));
    EXPECT_EQ(LedPanel(0).pitch(), LedPanel::MinPitch);
    EXPECT_EQ(LedPanel(1000).pitch(), LedPanel::MaxPitch);
    EXPECT_TRUE(LedPanel(4).image(Picture{}).isNull());
}

TEST(LedPanel, PaintsThroughAPainterAtAnOrigin)
{
    Picture picture(2, 1, {255, 0, 0});
    QImage target(40, 20, QImage::Format_RGB32);
    target.fill(Qt::white);
    LedPanel panel(4);
    {
        QPainter painter(&target);
        // Drawn at origin (10, 5) with pitch 4, the two dots cover x 10 to 17 and y 5 to 8; pixels
        // outside stay white, the cell corner is black, and (12, 7) is the first dot's centre.
        panel.paint(painter, QPoint(10, 5), picture);
    }
    EXPECT_EQ(target.pixel(9, 5), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(10, 5), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(12, 7), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(18, 9), qRgb(255, 255, 255));
}

} // namespace
} // namespace led
