// Shots written by the workers off the game's thread (as the runner writes them): each file
// holds the pixels of its own moment, whole once the writer has finished, and the same file shot
// twice ends up with the later picture; a file that cannot be written is told at once or at the
// finish, and nothing cut off is left under its name.
#include "tests/support/GameTestSupport.h"

#include <cairo.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/platform/FileUtils.h"
#include "engine/runner/FrameImage.h"
#include "engine/runner/ShotWriter.h"
#include "engine/scene/Director.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

bool samePixels(const std::string& a, const std::string& b) {
    cairo_surface_t* x = cairo_image_surface_create_from_png(a.c_str());
    cairo_surface_t* y = cairo_image_surface_create_from_png(b.c_str());
    const int h = cairo_image_surface_get_height(x), stride = cairo_image_surface_get_stride(x);
    const bool same = cairo_surface_status(x) == CAIRO_STATUS_SUCCESS && cairo_surface_status(y) == CAIRO_STATUS_SUCCESS &&
                      h > 0 && h == cairo_image_surface_get_height(y) && stride == cairo_image_surface_get_stride(y) &&
                      std::memcmp(cairo_image_surface_get_data(x), cairo_image_surface_get_data(y), size_t(stride) * size_t(h)) == 0;
    cairo_surface_destroy(x);
    cairo_surface_destroy(y);
    return same;
}

// `frame` written at once, as a file to compare with.
void writeNow(cairo_surface_t* frame, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    EXPECT_TRUE(engine::writePngFast(frame, f, nullptr));
    std::fclose(f);
}

TEST_F(GameTest, ShotsWrittenInTheBackgroundHoldThePixelsOfTheirOwnMoment) {
    startGame();
    const std::string dir = engine::FileUtils::instance().getWritablePath() + "/";
    const engine::Size frame = engine::Director::instance().getFrameSize();
    engine::ShotWriter writer(2);
    // At each moment (the title slides in: every frame differs) the frame as shown goes to the
    // workers, and is written at once beside; one file is shot at the first and the last moment.
    for (int i = 0; i < 4; ++i) {
        h->advanceTo(0.3 + 0.2 * i);
        cairo_surface_t* shown = engine::frameAsShown(frame, h->now(), nullptr);
        ASSERT_TRUE(shown);
        writeNow(shown, dir + "now" + std::to_string(i) + ".png");
        if (i == 0 || i == 3) {
            ASSERT_TRUE(writer.submit(cairo_surface_reference(shown), dir + "twice.png", nullptr));
        }
        ASSERT_TRUE(writer.submit(shown, dir + "bg" + std::to_string(i) + ".png", nullptr));
    }
    EXPECT_TRUE(writer.finish().empty());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(samePixels(dir + "now" + std::to_string(i) + ".png", dir + "bg" + std::to_string(i) + ".png"))
            << i;
    EXPECT_FALSE(samePixels(dir + "now0.png", dir + "now3.png")) << "the moments differ";
    EXPECT_TRUE(samePixels(dir + "now3.png", dir + "twice.png"));
    // And the shots are the frames cairo's own writer would give, pixel for pixel.
    cairo_surface_t* shown = engine::frameAsShown(frame, h->now(), nullptr);
    writeNow(shown, dir + "fast.png");
    cairo_surface_write_to_png(shown, (dir + "cairo.png").c_str());
    EXPECT_TRUE(samePixels(dir + "fast.png", dir + "cairo.png"));
    cairo_surface_destroy(shown);
}

TEST_F(GameTest, ABackgroundShotThatCannotBeWrittenIsToldAndLeavesNoFile) {
    startGame();
    h->setShotsInBackground(true);
    h->advanceTo(0.5);
    const TraceMark m = mark();
    // A folder that is not there: told at once.
    EXPECT_FALSE(h->shot(engine::FileUtils::instance().getWritablePath() + "/no/such/folder/x.png"));
    // A file that cannot grow past a few bytes (the process's file size limit): it opens, the
    // write fails on the worker, the finish says so and nothing is left under the name.
    const std::string big = engine::FileUtils::instance().getWritablePath() + "/cut.png";
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit was{};
    getrlimit(RLIMIT_FSIZE, &was);
    rlimit small = was;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_TRUE(h->shot(big));
    const bool finished = h->finishShots();
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(fs::exists(big));
    const std::vector<Json> errors = traceSince(m, "error");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].value("text", "").find("no/such/folder/x.png"), std::string::npos);
    EXPECT_NE(errors[1].value("text", "").find("cut.png"), std::string::npos);
    EXPECT_TRUE(h->finishShots()) << "each failure is told once";
}

}  // namespace
}  // namespace gametest
