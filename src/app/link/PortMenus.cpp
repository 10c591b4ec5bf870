/*
 * Fills the port and baud menus, keeps their checks in step with the workspace's settings, and
 * carries out a chosen entry. A port choice goes through Com1PortClick, which closes the serial
 * line, then through setComport, which writes the setting, points the serial link at the device
 * and switches the serial-only and network-only actions. A baud choice runs a BaudChange over the
 * serial line or the device servers, with both menus disabled while it runs. Both kinds of choice
 * are refused while m_changing is set or the link is busy. m_alive is shared with the callbacks
 * and tells them whether this object still exists.
 */
#include "app/link/PortMenus.h"

#include "app/Workspace.h"
#include "core/document/DeviceTable.h"
#include "core/protocol/BaudRates.h"
#include "qtsupport/Texts.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <utility>

namespace led {

namespace {

// Valid ports are 1..PortCount, and each one indexes m_portItems at port - 1.
bool isPort(int port)
{
    return port >= 1 && port <= PortMenus::PortCount;
}

} // namespace

PortMenus::PortMenus(Workspace& workspace, QWidget* window, QObject* parent)
    : QObject(parent), m_ws(workspace), m_window(window)
{}

// The flag lives in a shared_ptr, so the copies held by the callbacks outlive this object and read
// false after it is gone.
PortMenus::~PortMenus()
{
    // A baud change still pausing in a local event loop must not touch this object after.
    *m_alive = false;
}

QString PortMenus::portCaption(int port, const QString& device)
{
    // TCP/IP gets a caption with no device; every other port shows COM n followed by its device
    // path, or the no-device word when the path is empty.
    if (port == PortTcpIp)
        return QStringLiteral("TCP/IP");
    return QStringLiteral("COM%1 (%2)")
        .arg(port)
        .arg(device.isEmpty() ? u8(texts::NoDeviceCaption) : device);
}

void PortMenus::fill(QMenu* portMenu, QMenu* baudMenu)
{
    // The groups make the entries exclusive. A second call would build new groups and entries and
    // overwrite the stored pointers, so fill is called once.
    m_portGroup = new QActionGroup(this);
    for (int port = 1; port <= PortCount; ++port) {
        auto* item = new QAction(portMenu);
        item->setObjectName(QStringLiteral("Com%1Port").arg(port));
        item->setCheckable(true);
        item->setData(port);
        m_portGroup->addAction(item);
        portMenu->addAction(item);
        // at() throws if port leaves 1..PortCount, so this loop must agree with the array size.
        m_portItems.at(static_cast<std::size_t>(port - 1)) = item;
        connect(item, &QAction::triggered, this, [this, port] { Com1PortClick(port); });
    }
    // Devices named in BAKART.INI or the environment may have changed since the last look.
    connect(portMenu, &QMenu::aboutToShow, this, &PortMenus::refresh);

    m_baudGroup = new QActionGroup(this);
    for (const BaudRate& rate : baudTable()) {
        auto* item = new QAction(QString::number(rate.baud), baudMenu);
        item->setObjectName(QStringLiteral("SendSpeed%1").arg(rate.baud));
        item->setCheckable(true);
        item->setData(rate.index);
        m_baudGroup->addAction(item);
        baudMenu->addAction(item);
        // The slot is chosen by the rate's index, not by its position in baudTable(); an index
        // outside 1..14 makes at() throw.
        m_baudItems.at(static_cast<std::size_t>(rate.index - 1)) = item;
        const int tag = rate.index;
        // The index is captured by value, so each entry calls with its own tag.
        connect(item, &QAction::triggered, this, [this, tag] { SendSpeed2400Click(tag); });
    }
    // Captions and checks come from the settings at once, before the menu is first opened.
    refresh();
}

void PortMenus::setLinkActions(QList<QAction*> serialOnly, QList<QAction*> networkOnly)
{
    // The new lists replace any earlier ones. QPointer lets setComport skip actions that were
    // deleted in the meantime.
    m_serialOnly.clear();
    m_networkOnly.clear();
    for (QAction* a : serialOnly)
        m_serialOnly << a;
    for (QAction* a : networkOnly)
        m_networkOnly << a;
}

QAction* PortMenus::portItem(int port) const
{
    return isPort(port) ? m_portItems.at(static_cast<std::size_t>(port - 1)) : nullptr;
}

QAction* PortMenus::baudItem(int baudIndex) const
{
    return isBaudIndex(baudIndex) ? m_baudItems.at(static_cast<std::size_t>(baudIndex - 1))
                                  : nullptr;
}

void PortMenus::refresh()
{
    for (int port = 1; port <= PortCount; ++port) {
        if (QAction* item = portItem(port))
            item->setText(portCaption(port, m_ws.ports().devicePath(port)));
    }
    // Only the checks change here; unlike setComport and setspeed, no status text or message is
    // emitted.
    const TSystemparameter& s = m_ws.settings();
    checkPort(s.port);
    checkBaud(s.baudIndex);
}

void PortMenus::applySettings()
{
    const TSystemparameter& s = m_ws.settings();
    // refresh runs first, so the captions are current. A port outside 1..16 in the settings is not
    // applied, and checkPort then leaves every port entry unchecked.
    refresh();
    if (isPort(s.port))
        setComport(s.port);
    // setspeed ignores an invalid index by itself.
    setspeed(s.baudIndex);
}

void PortMenus::checkPort(int port)
{
    for (int p = 1; p <= PortCount; ++p) {
        if (QAction* item = portItem(p))
            item->setChecked(p == port);
    }
}

void PortMenus::checkBaud(int baudIndex)
{
    for (int i = 1; i <= BaudIndexCount; ++i) {
        if (QAction* item = baudItem(i))
            item->setChecked(i == baudIndex);
    }
}

void PortMenus::setEntriesEnabled(bool on)
{
    if (m_portGroup)
        m_portGroup->setEnabled(on);
    if (m_baudGroup)
        m_baudGroup->setEnabled(on);
}

bool PortMenus::linkBusy() const
{
    // A serial reply still awaited or a network send in progress blocks both a port change and a
    // baud change that sends.
    return m_ws.serial().isWaiting() || m_ws.net().isBusy();
}

void PortMenus::setComport(int port)
{
    if (!isPort(port))
        return;
    TSystemparameter& s = m_ws.settings();
    s.port = port;
    const bool network = port == PortTcpIp;
    // For TCP/IP the serial device name is left as it was.
    if (!network)
        m_ws.serial().setPortName(m_ws.ports().devicePath(port));
    checkPort(port);
    emit message(network ? u8(texts::PortSetNetwork)
                         : u8(texts::PortSetSerial) + QString::number(port));
    emit portText(m_ws.ports().statusText(port));
    for (const QPointer<QAction>& a : std::as_const(m_serialOnly)) {
        if (a)
            a->setEnabled(!network);
    }
    for (const QPointer<QAction>& a : std::as_const(m_networkOnly)) {
        if (a)
            a->setEnabled(network);
    }
}

bool PortMenus::Com1PortClick(int port)
{
    // A port choice made during a baud change is refused outright, with no message and no
    // re-check.
    if (!isPort(port) || m_changing)
        return false;
    // The line cannot change under a transmission that is still waiting for its bytes.
    if (linkBusy() || !m_ws.serial().close()) {
        // The exclusive group has already checked the clicked entry, so the check goes back to the
        // port in the settings.
        checkPort(m_ws.settings().port);
        emit message(u8(texts::LinkBusy));
        return false;
    }
    setComport(port);
    // The setting is already TCP/IP by the time the window is asked for the network set-up.
    if (port == PortTcpIp)
        emit networkSetupRequested();
    return true;
}

void PortMenus::setspeed(int baudIndex)
{
    if (!isBaudIndex(baudIndex))
        return;
    checkBaud(baudIndex);
    // No BaudChange runs here; only the serial link's rate, the check and the status text are set.
    m_ws.serial().setBaudRate(baudRateForIndex(baudIndex));
    emit baudText(u8(baudEntryForIndex(baudIndex).statusText));
}

BaudChangeRecord PortMenus::SendSpeed2400Click(int tag)
{
    TSystemparameter& s = m_ws.settings();
    if (!isBaudIndex(tag) || m_changing)
        return {};
    // Only tags that send are refused while the link is busy; the entry's check returns to the
    // rate in the settings.
    if (baudTagSends(tag) && linkBusy()) {
        checkBaud(s.baudIndex);
        emit message(u8(texts::LinkBusy));
        return {};
    }
    const QString rateText = u8(baudEntryForIndex(tag).statusText);
    const bool network = s.port == PortTcpIp;
    Workspace& ws = m_ws;
    if (!network)
        ws.serial().setPortName(ws.ports().devicePath(s.port));

    BaudChange change(ws.serial());
    change.setTimeScale(m_timeScale);
    change.setBrightUnitDigit(m_unitDigit);
    int rowsTaken = 0;
    QString netProblem;
    // Each network send goes to every device server row of the table. rowsTaken counts written
    // rows over all sends, and netProblem keeps the first failed row's reason. Both are captured
    // by reference and read after the change returns.
    change.setNetworkSend([&ws, &rowsTaken, &netProblem](const Bytes& bytes) {
        const TSystemparameter& settings = ws.settings();
        const DeviceServerList rows = ws.devices().serverList();
        for (const NetRowResult& r :
             ws.net().sendNet(bytes, rows, connectTimeoutMs(settings), settings.tempset)) {
            if (r.outcome == NetOutcome::Written)
                ++rowsTaken;
            else if (netProblem.isEmpty())
                netProblem = r.reason;
        }
    });
    // One message per device: a missing port fails at every rate of the sweep, and six
    // boxes in a row say nothing more than one. A port chosen meanwhile is reported anew.
    const auto alive = m_alive;
    QString reportedDevice;
    bool reported = false;
    change.setSerialErrorHandler(
        [this, alive, &ws, &reportedDevice, &reported](const SerialResult& r) {
            // The handler may run after this object was destroyed, so it returns before touching
            // this.
            if (!*alive)
                return;
            const QString device = ws.serial().portName();
            if (reported && device == reportedDevice)
                return;
            reported = true;
            reportedDevice = device;
            QString text = u8(texts::PortMissingReselect);
            if (!r.reason.isEmpty())
                text += QLatin1Char('\n') + r.reason;
            ws.dialogs().warn(m_window, text);
            // alive is checked again after the warning, since the object may have been destroyed
            // while the box was open.
            if (*alive)
                emit portReselectRequested();
        });

    // The flag and the disabled groups keep every other port or baud choice out while the change
    // runs, and the check moves to the new rate at once.
    m_changing = true;
    setEntriesEnabled(false);
    checkBaud(tag);
    if (baudTagSends(tag))
        emit message(QString::fromUtf8(texts::BaudChanging).arg(rateText));
    BaudChangeRecord record = change.SendSpeed2400Click(tag, s);
    // If the object died during the change, none of its members is touched and the record is
    // returned as it is.
    if (!*alive)
        return record;
    m_changing = false;
    setEntriesEnabled(true);
    // The check and the status text follow s.baudIndex, which the change received and may have
    // updated, rather than tag.
    checkBaud(s.baudIndex);
    emit baudText(u8(baudEntryForIndex(s.baudIndex).statusText));

    // A serial error's reason comes first. For example, on a network setting where the code was
    // sent but no row was Written, the first row's reason is shown, or NoServerTook when no reason
    // came.
    if (record.codeSent) {
        QString problem;
        if (!record.errors.empty())
            problem = record.errors.front().reason;
        else if (network && rowsTaken == 0)
            problem = netProblem.isEmpty() ? u8(texts::NoServerTook) : netProblem;
        emit message(problem.isEmpty()
                         ? QString::fromUtf8(texts::BaudChanged).arg(rateText)
                         : QString::fromUtf8(texts::BaudChangeFailed).arg(rateText, problem));
    } else {
        // Nothing was sent, so the rate is reported as set without any check.
        emit message(QString::fromUtf8(texts::BaudChanged).arg(rateText));
    }
    return record;
}

} // namespace led
