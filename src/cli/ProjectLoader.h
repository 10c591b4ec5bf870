#pragma once

#include "core/document/Project.h"

#include <filesystem>
#include <memory>
#include <ostream>

namespace led::cli {

// Opens the project of a .CFG path (its program folder is the parent of the .CFG's
// folder). Problems reading it go to err. Nothing is returned when the .CFG is missing,
// when the path names another project than the one it leads to, and when the .CFG, .MSG
// or .GRA did not read whole, unless partial projects are allowed (--force).
std::unique_ptr<Project> loadProject(const std::filesystem::path& cfg, std::ostream& err,
                                     bool* complete = nullptr);

// Set once from the command line: --force lets a partly read project be used.
void allowPartialProjects(bool allow);

} // namespace led::cli
