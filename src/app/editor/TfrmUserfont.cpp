/*
 * Lets the operator draw the user glyphs in a row of draw grids, one page of glyphs at a time, and
 * write them to the project's glyph file. Strokes on a GlyphDrawGrid reach m_editor through
 * signals; m_editor changes the workspace glyph table, the grids are repainted from it, and
 * pbSaveClick writes the file after each finished change. Before each change the glyph's raw
 * record is kept in m_undo so Ctrl+Z can put it back. The dialog is kept between openings: each
 * programmatic show takes up the settings again and reloads the file. done() stores the
 * orientation in the project INI and saves the glyphs before the dialog closes.
 */
#include "app/editor/TfrmUserfont.h"

#include "app/Workspace.h"
#include "app/editor/GlyphDrawGrid.h"
#include "core/text/Cp950.h"
#include "qtsupport/Texts.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <cstring>

namespace led {

namespace {

// How many strokes of one glyph Ctrl+Z can take back.
constexpr std::size_t UndoDepth = 64;

// Look of one paint-colour button: the colour it picks, its object name, the word shown while it
// is chosen, its background and its text colour.
struct PanelLook
{
    PaintColour colour;
    const char* name;
    const char* word;
    const char* swatch;
    const char* ink;
};

// m_panels[i] is built from PanelLooks[i], and colourPanel and refreshPanels pair them by that
// index, so the order here is the order of the buttons.
constexpr std::array<PanelLook, 4> PanelLooks = {{
    {PaintColour::Red, "Panel3", "紅色", "#e00000", "#ffffff"},
    {PaintColour::Yellow, "Panel4", "黃色", "#f0e000", "#000000"},
    {PaintColour::Green, "Panel5", "綠色", "#00c000", "#000000"},
    {PaintColour::Black, "Panel6", "黑色", "#000000", "#ffffff"},
}};

// One Chinese character: nothing from '!' to '}' and no more than two Big5 bytes.
class ChineseCharValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Never answers Intermediate, so a keystroke that breaks the rule is refused outright. Any
    // character from 33 to 125 fails at once; the rest must convert to CP950 in at most two bytes.
    // For example, "中" is two Big5 bytes and passes, but "中文" is four, so a second character
    // cannot be typed.
    State validate(QString& input, int&) const override
    {
        for (const QChar c : input)
            if (c.unicode() >= 33 && c.unicode() <= 125)
                return Invalid;
        const auto bytes = utf8ToCp950(input.toStdString());
        if (!bytes || bytes->size() > 2)
            return Invalid;
        return Acceptable;
    }
};

} // namespace

// m_editor works on the workspace glyph table; it starts single-colour when colorSet is 1 and
// takes its orientation from the project's crtf.
TfrmUserfont::TfrmUserfont(Workspace& workspace, QWidget* parent)
    : QDialog(parent), m_ws(workspace),
      m_editor(workspace.glyphs(), workspace.settings().colorSet == 1, workspace.project().crtf())
{
    setObjectName(QStringLiteral("frmUserfont"));
    setWindowTitle(u8(texts::GlyphEditorCaption));
    setModal(true);

    // The layout belongs to the dialog; buildGrids and buildTools reach it through layout().
    // buildGrids must run first because buildTools ends by refreshing the labels it makes.
    new QVBoxLayout(this);
    buildGrids();
    buildTools();

    // Needs the radio buttons made in buildTools. Then page 0 is shown and grid 1 is selected, so
    // labels and status have content before the first show.
    takeUpSettings();
    ScrollBar1Change(0);
    DrawGrid1Click(1);
}

TfrmUserfont::~TfrmUserfont() = default;

// Runs at construction and again at every show, because the dialog outlives a project or settings
// change.
void TfrmUserfont::takeUpSettings()
{
    m_editor.setSingleColour(m_ws.settings().colorSet == 1);
    m_editor.setHorizontal(m_ws.project().crtf());
    {
        // Only the operator's choice rewrites the file.
        const QSignalBlocker blockHorizontal(m_horizontal);
        // Both buttons are blocked: checking m_vertical unchecks m_horizontal through the
        // exclusive group, and that also fires the toggled handler, which writes the file.
        const QSignalBlocker blockVertical(m_vertical);
        (m_editor.horizontal() ? m_horizontal : m_vertical)->setChecked(true);
    }
    // Another project's glyphs may sit under the same numbers now.
    m_undo.clear();
}

// Spontaneous shows, such as a restore from minimised, keep the state as it is. A programmatic
// show clears m_closing so done() saves again, reloads the file, and reselects the current grid to
// refresh its label and status.
void TfrmUserfont::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    m_closing = false;
    takeUpSettings();
    pbLoadClick();
    DrawGrid1Click(m_editor.currentGrid());
}

// Grid tags run from 1 to Grids; the label and grid arrays are indexed by tag minus one.
void TfrmUserfont::buildGrids()
{
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    for (int t = 1; t <= GlyphEditor::Grids; ++t) {
        auto* column = new QVBoxLayout;
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Label%1").arg(t));
        label->setAlignment(Qt::AlignCenter);
        auto* grid = new app::GlyphDrawGrid(m_ws.glyphs(), t, this);
        column->addWidget(label);
        column->addWidget(grid);
        row->addLayout(column);
        m_labels.at(static_cast<std::size_t>(t - 1)) = label;
        m_grids.at(static_cast<std::size_t>(t - 1)) = grid;

        // The snapshot is taken once when a stroke starts, so one undo restores the glyph as it
        // was before the whole stroke. Cells are painted one by one, and the file is written once,
        // when the stroke ends.
        connect(grid, &app::GlyphDrawGrid::strokeStarting, this,
                [this](int tag) { remember(m_editor.glyphOf(tag)); });
        connect(grid, &app::GlyphDrawGrid::cellSelected, this, [this](int tag, int x, int y) {
            m_editor.paintCell(tag, x, y);
            this->grid(tag)->update();
        });
        connect(grid, &app::GlyphDrawGrid::strokeFinished, this, [this] { pbSaveClick(); });
        connect(grid, &app::GlyphDrawGrid::clicked, this, &TfrmUserfont::DrawGrid1Click);
        // The grid under the right click is selected before the menu pops up, so its items act on
        // that grid.
        connect(grid, &app::GlyphDrawGrid::menuRequested, this, [this](int tag, const QPoint& at) {
            menuFor(tag);
            m_menu->popup(at);
        });
    }
    static_cast<QVBoxLayout*>(layout())->addLayout(row);

    // Copy and paste work from the keyboard too; in the text field the field's own win.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* copy = m_menu->addAction(u8("複製"));
    copy->setObjectName(QStringLiteral("MenuCopy"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // Paste stays off until a copy has filled the editor's buffer.
    m_paste = m_menu->addAction(u8("貼上"));
    m_paste->setObjectName(QStringLiteral("MenuPaste"));
    m_paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    m_paste->setEnabled(false);
    QAction* fill = m_menu->addAction(u8("填滿"));
    fill->setObjectName(QStringLiteral("MenuFill"));
    QAction* clear = m_menu->addAction(u8("清除"));
    clear->setObjectName(QStringLiteral("MenuClear"));
    // Copy and paste are also added to the dialog itself, so their shortcuts work while the menu
    // is closed.
    for (QAction* a : {copy, m_paste})
        addAction(a);
    // Tag 0 means the key or the menu item, so the grid with the focus is selected first if there
    // is one.
    connect(copy, &QAction::triggered, this, [this] {
        menuFor(0);
        m_editor.copyToBuffer();
        m_paste->setEnabled(true);
    });
    // changeCurrent keeps an undo snapshot and writes the file; nothing happens while the buffer
    // cannot paste.
    connect(m_paste, &QAction::triggered, this, [this] {
        menuFor(0);
        if (m_editor.canPaste())
            changeCurrent([this] { m_editor.paste(); });
    });
    connect(fill, &QAction::triggered, this, &TfrmUserfont::BitBtn4Click);
    connect(clear, &QAction::triggered, this, &TfrmUserfont::BitBtn2Click);

    // Ctrl+Z exists only on the dialog, not in the popup menu.
    auto* undoKey = new QAction(this);
    undoKey->setObjectName(QStringLiteral("UndoKey"));
    undoKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(undoKey, &QAction::triggered, this, &TfrmUserfont::undo);
    addAction(undoKey);
}

void TfrmUserfont::buildTools()
{
    auto* outer = static_cast<QVBoxLayout*>(layout());

    // Paint colours and orientation.
    auto* colours = new QHBoxLayout;
    colours->addWidget(new QLabel(u8("畫筆顏色"), this));
    // Buttons are made in PanelLooks order; the lambda captures the colour, not the index.
    for (std::size_t i = 0; i < PanelLooks.size(); ++i) {
        auto* panel = new QPushButton(this);
        panel->setObjectName(QString::fromLatin1(PanelLooks.at(i).name));
        panel->setFixedSize(64, 28);
        panel->setAutoDefault(false); // Enter belongs to the text field
        panel->setToolTip(u8(PanelLooks.at(i).word));
        const PaintColour colour = PanelLooks.at(i).colour;
        connect(panel, &QPushButton::clicked, this, [this, colour] { setPaintColour(colour); });
        colours->addWidget(panel);
        m_panels.at(i) = panel;
    }
    colours->addSpacing(24);
    // Only m_horizontal's toggled signal is connected. It fires on checking and on unchecking, so
    // choosing vertical arrives here as on == false.
    auto* orientation = new QButtonGroup(this);
    m_horizontal = new QRadioButton(u8("水平圖示"), this);
    m_horizontal->setObjectName(QStringLiteral("RadioButton1"));
    m_vertical = new QRadioButton(u8("垂直圖示"), this);
    m_vertical->setObjectName(QStringLiteral("RadioButton2"));
    orientation->addButton(m_horizontal);
    orientation->addButton(m_vertical);
    // The code bytes follow the orientation, so the file is written again.
    connect(m_horizontal, &QRadioButton::toggled, this, [this](bool on) {
        m_editor.setHorizontal(on);
        pbSaveClick();
    });
    colours->addWidget(m_horizontal);
    colours->addWidget(m_vertical);
    colours->addStretch(1);
    outer->addLayout(colours);

    // Whole-glyph tools, text to glyph and leaving.
    auto* tools = new QHBoxLayout;
    auto addButton = [this, tools](const char* name, const char* caption, const char* hint) {
        auto* button = new QPushButton(u8(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(u8(hint));
        button->setStatusTip(u8(hint));
        button->setAutoDefault(false);
        tools->addWidget(button);
        return button;
    };
    connect(addButton("BitBtn4", "填滿", "填滿所指定的顏色"), &QPushButton::clicked, this,
            &TfrmUserfont::BitBtn4Click);
    connect(addButton("BitBtn2", "清除", "清除繪圖區"), &QPushButton::clicked, this,
            &TfrmUserfont::BitBtn2Click);
    tools->addSpacing(12);
    connect(addButton("BitBtn3", "複製", "複製圖案"), &QPushButton::clicked, this,
            &TfrmUserfont::BitBtn3Click);
    auto* sourceLabel = new QLabel(u8("複製來源"), this);
    m_source = new QSpinBox(this);
    m_source->setObjectName(QStringLiteral("SpinEdit1"));
    // Any glyph number can be the copy source; BitBtn3Click reads it at the click.
    m_source->setRange(0, GlyphCount - 1);
    sourceLabel->setBuddy(m_source);
    tools->addWidget(sourceLabel);
    tools->addWidget(m_source);
    tools->addSpacing(12);

    auto* textBox = new QGroupBox(u8("中文字轉圖形"), this);
    textBox->setObjectName(QStringLiteral("GroupBox1"));
    auto* textRow = new QHBoxLayout(textBox);
    m_text = new QLineEdit(textBox);
    m_text->setObjectName(QStringLiteral("Edit1"));
    m_text->setValidator(new ChineseCharValidator(m_text));
    m_text->setFixedWidth(48);
    auto* weight = new QButtonGroup(this);
    auto* thin = new QRadioButton(u8("細"), textBox);
    thin->setObjectName(QStringLiteral("RadioButton3"));
    thin->setChecked(true);
    m_bold = new QRadioButton(u8("粗"), textBox);
    m_bold->setObjectName(QStringLiteral("RadioButton4"));
    weight->addButton(thin);
    weight->addButton(m_bold);
    auto* paste = new QPushButton(u8("貼上"), textBox);
    paste->setObjectName(QStringLiteral("Button2"));
    paste->setAutoDefault(false);
    connect(paste, &QPushButton::clicked, this, &TfrmUserfont::Button2Click);
    // Enter in the text field runs the same conversion as the 貼上 button.
    connect(m_text, &QLineEdit::returnPressed, this, &TfrmUserfont::Button2Click);
    textRow->addWidget(m_text);
    textRow->addWidget(thin);
    textRow->addWidget(m_bold);
    textRow->addWidget(paste);
    tools->addWidget(textBox);
    tools->addStretch(1);
    // Leaving goes through accept and so through done(), which does the saving.
    connect(addButton("SpeedButton1", "離開", "離開此畫面"), &QPushButton::clicked, this,
            &QDialog::accept);
    outer->addLayout(tools);

    m_pageBar = new QScrollBar(Qt::Horizontal, this);
    m_pageBar->setObjectName(QStringLiteral("ScrollBar1"));
    // One scroll position per page, from 0 to Pages minus 1; each change goes to ScrollBar1Change.
    m_pageBar->setRange(0, GlyphEditor::Pages - 1);
    m_pageBar->setPageStep(1);
    m_pageBar->setToolTip(u8("跳至其他繪圖頁"));
    connect(m_pageBar, &QScrollBar::valueChanged, this, &TfrmUserfont::ScrollBar1Change);
    outer->addWidget(m_pageBar);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    auto* title = new QLabel(u8("訊息"), bar);
    title->setFrameShape(QFrame::Panel);
    title->setFrameShadow(QFrame::Sunken);
    title->setContentsMargins(4, 0, 4, 0);
    m_status = new QLabel(bar);
    m_status->setObjectName(QStringLiteral("StatusPanel1"));
    m_status->setFrameShape(QFrame::Panel);
    m_status->setFrameShadow(QFrame::Sunken);
    m_status->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(title);
    bar->addWidget(m_status, 1);
    outer->addWidget(bar);

    // Both need m_panels and the grid labels, so they run only after everything is built.
    refreshPanels();
    refreshLabels();
}

// Returns nullptr for a colour that no PanelLooks entry has.
QPushButton* TfrmUserfont::colourPanel(PaintColour colour) const
{
    for (std::size_t i = 0; i < PanelLooks.size(); ++i)
        if (PanelLooks.at(i).colour == colour)
            return m_panels.at(i);
    return nullptr;
}

QString TfrmUserfont::statusText() const
{
    return m_status->text();
}

// A failure is marked by a red style sheet; pbSaveClick later looks for "color" in it to tell that
// a failure is still on show.
void TfrmUserfont::showStatus(const QString& text, bool failure)
{
    m_status->setText(text);
    m_status->setStyleSheet(failure ? QStringLiteral("color: #c00000;") : QString());
}

void TfrmUserfont::setPaintColour(PaintColour colour)
{
    m_editor.setPaintColour(colour);
    refreshPanels();
}

// In single-colour mode yellow and green are turned off and greyed. Only the chosen panel shows
// its word and a thick blue border. For example, in single-colour mode with Red chosen, Red reads
// 紅色 with a 3px border, Black is a plain swatch, and Yellow and Green are grey.
void TfrmUserfont::refreshPanels()
{
    for (std::size_t i = 0; i < PanelLooks.size(); ++i) {
        const PanelLook& look = PanelLooks.at(i);
        QPushButton* panel = m_panels.at(i);
        const bool offered = !(m_editor.singleColour() && (look.colour == PaintColour::Yellow ||
                                                           look.colour == PaintColour::Green));
        panel->setEnabled(offered);
        const bool chosen = m_editor.paintColour() == look.colour;
        panel->setText(chosen ? u8(look.word) : QString());
        panel->setStyleSheet(
            offered ? QStringLiteral("QPushButton { background: %1; color: %2; border: %3; }")
                          .arg(QLatin1String(look.swatch), QLatin1String(look.ink),
                               chosen ? QStringLiteral("3px solid #3060ff")
                                      : QStringLiteral("1px solid #808080"))
                    : QStringLiteral("QPushButton { background: #c0c0c0; border: 1px solid "
                                     "#a0a0a0; }"));
    }
}

// Each label shows the number m_editor.labels() gives for its grid; the current grid's number is
// blue and bold.
void TfrmUserfont::refreshLabels()
{
    const auto numbers = m_editor.labels();
    for (int t = 1; t <= GlyphEditor::Grids; ++t) {
        QLabel* l = label(t);
        l->setText(QString::number(numbers.at(static_cast<std::size_t>(t - 1))));
        l->setStyleSheet(t == m_editor.currentGrid()
                             ? QStringLiteral("color: #0000ff; font-weight: bold;")
                             : QStringLiteral("color: #000000;"));
    }
}

void TfrmUserfont::repaintGrids()
{
    for (int t = 1; t <= GlyphEditor::Grids; ++t)
        grid(t)->setGlyph(m_editor.glyphOf(t));
}

// The editor's page must change before the grids take their glyphs and the labels their numbers
// from it.
void TfrmUserfont::ScrollBar1Change(int page)
{
    m_editor.setPage(page);
    refreshPanels();
    repaintGrids();
    refreshLabels();
    showStatus(u8(m_editor.statusText()));
}

void TfrmUserfont::DrawGrid1Click(int tag)
{
    m_editor.selectGrid(tag);
    refreshLabels();
    showStatus(u8(m_editor.statusText()));
}

// A right click passes a non-zero tag and selects that grid. Tag 0 with the focus outside any grid
// leaves the current grid as it is.
void TfrmUserfont::menuFor(int tag)
{
    // The menu and its keys act on the grid with the focus, else on the current one.
    if (tag == 0)
        if (auto* focused = qobject_cast<app::GlyphDrawGrid*>(focusWidget()))
            tag = focused->tag();
    if (tag != 0)
        DrawGrid1Click(tag);
}

// Numbers that are not glyph numbers are ignored. The snapshot is the glyph's raw record bytes in
// the table. A repeat of the newest snapshot is dropped, and at UndoDepth the oldest goes first,
// so the 65th snapshot pushes out the first.
void TfrmUserfont::remember(int glyph)
{
    if (!isGlyphNumber(glyph))
        return;
    Planes planes;
    std::memcpy(planes.data(), m_ws.glyphs().record(glyph), planes.size());
    std::vector<Planes>& states = m_undo[glyph];
    if (!states.empty() && states.back() == planes)
        return; // nothing changed since the last stroke
    if (states.size() == UndoDepth)
        states.erase(states.begin());
    states.push_back(planes);
}

// Every whole-glyph tool goes through here: snapshot, change, repaint, write.
template <typename Edit> void TfrmUserfont::changeCurrent(Edit edit)
{
    remember(m_editor.currentGlyph());
    edit();
    repaintGrids();
    // Reloading after a failed write would throw the change away; the table in memory
    // already is what the file holds after a good one.
    pbSaveClick();
}

void TfrmUserfont::BitBtn4Click()
{
    changeCurrent([this] { m_editor.fill(); });
}

void TfrmUserfont::BitBtn2Click()
{
    changeCurrent([this] { m_editor.clear(); });
}

void TfrmUserfont::BitBtn3Click()
{
    // The source is read at the click, not when the lambda runs.
    const int source = m_source->value();
    changeCurrent([this, source] { m_editor.copyFrom(source); });
}

// Conversion failure or empty text gives a red status and returns focus to the field. After the
// operator confirms, the snapshot is taken of textTarget, which is the glyph the text will land on
// and need not be the current one.
void TfrmUserfont::Button2Click()
{
    const auto big5Text = utf8ToCp950(m_text->text().toStdString());
    if (!big5Text || big5Text->empty()) {
        showStatus(u8(texts::GlyphTextMissing), true);
        m_text->setFocus();
        return;
    }
    if (!m_ws.dialogs().askOkCancel(this, u8(texts::TextToGlyphCaption),
                                    u8(m_editor.textToGlyphQuestion())))
        return;
    const int target = m_editor.textTarget();
    remember(target);
    m_editor.textToGlyph(*big5Text, m_bold->isChecked());
    refreshPanels();
    repaintGrids();
    pbSaveClick();
}

// Undo works per glyph: only the current glyph's newest snapshot is copied back into the table and
// dropped from its stack, then the file is written. The status is refreshed only when the write
// succeeds, so a failure message stays visible.
void TfrmUserfont::undo()
{
    const int glyph = m_editor.currentGlyph();
    auto found = m_undo.find(glyph);
    if (found == m_undo.end() || found->second.empty()) {
        showStatus(u8(texts::GlyphNothingToUndo));
        return;
    }
    std::memcpy(m_ws.glyphs().record(glyph), found->second.back().data(), sizeof(Planes));
    found->second.pop_back();
    repaintGrids();
    if (pbSaveClick())
        showStatus(u8(m_editor.statusText()));
}

// Returns false, with a red status carrying the error, when the write fails. After a success the
// status returns to the editor's text only if a failure was on show.
bool TfrmUserfont::pbSaveClick()
{
    const FileResult result = m_editor.save(m_ws.project().glyphFile());
    if (!result) {
        showStatus(u8(texts::GlyphSaveFailed) + u8(result.error), true);
        return false;
    }
    if (m_status->styleSheet().contains(QLatin1String("color")))
        showStatus(u8(m_editor.statusText())); // an earlier failure is over
    return true;
}

// The current page is redrawn whether or not loading worked, and the failure message is set after
// that so the redraw's status does not hide it.
void TfrmUserfont::pbLoadClick()
{
    Project& project = m_ws.project();
    const FileResult result = m_editor.load(project.glyphFile(), project.isUnnamed());
    ScrollBar1Change(m_pageBar->value());
    if (!result)
        showStatus(u8(texts::GlyphLoadFailed) + u8(result.error), true);
}

// Saving runs once per opening. The orientation goes into the project INI first, then the glyphs
// are written. If that write fails and the operator cancels, the dialog stays open with m_closing
// still false, so the next try saves again. An INI failure is only reported once leaving is
// settled.
void TfrmUserfont::done(int result)
{
    if (!m_closing) {
        Project& project = m_ws.project();
        project.setCrtf(m_editor.horizontal());
        const FileResult ini = project.saveINI();
        if (!pbSaveClick() && !m_ws.dialogs().askOkCancel(this, u8(texts::GlyphEditorCaption),
                                                          m_status->text() + QLatin1Char('\n') +
                                                              u8(texts::GlyphLeaveUnsaved)))
            return;
        if (!ini)
            m_ws.dialogs().inform(this, u8(texts::OrientationNotKept) + u8(ini.error));
    }
    // Set before closing, so any further done() before the next show skips the saving.
    m_closing = true;
    QDialog::done(result);
}

} // namespace led
