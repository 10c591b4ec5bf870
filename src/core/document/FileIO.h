#pragma once

#include "core/text/Big5.h"

#include <filesystem>
#include <optional>
#include <string>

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

// Writes a temporary file beside path, flushes it to disk and renames it over path, so a
// reader sees the old file or the new one, whole. On failure the old file is untouched.
// A symbolic link keeps pointing at its target, which is the file replaced; a target that
// is no regular file (a folder, a device, a pipe) is refused. The replaced file's
// permissions are kept; a new file gets 0666 less the umask.
FileResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                           WriteFault fault = WriteFault::None);

// Creates the folder and its parents when missing.
FileResult ensureFolder(const std::filesystem::path& folder);

// writeFileAtomic after creating a missing parent folder.
FileResult writeFileCreatingFolder(const std::filesystem::path& path, std::string_view bytes);

} // namespace led
