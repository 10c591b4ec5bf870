#pragma once

#include <filesystem>
#include <string>

namespace led::cli {

// Writes a program folder with DATA/demo.CFG, .MSG and .GRA and makes demo the last
// project. An existing demo project is kept unless replace is set. Returns an empty
// string or the reason it failed; *cfg gets the absolute path of the .CFG.
std::string writeDemoProject(const std::filesystem::path& home, bool replace = false,
                             std::filesystem::path* cfg = nullptr);

} // namespace led::cli
