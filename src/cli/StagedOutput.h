#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace led::cli {

// Files gathered in a hidden folder beside the target folder and moved into place together at
// the end. A target folder that holds only earlier output (files for which `ours` is true) is
// replaced whole; one that holds anything else keeps it, takes the new files one by one and
// loses the earlier output the new run did not write again.
class StagedFolder
{
public:
    using Ours = std::function<bool(const std::string& name)>;
    StagedFolder(const std::filesystem::path& target, Ours ours);
    ~StagedFolder();
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }

    bool writeFile(const std::string& name, std::string_view bytes);
    bool commit();
    void discard();

private:
    bool fail(const std::filesystem::path& path, int err);
    bool mergeInto();

    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    Ours m_ours;
    std::string m_error;
};

} // namespace led::cli
