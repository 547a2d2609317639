/*
 * Wraps a cairo surface and keeps its own record of the clips, so the cairo context can be thrown
 * away and rebuilt after a failed draw. Clips are pushed and popped in step on three stacks:
 * cairo's saved states, clips_ and clipKeys_. Beside them, clip_ holds a bounding box that
 * mayTouch uses, with the limit boxes, to skip draws that cannot show. While recording, clip
 * changes are also hashed into the digest and the clip keys.
 */
#include "engine/graphics/DrawContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace engine {

// Takes its own reference, which the destructor or a replacement in settle() gives back.
DrawContext::DrawContext(cairo_surface_t* surface)
    : surface_(cairo_surface_reference(surface)),
      cr_(cairo_create(surface)),
      width_(cairo_image_surface_get_width(surface)),
      height_(cairo_image_surface_get_height(surface)),
      clip_(0, 0, float(width_), float(height_)) {}

DrawContext::~DrawContext() {
    cairo_destroy(cr_);
    for (Clip& c : clips_)
        if (c.path) cairo_path_destroy(c.path);
    cairo_surface_destroy(surface_);
}

cairo_matrix_t DrawContext::deviceMatrix(const AffineTransform& t) const {
    // Design y-up to surface y-down: y' = height − y.
    cairo_matrix_t m;
    // Negating b and d flips the vertical axis: at height 600, a translation to (10, 20) puts the
    // origin at (10, 580).
    cairo_matrix_init(&m, t.a, -t.b, t.c, -t.d, t.tx, double(height_) - t.ty);
    return m;
}

std::uint64_t DrawContext::hashBytes(std::uint64_t h, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    auto step = [&h](std::uint64_t v) {
        h = (h ^ v) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    };
    for (; bytes >= 8; p += 8, bytes -= 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        step(v);
    }
    if (bytes > 0) {
        std::uint64_t v = 0;
        std::memcpy(&v, p, bytes);
        // The last 1 to 7 bytes are padded with zeros, so their count is mixed in to tell padding
        // from real zero bytes.
        step(v ^ (std::uint64_t(bytes) << 56));
    }
    return h;
}

void DrawContext::mix(const void* data, std::size_t bytes) { digest_ = hashBytes(digest_, data, bytes); }

// The inverse's entries are those of m divided by the determinant, so the limit is multiplied by
// it instead. A scale of 0.001 has determinant 1e-6 and limit 0.01, and passes; 0.00001 has limit
// 1e-6, and fails.
bool DrawContext::isShowable(const cairo_matrix_t& m) {
    const double det = m.xx * m.yy - m.xy * m.yx;
    if (!std::isfinite(det) || det == 0 || !std::isfinite(m.x0) || !std::isfinite(m.y0)) return false;
    // The inverse's linear part: how many image pixels one surface pixel spans.
    const double limit = kMaxShrink * std::fabs(det);
    return std::fabs(m.xx) <= limit && std::fabs(m.xy) <= limit && std::fabs(m.yx) <= limit &&
           std::fabs(m.yy) <= limit;
}

bool DrawContext::settle() {
    const cairo_status_t context = cairo_status(cr_), surface = cairo_surface_status(surface_);
    if (context == CAIRO_STATUS_SUCCESS && surface == CAIRO_STATUS_SUCCESS) return true;
    ++failed_;
    // The surface's error comes first, as it decides whether a new surface is needed.
    const cairo_status_t status = surface != CAIRO_STATUS_SUCCESS ? surface : context;
    engineErrorOnce(std::string("a draw failed and was left out (") + cairo_status_to_string(status) + ")");
    if (surface != CAIRO_STATUS_SUCCESS && width_ > 0 && height_ > 0) {
        // A spoilt surface refuses every later draw: carry its pixels over to a fresh one.
        const cairo_format_t format = cairo_image_surface_get_format(surface_);
        cairo_surface_t* fresh = cairo_image_surface_create(format, width_, height_);
        const unsigned char* from = cairo_image_surface_get_data(surface_);
        const int fromStride = cairo_image_surface_get_stride(surface_);
        if (cairo_surface_status(fresh) == CAIRO_STATUS_SUCCESS && from &&
            fromStride == cairo_image_surface_get_stride(fresh)) {
            cairo_surface_flush(fresh);
            std::memcpy(cairo_image_surface_get_data(fresh), from, size_t(fromStride) * size_t(height_));
            cairo_surface_mark_dirty(fresh);
        }
        // Released only after the copy, since `from` points into its pixels. The fresh surface
        // takes over even if nothing could be copied, and is then blank.
        cairo_surface_destroy(surface_);
        surface_ = fresh;
    }
    // A cairo context cannot leave its error state, so a new one is needed even when the surface
    // is sound.
    rebuild();
    return false;
}

void DrawContext::limitTo(const std::vector<PixelBox>& boxes) {
    limits_ = boxes;
    limited_ = true;
    // Starts inside out, so the first box sets all four sides.
    limitBounds_ = {width_, height_, 0, 0};
    for (const PixelBox& b : limits_) {
        limitBounds_.x0 = std::min(limitBounds_.x0, b.x0), limitBounds_.y0 = std::min(limitBounds_.y0, b.y0);
        limitBounds_.x1 = std::max(limitBounds_.x1, b.x1), limitBounds_.y1 = std::max(limitBounds_.y1, b.y1);
    }
}

bool DrawContext::reaches(const Rect& box, const PixelBox& limit) {
    // A filtered image reaches about a pixel past its box.
    const float x0 = box.getMinX() - 2, y0 = box.getMinY() - 2, x1 = box.getMaxX() + 2, y1 = box.getMaxY() + 2;
    return x1 > float(limit.x0) && x0 < float(limit.x1) && y1 > float(limit.y0) && y0 < float(limit.y1);
}

bool DrawContext::mayTouch(const Rect& box) const {
    if (isEmpty(intersection(box, clip_))) return false;
    if (!limited_) return true;
    // Inside eachLimit only the box at hand counts; the other boxes get their own pass.
    if (inLimit_) return reaches(box, current_);
    // A quick test against the box around all limits, before trying them one by one.
    if (!reaches(box, limitBounds_)) return false;
    for (const PixelBox& b : limits_)
        if (reaches(box, b)) return true;
    return false;
}

PixelBox pixelBoxOf(const Rect& r, int margin, const PixelBox& limit) {
    // Written as a negation so that a NaN size also gives the empty box.
    if (!(r.size.width > 0 && r.size.height > 0)) return {};
    // Keeps huge coordinates within int, with room left for the margin.
    auto clampInt = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
    // Rounds outward: x from 2.3 to 4.1 with margin 1 becomes 1 to 6.
    PixelBox b{clampInt(std::floor(r.getMinX())) - margin, clampInt(std::floor(r.getMinY())) - margin,
               clampInt(std::ceil(r.getMaxX())) + margin, clampInt(std::ceil(r.getMaxY())) + margin};
    b.x0 = std::max(b.x0, limit.x0), b.y0 = std::max(b.y0, limit.y0);
    b.x1 = std::min(b.x1, limit.x1), b.y1 = std::min(b.y1, limit.y1);
    return b.empty() ? PixelBox{} : b;
}

void DrawContext::rebuild() {
    // eachLimit compares this count to learn that its saved state went away with the old context.
    ++rebuilds_;
    cairo_destroy(cr_);
    cr_ = cairo_create(surface_);
    // Replayed oldest first with one save each, so later popClip calls still find a state to
    // restore.
    for (const Clip& c : clips_) {
        cairo_save(cr_);
        applyClip(c);
    }
}

void DrawContext::applyClip(const Clip& clip) {
    cairo_new_path(cr_);
    if (!clip.path) {
        // A collapsed clip shows nothing.
        cairo_identity_matrix(cr_);
        cairo_rectangle(cr_, 0, 0, 0, 0);
    } else {
        // The path was copied in this matrix's space, so the matrix must be set before the path is
        // appended.
        cairo_set_matrix(cr_, &clip.matrix);
        cairo_append_path(cr_, clip.path);
    }
    cairo_clip(cr_);
}

void DrawContext::pushClipPath(const std::function<void(cairo_t*)>& trace, const AffineTransform& nodeToDesign,
                               const Rect* rect) {
    // Remembers the current bounds for popClip to put back.
    Clip clip{deviceMatrix(nodeToDesign), nullptr, clip_};
    cairo_save(cr_);
    const bool collapsed = !isShowable(clip.matrix) || (rect && !(rect->size.width > 0 && rect->size.height > 0));
    // The clip's key: the key of the clips it goes under, mixed with what this one is.
    std::uint64_t key = clipKey() ^ 0x9e3779b97f4a7c15ull;
    auto mixKey = [&key](const void* data, std::size_t bytes) { key = hashBytes(key, data, bytes); };
    if (collapsed) {
        if (recording_) {
            mixValue(collapsed);
            mixKey(&collapsed, sizeof collapsed);
        }
        applyClip(clip);
        clip_ = {0, 0, 0, 0};
    } else {
        cairo_set_matrix(cr_, &clip.matrix);
        cairo_new_path(cr_);
        trace(cr_);
        // Copied before cairo_clip, which consumes the current path.
        clip.path = cairo_copy_path(cr_);
        if (recording_) {
            mixValue(clip.matrix);
            mixKey(&clip.matrix, sizeof clip.matrix);
            // Headers leave half of their union unset: mix the fields, not the bytes.
            for (int i = 0; i < clip.path->num_data; i += clip.path->data[i].header.length) {
                const cairo_path_data_t& h = clip.path->data[i];
                mixValue(h.header.type);
                mixKey(&h.header.type, sizeof h.header.type);
                // The length counts the header too, so points start at 1: a line has length 2 and
                // one point, a curve 4 and three.
                for (int k = 1; k < h.header.length; ++k) {
                    mixValue(clip.path->data[i + k].point.x);
                    mixValue(clip.path->data[i + k].point.y);
                    mixKey(&clip.path->data[i + k].point.x, sizeof(double));
                    mixKey(&clip.path->data[i + k].point.y, sizeof(double));
                }
                if (h.header.length <= 0) break;
            }
        }
        cairo_clip(cr_);
        // A traced path leaves the bounds as they were: culling may then keep a hidden draw but
        // never drops a visible one.
        if (rect) clip_ = intersection(clip_, deviceBounds(clip.matrix, rect->size.width, rect->size.height));
    }
    clips_.push_back(clip);
    // Pushed even when not recording, to stay level with clips_.
    clipKeys_.push_back(key);
}

void pushClip(DrawContext& ctx, const Rect& rect, const AffineTransform& nodeToDesign) {
    const double w = rect.size.width, h = rect.size.height;
    // Traced from (0, 0) with the rectangle's origin moved into the transform, because
    // deviceBounds measures from (0, 0) as well.
    ctx.pushClipPath([w, h](cairo_t* cr) { cairo_rectangle(cr, 0, 0, w, h); },
                     nodeToDesign * AffineTransform::translation(rect.origin.x, rect.origin.y), &rect);
}

void pushClip(DrawContext& ctx, const std::function<void(cairo_t*)>& trace, const AffineTransform& nodeToDesign) {
    ctx.pushClipPath(trace, nodeToDesign, nullptr);
}

void popClip(DrawContext& ctx) {
    if (ctx.clips_.empty()) return;
    // Marks the pop, so a draw inside the clip and the same draw after it give different digests.
    if (ctx.recording_) ctx.mixValue('p');
    cairo_restore(ctx.cr_);
    if (ctx.clips_.back().path) cairo_path_destroy(ctx.clips_.back().path);
    ctx.clip_ = ctx.clips_.back().previous;
    ctx.clips_.pop_back();
    ctx.clipKeys_.pop_back();
}

// Any corner may be the outermost once turned, so all four are transformed: a 10 × 20 image under
// a quarter turn gives a 20 × 10 box.
Rect deviceBounds(const cairo_matrix_t& m, double w, double h) {
    double xs[4] = {0, w, 0, w}, ys[4] = {0, 0, h, h};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < 4; ++i) {
        double x = xs[i], y = ys[i];
        cairo_matrix_transform_point(&m, &x, &y);
        x0 = std::min(x0, x); x1 = std::max(x1, x);
        y0 = std::min(y0, y); y1 = std::max(y1, y);
    }
    return {float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
}

Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    // Boxes that only share an edge count as apart; the zero size is what isEmpty looks for.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
