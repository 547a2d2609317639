// The soap's stroke in the window: every stamp erases the face snapshot under the brush, and the
// window shows the snapshot from its copy at the window's scale, which is painted again only in
// the band the stamps touched. What the player sees must be what a copy made anew from the whole
// snapshot shows, row for row.
#include <sstream>

#include "tests/support/FrameDifference.h"
#include "tests/support/SpaTestSupport.h"

#include "engine/graphics/ImageDraw.h"
#include "engine/render/Renderer.h"
#include "engine/scene/RenderTarget.h"

namespace gametest {
namespace {

using engine::Renderer;

// The window's pixels, w × h, drawn into as the window draws every frame.
struct WindowTarget {
    WindowTarget(int w, int h) : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)) {
        Renderer::instance().setWindowTarget(surface);
    }
    ~WindowTarget() {
        Renderer::instance().setWindowTarget(nullptr);
        cairo_surface_destroy(surface);
    }
    // The frame as it stands drawn again (the scene not stepped), and copied out.
    cairo_surface_t* redraw() const {
        Renderer::instance().redrawWindowFrame();
        Renderer::instance().renderFrame(true);
        return frametest::copyOf(surface);
    }
    cairo_surface_t* surface;
};

// The rows in which two frames of one size differ, as "row (first column, channel levels)".
std::string differingRows(cairo_surface_t* a, cairo_surface_t* b, int& count) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    std::ostringstream out;
    count = 0;
    for (int y = 0; y < h; ++y) {
        const auto* ra = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
        const auto* rb = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < w; ++x) {
            if ((ra[x] & 0xFFFFFF) == (rb[x] & 0xFFFFFF)) continue;
            if (++count <= 8) out << " row " << y << " (x " << x << ": " << std::hex << (ra[x] & 0xFFFFFF) << " vs "
                                  << (rb[x] & 0xFFFFFF) << std::dec << ")";
            break;
        }
    }
    return out.str();
}

class SpaRubTest : public SpaPlayTest {
protected:
    // The soap picked up and rubbed along `path` (finger points), one frame a point, the window
    // drawing every frame.
    void rub(const std::vector<Vec2>& path) {
        for (Vec2 p : path) moveFinger(p);
    }
    cairo_surface_t* snapshotImage() const { return v->Face_Snapshot->getTexture()->surface(); }
};

// Strokes that touch the band's edges: a slow one (a stamp or two a frame, the band a brush
// high), a fast diagonal one (the band many brushes high), one along the snapshot's top and
// bottom edges, each at the default window of a 1080 × 1920 frame and at the 3:4 one.
TEST_F(SpaRubTest, TheWindowShowsTheRubbedSnapshotAsACopyMadeAnewWould) {
    press("Panel_Soap");
    ASSERT_TRUE(v->isToolPicked);
    ASSERT_EQ(v->Tool_No, 1);
    h->setRenderEveryFrame(true);
    const std::vector<std::vector<Vec2>> strokes = {
        {{300, 560}, {301, 560}, {303, 561}, {306, 563}, {310, 566}},
        {{250, 400}, {330, 470}, {420, 560}, {520, 650}, {600, 720}},
        {{100, 1010}, {400, 1020}, {700, 1015}, {650, 10}, {300, 2}, {20, 30}},
    };
    for (auto [w, hgt] : {std::pair{486, 864}, std::pair{648, 864}}) {
        WindowTarget window(w, hgt);
        // A few frames first, so the snapshot has its copy at this scale.
        moveFinger({200, 300});
        moveFinger({200, 300});
        moveFinger({200, 300});
        for (const std::vector<Vec2>& stroke : strokes) {
            const std::uint64_t before = v->Face_Snapshot->drawCount();
            cairo_surface_t* prior = window.redraw();
            rub(stroke);
            ASSERT_GT(v->Face_Snapshot->drawCount(), before) << "the stroke stamped";
            cairo_surface_t* banded = window.redraw();
            int rubbed = 0;
            differingRows(prior, banded, rubbed);
            EXPECT_GT(rubbed, 20) << "the rub shows in the window";
            cairo_surface_destroy(prior);
            // The same snapshot with its copy made anew: the first frame after a change of the
            // whole image draws it filtered, the next makes the copy and draws from it.
            engine::imageChanged(snapshotImage());
            cairo_surface_destroy(window.redraw());
            cairo_surface_t* anew = window.redraw();
            int rows = 0;
            const std::string where = differingRows(banded, anew, rows);
            EXPECT_EQ(rows, 0) << w << "x" << hgt << " after the stroke from " << stroke.front().x << ","
                               << stroke.front().y << ":" << where;
            cairo_surface_destroy(banded);
            cairo_surface_destroy(anew);
        }
    }
}

}  // namespace
}  // namespace gametest
