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

std::string tooLarge(std::size_t limit)
{
    return std::string(texts::FileTooLarge) + " (" + std::to_string(limit) + " 位元組)";
}

bool writeAll(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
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

} // namespace

std::optional<Bytes> readFileBytes(const std::filesystem::path& path, std::string* error,
                                   std::size_t limit)
{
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
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(texts::NotRegularFile);
    }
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
    bytes.reset();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return {};
    std::string error;
    bytes = readFileBytes(path, &error, limit);
    return bytes ? FileResult{} : FileResult::failure(error);
}

FileResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                           WriteFault fault)
{
    auto failure = [&path](const std::string& reason) {
        return FileResult::failure(path.string() + ": " + reason);
    };
    // A link is followed to the file it names, so the link stays and its target is renewed.
    std::filesystem::path target = path;
    struct stat st
    {};
    bool exists = false;
    for (int hops = 0;; ++hops) {
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return failure(systemReason(errno));
            break;
        }
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            break;
        }
        if (hops == 40)
            return failure(systemReason(ELOOP));
        std::error_code ec;
        const auto link = std::filesystem::read_symlink(target, ec);
        if (ec)
            return failure(ec.message());
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    if (exists && !S_ISREG(st.st_mode))
        return failure(texts::NotRegularTarget);

    const auto folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string tmp;
    int fd = -1;
    if (fault == WriteFault::Create) {
        errno = ENOSPC;
    } else {
        // Created with 0666 so that the umask applies as to any new file.
        static std::atomic<unsigned> serial{0};
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, ".%ld.%u", static_cast<long>(::getpid()),
                          serial++);
            tmp = (folder / ("." + target.filename().string() + suffix)).string();
            fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST)
                break;
        }
    }
    if (fd < 0)
        return failure(systemReason(errno));

    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return failure(systemReason(err));
    };

    if (fault == WriteFault::Write) {
        writeAll(fd, bytes.substr(0, bytes.size() / 2));
        return fail(ENOSPC);
    }
    if (!writeAll(fd, bytes))
        return fail(errno);
    if (exists) {
        ::fchmod(fd, st.st_mode & 07777);
        // A save by root leaves the file with its owner; failing that is no loss of data.
        if (::geteuid() == 0 && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        }
    }
    if (fault == WriteFault::Sync)
        return fail(EIO);
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return failure(systemReason(err));
    }
    if (fault == WriteFault::Rename || ::rename(tmp.c_str(), target.c_str()) != 0) {
        const int err = fault == WriteFault::Rename ? EXDEV : errno;
        ::unlink(tmp.c_str());
        return failure(systemReason(err));
    }
    // The rename itself must reach the disk for the new file to survive a power cut.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

FileResult ensureFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec))
        return {};
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return FileResult::failure(folder.string() + ": " + ec.message());
    return {};
}

FileResult writeFileCreatingFolder(const std::filesystem::path& path, std::string_view bytes)
{
    if (path.has_parent_path())
        if (auto made = ensureFolder(path.parent_path()); !made)
            return made;
    return writeFileAtomic(path, bytes);
}

} // namespace led
