/*
 * Implements the dialog interface with Qt's standard widgets: an OK/Cancel question, information
 * and warning boxes, and modal file dialogs for opening an existing file or naming one to save.
 * openUrl belongs to the base class, so every subclass that does not override it opens pages the
 * same way. Each file method gives nothing when the dialog is cancelled or yields no file.
 */
#include "app/Dialogs.h"

#include "app/AppStart.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace led {

bool Dialogs::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool QtDialogs::askOkCancel(QWidget* parent, const QString& caption, const QString& text)
{
    // OK is the default button, so Enter answers yes. Closing the box any other way gives a result
    // other than Ok and counts as false.
    return QMessageBox::question(parent, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

void QtDialogs::showMessage(QWidget* parent, const QString& text, const QString& caption,
                            bool warning)
{
    // An empty caption falls back to the application title.
    const QString title = caption.isEmpty() ? QString::fromUtf8(app::ApplicationTitle) : caption;
    if (warning)
        QMessageBox::warning(parent, title, text);
    else
        QMessageBox::information(parent, title, text);
}

std::optional<QString> QtDialogs::openFile(QWidget* parent, const QString& folder,
                                           const QString& filter)
{
    QFileDialog dialog(parent, QString(), folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile lets the dialog accept only a file that already exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::saveFile(QWidget* parent, const QString& folder,
                                           const QString& fileName, const QString& filter,
                                           const QString& suffix)
{
    QFileDialog dialog(parent, QString(), folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The suffix is added only to a name typed without one, so "plan" with suffix "cfg" becomes
    // "plan.cfg".
    dialog.setDefaultSuffix(suffix);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace led
