/*
 * Tests IniFile, which parses a profile file into a form that serializes back to exactly the bytes
 * it came from. Line ends, comments, blank lines, junk and a missing final line break all survive,
 * so a write changes only the entry it touches. Lookups fold ASCII case only and trim blanks.
 * Integers are read the way the Windows profile functions read them. Writes replace a value in
 * place or add it after the section's last entry, and names or values that could end a line are
 * refused.
 */
#include "core/document/IniFile.h"

#include <gtest/gtest.h>

namespace led {
namespace {

TEST(IniFile, RewriteKeepsEveryByte)
{
    const Bytes files[] = {
        "[SYSTEM]\r\nCOMPORT=1\r\nLASTFILE=C:\\P\\DATA\\\xA5\xBC\xA9\x52\xA6\x57.CFG\r\n",
        "; comment\n\n[A]\nx = 1 \n\n[b]\nnot an entry\ny=\n",
        "[S]\rk=v", // CR ends and no final end
        "",
        "junk before any section\r\n[S]\r\n",
    };
    for (const auto& f : files) {
        EXPECT_EQ(IniFile::parse(f).serialize(), f);
        // Writing a value that is already there changes nothing either.
        IniFile ini = IniFile::parse(f);
        // Only the third file has an entry k in [S]; writing back the value it already holds must
        // not alter a byte.
        if (auto v = ini.value("S", "k"))
            ini.writeString("S", "k", *v);
        EXPECT_EQ(ini.serialize(), f);
    }
}

TEST(IniFile, LookUpIgnoresAsciiCaseAndTrimsBlanks)
{
    // The blanks around key and value are trimmed on lookup.
    const auto ini = IniFile::parse("[System]\r\n  ComPort = 3 \r\nName=\xA4\xA4\xA4\xE5\r\n");
    EXPECT_EQ(ini.readInteger("SYSTEM", "COMPORT", 1), 3);
    EXPECT_EQ(ini.readString("system", "name", ""), "\xA4\xA4\xA4\xE5");
    EXPECT_EQ(ini.readString("SYSTEM", "missing", "def"), "def");
    EXPECT_FALSE(ini.value("Other", "ComPort"));
}

TEST(IniFile, TrailBytesAreNotCaseFolded)
{
    // 0xA4 0x41 and 0xA4 0x61 are two different characters.
    const auto ini = IniFile::parse("[S]\n\xA4\x41=1\n");
    EXPECT_EQ(ini.readInteger("S", "\xA4\x41", 0), 1);
    EXPECT_EQ(ini.readInteger("S", "\xA4\x61", 0), 0);
}

TEST(IniFile, IntegersReadAsWindowsDoes)
{
    const std::pair<const char*, int> cases[] = {
        {"12", 12},  {" 7", 7}, {"12abc", 12}, {"-4", -4},  {"+5", 5},
        {"abc", 99}, {"", 99},  {"-", 99},     {"0x10", 0}, {"99999999999", 2147483647},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(IniFile::parseInteger(text, 99), value) << text;

    const auto ini = IniFile::parse("[S]\na=yes\nb=2\nc=0\n");
    EXPECT_TRUE(ini.readBool("S", "a", true)); // not a number: the default
    EXPECT_FALSE(ini.readBool("S", "a", false));
    // Any nonzero number reads as true, so "2" gives true.
    EXPECT_TRUE(ini.readBool("S", "b", false));
    EXPECT_FALSE(ini.readBool("S", "c", true));
}

TEST(IniFile, WritesReplaceInPlaceAndAppendAfterTheLastEntry)
{
    IniFile ini = IniFile::parse("[A]\r\nx=1\r\n; note\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    ini.writeInteger("a", "X", 5);
    ini.writeString("A", "new", "\xA4\xA4");
    ini.writeBool("C", "flag", true);
    ini.writeString("B", "z", "3");
    // x is matched regardless of case and replaced where it stands. "new" goes after y, the last
    // entry, ahead of the blank line. Section C did not exist, so it is appended at the end with
    // CRLF.
    EXPECT_EQ(ini.serialize(), "[A]\r\nx=5\r\n; note\r\ny=2\r\nnew=\xA4\xA4\r\n\r\n[B]\r\nz=3\r\n"
                               "[C]\r\nflag=1\r\n");
}

TEST(IniFile, LineBreaksCannotAddEntriesOrSections)
{
    const Bytes text = "[SYSTEM]\r\nLASTFILE=a\r\n";
    IniFile ini = IniFile::parse(text);
    for (const std::string& value :
         {std::string("x\n[PORTS]\nCOM3=/tmp/f"), std::string("x\r"), std::string("x\0y", 3)}) {
        EXPECT_FALSE(ini.writeString("SYSTEM", "LASTFILE", value));
        EXPECT_FALSE(ini.writeString("SYSTEM", value, "1"));
        EXPECT_FALSE(ini.writeString(value, "k", "1"));
    }
    EXPECT_EQ(ini.serialize(), text);
}

TEST(IniFile, NewFileKeepsTheOrderOfWriting)
{
    IniFile ini;
    ini.writeString("S", "b", "1");
    ini.writeString("S", "a", "2");
    ini.writeString("T", "c", "");
    // A file built from nothing uses CRLF and keeps sections and keys in the order they were
    // written.
    EXPECT_EQ(ini.serialize(), "[S]\r\nb=1\r\na=2\r\n[T]\r\nc=\r\n");
}

TEST(IniFile, AppendingToAFileWithoutFinalLineEnd)
{
    IniFile lf = IniFile::parse("[S]\nk=v");
    lf.writeString("S", "n", "1");
    // The unterminated last line is ended first, and the new line uses the file's own LF. With no
    // line end to copy, CRLF is used.
    EXPECT_EQ(lf.serialize(), "[S]\nk=v\nn=1\n");
    IniFile empty = IniFile::parse("[S]");
    empty.writeString("S", "n", "1");
    EXPECT_EQ(empty.serialize(), "[S]\r\nn=1\r\n");
}

TEST(IniFile, FirstOfDuplicateKeysWins)
{
    // Both the section name and the key match regardless of case, but the first [S] and its first
    // k win; the later k=2 and [s] stay untouched.
    IniFile ini = IniFile::parse("[S]\nk=1\nk=2\n[s]\nk=3\n");
    EXPECT_EQ(ini.readInteger("S", "k", 0), 1);
    ini.writeInteger("S", "K", 4);
    EXPECT_EQ(ini.serialize(), "[S]\nk=4\nk=2\n[s]\nk=3\n");
}

} // namespace
} // namespace led
