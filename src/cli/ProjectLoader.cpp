#include "cli/ProjectLoader.h"

namespace led::cli {
namespace {

bool partialAllowed = false;

} // namespace

void allowPartialProjects(bool allow)
{
    partialAllowed = allow;
}

std::unique_ptr<Project> loadProject(const std::filesystem::path& cfg, std::ostream& err,
                                     bool* complete)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(cfg, ec)) {
        err << "找不到設定檔: " << cfg.string() << "\n";
        return nullptr;
    }
    const auto absolute = std::filesystem::absolute(cfg).lexically_normal();
    auto project = std::make_unique<Project>(absolute.parent_path().parent_path());
    project->setfilename(absolute);
    // The project's name ends at the first dot and its files end in .CFG, .MSG, .GRA:
    // another spelling would read or write some other project's files.
    if (project->settings().cfgPath != absolute) {
        err << "設定檔 " << absolute.string() << " 的專案檔名應為 "
            << project->settings().cfgPath.string()
            << "，兩者不同，未讀取 (請把設定檔改名，名稱不含「.」，副檔名為 .CFG)\n";
        return nullptr;
    }
    bool whole = true;
    if (auto r = project->readCFG(); !r) {
        err << r.error << "\n";
        whole = false;
    }
    if (auto r = project->readMsg(); !r) {
        err << r.error << "\n";
        whole = false;
    } else if (!r.warning.empty()) {
        err << r.warning << "\n";
    }
    if (auto r = project->readGra(); !r) {
        err << r.error << "\n";
        whole = false;
    }
    if (complete)
        *complete = whole;
    if (!whole && !partialAllowed) {
        // Going on would show, upload or save blank screens in place of what was not read.
        err << "專案沒有完整讀入，已停止 (確定要使用讀到的部分請加 --force)\n";
        return nullptr;
    }
    return project;
}

} // namespace led::cli
