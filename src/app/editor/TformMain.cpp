/*
 * Main editor window that puts the screen grid, its view, the menus, two tool bars (file and edit
 * tools, then colour panels with glyph and symbol palettes) and the status panels over one
 * Workspace. Menu and tool actions reach the Click handlers, which forward to EditCommands, to the
 * Project's file flows or to dialogs that are made once and kept. After each flow,
 * refreshFromProject reads the settings again into the title, the panels, the check marks and the
 * colour buttons, and report sends a flow's message to panel 1 or to a message box. The .GRA and
 * .MSG files are read only at the first show. Row edits are committed to the document before text
 * lists are read or written and before simulating, and an application-wide event filter takes the
 * plain Insert key.
 */
#include "app/editor/TformMain.h"

#include "app/AppStart.h"
#include "app/Workspace.h"
#include "app/control/ControlMenus.h"
#include "app/control/TLEDset.h"
#include "app/control/TformSchedule.h"
#include "app/editor/AboutBox.h"
#include "app/editor/GlyphPaletteView.h"
#include "app/editor/ScreenGridView.h"
#include "app/editor/SymbolPalette.h"
#include "app/editor/TfrmUserfont.h"
#include "app/editor/ToolIcons.h"
#include "app/insert/TformInter.h"
#include "app/insert/Tmeg.h"
#include "app/link/CommandLink.h"
#include "app/link/PortMenus.h"
#include "app/link/TformSetComport.h"
#include "app/link/TfrmDisplayMachine.h"
#include "app/link/TfrmSend.h"
#include "app/link/Ttcpip.h"
#include "app/sim/TfrmSim.h"
#include "core/editor/AttributeRules.h"
#include "core/editor/TextList.h"
#include "core/protocol/BaudRates.h"
#include "core/protocol/ControlCommands.h"
#include "core/text/Cp950.h"
#include "qtsupport/LocalNow.h"
#include "qtsupport/Texts.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace led {

namespace fs = std::filesystem;

namespace {

// Filters and the default suffix handed to the workspace's open and save dialogs, for project
// files and for text lists.
const char* const CfgFilter = "設定檔 (*.CFG)";
const char* const CfgSuffix = "CFG";
const char* const TextListFilter = "文字檔 (*.TXT *.txt)";

// Look of one colour button: object name, hint (an empty hint sets no tooltip or status tip),
// swatch and ink, which both go into the button's style sheet.
struct ColourPanel
{
    const char* name;
    const char* hint;
    const char* swatch; // panel colour
    const char* ink;    // caption colour on it
};

// In .CFG key order; the fore group first. Tags 1..4 within each group.
constexpr std::array<ColourPanel, ColourButtonCount> ColourPanels = {{
    {"foreBlack", "前景採用黑色", "#000000", "#ffffff"},
    {"foreRed", "前景採用紅色", "#e00000", "#ffffff"},
    {"foreYellow", "前景採用黃色", "#f0e000", "#000000"},
    {"foreGreen", "前景採用綠色", "#00c000", "#000000"},
    {"backBlack", "", "#000000", "#ffffff"},
    {"backRed", "", "#e00000", "#ffffff"},
    {"backYellow", "", "#f0e000", "#000000"},
    {"backGreen", "", "#00c000", "#000000"},
}};

// Button indices run 0..7, fore group first, as in ColourPanels. The yellow and green buttons are
// the ones hidden when the settings ask for a single colour.
bool isYellowOrGreen(int button)
{
    return button == ForeYellow || button == ForeGreen || button == BackYellow ||
           button == BackGreen;
}

// A modal window shown without a nested event loop: the caller goes on at once.
void showModal(QDialog* dialog)
{
    // raise and activateWindow bring a kept dialog to the front again when it is reopened while it
    // is still showing.
    dialog->setModal(true);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

// Order matters: the grid and the commands exist before the view. Menus come before the tool bars,
// because buildToolBars looks up menu actions by object name and uses m_portMenus. Signals of
// objects made inside buildMenus can be connected only after it returns.
TformMain::TformMain(Workspace& workspace, QWidget* parent) : QMainWindow(parent), m_ws(workspace)
{
    setObjectName(QStringLiteral("formMain"));
    setWindowIcon(toolIcon(QStringLiteral("app")));
    resize(1000, 680);

    // The rows are the project's: its file flows store them before writing and reload them
    // after reading.
    m_grid = std::make_unique<ScreenGrid>(m_ws.document(), m_ws.settings(), m_ws.editor());
    // EditCommands works on *m_grid, so it can only be made once the grid exists.
    m_commands = std::make_unique<EditCommands>(*m_grid);
    m_grid->attachTo(m_ws.project());

    auto* grid = new QFrame(this);
    grid->setObjectName(QStringLiteral("gridArea"));
    grid->setFrameShape(QFrame::StyledPanel);
    grid->setFrameShadow(QFrame::Sunken);
    auto* gridLayout = new QVBoxLayout(grid);
    gridLayout->setContentsMargins(2, 2, 2, 2);
    // The view holds references to *m_grid and the glyph table. The destructor deletes the view
    // before anything else is undone, so the view never outlives them.
    m_gridView = new app::ScreenGridView(*m_grid, m_ws.glyphs(), grid);
    // The starting zoom comes from the project. buildViewMenu later checks the matching zoom item
    // from the same value.
    m_gridView->setZoom(m_ws.project().zoom());
    gridLayout->addWidget(m_gridView);
    setCentralWidget(grid);
    connect(m_gridView, &app::ScreenGridView::message, this, &TformMain::showMessage);
    connect(m_gridView, &app::ScreenGridView::gridChanged, this, &TformMain::refreshEditTools);

    buildMenus();
    buildToolBars();
    buildStatusBar();
    // m_portMenus and m_displayMachine are created inside buildMenus, and the panels inside
    // buildStatusBar, so these connections must follow both.
    connect(m_portMenus, &PortMenus::message, this, &TformMain::showMessage);
    connect(m_portMenus, &PortMenus::portText, panel(PanelPort), &QLabel::setText);
    connect(m_portMenus, &PortMenus::baudText, panel(PanelBaud), &QLabel::setText);
    connect(m_displayMachine, &TfrmDisplayMachine::unitPanelChanged, panel(PanelUnits),
            &QLabel::setText);
    // ControlMenus is made last, once the menus, tool bars and status panels it may work with
    // exist.
    m_control = new ControlMenus(m_ws, *this);
    m_control->wire();

    // Key preview: the window sees the Insert key whatever control has the focus.
    qApp->installEventFilter(this);
    // Fills the title, panels and check marks before the window is shown. Reading the project's
    // files waits for the first showEvent.
    refreshFromProject();
}

TformMain::~TformMain()
{
    // Removed first so that no key event reaches the filter while the window is being torn down.
    qApp->removeEventFilter(this);
    // The row fields watch the grid's models: they go first.
    delete m_gridView;
    m_gridView = nullptr;
    // Detached only after the view is gone, so no row field is left watching models of a grid cut
    // off from the project.
    m_grid->detachFromProject();
}

// Adds a menu action with a UTF-8 caption and a Latin-1 object name; buildToolBars finds the send
// actions by these names. The action is returned so the caller can make it checkable, hide it or
// give it a shortcut.
QAction* TformMain::addEntry(QMenu* menu, const char* name, const char* caption,
                             void (TformMain::*handler)())
{
    QAction* action = menu->addAction(u8(caption));
    action->setObjectName(QString::fromLatin1(name));
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    else
        action->setEnabled(false); // its window does not exist yet
    return action;
}

void TformMain::buildMenus()
{
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(u8("檔案 (&F)"));
    file->setObjectName(QStringLiteral("FileMenu"));
    addEntry(file, "OpenNewFile", "開啟新檔(&N)", &TformMain::OpenNewFileClick);
    addEntry(file, "OpenFile", "讀檔(&R)", &TformMain::OpenFileClick);
    addEntry(file, "SaveFile", "存檔(&S)", &TformMain::SaveFileClick);
    addEntry(file, "saveAs", "另存新檔(&A)", &TformMain::saveAsClick);
    addEntry(file, "TXT1", "讀取TXT檔案", &TformMain::TXT1Click);
    addEntry(file, "TXT2", "儲存TXT檔案", &TformMain::TXT2Click);
    QAction* quit = addEntry(file, "CloseAll", "結束", &TformMain::CloseAllClick);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

    QMenu* system = bar->addMenu(u8("系統設定 (&S)"));
    system->setObjectName(QStringLiteral("SystemMenu"));
    QMenu* ports = system->addMenu(u8("RS232埠"));
    ports->setObjectName(QStringLiteral("RS232Menu"));
    QMenu* bauds = system->addMenu(u8("傳輸率選擇"));
    bauds->setObjectName(QStringLiteral("BaudMenu"));
    // Port and baud choices live in PortMenus. Its reselect and network requests are queued, so
    // those dialogs open from the event loop after the menu's own handler has returned.
    m_portMenus = new PortMenus(m_ws, this, this);
    m_portMenus->fill(ports, bauds);
    connect(m_portMenus, &PortMenus::portReselectRequested, this, &TformMain::reselectPort,
            Qt::QueuedConnection);
    connect(m_portMenus, &PortMenus::networkSetupRequested, this, &TformMain::openNetworkSetup,
            Qt::QueuedConnection);
    // Made here so the constructor can connect its unit panel signal once the status bar exists;
    // it is shown modally by ChooseDisplayMachineClick.
    m_displayMachine = new TfrmDisplayMachine(m_ws, this);
    addEntry(system, "ChooseDisplayMachine", "選擇輸出台數", &TformMain::ChooseDisplayMachineClick);
    addEntry(system, "SetWordMachine", "字幕機設定");
    addEntry(system, "SendTime", "時間傳送");
    m_openMachine = addEntry(system, "OpenMachine", "開啟字幕機");
    m_closeMachine = addEntry(system, "CloseMachine", "關閉字幕機");
    // refreshChecks sets this pair from opencloseled, so exactly one of the two is checked at any
    // time.
    m_openMachine->setCheckable(true);
    m_closeMachine->setCheckable(true);
    QMenu* clear = system->addMenu(u8("清除資料"));
    clear->setObjectName(QStringLiteral("ClearDataMenu"));
    addEntry(clear, "LedDisplayData", "字幕機內資料");
    QMenu* computerData = clear->addMenu(u8("電腦內的資料"));
    computerData->setObjectName(QStringLiteral("ComputerDataMenu"));
    // The submenu exists but its menu action stays hidden.
    computerData->menuAction()->setVisible(false);
    addEntry(system, "ChangeCode", "修改台號");
    addEntry(system, "DisplayEdition", "顯示版本");
    addEntry(system, "SelfTestClick", "自我測試");
    addEntry(system, "N5", "即時新聞設定");
    addEntry(system, "N9", "亮度設定", &TformMain::N9Click);
    // Kept for the window's life and shown by N9Click. Its link's port requests reach reselectPort
    // directly, not queued.
    m_ledSet = new TLEDset(m_ws, this);
    connect(m_ledSet, &TLEDset::statusMessage, this, &TformMain::showMessage);
    connect(m_ledSet->link(), &CommandLink::portReselectRequested, this, &TformMain::reselectPort);
    m_tempSensor = addEntry(system, "N12", "溫度感知器");
    m_tempSensor->setCheckable(true);
    // These entries are created as named actions but hidden; addEntry with no handler also leaves
    // them disabled.
    addEntry(system, "TCPIP1", "TCP/IP設定")->setVisible(false);
    addEntry(system, "N11", "搜尋單點伺服器")->setVisible(false);
    addEntry(system, "SendSettings", "傳送設定")->setVisible(false);

    QMenu* edit = bar->addMenu(u8("編輯 (&E)"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    addEntry(edit, "SendOtherMessage", "插播訊息", &TformMain::SendOtherMessageClick);
    addEntry(edit, "Paint", "繪圖", &TformMain::PaintClick);
    QMenu* timer = edit->addMenu(u8("定時器"));
    timer->setObjectName(QStringLiteral("TimerMenu"));
    m_timerOpen = addEntry(timer, "SetTimerOpen", "開", &TformMain::SetTimerOpenClick);
    // The schedule dialog is made once. openSchedule shows it, and SetTimerOpenClick waits for it
    // to finish.
    m_schedule = new TformSchedule(m_ws, this);
    connect(m_schedule, &TformSchedule::statusMessage, this, &TformMain::showMessage);
    connect(m_schedule->link(), &CommandLink::portReselectRequested, this,
            &TformMain::reselectPort);
    m_timerClose = addEntry(timer, "SetTimerClose", "關");
    // As with the machine pair, refreshChecks checks exactly one of the two, using Settime.
    m_timerOpen->setCheckable(true);
    m_timerClose->setCheckable(true);

    QMenu* send = bar->addMenu(u8("傳送(&T)"));
    send->setObjectName(QStringLiteral("SendMenu"));
    addEntry(send, "N6", "傳送至字幕機", &TformMain::N6Click);
    addEntry(send, "N10", "內部網路傳送", &TformMain::N10Click);
    addEntry(send, "N3", "數據機傳送", &TformMain::N3Click);
    m_send = new TfrmSend(m_ws, this);
    connect(m_send, &TfrmSend::statusMessage, this, &TformMain::showMessage);
    connect(m_send, &TfrmSend::portReselectRequested, this, &TformMain::reselectPort);
    connect(m_send, &TfrmSend::scheduleRequested, this, &TformMain::openSchedule);
    // A row's "設定": the network set-up over the send dialog, whose grid is read again
    // once the set-up closes.
    connect(m_send, &TfrmSend::networkSetupRequested, this, [this] {
        openNetworkSetup();
        connect(m_tcpip, &QDialog::finished, m_send, &TfrmSend::FormShow, Qt::SingleShotConnection);
    });
    // Its status tip arrives as a StatusTip event, which event() sends to panel 1.
    addEntry(send, "Simulate", "模擬", &TformMain::sbSimClick)
        ->setStatusTip(u8("模擬字幕機傳送結果"));

    buildViewMenu();

    QMenu* help = bar->addMenu(u8("輔助訊息 (&H)"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    // The entry is hidden; F1 reaches the same handler through the window-level action below.
    addEntry(help, "H1", "說明(F1)", &TformMain::H1Click)->setVisible(false);
    addEntry(help, "N4", "關於(&A)", &TformMain::N4Click);

    // F1 works although its menu entry is hidden.
    auto* helpKey = new QAction(this);
    helpKey->setObjectName(QStringLiteral("HelpKey"));
    helpKey->setShortcut(QKeySequence(Qt::Key_F1));
    connect(helpKey, &QAction::triggered, this, &TformMain::H1Click);
    // Added to the window, so the shortcut works whenever the window is active, with no visible
    // entry.
    addAction(helpKey);
}

// Three checkable zoom items in an action group, which is exclusive by default. Item zoom-1 in
// m_zoomItems belongs to zoom 1..3, so setZoom can set the marks again.
void TformMain::buildViewMenu()
{
    QMenu* view = menuBar()->addMenu(u8("檢視 (&V)"));
    view->setObjectName(QStringLiteral("ViewMenu"));
    auto* group = new QActionGroup(this);
    const std::array<const char*, 3> captions = {"原始大小 1×(&1)", "放大 2×(&2)", "放大 3×(&3)"};
    for (int zoom = 1; zoom <= 3; ++zoom) {
        QAction* item = view->addAction(u8(captions.at(static_cast<std::size_t>(zoom - 1))));
        item->setObjectName(QStringLiteral("Zoom%1").arg(zoom));
        item->setCheckable(true);
        item->setChecked(zoom == m_ws.project().zoom());
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, zoom] { setZoom(zoom); });
        m_zoomItems.at(static_cast<std::size_t>(zoom - 1)) = item;
    }
}

// Whatever zoom the project keeps after setZoom is what the view and the check marks show, even if
// it differs from the one asked for.
void TformMain::setZoom(int zoom)
{
    m_ws.project().setZoom(zoom);
    zoom = m_ws.project().zoom();
    m_gridView->setZoom(zoom);
    for (int z = 1; z <= 3; ++z)
        m_zoomItems.at(static_cast<std::size_t>(z - 1))->setChecked(z == zoom);
}

// Like addEntry, but the hint is also used as the icon text, the tooltip and the status tip.
QAction* TformMain::addTool(QToolBar* bar, const char* name, const char* hint, const QIcon& icon,
                            void (TformMain::*handler)())
{
    QAction* action = bar->addAction(icon, u8(hint));
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(u8(hint));
    action->setStatusTip(u8(hint));
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    else
        action->setEnabled(false);
    return action;
}

void TformMain::buildToolBars()
{
    QToolBar* bar = addToolBar(u8("檔案與編輯"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
    addTool(bar, "sbNew", "開啟新檔", toolIcon(QStringLiteral("new")),
            &TformMain::OpenNewFileClick);
    addTool(bar, "sbOpen", "讀檔", toolIcon(QStringLiteral("open")), &TformMain::OpenFileClick);
    addTool(bar, "sbSave", "存檔", toolIcon(QStringLiteral("save")), &TformMain::SaveFileClick);
    bar->addSeparator();
    addTool(bar, "sbInsertMessage", "插播訊息", toolIcon(QStringLiteral("insert")),
            &TformMain::SendOtherMessageClick);
    addTool(bar, "sbPaint", "繪圖", toolIcon(QStringLiteral("paint")), &TformMain::PaintClick);
    // The send tool takes the same handler as the N6 entry, so it is grouped with the serial
    // entries just below.
    QAction* sendTool =
        addTool(bar, "sbSend", "傳送", toolIcon(QStringLiteral("send")), &TformMain::N6Click);
    // The send entries follow the port: serial ones or the network one.
    m_portMenus->setLinkActions({findChild<QAction*>(QStringLiteral("N6")),
                                 findChild<QAction*>(QStringLiteral("N3")), sendTool},
                                {findChild<QAction*>(QStringLiteral("N10"))});
    addTool(bar, "sbSim", "模擬", toolIcon(QStringLiteral("sim")), &TformMain::sbSimClick);
    bar->addSeparator();
    QAction* cut =
        addTool(bar, "sbCut", "剪下", toolIcon(QStringLiteral("cut")), &TformMain::sbCutClick);
    QAction* del = addTool(bar, "sbdelete", "刪除", toolIcon(QStringLiteral("delete")),
                           &TformMain::sbdeleteClick);
    // Despite its object name, this tool inserts a line through EditInsertLine. SpeedButton1
    // deletes a line after a confirmation.
    addTool(bar, "sbDeleteLine", "新增一行", toolIcon(QStringLiteral("lineInsert")),
            &TformMain::sbDeleteLineClick);
    addTool(bar, "SpeedButton1", "刪除一行", toolIcon(QStringLiteral("lineDelete")),
            &TformMain::SpeedButton1Click);
    QAction* copy =
        addTool(bar, "sbCopy", "複製", toolIcon(QStringLiteral("copy")), &TformMain::sbCopyClick);
    addTool(bar, "sbPaste", "貼上", toolIcon(QStringLiteral("paste")), &TformMain::sbPasteClick);
    addTool(bar, "ToolButton21", "片語", toolIcon(QStringLiteral("phrase")),
            &TformMain::ToolButton21Click);
    bar->addSeparator();
    QAction* left = addTool(bar, "ToolButton23", "文字靠左", toolIcon(QStringLiteral("alignLeft")));
    QAction* centre =
        addTool(bar, "ToolButton25", "文字置中", toolIcon(QStringLiteral("alignCentre")));
    QAction* right =
        addTool(bar, "ToolButton27", "文字靠右", toolIcon(QStringLiteral("alignRight")));
    // Mode 0, 1 and 2 are left, centre and right, passed on to lCutpate.
    connect(left, &QAction::triggered, this, [this] { alignClick(0); });
    connect(centre, &QAction::triggered, this, [this] { alignClick(1); });
    connect(right, &QAction::triggered, this, [this] { alignClick(2); });
    // These tools are only useful with a selection. refreshEditTools and setButtonStatus switch
    // all of them together.
    m_selectionTools = {cut, del, copy, left, centre, right};
    for (QAction* tool : m_selectionTools)
        tool->setEnabled(false); // until a selection is made

    // The break puts the colour bar on a tool-bar line of its own, below the first one.
    addToolBarBreak();
    buildColourBar();
}

// Two groups of four buttons. Button index is group*4 + tag - 1: the back group's tag 3 gives 1*4
// + 3 - 1 = 6, the backYellow entry. A click passes only the tag (1..4) to foreClick or backClick,
// then refreshColourPanels shows the settings as they now are.
void TformMain::buildColourBar()
{
    QToolBar* bar = addToolBar(u8("顏色"));
    bar->setObjectName(QStringLiteral("ToolBar2"));
    bar->setMovable(false);

    for (int group = 0; group < 2; ++group) {
        auto* box = new QGroupBox(u8(group == 0 ? "前景顏色" : "背景顏色"), bar);
        box->setObjectName(QString::fromLatin1(group == 0 ? "foreGroup" : "backGroup"));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(4, 2, 4, 2);
        row->setSpacing(2);
        for (int tag = 1; tag <= 4; ++tag) {
            const int button = group * 4 + tag - 1;
            const ColourPanel& look = ColourPanels.at(static_cast<std::size_t>(button));
            auto* panel = new QToolButton(box);
            panel->setObjectName(QString::fromLatin1(look.name));
            panel->setProperty("Tag", tag);
            panel->setFixedSize(44, 26);
            panel->setStyleSheet(
                QStringLiteral("QToolButton { background: %1; color: %2; border: 1px solid gray; }")
                    .arg(QLatin1String(look.swatch), QLatin1String(look.ink)));
            // Only the fore group has hints, so the back buttons get no tooltip or status tip.
            if (*look.hint) {
                panel->setToolTip(u8(look.hint));
                panel->setStatusTip(u8(look.hint));
            }
            panel->setFocusPolicy(Qt::NoFocus); // typing goes on in the row
            connect(panel, &QToolButton::clicked, this, [this, group, tag] {
                if (group == 0)
                    m_commands->foreClick(tag);
                else
                    m_commands->backClick(tag);
                refreshColourPanels();
            });
            row->addWidget(panel);
            m_colourButtons.at(static_cast<std::size_t>(button)) = panel;
        }
        bar->addWidget(box);
        bar->addSeparator();
    }

    m_wide = new QCheckBox(u8("寬字"), bar);
    m_wide->setObjectName(QStringLiteral("chbWIde"));
    // clicked fires only on the operator's click, not on setChecked. refreshColourPanels can
    // therefore set the box without calling chbWIdeClick again.
    connect(m_wide, &QCheckBox::clicked, this,
            [this](bool checked) { m_commands->chbWIdeClick(checked); });
    bar->addWidget(m_wide);
    m_shadow = new QCheckBox(u8("陰影"), bar);
    m_shadow->setObjectName(QStringLiteral("CheckBox1"));
    connect(m_shadow, &QCheckBox::clicked, this,
            [this](bool checked) { m_commands->CheckBox1Click(checked); });
    // A check box inside a tool bar is shown through its action.
    bar->addWidget(m_shadow)->setVisible(false);
    buildPalettes(bar);
}

void TformMain::buildPalettes(QToolBar* bar)
{
    bar->addSeparator();
    bar->addWidget(new QLabel(u8("特殊"), bar));
    m_glyphPalette = new app::GlyphPaletteView(m_ws.glyphs(), bar);
    // A double-clicked glyph cell gives a page and a column. The command's result goes through
    // editResult like every other edit.
    connect(
        m_glyphPalette, &app::GlyphPaletteView::glyphChosen, this,
        [this](int page, int column) { editResult(m_commands->dgUserFontDblClick(page, column)); });
    bar->addWidget(m_glyphPalette);
    bar->addSeparator();
    bar->addWidget(new QLabel(u8("符號"), bar));
    m_symbols = new app::SymbolPalette(bar);
    // Minimum of twelve cells: 12 * 20 = 240 pixels.
    m_symbols->setMinimumWidth(12 * app::SymbolPalette::CellSize);
    connect(m_symbols, &app::SymbolPalette::symbolChosen, this,
            [this](int column) { editResult(m_commands->StringGrid1DblClick(column)); });
    bar->addWidget(m_symbols);
}

// One sunken label per panel index, kept in m_panels so panel(i) can reach it. Only the message
// panel gets stretch 1, so it alone takes the width that is left.
void TformMain::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbar"));
    bar->setSizeGripEnabled(true);
    // Minimum widths keep the panels' order readable; panel 1 takes what is left.
    const std::array<int, PanelCount> widths = {70, 300, 40, 70, 110, 80, 110};
    for (int i = 0; i < PanelCount; ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("sbarPanel%1").arg(i));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(widths.at(static_cast<std::size_t>(i)));
        label->setContentsMargins(4, 0, 4, 0);
        bar->addWidget(label, i == PanelMessage ? 1 : 0);
        m_panels.at(static_cast<std::size_t>(i)) = label;
    }
    panel(PanelSystemMessage)->setText(u8("系統訊息"));
    panel(PanelSystemSettings)->setText(u8("系統設定"));
}

QString TformMain::panelText(int index) const
{
    return panel(index)->text();
}

void TformMain::showMessage(const QString& text)
{
    panel(PanelMessage)->setText(text);
}

// An empty message shows nothing. StatusPanel messages go to panel 1, and every other target goes
// to a message box.
void TformMain::report(const FlowResult& result)
{
    if (result.message.empty())
        return;
    const QString text = u8(result.message);
    if (result.target == MessageTarget::StatusPanel)
        showMessage(text);
    else
        m_ws.dialogs().inform(this, text);
}

// Queued, so the box appears only after the current handler (such as the first showEvent) has
// returned. The lambda holds its own copy of the result.
void TformMain::reportLater(const FlowResult& result)
{
    if (result.message.empty())
        return;
    QMetaObject::invokeMethod(
        this, [this, result] { report(result); }, Qt::QueuedConnection);
}

// The [*] placeholder in the title shows the modified mark only while setWindowModified is true,
// that is while the document is unsaved.
void TformMain::refreshFromProject()
{
    Project& project = m_ws.project();
    const TSystemparameter& s = project.settings();
    setWindowTitle(u8(project.title()) + QStringLiteral("[*]"));
    setWindowModified(!project.document().saved());

    refreshModePanel();
    panel(PanelPort)->setText(m_ws.ports().statusText(s.port));
    panel(PanelBaud)->setText(u8(baudEntryForIndex(s.baudIndex).statusText));
    panel(PanelUnits)->setText(u8(project.unitPanel()));

    m_portMenus->refresh();
    refreshChecks();
    refreshColourPanels();
}

// opencloseled and Settime count as on only at the value 1; any other value checks the "close"
// item.
void TformMain::refreshChecks()
{
    const TSystemparameter& s = m_ws.settings();
    m_openMachine->setChecked(s.opencloseled == 1);
    m_closeMachine->setChecked(s.opencloseled != 1);
    m_timerOpen->setChecked(s.Settime == 1);
    m_timerClose->setChecked(s.Settime != 1);
    m_tempSensor->setChecked(s.tempset);
}

void TformMain::refreshModePanel()
{
    panel(PanelMode)->setText(u8(m_ws.editor().modeText()));
}

// Captions come from the settings in CP950. With colorSet 1, the yellow and green buttons are
// hidden and disabled and shadow is disabled. The wide and shadow check marks follow the editor
// state.
void TformMain::refreshColourPanels()
{
    const TSystemparameter& s = m_ws.settings();
    const bool singleColour = s.colorSet == 1;
    for (int b = 0; b < ColourButtonCount; ++b) {
        QToolButton* panel = m_colourButtons.at(static_cast<std::size_t>(b));
        panel->setText(u8(cp950ToUtf8(s.colourCaptions.at(static_cast<std::size_t>(b)))));
        if (isYellowOrGreen(b)) {
            panel->setVisible(!singleColour);
            panel->setEnabled(!singleColour);
        }
    }
    m_shadow->setEnabled(!singleColour);
    m_wide->setChecked(m_ws.editor().wideBox);
    m_shadow->setChecked(m_ws.editor().shadowBox);
}

// All selection tools follow buttonsEnabled together, and the modified mark follows the document's
// saved state.
void TformMain::refreshEditTools()
{
    for (QAction* tool : m_selectionTools)
        tool->setEnabled(m_ws.editor().buttonsEnabled);
    setWindowModified(!m_ws.document().saved());
}

// A warning goes to a box and a status goes to panel 1; either, both or neither may be present.
// The tools are refreshed in every case.
void TformMain::editResult(const EditResult& result)
{
    if (!result.warning.empty())
        m_ws.dialogs().inform(this, u8(result.warning));
    if (!result.status.empty())
        showMessage(u8(result.status));
    refreshEditTools();
}

// Cut, copy and paste go through the field, whose clipboard keeps the colours and is the
// one Ctrl+X, Ctrl+C and Ctrl+V use; the edit clipboard keeps the same copy.
void TformMain::sbCutClick()
{
    // EditCopy runs first so the edit clipboard takes the selection before cut removes it from the
    // field. With no row field focused, only the tools are refreshed.
    if (app::GridRowField* field = m_gridView->focusedField()) {
        m_commands->EditCopy();
        field->cut();
    }
    refreshEditTools();
}

void TformMain::sbCopyClick()
{
    if (app::GridRowField* field = m_gridView->focusedField()) {
        m_commands->EditCopy();
        field->copy();
    }
    refreshEditTools();
}

void TformMain::sbPasteClick()
{
    if (app::GridRowField* field = m_gridView->focusedField())
        field->paste();
    refreshEditTools();
}

void TformMain::sbdeleteClick()
{
    editResult(m_commands->EditDelete());
}

void TformMain::sbDeleteLineClick()
{
    editResult(m_commands->EditInsertLine());
}

// The command gets a callback that asks OK or Cancel. The callback receives the text and then the
// caption, and passes them to askOkCancel in caption-then-text order.
void TformMain::SpeedButton1Click()
{
    editResult(
        m_commands->EditDeleteLine([this](const std::string& text, const std::string& caption) {
            return m_ws.dialogs().askOkCancel(this, u8(caption), u8(text));
        }));
}

void TformMain::alignClick(int mode)
{
    editResult(m_commands->lCutpate(mode));
}

// Stores the state in the editor and switches the selection tools at once, without waiting for the
// next refreshEditTools.
void TformMain::setButtonStatus(bool on)
{
    m_ws.editor().setButtonStatus(on);
    for (QAction* tool : m_selectionTools)
        tool->setEnabled(on);
}

// Reads the .GRA and then the .MSG. Each failure adds a newline and its error; a .MSG warning is
// added only when that read succeeded. If both reads fail, the box shows ReadFailed, then "\n"
// with the .GRA error, then "\n" with the .MSG error. The project is shown either way, and the box
// is queued to appear after the window.
void TformMain::FormShow()
{
    Project& project = m_ws.project();
    FlowResult result;
    std::string problems;
    if (auto r = project.readGra(); !r)
        problems += "\n" + r.error;
    if (auto r = project.readMsg(); !r)
        problems += "\n" + r.error;
    else if (!r.warning.empty())
        problems += "\n" + r.warning;
    if (!problems.empty()) {
        result.ok = false;
        result.target = MessageTarget::Box;
        result.message = texts::ReadFailed + problems;
    }
    showProject();
    if (!m_grid->message().empty())
        showMessage(u8(m_grid->message()));
    reportLater(result);
}

// The grid's FormShow runs before relayout so the rows are built for the new width.
// refreshFromProject comes last, so the panels show the attribute and wide state set just before
// it.
void TformMain::showProject()
{
    // Typing goes on in the colours the project's panels carry.
    // The rows take the project's sign width and screens.
    m_grid->FormShow();
    m_gridView->relayout();
    m_glyphPalette->scrollbarGraphicChange();
    m_portMenus->applySettings();
    EditorState& editor = m_ws.editor();
    editor.attribute = attributeFromCaptions(m_ws.settings());
    editor.syncWide();
    refreshFromProject();
}

QString TformMain::dataFolder() const
{
    return QString::fromStdString(m_ws.project().dataFolder().string());
}

// The dialog starts in the last text list's folder, or in the data folder before any list was
// chosen. Cancelling changes nothing. Rows are committed first so that edits still in the fields
// reach the document before the list is loaded into it. Any message from the read goes to a box,
// whether it succeeded or not.
void TformMain::TXT1Click()
{
    const QString folder =
        m_textListName.isEmpty() ? dataFolder() : QFileInfo(m_textListName).absolutePath();
    const auto chosen = m_ws.dialogs().openFile(this, folder, u8(TextListFilter));
    if (!chosen)
        return;
    m_textListName = *chosen;
    m_grid->commitRows();
    const TextListResult read =
        loadTextList(m_ws.document(), m_ws.settings(), fs::path(chosen->toStdString()));
    // A file that could not be read leaves the screens as they were.
    if (read)
        m_grid->reloadRows();
    refreshFromProject();
    if (!read.message.empty())
        m_ws.dialogs().inform(this, u8(read.message));
}

// Until a list has been chosen, the proposed name is built from today's date inside the data
// folder. Rows are committed before writing, so the file holds the rows as shown.
void TformMain::TXT2Click()
{
    QString proposed = m_textListName;
    if (proposed.isEmpty()) {
        const LocalDateTime today = localNow();
        proposed = QDir(dataFolder())
                       .filePath(u8(textListDefaultName(today.year, today.month, today.day)));
    }
    const QFileInfo info(proposed);
    const auto chosen = m_ws.dialogs().saveFile(this, info.absolutePath(), info.fileName(),
                                                u8(TextListFilter), u8(texts::TextListExtension));
    if (!chosen)
        return;
    m_textListName = *chosen;
    m_grid->commitRows();
    const TextListResult written = saveTextList(m_ws.document(), fs::path(chosen->toStdString()));
    if (!written)
        m_ws.dialogs().inform(this, u8(written.message));
    else
        showMessage(u8("已儲存 ") + *chosen);
}

void TformMain::ChooseDisplayMachineClick()
{
    m_displayMachine->exec();
}

// Committed first, so the simulation works on the rows as they are shown.
void TformMain::sbSimClick()
{
    m_grid->commitRows();
    // Made once, so the range stays as the operator left it between showings.
    if (!m_sim)
        m_sim = new TfrmSim(m_ws, *m_grid, this);
    m_sim->exec();
}

// The glyph editor is made once and run modally. When it closes, the palette and every row field,
// searched recursively under the view, are redrawn.
void TformMain::PaintClick()
{
    if (!m_userfont)
        m_userfont = new TfrmUserfont(m_ws, this);
    m_userfont->exec();
    // Glyph references in the palette and the rows show the glyphs as now drawn.
    m_glyphPalette->scrollbarGraphicChange();
    for (app::GridRowField* field : m_gridView->findChildren<app::GridRowField*>())
        field->update();
}

// Made on first use and then kept. Both the insert message action and the phrase window (Tmeg) use
// this one instance, and its link's port requests go to reselectPort.
TformInter* TformMain::insertWindow()
{
    if (!m_inter) {
        m_inter = new TformInter(m_ws, this);
        m_inter->setWindowModality(Qt::ApplicationModal);
        connect(m_inter->link(), &CommandLink::portReselectRequested, this,
                &TformMain::reselectPort);
    }
    return m_inter;
}

void TformMain::SendOtherMessageClick()
{
    insertWindow()->showMaximized();
}

// Tmeg is built once around the shared insert window, the grid and the commands, and reports its
// edits through editResult. opening() runs before every show.
void TformMain::ToolButton21Click()
{
    if (!m_meg) {
        m_meg = new Tmeg(
            m_ws, *insertWindow(), *m_grid, *m_commands,
            [this](const EditResult& r) { editResult(r); }, this);
        m_meg->setWindowModality(Qt::ApplicationModal);
    }
    m_meg->opening();
    m_meg->show();
}

void TformMain::N4Click()
{
    TfrmAbout about(this);
    about.exec();
}

// SaveMsg runs before every send. refreshFromProject updates the title's modified mark whether or
// not the save worked, and a failure is only reported.
void TformMain::saveBeforeSend()
{
    // The upload takes the rows as shown; a .MSG that cannot be written does not stop it.
    const FileResult saved = m_ws.project().SaveMsg();
    refreshFromProject();
    if (!saved)
        m_ws.dialogs().inform(this, u8(saved.error));
}

void TformMain::N6Click()
{
    saveBeforeSend();
    m_send->showFor(TfrmSend::Way::Serial);
}

void TformMain::N3Click()
{
    saveBeforeSend();
    m_send->showFor(TfrmSend::Way::Modem);
}

void TformMain::N10Click()
{
    saveBeforeSend();
    m_send->showFor(TfrmSend::Way::Network);
}

// The network set-up is made on first use and shown modally without blocking; both the menu and
// the send dialog's request reach it here.
void TformMain::openNetworkSetup()
{
    if (!m_tcpip)
        m_tcpip = new Ttcpip(m_ws, this);
    showModal(m_tcpip);
}

void TformMain::openSchedule()
{
    showModal(m_schedule);
}

// Each click adds one single-shot connection. When the schedule finishes, the timer state is
// applied once, the connection disappears, and refreshFromProject sets the timer check marks
// again.
void TformMain::SetTimerOpenClick()
{
    openSchedule();
    // Closed with or without sending, the sign's timer counts as on.
    connect(
        m_schedule, &QDialog::finished, this,
        [this] {
            applyTimerState(m_ws.settings(), true);
            refreshFromProject();
        },
        Qt::SingleShotConnection);
}

void TformMain::N9Click()
{
    showModal(m_ledSet);
}

// Queued from the first showEvent: on the network port, the set-up opens as soon as the event loop
// runs.
void TformMain::openSetupOnStart()
{
    // Started on the network port, the operator first sees the device server table.
    if (m_ws.settings().port == PortTcpIp)
        openNetworkSetup();
}

// Quit ends the program. If the document is saved, m_closeConfirmed lets closeEvent close without
// questions; if not, closeEvent still asks through confirmClose. Any other result applies the port
// now in the settings to the port menus.
void TformMain::reselectPort()
{
    TformSetComport dialog(m_ws, this);
    if (dialog.run() == TformSetComport::Result::Quit) {
        // The operator chose to end the program rather than go on without a port; edits
        // not yet saved still get the save question.
        m_closeConfirmed = m_ws.project().document().saved();
        close();
        return;
    }
    m_portMenus->setComport(m_ws.settings().port);
}

// showProject runs before report, so a message box appears over the window as the new project
// shows it.
void TformMain::OpenNewFileClick()
{
    const FlowResult result = m_ws.project().newProject();
    showProject();
    report(result);
}

// A cancelled dialog returns before anything changes. Otherwise the project is opened and shown,
// then its result is reported.
void TformMain::OpenFileClick()
{
    const auto chosen = m_ws.dialogs().openFile(this, dataFolder(), u8(CfgFilter));
    if (!chosen)
        return;
    const FlowResult result = m_ws.project().open(fs::path(chosen->toStdString()));
    showProject();
    report(result);
}

// A file dialog appears only when the project says saving needs one. A cancelled dialog leaves
// chosen empty, and save decides what that means.
void TformMain::SaveFileClick()
{
    Project& project = m_ws.project();
    std::optional<fs::path> chosen;
    if (project.saveNeedsDialog()) {
        const auto file =
            m_ws.dialogs().saveFile(this, dataFolder(), u8(texts::UnnamedProject) + u8(".CFG"),
                                    u8(CfgFilter), u8(CfgSuffix));
        if (file)
            chosen = fs::path(file->toStdString());
    }
    const FlowResult result = project.save(chosen);
    refreshFromProject();
    report(result);
}

// Unlike Save, the dialog always opens with no proposed name; a cancelled dialog passes an empty
// path to saveAs.
void TformMain::saveAsClick()
{
    const auto file =
        m_ws.dialogs().saveFile(this, dataFolder(), QString(), u8(CfgFilter), u8(CfgSuffix));
    std::optional<fs::path> chosen;
    if (file)
        chosen = fs::path(file->toStdString());
    const FlowResult result = m_ws.project().saveAs(chosen);
    refreshFromProject();
    report(result);
}

void TformMain::CloseAllClick()
{
    close();
}

// Candidates are tried in order and the first existing file is opened. The third one is present
// only when LEDCAPTION_RESOURCE_DIR is defined at build time.
void TformMain::H1Click()
{
    // The manual beside the program when installed, else the one of the source tree.
    const QString exeFolder = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        QDir(exeFolder).filePath(QStringLiteral("../share/ledcaption/resources/help/index.html")),
        QDir(exeFolder).filePath(QStringLiteral("help/index.html")),
#ifdef LEDCAPTION_RESOURCE_DIR
        QStringLiteral(LEDCAPTION_RESOURCE_DIR "/help/index.html"),
#endif
    };
    for (const QString& file : candidates) {
        if (QFileInfo(file).isFile()) {
            m_ws.dialogs().openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
            return;
        }
    }
    // No manual: nothing to say, as with the original help file.
}

// The save question is asked only when the project needs it. OK saves, with a file dialog only for
// an unnamed project; Cancel skips saving. The quit question always follows, and its answer alone
// decides whether the window closes.
bool TformMain::confirmClose()
{
    Project& project = m_ws.project();
    Dialogs& dialogs = m_ws.dialogs();
    if (project.closeNeedsSaveQuestion() &&
        dialogs.askOkCancel(this, u8(texts::AskSaveCaption), u8(texts::AskSave))) {
        std::optional<fs::path> chosen;
        if (project.isUnnamed()) {
            const auto file =
                dialogs.saveFile(this, dataFolder(), u8(texts::UnnamedProject) + u8(".CFG"),
                                 u8(CfgFilter), u8(CfgSuffix));
            if (file)
                chosen = fs::path(file->toStdString());
        }
        const FlowResult saved = project.saveOnClose(chosen);
        refreshFromProject();
        report(saved);
    }
    return dialogs.askOkCancel(this, u8(texts::AskQuitCaption), u8(texts::AskQuit));
}

void TformMain::closeEvent(QCloseEvent* e)
{
    if (!m_closeConfirmed && !confirmClose()) {
        e->ignore();
        return;
    }
    // Set so that any later close event skips the questions. The project's finishClose runs on
    // every accepted close.
    m_closeConfirmed = true;
    const FlowResult finished = m_ws.project().finishClose();
    report(finished);
    e->accept();
}

// m_shown makes the file reading and the start-up set-up happen only on the first show. The
// zero-delay timer lets the show finish before the set-up can open.
void TformMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
        // Once, after the first show: without a window manager no activation may ever come.
        QTimer::singleShot(0, this, &TformMain::openSetupOnStart);
    }
}

// Returning true keeps the status bar from showing the tip as a temporary message over its panels.
// Activation is passed to the grid only after the first show, once the project has been read.
bool TformMain::event(QEvent* e)
{
    // Hints go to panel 1 instead of replacing the panels.
    if (e->type() == QEvent::StatusTip) {
        showMessage(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    // Back in the window (also from a dialog) the focus starts again in row 1.
    if (e->type() == QEvent::WindowActivate && m_shown)
        m_grid->FormActivate();
    return QMainWindow::event(e);
}

// The filter is installed on the application, so it sees key presses of every object. Only a plain
// Insert in a widget of this window toggles the mode; returning true keeps the key from the field,
// and dialogs keep their own Insert.
bool TformMain::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        auto* widget = qobject_cast<QWidget*>(watched);
        // Shift+Insert and Ctrl+Insert are clipboard keys, not the mode toggle.
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier && widget &&
            widget->window() == this) {
            m_ws.editor().toggleInsertMode();
            refreshModePanel();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

} // namespace led
