/*
 * Builds the state the windows share and loads it at start. The constructor creates the project at
 * the home folder, the port map from the system, both links and the Qt dialogs. startUp then loads
 * the project, creates the data folder, reads the port map's ini file and the device table, and
 * joins every problem into one message for a box.
 */
#include "app/Workspace.h"

#include "core/protocol/DeviceServer.h"

#include <QUrl>

namespace led {

Workspace::Workspace(std::filesystem::path home)
    : m_project(std::move(home)), m_ports(ComPortMap::fromSystem()),
      m_serial(std::make_unique<SerialLink>()), m_net(std::make_unique<NetLink>()),
      m_dialogs(std::make_unique<QtDialogs>())
{
    // The editor holds a pointer into m_project, so the pointer stays valid for as long as this
    // uncopyable Workspace lives.
    m_editor.document = &m_project.document();
    // One receive path whichever port the reply came through.
    QObject::connect(m_net.get(), &NetLink::received, m_serial.get(), [this](const QByteArray& b) {
        m_serial->takeReceived(std::string_view(b.constData(), static_cast<std::size_t>(b.size())));
    });
    m_searchAddress = QHostAddress(QString::fromLatin1(DeviceSearchAddress));
    m_searchPort = DeviceSearchPort;
    // An unusable value leaves the search where device servers listen.
    const QUrl target(QStringLiteral("udp://") + qEnvironmentVariable(SearchTargetVariable));
    const QHostAddress address(target.host());
    if (!address.isNull() && target.port() > 0)
        setSearchTarget(address, static_cast<quint16>(target.port()));
}

void Workspace::setSearchTarget(const QHostAddress& address, quint16 port)
{
    m_searchAddress = address;
    m_searchPort = port;
}

Workspace::~Workspace() = default;

void Workspace::setDialogs(std::unique_ptr<Dialogs> dialogs)
{
    // A null pointer is ignored, so dialogs() always has an object to return.
    if (dialogs)
        m_dialogs = std::move(dialogs);
}

FlowResult Workspace::startUp()
{
    FlowResult result = m_project.startUp();
    // Without DATA/ every save would fail later; say so now, with the system's reason.
    if (const FileResult made = ensureFolder(m_project.dataFolder()); !made) {
        result.ok = false;
        result.target = MessageTarget::Box;
        // Messages are joined with line breaks; the first one gets no leading break.
        result.message += (result.message.empty() ? "" : "\n") + std::string(texts::NoDataFolder) +
                          "\n" + made.error;
    }
    // The port map and device table are loaded even when the project or the folder failed.
    m_ports.loadIniFile(m_project.iniPath());
    std::string problem;
    m_devices = DeviceTable::load(deviceTablePath(), &problem);
    if (!problem.empty()) {
        result.ok = false;
        result.target = MessageTarget::Box;
        result.message += (result.message.empty() ? "" : "\n") + problem;
    }
    return result;
}

} // namespace led
