// A screen whose backdrop fills the frame shows its own colours out to the window's outermost
// pixels. Filtered past its edges as transparent, a full-window image's scaled copy (or its
// direct draw, before the copy is made) fades its outermost ring of pixels out, and the window
// shows a dark one-pixel frame around the picture (about 14 % darker at 1080 × 1440, 24 % at
// 1440 × 1920). The shot's stretch of the design-size frame to the window pads its edges: the
// window frame's edges must come out as the stretch's do, relative to the lines next to them.
#include "tests/support/FrameDifference.h"
#include "tests/support/GameTestSupport.h"

#include <sstream>

#include "engine/render/Renderer.h"

namespace gametest {
namespace {

using engine::Harness;
using engine::Renderer;

struct Size {
    int w, h;
};
void PrintTo(const Size& s, std::ostream* out) { *out << s.w << " x " << s.h; }

// The mean of R + G + B along a line of `s`: row or column `at`.
double lineMean(cairo_surface_t* s, bool row, int at) {
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int n = row ? w : h;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const int x = row ? i : at, y = row ? at : i;
        const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride)[x];
        sum += double((p >> 16) & 0xFF) + double((p >> 8) & 0xFF) + double(p & 0xFF);
    }
    return sum / n;
}

// Each outermost line's mean brightness and the line's next to it: top, bottom, left, right.
struct Edges {
    double edge[4], next[4];
};
Edges edgesOf(cairo_surface_t* s) {
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    return {{lineMean(s, true, 0), lineMean(s, true, h - 1), lineMean(s, false, 0), lineMean(s, false, w - 1)},
            {lineMean(s, true, 1), lineMean(s, true, h - 2), lineMean(s, false, 1), lineMean(s, false, w - 2)}};
}

// The window frame's edges against the stretch's: each outermost line steps from the line next
// to it as the stretch's does (the image's own gradient), within a level a channel on average.
void expectEdgesAsStretched(const std::string& what, cairo_surface_t* window, cairo_surface_t* shot) {
    const Edges a = edgesOf(window), b = edgesOf(shot);
    const char* side[] = {"top row", "bottom row", "left column", "right column"};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a.edge[i] - a.next[i], b.edge[i] - b.next[i], 3.0)
            << what << ", " << side[i] << " (R + G + B, mean): the window's outermost line " << a.edge[i]
            << " against " << a.next[i] << " next to it (" << a.edge[i] / a.next[i] << "); the stretched shot's "
            << b.edge[i] << " against " << b.next[i] << " (" << b.edge[i] / b.next[i] << ")";
}

// Draws window frames of `size` on the screen `setUp` goes to: the first (drawn from the images
// themselves: no scaled copy yet) and one a few frames on (from the copies), each against the
// shot's stretch of the same moment.
void checkScreen(const std::string& what, const Size& size, const std::function<bool(Harness&)>& setUp) {
    std::unique_ptr<Harness> h = testsupport::startGame();
    ASSERT_TRUE(setUp(*h)) << testsupport::screenRunning(*h);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.w, size.h);
    Renderer::instance().setWindowTarget(target);
    h->setRenderEveryFrame(true);
    const std::string at = what + " at " + std::to_string(size.w) + " x " + std::to_string(size.h);
    for (int frame : {1, 4}) {
        h->stepFrames(frame == 1 ? 1 : 3);
        Renderer::instance().setWindowTarget(nullptr);
        cairo_surface_t* shot = frametest::stretchedShot(size.w, size.h);
        expectEdgesAsStretched(at + ", window frame " + std::to_string(frame), target, shot);
        cairo_surface_destroy(shot);
        Renderer::instance().setWindowTarget(target);
        Renderer::instance().redrawWindowFrame();
    }
    Renderer::instance().setWindowTarget(nullptr);
    cairo_surface_destroy(target);
}

class WindowEdges : public ::testing::TestWithParam<Size> {};

TEST_P(WindowEdges, FullFrameBackdropsKeepTheirColourToTheOutermostPixels) {
    checkScreen("the title", GetParam(), [](Harness& h) { return h.advanceTo(3.0), true; });
    checkScreen("level selection", GetParam(), [](Harness& h) { return testsupport::toLevelSelection(h); });
    checkScreen("the spa", GetParam(), [](Harness& h) {
        return testsupport::toLevelSelection(h) && testsupport::toLevel(h, 1, "SpaView") && (h.advance(1.05), true);
    });
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowEdges, ::testing::Values(Size{648, 864}, Size{1080, 1440}, Size{1440, 1920}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

}  // namespace
}  // namespace gametest
