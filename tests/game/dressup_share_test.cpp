// The dress-up share capture: ScreenShot.png shows the bride alone, without the icons, the two
// panels, the list or the overlay's buttons.
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "DressUpTestSupport.h"
#include "engine/platform/FileUtils.h"
#include "game/overlay/ActivityTools.h"

using namespace gametest;
namespace fs = std::filesystem;

TEST_F(DressUpTest, AShareCaptureShowsTheBrideWithoutIconsPanelsListOrButtons) {
    engine::HarnessOptions o;
    o.network = false;  // no banner: the frame and the capture have the same layout
    o.frame = {768, 1024};
    openDressUp(o, [] { Lips = 3; EyeLash = 2; Dress = 4; Hair = 2; });
    h->advance(2.1);
    // Where the tools stand on screen while the player sees them.
    const Snapshot live = snap();
    std::vector<std::pair<std::string, Vec2>> toolPoints;
    for (int c = 0; c < 4; ++c) toolPoints.push_back({tool(c), live.centre(tool(c))});
    toolPoints.push_back({"Side_Panel", {live.box("Side_Panel").x + 12, live.centre("Side_Panel").y}});
    toolPoints.push_back({"Left_Panel", {live.centre("Left_Panel").x, live.box("Left_Panel").y + 12}});
    toolPoints.push_back({thumb(0, 9), live.centre(thumb(0, 9))});
    toolPoints.push_back({"Setting_Btn", live.centre("Setting_Btn")});

    tapOn("Setting_Btn");
    h->advance(1.9);
    tapOn("Share_Btn");
    h->advance(0.3);
    const std::string capture = engine::FileUtils::instance().getWritablePath() + "ScreenShot.png";
    ASSERT_TRUE(fs::exists(capture));

    // What the player sees now, and the same scene with the tools and the overlay taken away.
    const fs::path dir = fs::temp_directory_path() / ("corvalis-dressup-share-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_TRUE(h->shot((dir / "live.png").string()));
    DressUpView* v = dressView();
    ASSERT_NE(v, nullptr);
    callActivityTool(3, v, ActivityTool::Hide_Tool);
    engine::Node* panel = v->getChildByName("setting_panel");
    ASSERT_NE(panel, nullptr);
    panel->setVisible(false);
    ASSERT_TRUE(h->shot((dir / "bride.png").string()));
    panel->setVisible(true);
    callActivityTool(3, v, ActivityTool::Show_Tool);

    cairo_surface_t* shots[3] = {cairo_image_surface_create_from_png(capture.c_str()),
                                 cairo_image_surface_create_from_png((dir / "live.png").c_str()),
                                 cairo_image_surface_create_from_png((dir / "bride.png").c_str())};
    for (cairo_surface_t* s : shots) {
        ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
        ASSERT_EQ(cairo_image_surface_get_width(s), 768);
        ASSERT_EQ(cairo_image_surface_get_height(s), 1024);
        cairo_surface_flush(s);
    }
    auto pixel = [](cairo_surface_t* s, int x, int y) {  // design point, y up
        const auto* row = cairo_image_surface_get_data(s) + (1023 - y) * cairo_image_surface_get_stride(s);
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    };
    auto near = [](std::uint32_t a, std::uint32_t b) {
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 3) return false;
        return true;
    };
    // Every point of a grid: the capture is the bride alone.
    int differ = 0, points = 0;
    for (int y = 4; y < 1024; y += 12)
        for (int x = 4; x < 768; x += 12) {
            ++points;
            if (!near(pixel(shots[0], x, y), pixel(shots[2], x, y))) ++differ;
        }
    EXPECT_EQ(differ, 0) << "of " << points << " points";
    // And the tools were on screen where the capture shows none.
    for (const auto& [name, p] : toolPoints)
        EXPECT_FALSE(near(pixel(shots[1], int(p.x), int(p.y)), pixel(shots[0], int(p.x), int(p.y)))) << name;
    // The bride's dress is the same in both.
    EXPECT_TRUE(near(pixel(shots[1], 383, 433), pixel(shots[0], 383, 433)));
    for (cairo_surface_t* s : shots) cairo_surface_destroy(s);

    if (const char* out = std::getenv("CORVALIS_SHOT_DIR")) {
        fs::create_directories(out);
        fs::copy_file(capture, fs::path(out) / "dressup-share-ScreenShot.png", fs::copy_options::overwrite_existing);
        fs::copy_file(dir / "live.png", fs::path(out) / "dressup-share-frame.png", fs::copy_options::overwrite_existing);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
