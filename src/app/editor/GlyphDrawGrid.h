#pragma once

#include <QWidget>

namespace led {
class GlyphTable;
}

namespace led::app {

// One 16 × 16 drawing grid over a glyph of the table. A cell becoming the current one (by
// click, by moving over it with the button held, or by the arrow keys) is reported for
// painting; the grid itself changes nothing in the table.
class GlyphDrawGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Cells = 16;
    static constexpr int CellSize = 10; // pixels, without the grid line
    static constexpr int Pitch = CellSize + 1;

    GlyphDrawGrid(const GlyphTable& glyphs, int tag, QWidget* parent = nullptr);

    int tag() const { return m_tag; }
    void setGlyph(int glyph);
    int glyph() const { return m_glyph; }
    int column() const { return m_column; }
    int row() const { return m_row; }
    // Top-left inside of a cell, for clicks.
    static QPoint cellPoint(int column, int row)
    {
        return {1 + column * Pitch + CellSize / 2, 1 + row * Pitch + CellSize / 2};
    }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // A stroke begins (button pressed or a key moved the cell): the window keeps the glyph
    // for undo before the first cell is painted.
    void strokeStarting(int tag);
    void cellSelected(int tag, int column, int row);
    // The stroke is over; the window saves.
    void strokeFinished(int tag);
    void clicked(int tag);
    void menuRequested(int tag, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool cellAt(const QPoint& pos, int& column, int& row) const;
    void select(int column, int row);

    const GlyphTable& m_glyphs;
    int m_tag;
    int m_glyph = 0;
    int m_column = 0;
    int m_row = 0;
    bool m_drawing = false;
};

} // namespace led::app
