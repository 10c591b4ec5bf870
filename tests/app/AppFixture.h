#pragma once

#include "app/AppStart.h"
#include "app/Workspace.h"
#include "app/editor/TformMain.h"
#include "support/TempDir.h"

#include <QApplication>

#include <deque>
#include <memory>

namespace led::test {

// Widgets need a QApplication; one for the whole test program, set up as the program's.
inline QApplication& ensureWidgetsApp()
{
    static int argc = 1;
    static char name[] = "ledcaption-test";
    static char* argv[] = {name, nullptr};
    // Run by hand, the tests draw offscreen too unless a platform is asked for.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance()) {
        auto* app = new QApplication(argc, argv);
        app::setUpChineseInterface(*app);
    }
    return *qApp;
}

// Answers the windows' questions from a script and records what was asked and shown.
class ScriptedDialogs : public Dialogs
{
public:
    std::deque<bool> answers;                 // OK/Cancel, in order; Cancel when empty
    std::deque<std::optional<QString>> files; // file choices, in order; cancelled when empty
    QStringList asked, shown;
    QStringList captions;      // the caption of each shown message, empty for the application title
    QList<QUrl> opened;        // web pages asked for; no browser is started
    bool browserStarts = true; // what openUrl answers

    bool askOkCancel(QWidget*, const QString& caption, const QString& text) override
    {
        asked << caption + QLatin1Char('|') + text;
        return next(answers, false);
    }
    void showMessage(QWidget*, const QString& text, const QString& caption, bool) override
    {
        shown << text;
        captions << caption;
    }
    std::optional<QString> openFile(QWidget*, const QString&, const QString&) override
    {
        return next(files, std::optional<QString>());
    }
    std::optional<QString> saveFile(QWidget*, const QString&, const QString&, const QString&,
                                    const QString&) override
    {
        return next(files, std::optional<QString>());
    }
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return browserStarts;
    }

private:
    template <typename T> static T next(std::deque<T>& queue, T fallback)
    {
        if (!queue.empty()) {
            fallback = std::move(queue.front());
            queue.pop_front();
        }
        return fallback;
    }
};

// A main window started on a fresh program folder, dialogs answered by the script.
struct AppWindow
{
    explicit AppWindow(const std::filesystem::path& home) : workspace(home)
    {
        auto owned = std::make_unique<ScriptedDialogs>();
        dialogs = owned.get();
        workspace.setDialogs(std::move(owned));
        startUp = workspace.startUp();
        window = std::make_unique<TformMain>(workspace);
        window->show();
        window->reportLater(startUp);
    }
    ~AppWindow()
    {
        // Whatever the test left, the window goes without asking.
        dialogs->answers.assign(8, true);
        window->close();
    }

    QString data(const QString& file) const
    {
        return QString::fromStdString((workspace.home() / "DATA").string()) + QLatin1Char('/') +
               file;
    }

    // The application exists before the workspace makes its links.
    struct AppFirst
    {
        AppFirst() { ensureWidgetsApp(); }
    } appFirst;
    Workspace workspace;
    ScriptedDialogs* dialogs = nullptr;
    FlowResult startUp;
    std::unique_ptr<TformMain> window;
};

// The workspace sends over the network port through row 1 of the device server table,
// to the loopback address "127.0.0.1:PORT" (a virtual sign's or a test server's).
inline void sendThroughRowOne(Workspace& workspace, const QString& address)
{
    DeviceRow& row = workspace.devices().row(1);
    row.ip = address.section(QLatin1Char(':'), 0, 0).toStdString();
    row.port = address.section(QLatin1Char(':'), -1).toStdString();
    row.send = true;
    workspace.settings().port = PortTcpIp;
}

} // namespace led::test
