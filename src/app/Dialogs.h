#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

namespace led {

// Captions of the message boxes that are not titled with the application's name.
namespace captions {
inline constexpr const char* Error = "錯誤";
inline constexpr const char* SendAgain = "重新傳送";
inline constexpr const char* Message = "訊息";
} // namespace captions

// The modal questions and file choices of the windows. The windows ask through this so
// that tests can answer without a dialog blocking them.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // A question with OK and Cancel; true for OK.
    virtual bool askOkCancel(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A message the operator acknowledges, under caption (the application title when empty).
    void inform(QWidget* parent, const QString& text, const QString& caption)
    {
        showMessage(parent, text, caption, false);
    }
    void inform(QWidget* parent, const QString& text)
    {
        showMessage(parent, text, QString(), false);
    }
    // A failure the operator acknowledges: a warning under captions::Error.
    void warn(QWidget* parent, const QString& text)
    {
        showMessage(parent, text, QString::fromUtf8(captions::Error), true);
    }
    // A file to open in folder; nothing when cancelled.
    virtual std::optional<QString> openFile(QWidget* parent, const QString& folder,
                                            const QString& filter) = 0;
    // A file to save in folder, proposing fileName; suffix is added to a name without one.
    virtual std::optional<QString> saveFile(QWidget* parent, const QString& folder,
                                            const QString& fileName, const QString& filter,
                                            const QString& suffix) = 0;
    // Opens a web page in the system's browser; false when none could be started.
    virtual bool openUrl(const QUrl& url);

protected:
    // What inform and warn show; warning marks a failure.
    virtual void showMessage(QWidget* parent, const QString& text, const QString& caption,
                             bool warning) = 0;
};

// The real ones: QMessageBox and QFileDialog.
class QtDialogs : public Dialogs
{
public:
    bool askOkCancel(QWidget* parent, const QString& caption, const QString& text) override;
    std::optional<QString> openFile(QWidget* parent, const QString& folder,
                                    const QString& filter) override;
    std::optional<QString> saveFile(QWidget* parent, const QString& folder, const QString& fileName,
                                    const QString& filter, const QString& suffix) override;

protected:
    void showMessage(QWidget* parent, const QString& text, const QString& caption,
                     bool warning) override;
};

} // namespace led
