/*
 * Holds one project's settings (.CFG), message document (.MSG), glyph table (.GRA), schedule
 * (.SCH) and inserts (.INT), plus program-wide options kept in BAKART.INI under DATA. setfilename
 * derives every sibling path from one .CFG path, so the flows call it before reading or writing
 * the project's files. Each flow tries all of its files, puts each failure on its own line and
 * returns one FlowResult. Writes go through writeTracked or writeSide, which record successful
 * paths in m_written; the writing flows clear that list first. The attached ProjectRows commits
 * before the .MSG is written and reloads after it is read.
 */
#include "core/document/Project.h"

#include "core/document/CfgFile.h"
#include "core/document/IniFile.h"
#include "core/text/Cp950.h"

#include <algorithm>

namespace led {

namespace fs = std::filesystem;

namespace {

// Every key this file reads or writes in BAKART.INI is in this one section.
constexpr const char* IniSection = "SYSTEM";

// Paths go to BAKART.INI in Big5 where they can; others stay UTF-8.
Bytes pathToIni(const fs::path& p)
{
    const std::string utf8 = p.string();
    auto b = utf8ToCp950(utf8);
    // When the path has no Big5 form, its UTF-8 bytes are stored unchanged.
    return b ? *b : utf8;
}

// Returns the candidates in trial order: the Big5-decoded text, skipped when decoding left the
// marker sequence, then the raw bytes, which covers values stored as UTF-8 by pathToIni.
std::vector<fs::path> pathsFromIni(const Bytes& value)
{
    std::vector<fs::path> out;
    const std::string decoded = cp950ToUtf8(value);
    if (decoded.find("\xEF\xBF\xBD") == std::string::npos)
        out.emplace_back(decoded);
    out.emplace_back(value);
    return out;
}

std::string withReason(const char* sentence, const std::string& reason)
{
    // Example: "A" with reason "B" gives "A\nB"; with an empty reason, just "A".
    return reason.empty() ? std::string(sentence) : std::string(sentence) + "\n" + reason;
}

// ini is replaced only when bytes were read, so callers passing a fresh IniFile get an empty one
// for a missing file; r carries any read error.
FileResult readOptionalIni(const fs::path& path, IniFile& ini)
{
    std::optional<Bytes> bytes;
    FileResult r = readFileIfExists(path, bytes);
    if (bytes)
        ini = IniFile::parse(*bytes);
    return r;
}

} // namespace

Project::Project(fs::path home) : m_home(std::move(home))
{
    // Starts as the unnamed project in DATA, so title, paths and unit panel exist before readINI
    // picks the real one.
    setfilename(unnamedCfgPath());
}

Project::~Project()
{
    // Clears the rows' back-pointer so rows that outlive this project do not reach it.
    attachRows(nullptr);
}

ProjectRows::~ProjectRows()
{
    // Detaches from its project so that project's m_rows does not keep pointing at destroyed rows.
    if (m_project)
        m_project->attachRows(nullptr);
}

void Project::attachRows(ProjectRows* rows)
{
    // Keeps both pointers paired: the old rows lose their back-pointer, and new rows are first
    // taken from any other project they served.
    if (rows == m_rows)
        return;
    if (m_rows)
        m_rows->m_project = nullptr;
    m_rows = nullptr;
    if (rows) {
        if (rows->m_project)
            rows->m_project->attachRows(nullptr);
        rows->m_project = this;
        m_rows = rows;
    }
}

void Project::commitRows()
{
    if (m_rows)
        m_rows->commitRows();
}

void Project::reloadRows()
{
    if (m_rows)
        m_rows->reloadRows();
}

fs::path Project::unnamedCfgPath() const
{
    return dataFolder() / (std::string(texts::UnnamedProject) + ".CFG");
}

// Example: "D:\A\SIGN.v2.CFG" gives projectName "SIGN", cfgPath "D:\A\SIGN.CFG" and the same stem
// for .MSG, .GRA, .SCH and .INT; the name is cut at the first dot. m_lastFile keeps the path as
// given.
void Project::setfilename(const fs::path& cfgPath)
{
    const std::string file = cfgPath.filename().string();
    const fs::path folder = cfgPath.parent_path();
    auto& s = m_settings;
    s.projectName = file.substr(0, file.find('.'));
    s.cfgPath = folder / (s.projectName + ".CFG");
    s.msgPath = folder / (s.projectName + ".MSG");
    s.graPath = folder / (s.projectName + ".GRA");
    s.schPath = folder / (s.projectName + ".SCH");
    s.intPath = folder / (s.projectName + ".INT");

    std::string folderText = folder.string();
    // A separator is added only when missing, so a root folder that already ends in one does not
    // get two.
    if (!folderText.empty() && folderText.back() != fs::path::preferred_separator)
        folderText += fs::path::preferred_separator;
    m_title = texts::TitlePrefix + folderText + s.projectName;
    // The whole title is searched, so a folder holding the unnamed name also resets the panel;
    // otherwise the old panel text stays until readCFG.
    if (m_title.find(texts::UnnamedProject) != std::string::npos)
        m_unitPanel = texts::UnnamedUnitPanel;
    m_lastFile = cfgPath;
}

FileResult Project::readINI()
{
    IniFile ini;
    const FileResult read = readOptionalIni(iniPath(), ini);
    const Bytes fallback = pathToIni(unnamedCfgPath());
    fs::path chosen = unnamedCfgPath();
    for (const auto& candidate : pathsFromIni(ini.readString(IniSection, "LASTFILE", fallback))) {
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) {
            chosen = candidate;
            break;
        }
    }
    setfilename(chosen);
    m_crtf = ini.readBool(IniSection, "crtf", true);
    setZoom(ini.readInteger(IniSection, "ZOOM", DefaultZoom));
    m_simulatorDots = ini.readBool(IniSection, "SIMLED", true);
    return read;
}

void Project::setZoom(int zoom)
{
    // Example: 0 becomes 1, 5 becomes 3.
    m_zoom = std::clamp(zoom, 1, 3);
}

FileResult Project::saveINI()
{
    // Absolute, so the next start finds the project whatever its working folder.
    std::error_code ec;
    // If making the path absolute fails, the path as kept is stored instead.
    const fs::path last = fs::absolute(m_lastFile, ec).lexically_normal();
    const Bytes lastFile = pathToIni(ec ? m_lastFile : last);
    const Bytes head = pathToIni(m_settings.projectName);
    // Both values are checked before the INI is read or written, so a refused save leaves the file
    // untouched.
    if (!IniFile::fitsOnALine(lastFile) || !IniFile::fitsOnALine(head))
        return FileResult::failure(iniPath().string() + ": " + texts::LineBreakInPath);
    IniFile ini;
    // Reading first keeps any other keys already in the file.
    readOptionalIni(iniPath(), ini); // an unreadable file is replaced whole
    ini.writeString(IniSection, "LASTFILE", lastFile);
    ini.writeString(IniSection, "FILEHEAD", head);
    ini.writeBool(IniSection, "crtf", m_crtf);
    ini.writeInteger(IniSection, "ZOOM", m_zoom);
    ini.writeBool(IniSection, "SIMLED", m_simulatorDots);
    return writeTracked(iniPath(), ini.serialize());
}

FileResult Project::readCFG()
{
    IniFile ini;
    const FileResult read = readOptionalIni(m_settings.cfgPath, ini);
    // readCfg runs even when the read failed, with whatever the IniFile holds.
    readCfg(ini, m_settings);
    m_unitPanel = unitPanelText(m_settings);
    return read;
}

FileResult Project::saveCFG()
{
    // The unnamed project never writes a .CFG; a default FileResult comes back.
    if (isUnnamed())
        return {};
    IniFile ini;
    readOptionalIni(m_settings.cfgPath, ini);
    if (const auto refused = writeCfg(m_settings, ini); !refused.empty()) {
        std::string keys;
        for (const auto& k : refused)
            keys += (keys.empty() ? "" : ", ") + k;
        return FileResult::failure(m_settings.cfgPath.string() + ": " + texts::LineBreakInValue +
                                   keys);
    }
    return writeTracked(m_settings.cfgPath, ini.serialize());
}

MsgReadResult Project::readMsg()
{
    MsgReadResult result;
    std::error_code ec;
    // Three cases: no file (or an error checking for it) gives a reset, blank document; a failed
    // read reports the system's reason; a failed parse reports the path and reason.
    if (!fs::exists(m_settings.msgPath, ec)) {
        m_document.resetDocument();
        for (auto& p : m_document.pairs())
            p = TContect{};
    } else if (auto bytes = readFileBytes(m_settings.msgPath, &result.error)) {
        result = readMsgImage(*bytes, m_document);
        if (!result.ok)
            result.error =
                withReason(texts::ReadMsgFailed, m_settings.msgPath.string() + ": " + result.error);
    } else {
        result.ok = false;
        result.error = withReason(texts::ReadMsgFailed, result.error);
    }
    // Runs in every case, so the editor rows always show the document as it now is.
    reloadRows();
    if (result.extensionDamaged) {
        // Saving now would make the stand-ins permanent; the operator decides.
        m_document.setSaved(false);
        // ok stays as set, so open shows this as a warning line.
        result.warning = m_settings.msgPath.string() + ": " + result.warning;
    }
    return result;
}

FileResult Project::SaveMsg()
{
    // Rows are committed even for the unnamed project, so the document holds the edits; an unnamed
    // project stays unsaved and closeNeedsSaveQuestion still asks.
    commitRows();
    if (isUnnamed())
        return {};
    const FileResult r = writeTracked(m_settings.msgPath, writeMsgImage(m_document));
    if (r.ok)
        m_document.setSaved(true);
    return r;
}

fs::path Project::glyphFile() const
{
    if (!isUnnamed())
        return m_settings.graPath;
    // colorSet 1 picks one fixed table in DATA; any other value picks the other.
    const char* name = m_settings.colorSet == 1 ? "未命名_單色.Gra" : "未命名_彩色.Gra";
    return dataFolder() / name;
}

FileResult Project::readGra()
{
    return readGlyphFile(glyphFile(), m_glyphs, isUnnamed());
}

FileResult Project::writeGra()
{
    return writeTracked(glyphFile(), m_glyphs.bytes());
}

FileResult Project::writeTracked(const fs::path& path, std::string_view bytes)
{
    // Only successful writes are recorded.
    FileResult r = writeFileCreatingFolder(path, bytes);
    if (r.ok)
        m_written.push_back(path);
    return r;
}

template <typename Model> FileResult Project::writeSide(const Model& model, const fs::path& path)
{
    // Only named projects get here, so every model writes its file.
    FileResult r = model.save(path);
    if (r.ok)
        m_written.push_back(path);
    return r;
}

std::string Project::loadSideFiles()
{
    std::string problems;
    // Both files are loaded even if the first fails; each error gets its own line after the
    // heading.
    if (auto r = m_inserts.load(m_settings.intPath); !r)
        problems += "\n" + r.error;
    if (auto r = m_schedule.load(m_settings.schPath); !r)
        problems += "\n" + r.error;
    return problems;
}

FlowResult Project::startUp()
{
    FlowResult result;
    ensureFolder(dataFolder());
    std::string problems;
    // readINI must come first: it chooses the project whose .CFG readCFG then reads. The .MSG is
    // not read here.
    if (auto r = readINI(); !r)
        problems += "\n" + r.error;
    if (auto r = readCFG(); !r)
        problems += "\n" + r.error;
    problems += loadSideFiles();
    m_document.resetDocument();
    m_document.setSaved(true);
    if (isUnnamed()) {
        m_settings.machine[0] = 1;
        // Only unit 0 stays selected for the unnamed project; slots 1 to 15 are cleared.
        for (int n = 1; n <= 15; ++n)
            m_settings.machine[n] = 0;
        m_unitPanel = texts::UnnamedUnitPanel;
        m_settings.colorSet = 1;
        setCurrentColours(m_settings, ForeRed, BackBlack);
    }
    if (!problems.empty()) {
        result.ok = false;
        result.target = MessageTarget::Box;
        result.message = texts::ReadFailed + problems;
    }
    return result;
}

FlowResult Project::newProject(bool forSignConfig)
{
    // readMsg then reads the unnamed project's .MSG if it exists, otherwise leaves a blank
    // document.
    setfilename(unnamedCfgPath());
    m_document.resetDocument();
    FlowResult result;
    if (auto r = readMsg(); !r) {
        result.ok = false;
        result.target = MessageTarget::Box;
        result.message = r.error;
    }
    // Its result is ignored; a missing glyph file does not fail the flow.
    readGra();
    m_settings.machine[0] = 1;
    // The sign configuration dialog keeps the other units as selected.
    if (!forSignConfig) {
        for (int n = 1; n <= 15; ++n)
            m_settings.machine[n] = 0;
        m_unitPanel = texts::UnnamedUnitPanel;
    }
    setCurrentColours(m_settings, ForeRed, BackBlack);
    return result;
}

FlowResult Project::open(const std::optional<fs::path>& chosen)
{
    FlowResult result;
    // Cancelling returns ok with no message and changes nothing.
    if (!chosen)
        return result;
    setfilename(*chosen);
    std::string problems;
    // Every file is attempted even after earlier failures; a .MSG warning appears alongside the
    // errors.
    if (auto r = readMsg(); !r)
        problems += "\n" + r.error;
    else if (!r.warning.empty())
        problems += "\n" + r.warning;
    if (auto r = readCFG(); !r)
        problems += "\n" + r.error;

    if (auto r = m_inserts.load(m_settings.intPath); !r)
        problems += "\n" + r.error;
    if (auto r = readGra(); !r)
        problems += "\n" + r.error;
    if (auto r = m_schedule.load(m_settings.schPath); !r)
        problems += "\n" + r.error;

    if (!problems.empty()) {
        result.ok = false;
        result.target = MessageTarget::Box;
        result.message = texts::ReadFailed + problems;
    }
    return result;
}

bool Project::isDataPath(const fs::path& p, const std::string& fileName) const
{
    // Paths are compared lexically after making them absolute; links are not resolved.
    const fs::path expected = (dataFolder() / fileName).lexically_normal();
    const fs::path given = fs::absolute(p).lexically_normal();
    return given == expected;
}

bool Project::refusedName(const fs::path& chosen) const
{
    // An empty name or the unnamed project's own name would save nothing at all.
    const std::string file = chosen.filename().string();
    const std::string name = file.substr(0, file.find('.'));
    // Example: "Notes.v2.CFG" gives name "Notes", which is accepted.
    return name.empty() || name == texts::UnnamedProject || isDataPath(chosen, ".CFG");
}

FlowResult Project::writeAll(bool withGra)
{
    FlowResult result;
    m_written.clear();
    std::string problems;
    auto note = [&problems](const FileResult& r) {
        if (!r)
            problems += "\n" + r.error;
    };
    // .MSG first, since SaveMsg commits the editor rows; each later file is attempted whatever the
    // earlier ones did.
    note(SaveMsg());
    note(saveCFG());
    note(saveINI());
    note(writeSide(m_schedule, m_settings.schPath));
    note(writeSide(m_inserts, m_settings.intPath));
    if (withGra)
        note(writeGra());
    result.written = m_written;
    if (!problems.empty()) {
        result.ok = false;
        result.target = MessageTarget::Box;
        result.message = texts::SaveFailed + problems;
    }
    return result;
}

FlowResult Project::save(const std::optional<fs::path>& chosen)
{
    bool withGra = false;
    if (isUnnamed()) {
        if (!chosen || refusedName(*chosen))
            return {false, texts::BadFileName, MessageTarget::Box, {}};
        setfilename(*chosen);
        // The glyph table is written only when an unnamed project gets its name, giving it its own
        // .GRA.
        withGra = true;
    }
    FlowResult result = writeAll(withGra);
    if (result.ok) {
        result.message = texts::SaveSucceeded;
        result.target = MessageTarget::StatusPanel;
    }
    return result;
}

FlowResult Project::saveAs(const std::optional<fs::path>& chosen)
{
    if (!chosen || refusedName(*chosen))
        return {false, texts::EnterFileName, MessageTarget::Box, {}};
    setfilename(*chosen);
    // m_lastFile becomes the derived .CFG path, not the dialog's path.
    m_lastFile = m_settings.cfgPath;
    return writeAll(true);
}

FlowResult Project::saveOnClose(const std::optional<fs::path>& chosen)
{
    if (isUnnamed()) {
        if (!chosen || refusedName(*chosen))
            return {false, texts::BadFileName, MessageTarget::Box, {}};
        setfilename(*chosen);
    }
    // Only the .MSG here; BAKART.INI and the .CFG follow in finishClose.
    m_written.clear();
    FlowResult result;
    if (auto r = SaveMsg(); !r) {
        result.ok = false;
        result.target = MessageTarget::Box;
        result.message = withReason(texts::SaveFailed, r.error);
    }
    result.written = m_written;
    return result;
}

FlowResult Project::finishClose()
{
    m_written.clear();
    FlowResult result;
    std::string problems;
    // For an unnamed project only BAKART.INI is written; saveCFG skips the .CFG.
    if (auto r = saveINI(); !r)
        problems += "\n" + r.error;
    if (auto r = saveCFG(); !r)
        problems += "\n" + r.error;
    result.written = m_written;
    if (!problems.empty()) {
        result.ok = false;
        result.target = MessageTarget::Box;
        result.message = texts::SaveFailed + problems;
    }
    return result;
}

} // namespace led
