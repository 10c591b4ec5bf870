/*
 * Provides POSIX helpers for reading and writing whole files. Reads are bounded and accept regular
 * files only. writeAll loops until every byte is written. writeTarget resolves a write target
 * through its symlinks. StagedFile writes a hidden temporary file beside the target and renames it
 * over the target, keeping the old mode and owner. WriteFault makes StagedFile fail on purpose at
 * a chosen step. writeFileAtomic runs construction, write and commit, and the destructor removes
 * any leftover temporary file.
 */
#include "core/document/FileIO.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace led {
namespace {

std::string systemReason(int err)
{
    return std::strerror(err);
}

// A limit of 1048576 gives the message followed by " (1048576 位元組)".
std::string tooLarge(std::size_t limit)
{
    return std::string(texts::FileTooLarge) + " (" + std::to_string(limit) + " 位元組)";
}

std::filesystem::path folderOf(const std::filesystem::path& path)
{
    // A bare name such as "a.cfg" maps to ".", so its temporary file and folder sync use the
    // current folder.
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

} // namespace

std::optional<Bytes> readFileBytes(const std::filesystem::path& path, std::string* error,
                                   std::size_t limit)
{
    // The error output is optional; each message is prefixed with the path.
    auto fail = [&](const std::string& reason) -> std::optional<Bytes> {
        if (error)
            *error = path.string() + ": " + reason;
        return std::nullopt;
    };
    // Not blocking: opening a pipe without a writer would wait for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return fail(systemReason(errno));
    struct stat st
    {};
    // The check uses the opened descriptor, so directories, pipes and devices are refused before
    // any read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(texts::NotRegularFile);
    }
    // Refused before reading when the reported size is already over the limit.
    if (static_cast<std::uintmax_t>(st.st_size) > limit) {
        ::close(fd);
        return fail(tooLarge(limit));
    }
    Bytes bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            return fail(systemReason(err));
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        // Checked after each chunk, since the file may grow past its fstat size.
        if (bytes.size() > limit) { // grew while being read
            ::close(fd);
            return fail(tooLarge(limit));
        }
    }
    ::close(fd);
    return bytes;
}

FileResult readFileIfExists(const std::filesystem::path& path, std::optional<Bytes>& bytes,
                            std::size_t limit)
{
    // A missing file, or one whose existence cannot be checked, is a success with `bytes` left
    // empty.
    bytes.reset();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return {};
    std::string error;
    bytes = readFileBytes(path, &error, limit);
    return bytes ? FileResult{} : FileResult::failure(error);
}

bool writeAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    // Partial writes continue from where they stopped and EINTR is retried; on false, errno still
    // holds the write error.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::filesystem::path> writeTarget(const std::filesystem::path& path,
                                                 std::string* error)
{
    std::filesystem::path target = path;
    // Each link is followed by hand, so a dangling link yields the path it points to (the lstat
    // gives ENOENT there). After 40 links the result is ELOOP.
    for (int hops = 0;; ++hops) {
        struct stat st
        {};
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return target;
            if (error)
                *error = systemReason(errno);
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode))
            return target;
        if (hops == 40) {
            if (error)
                *error = systemReason(ELOOP);
            return std::nullopt;
        }
        std::error_code ec;
        const auto link = std::filesystem::read_symlink(target, ec);
        if (ec) {
            if (error)
                *error = ec.message();
            return std::nullopt;
        }
        // A relative link resolves against the link's folder: /d/a.cfg pointing to ../b/a.cfg
        // gives /d/../b/a.cfg.
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
}

void syncFolder(const std::filesystem::path& folder)
{
    // Errors are ignored; the folder sync only adds durability.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

StagedFile::StagedFile(const std::filesystem::path& path, WriteFault fault)
    : m_path(path), m_fault(fault)
{
    std::string reason;
    const auto target = writeTarget(path, &reason);
    if (!target) {
        m_error = path.string() + ": " + reason;
        return;
    }
    m_target = *target;
    struct stat st
    {};
    // When the target does not exist, `st` stays zeroed; commit uses the saved mode and owner only
    // if `m_exists` is set.
    m_exists = ::stat(m_target.c_str(), &st) == 0;
    if (m_exists && !S_ISREG(st.st_mode)) {
        m_error = path.string() + ": " + texts::NotRegularTarget;
        return;
    }
    m_mode = st.st_mode & 07777;
    m_uid = st.st_uid;
    m_gid = st.st_gid;
    // Simulates a full disk before any temporary file exists.
    if (fault == WriteFault::Create) {
        fail(ENOSPC);
        return;
    }
    const auto folder = folderOf(m_target);
    // Created with 0666 so that the umask applies as to any new file.
    static std::atomic<unsigned> serial{0};
    // Names take the form ".a.cfg.<pid>.<serial>". The shared atomic counter gives threads
    // different names, and EEXIST moves on to the next name, up to 100 tries.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%ld.%u", static_cast<long>(::getpid()), serial++);
        m_temp = folder / ("." + m_target.filename().string() + suffix);
        m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Any error other than a name clash stops the attempts; that errno is reported below.
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_temp.clear();
        fail(errno);
    }
}

StagedFile::~StagedFile()
{
    discard();
}

bool StagedFile::fail(int err)
{
    // Only the first error is kept; later failures only clean up.
    if (m_error.empty())
        m_error = m_path.string() + ": " + systemReason(err);
    discard();
    return false;
}

bool StagedFile::write(std::string_view bytes)
{
    if (m_fd < 0 || !ok())
        return false;
    if (m_fault == WriteFault::Write) {
        // Writes half of the data, then fails, leaving a partial temporary file for fail to
        // remove.
        writeAll(m_fd, bytes.substr(0, bytes.size() / 2));
        return fail(ENOSPC);
    }
    if (!writeAll(m_fd, bytes))
        return fail(errno);
    return true;
}

bool StagedFile::commit()
{
    if (m_fd < 0 || !ok())
        return false;
    // The replacement takes the old file's permission bits, and its owner too when running as
    // root.
    if (m_exists) {
        ::fchmod(m_fd, m_mode);
        // A save by root leaves the file with its owner; failing that is no loss of data.
        if (::geteuid() == 0 && ::fchown(m_fd, m_uid, m_gid) != 0) {
        }
    }
    if (m_fault == WriteFault::Sync)
        return fail(EIO);
    if (::fsync(m_fd) != 0)
        return fail(errno);
    const int fd = m_fd;
    // The descriptor is cleared before close, so a failing close cannot lead discard to close it a
    // second time.
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(errno);
    if (m_fault == WriteFault::Rename)
        return fail(EXDEV);
    // The temporary file sits in the target's folder, so the rename replaces the target in one
    // step.
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
        return fail(errno);
    m_temp.clear();
    // The rename itself must reach the disk for the new file to survive a power cut.
    syncFolder(folderOf(m_target));
    return true;
}

void StagedFile::discard()
{
    // Closes and unlinks whatever is still open or staged; after a commit both are already
    // cleared, so nothing is removed.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temp.empty())
        ::unlink(m_temp.c_str());
    m_temp.clear();
}

FileResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                           WriteFault fault)
{
    StagedFile file(path, fault);
    // commit runs only after a successful write; otherwise the destructor removes the temporary
    // file.
    if (file.write(bytes) && file.commit())
        return {};
    return FileResult::failure(file.error());
}

FileResult ensureFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    // An existing folder is accepted at once; create_directories also makes any missing parents.
    if (std::filesystem::is_directory(folder, ec))
        return {};
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return FileResult::failure(folder.string() + ": " + ec.message());
    return {};
}

FileResult writeFileCreatingFolder(const std::filesystem::path& path, std::string_view bytes)
{
    // A bare file name needs no folder and goes straight to the atomic write.
    if (path.has_parent_path())
        if (auto made = ensureFolder(path.parent_path()); !made)
            return made;
    return writeFileAtomic(path, bytes);
}

} // namespace led
