/*
 * Tests the main window that AppWindow builds over a temporary program folder. It checks menu and
 * tool-bar captions, shortcuts and enabled states, the status panels, F1 help, the Insert toggle,
 * the save and open flows with their refusals, and the prompts shown on closing. The window's
 * dialogs are scripted. Tests queue the file names and yes/no answers before triggering a flow,
 * then inspect the recorded messages, questions and opened URLs. The last test covers
 * app::programFolder, which picks the program folder from a --home option, then an environment
 * value, then the executable's folder.
 */
#include "AppFixture.h"

#include "app/AppStart.h"
#include "support/Waits.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace led::test {
namespace {

// Returns an empty array when the file cannot be opened.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Looks an action up by its object name and returns null when none exists; callers assert against
// that.
QAction* action(TformMain& w, const char* name)
{
    return w.findChild<QAction*>(QString::fromLatin1(name));
}

TEST(MainWindow, MenusCarryTheirCaptionsKeysAndStates)
{
    TempDir home;
    AppWindow app(home.path());
    TformMain& w = *app.window;

    QStringList titles;
    // Only the top-level menu titles are collected, in menu-bar order.
    for (QAction* menu : w.menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, QStringList({QStringLiteral("檔案 (&F)"), QStringLiteral("系統設定 (&S)"),
                                   QStringLiteral("編輯 (&E)"), QStringLiteral("傳送(&T)"),
                                   QStringLiteral("檢視 (&V)"), QStringLiteral("輔助訊息 (&H)")}));

    struct Entry
    {
        const char* name;
        const char* caption;
        const char* shortcut;
        bool visible;
        bool enabled; // entries whose window comes later are disabled
    };
    // Each entry gives the object name, caption, shortcut text (empty means none), visibility and
    // enabled state.
    const Entry entries[] = {
        {"OpenNewFile", "開啟新檔(&N)", "", true, true},
        {"OpenFile", "讀檔(&R)", "", true, true},
        {"SaveFile", "存檔(&S)", "", true, true},
        {"saveAs", "另存新檔(&A)", "", true, true},
        {"CloseAll", "結束", "Ctrl+X", true, true},
        {"Com16Port", "TCP/IP", "", true, true},
        {"SendSpeed230400", "230400", "", true, true},
        {"ChooseDisplayMachine", "選擇輸出台數", "", true, true},
        {"N11", "搜尋單點伺服器", "", false, false},
        {"H1", "說明(F1)", "", false, false},
        {"N4", "關於(&A)", "", true, true},
        {"Simulate", "模擬", "", true, true},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        QAction* a = action(w, e.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(a->shortcut().toString(), QString::fromLatin1(e.shortcut));
        EXPECT_EQ(a->isVisible(), e.visible);
        if (e.visible) { // a hidden action counts as disabled
            EXPECT_EQ(a->isEnabled(), e.enabled);
        }
    }

    // Tool bars: hints, and the selection buttons wait for a selection.
    EXPECT_EQ(action(w, "ToolButton21")->toolTip(), QStringLiteral("片語"));
    // The cut button stays disabled until setButtonStatus(true) reports a selection; the check
    // after that call uses ToolButton27.
    EXPECT_FALSE(action(w, "sbCut")->isEnabled());
    w.setButtonStatus(true);
    EXPECT_TRUE(action(w, "ToolButton27")->isEnabled());

    // The unnamed project starts single-coloured: no yellow or green panels.
    EXPECT_FALSE(w.findChild<QToolButton*>(QStringLiteral("backGreen"))->isVisible());
    EXPECT_EQ(w.findChild<QToolButton*>(QStringLiteral("foreRed"))->text(), QStringLiteral("前景"));

    // Panels are indexed from zero, and an empty string marks a panel whose text is not checked.
    // The last panel names unit 0 as the default selection.
    const QStringList panels = {QStringLiteral("系統訊息"),   QString(), QStringLiteral("新增"),
                                QStringLiteral("系統設定"),   QString(), QStringLiteral("2400BPS"),
                                QStringLiteral("傳送台號: 0")};
    for (int i = 0; i < TformMain::PanelCount; ++i) {
        if (!panels.at(i).isEmpty()) {
            EXPECT_EQ(w.panelText(i), panels.at(i)) << "panel " << i;
        }
    }
    EXPECT_NE(w.findChild<QWidget*>(QStringLiteral("gridArea")), nullptr);
    // app.data with an empty name gives the DATA folder itself, which the window must have
    // created.
    EXPECT_TRUE(QFileInfo(app.data(QString())).isDir()) << "DATA/ is created";
}

TEST(MainWindow, F1OpensTheManualWhoseChaptersAllExist)
{
    TempDir home;
    AppWindow app(home.path());
    app.window->activateWindow();
    // F1 reaches the window only once it is active; slack stretches the wait on slow machines.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.window.get(), slack(3000)));
    QTest::keyClick(app.window.get(), Qt::Key_F1);
    // The scripted dialogs record the URL instead of starting a browser.
    ASSERT_EQ(app.dialogs->opened.size(), 1);
    const QUrl manual = app.dialogs->opened.front();
    EXPECT_TRUE(manual.toLocalFile().endsWith(QStringLiteral("help/index.html")));
    // Every chapter and picture the manual links to is there.
    const QDir folder = QFileInfo(manual.toLocalFile()).dir();
    // Captures the part of each href or src value before the first quote, '#' or ':', so
    // "a.html#s" is checked as a.html.
    const QRegularExpression link(QStringLiteral(R"((?:href|src)="([^"#:]+))"));
    // Only pages in the manual's own folder are scanned, not its subfolders.
    for (const QString& page : folder.entryList({QStringLiteral("*.html")})) {
        QFile f(folder.filePath(page));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        for (auto m = link.globalMatch(html); m.hasNext();) {
            const QString target = m.next().captured(1);
            EXPECT_TRUE(QFileInfo::exists(folder.filePath(target)))
                << page.toStdString() << ": " << target.toStdString();
        }
    }
}

TEST(MainWindow, InsertKeyTogglesTheModePanel)
{
    TempDir home;
    AppWindow app(home.path());
    TformMain& w = *app.window;
    QWidget* target = w.findChild<QWidget*>(QStringLiteral("gridArea"));

    // The first plain Insert switches from insert mode, shown as "新增", to overwrite mode, and
    // clears the editor's insertMode flag.
    QTest::keyClick(target, Qt::Key_Insert);
    EXPECT_EQ(w.panelText(TformMain::PanelMode), QStringLiteral("覆蓋"));
    EXPECT_FALSE(app.workspace.editor().insertMode);
    // Shift+Insert is the paste key and must leave the mode unchanged.
    QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier); // paste key, not the toggle
    EXPECT_EQ(w.panelText(TformMain::PanelMode), QStringLiteral("覆蓋"));
    QTest::keyClick(target, Qt::Key_Insert);
    EXPECT_EQ(w.panelText(TformMain::PanelMode), QStringLiteral("新增"));
}

TEST(MainWindow, HintsGoToPanelOne)
{
    TempDir home;
    AppWindow app(home.path());
    TformMain& w = *app.window;
    // The status tip replaces what showMessage left in the message panel, while the system-message
    // panel keeps its caption.
    w.showMessage(QStringLiteral("x"));
    QStatusTipEvent tip(QStringLiteral("文字靠右"));
    QApplication::sendEvent(&w, &tip);
    EXPECT_EQ(w.panelText(TformMain::PanelMessage), QStringLiteral("文字靠右"));
    EXPECT_EQ(w.panelText(TformMain::PanelSystemMessage), QStringLiteral("系統訊息"));
}

TEST(MainWindow, SavesWithoutAUsableNameAreRefused)
{
    struct Case
    {
        void (TformMain::*flow)();
        std::optional<QString> chosen; // the dialog's answer, nothing when cancelled
        const char* message;
    };
    // SaveFileClick on the unnamed project refuses a cancelled dialog and the bare name ".CFG".
    // saveAsClick refuses a cancelled dialog and the unnamed default name. Each kind of refusal
    // has its own message.
    const Case cases[] = {
        {&TformMain::SaveFileClick, std::nullopt, "檔案命名錯誤，請輸入檔名！"},
        {&TformMain::SaveFileClick, QStringLiteral(".CFG"), "檔案命名錯誤，請輸入檔名！"},
        {&TformMain::saveAsClick, std::nullopt, "請輸入檔名!"},
        {&TformMain::saveAsClick, QStringLiteral("未命名.CFG"), "請輸入檔名!"},
    };
    TempDir home;
    AppWindow app(home.path());
    // Row 1 gets three characters with a matching three attribute bytes, so the document holds
    // content to save.
    app.workspace.document().content(1).text = "abc";
    app.workspace.document().content(1).attr = "\x01\x01\x01";
    for (const Case& c : cases) {
        app.dialogs->shown.clear();
        // Each case queues exactly one file answer; an empty optional stands for a cancelled file
        // dialog.
        app.dialogs->files = {c.chosen ? std::optional(app.data(*c.chosen)) : std::nullopt};
        (app.window.get()->*c.flow)();
        EXPECT_EQ(app.dialogs->shown, QStringList(QString::fromUtf8(c.message)));
    }
    // After all four refusals the project stays unnamed and nothing has been written into DATA.
    EXPECT_TRUE(app.workspace.project().isUnnamed());
    EXPECT_EQ(QDir(app.data(QString())).entryList(QDir::Files), QStringList());
}

TEST(MainWindow, StartUpWithoutADataFolderSaysSo)
{
    TempDir tmp;
    const auto home = tmp / "plain-file";
    // Home is a plain file, so no DATA folder can exist or be created beneath it.
    QFile(QString::fromStdString(home.string())).open(QIODevice::WriteOnly);
    AppWindow app(home);
    // The message is shown only once the event loop runs, so the test waits for it instead of
    // checking at once.
    ASSERT_TRUE(waitUntil([&] { return !app.dialogs->shown.isEmpty(); }, slack(1000)))
        << "the problem is shown once the window runs";
    EXPECT_TRUE(app.dialogs->shown.first().startsWith(QString::fromUtf8(texts::NoDataFolder)))
        << app.dialogs->shown.first().toStdString();
}

TEST(MainWindow, QtTextsAndFontAreChinese)
{
    ensureWidgetsApp();
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("確定"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    // The font check depends on that font family being installed on the test machine.
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("AR PL UMing TW"));
}

TEST(MainWindow, SaveAndReopenRoundTrip)
{
    TempDir home;
    QByteArray firstMsg;
    {
        AppWindow app(home.path());
        TformMain& w = *app.window;
        Document& doc = app.workspace.document();
        // Text and attribute strings are kept the same length, one attribute byte per text byte.
        doc.content(3).text = "\xA4\xA4\xA4\xE5"; // 中文 in Big5
        doc.content(3).attr = "\x01\x01\x0D\x0D";
        doc.screen(3).front = 5;
        doc.setSaved(false);
        w.grid().reloadRows(); // the rows show what was put in, so saving keeps it
        // Refreshing from the project updates the window's modified mark, so the save below has
        // something to clear.
        w.refreshFromProject();
        EXPECT_TRUE(w.isWindowModified());

        // Queued answer for the file dialog that SaveFileClick opens on an unnamed project.
        app.dialogs->files.push_back(app.data(QStringLiteral("abc.CFG")));
        w.SaveFileClick();
        EXPECT_EQ(w.panelText(TformMain::PanelMessage), QStringLiteral("存檔成功！"));
        EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("abc")));
        EXPECT_FALSE(w.isWindowModified());
        // One save writes five files that share the base name.
        for (const char* ext : {".CFG", ".MSG", ".GRA", ".SCH", ".INT"})
            EXPECT_TRUE(QFile::exists(app.data(QStringLiteral("abc") + QLatin1String(ext)))) << ext;
        firstMsg = fileBytes(app.data(QStringLiteral("abc.MSG")));

        // A new project empties the document; reading abc brings the screens back.
        w.OpenNewFileClick();
        EXPECT_TRUE(app.workspace.project().isUnnamed());
        EXPECT_TRUE(doc.content(3).text.empty());
        app.dialogs->files.push_back(app.data(QStringLiteral("abc.CFG")));
        w.OpenFileClick();
        EXPECT_EQ(doc.content(3).text, "\xA4\xA4\xA4\xE5");
        EXPECT_EQ(doc.content(3).attr, "\x01\x01\x0D\x0D");
        EXPECT_EQ(doc.screen(3).front, 5);

        // Save as under another name writes the same screens.
        app.dialogs->files.push_back(app.data(QStringLiteral("def")));
        w.saveAsClick();
        // The bytes equal abc.MSG, so the message file does not embed the project name.
        EXPECT_EQ(fileBytes(app.data(QStringLiteral("def.MSG"))), firstMsg);

        // Closing an unchanged named project asks only whether to end.
        app.dialogs->answers = {false};
        EXPECT_FALSE(w.close());
        EXPECT_EQ(app.dialogs->asked, QStringList(QStringLiteral("離開確認|確定要結束了嗎?")));
        app.dialogs->answers = {true};
        EXPECT_TRUE(w.close());
    }
    // The next start takes up the project closed last.
    AppWindow again(home.path());
    EXPECT_EQ(again.workspace.settings().projectName, "def");
    EXPECT_EQ(again.workspace.document().content(3).text, "\xA4\xA4\xA4\xE5");
    EXPECT_TRUE(again.window->windowTitle().contains(QStringLiteral("def")));
}

TEST(MainWindow, CloseOffersToSaveTheUnnamedProject)
{
    TempDir home;
    AppWindow app(home.path());
    app.workspace.document().content(1).text = "ab";
    app.workspace.document().content(1).attr = "\x01\x01";
    // Two yes answers cover the two questions asked on closing the changed unnamed project. The
    // queued file names the project kept.
    app.dialogs->answers = {true, true};
    app.dialogs->files.push_back(app.data(QStringLiteral("kept.CFG")));
    EXPECT_TRUE(app.window->close());
    EXPECT_EQ(app.dialogs->asked.size(), 2);
    EXPECT_TRUE(QFile::exists(app.data(QStringLiteral("kept.MSG"))));
    EXPECT_TRUE(QFile::exists(app.data(QStringLiteral("kept.CFG"))));
    // BAKART.INI records the saved project's name, which is what a later start reads.
    EXPECT_TRUE(fileBytes(app.data(QStringLiteral("BAKART.INI"))).contains("kept.CFG"));
}

TEST(ProgramFolder, OptionThenEnvironmentThenExecutableFolder)
{
    struct Case
    {
        QStringList args;
        QString env;
        std::string expected; // empty: refused
    };
    // The --home option beats the environment value, and the environment beats the executable
    // folder. A trailing slash is normalised away, both "--home path" and "--home=path" work, and
    // a --home with no value is refused even when the environment is set.
    const Case cases[] = {
        {{QStringLiteral("p")}, QString(), "/opt/exe"},
        {{QStringLiteral("p")}, QStringLiteral("/srv/env"), "/srv/env"},
        {{QStringLiteral("p"), QStringLiteral("--home"), QStringLiteral("/a/b/")},
         QStringLiteral("/srv/env"),
         "/a/b"},
        {{QStringLiteral("p"), QStringLiteral("--home=/c")}, QString(), "/c"},
        {{QStringLiteral("p"), QStringLiteral("--home")}, QStringLiteral("/srv/env"), ""},
    };
    for (const Case& c : cases) {
        QString error;
        const auto folder = app::programFolder(c.args, c.env, QStringLiteral("/opt/exe"), &error);
        // A refused case must return an empty path and also fill the error text.
        EXPECT_EQ(folder.empty(), c.expected.empty())
            << c.args.join(QLatin1Char(' ')).toStdString();
        if (!c.expected.empty())
            EXPECT_EQ(folder, std::filesystem::path(c.expected).lexically_normal());
        else
            EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
} // namespace led::test
