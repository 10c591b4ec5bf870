#pragma once

#include "core/editor/EditCommands.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QScrollBar;

namespace led {

class TformInter;
class Workspace;

// "片語": fifteen of the common phrases at a time, edited in place; a double-click pastes
// one into the main window's target row.
class Tmeg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int RowsShown = 15;
    static constexpr int PhraseMaxBytes = 10;

    // report: what the paste tells the operator, shown by the main window.
    Tmeg(Workspace& workspace, TformInter& inserts, ScreenGrid& grid, EditCommands& commands,
         std::function<void(const EditResult&)> report, QWidget* parent = nullptr);
    ~Tmeg() override;

    // Before showing: the row with the focus becomes the target, the insert file is read.
    void opening();

    QScrollBar* scrollBar() const { return m_scroll; }
    QLineEdit* phraseField(int k) const { return m_fields.at(static_cast<std::size_t>(k - 1)); }
    QLabel* numberLabel(int k) const { return m_numbers.at(static_cast<std::size_t>(k - 1)); }
    // Pastes row k (1–15) into the target row, as a double-click does.
    void pasteRow(int k);

protected:
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void storeRows();
    void showRows();
    void scrolled(int position);

    Workspace& m_ws;
    TformInter& m_inserts;
    ScreenGrid& m_grid;
    EditCommands& m_commands;
    std::function<void(const EditResult&)> m_report;
    std::array<QLabel*, RowsShown> m_numbers{};
    std::array<QLineEdit*, RowsShown> m_fields{};
    QScrollBar* m_scroll = nullptr;
    int m_offset = 0;
    bool m_placed = false;
};

} // namespace led
