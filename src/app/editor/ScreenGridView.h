#pragma once

#include "app/editor/RowTextField.h"
#include "core/editor/ScreenGrid.h"

#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QScrollBar;

namespace led {
class GlyphTable;
}

namespace led::app {

class ScreenGridView;

// A row's text field whose events go through the grid, which decides about moving
// between rows and screens and where the focus is.
class GridRowField : public RowTextField
{
    Q_OBJECT

public:
    GridRowField(ScreenGridView& view, int row, const GlyphTable& glyphs, QWidget* parent);
    int row() const { return m_row; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void sendKey(EditKey key, bool shift) override;
    RowEditModel::Typed sendText(std::string_view utf8) override;
    void sendPress(std::size_t pos) override;
    void sendRelease(std::size_t pos) override;
    void sendEnter() override;
    void sendExit() override;

private:
    ScreenGridView& m_view;
    int m_row;
};

// The eight rows of the grid and its scroll bar, shown from ScreenGrid and handing the
// operator's choices back to it. The grid and the glyph table must outlive the view.
class ScreenGridView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ComboCount = 5; // speed, stay, entry, split, exit

    ScreenGridView(ScreenGrid& grid, const GlyphTable& glyphs, QWidget* parent = nullptr);
    ~ScreenGridView() override;

    ScreenGrid& grid() { return m_grid; }
    // Builds the rows anew for the sign width: one line a screen up to 20, two above.
    void relayout();
    bool twoLines() const { return m_twoLines; }
    int zoom() const { return m_zoom; }
    void setZoom(int zoom);

    GridRowField* field(int r) const { return rowAt(r).field; }
    QLabel* number(int r) const { return rowAt(r).number; }
    QCheckBox* displayBox(int r) const { return rowAt(r).display; }
    QComboBox* combo(int r, RowCombo which) const
    {
        return rowAt(r).combos.at(static_cast<std::size_t>(which));
    }
    QScrollBar* scrollBar() const { return m_scrollBar; }
    // The text field with the focus, if any.
    GridRowField* focusedField() const;

signals:
    // Something for status panel 1 (a refused character or paste).
    void message(const QString& text);
    // The grid changed; the window updates what depends on it.
    void gridChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GridRowField;
    struct Row
    {
        QLabel* number = nullptr;
        QCheckBox* display = nullptr;
        std::array<QComboBox*, ComboCount> combos{};
        GridRowField* field = nullptr;
    };

    const Row& rowAt(int r) const { return m_rows.at(static_cast<std::size_t>(r - 1)); }
    void buildRow(int r, QGridLayout* layout);
    void fillCombo(QComboBox* box, const std::vector<Bytes>& items);
    void refresh(const ScreenGrid::Changes& changes);
    void refreshControls(int r);
    void followFocus();

    ScreenGrid& m_grid;
    const GlyphTable& m_glyphs;
    ObserverList<ScreenGrid::Changes>::Id m_subscription = 0;
    QWidget* m_rowsArea = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    std::array<Row, ScreenGrid::RowCount> m_rows{};
    std::vector<Bytes> m_splitShown;
    bool m_twoLines = false;
    int m_zoom = RowTextField::DefaultZoom;
    // Set while the view moves the focus itself, so the fields do not report it back.
    bool m_following = false;
};

} // namespace led::app
