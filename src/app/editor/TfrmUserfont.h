#pragma once

#include "core/editor/GlyphEditor.h"

#include <QDialog>

#include <array>
#include <map>
#include <vector>

class QAction;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;

namespace led {

class Workspace;

namespace texts {
inline constexpr const char* GlyphEditorCaption = "繪圖";
inline constexpr const char* GlyphSaveFailed = "圖形檔存檔失敗：";
inline constexpr const char* GlyphLoadFailed = "圖形檔讀取失敗：";
inline constexpr const char* GlyphLeaveUnsaved =
    "圖形無法存檔，離開後再開啟繪圖時會遺失這次的修改。\n仍要離開嗎？";
inline constexpr const char* OrientationNotKept = "圖示方向無法存入設定檔：";
inline constexpr const char* GlyphTextMissing = "請先輸入一個中文字";
inline constexpr const char* GlyphNothingToUndo = "沒有可復原的筆畫";
} // namespace texts

namespace app {
class GlyphDrawGrid;
}

// The glyph editor: five drawing grids a page over the project's glyph table. Every change
// is written to the project's .GRA at once; the table stays in memory for the main window,
// which repaints its palette and rows when this window closes.
class TfrmUserfont : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmUserfont(Workspace& workspace, QWidget* parent = nullptr);
    ~TfrmUserfont() override;

    GlyphEditor& editor() { return m_editor; }
    app::GlyphDrawGrid* grid(int tag) const
    {
        return m_grids.at(static_cast<std::size_t>(tag - 1));
    }
    QLabel* label(int tag) const { return m_labels.at(static_cast<std::size_t>(tag - 1)); }
    QScrollBar* pageBar() const { return m_pageBar; }
    QPushButton* colourPanel(PaintColour colour) const;
    QString statusText() const;
    QMenu* gridMenu() const { return m_menu; }

    // The handlers, named after what they answer to.
    void ScrollBar1Change(int page);
    void DrawGrid1Click(int tag);
    void BitBtn4Click(); // 填滿
    void BitBtn2Click(); // 清除
    void BitBtn3Click(); // 複製 from SpinEdit1
    void Button2Click(); // text to glyph
    void undo();

    // Writes the table; a failure is shown in the status bar and the table kept.
    bool pbSaveClick();
    void pbLoadClick();

    void done(int result) override;

protected:
    // The window is kept between showings; each showing takes up the project as it is now.
    void showEvent(QShowEvent* event) override;

private:
    using Planes = std::array<std::uint8_t, 2 * 256>;

    // The colour set and orientation as the project has them now.
    void takeUpSettings();
    void buildGrids();
    void buildTools();
    void setPaintColour(PaintColour colour);
    void refreshPanels();
    void refreshLabels();
    void repaintGrids();
    void showStatus(const QString& text, bool failure = false);
    void remember(int glyph);
    // Keeps the current glyph for undo, applies an edit to it, saves and repaints.
    template <typename Edit> void changeCurrent(Edit edit);
    void menuFor(int tag);

    Workspace& m_ws;
    GlyphEditor m_editor;
    std::array<app::GlyphDrawGrid*, GlyphEditor::Grids> m_grids{};
    std::array<QLabel*, GlyphEditor::Grids> m_labels{};
    std::array<QPushButton*, 4> m_panels{};
    QScrollBar* m_pageBar = nullptr;
    QSpinBox* m_source = nullptr;
    QLineEdit* m_text = nullptr;
    QRadioButton* m_horizontal = nullptr;
    QRadioButton* m_vertical = nullptr;
    QRadioButton* m_bold = nullptr;
    QLabel* m_status = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_paste = nullptr;
    // Earlier states of each glyph, newest last, for Ctrl+Z.
    std::map<int, std::vector<Planes>> m_undo;
    bool m_closing = false;
};

} // namespace led
