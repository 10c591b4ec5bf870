/*
 * Exercises the file helpers on a real temporary folder. Atomic writes must replace a file whole
 * or not at all: on every injected failure the old contents survive and no temporary file is left.
 * Writes follow symbolic links to the real file, refuse any other kind of target, keep an existing
 * file's permissions and give new files the umask's mode. Every reader refuses FIFOs, devices,
 * folders and files over the size limit, naming both the reason and the path.
 */
#include "core/document/FileIO.h"
#include "core/document/GlyphTable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace led {
namespace {

TEST(FileIO, AtomicWriteReplacesTheFile)
{
    test::TempDir dir;
    const auto path = dir / "a.MSG";
    ASSERT_TRUE(writeFileAtomic(path, "old"));
    // The embedded zero byte shows the content is written by its length, not cut like a C string.
    ASSERT_TRUE(writeFileAtomic(path, Bytes("new\0bytes", 9)));
    EXPECT_EQ(readFileBytes(path), Bytes("new\0bytes", 9));
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FileIO, AFailedWriteLeavesTheOldFile)
{
    // Each fault stops the replacement at a different step. In every case the call must fail, name
    // the file, and leave both the old contents and a single folder entry.
    for (auto fault :
         {WriteFault::Create, WriteFault::Write, WriteFault::Sync, WriteFault::Rename}) {
        test::TempDir dir;
        const auto path = dir / "a.CFG";
        ASSERT_TRUE(writeFileAtomic(path, "old contents"));
        const FileResult r = writeFileAtomic(path, "new contents", fault);
        EXPECT_FALSE(r) << int(fault);
        EXPECT_NE(r.error.find("a.CFG"), std::string::npos) << r.error;
        EXPECT_EQ(readFileBytes(path), Bytes("old contents")) << int(fault);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
}

TEST(FileIO, WriteIntoAMissingFolderFailsWithTheSystemsReason)
{
    test::TempDir dir;
    const FileResult r = writeFileAtomic(dir / "missing" / "x", "data");
    EXPECT_FALSE(r);
    // The message carries the system's text for a missing directory.
    EXPECT_NE(r.error.find("No such file"), std::string::npos) << r.error;
    std::string error;
    // A failed read converts to false and fills the error string it was given.
    EXPECT_FALSE(readFileBytes(dir / "nothing", &error));
    EXPECT_FALSE(error.empty());
}

TEST(FileIO, EnsureFolderCreatesParents)
{
    test::TempDir dir;
    EXPECT_TRUE(ensureFolder(dir / "a/b/DATA"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/DATA"));
    EXPECT_TRUE(writeFileAtomic(dir / "file", "x"));
    // A path below a regular file cannot become a folder, so ensureFolder reports failure.
    EXPECT_FALSE(ensureFolder(dir / "file" / "DATA"));
}

namespace fs = std::filesystem;

// Things that are not a project file: each reader must refuse them at once, with the path.
TEST(FileIO, ReadersRefuseWhatIsNoRegularFileOrTooLarge)
{
    test::TempDir dir;
    // A reader that opened this FIFO would wait for a writer, so the test could only finish if the
    // FIFO is refused without opening it for reading.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The link points at an endless device; it must be refused as not a regular file, not followed
    // and read.
    fs::create_symlink("/dev/zero", dir / "zero-link");
    fs::create_directory(dir / "folder");
    { // sparse: no disk space is used
        ASSERT_TRUE(writeFileAtomic(dir / "huge", ""));
        // The file is made one byte larger than MaxReadBytes, the smallest size that must be
        // refused as too large.
        ASSERT_EQ(::truncate((dir / "huge").c_str(), MaxReadBytes + 1), 0);
    }
    ASSERT_TRUE(writeFileAtomic(dir / "small", "12345678"));

    // Each reader is wrapped to return its error text, empty on success, so every case below runs
    // against all three.
    const std::vector<std::pair<std::string, std::function<std::string(const fs::path&)>>> readers{
        {"readFileBytes",
         [](const fs::path& p) {
             std::string error;
             return readFileBytes(p, &error) ? "" : error;
         }},
        {"readFileIfExists",
         [](const fs::path& p) {
             std::optional<Bytes> bytes;
             return readFileIfExists(p, bytes).error;
         }},
        {"readGlyphFile", [](const fs::path& p) {
             GlyphTable table;
             return readGlyphFile(p, table, false).error;
         }}};
    const std::vector<std::pair<fs::path, const char*>> cases{
        {dir / "fifo", texts::NotRegularFile}, {dir / "zero-link", texts::NotRegularFile},
        {"/dev/null", texts::NotRegularFile},  {dir / "folder", texts::NotRegularFile},
        {dir / "huge", texts::FileTooLarge},
    };
    for (const auto& [name, read] : readers)
        for (const auto& [path, reason] : cases) {
            // Each error must contain both the reason text and the path, for every reader and
            // every case.
            const std::string error = read(path);
            EXPECT_NE(error.find(reason), std::string::npos)
                << name << " " << path << ": " << error;
            EXPECT_NE(error.find(path.string()), std::string::npos) << name << ": " << error;
        }
    std::string error;
    // A third argument sets the limit: the 8-byte file fails at 7 and is read at 8, so a file
    // exactly at the limit is accepted.
    EXPECT_FALSE(readFileBytes(dir / "small", &error, 7));
    EXPECT_NE(error.find(texts::FileTooLarge), std::string::npos) << error;
    EXPECT_EQ(readFileBytes(dir / "small", nullptr, 8), Bytes("12345678"));
}

// lstat describes the entry itself, not a link's target, so a refused path's type and permission
// bits can be compared before and after a write. If lstat fails, st stays zeroed.
mode_t modeOf(const fs::path& p)
{
    struct stat st
    {};
    ::lstat(p.c_str(), &st);
    return st.st_mode;
}

// A save replaces only a regular file: a link is followed, anything else is left alone.
TEST(FileIO, SavesReplaceOnlyRegularFiles)
{
    test::TempDir dir;
    fs::create_directory(dir / "elsewhere");
    ASSERT_TRUE(writeFileAtomic(dir / "elsewhere" / "real.MSG", "old"));
    fs::create_symlink("elsewhere/real.MSG", dir / "link.MSG");
    fs::create_symlink("link.MSG", dir / "chain.MSG");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");

    for (const fs::path& refused :
         {dir / "fifo", dir / "folder", fs::path("/dev/null"), fs::path("/dev/full")}) {
        // /dev/full is not present on every system, so a missing path is skipped.
        if (!fs::exists(refused))
            continue;
        const mode_t before = modeOf(refused);
        const FileResult r = writeFileAtomic(refused, "data");
        EXPECT_FALSE(r) << refused;
        EXPECT_NE(r.error.find(texts::NotRegularTarget), std::string::npos) << r.error;
        // An unchanged mode shows the entry was not swapped for a regular file.
        EXPECT_EQ(modeOf(refused), before) << refused;
    }

    // Both a direct link and a link to a link must be written through to the real file and remain
    // links themselves.
    for (const char* link : {"link.MSG", "chain.MSG"}) {
        ASSERT_TRUE(writeFileAtomic(dir / link, std::string("new ") + link));
        EXPECT_TRUE(fs::is_symlink(dir / link));
        EXPECT_EQ(readFileBytes(dir / "elsewhere" / "real.MSG"), std::string("new ") + link);
    }
    // Nothing but what was set up: no temporary file left anywhere.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 5);
    // The target's folder still holds only real.MSG, so writing through the links left nothing
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "elsewhere"), {}), 1);
}

TEST(FileIO, SavesKeepPermissionsAndNewFilesFollowTheUmask)
{
    test::TempDir dir;
    const auto kept = dir / "kept.CFG";
    ASSERT_TRUE(writeFileAtomic(kept, "a"));
    // After a save the new contents must keep the old file's 0640, not take the umask's default.
    fs::permissions(kept, fs::perms(0640));
    ASSERT_TRUE(writeFileAtomic(kept, "b"));
    EXPECT_EQ(modeOf(kept) & 07777, 0640u);

    // A new file gets 0666 with the umask's bits removed: 0666 & ~022 = 0644, 0666 & ~077 = 0600,
    // 0666 & ~002 = 0664.
    for (const auto& [mask, wanted] :
         {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}, {002, 0664}}) {
        // The umask applies to the whole process, so it is restored before any assertion can end
        // the test early.
        const mode_t old = ::umask(mask);
        const auto fresh = dir / ("new" + std::to_string(mask));
        const bool written = writeFileAtomic(fresh, "x").ok;
        ::umask(old);
        ASSERT_TRUE(written);
        EXPECT_EQ(modeOf(fresh) & 07777, wanted) << std::oct << mask;
    }
}

} // namespace
} // namespace led
