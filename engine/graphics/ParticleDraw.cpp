#include "engine/graphics/ParticleDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/graphics/DrawContext.h"
#include "engine/graphics/ImageDraw.h"
#include "engine/graphics/SurfaceCache.h"

namespace engine {

namespace {

// Particles are small and many, and a rotated or scaled composite takes pixman's slow general
// path (several times the cost of a plain one). So each particle is drawn from a copy of its
// texture already scaled to whole pixels and turned to the nearest 5 degrees, composited at a
// whole-pixel position on the fast path. Copies are kept in the texture's surface cache and
// made only when a size or angle first appears; the cache's budget bounds their memory.
constexpr int kMaxSizedSide = 256;
constexpr int kAngleSteps = 72;

// The copy of `source` scaled to w × h pixels, mirrored horizontally when asked, then turned by
// `step` angle steps (counter-clockwise on screen); null when it cannot be had.
cairo_surface_t* sizedCopy(cairo_surface_t* source, int w, int h, int step, bool mirrored) {
    using Cache = SurfaceCache;
    const std::uint64_t key = std::uint64_t(w) << 32 | std::uint64_t(h) << 16 | std::uint64_t(step) << 1 | (mirrored ? 1u : 0u);
    if (const Cache::Entry* e = Cache::find(source, Cache::Kind::SizedCopy, key)) return e->surface;
    const double angle = 2 * M_PI * step / kAngleSteps;
    const double cs = std::fabs(std::cos(angle)), sn = std::fabs(std::sin(angle));
    // Unturned copies are exactly w × h; turned ones get the turned box plus a pixel of margin.
    const int cw = step == 0 ? w : int(std::ceil(cs * w + sn * h)) + 2;
    const int ch = step == 0 ? h : int(std::ceil(sn * w + cs * h)) + 2;
    const int sw = cairo_image_surface_get_width(source), sh = cairo_image_surface_get_height(source);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, cw / 2.0, ch / 2.0);
    cairo_matrix_rotate(&m, -angle);  // surface y runs down: negative is counter-clockwise on screen
    cairo_matrix_scale(&m, (mirrored ? -1.0 : 1.0) * w / sw, double(h) / sh);
    cairo_matrix_translate(&m, -sw / 2.0, -sh / 2.0);
    cairo_surface_t* copy = Cache::filteredCopy(source, cairo_image_surface_get_format(source), cw, ch, m);
    if (!copy) return nullptr;
    return Cache::keep(source, Cache::Kind::SizedCopy, key, {copy, 0, 0});
}

// Splits a device matrix into scale (sx, sy), counter-clockwise screen angle and a horizontal
// mirror; false when it shears (a non-uniform scale under a rotation), which has no such copy.
bool decompose(const cairo_matrix_t& m, double& sx, double& sy, double& angle, bool& mirrored) {
    double xx = m.xx, yx = m.yx;
    const double xy = m.xy, yy = m.yy;
    mirrored = xx * yy - xy * yx < 0;
    if (mirrored) {
        xx = -xx;
        yx = -yx;
    }
    sx = std::hypot(xx, yx);
    sy = std::hypot(xy, yy);
    if (sx <= 0 || sy <= 0) return false;
    angle = std::atan2(-yx, xx);
    // The second column must be the first turned by a right angle.
    const double c = std::cos(angle), s = std::sin(angle);
    return std::fabs(xy - s * sy) < 1e-3 * sy && std::fabs(yy - c * sy) < 1e-3 * sy;
}

// Lists the particles that show (DrawContext::listDrawn) as one item: their key, and the box
// round them all (three pixels round each: its copy is placed on whole pixels with a pixel of
// margin, or it is drawn filtered). One item per emitter keeps the list short; they mostly all
// move from frame to frame anyway.
void listParticles(DrawContext& ctx, std::vector<DrawContext::DrawnItem>& list, cairo_surface_t* image,
                   cairo_surface_t* mask, const ParticleQuad* quads, size_t count, cairo_operator_t op) {
    const double w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const AffineTransform centred{1, 0, 0, -1, float(-w / 2), float(h / 2)};
    const PixelBox clip = pixelBoxOf(ctx.clipBounds(), 0, ctx.surfaceBox());
    DrawContext::DrawnItem item;
    item.image = image;
    item.stamp = imageStamp(image);
    struct {
        std::uint64_t clip;
        std::int32_t masked, op;
    } what{ctx.clipKey(), mask != nullptr, std::int32_t(op)};
    std::uint64_t key = DrawContext::hashBytes(0x5851f42d4c957f2dull, &what, sizeof what);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        const ParticleQuad& q = quads[i];
        if (q.alpha <= 0) continue;
        const cairo_matrix_t m = ctx.deviceMatrix(AffineTransform{q.a, q.b, q.c, q.d, q.x, q.y} * centred);
        const Rect box = deviceBounds(m, w, h);
        if (!DrawContext::isShowable(m) || isEmpty(intersection(box, ctx.clipBounds()))) continue;
        key = DrawContext::hashBytes(key, &q, sizeof q);
        any = true;
        x0 = std::min(x0, box.getMinX()), y0 = std::min(y0, box.getMinY());
        x1 = std::max(x1, box.getMaxX()), y1 = std::max(y1, box.getMaxY());
        // Drawn from a copy on whole pixels unless it shears or is too large for one.
        double sx, sy, angle;
        bool mirrored;
        if (!item.wholeOnly) {
            if (decompose(m, sx, sy, angle, mirrored)) {
                const long pw = std::lround(sx * w), ph = std::lround(sy * h);
                item.wholeOnly = !(pw >= 1 && ph >= 1 && pw <= kMaxSizedSide && ph <= kMaxSizedSide);
            } else {
                item.wholeOnly = true;
            }
        }
    }
    if (!any) return;
    item.key = key;
    item.box = op == CAIRO_OPERATOR_OVER || op == CAIRO_OPERATOR_ADD ? pixelBoxOf({x0, y0, x1 - x0, y1 - y0}, 3, clip) : clip;
    list.push_back(item);
}

}  // namespace

cairo_surface_t* brightnessMask(cairo_surface_t* image) {
    using Cache = SurfaceCache;
    if (!image || cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32) return nullptr;
    if (const Cache::Entry* e = Cache::find(image, Cache::Kind::BrightnessMask)) return e->surface;
    // Looked at once: a coloured image is remembered as having no mask.
    Cache::keep(image, Cache::Kind::BrightnessMask, 0, {});
    cairo_surface_flush(image);
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    if (!data || w <= 0 || h <= 0) return nullptr;
    // Grey: all channels within a few levels of each other.
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const int r = (row[x] >> 16) & 0xFF, g = (row[x] >> 8) & 0xFF, bl = row[x] & 0xFF;
            if (std::max({r, g, bl}) - std::min({r, g, bl}) > 8) return nullptr;
        }
    }
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_surface_flush(mask);
    unsigned char* out = cairo_image_surface_get_data(mask);
    const int outStride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const int r = (row[x] >> 16) & 0xFF, g = (row[x] >> 8) & 0xFF, bl = row[x] & 0xFF;
            out[y * outStride + x] = static_cast<unsigned char>((r + g + bl) / 3);
        }
    }
    cairo_surface_mark_dirty(mask);
    return Cache::keep(image, Cache::Kind::BrightnessMask, 0, {mask, 0, 0});
}

void drawParticles(DrawContext& ctx, cairo_surface_t* image, cairo_surface_t* mask, const ParticleQuad* quads,
                   size_t count, cairo_operator_t op) {
    if (!image || count == 0 || op == CAIRO_OPERATOR_DEST) return;
    if (ctx.isRecording()) {
        ctx.mixValue(imageStamp(image));
        ctx.mixValue(mask != nullptr);
        ctx.mixValue(op);
        ctx.mixValue(count);
        for (size_t i = 0; i < count; ++i)
            for (float v : {quads[i].x, quads[i].y, quads[i].a, quads[i].b, quads[i].c, quads[i].d, quads[i].r,
                            quads[i].g, quads[i].bl, quads[i].alpha})
                ctx.mixValue(v);
        if (auto* list = ctx.drawnItems()) listParticles(ctx, *list, image, mask, quads, count, op);
        return;
    }
    cairo_surface_t* source = mask ? mask : image;
    const double w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    const Rect clip = ctx.clipBounds();
    const AffineTransform centred{1, 0, 0, -1, float(-w / 2), float(h / 2)};
    // Limited to some boxes (a window frame drawn where it changed), the particles are drawn box
    // by box.
    ctx.eachLimit(clip, [&] {
        cairo_t* cr = ctx.cairo();
        cairo_set_operator(cr, op);
        for (size_t i = 0; i < count; ++i) {
            const ParticleQuad& q = quads[i];
            if (q.alpha <= 0) continue;
            // Image pixels (y down) → centred, y up → design → surface.
            const AffineTransform t{q.a, q.b, q.c, q.d, q.x, q.y};
            cairo_matrix_t m = ctx.deviceMatrix(t * centred);
            const Rect box = deviceBounds(m, w, h);
            if (!DrawContext::isShowable(m) || isEmpty(intersection(box, clip)) || !ctx.mayTouch(box)) {
                ++ctx.culled;
                continue;
            }
            ++ctx.drawn;
            if (mask) cairo_set_source_rgba(cr, q.r, q.g, q.bl, q.alpha);
            double sx, sy, angle;
            bool mirrored;
            if (decompose(m, sx, sy, angle, mirrored)) {
                const int pw = int(std::lround(sx * w)), ph = int(std::lround(sy * h));
                int step = int(std::lround(angle / (2 * M_PI) * kAngleSteps)) % kAngleSteps;
                if (step < 0) step += kAngleSteps;
                cairo_surface_t* copy = pw >= 1 && ph >= 1 && pw <= kMaxSizedSide && ph <= kMaxSizedSide
                                            ? sizedCopy(source, pw, ph, step, mirrored)
                                            : nullptr;
                if (copy) {
                    // Centre the copy on the particle's centre, on whole pixels.
                    double cx = w / 2, cy = h / 2;
                    cairo_matrix_transform_point(&m, &cx, &cy);
                    const double x = std::round(cx - cairo_image_surface_get_width(copy) / 2.0);
                    const double y = std::round(cy - cairo_image_surface_get_height(copy) / 2.0);
                    cairo_identity_matrix(cr);
                    if (mask) {
                        cairo_mask_surface(cr, copy, x, y);
                    } else {
                        cairo_set_source_surface(cr, copy, x, y);
                        cairo_paint_with_alpha(cr, q.alpha);
                    }
                    continue;
                }
            }
            cairo_set_matrix(cr, &m);
            if (mask) {
                cairo_mask(cr, pattern);
            } else {
                cairo_set_source(cr, pattern);
                cairo_paint_with_alpha(cr, q.alpha);
            }
        }
    });
    cairo_pattern_destroy(pattern);
    ctx.settle();
}

}  // namespace engine
