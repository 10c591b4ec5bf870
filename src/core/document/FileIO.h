#pragma once

#include "core/text/Big5.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace led {

namespace texts {
inline constexpr const char* NotRegularFile = "不是一般檔案，不能讀取";
inline constexpr const char* FileTooLarge = "檔案太大，超過上限";
inline constexpr const char* NotRegularTarget = "不是一般檔案 (資料夾、裝置或管道)，不能取代";
} // namespace texts

struct FileResult
{
    bool ok = true;
    std::string error; // the system's reason (UTF-8), empty on success

    explicit operator bool() const { return ok; }
    static FileResult failure(std::string reason) { return {false, std::move(reason)}; }
};

// Where a write may be made to fail in tests: the old file must survive each of them.
enum class WriteFault
{
    None,
    Create,
    Write,
    Sync,
    Rename
};

// More than any file of a project or a transmission can hold.
inline constexpr std::size_t MaxReadBytes = 64u << 20;

// The whole file, or nothing with the reason in *error (a missing file is an error too).
// Only regular files of at most limit bytes are read: a device or a pipe could be read
// without end or block for ever.
std::optional<Bytes> readFileBytes(const std::filesystem::path& path, std::string* error = nullptr,
                                   std::size_t limit = MaxReadBytes);

// The whole file in *bytes when it exists; a missing file leaves *bytes empty and is no error.
FileResult readFileIfExists(const std::filesystem::path& path, std::optional<Bytes>& bytes,
                            std::size_t limit = MaxReadBytes);

// The file that a write to path replaces: symbolic links are followed to the file they name,
// which need not exist yet. Nothing, with the reason, when the links loop or cannot be read.
std::optional<std::filesystem::path> writeTarget(const std::filesystem::path& path,
                                                 std::string* error = nullptr);

// Every byte to fd, through interrupted and partial writes; false with errno set.
bool writeAll(int fd, std::string_view bytes);

// Brings a folder's entries (a rename into it) to the disk.
void syncFolder(const std::filesystem::path& folder);

// A file written under a hidden temporary name beside its target and renamed over it once
// whole, so that a reader sees the old file or the new one, never a part. Unless committed,
// the temporary file is removed again. A symbolic link keeps pointing at its target, which
// is the file replaced; a target that is no regular file (a folder, a device, a pipe) is
// refused. The replaced file's permissions are kept; a new file gets 0666 less the umask.
class StagedFile
{
public:
    explicit StagedFile(const std::filesystem::path& path, WriteFault fault = WriteFault::None);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    bool ok() const { return m_error.empty(); }
    // The path and the reason, for a message.
    const std::string& error() const { return m_error; }

    bool write(std::string_view bytes);
    // Flushes to disk and renames into place.
    bool commit();
    void discard();

private:
    bool fail(int err);

    std::filesystem::path m_path;
    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    WriteFault m_fault;
    int m_fd = -1;
    bool m_exists = false;
    unsigned m_mode = 0;
    unsigned m_uid = 0;
    unsigned m_gid = 0;
    std::string m_error;
};

// A whole file through a StagedFile.
FileResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                           WriteFault fault = WriteFault::None);

// Creates the folder and its parents when missing.
FileResult ensureFolder(const std::filesystem::path& folder);

// writeFileAtomic after creating a missing parent folder.
FileResult writeFileCreatingFolder(const std::filesystem::path& path, std::string_view bytes);

} // namespace led
