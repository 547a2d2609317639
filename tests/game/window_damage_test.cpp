// Window frames drawn only where they differ from the last one (the renderer's damage) must show
// exactly what drawing every frame whole shows. The same play is run twice through the headless
// clock, once with damage drawing and once without, into a window-sized target drawn every frame,
// and the two runs' frames are compared pixel for pixel: scrolling lists with their bursts, the
// overlay's fan, particles, the spa's rub into its face snapshot, the fades and the rays; at the
// default window's size and at two large ones.
#include "tests/support/PngFiles.h"
#include "tests/support/GameTestSupport.h"

#include <cstring>
#include <sstream>

#include "engine/render/Renderer.h"
#include "engine/scene/ParticleEmitter.h"

namespace gametest {
namespace {

using engine::Harness;
using engine::Renderer;

// The window's sizes: the default window of a 1080 × 1920 frame, every frame of each play; a
// maximised window on a 1440-line screen and a 1920-line one, from a little before what each
// play shows (their scaled copies are larger than their images there, past 768 × 1024 pixels).
struct WindowSize {
    int w, h;
    bool everyFrame;
};
const WindowSize kSizes[] = {{486, 864, true}, {1080, 1440, false}, {1440, 1920, false}};
void PrintTo(const WindowSize& s, std::ostream* out) { *out << s.w << " x " << s.h; }


// Pixels of `a` and `b` (RGB) that differ, and the box around them.
std::string differences(cairo_surface_t* a, cairo_surface_t* b) {
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    int n = 0, x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* ra = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
        const auto* rb = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < w; ++x)
            if ((ra[x] ^ rb[x]) & 0xFFFFFFu) {
                ++n;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    }
    std::ostringstream out;
    out << n << " pixels differ, within x " << x0 << ".." << x1 << ", y " << y0 << ".." << y1;
    return out.str();
}

struct Play {
    std::function<bool(Harness&)> setUp;    // to the screen, drawing nothing
    std::function<void(Harness&, int)> drive;  // input before frame i
    int frames;
    int drawnFrom = 0;  // at the large sizes, frames before this one are stepped without drawing
};

struct PlayRun {
    std::vector<std::uint64_t> hashes;
    cairo_surface_t* kept = nullptr;  // the frame at `keepAt`
    int limited = 0;                  // frames drawn only in part
    std::vector<bool> inPart;         // by frame
};

// Plays `play` with its frames drawn into a target of the window's size, with or without damage.
PlayRun run(const Play& play, const WindowSize& size, bool damage, int keepAt = -1) {
    PlayRun r;
    std::unique_ptr<Harness> h = testsupport::startGame();
    EXPECT_TRUE(play.setUp(*h)) << testsupport::screenRunning(*h);
    const int kW = size.w, kH = size.h;
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
    Renderer::instance().setWindowTarget(target);
    Renderer::instance().setDamageDrawing(damage);
    const int from = size.everyFrame ? 0 : play.drawnFrom;
    for (int i = 0; i < play.frames; ++i) {
        if (play.drive) play.drive(*h, i);
        h->setRenderEveryFrame(i >= from);
        h->stepFrames(1);
        if (i < from) {
            r.inPart.push_back(false);
            continue;
        }
        const Renderer::Damage d = Renderer::instance().takeWindowDamage();
        if (!d.whole) ++r.limited;
        r.inPart.push_back(!d.whole);
        r.hashes.push_back(testsupport::pixelHash(target));
        if (i == keepAt) {
            r.kept = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
            cairo_t* cr = cairo_create(r.kept);
            cairo_set_source_surface(cr, target, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_flush(r.kept);
            break;
        }
    }
    Renderer::instance().setWindowTarget(nullptr);
    Renderer::instance().setDamageDrawing(true);
    cairo_surface_destroy(target);
    h.reset();
    return r;
}

// Both runs frame by frame; at the first frame that differs, where. Returns the run in part.
// `minLimited`: frames drawn in part at the default size; at the large ones, a tenth of those
// drawn (particles and pulsing buttons reach over more of a larger frame's tiles).
// Bursts show where they are emitted, at the window's scale: frames in which they cover most of
// the picture are drawn whole.
PlayRun expectSameFrames(const std::string& what, const WindowSize& size, const Play& play, int minLimited) {
    PlayRun whole = run(play, size, false), damaged = run(play, size, true);
    const std::string at = what + " at " + std::to_string(size.w) + " x " + std::to_string(size.h);
    EXPECT_EQ(whole.hashes.size(), damaged.hashes.size()) << at;
    if (whole.hashes.size() != damaged.hashes.size()) return damaged;
    EXPECT_GE(damaged.limited, size.everyFrame ? minLimited : int(damaged.hashes.size()) / 10)
        << at << ": too few frames drawn only where they changed";
    EXPECT_EQ(whole.limited, 0) << at;
    const int from = size.everyFrame ? 0 : play.drawnFrom;
    for (std::size_t i = 0; i < whole.hashes.size(); ++i)
        if (whole.hashes[i] != damaged.hashes[i]) {
            const PlayRun a = run(play, size, false, from + int(i)), b = run(play, size, true, from + int(i));
            ADD_FAILURE() << at << ": frame " << from + int(i) << " of " << play.frames
                          << " drawn only where it changed is not the frame drawn whole: "
                          << differences(a.kept, b.kept);
            cairo_surface_destroy(a.kept);
            cairo_surface_destroy(b.kept);
            return damaged;
        }
    return damaged;
}

bool toLevel(Harness& h, int level, const std::string& scene) {
    return testsupport::toLevelSelection(h) && testsupport::toLevel(h, level, scene) && (h.advance(1.05), true);
}

// A list dragged up or down every 40 frames (its fling between), a free thumbnail tapped now
// and then for its burst.
void scrollAndTap(Harness& h, int i, int list) {
    const std::string name = "Thumb_Scroll[" + std::to_string(list) + "]";
    if (i % 40 == 0)
        if (const auto b = testsupport::boxOnScreen(h, name)) {
            const float x = b->centre().x, mid = b->centre().y, dy = (i / 40) % 2 ? 180.0f : -180.0f;
            h.beginDrag({x, mid - dy / 2}, {x, mid + dy / 2}, 0.3);
        }
    if (i % 40 == 30)
        if (const auto t = testsupport::boxOnScreen(h, "Thumb_Btn[" + std::to_string(list) + "][1]")) h.tap(t->centre());
}

class WindowDamage : public ::testing::TestWithParam<WindowSize> {};

TEST_P(WindowDamage, TitleFanAndFadesDrawnInPartAreTheFramesDrawnWhole) {
    // The title's buttons pulsing, then Play: the fade, the loading screen, the fade to level
    // selection and its rays turning (drawn whole: a turning image is not compared).
    expectSameFrames("title and fades", GetParam(),
                     {[](Harness& h) { h.advanceTo(1.5); return true; },
                      [](Harness& h, int i) {
                          if (i == 90) testsupport::tapOn(h, "Play_Btn");
                      },
                      150, 80},
                     50);
}

TEST_P(WindowDamage, MakeupListsScrollingWithBurstsAndTheFan) {
    expectSameFrames("makeup", GetParam(),
                     {[](Harness& h) { return toLevel(h, 2, "MackUpView"); },
                      [](Harness& h, int i) {
                          scrollAndTap(h, i, 0);
                          if (i == 130 || i == 200) testsupport::tapOn(h, "Setting_Btn");  // the fan out, and back
                      },
                      260, 150},
                     140);
}

TEST_P(WindowDamage, DressUpListScrolling) {
    expectSameFrames("dress-up", GetParam(),
                     {[](Harness& h) {
                          if (!toLevel(h, 3, "DressUpView")) return false;
                          testsupport::tapOn(h, "Panal_Tool[1]");
                          h.advance(0.5);
                          return true;
                      },
                      [](Harness& h, int i) { scrollAndTap(h, i, 1); }, 160, 100},
                     80);
}

TEST_P(WindowDamage, SpaAtRestAndTheSoapRubbingTheFaceSnapshot) {
    // The emitters at rest, then the soap picked up and rubbed along the cheeks, erasing the
    // face snapshot under it, then let go.
    const PlayRun r = expectSameFrames("spa", GetParam(),
                     {[](Harness& h) { return toLevel(h, 1, "SpaView"); },
                      [](Harness& h, int i) {
                          if (i == 30)
                              if (const auto b = testsupport::boxOnScreen(h, "Panel_Soap")) h.down(b->centre(), 0);
                          if (i > 30 && i < 110) {
                              const int k = (i - 31) % 20;
                              h.move({300 + 20.0f * float(k < 10 ? k : 20 - k), 560}, 0);
                          }
                          if (i == 110) h.up({300, 560}, 0);
                      },
                      150, 40},
                     15);
    // While it rubs, the snapshot's copy is painted again where the stamps went, and the frame
    // drawn again there alone.
    int rubbing = 0;
    for (int i = 31; i < 110 && i < int(r.inPart.size()); ++i) rubbing += r.inPart[i];
    EXPECT_GE(rubbing, 20) << "frames of the rub drawn in part";
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowDamage, ::testing::ValuesIn(kSizes), [](const auto& info) {
    return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
});

}  // namespace
}  // namespace gametest
