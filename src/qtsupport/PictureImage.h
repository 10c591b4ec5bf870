#pragma once

#include "core/render/Picture.h"

#include <QImage>

namespace led {

// The picture as an RGB32 image, each dot a scale × scale square (scale below 1 counts as 1).
QImage toQImage(const Picture& picture, int scale = 1);
// The same into image, reusing its buffer when the size is unchanged (a window repainting).
void toQImage(const Picture& picture, int scale, QImage& image);

} // namespace led
