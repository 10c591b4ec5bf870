/*
 * Works out where the program keeps its files and sets up its interface. programFolder picks the
 * folder from a --home argument, then an environment value, then the executable's folder.
 * defaultProgramFolder falls back to the user's data location when the executable's folder cannot
 * be written, and instanceLockPath names the single-instance lock file. The functions share no
 * state. setUpChineseInterface needs a constructed QApplication, since it gives the application
 * its translators and its font.
 */
#include "app/AppStart.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>

namespace led::app {

namespace fs = std::filesystem;

namespace {

// Relative folders resolve against the current working directory. lexically_normal then drops "."
// and ".." parts without touching the disk, so "a/./b/../c" becomes "a/c".
fs::path absoluteFolder(const QString& folder)
{
    return fs::path(QDir(folder).absolutePath().toStdString()).lexically_normal();
}

} // namespace

fs::path programFolder(const QStringList& arguments, const QString& environment,
                       const QString& executableFolder, QString* error)
{
    const QString option = QStringLiteral("--home");
    // Index 0, the program's own name, is skipped. The first --home found wins, and anything after
    // it is never read.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        if (arg == option) {
            // "--home" given last, or followed by an empty argument, returns an empty path, which
            // the caller must treat as failure. error is written only when it is non-null.
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()) {
                if (error)
                    *error = QString::fromUtf8(texts::HomeMissingFolder);
                return {};
            }
            return absoluteFolder(arguments.at(i + 1));
        }
        // "--home=" with nothing after it ends in the same error. "--homeX" matches neither form
        // and is passed over.
        if (arg.startsWith(option + QLatin1Char('='))) {
            const QString folder = arg.mid(option.size() + 1);
            if (folder.isEmpty()) {
                if (error)
                    *error = QString::fromUtf8(texts::HomeMissingFolder);
                return {};
            }
            return absoluteFolder(folder);
        }
    }
    // An empty environment value counts as unset.
    if (!environment.isEmpty())
        return absoluteFolder(environment);
    return absoluteFolder(executableFolder);
}

QString defaultProgramFolder(const QString& executableFolder)
{
    if (QFileInfo(executableFolder).isWritable())
        return executableFolder;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // When the system reports no data location, the executable's folder is returned even though it
    // could not be written.
    if (data.isEmpty())
        return executableFolder;
    return QDir(data).filePath(QStringLiteral("ledcaption"));
}

QString instanceLockPath(const QString& executableName)
{
    // Executable "led" gives "<runtime folder>/led.lock", or the same name in the temporary folder
    // when no runtime location exists.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(executableName + QStringLiteral(".lock"));
}

void setUpChineseInterface(QApplication& app)
{
    // The title is not made Qt's display name: X11 would append it to every window title,
    // and the main window's title already begins with it. Message boxes carry it instead.

    // Standard buttons and Qt's own dialogs come from Qt's catalogue; without it they
    // stay in English, which is all that is lost.
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The first catalogue that loads is installed and the loop stops. A translator that fails to
    // load is deleted; an installed one stays a child of app.
    for (const char* catalogue : {"qtbase_zh_TW", "qt_zh_TW"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(catalogue), translations)) {
            QApplication::installTranslator(translator);
            break;
        }
        delete translator;
    }
    QLocale::setDefault(
        QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));

    QFont font(QStringLiteral("AR PL UMing TW"));
    // The font never goes below 11 points but keeps a larger application default.
    font.setPointSize(qMax(11, QApplication::font().pointSize()));
    font.setStyleHint(QFont::Serif);
    QApplication::setFont(font);
}

} // namespace led::app
