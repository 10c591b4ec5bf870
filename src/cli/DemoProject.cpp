/*
 * Builds a four-screen sample project in a "demo.CFG" file inside the project's data folder under
 * home and saves all of its files. It returns an empty string on success, or an error message.
 * compose turns UTF-8 pieces carrying a colour attribute into Big5 text with one attribute byte
 * per text byte. drawHeart paints glyph 0, which the last screen refers to. Unless replace is set,
 * nothing is written when the project's CFG, message or graphics file already exists.
 */
#include "cli/DemoProject.h"

#include "core/document/CodeTables.h"
#include "core/document/IniFile.h"
#include "core/document/Project.h"
#include "core/text/Attributes.h"
#include "core/text/Cp950.h"

namespace led::cli {
namespace {

// One run of text sharing one attribute byte. wide doubles each two-byte character.
struct Piece
{
    const char* utf8;
    std::uint8_t attr;
    bool wide = false;
};

// Text and attributes as the editor would have typed them.
TContect compose(std::initializer_list<Piece> pieces)
{
    TContect c;
    for (const auto& piece : pieces) {
        const Bytes text = big5(piece.utf8);
        for (const auto& e : textElements(text)) {
            const Bytes element = text.substr(e.pos, e.length);
            // One-byte elements keep only the low five attribute bits plus AttrSingleByte.
            if (e.length == 1) {
                c.text += element;
                c.attr += static_cast<char>((piece.attr & 0x1F) | AttrSingleByte);
            } else if (piece.wide) {
                const auto w = static_cast<char>(piece.attr | AttrWide);
                const auto w2 = static_cast<char>(piece.attr | AttrWide | AttrWideSecond);
                c.text += element + element;
                c.attr += Bytes{w, w, w2, w2};
            } else {
                c.text += element;
                c.attr += Bytes(2, static_cast<char>(piece.attr));
            }
        }
    }
    return c;
}

void addGlyph(TContect& c, int n)
{
    c.text += glyphReference(n);
    c.attr += "\x01\x01";
}

// A small red heart with a yellow rim, as glyph 0.
void drawHeart(GlyphTable& glyphs)
{
    static const char* rows[16] = {
        "................", "...YYY....YYY...", "..YRRRY..YRRRY..", ".YRRRRRYYRRRRRY.",
        ".YRRRRRRRRRRRRY.", ".YRRRRRRRRRRRRY.", ".YRRRRRRRRRRRRY.", "..YRRRRRRRRRRY..",
        "...YRRRRRRRRY...", "....YRRRRRRY....", ".....YRRRRY.....", "......YRRY......",
        ".......YY.......", "................", "................", "................",
    };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const char p = rows[y][x];
            // 'R' sets only the first colour bit, 'Y' sets both and '.' sets neither; 'G' would
            // set only the second.
            glyphs.setPixel(0, x, y, p == 'R' || p == 'Y', p == 'Y' || p == 'G');
        }
}

} // namespace

std::string writeDemoProject(const std::filesystem::path& home, bool replace,
                             std::filesystem::path* cfg)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // A path that cannot be made absolute returns "home: message" before anything is written.
    Project project(fs::absolute(home, ec).lexically_normal());
    if (ec)
        return home.string() + ": " + ec.message();
    const fs::path cfgPath = project.dataFolder() / "demo.CFG";
    // cfg is filled before any check, so the caller gets the path even when an error follows.
    if (cfg)
        *cfg = cfgPath;
    // The folder's name goes into BAKART.INI as a line of its own.
    if (!IniFile::fitsOnALine(cfgPath.string()))
        return cfgPath.string() + ": " + texts::LineBreakInPath;
    project.setfilename(cfgPath);
    if (!replace) {
        const auto& s = project.settings();
        // symlink_status counts a dangling link as present, so it also blocks the build.
        for (const fs::path& p : {s.cfgPath, s.msgPath, s.graPath})
            if (fs::symlink_status(p, ec).type() != fs::file_type::not_found)
                return p.string() + ": 已有示範專案，未取代 (要重新建立請加 --force)";
    }
    if (auto made = ensureFolder(project.dataFolder()); !made)
        return made.error;

    auto& s = project.settings();
    // colorSet 2 matches the value that "config colour" writes for a colour sign.
    s.colorSet = 2;
    s.signWidth = 10;
    s.machine[0] = 1;
    s.opencloseled = 1; // the demo sign is switched on
    setCurrentColours(s, ForeRed, BackBlack);

    constexpr std::uint8_t red = AttrForeRed, green = AttrForeGreen,
                           yellow = AttrForeRed | AttrForeGreen;
    auto& doc = project.document();
    struct Screen
    {
        TContect content;
        int front, stay, rear, speed, split;
    };
    TContect thanks = compose({{"謝謝光臨", green}});
    addGlyph(thanks, 0);
    const Screen screens[] = {
        {compose({{"歡迎光臨", red}}), FrontS2I(big5("向左移入")), 3, 255, 1, 0},
        {compose({{"今日特價", yellow}, {" 50% ", red | AttrBackGreen}, {"OFF", yellow}}),
         FrontS2I(big5("覆蓋向上")), 2, RearS2I(big5("向上捲入")), 3, 0},
        {compose({{"大", red, true}, {"字幕機", yellow}}), FrontS2I(big5("跳入")), 4,
         RearS2I(big5("閃爍")), 2, 0},
        {thanks, FrontS2I(big5("立即顯現")), 5, RearS2I(big5("立即消失")), 1, 0},
    };
    int n = 1;
    for (const auto& sc : screens) {
        // Screens take numbers 1 to 4 in the order listed.
        auto& r = doc.screen(n);
        r.display = 1;
        r.front = sc.front;
        r.stay = sc.stay;
        r.rear = sc.rear;
        r.speed = sc.speed;
        r.split = sc.split;
        doc.content(n) = sc.content;
        ++n;
    }
    drawHeart(project.glyphs());
    // Codes are made after the heart is drawn, so glyph 0's picture is included.
    project.glyphs().makeAllCodes(project.crtf());

    // Something to pick from in the insert window and the phrase book.
    InsertBook& inserts = project.insertBook();
    const char* dedicated[] = {"歡迎光臨", "本日特價", "謝謝惠顧", "營業時間", "請排隊"};
    const char* common[] = {"早安", "午安", "晚安", "恭喜發財", "特價中", "售完"};
    // at() throws if the book has fewer slots than names listed here.
    for (std::size_t i = 0; i < std::size(dedicated); ++i)
        inserts.dedicated.at(i) = big5(dedicated[i]);
    for (std::size_t i = 0; i < std::size(common); ++i)
        inserts.common.at(i) = big5(common[i]);
    inserts.manual.at(0) = big5("本店今日全面八折");
    inserts.manual.at(1) = big5("停車場已滿，請改停對面");
    inserts.automatic.at(0) = big5("每週三會員日 全面九折");

    // The files are saved in this order, and saving stops at the first failure; files written
    // before it remain.
    for (const FileResult& r : {project.saveCFG(), project.SaveMsg(), project.writeGra(),
                                project.saveINI(), inserts.save(s.intPath)})
        if (!r)
            return r.error;
    // The empty string is the success value the caller tests for.
    return {};
}

} // namespace led::cli
