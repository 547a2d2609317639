#include "engine/graphics/ImageDraw.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "engine/graphics/DrawContext.h"
#include "engine/graphics/NearestTurn.h"
#include "engine/graphics/SurfaceCache.h"

namespace engine {

namespace {

bool near(double v, double target) { return std::fabs(v - target) < 1e-4; }
bool sameScale(double a, double b) { return std::fabs(a - b) < 1e-6; }

// ---------------------------------------------------------------------------------------------
// Scaled copies
//
// Bilinear sampling costs about three times a plain composite, and the banner squeezes whole
// screens of artwork by a constant factor for as long as it shows. So a large image drawn at the
// same axis-aligned scale in two requests running gets a copy scaled once, which then composites
// at copy speed. A scale that changes from request to request (an animation) is drawn directly,
// so nothing is rebuilt every frame. The copy is kept in the image's surface cache.

constexpr double kMinCopiedArea = 128.0 * 128.0;  // smaller images are cheap to filter anyway
// Cache keys: the copy with its scale, the scale last asked for, and the linear part of the
// last draw (a pose, not a surface: kept with the image so that it goes with it). The copy's
// entry tells the sides it is padded on (copyKeyScale).
constexpr std::uint64_t kCopyKey = 0, kRequestKey = 1, kPoseKey = 2;
// The scale last asked for by a still frame (a shot, a save, a render target): kept apart from
// the frames in motion's, so that whether a shot draws from a copy hangs on the still frames
// before it alone, and a shot of a moment is the same whether or not a window drew its own
// frames at its own scale in between.
constexpr std::uint64_t kStillRequestKey = 9;
std::uint64_t requestKey(bool inMotion) { return inMotion ? kRequestKey : kStillRequestKey; }
// The box of image pixels changed since the copy was last brought up to date: rows [x, y) and
// columns [x, y) (imageChanged with a box).
constexpr std::uint64_t kChangedRowsKey = 5, kChangedColumnsKey = 6;
// A copy being made a part at a time (makeCopyAheadInPart) with its scale, and the rows of it
// painted so far; not drawn from until it is whole.
constexpr std::uint64_t kPartKey = 7, kPartRowsKey = 8;

// An image whose edges are the frame's edges: drawn without a turn under `m` (image pixels to
// surface pixels), its w × h box covers the `frame` it is drawn on from one side to the other
// (its whole width or its whole height), as a screen's backdrop does (also over the banner,
// which takes the frame's bottom) and the spa's face layers. Sampled bilinear, it is sampled past
// the sides where its box reaches the frame's edge as the shot's stretch to the window samples a
// frame, padded (its edge pixels repeated): left to fade into transparency there, as a sprite's
// edge does, its outermost ring of pixels would show the black under the frame through it. Past
// its other sides (above the banner) it ends soft, as any image does. Decided on the whole frame,
// never on a clip, so that a frame drawn in part draws it as the frame drawn whole does. Returns
// the padded sides in the image's own terms (SurfaceCache::Side; a mirrored draw swaps them),
// none for an image that does not span the frame.
unsigned paddedSides(const cairo_matrix_t& m, double w, double h, const PixelBox& frame) {
    if (!near(m.yx, 0) || !near(m.xy, 0) || frame.empty()) return 0;
    const Rect b = deviceBounds(m, w, h);
    constexpr double kSlack = 1.0 / 64;  // within a sixty-fourth of a pixel of the frame's edge
    const bool left = b.getMinX() <= frame.x0 + kSlack, top = b.getMinY() <= frame.y0 + kSlack;
    const bool right = b.getMaxX() >= frame.x1 - kSlack, bottom = b.getMaxY() >= frame.y1 - kSlack;
    if (!(left && right) && !(top && bottom)) return 0;
    using C = SurfaceCache;
    const bool lowX = m.xx < 0 ? right : left, highX = m.xx < 0 ? left : right;
    const bool lowY = m.yy < 0 ? bottom : top, highY = m.yy < 0 ? top : bottom;
    return (lowX ? C::kLeft : 0u) | (highX ? C::kRight : 0u) | (lowY ? C::kTop : 0u) | (highY ? C::kBottom : 0u);
}
// The copy's entry keeps its x scale as is when unpadded, and as -(sx + 1024 × sides) when padded:
// copies padded on different sides at one scale are different copies, never taken for one another.
double copyKeyScale(double sx, unsigned sides) { return sides ? -(sx + 1024.0 * sides) : sx; }

// Turning images: a rotated full-window image costs about 6 ms bilinear and 1.3 ms nearest (one
// core). While it turns, the nearest sampling's half-pixel shifts change from frame to frame and
// are not seen; once it stands still it is filtered again.
constexpr double kMinTurningArea = 256.0 * 256.0;

// True when `image`'s linear part under `m` differs from its previous draw, or it was never drawn
// (a rotated image that first shows in a window frame is taken for turning: it is filtered once
// it stands still).
bool poseChanged(cairo_surface_t* image, const cairo_matrix_t& m) {
    const SurfaceCache::Entry* last = SurfaceCache::find(image, SurfaceCache::Kind::ScaledCopy, kPoseKey);
    return !last || !sameScale(last->x, m.xx) || !sameScale(last->y, m.yx);
}
void rememberPose(cairo_surface_t* image, const cairo_matrix_t& m) {
    const SurfaceCache::Entry* last = SurfaceCache::find(image, SurfaceCache::Kind::ScaledCopy, kPoseKey);
    if (!last || !sameScale(last->x, m.xx) || !sameScale(last->y, m.yx))
        SurfaceCache::keep(image, SurfaceCache::Kind::ScaledCopy, kPoseKey, {nullptr, m.xx, m.yx});
}

// Images are told apart by a stamp kept on the surface, given the first time it is asked for and
// renewed when its pixels change: a surface made where a freed one was gets a stamp of its own.
const cairo_user_data_key_t kStampKey{};
std::uintptr_t lastStamp = 0;

void setStamp(cairo_surface_t* image) {
    cairo_surface_set_user_data(image, &kStampKey, reinterpret_cast<void*>(++lastStamp), nullptr);
}

// What changed in an image's pixels: they differ from those it had at stamp `base` only within
// `box` (image pixels). Kept on the surface while changes are told by their box; a change of
// the whole image clears `base`.
struct Changed {
    std::uint64_t base = 0;
    Rect box;
};
const cairo_user_data_key_t kChangedKey{};

Changed* changedOf(cairo_surface_t* image, bool make) {
    auto* c = static_cast<Changed*>(cairo_surface_get_user_data(image, &kChangedKey));
    if (!c && make) {
        c = new Changed();
        if (cairo_surface_set_user_data(image, &kChangedKey, c, [](void* p) { delete static_cast<Changed*>(p); }) !=
            CAIRO_STATUS_SUCCESS) {
            delete c;
            return nullptr;
        }
    }
    return c;
}

Rect unionOf(const Rect& a, const Rect& b) {
    if (isEmpty(a)) return b;
    if (isEmpty(b)) return a;
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

template <class T>
std::uint64_t mixIn(std::uint64_t h, const T& v) { return DrawContext::hashBytes(h, &v, sizeof v); }

// Operators that leave pixels outside what they draw alone (cairo's bounded ones).
bool isBounded(cairo_operator_t op) {
    switch (op) {
        case CAIRO_OPERATOR_CLEAR: case CAIRO_OPERATOR_SOURCE: case CAIRO_OPERATOR_IN: case CAIRO_OPERATOR_OUT:
        case CAIRO_OPERATOR_DEST_IN: case CAIRO_OPERATOR_DEST_ATOP:
            return false;
        default:
            return true;
    }
}

// ---------------------------------------------------------------------------------------------
// Bands
//
// A rotated image over most of the frame is pixman's general path even sampled nearest (about
// 1.2 ms for a full window on one core). Where the process may run on several cores, the frame is
// cut into bands of rows, each drawn on a core of its own through cairo objects of its own: a
// surface on the frame's pixels clipped to the band's rows, and a surface on the image's pixels,
// read only. Pixman picks its sampling path by how a band lies under the image, so a band's
// pixels may differ from one draw's where a sample falls on a pixel's edge: only turning images
// in motion, already sampled nearest, are banded; shots and still images are drawn whole.

constexpr double kMinBandedPixels = 512.0 * 512.0;  // target pixels covered
constexpr int kMaxBands = 8;

int drawCores = 0;  // 0: the cores the process may run on

int usableCores() {
    static const int cores = [] {
#ifdef __EMSCRIPTEN__
        return 1;  // the browser build draws on the page's one thread
#else
        cpu_set_t set;
        if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
        return std::max(1, CPU_COUNT(&set));
#endif
    }();
    return drawCores > 0 ? drawCores : cores;
}

// Draws `image` under `m` onto rows [y0, y1) of `target`; both are only read or written within
// those rows and through objects made here.
void drawBand(cairo_surface_t* target, cairo_surface_t* image, cairo_matrix_t m, int y0, int y1, cairo_filter_t filter,
              cairo_operator_t op, float alpha) {
    cairo_surface_t* band = cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(target), cairo_image_surface_get_format(target), cairo_image_surface_get_width(target),
        cairo_image_surface_get_height(target), cairo_image_surface_get_stride(target));
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(image), cairo_image_surface_get_format(image), cairo_image_surface_get_width(image),
        cairo_image_surface_get_height(image), cairo_image_surface_get_stride(image));
    cairo_t* cr = cairo_create(band);
    cairo_rectangle(cr, 0, y0, cairo_image_surface_get_width(target), y1 - y0);
    cairo_clip(cr);
    cairo_set_matrix(cr, &m);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    cairo_set_operator(cr, op);
    if (alpha >= 1.0f) cairo_paint(cr);
    else cairo_paint_with_alpha(cr, alpha);
    cairo_destroy(cr);
    cairo_surface_destroy(source);
    cairo_surface_destroy(band);
}

// True when the draw was done in bands (over a large part of an unclipped frame, with cores to
// share it); false leaves it to the caller.
bool drawInBands(DrawContext& ctx, cairo_surface_t* image, const cairo_matrix_t& m, cairo_filter_t filter,
                 cairo_operator_t op, float alpha) {
    const int cores = std::min(usableCores(), kMaxBands);
    if (cores < 2 || ctx.isClipped()) return false;
    const Rect box = intersection(deviceBounds(m, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)),
                                  ctx.clipBounds());
    if (double(box.size.width) * box.size.height < kMinBandedPixels) return false;
    cairo_surface_t* target = ctx.surface();
    cairo_surface_flush(target);
    cairo_surface_flush(image);
    const int top = std::max(0, int(std::floor(box.getMinY()))), bottom = std::min(ctx.height(), int(std::ceil(box.getMaxY())));
    std::vector<std::thread> workers;
    for (int i = 1; i < cores; ++i) {
        const int y0 = top + (bottom - top) * i / cores, y1 = top + (bottom - top) * (i + 1) / cores;
        workers.emplace_back(drawBand, target, image, m, y0, y1, filter, op, alpha);
    }
    drawBand(target, image, m, top, top + (bottom - top) / cores, filter, op, alpha);
    for (std::thread& t : workers) t.join();
    cairo_surface_mark_dirty(target);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Poses
//
// An image that turns about its centre by steps (the level selection's rays, 1.2° a frame) shows
// the same pixels again whenever its turn differs by a multiple of its own rotational symmetry:
// the rays repeat every 15°, so they have about 25 distinct poses. In a window frame, such an
// image is drawn from a pose made the first time that turn is seen: the visible box drawn once
// (nearest, as any turning image in motion) into an image of its own, then composited at copy
// speed; an image of one colour (the rays are white) keeps only its alpha and is drawn as that
// colour through it, its pose sampled by hand (NearestTurn: cairo's pixels at a fraction of the
// cost). An image's poses are kept with it up to SurfaceCache::kPoseBudgetBytes (and only where
// a cycle of turns fits it); past it, a
// one-colour image's new turns are made and drawn band by band, each frame, and another's are
// drawn from a pose made and let go. A box of another size (a resized window) drops the poses of
// the old one, and they all go when the image's pixels change.

constexpr int kSymmetryOrders[] = {72, 60, 48, 40, 36, 30, 24, 20, 18, 16, 15, 12, 10, 9, 8, 6, 5, 4, 3, 2};
constexpr std::uint64_t kSymmetryKey = 3;
constexpr std::uint64_t kPoseBoxKey = 0;  // the box size the poses kept were made for
constexpr std::uint64_t kColourKey = 4;    // the one colour of an image that has one

// The one colour (0xRRGGBB, within a couple of levels) of every pixel of `image` that is not
// transparent, or -1: a pose of such an image is kept as its alpha alone (a quarter of the
// bytes) and drawn as that colour through it. Worked out once per image.
long long singleColour(cairo_surface_t* image) {
    using Cache = SurfaceCache;
    if (const Cache::Entry* e = Cache::find(image, Cache::Kind::ScaledCopy, kColourKey)) return (long long)e->x;
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    long long colour = -1;
    int r0 = -1, g0 = 0, b0 = 0;
    bool one = data != nullptr;
    for (int y = 0; one && y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x], a = p >> 24;
            if (a < 16) continue;  // too faint to tell its colour
            const int r = int(((p >> 16) & 0xFF) * 255 / a), g = int(((p >> 8) & 0xFF) * 255 / a), b = int((p & 0xFF) * 255 / a);
            if (r0 < 0) {
                r0 = r, g0 = g, b0 = b;
            } else if (std::abs(r - r0) > 2 || std::abs(g - g0) > 2 || std::abs(b - b0) > 2) {
                one = false;
                break;
            }
        }
    }
    if (one && r0 >= 0) colour = (long long)r0 << 16 | g0 << 8 | b0;
    Cache::keep(image, Cache::Kind::ScaledCopy, kColourKey, {nullptr, double(colour), 0});
    return colour;
}

// Premultiplied ARGB of `image` at (x, y), bilinear; transparent outside.
void sampleAt(const unsigned char* data, int stride, int w, int h, double x, double y, double out[4]) {
    x -= 0.5;
    y -= 0.5;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    for (int c = 0; c < 4; ++c) out[c] = 0;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int px = x0 + i, py = y0 + j;
            if (px < 0 || py < 0 || px >= w || py >= h) continue;
            const double k = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(py) * stride)[px];
            for (int c = 0; c < 4; ++c) out[c] += k * double((p >> (8 * c)) & 0xFF);
        }
}

// The largest n for which `image` turned by 360°/n about its centre looks the same, with
// transparency all round it, as it is drawn (sampled on rings out to its corners: within a level
// or two on average and rarely by more than a soft edge), or 1. Worked out once per image.
int symmetryOrder(cairo_surface_t* image) {
    using Cache = SurfaceCache;
    if (const Cache::Entry* e = Cache::find(image, Cache::Kind::ScaledCopy, kSymmetryKey)) return int(e->x);
    cairo_surface_flush(image);
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    int order = 1;
    if (data && cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32) {
        const double cx = w / 2.0, cy = h / 2.0, radius = std::hypot(w, h) / 2.0;
        constexpr int kRings = 16, kSpokes = 360;
        for (int n : kSymmetryOrders) {
            const double turn = 2 * M_PI / n;
            double sum = 0;
            int samples = 0, far = 0;
            const int farAllowed = kRings * kSpokes * 4 / 200;
            for (int ring = 1; ring <= kRings && far <= farAllowed; ++ring) {
                const double r = radius * ring / kRings;
                for (int s = 0; s < kSpokes; ++s) {
                    const double a = 2 * M_PI * s / kSpokes;
                    double p[4], q[4];
                    sampleAt(data, stride, w, h, cx + r * std::cos(a), cy + r * std::sin(a), p);
                    sampleAt(data, stride, w, h, cx + r * std::cos(a + turn), cy + r * std::sin(a + turn), q);
                    for (int c = 0; c < 4; ++c) {
                        const double d = std::fabs(p[c] - q[c]);
                        sum += d;
                        if (d > 32) ++far;
                    }
                    samples += 4;
                }
            }
            if (far <= farAllowed && sum / samples < 1.5) {
                order = n;
                break;
            }
        }
    }
    Cache::keep(image, Cache::Kind::ScaledCopy, kSymmetryKey, {nullptr, double(order), 0});
    return order;
}

// `m` composed with a turn by `angle` (radians) of image pixels about (cx, cy).
cairo_matrix_t turnedAbout(const cairo_matrix_t& m, double cx, double cy, double angle) {
    cairo_matrix_t turn;
    cairo_matrix_init_translate(&turn, cx, cy);
    cairo_matrix_rotate(&turn, angle);
    cairo_matrix_translate(&turn, -cx, -cy);
    cairo_matrix_t out;
    cairo_matrix_multiply(&out, &turn, &m);  // turn first, then m
    return out;
}

std::uint64_t mixKey(std::uint64_t h, long long v) {
    for (int i = 0; i < 8; ++i) h = (h ^ ((std::uint64_t(v) >> (8 * i)) & 0xFF)) * 1099511628211ull;
    return h;
}

// Of the turns that show the same, the one whose image x axis lies at the smallest angle on
// screen stands for them all.
cairo_matrix_t standingPose(const cairo_matrix_t& m, double cx, double cy, int order) {
    cairo_matrix_t pose = m;
    double best = 10;
    for (int k = 0; k < order; ++k) {
        const cairo_matrix_t t = turnedAbout(m, cx, cy, -2 * M_PI * k / order);
        double a = std::atan2(t.yx, t.xx);
        if (a < 0) a += 2 * M_PI;
        if (a < best) {
            best = a;
            pose = t;
        }
    }
    return pose;
}

// Whether NearestTurn may read `image` as cairo's paint would: an ARGB32 image surface with no
// device offset or scale of its own.
bool samplesByHand(cairo_surface_t* image) {
    if (cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32 || !cairo_image_surface_get_data(image))
        return false;
    double ox, oy, sx, sy;
    cairo_surface_get_device_offset(image, &ox, &oy);
    cairo_surface_get_device_scale(image, &sx, &sy);
    return ox == 0 && oy == 0 && sx == 1 && sy == 1;
}

// The image's alpha plane (NearestTurn's fastest source), made once and kept with the image;
// null where it would not help or cannot be kept (the image is then read as it is). The image is
// flushed.
cairo_surface_t* alphaPlane(cairo_surface_t* image) {
    using Cache = SurfaceCache;
    cairo_surface_flush(image);
    if (!alphaPlaneHelps()) return nullptr;
    if (const Cache::Entry* e = Cache::find(image, Cache::Kind::Alpha)) return e->surface;
    return Cache::keep(image, Cache::Kind::Alpha, 0, {alphaPlaneOf(image), 0, 0});
}

// The pixel box a pose is drawn into, in device pixels.
struct PoseBox {
    int x0, y0, x1, y1;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
};

std::uint64_t poseKey(const cairo_matrix_t& pose, const PoseBox& b, bool oneColour) {
    std::uint64_t key = 14695981039346656037ull;
    for (double v : {pose.xx, pose.yx, pose.xy, pose.yy}) key = mixKey(key, std::llround(v * 1e5));
    for (double v : {pose.x0, pose.y0}) key = mixKey(key, std::llround(v * 16));
    for (int v : {b.x0, b.y0, b.x1, b.y1}) key = mixKey(key, v);
    key = mixKey(key, oneColour);
    return key | 1;  // never the box size's key
}

// The image drawn in its pose into a surface of the box's size (an alpha mask when the image is
// one colour); null when cairo fails. A one-colour pose is sampled by hand where NearestTurn can
// (the pixels cairo's nearest paint gives, at a fraction of its cost), by cairo otherwise.
cairo_surface_t* renderPose(cairo_surface_t* image, const cairo_matrix_t& pose, const PoseBox& b, bool oneColour) {
    cairo_surface_t* made =
        cairo_image_surface_create(oneColour ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32, b.width(), b.height());
    if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(made);
        return nullptr;
    }
    NearestTurn plan;
    if (oneColour && samplesByHand(image) &&
        planNearestTurn(pose, b.x0, b.y0, b.width(), b.height(), cairo_image_surface_get_width(image),
                        cairo_image_surface_get_height(image), plan)) {
        cairo_surface_flush(made);
        turnAlpha(plan, image, alphaPlane(image), cairo_image_surface_get_data(made), cairo_image_surface_get_stride(made),
                  b.width(), 0, b.height());
        cairo_surface_mark_dirty(made);
        return made;
    }
    cairo_t* cr = cairo_create(made);
    cairo_translate(cr, -b.x0, -b.y0);
    cairo_transform(cr, &pose);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS && cairo_surface_status(made) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (!ok) {
        cairo_surface_destroy(made);
        return nullptr;
    }
    cairo_surface_flush(made);
    return made;
}

// The pose kept for this pose and box, or null. The poses kept are all of one box size; a new
// size drops them.
cairo_surface_t* keptPose(cairo_surface_t* image, const cairo_matrix_t& pose, const PoseBox& b, long long colour) {
    using Cache = SurfaceCache;
    if (const Cache::Entry* e = Cache::find(image, Cache::Kind::Pose, poseKey(pose, b, colour >= 0))) return e->surface;
    const Cache::Entry* kept = Cache::find(image, Cache::Kind::Pose, kPoseBoxKey);
    if (!kept || kept->x != b.width() || kept->y != b.height()) {
        Cache::drop(image, Cache::Kind::Pose);
        Cache::keep(image, Cache::Kind::Pose, kPoseBoxKey, {nullptr, double(b.width()), double(b.height())});
    }
    return nullptr;
}

std::size_t poseBytes(const PoseBox& b, long long colour) {
    return std::size_t(cairo_format_stride_for_width(colour >= 0 ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32, b.width())) *
           std::size_t(b.height());
}

// Whether one more pose of this box is kept: while the image's poses fit their budget, and, for
// a one-colour image (whose poses not kept are made band by band), only for a box of which a
// whole cycle of turns fits it (kTurnsKept: the rays' 25, 1.2° a frame over their 15°): fewer
// than a cycle kept would hold megabytes for a few cheaper frames in 25.
constexpr std::size_t kTurnsKept = 25;

bool fitsPoseBudget(cairo_surface_t* image, const PoseBox& b, long long colour) {
    const std::size_t pose = poseBytes(b, colour);
    return (colour < 0 || pose * kTurnsKept <= SurfaceCache::kPoseBudgetBytes) &&
           SurfaceCache::bytes(image, SurfaceCache::Kind::Pose) + pose <= SurfaceCache::kPoseBudgetBytes;
}

// A pose made now: kept while the image's poses fit their budget, otherwise handed back in
// `unkept` for the caller to free after drawing.
cairo_surface_t* makePose(cairo_surface_t* image, const cairo_matrix_t& pose, const PoseBox& b, long long colour,
                          cairo_surface_t*& unkept) {
    const bool keep = fitsPoseBudget(image, b, colour);
    cairo_surface_t* made = renderPose(image, pose, b, colour >= 0);
    if (!made) return nullptr;
    if (keep) return SurfaceCache::keep(image, SurfaceCache::Kind::Pose, poseKey(pose, b, colour >= 0), {made, 0, 0});
    return unkept = made;
}

// Draws the pose `drawn` (an alpha mask when the image is one colour) with its corner at the box's.
void drawPose(DrawContext& ctx, cairo_surface_t* drawn, int x, int y, long long colour, cairo_operator_t op,
              float alpha) {
    cairo_t* cr = ctx.cairo();
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, op);
    if (colour >= 0) {
        cairo_set_source_rgba(cr, double(colour >> 16 & 0xFF) / 255, double(colour >> 8 & 0xFF) / 255,
                              double(colour & 0xFF) / 255, alpha);
        cairo_mask_surface(cr, drawn, x, y);
    } else {
        cairo_set_source_surface(cr, drawn, x, y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        if (alpha >= 1.0f) cairo_paint(cr);
        else cairo_paint_with_alpha(cr, alpha);
    }
}

// A one-colour pose that is not kept is made and drawn kBandRows rows at a time through one
// small mask (its pixels are the pose's, row for row: NearestTurn samples each pixel by its own
// row and column), so that no frame-sized pose is made, and each band is drawn while it is still
// in the processor's cache. Only for operators that leave pixels a mask of 0 covers alone (the
// last band reaches past the box). The mask is the drawing thread's, one for all images, made
// again when a wider box needs it.
constexpr int kBandRows = 32;

cairo_surface_t* bandMask(int width) {
    static cairo_surface_t* band = nullptr;
    if (!band || cairo_image_surface_get_width(band) < width) {
        if (band) cairo_surface_destroy(band);
        band = cairo_image_surface_create(CAIRO_FORMAT_A8, width, kBandRows);
    }
    return cairo_surface_status(band) == CAIRO_STATUS_SUCCESS ? band : nullptr;
}

bool drawPoseInBands(DrawContext& ctx, cairo_surface_t* image, const cairo_matrix_t& pose, const PoseBox& b,
                     long long colour, cairo_operator_t op, float alpha) {
    NearestTurn plan;
    if (colour < 0 || !isBounded(op) || !samplesByHand(image) ||
        !planNearestTurn(pose, b.x0, b.y0, b.width(), b.height(), cairo_image_surface_get_width(image),
                         cairo_image_surface_get_height(image), plan))
        return false;
    cairo_surface_t* band = bandMask(b.width());
    if (!band) return false;
    cairo_surface_t* plane = alphaPlane(image);
    for (int row = 0; row < b.height(); row += kBandRows) {
        cairo_surface_flush(band);
        turnAlpha(plan, image, plane, cairo_image_surface_get_data(band), cairo_image_surface_get_stride(band),
                  cairo_image_surface_get_width(band), row, row + kBandRows);
        cairo_surface_mark_dirty(band);
        ctx.eachLimit(Rect(float(b.x0), float(b.y0 + row), float(b.width()), float(std::min(kBandRows, b.height() - row))),
                      [&] { drawPose(ctx, band, b.x0, b.y0 + row, colour, op, alpha); });
    }
    return true;
}

// Draws a turning image from its pose when it can (true); false leaves it to the caller.
bool drawFromPose(DrawContext& ctx, cairo_surface_t* image, const cairo_matrix_t& m, cairo_operator_t op, float alpha) {
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const Rect box = intersection(deviceBounds(m, w, h), ctx.clipBounds());
    if (isEmpty(box)) return false;
    const PoseBox b{int(std::floor(box.getMinX())), int(std::floor(box.getMinY())), int(std::ceil(box.getMaxX())),
                    int(std::ceil(box.getMaxY()))};
    const int order = symmetryOrder(image);
    if (order < 2) return false;
    const long long colour = singleColour(image);
    const cairo_matrix_t pose = standingPose(m, w / 2.0, h / 2.0, order);
    cairo_surface_t* drawn = keptPose(image, pose, b, colour);
    if (!drawn && !fitsPoseBudget(image, b, colour) && drawPoseInBands(ctx, image, pose, b, colour, op, alpha)) {
        ctx.settle();
        return true;
    }
    cairo_surface_t* unkept = nullptr;
    if (!drawn) drawn = makePose(image, pose, b, colour, unkept);
    if (!drawn) return false;
    ctx.eachLimit(Rect(float(b.x0), float(b.y0), float(b.width()), float(b.height())),
                  [&] { drawPose(ctx, drawn, b.x0, b.y0, colour, op, alpha); });
    if (unkept) cairo_surface_destroy(unkept);
    ctx.settle();
    return true;
}

// Whether a draw at (sx, sy) comes from the scaled copy, kept or made now (scaledCopy's choice,
// without its effects); `made` counts a copy it would make.
bool drawsFromCopy(cairo_surface_t* image, double sx, double sy, unsigned padded, bool mayMake, int& made,
                   std::uint64_t request) {
    using Cache = SurfaceCache;
    const Cache::Entry* copy = Cache::find(image, Cache::Kind::ScaledCopy, kCopyKey);
    const bool hadCopy = copy && sameScale(copy->x, copyKeyScale(sx, padded)) && sameScale(copy->y, sy);
    if (hadCopy && copy->surface) return true;
    const Cache::Entry* asked = Cache::find(image, Cache::Kind::ScaledCopy, request);
    const bool steady = asked && sameScale(asked->x, sx) && sameScale(asked->y, sy);
    if ((!steady && !hadCopy) || !mayMake) return false;
    ++made;
    return true;
}

// An image whose pixels change in boxes (imageChanged with a box: a render target stamped into)
// has its copy made tile by tile, so that the tiles under a change can be painted again alone.
const cairo_user_data_key_t kBoxesKey{};
bool changesInBoxes(cairo_surface_t* image) { return cairo_surface_get_user_data(image, &kBoxesKey) != nullptr; }

// Paints again the part of `image`'s scaled copy `copy` that derives from the pixels changed
// since it was made (imageChanged with a box), through the matrix and edges the copy was made
// with; false when that fails (the copy is then dropped).
bool bringUpToDate(cairo_surface_t* image, cairo_surface_t* copy, unsigned padded) {
    using Cache = SurfaceCache;
    const Cache::Entry* rows = Cache::find(image, Cache::Kind::ScaledCopy, kChangedRowsKey);
    const Cache::Entry* columns = Cache::find(image, Cache::Kind::ScaledCopy, kChangedColumnsKey);
    if (!rows || !columns) return true;
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const int cw = cairo_image_surface_get_width(copy), ch = cairo_image_surface_get_height(copy);
    const double kx = double(cw) / w, ky = double(ch) / h;
    // Copy pixel i samples the image at (i + 0.5) / k - 0.5, between pixels floor and floor + 1:
    // the copy pixels whose pair meets the changed [a, b), with one to spare on either side.
    auto span = [](double a, double b, double k, int n, int& i0, int& i1) {
        i0 = std::max(0, int(std::floor(k * (a - 0.5) - 0.5)) - 1);
        i1 = std::min(n, int(std::ceil(k * (b + 0.5) - 0.5)) + 1);
    };
    int x0, x1, y0, y1;
    span(columns->x, columns->y, kx, cw, x0, x1);
    span(rows->x, rows->y, ky, ch, y0, y1);
    Cache::drop(image, Cache::Kind::ScaledCopy, kChangedRowsKey);
    Cache::drop(image, Cache::Kind::ScaledCopy, kChangedColumnsKey);
    cairo_matrix_t scale;
    cairo_matrix_init_scale(&scale, kx, ky);  // as scaledCopy made it
    cairo_surface_flush(image);
    if (Cache::refilter(image, copy, scale, x0, y0, x1, y1, padded)) return true;
    Cache::drop(image, Cache::Kind::ScaledCopy, kCopyKey);
    return false;
}

// The copy's size and matrix for `image` at (sx, sy); false when no copy is made at that size.
bool copyGeometry(cairo_surface_t* image, double sx, double sy, int& cw, int& ch, cairo_matrix_t& scale) {
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    cw = int(std::lround(w * sx)), ch = int(std::lround(h * sy));
    if (cw <= 0 || ch <= 0 || cw > 16384 || ch > 16384) return false;
    cairo_matrix_init_scale(&scale, double(cw) / w, double(ch) / h);
    return true;
}

// The copy of `image` at (sx, sy), padded on `padded`, being made in parts, or null (none, or at
// another scale or padding);
// `rows` is set to the rows of it painted.
cairo_surface_t* partCopy(cairo_surface_t* image, double sx, double sy, unsigned padded, int& rows) {
    using Cache = SurfaceCache;
    const Cache::Entry* part = Cache::find(image, Cache::Kind::ScaledCopy, kPartKey);
    if (!part || !part->surface || !sameScale(part->x, copyKeyScale(sx, padded)) || !sameScale(part->y, sy)) return nullptr;
    const Cache::Entry* done = Cache::find(image, Cache::Kind::ScaledCopy, kPartRowsKey);
    rows = done ? int(done->x) : 0;
    return part->surface;
}

void dropPartCopy(cairo_surface_t* image) {
    SurfaceCache::drop(image, SurfaceCache::Kind::ScaledCopy, kPartKey);
    SurfaceCache::drop(image, SurfaceCache::Kind::ScaledCopy, kPartRowsKey);
}

// Paints the rows [rows, until) of the part copy `part` (whole rows of tiles); once it is whole
// it becomes the image's copy at (sx, sy), which is returned; null while rows are left, or when
// painting fails (the part is then dropped).
cairo_surface_t* paintPartCopy(cairo_surface_t* image, cairo_surface_t* part, double sx, double sy, unsigned padded,
                               int rows, int until) {
    using Cache = SurfaceCache;
    int cw, ch;
    cairo_matrix_t scale;
    if (!copyGeometry(image, sx, sy, cw, ch, scale)) return nullptr;
    until = std::min(ch, until);
    cairo_surface_flush(image);
    if (!Cache::refilter(image, part, scale, 0, rows, cw, until, padded)) {
        dropPartCopy(image);
        return nullptr;
    }
    if (until < ch) {
        Cache::keep(image, Cache::Kind::ScaledCopy, kPartRowsKey, {nullptr, double(until), 0});
        return nullptr;
    }
    cairo_surface_t* whole = cairo_surface_reference(part);
    dropPartCopy(image);
    // A copy made now holds every change so far (a change drops the part).
    Cache::drop(image, Cache::Kind::ScaledCopy, kChangedRowsKey);
    Cache::drop(image, Cache::Kind::ScaledCopy, kChangedColumnsKey);
    return Cache::keep(image, Cache::Kind::ScaledCopy, kCopyKey, {whole, copyKeyScale(sx, padded), sy});
}

// The copy of `image` at (sx, sy), padded past the sides `padded` (paddedSides) or not, when it is
// (or has just become) worth having, else null; a copy is made only when `mayMake`, which then
// counts it.
cairo_surface_t* scaledCopy(cairo_surface_t* image, double sx, double sy, unsigned padded, bool mayMake, int& made,
                            std::uint64_t request) {
    using Cache = SurfaceCache;
    const Cache::Entry* copy = Cache::find(image, Cache::Kind::ScaledCopy, kCopyKey);
    const bool hadCopy = copy && sameScale(copy->x, copyKeyScale(sx, padded)) && sameScale(copy->y, sy);
    if (hadCopy && copy->surface) return bringUpToDate(image, copy->surface, padded) ? copy->surface : nullptr;
    // No surface: the copy this image had before it was let go and decoded again (DrawMemory).
    const Cache::Entry* asked = Cache::find(image, Cache::Kind::ScaledCopy, request);
    const bool steady = asked && sameScale(asked->x, sx) && sameScale(asked->y, sy);
    Cache::keep(image, Cache::Kind::ScaledCopy, request, {nullptr, sx, sy});
    if ((!steady && !hadCopy) || !mayMake) return nullptr;
    ++made;
    int rows = 0;
    if (cairo_surface_t* part = partCopy(image, sx, sy, padded, rows))
        return paintPartCopy(image, part, sx, sy, padded, rows, INT32_MAX);
    dropPartCopy(image);  // at another scale
    int cw, ch;
    cairo_matrix_t scale;
    if (!copyGeometry(image, sx, sy, cw, ch, scale)) return nullptr;
    cairo_surface_t* scaled = changesInBoxes(image) ? Cache::tiledCopy(image, cw, ch, scale, padded)
                                                    : Cache::filteredCopy(image, CAIRO_FORMAT_ARGB32, cw, ch, scale, padded);
    if (!scaled) return nullptr;
    // A copy made now holds every change so far.
    Cache::drop(image, Cache::Kind::ScaledCopy, kChangedRowsKey);
    Cache::drop(image, Cache::Kind::ScaledCopy, kChangedColumnsKey);
    return Cache::keep(image, Cache::Kind::ScaledCopy, kCopyKey, {scaled, copyKeyScale(sx, padded), sy});
}

}  // namespace

bool makeCopyAheadInPart(cairo_surface_t* image, const Rect& source, const cairo_matrix_t& m, const PixelBox& frame,
                         std::size_t& budget, bool atLeastOneRow) {
    if (!image) return false;
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const bool whole = source.origin.x == 0 && source.origin.y == 0 && source.size.width == w && source.size.height == h;
    const bool unit = near(std::fabs(m.xx), 1) && near(std::fabs(m.yy), 1);
    if (!whole || unit || !near(m.yx, 0) || !near(m.xy, 0) || double(w) * h < kMinCopiedArea) return false;
    using Cache = SurfaceCache;
    const double sx = std::fabs(m.xx), sy = std::fabs(m.yy);
    const unsigned padded = paddedSides(m, w, h, frame);
    const Cache::Entry* copy = Cache::find(image, Cache::Kind::ScaledCopy, kCopyKey);
    if (copy && copy->surface && sameScale(copy->x, copyKeyScale(sx, padded)) && sameScale(copy->y, sy)) return false;
    int cw, ch;
    cairo_matrix_t scale;
    if (!copyGeometry(image, sx, sy, cw, ch, scale)) return false;
    Cache::keep(image, Cache::Kind::ScaledCopy, kRequestKey, {nullptr, sx, sy});
    // Whole rows of tiles within the budget.
    constexpr int t = SurfaceCache::kTile;
    const std::size_t rowPixels = std::size_t(cw) * t;
    const int tileRows = int(std::max<std::size_t>(atLeastOneRow ? 1 : 0, budget / rowPixels));
    if (tileRows == 0) return true;
    int rows = 0;
    cairo_surface_t* part = partCopy(image, sx, sy, padded, rows);
    if (!part) {
        dropPartCopy(image);
        cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cw, ch);
        if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(made);
            return false;
        }
        part = Cache::keep(image, Cache::Kind::ScaledCopy, kPartKey, {made, copyKeyScale(sx, padded), sy});
        if (!part) return false;
        rows = 0;
    }
    const int until = std::min(ch, rows + tileRows * t);
    budget -= std::min(budget, std::size_t(cw) * std::size_t(until - rows));
    return paintPartCopy(image, part, sx, sy, padded, rows, until) == nullptr &&
           partCopy(image, sx, sy, padded, rows) != nullptr;
}

void prepareTurningAhead(cairo_surface_t* image, int step) {
    if (!image || cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32) return;
    if (double(cairo_image_surface_get_width(image)) * cairo_image_surface_get_height(image) < kMinTurningArea) return;
    if (step == 0) {
        symmetryOrder(image);
    } else if (symmetryOrder(image) >= 2 && singleColour(image) >= 0 && samplesByHand(image)) {
        alphaPlane(image);
    }
}

std::uint64_t imageStamp(cairo_surface_t* image) {
    if (!image) return 0;
    if (!cairo_surface_get_user_data(image, &kStampKey)) setStamp(image);
    return reinterpret_cast<std::uintptr_t>(cairo_surface_get_user_data(image, &kStampKey));
}

void setDrawCores(int cores) { drawCores = std::max(0, cores); }

DrawMemory drawMemoryOf(cairo_surface_t* image) {
    DrawMemory memory;
    for (std::uint64_t key : {kCopyKey, kRequestKey, kStillRequestKey, kPoseKey})
        if (const SurfaceCache::Entry* e = SurfaceCache::find(image, SurfaceCache::Kind::ScaledCopy, key))
            memory.entries.push_back({key, e->x, e->y});
    return memory;
}

void restoreDrawMemory(cairo_surface_t* image, const DrawMemory& memory) {
    for (const DrawMemory::Kept& k : memory.entries)
        SurfaceCache::keep(image, SurfaceCache::Kind::ScaledCopy, k.key, {nullptr, k.x, k.y});
}

void imageChanged(cairo_surface_t* image) {
    SurfaceCache::forget(image);
    if (!image) return;
    if (Changed* c = changedOf(image, false)) *c = {};
    if (cairo_surface_get_user_data(image, &kStampKey)) setStamp(image);
}

void imageChanged(cairo_surface_t* image, const Rect& pixels) {
    if (!image) return;
    using Cache = SurfaceCache;
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const float x0 = std::max(0.0f, std::floor(pixels.getMinX())), x1 = std::min(float(w), std::ceil(pixels.getMaxX()));
    const float y0 = std::max(0.0f, std::floor(pixels.getMinY())), y1 = std::min(float(h), std::ceil(pixels.getMaxY()));
    if (!(x0 < x1 && y0 < y1)) return;  // nothing of the image changed
    if (!changesInBoxes(image)) {
        // The first change in a box: a copy made whole goes, the next is made in tiles.
        Cache::forget(image);
        static char boxes;
        cairo_surface_set_user_data(image, &kBoxesKey, &boxes, nullptr);
    } else {
        // How the image is drawn (the scale asked for, the pose) does not depend on its pixels;
        // its copy is brought up to date where it is next drawn.
        Cache::forgetAllBut(image, Cache::Kind::ScaledCopy,
                            {kCopyKey, kRequestKey, kStillRequestKey, kPoseKey, kChangedRowsKey, kChangedColumnsKey});
        const Cache::Entry* copy = Cache::find(image, Cache::Kind::ScaledCopy, kCopyKey);
        if (copy && copy->surface) {
            const Cache::Entry* rows = Cache::find(image, Cache::Kind::ScaledCopy, kChangedRowsKey);
            const Cache::Entry* columns = Cache::find(image, Cache::Kind::ScaledCopy, kChangedColumnsKey);
            const Cache::Entry r = rows ? Cache::Entry{nullptr, std::min(rows->x, double(y0)), std::max(rows->y, double(y1))}
                                        : Cache::Entry{nullptr, y0, y1};
            const Cache::Entry c = columns
                                       ? Cache::Entry{nullptr, std::min(columns->x, double(x0)), std::max(columns->y, double(x1))}
                                       : Cache::Entry{nullptr, x0, x1};
            Cache::keep(image, Cache::Kind::ScaledCopy, kChangedRowsKey, r);
            Cache::keep(image, Cache::Kind::ScaledCopy, kChangedColumnsKey, c);
        }
    }
    if (!cairo_surface_get_user_data(image, &kStampKey)) return;  // never drawn: nothing to tell apart
    const Rect changed(x0, y0, x1 - x0, y1 - y0);
    if (Changed* c = changedOf(image, true)) {
        if (c->base == 0) *c = {imageStamp(image), changed};
        else c->box = unionOf(c->box, changed);
    }
    setStamp(image);
}

void imageShown(cairo_surface_t* image) {
    if (!image || !cairo_surface_get_user_data(image, &kStampKey)) return;
    if (Changed* c = changedOf(image, true)) *c = {imageStamp(image), {}};
}

namespace {

// Lists one image draw (DrawContext::listDrawn): its key, its box, and what of it changed.
void listDrawn(DrawContext& ctx, std::vector<DrawContext::DrawnItem>& list, const ImageDraw& im, const cairo_matrix_t& m,
               cairo_filter_t filter, bool turning, bool whole, double area, unsigned padded) {
    const Rect& src = im.source;
    // A turning image is drawn nearest, from a pose or in bands, by its previous draw: not told by
    // its item alone.
    if (turning) ctx.incomparable = true;
    bool copied = false;
    if (filter == CAIRO_FILTER_BILINEAR && area >= kMinCopiedArea) {
        // How a large filtered image is drawn hangs on what its earlier draws left (its copy, its
        // last scale and pose): drawn twice in one frame, the second draw is not told by its item.
        const auto seen = std::find(ctx.largeImages.begin(), ctx.largeImages.end(), im.surface);
        if (seen != ctx.largeImages.end()) ctx.incomparable = true;
        else ctx.largeImages.push_back(im.surface);
        if (whole && near(m.yx, 0) && near(m.xy, 0)) {
            const int before = ctx.copiesMade;
            copied = drawsFromCopy(im.surface, std::fabs(m.xx), std::fabs(m.yy), padded,
                                   !ctx.inMotion || ctx.copiesMade == 0, ctx.copiesMade, requestKey(ctx.inMotion));
            if (ctx.copiesMade > before && !ctx.copyToMake) ctx.copyToMake = im.surface;
        }
    }
    DrawContext::DrawnItem item;
    struct {
        std::uint64_t clip;
        float src[7];
        std::int32_t op, filter, flags;
        cairo_matrix_t m;
    } what{ctx.clipKey(),
           {src.origin.x, src.origin.y, src.size.width, src.size.height, im.size.width, im.size.height, im.alpha},
           std::int32_t(im.op), std::int32_t(filter), std::int32_t(im.flipX | im.flipY << 1 | copied << 2), m};
    const std::uint64_t key = DrawContext::hashBytes(14695981039346656037ull, &what, sizeof what);
    item.key = key;
    item.image = im.surface;
    item.stamp = imageStamp(im.surface);
    // Snapped to whole pixels or drawn from the copy: a plain copy of pixels, the same however cut.
    item.wholeOnly = filter != CAIRO_FILTER_NEAREST && !copied;
    const PixelBox clip = pixelBoxOf(ctx.clipBounds(), 0, ctx.surfaceBox());
    // Two pixels round: a filtered edge reaches past the box, and a copy is placed on whole pixels.
    item.box = isBounded(im.op) ? pixelBoxOf(deviceBounds(m, src.size.width, src.size.height), 2, clip) : clip;
    if (const Changed* c = changedOf(im.surface, false); c && c->base != 0) {
        item.base = c->base;
        // A pixel round: what a filtered draw of a changed pixel reaches.
        const Rect grown(c->box.origin.x - 1, c->box.origin.y - 1, c->box.size.width + 2, c->box.size.height + 2);
        const Rect part = intersection(grown, src);
        if (!isEmpty(part)) {
            cairo_matrix_t at = m;
            cairo_matrix_translate(&at, part.origin.x - src.origin.x, part.origin.y - src.origin.y);
            item.changed = pixelBoxOf(deviceBounds(at, part.size.width, part.size.height), 2, item.box);
        }
    }
    list.push_back(item);
}

}  // namespace

void drawImage(DrawContext& ctx, const ImageDraw& im, const AffineTransform& nodeToDesign) {
    const Rect& src = im.source;
    if (!im.surface || im.alpha <= 0.0f || src.size.width <= 0 || src.size.height <= 0 || im.size.width <= 0 ||
        im.size.height <= 0 || im.op == CAIRO_OPERATOR_DEST)
        return;
    // A render target drawn into itself (its sprite inside the drawn subtree) is left out.
    if (im.surface == ctx.surface()) return;
    // Image pixels (s, t), y down, over the node's content rectangle, y up.
    const float kx = im.size.width / src.size.width, ky = im.size.height / src.size.height;
    const AffineTransform imageToNode{im.flipX ? -kx : kx, 0, 0, im.flipY ? ky : -ky,
                                      im.flipX ? im.size.width : 0, im.flipY ? 0 : im.size.height};
    cairo_matrix_t m = ctx.deviceMatrix(nodeToDesign * imageToNode);

    if (!DrawContext::isShowable(m) || !ctx.mayTouch(deviceBounds(m, src.size.width, src.size.height))) {
        ++ctx.culled;
        return;
    }
    ++ctx.drawn;

    // Unit scale without rotation (a translation, possibly mirrored): snap to whole pixels and
    // sample nearest, so pixman copies rows instead of filtering every pixel.
    cairo_filter_t filter = CAIRO_FILTER_BILINEAR;
    if (near(m.yx, 0) && near(m.xy, 0) && near(std::fabs(m.xx), 1) && near(std::fabs(m.yy), 1)) {
        m.xx = m.xx < 0 ? -1 : 1;
        m.yy = m.yy < 0 ? -1 : 1;
        m.x0 = std::round(m.x0);
        m.y0 = std::round(m.y0);
        filter = CAIRO_FILTER_NEAREST;
    }

    const bool whole = src.origin.x == 0 && src.origin.y == 0 &&
                       src.size.width == cairo_image_surface_get_width(im.surface) &&
                       src.size.height == cairo_image_surface_get_height(im.surface);
    cairo_surface_t* surface = im.surface;
    const double area = double(src.size.width) * src.size.height;
    // Padded past its edges where they are the frame's (a whole image, filtered, unturned, drawn
    // over what is there: its border's transparency then leaves the frame as it was).
    const unsigned padded = filter == CAIRO_FILTER_BILINEAR && whole && im.op == CAIRO_OPERATOR_OVER
                                ? paddedSides(m, src.size.width, src.size.height, ctx.surfaceBox())
                                : 0u;
    bool turning = false;
    if (filter == CAIRO_FILTER_BILINEAR && !(near(m.yx, 0) && near(m.xy, 0)) && area >= kMinTurningArea) {
        turning = ctx.inMotion && poseChanged(im.surface, m);
        if (turning) filter = CAIRO_FILTER_NEAREST;
        if (!ctx.isRecording()) rememberPose(im.surface, m);
    }
    if (ctx.isRecording()) {
        ctx.mixValue(imageStamp(im.surface));
        for (float v : {src.origin.x, src.origin.y, src.size.width, src.size.height, im.size.width, im.size.height, im.alpha})
            ctx.mixValue(v);
        ctx.mixValue(m);
        ctx.mixValue(std::uint8_t(im.flipX | im.flipY << 1));
        ctx.mixValue(im.op);
        ctx.mixValue(filter);
        if (auto* list = ctx.listedImages()) list->push_back({im.surface, src, m, im.alpha, im.op});
        if (auto* list = ctx.drawnItems()) listDrawn(ctx, *list, im, m, filter, turning, whole, area, padded);
        return;
    }
    if (turning && whole && drawFromPose(ctx, im.surface, m, im.op, im.alpha)) return;
    if (filter == CAIRO_FILTER_BILINEAR && whole && near(m.yx, 0) && near(m.xy, 0) && area >= kMinCopiedArea) {
        const bool mayMake = ctx.plannedCopy ? im.surface == ctx.copyToMake : !ctx.inMotion || ctx.copiesMade == 0;
        if (cairo_surface_t* copy = scaledCopy(im.surface, std::fabs(m.xx), std::fabs(m.yy), padded, mayMake,
                                               ctx.copiesMade, requestKey(ctx.inMotion))) {
            // The copy is already at device scale: place it on whole pixels, mirrored as asked.
            surface = copy;
            m.xx = m.xx < 0 ? -1 : 1;
            m.yy = m.yy < 0 ? -1 : 1;
            m.x0 = std::round(m.x0);
            m.y0 = std::round(m.y0);
            filter = CAIRO_FILTER_NEAREST;
        }
    }
    if (turning && whole && !ctx.isLimited() && drawInBands(ctx, surface, m, filter, im.op, im.alpha))
        return;
    // The pixels drawn, in the surface drawn from: a scaled copy is larger or smaller than its
    // image, so its box is its own size under its own matrix (the image's size there would miss
    // the boxes a copy larger than its image reaches).
    const Rect drawnBox = surface == im.surface ? deviceBounds(m, src.size.width, src.size.height)
                                                : deviceBounds(m, cairo_image_surface_get_width(surface),
                                                               cairo_image_surface_get_height(surface));
    cairo_surface_t* border = nullptr;
    ctx.eachLimit(drawnBox, [&] {
        cairo_t* cr = ctx.cairo();
        if (!whole) cairo_save(cr);
        cairo_set_matrix(cr, &m);
        if (!whole) {
            cairo_rectangle(cr, 0, 0, src.size.width, src.size.height);
            cairo_clip(cr);
        }
        cairo_set_source_surface(cr, surface, -src.origin.x, -src.origin.y);
        cairo_pattern_set_filter(cairo_get_source(cr), filter);
        // An image drawn itself, padded where its edges are the frame's (from its border, made
        // for this draw, when that is some sides but not all). Its copy was made padded.
        if (padded && surface == im.surface) SurfaceCache::setPaddedSource(cr, surface, padded, border);
        cairo_set_operator(cr, im.op);
        if (im.alpha >= 1.0f) cairo_paint(cr);
        else cairo_paint_with_alpha(cr, im.alpha);
        if (!whole) cairo_restore(cr);
    });
    if (border) cairo_surface_destroy(border);
    ctx.settle();
}

// ---------------------------------------------------------------------------------------------
// Stamps
//
// A brush stamped along a stroke (the spa's eraser: a 24 px dot at three times its size, one
// stamp per unit of the finger's path) would take pixman's general bilinear path at every stamp.
// It is scaled once instead, into one copy per quarter pixel of offset along either axis (kept
// with the brush's image), and a stamp composites the copy of its offset on whole pixels.

namespace {

constexpr int kStampPhases = 4;
constexpr double kMaxStampPixels = 256.0 * 256.0;  // a larger brush is drawn as any image

long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The surface box `bounds` may have changed, on whole pixels (a draw snapped to whole pixels may
// land up to half a pixel off the exact box).
Rect touchedBy(const Rect& bounds) {
    const float x0 = std::floor(bounds.getMinX()) - 1, y0 = std::floor(bounds.getMinY()) - 1;
    return {x0, y0, std::ceil(bounds.getMaxX()) + 1 - x0, std::ceil(bounds.getMaxY()) + 1 - y0};
}

}  // namespace

Rect drawStamp(DrawContext& ctx, const ImageDraw& im, const AffineTransform& nodeToDesign) {
    const Rect& src = im.source;
    if (!im.surface || im.alpha <= 0.0f || src.size.width <= 0 || src.size.height <= 0 || im.size.width <= 0 ||
        im.size.height <= 0 || im.op == CAIRO_OPERATOR_DEST || im.surface == ctx.surface())
        return {};
    const float kx = im.size.width / src.size.width, ky = im.size.height / src.size.height;
    const AffineTransform imageToNode{im.flipX ? -kx : kx, 0, 0, im.flipY ? ky : -ky,
                                      im.flipX ? im.size.width : 0, im.flipY ? 0 : im.size.height};
    const cairo_matrix_t m = ctx.deviceMatrix(nodeToDesign * imageToNode);
    if (!DrawContext::isShowable(m)) {
        ++ctx.culled;
        return {};
    }
    const Rect bounds = intersection(deviceBounds(m, src.size.width, src.size.height), ctx.clipBounds());
    if (isEmpty(bounds)) {
        ++ctx.culled;
        return {};
    }
    const int w = cairo_image_surface_get_width(im.surface), h = cairo_image_surface_get_height(im.surface);
    const bool whole = src.origin.x == 0 && src.origin.y == 0 && src.size.width == w && src.size.height == h;
    const bool scaled = near(m.yx, 0) && near(m.xy, 0) && !(near(std::fabs(m.xx), 1) && near(std::fabs(m.yy), 1));
    if (!whole || !scaled || std::fabs(m.xx * m.yy) * w * h > kMaxStampPixels || ctx.isRecording()) {
        drawImage(ctx, im, nodeToDesign);
        return intersection(touchedBy(bounds), ctx.clipBounds());
    }
    ++ctx.drawn;

    // The offset to a quarter pixel: whole pixels (nx, ny) and the phase (px, py) / kStampPhases.
    const long long qx = std::llround(m.x0 * kStampPhases), qy = std::llround(m.y0 * kStampPhases);
    const long long nx = floorDiv(qx, kStampPhases), ny = floorDiv(qy, kStampPhases);
    const int px = int(qx - nx * kStampPhases), py = int(qy - ny * kStampPhases);
    cairo_matrix_t phase = m;
    phase.x0 = double(px) / kStampPhases;
    phase.y0 = double(py) / kStampPhases;
    const Rect box = deviceBounds(phase, w, h);
    const int ox = int(std::floor(box.getMinX())), oy = int(std::floor(box.getMinY()));
    const int cw = int(std::ceil(box.getMaxX())) - ox, ch = int(std::ceil(box.getMaxY())) - oy;

    using Cache = SurfaceCache;
    std::uint64_t key = 14695981039346656037ull;
    for (double v : {m.xx, m.yy}) key = mixKey(key, std::llround(v * 1e6));
    key = mixKey(mixKey(key, px), py);
    cairo_surface_t* copy = nullptr;
    if (const Cache::Entry* e = Cache::find(im.surface, Cache::Kind::Stamp, key)) {
        copy = e->surface;
    } else {
        cairo_matrix_t toCopy = phase;
        toCopy.x0 -= ox;
        toCopy.y0 -= oy;
        copy = Cache::keep(im.surface, Cache::Kind::Stamp, key,
                           {Cache::filteredCopy(im.surface, CAIRO_FORMAT_ARGB32, cw, ch, toCopy), 0, 0});
    }
    if (!copy) {
        drawImage(ctx, im, nodeToDesign);
        return intersection(touchedBy(bounds), ctx.clipBounds());
    }
    const double x = double(nx + ox), y = double(ny + oy);
    cairo_t* cr = ctx.cairo();
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, copy, x, y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, im.op);
    if (im.alpha >= 1.0f) cairo_paint(cr);
    else cairo_paint_with_alpha(cr, im.alpha);
    ctx.settle();
    return intersection(Rect(float(x), float(y), float(cw), float(ch)), ctx.clipBounds());
}

}  // namespace engine
