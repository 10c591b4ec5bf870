/*
 * Shows one page of the glyph table as a strip of cells over a horizontal scroll bar that chooses
 * the page. Each page change, and each direct call of scrollbarGraphicChange after the table
 * changes, renders the page into m_strip, paints every cell into a new picture and converts it
 * into m_image; painting the strip only copies that image and draws the separator lines. The
 * strip's events arrive through eventFilter: a press records the column under the pointer, and a
 * double-click records it and emits glyphChosen with the current page.
 */
#include "app/editor/GlyphPaletteView.h"

#include "core/render/GlyphPalette.h"
#include "qtsupport/PictureImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace led::app {

namespace {
// The strip is exactly as wide as its cells, and the page bar is given the same width.
constexpr int CellsWidth = PaletteCells * PaletteCellPitch;
}

GlyphPaletteView::GlyphPaletteView(const GlyphTable& glyphs, QWidget* parent)
    : QWidget(parent), m_glyphs(glyphs)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);

    m_cells = new QWidget(this);
    m_cells->setObjectName(QStringLiteral("dgUserFont"));
    m_cells->setFixedSize(CellsWidth, PaletteStripHeight);
    // The strip takes focus only by a click, never by Tab.
    m_cells->setFocusPolicy(Qt::ClickFocus); // the row's field gives up the focus
    const QString hint = QString::fromUtf8("快按兩下即可將圖形貼到編輯列中");
    m_cells->setToolTip(hint);
    m_cells->setStatusTip(hint);
    // The strip is a plain widget; its painting and mouse handling happen in this view's
    // eventFilter.
    m_cells->installEventFilter(this);
    layout->addWidget(m_cells);

    m_pageBar = new QScrollBar(Qt::Horizontal, this);
    m_pageBar->setObjectName(QStringLiteral("scrollbarGraphic"));
    m_pageBar->setRange(0, PalettePages - 1);
    // A page step of 1 makes a click in the bar's trough move one page.
    m_pageBar->setPageStep(1);
    m_pageBar->setFixedWidth(CellsWidth);
    const QString pageHint = QString::fromUtf8("跳至其他繪圖頁");
    m_pageBar->setToolTip(pageHint);
    m_pageBar->setStatusTip(pageHint);
    connect(m_pageBar, &QScrollBar::valueChanged, this, [this] { scrollbarGraphicChange(); });
    layout->addWidget(m_pageBar);

    // setRange leaves the value at 0 without a valueChanged signal, so the first page is rendered
    // here directly.
    scrollbarGraphicChange();
}

int GlyphPaletteView::page() const
{
    return m_pageBar->value();
}

void GlyphPaletteView::setPage(int page)
{
    m_pageBar->setValue(page);
}

void GlyphPaletteView::scrollbarGraphicChange()
{
    renderGlyphPage(m_glyphs, page(), m_strip);
    // A fresh picture each time, so nothing of the previous page can remain in it.
    Picture palette(CellsWidth, PaletteStripHeight);
    for (int k = 0; k < PaletteCells; ++k)
        paintGlyphCell(m_strip, k, palette);
    toQImage(palette, 1, m_image);
    // Only schedules a repaint; the paint then draws the image just built.
    m_cells->update();
}

int GlyphPaletteView::columnAt(int x) const
{
    // Points beyond the last cell map to the last column; negative x divides toward zero and gives
    // column 0.
    return std::clamp(x / PaletteCellPitch, 0, PaletteCells - 1);
}

bool GlyphPaletteView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_cells)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(m_cells);
        painter.fillRect(m_cells->rect(), Qt::black);
        painter.drawImage(0, 0, m_image);
        painter.setPen(Qt::darkGray);
        // Separators go in the last pixel column of each cell but the last, so there is none at
        // either outer edge.
        for (int k = 1; k < PaletteCells; ++k)
            painter.drawLine(k * PaletteCellPitch - 1, 0, k * PaletteCellPitch - 1,
                             PaletteStripHeight);
        // The paint is complete here; the strip's own paint is skipped.
        return true;
    }
    case QEvent::MouseButtonPress:
        m_column = columnAt(static_cast<QMouseEvent*>(event)->position().toPoint().x());
        // The press is not consumed, so the strip still receives it.
        return false;
    case QEvent::MouseButtonDblClick:
        m_column = columnAt(static_cast<QMouseEvent*>(event)->position().toPoint().x());
        // The double-click reports the page together with the column, since the column alone names
        // a glyph only within a page.
        emit glyphChosen(page(), m_column);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace led::app
