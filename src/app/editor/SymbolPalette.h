#pragma once

#include <QTableWidget>

namespace led::app {

// One row of the Big5 symbols the operator cannot easily type; a double click asks for the
// symbol under the pointer to go into the target row.
class SymbolPalette : public QTableWidget
{
    Q_OBJECT

public:
    static constexpr int CellSize = 20;

    explicit SymbolPalette(QWidget* parent = nullptr);

signals:
    void symbolChosen(int column);
};

} // namespace led::app
