#pragma once

#include "core/document/Project.h"
#include "core/editor/EditCommands.h"
#include "core/editor/ScreenGrid.h"

#include <QMainWindow>

#include <array>
#include <memory>

class QAction;
class QActionGroup;
class QCheckBox;
class QLabel;
class QToolButton;

namespace led {

class Workspace;
class ControlMenus;
class PortMenus;
class TfrmDisplayMachine;
class TformInter;
class Tmeg;
class TfrmUserfont;
class TfrmSend;
class TfrmSim;
class Ttcpip;
class TformSchedule;
class TLEDset;
namespace app {
class ScreenGridView;
class SymbolPalette;
class GlyphPaletteView;
} // namespace app

// The editor's main window: menus, the two tool bars, the status bar and the area where
// the screen grid goes. Every other window of the program is opened from here.
class TformMain : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int PanelCount = 7;
    enum Panel
    {
        PanelSystemMessage, // "系統訊息"
        PanelMessage,       // messages and hints
        PanelMode,          // "新增" / "覆蓋"
        PanelSystemSettings,
        PanelPort,
        PanelBaud,
        PanelUnits,
    };

    explicit TformMain(Workspace& workspace, QWidget* parent = nullptr);
    ~TformMain() override;

    Workspace& workspace() { return m_ws; }
    ScreenGrid& grid() { return *m_grid; }
    EditCommands& commands() { return *m_commands; }
    app::ScreenGridView* gridView() const { return m_gridView; }
    app::SymbolPalette* symbolPalette() const { return m_symbols; }
    app::GlyphPaletteView* glyphPalette() const { return m_glyphPalette; }
    QLabel* panel(int index) const { return m_panels.at(static_cast<std::size_t>(index)); }
    QString panelText(int index) const;
    // Status panel 1.
    void showMessage(const QString& text);
    // The file flows' outcome: a message box or status panel 1, as the flow says.
    void report(const FlowResult& result);
    // The same once the event loop runs (for what start-up found before the window showed).
    void reportLater(const FlowResult& result);

    // Title with the unsaved mark, status panels, menu checks and colour panels from the
    // project as it is now.
    void refreshFromProject();
    // The check marks of power, timer and sensor as the settings have them.
    void refreshChecks();
    // Cut, copy, delete and the alignment buttons go on and off together with a selection.
    void setButtonStatus(bool on);

    // Reads the project's screens and glyphs; runs when the window first shows.
    void FormShow();

    void OpenNewFileClick();
    void OpenFileClick();
    void SaveFileClick();
    void saveAsClick();
    // Text lists: screens 1..254 from a text file, and every screen's text to one.
    void TXT1Click();
    void TXT2Click();
    void CloseAllClick();
    void H1Click();
    void ChooseDisplayMachineClick();
    void N4Click();
    // "模擬": the simulator window, modal, on the rows as they are now.
    void sbSimClick();
    void PaintClick();
    // "傳送至字幕機" (and the tool button "傳送"), "數據機傳送", "內部網路傳送": the rows go
    // into the document and the .MSG is saved before the send dialog shows.
    void N6Click();
    void N3Click();
    void N10Click();
    TfrmSend* sendDialog() const { return m_send; }
    // The sign control entries, their dialogs and the command log.
    ControlMenus* controlMenus() const { return m_control; }
    // The port could not be used: the operator picks another or ends the program.
    void reselectPort();
    // "TCP/IP設定", shown modally without a nested loop; made once and kept.
    void openNetworkSetup();
    Ttcpip* networkSetup() const { return m_tcpip; }
    // "定時器" > "開": the schedule window, modal; the timer is on once it closes.
    void SetTimerOpenClick();
    void openSchedule();
    TformSchedule* scheduleWindow() const { return m_schedule; }
    // "亮度設定".
    void N9Click();
    TLEDset* brightnessDialog() const { return m_ledSet; }
    // Editing tools acting on the row with the focus.
    void sbCutClick();
    void sbCopyClick();
    void sbPasteClick();
    void sbdeleteClick();
    void sbDeleteLineClick(); // inserts a line
    void SpeedButton1Click(); // deletes a line
    void alignClick(int mode);
    // 1, 2 or 3; kept in BAKART.INI.
    void setZoom(int zoom);
    // "插播訊息" and "片語", modal without a nested loop; made once and kept.
    void SendOtherMessageClick();
    void ToolButton21Click();
    TformInter* insertWindow();
    Tmeg* phraseBook() const { return m_meg; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();
    void buildToolBars();
    void buildColourBar();
    void buildPalettes(QToolBar* bar);
    void buildStatusBar();
    void buildViewMenu();
    void refreshEditTools();
    void editResult(const EditResult& result);
    QAction* addEntry(QMenu* menu, const char* name, const char* caption,
                      void (TformMain::*handler)() = nullptr);
    QAction* addTool(QToolBar* bar, const char* name, const char* hint, const QIcon& icon,
                     void (TformMain::*handler)() = nullptr);
    void refreshModePanel();
    void refreshColourPanels();
    // What showing does once the project's files are read.
    void showProject();
    void openSetupOnStart();
    // Close: the save question, then the end question; false keeps the window open.
    bool confirmClose();
    QString dataFolder() const;
    void saveBeforeSend();

    Workspace& m_ws;
    std::unique_ptr<ScreenGrid> m_grid;
    std::unique_ptr<EditCommands> m_commands;
    app::ScreenGridView* m_gridView = nullptr;
    std::array<QAction*, 3> m_zoomItems{};
    bool m_shown = false;
    bool m_closeConfirmed = false;
    QString m_textListName; // the text-list dialogs remember their file for the run
    std::array<QLabel*, PanelCount> m_panels{};
    PortMenus* m_portMenus = nullptr;
    TfrmDisplayMachine* m_displayMachine = nullptr;
    TfrmSend* m_send = nullptr;
    Ttcpip* m_tcpip = nullptr;
    ControlMenus* m_control = nullptr;
    TformSchedule* m_schedule = nullptr;
    TfrmSim* m_sim = nullptr;
    TLEDset* m_ledSet = nullptr;
    TformInter* m_inter = nullptr;
    Tmeg* m_meg = nullptr;
    TfrmUserfont* m_userfont = nullptr; // made at its first opening, kept after
    QAction* m_openMachine = nullptr;
    QAction* m_closeMachine = nullptr;
    QAction* m_timerOpen = nullptr;
    QAction* m_timerClose = nullptr;
    QAction* m_tempSensor = nullptr;
    std::array<QAction*, 6> m_selectionTools{}; // cut, delete, copy, three alignments
    std::array<QToolButton*, ColourButtonCount> m_colourButtons{};
    QCheckBox* m_wide = nullptr;
    QCheckBox* m_shadow = nullptr;
    app::SymbolPalette* m_symbols = nullptr;
    app::GlyphPaletteView* m_glyphPalette = nullptr;
};

} // namespace led
