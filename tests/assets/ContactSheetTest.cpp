// corvalis-assets --contact-sheet: any PNG files on one sheet, each in its cell under its name —
// what ./run.sh makes of the demo's shots.
#include <gtest/gtest.h>

#include <tuple>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/PngFiles.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int status;
    std::string output;  // standard output and error
};

ToolRun runTool(const std::string& args) {
    const std::string command = std::string("'") + CORVALIS_ASSETS_TOOL + "' " + args + " 2>&1";
    ToolRun r{-1, {}};
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.output += buf;
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

using testsupport::Png;
using testsupport::writeSolidPng;

class ContactSheet : public ::testing::Test {
protected:
    std::string font() const { return std::string(CORVALIS_ASSET_DIR) + "/BD_Cartoon_Shout_0.ttf"; }
    testsupport::TempFolder dir{"sheet"};
};

}  // namespace

TEST_F(ContactSheet, EveryShotHasACellInTheOrderGiven) {
    // Three portrait shots of one frame, small enough to sit unscaled in the middle of their
    // cells, whose picture box (240 high) takes the frame's shape: 9:16, or the window's 3:4.
    for (const auto& [w, h, boxW] : {std::tuple{90, 160, 135}, std::tuple{120, 160, 180}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        writeSolidPng(dir / "01-red.png", w, h, 1, 0, 0);
        writeSolidPng(dir / "02-green.png", w, h, 0, 1, 0);
        writeSolidPng(dir / "03-blue.png", w, h, 0, 0, 1);
        const fs::path sheet = dir / "sheet.png";
        const ToolRun r = runTool("--contact-sheet '" + sheet.string() + "' --font '" + font() +
                                  "' --title 'Three shots' '" + (dir / "01-red.png").string() + "' '" +
                                  (dir / "02-green.png").string() + "' '" + (dir / "03-blue.png").string() + "'");
        ASSERT_EQ(r.status, 0) << r.output;
        const Png png(sheet.string());
        // One row of three cells (the picture box and its label), a margin and the title.
        const int cellW = boxW + 34, cellH = 240 + 40, margin = 12, title = 50;
        ASSERT_EQ(png.width(), 3 * cellW + 2 * margin);
        ASSERT_EQ(png.height(), cellH + 2 * margin + title);
        const unsigned want[] = {0xFF0000, 0x00FF00, 0x0000FF};
        for (int i = 0; i < 3; ++i) {
            const int cx = margin + i * cellW + cellW / 2, cy = margin + title + 6 + 120;
            EXPECT_EQ(png.rgbFromTop(cx, cy), want[i]) << "cell " << i;
            // The shot fills its box's width: its left edge lies right at the box's.
            EXPECT_EQ(png.rgbFromTop(margin + i * cellW + 17 + (boxW - w) / 2 + 1, cy), want[i]) << "cell " << i;
        }
    }
}

TEST_F(ContactSheet, BadInputSaysWhatIsWrong) {
    writeSolidPng(dir / "ok.png", 10, 10, 1, 1, 1);
    std::FILE* f = std::fopen((dir / "broken.png").c_str(), "w");
    std::fputs("not a png", f);
    std::fclose(f);
    const std::string sheet = "--contact-sheet '" + (dir / "s.png").string() + "'";
    struct Case {
        std::string args;
        int status;
        std::string says;
    } cases[] = {
        {sheet + " --font '" + font() + "' '" + (dir / "broken.png").string() + "'", 1, "broken.png: cannot read the PNG"},
        {sheet + " --font '" + font() + "' '" + (dir / "missing.png").string() + "'", 1, "missing.png: cannot read the PNG"},
        {sheet + " --font '" + font() + "'", 2, "no PNG files to put on the sheet"},
        {sheet + " '" + (dir / "ok.png").string() + "'", 2, "the font '' is missing"},
        {sheet + " --font '" + font() + "' --colour red '" + (dir / "ok.png").string() + "'", 2, "unknown argument --colour"},
    };
    for (const Case& c : cases) {
        const ToolRun r = runTool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(dir / "s.png")) << c.args;
    }
}
