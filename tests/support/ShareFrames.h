// After a share in an activity: the captured ScreenShot.png, the frame the player sees, and the
// same scene with the activity's tools (the Hide_Tool it handed its panel) and its overlay taken away, each read back
// at 768 × 1024, so that a test can compare them pixel by pixel at design points. With
// CORVALIS_SHOT_DIR set, the capture and the frame are kept there as TAG-share-ScreenShot.png and
// TAG-share-frame.png.
#pragma once

#include <cairo.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/FileUtils.h"
#include "tests/support/Harness.h"
#include "engine/scene/Node.h"
#include "game/overlay/setting_panel.h"

namespace gametest {

class ShareFrames {
public:
    // Takes the two frames of `activity` and reads all three back; ok() says whether everything
    // could be had, why() what could not.
    ShareFrames(engine::Harness& h, engine::Node* activity, const std::string& tag)
        : tag_(tag),
          capture_(engine::FileUtils::instance().getWritablePath() + "ScreenShot.png"),
          dir_(std::filesystem::temp_directory_path() / ("corvalis-" + tag + "-share-" + std::to_string(::getpid()))) {
        ok_ = take(h, activity);
    }
    ~ShareFrames() {
        namespace fs = std::filesystem;
        for (cairo_surface_t* s : shots_)
            if (s) cairo_surface_destroy(s);
        std::error_code ec;
        if (const char* out = std::getenv("CORVALIS_SHOT_DIR"); out && ok_) {
            fs::create_directories(out, ec);
            fs::copy_file(capture_, fs::path(out) / (tag_ + "-share-ScreenShot.png"), fs::copy_options::overwrite_existing, ec);
            fs::copy_file(dir_ / "live.png", fs::path(out) / (tag_ + "-share-frame.png"), fs::copy_options::overwrite_existing, ec);
        }
        fs::remove_all(dir_, ec);
    }
    ShareFrames(const ShareFrames&) = delete;
    ShareFrames& operator=(const ShareFrames&) = delete;

    bool ok() const { return ok_; }
    const std::string& why() const { return why_; }

    // Pixels at design points (y up): the capture, the frame, the bare scene.
    std::uint32_t capture(int x, int y) const { return pixel(shots_[0], x, y); }
    std::uint32_t live(int x, int y) const { return pixel(shots_[1], x, y); }
    std::uint32_t bare(int x, int y) const { return pixel(shots_[2], x, y); }

    // Every channel within 3 levels.
    static bool near(std::uint32_t a, std::uint32_t b) {
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 3) return false;
        return true;
    }
    // The points of a 12-point grid where the capture differs from the bare scene; `points`
    // gets how many were looked at.
    int gridPointsUnlikeTheBareScene(int& points) const {
        int differ = 0;
        points = 0;
        for (int y = 4; y < 1024; y += 12)
            for (int x = 4; x < 768; x += 12) {
                ++points;
                if (!near(capture(x, y), bare(x, y))) ++differ;
            }
        return differ;
    }

private:
    static std::uint32_t pixel(cairo_surface_t* s, int x, int y) {
        const auto* row = cairo_image_surface_get_data(s) + (1023 - y) * cairo_image_surface_get_stride(s);
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }
    bool fail(const std::string& why) {
        why_ = why;
        return false;
    }
    bool take(engine::Harness& h, engine::Node* activity) {
        std::filesystem::create_directories(dir_);
        if (!activity) return fail("no activity on screen");
        auto* panel = dynamic_cast<setting_panel*>(activity->getChildByName("setting_panel"));
        if (!panel) return fail("no setting_panel on the activity");
        const ActivityCalls& calls = panel->activityCalls();
        if (!calls.hideTools || !calls.showTools) return fail("the activity handed its panel no Hide_Tool or Show_Tool");
        if (!h.shot((dir_ / "live.png").string())) return fail("no shot of the frame");
        calls.hideTools();
        panel->setVisible(false);
        const bool bare = h.shot((dir_ / "bare.png").string());
        panel->setVisible(true);
        calls.showTools();
        if (!bare) return fail("no shot of the bare scene");
        const std::string files[3] = {capture_, (dir_ / "live.png").string(), (dir_ / "bare.png").string()};
        for (int i = 0; i < 3; ++i) {
            shots_[i] = cairo_image_surface_create_from_png(files[i].c_str());
            if (cairo_surface_status(shots_[i]) != CAIRO_STATUS_SUCCESS) return fail("cannot read " + files[i]);
            if (cairo_image_surface_get_width(shots_[i]) != 768 || cairo_image_surface_get_height(shots_[i]) != 1024)
                return fail(files[i] + " is not 768 x 1024");
            cairo_surface_flush(shots_[i]);
        }
        return true;
    }


    std::string tag_, capture_;
    std::filesystem::path dir_;
    cairo_surface_t* shots_[3] = {};
    bool ok_ = false;
    std::string why_;
};

}  // namespace gametest
