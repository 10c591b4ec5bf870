/*
 * Draws each tool bar picture with QPainter into a transparent pixmap, chosen by its name in
 * draw(), and toolIcon() wraps the result in a QIcon. Every shape is given in one 48 by 48
 * coordinate space. page() and textLines() are shared pieces used by several pictures. The dark
 * round-ended pen set at the start of draw() holds for each picture unless its branch replaces it.
 * A name that matches no branch leaves the pixmap blank, so its icon is fully transparent.
 */
#include "app/editor/ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace led {

namespace {

// All coordinates in draw() assume this square; changing it without rescaling them would crop or
// shrink every picture.
constexpr int Size = 48; // drawn large, scaled down by the tool bar

// Draws a sheet of paper in r with its top-right corner folded down. For r = (10, 4, 28, 40), the
// fold is 8.4, so the outline cuts from (29.6, 4) to (38, 12.4).
void page(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    const qreal fold = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    // The page is filled white so that a second page drawn later (as in copy) hides the lines of
    // the first where they overlap.
    p.setBrush(Qt::white);
    p.drawPath(path);
    // These two lines mark the crease of the folded corner, drawn over the filled outline.
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Draws one horizontal stroke per entry in widths, 8 units apart, starting at top. With align 0
// each stroke starts at left, with 1 it is centred between left and right, and with 2 it ends at
// right; any other value acts as 0.
void textLines(QPainter& p, qreal left, qreal top, const std::initializer_list<qreal>& widths,
               qreal right, int align)
{
    qreal y = top;
    for (qreal w : widths) {
        qreal x = left;
        // For alignCentre, a stroke of width 22 between 6 and 42 starts at 6 + (36 - 22) / 2 = 13;
        // for alignRight it starts at 42 - 22 = 20.
        if (align == 1)
            x = left + (right - left - w) / 2;
        else if (align == 2)
            x = right - w;
        p.drawLine(QPointF(x, y), QPointF(x + w, y));
        y += 8;
    }
}

// Names are compared one after another; the first matching branch draws, and a branch may change
// pen and brush freely since the painter is discarded afterwards.
void draw(QPainter& p, const QString& name)
{
    const QColor ink(40, 40, 40);
    const QColor red(200, 30, 30);
    const QColor blue(30, 80, 170);
    p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    // A 6 by 3 grid of dots in which (x + y) % 3 == 0 picks green; that gives 6 green dots out of
    // 18, lying on diagonals.
    if (name == u"app") {
        // A caption sign: a dark board with a line of red and green dots.
        p.setBrush(QColor(30, 30, 30));
        p.drawRoundedRect(QRectF(2, 10, 44, 28), 4, 4);
        // Without a pen the dots are drawn as plain filled circles, with no outline in ink.
        p.setPen(Qt::NoPen);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x) {
                p.setBrush((x + y) % 3 == 0 ? QColor(60, 210, 60) : QColor(235, 40, 40));
                p.drawEllipse(QRectF(7 + x * 6.4, 15 + y * 6.4, 4.6, 4.6));
            }
    } else if (name == u"new") {
        page(p, QRectF(10, 4, 28, 40));
    } else if (name == u"open") {
        p.setBrush(QColor(240, 200, 90));
        // The back of the folder; the lighter front flap drawn next overlaps its lower part.
        p.drawPolygon(QPolygonF({{4, 12}, {18, 12}, {22, 16}, {42, 16}, {42, 40}, {4, 40}}));
        p.setBrush(QColor(250, 220, 130));
        p.drawPolygon(QPolygonF({{4, 40}, {12, 22}, {46, 22}, {42, 40}}));
    } else if (name == u"save") {
        p.setBrush(blue);
        p.drawRoundedRect(QRectF(6, 6, 36, 36), 3, 3);
        p.setBrush(Qt::white);
        // The white label near the top and the grey shutter at the bottom sit on the blue body of
        // the disk.
        p.drawRect(QRectF(13, 6, 22, 13));
        p.setBrush(QColor(210, 210, 210));
        p.drawRect(QRectF(12, 27, 24, 15));
    } else if (name == u"insert") {
        p.setBrush(QColor(255, 240, 170));
        p.drawRoundedRect(QRectF(4, 6, 40, 26), 6, 6);
        p.drawPolygon(QPolygonF({{14, 32}, {12, 44}, {24, 32}}));
        // With a round cap and width 4, the line becomes the bar of an exclamation mark and
        // drawPoint becomes its round dot.
        p.setPen(QPen(red, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(24, 11), QPointF(24, 21));
        p.drawPoint(QPointF(24, 27));
    } else if (name == u"paint") {
        p.setBrush(QColor(250, 200, 60));
        p.drawPolygon(QPolygonF({{10, 38}, {34, 8}, {42, 14}, {18, 44}, {8, 46}}));
        p.setBrush(ink);
        // The dark triangle repaints the tip of the yellow pencil body, which shares the same
        // corner points.
        p.drawPolygon(QPolygonF({{10, 38}, {18, 44}, {8, 46}}));
    } else if (name == u"send") {
        p.setBrush(Qt::black);
        p.drawRect(QRectF(22, 10, 22, 28));
        // The sign's dots have no outline; the pen is set again afterwards for the blue arrow that
        // points into the sign.
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                p.drawEllipse(QRectF(26 + x * 6, 15 + y * 7, 4, 4));
        p.setPen(QPen(blue, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(4, 24), QPointF(17, 24));
        p.drawPolyline(QPolygonF({{12, 18}, {18, 24}, {12, 30}}));
    } else if (name == u"sim") {
        p.setBrush(Qt::black);
        p.drawRect(QRectF(4, 8, 40, 32));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 200, 60));
        p.drawPolygon(QPolygonF({{18, 15}, {34, 24}, {18, 33}}));
    } else if (name == u"cut") {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(6, 30, 12, 12));
        p.drawEllipse(QRectF(30, 30, 12, 12));
        p.drawLine(QPointF(16, 31), QPointF(34, 4));
        p.drawLine(QPointF(32, 31), QPointF(14, 4));
    } else if (name == u"delete") {
        p.setPen(QPen(red, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(38, 38));
        p.drawLine(QPointF(38, 10), QPointF(10, 38));
    } else if (name == u"lineInsert" || name == u"lineDelete") {
        // Both pictures share the five text strokes; only the colour and the vertical bar tell
        // insert (green plus sign) from delete (red minus sign).
        textLines(p, 4, 8, {26, 26, 26, 26, 26}, 30, 0);
        p.setPen(QPen(name == u"lineInsert" ? QColor(30, 150, 30) : red, 5, Qt::SolidLine,
                      Qt::RoundCap));
        p.drawLine(QPointF(32, 24), QPointF(46, 24));
        if (name == u"lineInsert")
            p.drawLine(QPointF(39, 17), QPointF(39, 31));
    } else if (name == u"copy") {
        // The second page is drawn after the first and lower right of it, so it lies on top.
        page(p, QRectF(4, 4, 24, 32));
        page(p, QRectF(18, 12, 24, 32));
    } else if (name == u"paste") {
        p.setBrush(QColor(190, 140, 80));
        p.drawRoundedRect(QRectF(6, 8, 30, 36), 3, 3);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(14, 4, 14, 8));
        // The page drawn over the clipboard covers part of its brown body and shows what is
        // pasted.
        page(p, QRectF(20, 18, 24, 28));
    } else if (name == u"phrase") {
        p.setBrush(QColor(120, 60, 30));
        p.drawRect(QRectF(8, 4, 32, 40));
        p.setBrush(QColor(250, 245, 230));
        // A cream page over a brown block, leaving a brown spine on the left; the text strokes are
        // drawn with a thinner pen.
        p.drawRect(QRectF(14, 4, 26, 40));
        p.setPen(QPen(ink, 2));
        textLines(p, 18, 14, {18, 18, 12}, 36, 0);
    } else if (name == u"alignLeft") {
        textLines(p, 6, 10, {36, 22, 30, 18}, 42, 0);
    } else if (name == u"alignCentre") {
        textLines(p, 6, 10, {36, 22, 30, 18}, 42, 1);
    } else if (name == u"alignRight") {
        textLines(p, 6, 10, {36, 22, 30, 18}, 42, 2);
    }
}

} // namespace

// Builds a new pixmap on every call; nothing is cached, so callers that need an icon often should
// keep the result.
QIcon toolIcon(const QString& name)
{
    QPixmap pixmap(Size, Size);
    // The fill makes the area left outside the shapes transparent; without it the pixmap's
    // contents are undefined.
    pixmap.fill(Qt::transparent);
    {
        // The painter lives only in this block, so painting is finished before the pixmap is
        // copied into the icon.
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, name);
    }
    return QIcon(pixmap);
}

} // namespace led
