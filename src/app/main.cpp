/*
 * Starts the program. A lock file derived from the executable's name makes a second start exit
 * with code 1 before any display work. The Qt application is then set up, and the program folder
 * is chosen from the arguments, the HomeVariable environment variable and a default beside the
 * executable. Failing that, the program exits with code 2; otherwise the workspace starts up and
 * the main window opens maximised.
 */
#include "app/AppStart.h"
#include "app/Workspace.h"
#include "app/editor/TformMain.h"

#include <QApplication>
#include <QFileInfo>
#include <QLockFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    // A second start ends here, before it opens a display connection.
    const QString exeName =
        QFileInfo(QString::fromLocal8Bit(argc > 0 ? argv[0] : "ledcaption")).fileName();
    QLockFile lock(led::app::instanceLockPath(exeName));
    lock.setStaleLockTime(0); // a lock left by a crashed run is recognised by its process
    if (!lock.tryLock(0)) {
        // LockFailedError means another process holds the lock. Any other error, such as an
        // unwritable folder, is reported with the lock's path.
        if (lock.error() == QLockFile::LockFailedError)
            std::fprintf(stderr, "%s: %s\n", qPrintable(exeName), led::app::texts::AlreadyRunning);
        else
            std::fprintf(stderr, "%s: %s%s\n", qPrintable(exeName), led::app::texts::NoLock,
                         qPrintable(led::app::instanceLockPath(exeName)));
        return 1;
    }

    QApplication app(argc, argv);
    led::app::setUpChineseInterface(app);

    QString error;
    const auto home = led::app::programFolder(
        QApplication::arguments(), qEnvironmentVariable(led::app::HomeVariable),
        led::app::defaultProgramFolder(QApplication::applicationDirPath()), &error);
    if (home.empty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(exeName), qPrintable(error));
        return 2;
    }

    led::Workspace workspace(home);
    const led::FlowResult started = workspace.startUp();
    led::TformMain window(workspace);
    window.showMaximized();
    // The start-up result is reported through the window after it is shown, rather than before the
    // window exists.
    window.reportLater(started);
    return app.exec();
}
