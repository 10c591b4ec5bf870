/*
 * Draws one glyph of the table as a 16 by 16 grid of coloured cells and turns mouse and key input
 * into cell selections, reported through signals that carry the grid's tag so one handler can
 * serve several grids. A left press inside a cell starts a stroke (strokeStarting, then
 * cellSelected), dragging with the button held selects each new cell entered, and the release
 * emits clicked and, after a stroke, strokeFinished. An arrow or Space key runs that whole
 * sequence at once for one cell. The grid only reads the table at paint time, so a change shows on
 * the next repaint, which setGlyph asks for.
 */
#include "app/editor/GlyphDrawGrid.h"

#include "core/document/GlyphTable.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace led::app {

GlyphDrawGrid::GlyphDrawGrid(const GlyphTable& glyphs, int tag, QWidget* parent)
    : QWidget(parent), m_glyphs(glyphs), m_tag(tag)
{
    setObjectName(QStringLiteral("DrawGrid%1").arg(tag));
    setProperty("Tag", tag);
    // Strong focus lets both Tab and a click give the grid the keyboard, which the arrow keys
    // need.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize GlyphDrawGrid::sizeHint() const
{
    // Example: 16 cells at a pitch of 11 give 176 pixels, plus 1 for the closing grid line, so the
    // grid is 177 pixels square.
    return {Cells * Pitch + 1, Cells * Pitch + 1};
}

void GlyphDrawGrid::setGlyph(int glyph)
{
    m_glyph = glyph;
    update();
}

void GlyphDrawGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The whole area takes the line colour first; the cells are then painted inside it, leaving a
    // 1-pixel gap that shows as the grid lines.
    p.fillRect(rect(), QColor(0x40, 0x40, 0x40)); // the grid lines
    for (int x = 0; x < Cells; ++x)
        for (int y = 0; y < Cells; ++y) {
            const bool red = m_glyphs.red(m_glyph, x, y);
            const bool green = m_glyphs.green(m_glyph, x, y);
            QColor colour = Qt::black;
            // Both colours lit mix to yellow; neither leaves the cell black.
            if (red && green)
                colour = Qt::yellow;
            else if (red)
                colour = Qt::red;
            else if (green)
                colour = Qt::green;
            // Cell x starts at 1 + x * 11, e.g. column 3 at pixel 34, with the line before it at
            // pixel 33.
            p.fillRect(1 + x * Pitch, 1 + y * Pitch, CellSize, CellSize, colour);
        }
    // Keyboard drawing needs to see where the next key paints.
    if (hasFocus()) {
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        // The frame starts one pixel before the cell and is Pitch wide, so it lies on the grid
        // lines around the current cell rather than over its colour.
        p.drawRect(m_column * Pitch, m_row * Pitch, Pitch, Pitch);
    }
}

bool GlyphDrawGrid::cellAt(const QPoint& pos, int& column, int& row) const
{
    // Pixel 0 on either axis is the outer grid line and belongs to no cell.
    if (pos.x() < 1 || pos.y() < 1)
        return false;
    // Example: x = 34 gives 33 / 11 = 3; x = 33, the line after cell 2, gives 32 / 11 = 2, so a
    // line counts with the cell to its left. Points past pixel 176 give 16 and are refused below.
    column = (pos.x() - 1) / Pitch;
    row = (pos.y() - 1) / Pitch;
    return column < Cells && row < Cells;
}

void GlyphDrawGrid::select(int column, int row)
{
    // The cell is recorded before the signal, so a receiver reading column() and row() already
    // sees the new cell.
    m_column = column;
    m_row = row;
    emit cellSelected(m_tag, column, row);
    update();
}

void GlyphDrawGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Focus is taken even when the press lands on a line, so the keyboard frame appears.
    setFocus(Qt::MouseFocusReason);
    int column = 0, row = 0;
    if (!cellAt(event->position().toPoint(), column, row))
        return;
    m_drawing = true;
    // strokeStarting precedes the first cellSelected so the glyph can be kept for undo before
    // anything is painted.
    emit strokeStarting(m_tag);
    select(column, row);
}

void GlyphDrawGrid::mouseMoveEvent(QMouseEvent* event)
{
    int column = 0, row = 0;
    // Only entering a different cell selects, so holding the button still over one cell paints it
    // once.
    if (m_drawing && (event->buttons() & Qt::LeftButton) &&
        cellAt(event->position().toPoint(), column, row) && (column != m_column || row != m_row))
        select(column, row);
}

void GlyphDrawGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // clicked follows every left release, even one whose press fell on a line; strokeFinished only
    // when that press began a stroke.
    const bool drew = m_drawing;
    m_drawing = false;
    emit clicked(m_tag);
    if (drew)
        emit strokeFinished(m_tag);
}

void GlyphDrawGrid::keyPressEvent(QKeyEvent* event)
{
    int column = m_column, row = m_row;
    switch (event->key()) {
    case Qt::Key_Left:
        --column;
        break;
    case Qt::Key_Right:
        ++column;
        break;
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_Space: // paints the cell under the frame without moving
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    // A move that would leave the grid, e.g. Left at column 0, emits nothing and leaves the frame
    // where it was.
    if (column < 0 || row < 0 || column >= Cells || row >= Cells)
        return;
    // Each accepted key is a complete one-cell stroke, in the same signal order as a click.
    emit clicked(m_tag);
    emit strokeStarting(m_tag);
    select(column, row);
    emit strokeFinished(m_tag);
}

void GlyphDrawGrid::contextMenuEvent(QContextMenuEvent* event)
{
    setFocus(Qt::PopupFocusReason);
    // The grid builds no menu itself; it only passes its tag and the screen position.
    emit menuRequested(m_tag, event->globalPos());
}

void GlyphDrawGrid::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Repainting shows or hides the keyboard frame.
    update();
}

void GlyphDrawGrid::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace led::app
