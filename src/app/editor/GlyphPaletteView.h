#pragma once

#include "core/render/Picture.h"

#include <QImage>
#include <QWidget>

class QScrollBar;

namespace led {
class GlyphTable;
}

namespace led::app {

// Ten glyphs of the glyph table a page, one cell each, over the page bar. The table must
// outlive the view.
class GlyphPaletteView : public QWidget
{
    Q_OBJECT

public:
    explicit GlyphPaletteView(const GlyphTable& glyphs, QWidget* parent = nullptr);

    int page() const;
    void setPage(int page);
    int currentColumn() const { return m_column; }
    QWidget* cells() const { return m_cells; }
    QScrollBar* pageBar() const { return m_pageBar; }
    // Renders the current page again (the glyph table may have changed).
    void scrollbarGraphicChange();

signals:
    void glyphChosen(int page, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int columnAt(int x) const;

    const GlyphTable& m_glyphs;
    QWidget* m_cells = nullptr;
    QScrollBar* m_pageBar = nullptr;
    Picture m_strip;
    QImage m_image;
    int m_column = 0;
};

} // namespace led::app
