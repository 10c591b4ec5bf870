#pragma once

#include "app/Dialogs.h"
#include "core/document/DeviceTable.h"
#include "core/document/Project.h"
#include "core/editor/EditorState.h"
#include "link/ComPortMap.h"
#include "link/NetLink.h"
#include "link/SerialLink.h"

#include <QHostAddress>

#include <filesystem>
#include <memory>

namespace led {

namespace texts {
inline constexpr const char* NoDataFolder = "無法建立資料夾 DATA，檔案將無法儲存。";
} // namespace texts

inline constexpr const char* SearchTargetVariable = "LEDCAPTION_SEARCH";

// Everything the windows share: the project with its document, settings, glyphs, insert
// book and schedule, the device server table, the COM port map, the links and the
// editor-wide state. Created once in main and handed to every window, so that no window
// needs to reach into another one's widgets.
class Workspace
{
public:
    // home: the program folder holding DATA/ and ip.ini.
    explicit Workspace(std::filesystem::path home);
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const std::filesystem::path& home() const { return m_project.home(); }
    std::filesystem::path deviceTablePath() const { return home() / DeviceTableFileName; }

    Project& project() { return m_project; }
    Document& document() { return m_project.document(); }
    TSystemparameter& settings() { return m_project.settings(); }
    GlyphTable& glyphs() { return m_project.glyphs(); }
    InsertBook& insertBook() { return m_project.insertBook(); }
    WeeklySchedule& schedule() { return m_project.schedule(); }
    DeviceTable& devices() { return m_devices; }
    ComPortMap& ports() { return m_ports; }
    SerialLink& serial() { return *m_serial; }
    NetLink& net() { return *m_net; }
    EditorState& editor() { return m_editor; }

    // Where the device search sends: 255.255.255.255 port 4800, or the address and port
    // in LEDCAPTION_SEARCH ("127.0.0.1:4800"), so that a test or a demo stays on loopback.
    QHostAddress searchAddress() const { return m_searchAddress; }
    quint16 searchPort() const { return m_searchPort; }
    void setSearchTarget(const QHostAddress& address, quint16 port);

    // Message boxes and file dialogs; tests put answering ones in their place.
    Dialogs& dialogs() { return *m_dialogs; }
    void setDialogs(std::unique_ptr<Dialogs> dialogs);

    // BAKART.INI with its port map, the last project's .CFG, its insert and schedule
    // files, and ip.ini. A missing DATA/ folder is created.
    FlowResult startUp();

private:
    Project m_project;
    DeviceTable m_devices;
    ComPortMap m_ports;
    std::unique_ptr<SerialLink> m_serial;
    std::unique_ptr<NetLink> m_net;
    EditorState m_editor;
    std::unique_ptr<Dialogs> m_dialogs;
    QHostAddress m_searchAddress;
    quint16 m_searchPort = 0;
};

} // namespace led
