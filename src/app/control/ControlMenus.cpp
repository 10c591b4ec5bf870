/*
 * Connects the main window's sign control entries to handlers that build a command from the
 * settings, send it through a CommandLink and report the result in the window. The constructor
 * creates the link and the four dialogs as children of the window. wire must run once the window's
 * actions exist, because it finds each one by object name. sendCommand is the single send path,
 * shared with the dialogs: it logs chosen commands, shows a done text or the link's failure, and
 * returns whether the send went through.
 */
#include "app/control/ControlMenus.h"

#include "app/Workspace.h"
#include "app/control/ControlDialogs.h"
#include "app/editor/TformMain.h"
#include "app/link/CommandLink.h"
#include "core/protocol/ControlCommands.h"
#include "core/protocol/Frames.h"
#include "qtsupport/Texts.h"

#include <QAction>
#include <QPointer>

namespace led {

ControlMenus::ControlMenus(Workspace& workspace, TformMain& window)
    : QObject(&window), m_ws(workspace), m_window(window), m_link(new CommandLink(workspace, this))
{
    // Queued, so the port is reselected after the failing send has returned, not inside it.
    connect(m_link, &CommandLink::portReselectRequested, &window, &TformMain::reselectPort,
            Qt::QueuedConnection);
    m_time = new TformSettime(workspace, *this, &window);
    m_code = new TfrmChangeCode(workspace, *this, &window);
    m_news = new Tnews(workspace, *this, &window);
    m_config = new TfrmLedConfig(workspace, *this, &window);
}

ControlMenus::~ControlMenus() = default;

QAction* ControlMenus::action(const char* name) const
{
    return m_window.findChild<QAction*>(QString::fromLatin1(name));
}

// An entry missing from the window is skipped. Each entry found is enabled here and connected
// once.
void ControlMenus::connectEntry(const char* name, void (ControlMenus::*handler)())
{
    QAction* entry = action(name);
    if (!entry)
        return;
    entry->setEnabled(true);
    connect(entry, &QAction::triggered, this, handler);
}

void ControlMenus::wire()
{
    connectEntry("SendTime", &ControlMenus::SendTimeClick);
    connectEntry("OpenMachine", &ControlMenus::OpenMachineClick);
    connectEntry("CloseMachine", &ControlMenus::CloseMachineClick);
    connectEntry("LedDisplayData", &ControlMenus::LedDisplayDataClick);
    connectEntry("ChangeCode", &ControlMenus::ChangeCodeClick);
    connectEntry("DisplayEdition", &ControlMenus::DisplayEditionClick);
    connectEntry("SelfTestClick", &ControlMenus::SelfTestClickClick);
    connectEntry("N5", &ControlMenus::N5Click);
    connectEntry("N12", &ControlMenus::N12Click);
    connectEntry("SetWordMachine", &ControlMenus::SetWordMachineClick);
    connectEntry("SetTimerClose", &ControlMenus::SetTimerCloseClick);
}

void ControlMenus::showMessage(const QString& text)
{
    m_window.showMessage(text);
}

bool ControlMenus::sendCommand(const Bytes& transmission, QWidget* window, const char* doneText,
                               bool logged)
{
    // The link may outlive this object during the send; a null self ends the method with false.
    const QPointer<ControlMenus> self(this);
    const bool sent = m_link->send(transmission, window);
    if (!self)
        return false;
    // Only successful sends with logged true enter m_log as hex dumps. Power on and the time are
    // logged; power off is not.
    if (logged && sent)
        m_log << QString::fromStdString(hexDump(transmission));
    // A null doneText shows nothing on success, while a failure always shows the link's last
    // failure text.
    if (sent && doneText)
        showMessage(u8(doneText));
    else if (!sent)
        showMessage(m_link->lastFailure());
    return sent;
}

void ControlMenus::SendTimeClick()
{
    m_time->exec();
}

void ControlMenus::OpenMachineClick()
{
    TSystemparameter& s = m_ws.settings();
    // The settings and check marks change before sending, so they show the requested state even
    // when the send fails.
    applyPower(s, true);
    m_window.refreshChecks();
    normalizeUnitList(s);
    sendCommand(powerTransmission(s, true), &m_window, texts::SignOpened, true);
}

void ControlMenus::CloseMachineClick()
{
    TSystemparameter& s = m_ws.settings();
    applyPower(s, false);
    m_window.refreshChecks();
    normalizeUnitList(s);
    sendCommand(powerTransmission(s, false), &m_window, texts::SignClosed);
}

void ControlMenus::LedDisplayDataClick()
{
    // The sign's memory cannot be brought back: one question first.
    if (!m_ws.dialogs().askOkCancel(&m_window, u8(texts::ClearCaption), u8(texts::ClearQuestion)))
        return;
    // Reached only after OK; Cancel sends nothing.
    TSystemparameter& s = m_ws.settings();
    normalizeUnitList(s);
    sendCommand(clearTransmission(s), &m_window, texts::ClearSent);
}

void ControlMenus::ChangeCodeClick()
{
    m_code->exec();
}

void ControlMenus::DisplayEditionClick()
{
    TSystemparameter& s = m_ws.settings();
    normalizeUnitList(s);
    sendCommand(versionTransmission(s), &m_window, texts::VersionSent);
}

void ControlMenus::SelfTestClickClick()
{
    TSystemparameter& s = m_ws.settings();
    normalizeUnitList(s);
    sendCommand(selfTestTransmission(s), &m_window, texts::SelfTestSent);
}

void ControlMenus::N5Click()
{
    m_news->exec();
}

void ControlMenus::N12Click()
{
    // Only a settings flag flips here; nothing is sent.
    toggleTempset(m_ws.settings());
    m_window.refreshChecks();
}

void ControlMenus::SetWordMachineClick()
{
    m_config->exec();
}

void ControlMenus::SetTimerCloseClick()
{
    TSystemparameter& s = m_ws.settings();
    applyTimerState(s, false);
    m_window.refreshChecks();
    normalizeUnitList(s);
    const QPointer<ControlMenus> self(this);
    // No done text: the box below appears whether the send succeeded or failed.
    sendCommand(timerOffTransmission(s), &m_window, nullptr);
    // The screens must go up again whether or not this reached the sign.
    if (self)
        m_ws.dialogs().inform(&m_window, u8(texts::TimerClosed));
}

bool ControlMenus::configureSign(QWidget* dialog, bool colour, const QString& typedWidth)
{
    // parseSignWidth gives nothing for a width it refuses, and the trimmed typed text fills the
    // refusal message.
    const auto width = parseSignWidth(typedWidth.toStdString());
    if (!width) {
        m_ws.dialogs().inform(dialog, u8(texts::SignWidthRefused).arg(typedWidth.trimmed()));
        return false;
    }
    Project& project = m_ws.project();
    const QPointer<ControlMenus> self(this);
    // A failed save is reported but does not stop the reconfiguration.
    if (const FileResult saved = project.SaveMsg(); !saved)
        m_ws.dialogs().inform(dialog, QString::fromStdString(saved.error));
    if (!self)
        return false;
    const bool confirmed = m_ws.dialogs().askOkCancel(dialog, u8(texts::SignConfigCaption),
                                                      u8(texts::SignConfigWarning));
    if (!self)
        return false;
    if (!confirmed) {
        // Nothing changed, so nothing goes to the sign.
        showMessage(u8(texts::SignConfigCancelled));
        // Settings are still saved, and true closes the dialog.
        saveSettings(dialog);
        return true;
    }
    TSystemparameter& s = m_ws.settings();
    // The document is cleared before the new layout. A mono sign also loses the shadow box.
    project.document().resetDocument();
    if (!colour)
        m_ws.editor().shadowBox = false;
    // Colour maps to 2 and mono to 1, the colorSet values TfrmLedConfig reads back.
    applySignConfig(s, colour ? 2 : 1, *width);
    // A new unnamed project that keeps the addressed units; showing it lays the rows out
    // for the new width and repaints the palettes.
    const FlowResult fresh = project.newProject(true);
    m_window.FormShow();
    // A project failure is reported, yet the command is still sent.
    if (!fresh.ok)
        m_window.report(fresh);
    normalizeUnitList(s);
    sendCommand(signConfigTransmission(s, *width), dialog, texts::SignConfigSent, true);
    if (!self)
        return false;
    // Settings are saved even when the send failed.
    saveSettings(dialog);
    return true;
}

void ControlMenus::saveSettings(QWidget* dialog)
{
    // A failed saveCFG is shown over the dialog but does not change the caller's result.
    if (const FileResult saved = m_ws.project().saveCFG(); !saved)
        m_ws.dialogs().inform(dialog, QString::fromStdString(saved.error));
}

} // namespace led
