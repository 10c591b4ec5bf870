#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>

class QApplication;

namespace led::app {

inline constexpr const char* ApplicationTitle = "中文字幕機送程式";
inline constexpr const char* HomeVariable = "LEDCAPTION_HOME";

namespace texts {
inline constexpr const char* AlreadyRunning = "程式已在執行中。";
inline constexpr const char* NoLock = "無法建立執行中的標記檔：";
inline constexpr const char* HomeMissingFolder = "--home 之後須寫資料夾";
} // namespace texts

// The program folder: the one given by --home DIR (or --home=DIR), else the environment's
// LEDCAPTION_HOME, else the executable's folder. Empty with *error set when --home lacks
// its folder.
std::filesystem::path programFolder(const QStringList& arguments, const QString& environment,
                                    const QString& executableFolder, QString* error);

// The executable's folder when it may be written (a build, a copied program folder), else
// ledcaption/ in the user's data folder: an installed program sits in a system folder
// where DATA/ cannot be made.
QString defaultProgramFolder(const QString& executableFolder);

// The lock that keeps a second start out, in the runtime folder, named after the executable.
QString instanceLockPath(const QString& executableName);

// Qt's own texts in Traditional Chinese and the interface font.
void setUpChineseInterface(QApplication& app);

} // namespace led::app
