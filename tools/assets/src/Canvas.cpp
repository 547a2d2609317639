/*
 * Builds the paths, paints, labels and in-memory images that the asset art is made of, all through
 * cairo. An Image supplies the context: a caller picks its coordinate space, lays a path with one
 * of the shape functions, and a fill or stroke function then colours it, after which png() encodes
 * the pixels. Text uses one shared font, so loadFont must run before any text is drawn or
 * measured. Alongside the painting, noteBox turns boxes into image pixels and appends them to the
 * innermost FactRecorder alive on the thread, or does nothing when there is none.
 */
#include "Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace assets {

// The white it mixes towards carries this colour's own alpha, so only the three colour channels
// move.
Rgba Rgba::lighter(double t) const { return mix(*this, {1, 1, 1, a}, t); }
Rgba Rgba::darker(double t) const { return mix(*this, {0, 0, 0, a}, t); }

Rgba hex(uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

// Plain interpolation per channel with t not clamped: 0.2 to 0.6 at t = 0.25 gives 0.3.
Rgba mix(const Rgba& a, const Rgba& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Image::Image(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    // cairo reports failure through an error surface with a status, not a null pointer, so the
    // status has to be asked for.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a " + std::to_string(width) + "x" + std::to_string(height) + " image");
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
}

Image::~Image() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

// Clearing the source's pointers leaves its destructor nothing to destroy; otherwise both objects
// would release the same surface and context.
Image::Image(Image&& other) noexcept
    : width_(other.width_), height_(other.height_), surface_(other.surface_), cr_(other.cr_) {
    other.surface_ = nullptr;
    other.cr_ = nullptr;
}

// Replaces the whole transform, dropping any earlier one. For a 100x50 image centred on (368,
// 503), that point lands on pixel (50, 25), and (368, 513) lands on (50, 15), ten pixels higher.
void Image::designSpace(double cx, double cy) const {
    cairo_matrix_t m;
    // x_px = x - cx + w/2, y_px = h/2 - (y - cy)
    cairo_matrix_init(&m, 1, 0, 0, -1, width_ / 2.0 - cx, height_ / 2.0 + cy);
    cairo_set_matrix(cr_, &m);
}

void Image::pixelSpace() const { cairo_identity_matrix(cr_); }

std::vector<uint8_t> Image::png() const {
    cairo_surface_flush(surface_);
    std::vector<uint8_t> out;
    // cairo may hand over the PNG in several pieces, so each is appended in order.
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* v = static_cast<std::vector<uint8_t>*>(closure);
        v->insert(v->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(surface_, write, &out) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("PNG encoding failed");
    return out;
}

bool Image::touchesEdge() const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // The pixel is read as one native 32-bit value, which puts alpha in the top byte on either
    // byte order.
    auto alpha = [&](int x, int y) {
        uint32_t px;
        std::memcpy(&px, data + y * stride + x * 4, 4);
        return px >> 24;
    };
    // Alpha up to 8 of 255 is tolerated as empty; 9 counts as touching.
    for (int x = 0; x < width_; ++x)
        if (alpha(x, 0) > 8 || alpha(x, height_ - 1) > 8) return true;
    for (int y = 0; y < height_; ++y)
        if (alpha(0, y) > 8 || alpha(width_ - 1, y) > 8) return true;
    return false;
}

namespace {
cairo_font_face_t* gFont = nullptr;
}

void loadFont(const std::string& path) {
    static std::once_flag once;
    // The first successful call fixes the font, and later paths are ignored. An exception leaves
    // the flag unset, so a later call tries again.
    std::call_once(once, [&] {
        FT_Library lib;
        FT_Face face;
        if (FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, path.c_str(), 0, &face) != 0)
            throw std::runtime_error("cannot load the font " + path);
        // The face lives for the whole run of the generator, as does the library.
        gFont = cairo_ft_font_face_create_for_ft_face(face, 0);
    });
}

void setColor(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void fillWith(cairo_t* cr, const Rgba& c) {
    setColor(cr, c);
    cairo_fill(cr);
}

void fillKeep(cairo_t* cr, const Rgba& c) {
    setColor(cr, c);
    cairo_fill_preserve(cr);
}

void strokeWith(cairo_t* cr, const Rgba& c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// The stroke straddles the path and is painted last: a width of 4 covers 2 units of the fill's
// edge and reaches 2 outside.
void fillAndStroke(cairo_t* cr, const Rgba& fill, const Rgba& line, double width) {
    fillKeep(cr, fill);
    strokeWith(cr, line, width);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius so that opposite corners cannot overlap: a 40x20 box asked for 15 gets 10.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path survives the restore while the scaling does not, so a later stroke has an even
    // width all round.
    cairo_restore(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double angle) {
    cairo_new_sub_path(cr);
    // Tips fall on even steps and notches on odd ones: five points give ten vertices, 36 degrees
    // apart.
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        const double a = angle + i * M_PI / points;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void heart(cairo_t* cr, double cx, double cy, double size) {
    const double s = size / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.95);
    cairo_curve_to(cr, cx - s * 1.35, cy + s * 0.05, cx - s * 0.95, cy - s * 1.1, cx, cy - s * 0.45);
    cairo_curve_to(cr, cx + s * 0.95, cy - s * 1.1, cx + s * 1.35, cy + s * 0.05, cx, cy + s * 0.95);
    cairo_close_path(cr);
}

void blob(cairo_t* cr, double cx, double cy, double r, double roughness, Rand& rnd) {
    constexpr int n = 9;
    double radius[n];
    // Roughness 1 gives radii from half of r up to one and a half. Nine numbers are drawn from
    // rnd, so changing n shifts everything the caller scatters afterwards.
    for (double& v : radius) v = r * (1 + roughness * rnd.range(-0.5, 0.5));
    auto pt = [&](int i, double& x, double& y) {
        const double a = 2 * M_PI * i / n;
        x = cx + radius[i % n] * std::cos(a);
        y = cy + radius[i % n] * std::sin(a);
    };
    cairo_new_sub_path(cr);
    double x0, y0, x1, y1;
    pt(0, x0, y0);
    pt(1, x1, y1);
    cairo_move_to(cr, (x0 + x1) / 2, (y0 + y1) / 2);
    // Each curve runs from one edge's midpoint to the next with the vertex between as both control
    // points, so neighbours meet along the same edge without a corner. The last step asks for
    // point 10, which wraps to point 1 and ends where the path began.
    for (int i = 1; i <= n; ++i) {
        double xa, ya, xb, yb;
        pt(i, xa, ya);
        pt(i + 1, xb, yb);
        cairo_curve_to(cr, xa, ya, xa, ya, (xa + xb) / 2, (ya + yb) / 2);
    }
    cairo_close_path(cr);
}

void fillGradient(cairo_t* cr, double x0, double y0, const Rgba& c0, double x1, double y1, const Rgba& c1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, c0.r, c0.g, c0.b, c0.a);
    cairo_pattern_add_color_stop_rgba(p, 1, c1.r, c1.g, c1.b, c1.a);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern; this releases only the local one.
    cairo_pattern_destroy(p);
}

void fillRadial(cairo_t* cr, double cx, double cy, double r, const Rgba& c0, const Rgba& c1) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c0.r, c0.g, c0.b, c0.a);
    cairo_pattern_add_color_stop_rgba(p, 1, c1.r, c1.g, c1.b, c1.a);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void glow(cairo_t* cr, double cx, double cy, double r, const Rgba& c) {
    circle(cr, cx, cy, r);
    fillRadial(cr, cx, cy, r, c, c.withAlpha(0));
}

namespace {
// Switches to an upright space at the device position of (x, y), keeping the current scale.
void uprightAt(cairo_t* cr, double x, double y) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Column lengths give the scale without rotation or sign, so design space's -1 for y becomes 1
    // and the text is not mirrored.
    const double sx = std::hypot(m.xx, m.yx), sy = std::hypot(m.xy, m.yy);
    cairo_user_to_device(cr, &x, &y);
    cairo_identity_matrix(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, sx, sy);
}
}  // namespace

namespace {
thread_local FactRecorder* gRecorder = nullptr;
}

// Recorders form a stack through outer_, so they must be destroyed in reverse order of creation.
FactRecorder::FactRecorder() : outer_(gRecorder) {
    cairo_matrix_init_identity(&map_);
    gRecorder = this;
}

FactRecorder::~FactRecorder() { gRecorder = outer_; }

// With dx = 10 and sx = 0.5, scratch pixel x = 40 becomes 30, then passes through the mapping
// already in force. Mappings therefore nest, and each must end before the recorder it changed
// does.
FactMapping::FactMapping(double dx, double dy, double sx, double sy) {
    cairo_matrix_init_identity(&saved_);
    if (!gRecorder) return;
    saved_ = gRecorder->map_;
    cairo_matrix_t paste;
    cairo_matrix_init(&paste, sx, 0, 0, sy, dx, dy);
    // First into the outer drawing's device space, then on as that one maps.
    cairo_matrix_multiply(&gRecorder->map_, &paste, &saved_);
}

FactMapping::~FactMapping() {
    if (gRecorder) gRecorder->map_ = saved_;
}

void noteBox(cairo_t* cr, std::string_view kind, double x, double y, double w, double h, std::string_view text) {
    if (!gRecorder) return;
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    // All four corners are mapped because a flip or rotation can make any of them the extreme one.
    for (auto [px, py] : {std::pair{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}}) {
        cairo_user_to_device(cr, &px, &py);
        cairo_matrix_transform_point(&gRecorder->map_, &px, &py);
        x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
    }
    gRecorder->facts_.push_back({std::string(kind), std::string(text), x0, y0, x1 - x0, y1 - y0});
}

namespace {
void drawText(cairo_t* cr, std::string_view s, double x, double y, double size, const Rgba& color,
              const Rgba& outline, double outlineWidth, bool noted) {
    if (!gFont) throw std::runtime_error("text drawn before loadFont");
    const std::string str(s);
    cairo_save(cr);
    uprightAt(cr, x, y);
    cairo_set_font_face(cr, gFont);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, str.c_str(), &e);
    // Shifts the pen so the ink, not the pen origin, is centred: with a bearing of 2 and a width
    // of 40 it starts at -22, and the ink spans -20 to 20.
    cairo_move_to(cr, -e.x_bearing - e.width / 2, -e.y_bearing - e.height / 2);
    // The glyphs' ink, without the outline: what the height a player reads is measured on.
    if (noted) noteBox(cr, "text", -e.width / 2, -e.height / 2, e.width, e.height, s);
    cairo_text_path(cr, str.c_str());
    if (outlineWidth > 0) {
        setColor(cr, outline);
        // The fill painted afterwards hides the inner half of the stroke, so the width is doubled:
        // an outline of 3 strokes 6 and shows 3.
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    fillWith(cr, color);
    cairo_restore(cr);
}
}  // namespace

void text(cairo_t* cr, std::string_view s, double x, double y, double size, const Rgba& color,
          const Rgba& outline, double outlineWidth) {
    drawText(cr, s, x, y, size, color, outline, outlineWidth, true);
}

void lettering(cairo_t* cr, std::string_view s, double x, double y, double size, const Rgba& color) {
    drawText(cr, s, x, y, size, color, {}, 0, false);
}

double textAdvance(cairo_t* cr, std::string_view s, double size) {
    if (!gFont) throw std::runtime_error("text measured before loadFont");
    const std::string str(s);
    cairo_save(cr);
    cairo_set_font_face(cr, gFont);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, str.c_str(), &e);
    cairo_restore(cr);
    return e.x_advance;
}

double fitText(cairo_t* cr, std::string_view s, double size, double maxWidth) {
    const double advance = textAdvance(cr, s, size);
    // Advance is taken to grow in proportion to size: 200 wide at size 40 with 150 allowed gives
    // 30. Empty text has no advance and keeps its size for any non-negative maxWidth, without a
    // division.
    return advance > maxWidth ? size * maxWidth / advance : size;
}

}  // namespace assets
