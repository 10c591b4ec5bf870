#pragma once

#include "core/render/Picture.h"
#include "qtsupport/LedPanel.h"

#include <QImage>
#include <QWidget>

namespace led::app {

// Shows the simulator's display: plain pixels magnified, or LED dots. It keeps the image of
// the latest picture and repaints from it, so a paint costs one image copy.
class SimPanelView : public QWidget
{
    Q_OBJECT

public:
    explicit SimPanelView(QWidget* parent = nullptr);

    // pixelScale magnifies the plain view, pitch spaces the dots; the widget takes the size.
    void setLook(bool dots, int pixelScale, int pitch);
    bool dots() const { return m_dots; }
    int magnification() const { return m_dots ? m_leds.pitch() : m_scale; }
    // The size a picture of w × h takes in the current look.
    QSize sizeFor(int w, int h) const;

    void showPicture(const Picture& picture);
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void redraw();

    bool m_dots = true;
    int m_scale = 1;
    LedPanel m_leds;
    Picture m_picture;
    QImage m_image;
};

} // namespace led::app
