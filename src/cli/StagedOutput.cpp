/*
 * Builds a folder's new contents in a hidden directory beside it and then moves them into place
 * with renames. The constructor resolves the target through symlinks, creates its parent folders
 * and makes the staging folder. writeFile adds files to the staging folder. commit then does one
 * of two things. If the target holds only regular files that the `ours` predicate accepts, it
 * swaps the whole folder. Otherwise it moves the new files in one by one. Any failure records
 * `m_error` and removes the staging folder, so later writeFile and commit calls refuse.
 */
#include "cli/StagedOutput.h"

#include "core/document/FileIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <system_error>

namespace led::cli {
namespace fs = std::filesystem;
namespace {

mode_t currentUmask()
{
    // The umask can only be read by setting it, so it is set to 0 and at once restored; the old
    // value returned is the mask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

std::string reason(const fs::path& path, int err)
{
    return path.string() + ": " + std::strerror(err);
}

} // namespace

StagedFolder::StagedFolder(const fs::path& target, Ours ours) : m_ours(std::move(ours))
{
    std::error_code ec;
    // writeTarget follows a symlinked target to its destination; when resolution fails, the given
    // path is used as it stands.
    m_target = fs::absolute(writeTarget(target).value_or(target), ec).lexically_normal();
    // A path given as "out/" normalises with an empty last component; dropping it makes filename()
    // the folder name that the staging prefix needs.
    if (m_target.filename().empty())
        m_target = m_target.parent_path();
    const auto status = fs::status(m_target, ec);
    // A status error leaves `status` as not existing, so only an existing non-directory stops
    // here.
    if (fs::exists(status) && !fs::is_directory(status)) {
        m_error = target.string() + ": 不是資料夾";
        return;
    }
    const fs::path parent = m_target.parent_path();
    fs::create_directories(parent, ec);
    if (ec) {
        m_error = parent.string() + ": " + ec.message();
        return;
    }
    // For target /a/out this yields /a/.out.XXXXXX; mkdtemp replaces the X's and creates the
    // folder with mode 0700.
    std::string temp = (parent / ("." + m_target.filename().string() + ".XXXXXX")).string();
    if (!::mkdtemp(temp.data())) {
        m_error = reason(target, errno);
        return;
    }
    m_temp = temp;
    // The staging folder takes the existing target's permission bits, so a swapped-in folder keeps
    // them; a new folder gets 0777 minus the umask, e.g. 0755 under umask 022.
    struct stat st
    {};
    ::chmod(m_temp.c_str(),
            ::stat(m_target.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0777 & ~currentUmask()));
}

StagedFolder::~StagedFolder()
{
    discard();
}

// Returns false so that callers can end with `return fail(...)`; the staging folder is gone
// afterwards.
bool StagedFolder::fail(const fs::path& path, int err)
{
    m_error = reason(path, err);
    discard();
    return false;
}

bool StagedFolder::writeFile(const std::string& name, std::string_view bytes)
{
    if (m_temp.empty() || !ok())
        return false;
    const fs::path path = m_temp / name;
    // O_EXCL makes a second write of the same name fail with EEXIST instead of overwriting it;
    // errors name the final path, not the staging one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(m_target / name, errno);
    if (!writeAll(fd, bytes)) {
        // errno is saved because close may overwrite it.
        const int err = errno;
        ::close(fd);
        return fail(m_target / name, err);
    }
    if (::close(fd) != 0)
        return fail(m_target / name, errno);
    return true;
}

bool StagedFolder::mergeInto()
{
    std::error_code ec;
    // Names are gathered first so that the renames do not change the folder being iterated.
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(m_temp, ec))
        written.insert(entry.path().filename().string());
    if (ec)
        return fail(m_temp, ec.value());
    // Each rename replaces a same-named file in the target; on the first failure, files already
    // moved stay moved.
    for (const std::string& name : written)
        if (::rename((m_temp / name).c_str(), (m_target / name).c_str()) != 0)
            return fail(m_target / name, errno);
    // Earlier output that the predicate accepts but this run did not write is removed; errors in
    // this step do not change the return value.
    for (const auto& entry : fs::directory_iterator(m_target, ec)) {
        const std::string name = entry.path().filename().string();
        if (m_ours(name) && !written.count(name))
            fs::remove(entry.path(), ec);
    }
    return true;
}

bool StagedFolder::commit()
{
    // Refuses after a failure, or once the staging folder has already been installed or discarded.
    if (m_temp.empty() || !ok())
        return false;
    // Every file reaches the disk before any of them replaces the old output.
    const int fd = ::open(m_temp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // syncfs flushes the whole filesystem that holds the staging folder.
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
    std::error_code ec;
    // A subdirectory, or any name the predicate rejects, makes the target count as holding foreign
    // files.
    bool onlyOurs = true;
    if (fs::exists(m_target, ec)) {
        for (const auto& entry : fs::directory_iterator(m_target, ec))
            if (!m_ours(entry.path().filename().string()) || !entry.is_regular_file(ec))
                onlyOurs = false;
        if (ec)
            return fail(m_target, ec.value());
        if (!onlyOurs) {
            if (!mergeInto())
                return false;
            // Discarding here removes only the now-empty staging folder; the target folder is
            // synced because its entries changed.
            discard();
            syncFolder(m_target);
            return true;
        }
        // The old folder steps aside into a hidden name, then goes once the new one is in.
        std::string old = m_temp.string() + ".old";
        if (::rename(m_target.c_str(), old.c_str()) != 0)
            return fail(m_target, errno);
        // If the new folder cannot take the target's name, the old folder is moved back.
        if (::rename(m_temp.c_str(), m_target.c_str()) != 0) {
            const int err = errno;
            ::rename(old.c_str(), m_target.c_str());
            return fail(m_target, err);
        }
        // Cleared so that discard and the destructor do not delete the folder that is now
        // installed.
        m_temp.clear();
        fs::remove_all(old, ec);
    } else if (::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        return fail(m_target, errno);
    }
    m_temp.clear();
    // The renames changed the parent's entries, so the parent is synced.
    syncFolder(m_target.parent_path());
    return true;
}

void StagedFolder::discard()
{
    // Nothing staged, or already committed or discarded.
    if (m_temp.empty())
        return;
    std::error_code ec;
    fs::remove_all(m_temp, ec);
    m_temp.clear();
}

} // namespace led::cli
