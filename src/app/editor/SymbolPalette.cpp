/*
 * Builds a one-row table of palette symbols, each converted from CP950 to UTF-8 and drawn red on
 * black, with no editing and with single selection. The widget's height is fixed to one cell plus
 * the horizontal scroll bar. A double click emits symbolChosen with the column, and that column is
 * the symbol's index in paletteSymbols().
 */
#include "app/editor/SymbolPalette.h"

#include "core/editor/Palettes.h"
#include "core/text/Cp950.h"

#include <QHeaderView>
#include <QScrollBar>

namespace led::app {

SymbolPalette::SymbolPalette(QWidget* parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("StringGrid1"));
    const auto& symbols = paletteSymbols();
    setRowCount(1);
    // One column per symbol, so column k shows symbols[k] and is the number symbolChosen reports.
    setColumnCount(static_cast<int>(symbols.size()));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(CellSize);
    horizontalHeader()->setDefaultSectionSize(CellSize);
    verticalHeader()->setMinimumSectionSize(CellSize);
    verticalHeader()->setDefaultSectionSize(CellSize);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setStyleSheet(QStringLiteral("QTableWidget { background: black; color: red; }"));
    QFont font = this->font();
    font.setPixelSize(16);
    for (int k = 0; k < columnCount(); ++k) {
        auto* item = new QTableWidgetItem(
            QString::fromStdString(cp950ToUtf8(symbols[static_cast<std::size_t>(k)])));
        item->setTextAlignment(Qt::AlignCenter);
        item->setFont(font);
        item->setForeground(Qt::red);
        setItem(0, k, item);
    }
    // Height is one cell, plus the always-shown scroll bar, plus both frame edges: with a 16-pixel
    // bar and a 1-pixel frame it is 20 + 16 + 2 = 38.
    setFixedHeight(CellSize + horizontalScrollBar()->sizeHint().height() + 2 * frameWidth());
    connect(this, &QTableWidget::cellDoubleClicked, this,
            [this](int, int column) { emit symbolChosen(column); });
}

} // namespace led::app
