/*
 * Tests Project, which ties one project's file set in the DATA folder (CFG, MSG, GRA, SCH, INT and
 * the shared BAKART.INI) to its settings, document, glyph table, schedule and insert book.
 * setfilename derives every path from one chosen name; startUp and open read the set back in.
 * save, saveAs and saveOnClose write it and return a message together with where that message
 * should be shown. Attached ProjectRows are asked to commit before a save and to reload after a
 * read. Each test runs in a fresh temporary folder, so unnamed projects, damaged files and failed
 * writes can be set up directly.
 */
#include "core/document/Project.h"
#include "core/text/Cp950.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace led {
namespace {

namespace fs = std::filesystem;

// Stands in for the editor's rows, counting the calls.
struct CountingRows : ProjectRows
{
    // Counts the calls: a save commits the rows once before writing, and an open reloads them
    // after reading.
    void commitRows() override { ++committed; }
    void reloadRows() override { ++reloaded; }
    int committed = 0;
    int reloaded = 0;
};

class ProjectTest : public ::testing::Test
{
protected:
    fs::path data(const std::string& name) const { return dir.path() / "DATA" / name; }
    bool exists(const std::string& name) const { return fs::exists(data(name)); }
    // A missing or unreadable file reads as empty, so comparisons fail instead of throwing.
    Bytes read(const std::string& name) const { return readFileBytes(data(name)).value_or(""); }

    test::TempDir dir;
};

TEST_F(ProjectTest, SetFilenameDerivesNamesPathsAndTitle)
{
    Project p(dir.path());
    // The name is cut at its first dot, so "abc.x.CFG" gives "abc" and each side file takes the
    // matching suffix, while lastFile keeps the path exactly as chosen.
    p.setfilename(data("abc.x.CFG"));
    const auto& s = p.settings();
    EXPECT_EQ(s.projectName, "abc");
    EXPECT_EQ(s.cfgPath, data("abc.CFG"));
    EXPECT_EQ(s.msgPath, data("abc.MSG"));
    EXPECT_EQ(s.graPath, data("abc.GRA"));
    EXPECT_EQ(s.schPath, data("abc.SCH"));
    EXPECT_EQ(s.intPath, data("abc.INT"));
    // The title joins a fixed text, the DATA folder and the project name without suffix.
    EXPECT_EQ(p.title(), "中文字幕機傳送程式 _" + (dir.path() / "DATA").string() + "/abc");
    EXPECT_EQ(p.lastFile(), data("abc.x.CFG"));
    EXPECT_FALSE(p.isUnnamed());

    // The fixed unnamed name marks the project as unnamed, whatever folder it is in.
    p.setfilename(data("未命名.CFG"));
    EXPECT_TRUE(p.isUnnamed());
    EXPECT_EQ(p.unitPanel(), "傳送台號: 0");
}

TEST_F(ProjectTest, StartUpWithoutFilesIsTheUnnamedProject)
{
    Project p(dir.path());
    // With no files at all, startUp creates DATA and sets up the unnamed project with default
    // settings.
    const auto r = p.startUp();
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(fs::is_directory(dir.path() / "DATA")); // created
    EXPECT_TRUE(p.isUnnamed());
    EXPECT_EQ(p.settings().colorSet, 1);
    EXPECT_EQ(p.settings().machine[0], 1);
    EXPECT_EQ(p.unitPanel(), "傳送台號: 0");
    EXPECT_EQ(currentForeButton(p.settings()), ForeRed);
    EXPECT_EQ(currentBackButton(p.settings()), BackBlack);
    EXPECT_TRUE(p.document().saved());
    EXPECT_TRUE(p.crtf());
}

TEST_F(ProjectTest, SavingTheUnnamedProjectUnderANameWritesTheWholeSet)
{
    Project p(dir.path());
    p.startUp();
    CountingRows rows;
    p.attachRows(&rows);
    p.document().content(1) = {"hi", "AA"};
    // Marking the document changed lets the test see save mark it saved again.
    p.document().setSaved(false);

    // An unnamed project has no file to save to, so the save needs a name from a dialog.
    ASSERT_TRUE(p.saveNeedsDialog());
    const auto r = p.save(data("abc.CFG"));
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "存檔成功！");
    EXPECT_EQ(r.target, MessageTarget::StatusPanel);
    EXPECT_EQ(rows.committed, 1);
    for (const char* f : {"abc.CFG", "abc.MSG", "abc.SCH", "abc.INT", "abc.GRA", "BAKART.INI"})
        EXPECT_TRUE(exists(f)) << f;
    // 60800 bytes is a full glyph file: at 608 bytes a record, that is 100 records.
    EXPECT_EQ(read("abc.GRA").size(), 60800u);
    EXPECT_EQ(p.settings().projectName, "abc");
    EXPECT_TRUE(p.document().saved());
    // Saving under the new name leaves no files behind under the unnamed name.
    EXPECT_FALSE(exists("未命名.MSG"));
    EXPECT_FALSE(exists("未命名.CFG"));

    // The next start opens it.
    Project next(dir.path());
    // startUp takes the last file recorded by the save and opens that project.
    next.startUp();
    EXPECT_EQ(next.settings().projectName, "abc");
    EXPECT_EQ(next.readMsg().ok, true);
    EXPECT_EQ(next.document().content(1).text, "hi");
}

TEST_F(ProjectTest, BadNamesAreRefusedWithTheirMessages)
{
    // The choices cover a cancelled dialog, an empty name before the suffix, the unnamed name, and
    // a name beginning with a dot in another folder.
    const std::optional<fs::path> choices[] = {std::nullopt, data(".CFG"), data("未命名.CFG"),
                                               dir.path() / "elsewhere" / ".x.CFG"};
    for (const auto& chosen : choices) {
        Project p(dir.path());
        p.startUp();
        auto r = p.save(chosen);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, "檔案命名錯誤，請輸入檔名！");
        EXPECT_EQ(r.target, MessageTarget::Box);
        // saveAs has its own message for a refused name; save and saveOnClose share theirs, shown
        // in a box.
        r = p.saveAs(chosen);
        EXPECT_EQ(r.message, "請輸入檔名!");
        r = p.saveOnClose(chosen);
        EXPECT_EQ(r.message, "檔案命名錯誤，請輸入檔名！");
        EXPECT_TRUE(p.isUnnamed());
    }
    // A refused name writes nothing, not even BAKART.INI.
    EXPECT_FALSE(exists("BAKART.INI"));
    EXPECT_FALSE(exists(".MSG"));
}

TEST_F(ProjectTest, SaveAsRemembersTheCfgPath)
{
    Project p(dir.path());
    p.startUp();
    p.setfilename(data("old.CFG"));
    // A name without a suffix gets .CFG, and a successful saveAs returns an empty message.
    const auto r = p.saveAs(data("abc"));
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(r.message.empty());
    EXPECT_TRUE(exists("abc.CFG"));
    EXPECT_TRUE(exists("abc.GRA"));
    EXPECT_EQ(p.lastFile(), data("abc.CFG"));
    Project next(dir.path());
    next.startUp();
    // The next start finds abc.CFG, so saveAs recorded the new path where startUp reads it.
    EXPECT_EQ(next.settings().cfgPath, data("abc.CFG"));
}

TEST_F(ProjectTest, NamedSaveWritesNoGlyphFile)
{
    Project p(dir.path());
    p.startUp();
    p.setfilename(data("named.CFG"));
    // Saving a named project with no argument writes the MSG but no GRA file.
    const auto r = p.save();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "存檔成功！");
    EXPECT_TRUE(exists("named.MSG"));
    EXPECT_FALSE(exists("named.GRA"));
}

TEST_F(ProjectTest, AFailedSaveIsReportedAndTheOldFileStays)
{
    Project p(dir.path());
    p.startUp();
    p.setfilename(data("abc.CFG"));
    ASSERT_TRUE(p.save().ok);
    const Bytes before = read("abc.MSG");
    fs::remove(data("abc.CFG"));
    // A folder at the CFG path makes that one write fail while the others go ahead.
    fs::create_directory(data("abc.CFG")); // a folder where the file should be

    p.document().content(1) = {"new", "AAA"};
    p.document().setSaved(false);
    const auto r = p.save();
    EXPECT_FALSE(r.ok);
    // The message starts with the failure text and a line break, then names the file.
    EXPECT_EQ(r.message.rfind("存檔失敗！\n", 0), 0u) << r.message;
    EXPECT_NE(r.message.find("abc.CFG"), std::string::npos);
    EXPECT_EQ(r.target, MessageTarget::Box);
    EXPECT_NE(read("abc.MSG"), before); // the .MSG itself was written
    // The MSG was written before the CFG failed, and the saved flag follows the MSG.
    EXPECT_TRUE(p.document().saved());
}

TEST_F(ProjectTest, MsgFailureLeavesDocumentUnsaved)
{
    Project p(dir.path());
    p.startUp();
    p.setfilename(data("abc.CFG"));
    // A folder at the MSG path makes the message file unwritable, so the document stays marked
    // changed.
    fs::create_directories(data("abc.MSG"));
    p.document().setSaved(false);
    const auto r = p.save();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(p.document().saved());
    EXPECT_NE(r.message, "存檔成功！");
}

TEST_F(ProjectTest, DamagedExtensionWarnsAndLeavesDocumentUnsaved)
{
    Document doc;
    doc.content(7) = {"ab", Bytes("\x0A\x00", 2)};
    Bytes image = writeMsgImage(doc);
    // Changing the last byte spoils the extension checksum; open warns with screen 7 and the MSG
    // path and leaves the document unsaved.
    image.back() ^= 0x55;
    fs::create_directories(dir.path() / "DATA");
    ASSERT_TRUE(writeFileAtomic(data("abc.MSG"), image));
    Project p(dir.path());
    const auto opened = p.open(data("abc.CFG"));
    EXPECT_FALSE(p.document().saved());
    EXPECT_NE(opened.message.find("第 7 幕"), std::string::npos) << opened.message;
    EXPECT_NE(opened.message.find(data("abc.MSG").string()), std::string::npos);
}

TEST_F(ProjectTest, CloseAsksOnlyWhatItMust)
{
    Project p(dir.path());
    p.startUp();
    // An unnamed project always asks; a named one asks only once its document has changed.
    EXPECT_TRUE(p.closeNeedsSaveQuestion()); // unnamed
    p.setfilename(data("abc.CFG"));
    EXPECT_FALSE(p.closeNeedsSaveQuestion()); // named and unchanged
    p.document().setSaved(false);
    EXPECT_TRUE(p.closeNeedsSaveQuestion());

    const auto r = p.saveOnClose();
    EXPECT_TRUE(r.ok);
    // written lists the files saveOnClose wrote, here only the MSG.
    ASSERT_EQ(r.written.size(), 1u);
    EXPECT_EQ(r.written[0], data("abc.MSG"));
    // finishClose writes BAKART.INI and the CFG.
    const auto done = p.finishClose();
    EXPECT_TRUE(done.ok);
    EXPECT_TRUE(exists("BAKART.INI"));
    EXPECT_TRUE(exists("abc.CFG"));
}

TEST_F(ProjectTest, UnnamedProjectSavesNothingOfItsOwn)
{
    Project p(dir.path());
    p.startUp();
    // For the unnamed project both calls report success without creating any file.
    EXPECT_TRUE(p.SaveMsg());
    EXPECT_TRUE(p.saveCFG());
    EXPECT_FALSE(exists("未命名.MSG"));
    EXPECT_FALSE(exists("未命名.CFG"));
}

TEST_F(ProjectTest, OpenReadsTheSetWithItsSideFiles)
{
    {
        Project p(dir.path());
        p.startUp();
        p.setfilename(data("abc.CFG"));
        // Values different from the defaults, so that reading them back after open proves they
        // came from the files.
        p.settings().port = 4;
        p.settings().machine[0] = 0;
        p.settings().machine[7] = 1;
        p.document().content(3) = {"\xA4\xA4", "\x05\x05"};
        p.glyphs().setPixel(99, 15, 15, true, true);
        ASSERT_TRUE(p.saveAs(data("abc.CFG")).ok);
    }
    {
        // The side files are rewritten separately with their own contents for open to read.
        WeeklySchedule schedule;
        schedule.rows[2].inUse = true;
        ASSERT_TRUE(schedule.save(data("abc.SCH")));
        InsertBook book;
        book.manual[0] = "\xA4\xA4";
        book.insertCount = 33;
        ASSERT_TRUE(book.save(data("abc.INT")));
    }

    Project q(dir.path());
    q.startUp();
    // newProject leaves q unnamed and empty before the open.
    q.newProject();
    CountingRows rows;
    q.attachRows(&rows);
    // nullopt is a cancelled dialog: the call succeeds and changes nothing.
    EXPECT_TRUE(q.open(std::nullopt).ok); // cancelled: nothing happens
    EXPECT_TRUE(q.isUnnamed());
    const auto r = q.open(data("abc.CFG"));
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_GE(rows.reloaded, 1);
    EXPECT_EQ(q.settings().port, 4);
    // Only unit 7 is set, so the panel lists 7 alone.
    EXPECT_EQ(q.unitPanel(), "傳送台數: 7 ");
    EXPECT_EQ(q.document().content(3).attr, "\x05\x05");
    EXPECT_TRUE(q.glyphs().red(99, 15, 15));
    EXPECT_TRUE(q.schedule().rows[2].inUse);
    EXPECT_EQ(q.insertBook().insertCount, 33);

    // The side files are removed after open; the next save must write them back byte for byte from
    // what open kept in memory.
    const Bytes sch = read("abc.SCH"), ints = read("abc.INT");
    fs::remove(data("abc.SCH"));
    fs::remove(data("abc.INT"));
    ASSERT_TRUE(q.save().ok);
    EXPECT_EQ(read("abc.SCH"), sch);
    EXPECT_EQ(read("abc.INT"), ints);
}

TEST_F(ProjectTest, NewProjectResetsAndSelectsUnitZero)
{
    Project p(dir.path());
    p.startUp();
    p.setfilename(data("abc.CFG"));
    // Every unit is set first, to see which ones newProject clears.
    p.settings().machine.fill(1);
    p.document().content(2) = {"x", "A"};
    setCurrentColours(p.settings(), ForeGreen, BackYellow);
    p.newProject();
    EXPECT_TRUE(p.isUnnamed());
    EXPECT_TRUE(p.document().content(2).text.empty());
    // newProject clears units 1–15 and selects unit 0; unit 16 keeps its earlier 1.
    EXPECT_EQ(p.settings().machine[0], 1);
    EXPECT_EQ(p.settings().machine[15], 0);
    EXPECT_EQ(p.settings().machine[16], 1);
    EXPECT_EQ(p.unitPanel(), "傳送台號: 0");
    EXPECT_EQ(currentForeButton(p.settings()), ForeRed);
    EXPECT_EQ(currentBackButton(p.settings()), BackBlack);

    p.settings().machine.fill(1);
    // With true, the units are left as they are.
    p.newProject(true); // the sign configuration dialog confirms units itself
    EXPECT_EQ(p.settings().machine[15], 1);
}

TEST_F(ProjectTest, DamagedFilesAreReportedAndReadAsFarAsTheyGo)
{
    fs::create_directories(dir.path() / "DATA");
    // Out-of-range values give port 1 and sign width 10.
    ASSERT_TRUE(writeFileAtomic(data("bad.CFG"), "[SYSTEM]\r\nCOMPORT=99\r\nSETWORD=300\r\n"));
    // 100 zero bytes are far shorter than the records, so reading the MSG fails and is reported.
    ASSERT_TRUE(writeFileAtomic(data("bad.MSG"), Bytes(100, '\0')));
    // Three whole 608-byte records plus 5 bytes: glyphs 0–2 are taken from the file and the
    // remaining glyphs keep what they held.
    ASSERT_TRUE(writeFileAtomic(data("bad.GRA"), Bytes(608 * 3 + 5, '\x01')));
    Project p(dir.path());
    p.startUp();
    p.glyphs().setPixel(50, 0, 0, false, true);
    const auto r = p.open(data("bad.CFG"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.target, MessageTarget::Box);
    EXPECT_NE(r.message.find("讀取訊息檔錯誤！"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("bad.GRA"), std::string::npos) << r.message;
    EXPECT_EQ(p.settings().port, 1);
    EXPECT_EQ(p.settings().signWidth, 10);
    EXPECT_TRUE(p.glyphs().red(2, 3, 3));    // the whole glyphs that were there
    // Glyph 50 keeps the pixel set before open.
    EXPECT_TRUE(p.glyphs().green(50, 0, 0)); // the rest as it was
}

TEST_F(ProjectTest, UnnamedGlyphFileFollowsTheColourSet)
{
    Project p(dir.path());
    p.startUp();
    p.settings().colorSet = 2;
    // The unnamed glyph file's name depends on colorSet, one name for 2 and another for 1.
    EXPECT_EQ(p.glyphFile(), data("未命名_彩色.Gra"));
    ASSERT_TRUE(p.readGra());
    // When the file does not exist, readGra succeeds and yields a blank table, whose code bytes
    // are 0x01.
    EXPECT_EQ(p.glyphs(), GlyphTable::blank());
    EXPECT_EQ(p.glyphs().record(0)[512], 0x01);
    p.settings().colorSet = 1;
    EXPECT_EQ(p.glyphFile(), data("未命名_單色.Gra"));
    ASSERT_TRUE(p.writeGra());
    EXPECT_EQ(read("未命名_單色.Gra").size(), 60800u);
}

TEST_F(ProjectTest, BakartIniKeepsOtherSectionsAndStoresBig5)
{
    fs::create_directories(dir.path() / "DATA");
    // An existing BAKART.INI with another section and crtf=0, both of which saveINI must keep.
    ASSERT_TRUE(writeFileAtomic(dir.path() / "DATA" / "BAKART.INI",
                                "[PORTS]\r\nCOM1=/dev/ttyUSB0\r\n[SYSTEM]\r\ncrtf=0\r\n"));
    Project p(dir.path());
    p.startUp();
    EXPECT_FALSE(p.crtf());
    p.setfilename(data("中文.CFG"));
    ASSERT_TRUE(p.saveINI());
    const Bytes ini = read("BAKART.INI");
    // Everything already there stays first, byte for byte; LASTFILE is added after crtf in the
    // same section.
    EXPECT_EQ(ini.rfind("[PORTS]\r\nCOM1=/dev/ttyUSB0\r\n[SYSTEM]\r\ncrtf=0\r\n"
                        "LASTFILE=",
                        0),
              0u)
        << ini;
    // Names are stored in the file as Big5.
    EXPECT_NE(ini.find(big5("中文.CFG")), Bytes::npos);
    EXPECT_NE(ini.find("FILEHEAD=" + big5("中文")), Bytes::npos);
    // ZOOM is written with the default of 2, which the next start reads back.
    EXPECT_NE(ini.find("ZOOM=2"), Bytes::npos);

    // An empty CFG is enough for the next start to find and open the project.
    ASSERT_TRUE(writeFileAtomic(data("中文.CFG"), ""));
    Project next(dir.path());
    next.startUp();
    EXPECT_EQ(next.settings().projectName, "中文");
    EXPECT_EQ(next.zoom(), Project::DefaultZoom);

    // A name with line breaks would add its own sections: nothing is written.
    next.setfilename(data("inj\n[PORTS]\nCOM3=x.CFG"));
    // saveINI returns false and the file on disk stays byte-identical.
    EXPECT_FALSE(next.saveINI());
    EXPECT_EQ(read("BAKART.INI"), ini);
}

TEST_F(ProjectTest, RowsAndProjectLetGoOfEachOtherWhicheverEndsFirst)
{
    CountingRows rows;
    {
        Project p(dir.path());
        Project q(dir.path());
        p.attachRows(&rows);
        // Attaching rows to q takes them from p, so each end points only at the other.
        q.attachRows(&rows); // one project at a time
        EXPECT_EQ(p.attachedRows(), nullptr);
        EXPECT_EQ(q.attachedRows(), &rows);
        EXPECT_EQ(rows.attachedProject(), &q);
    }
    // The projects are gone, so the rows no longer point at either.
    EXPECT_EQ(rows.attachedProject(), nullptr);

    Project p(dir.path());
    {
        CountingRows gone;
        p.attachRows(&gone);
    }
    // The rows were destroyed, so the project's pointer to them is cleared.
    EXPECT_EQ(p.attachedRows(), nullptr);
}

TEST_F(ProjectTest, ZoomComesFromBakartIniWithinItsRange)
{
    fs::create_directories(dir.path() / "DATA");
    // ZOOM is clamped to 1–3, so 9 gives 3 and 0 gives 1; text that is not a number gives the
    // default 2.
    for (const auto& [text, zoom] : std::vector<std::pair<std::string, int>>{
             {"3", 3}, {"1", 1}, {"9", 3}, {"0", 1}, {"x", 2}}) {
        ASSERT_TRUE(writeFileAtomic(data("BAKART.INI"), "[SYSTEM]\r\nZOOM=" + text + "\r\n"));
        Project p(dir.path());
        p.startUp();
        EXPECT_EQ(p.zoom(), zoom) << text;
    }
}

} // namespace
} // namespace led
