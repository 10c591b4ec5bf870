/*
 * Implements the render subcommand. It validates the screen number and scale, loads the project,
 * and draws one screen's text and attributes with Redraw into a picture whose row length is twice
 * the sign width. The picture is then saved as a PNG file.
 */
#include "cli/RenderCommand.h"

#include "cli/Args.h"
#include "cli/ProjectLoader.h"
#include "core/document/FileIO.h"
#include "core/render/LineImage.h"
#include "qtsupport/PictureImage.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <iostream>

namespace led::cli {

const char* const RenderUsage =
    R"(用法: ledcaption-cli render PROJECT.CFG --screen N --out FILE.png [--scale K]

把幕號 N (1–254) 的畫面畫成編輯列的預覽圖 (寬 8 × 2 × 字幕寬度 + 4 點，高 18 點)，
存成 PNG。
  --scale K  每一點放大成 K × K 點 (1–16，預設 1)
)";

int runRender(int argc, char** argv)
{
    Args args(argc, argv, 2, {"screen", "out", "scale"}, {"help"});
    if (args.flag("help")) {
        std::cout << RenderUsage;
        return 0;
    }
    if (!args.ok() || args.positionals().size() != 1 || !args.value("out")) {
        std::cerr << (args.ok() ? "" : args.error() + "\n") << RenderUsage;
        return 2;
    }
    std::string error;
    const auto screen = args.integer("screen", 1, ScreenCount, error);
    std::optional<int> scale = 1;
    // The scale is parsed only after the screen parsed, so error holds the first failure. Without
    // --scale the scale stays 1.
    if (screen && args.value("scale"))
        scale = args.integer("scale", 1, 16, error);
    if (!screen || !scale) {
        std::cerr << error << "\n";
        return 2;
    }
    auto project = loadProject(args.positionals()[0], std::cerr);
    if (!project)
        return 1;

    const TContect& content = project->document().content(*screen);
    // A sign width of 0 or less is treated as 1, giving a row length of 2 rather than 0.
    const int maxLength = 2 * std::max(project->settings().signWidth, 1);
    const Picture picture =
        Redraw(RowView{content.text, content.attr}, maxLength, project->glyphs());
    const std::string out = *args.value("out");
    // Encoded in memory first, so the file is written whole or not at all.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed PNG encode exits with 1 before the output file is touched.
    if (!toQImage(picture, *scale).save(&buffer, "PNG")) {
        std::cerr << "無法產生圖檔: " << out << "\n";
        return 1;
    }
    if (auto r = writeFileAtomic(
            out, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
        !r) {
        std::cerr << "無法寫入圖檔: " << r.error << "\n";
        return 1;
    }
    return 0;
}

} // namespace led::cli
