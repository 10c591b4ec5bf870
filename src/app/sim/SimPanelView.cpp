/*
 * Keeps the latest picture and the image rendered from it. A look change or a new picture renders
 * the image again, as LED dots through LedPanel or as pixels magnified by the scale, and a paint
 * only copies that image onto black.
 */
#include "app/sim/SimPanelView.h"

#include "qtsupport/PictureImage.h"

#include <QPainter>

#include <algorithm>

namespace led::app {

SimPanelView::SimPanelView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("simDisplay"));
    // The paint fills the whole widget black before drawing, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SimPanelView::setLook(bool dots, int pixelScale, int pitch)
{
    m_dots = dots;
    // A scale below 1 is raised to 1, so sizeFor never gives an empty or negative size.
    m_scale = std::max(pixelScale, 1);
    // The dot panel is rebuilt only when the pitch changes.
    if (pitch != m_leds.pitch())
        m_leds = LedPanel(pitch);
    redraw();
}

QSize SimPanelView::sizeFor(int w, int h) const
{
    const int k = magnification();
    return {w * k, h * k};
}

void SimPanelView::showPicture(const Picture& picture)
{
    m_picture = picture; // same size every step: the buffer is reused
    redraw();
}

void SimPanelView::redraw()
{
    if (m_dots)
        m_leds.paint(m_picture, m_image);
    else
        toQImage(m_picture, m_scale, m_image);
    update();
}

void SimPanelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(QPoint(0, 0), m_image);
}

} // namespace led::app
