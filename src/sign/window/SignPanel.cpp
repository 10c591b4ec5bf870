/*
 * Draws the sign's picture as LED dots centred on black, with the caption text drawn over them.
 * Height follows width: heightForWidth uses pitchFor, the whole pitch that fits the width, clamped
 * between LedPanel::MinPitch and LargestPitch. paintEvent also limits the pitch by the height and
 * remakes m_lamps only when the pitch changes. setPicture asks for new geometry only when the
 * picture's size changes.
 */
#include "sign/window/SignPanel.h"

#include <QPainter>

#include <algorithm>

namespace led {

namespace {

constexpr int PreferredPitch = 5;
constexpr int LargestPitch = 8; // a narrow sign in a wide window stays a sign, not a wall
constexpr int Border = 6;       // black around the lamps, as a sign's frame

} // namespace

SignPanel::SignPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("signPanel"));
    // Allowed because paintEvent fills the whole rect black first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int SignPanel::pitchFor(int width) const
{
    // At least 1 so an empty picture does not divide by zero. Example: width 646, picture 160 wide
    // gives (646 - 12) / 160 = 3, then clamped.
    const int w = std::max(m_picture.width(), 1);
    return std::clamp((width - 2 * Border) / w, LedPanel::MinPitch, LargestPitch);
}

bool SignPanel::hasHeightForWidth() const
{
    return true;
}

int SignPanel::heightForWidth(int width) const
{
    // A picture height of 0 counts as 1.
    return pitchFor(width) * std::max(m_picture.height(), 1) + 2 * Border;
}

void SignPanel::setPicture(const Picture& picture)
{
    const bool resized =
        picture.width() != m_picture.width() || picture.height() != m_picture.height();
    m_picture = picture;
    // Geometry is only recomputed when the dimensions differ; same-size pictures just repaint.
    if (resized)
        updateGeometry();
    update();
}

void SignPanel::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

QSize SignPanel::sizeHint() const
{
    const int w = std::max(m_picture.width(), 1), h = std::max(m_picture.height(), 1);
    // Width capped at 1000 before the border: 160 wide gives 812, 300 wide gives 1012.
    return {std::min(PreferredPitch * w, 1000) + 2 * Border, PreferredPitch * h + 2 * Border};
}

QSize SignPanel::minimumSizeHint() const
{
    // heightForWidth(0) makes a negative quotient, which the clamp raises to MinPitch: the height
    // at the smallest pitch.
    return {std::max(m_picture.width(), 1) + 2 * Border, heightForWidth(0)};
}

void SignPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_picture.width() > 0 && m_picture.height() > 0) {
        // The smaller of the width fit and the height fit, clamped again, so the pitch never falls
        // below MinPitch even in a window too small for it.
        const int pitch =
            std::clamp(std::min(pitchFor(width()), (height() - 2 * Border) / m_picture.height()),
                       LedPanel::MinPitch, LargestPitch);
        if (pitch != m_lamps.pitch())
            m_lamps = LedPanel(pitch);
        const QSize size = m_lamps.size(m_picture);
        // Centred both ways in the widget.
        m_lamps.paint(painter, QPoint((width() - size.width()) / 2, (height() - size.height()) / 2),
                      m_picture);
    }
    if (!m_caption.isEmpty()) {
        painter.setPen(QColor(160, 160, 160));
        QFont font = painter.font();
        font.setPointSize(font.pointSize() + 4);
        painter.setFont(font);
        // Drawn after the lamps, so it lies on top of them.
        painter.drawText(rect(), Qt::AlignCenter, m_caption);
    }
}

} // namespace led
