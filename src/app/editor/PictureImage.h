#pragma once

#include "core/render/Picture.h"

#include <QImage>

namespace led::app {

// A picture as an image, each dot a zoom × zoom square.
QImage pictureImage(const Picture& picture, int zoom = 1);
// The same into image, reusing its buffer when the size is unchanged.
void pictureImage(const Picture& picture, int zoom, QImage& image);

} // namespace led::app
