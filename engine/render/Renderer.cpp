#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/graphics/DrawContext.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// DrawContext

DrawContext::DrawContext(cairo_surface_t* surface)
    : cr_(cairo_create(surface)),
      width_(cairo_image_surface_get_width(surface)),
      height_(cairo_image_surface_get_height(surface)),
      clip_(0, 0, float(width_), float(height_)) {}

DrawContext::~DrawContext() {
    cairo_destroy(cr_);
}

cairo_matrix_t DrawContext::deviceMatrix(const AffineTransform& t) const {
    // Design y-up to surface y-down: y' = height − y.
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, -t.b, t.c, -t.d, t.tx, double(height_) - t.ty);
    return m;
}

bool DrawContext::isDrawable(const cairo_matrix_t& m) {
    const double det = m.xx * m.yy - m.xy * m.yx;
    return std::isfinite(det) && std::fabs(det) > 1e-12 && std::isfinite(m.x0) && std::isfinite(m.y0);
}

namespace {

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
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool isEmpty(const Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }

bool near(double v, double target) { return std::fabs(v - target) < 1e-4; }

bool drawable(const cairo_matrix_t& m) { return DrawContext::isDrawable(m); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Scaled copies
//
// Bilinear sampling costs about three times a plain composite, and the banner squeezes whole
// screens of artwork by a constant factor for as long as it shows. So a large image drawn at the
// same axis-aligned scale in two requests running gets a copy scaled once, which then composites
// at copy speed. A scale that changes from request to request (an animation) is drawn directly,
// so nothing is rebuilt every frame. The copy hangs on the image surface itself and goes with it.

namespace {

const cairo_user_data_key_t kScaledCopyKey{};
constexpr double kMinCopiedArea = 128.0 * 128.0;  // smaller images are cheap to filter anyway

struct ScaledCopy {
    double requestedX = 0, requestedY = 0;  // the scale last asked for
    double scaleX = 0, scaleY = 0;          // the scale of `copy`
    cairo_surface_t* copy = nullptr;
    ~ScaledCopy() {
        if (copy) cairo_surface_destroy(copy);
    }
};

void destroyScaledCopy(void* p) { delete static_cast<ScaledCopy*>(p); }

bool sameScale(double a, double b) { return std::fabs(a - b) < 1e-6; }

// The copy of `image` at (sx, sy) when it is (or has just become) worth having, else null.
cairo_surface_t* scaledCopy(cairo_surface_t* image, double sx, double sy) {
    auto* entry = static_cast<ScaledCopy*>(cairo_surface_get_user_data(image, &kScaledCopyKey));
    if (!entry) {
        entry = new ScaledCopy();
        if (cairo_surface_set_user_data(image, &kScaledCopyKey, entry, destroyScaledCopy) != CAIRO_STATUS_SUCCESS) {
            delete entry;
            return nullptr;
        }
    }
    if (entry->copy && sameScale(entry->scaleX, sx) && sameScale(entry->scaleY, sy)) return entry->copy;
    const bool steady = sameScale(entry->requestedX, sx) && sameScale(entry->requestedY, sy);
    entry->requestedX = sx;
    entry->requestedY = sy;
    if (!steady) return nullptr;
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const int cw = int(std::lround(w * sx)), ch = int(std::lround(h * sy));
    if (cw <= 0 || ch <= 0 || cw > 16384 || ch > 16384) return nullptr;
    if (entry->copy) cairo_surface_destroy(entry->copy);
    entry->copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cw, ch);
    entry->scaleX = sx;
    entry->scaleY = sy;
    cairo_t* cr = cairo_create(entry->copy);
    cairo_scale(cr, double(cw) / w, double(ch) / h);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(entry->copy);
    return entry->copy;
}

}  // namespace

void imageChanged(cairo_surface_t* image) {
    if (image && cairo_surface_get_user_data(image, &kScaledCopyKey))
        cairo_surface_set_user_data(image, &kScaledCopyKey, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Images

cairo_operator_t operatorFor(const BlendFunc& blend) {
    using F = BlendFunc;
    if (blend.src == F::Zero && blend.dst == F::OneMinusSrcAlpha) return CAIRO_OPERATOR_DEST_OUT;
    if (blend.dst == F::One) return blend.src == F::Zero ? CAIRO_OPERATOR_DEST : CAIRO_OPERATOR_ADD;
    if ((blend.src == F::DstColor && blend.dst == F::Zero) || (blend.src == F::Zero && blend.dst == F::SrcColor))
        return CAIRO_OPERATOR_MULTIPLY;
    if (blend.src == F::One && blend.dst == F::OneMinusSrcColor) return CAIRO_OPERATOR_SCREEN;
    if (blend.dst == F::Zero && (blend.src == F::One || blend.src == F::SrcAlpha)) return CAIRO_OPERATOR_SOURCE;
    // Images are premultiplied, so both (one, 1 − src alpha) and (src alpha, 1 − src alpha)
    // mean ordinary "over".
    return CAIRO_OPERATOR_OVER;
}

void drawImage(DrawContext& ctx, const ImageDraw& im, const AffineTransform& nodeToDesign) {
    const Rect& src = im.source;
    if (!im.surface || im.alpha <= 0.0f || src.size.width <= 0 || src.size.height <= 0 || im.size.width <= 0 ||
        im.size.height <= 0 || im.op == CAIRO_OPERATOR_DEST)
        return;
    // A render target drawn into itself (its sprite inside the drawn subtree) is left out.
    if (im.surface == cairo_get_target(ctx.cairo())) return;
    // Image pixels (s, t), y down, over the node's content rectangle, y up.
    const float kx = im.size.width / src.size.width, ky = im.size.height / src.size.height;
    const AffineTransform imageToNode{im.flipX ? -kx : kx, 0, 0, im.flipY ? ky : -ky,
                                      im.flipX ? im.size.width : 0, im.flipY ? 0 : im.size.height};
    cairo_matrix_t m = ctx.deviceMatrix(nodeToDesign * imageToNode);

    if (!drawable(m) || isEmpty(intersection(deviceBounds(m, src.size.width, src.size.height), ctx.clipBounds()))) {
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

    cairo_t* cr = ctx.cairo();
    const bool whole = src.origin.x == 0 && src.origin.y == 0 &&
                       src.size.width == cairo_image_surface_get_width(im.surface) &&
                       src.size.height == cairo_image_surface_get_height(im.surface);
    cairo_surface_t* surface = im.surface;
    if (filter == CAIRO_FILTER_BILINEAR && whole && near(m.yx, 0) && near(m.xy, 0) &&
        double(src.size.width) * src.size.height >= kMinCopiedArea) {
        if (cairo_surface_t* copy = scaledCopy(im.surface, std::fabs(m.xx), std::fabs(m.yy))) {
            // The copy is already at device scale: place it on whole pixels, mirrored as asked.
            surface = copy;
            m.xx = m.xx < 0 ? -1 : 1;
            m.yy = m.yy < 0 ? -1 : 1;
            m.x0 = std::round(m.x0);
            m.y0 = std::round(m.y0);
            filter = CAIRO_FILTER_NEAREST;
        }
    }
    if (!whole) cairo_save(cr);
    cairo_set_matrix(cr, &m);
    if (!whole) {
        cairo_rectangle(cr, 0, 0, src.size.width, src.size.height);
        cairo_clip(cr);
    }
    cairo_set_source_surface(cr, surface, -src.origin.x, -src.origin.y);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    cairo_set_operator(cr, im.op);
    if (im.alpha >= 1.0f) cairo_paint(cr);
    else cairo_paint_with_alpha(cr, im.alpha);
    if (!whole) cairo_restore(cr);
}

void drawSprite(DrawContext& ctx, const Sprite& sprite, const AffineTransform& nodeToDesign) {
    const Texture* tex = sprite.getTexture();
    if (!tex) return;
    ImageDraw im;
    im.surface = tex->surface();
    im.source = sprite.getTextureRect();
    im.size = sprite.getContentSize();
    im.flipX = sprite.isFlippedX();
    im.flipY = sprite.isFlippedY();
    im.alpha = sprite.getOpacity() / 255.0f;
    im.op = operatorFor(sprite.getBlendFunc());
    drawImage(ctx, im, nodeToDesign);
}

namespace {

// Particles are small and many, and a rotated or scaled composite takes pixman's slow general
// path (several times the cost of a plain one). So each particle is drawn from a copy of its
// texture already scaled to whole pixels and turned to the nearest 5 degrees, composited at a
// whole-pixel position on the fast path. Copies are kept on the texture's surface and rebuilt
// only when a size or angle first appears; a cap on their bytes bounds the memory.
const cairo_user_data_key_t kSizedCopiesKey{};
constexpr int kMaxSizedSide = 256;
constexpr size_t kMaxSizedBytes = size_t(8) << 20;
constexpr int kAngleSteps = 72;

struct SizedCopies {
    std::unordered_map<std::uint64_t, cairo_surface_t*> byKey;
    size_t bytes = 0;
    void clear() {
        for (auto& [key, s] : byKey) cairo_surface_destroy(s);
        byKey.clear();
        bytes = 0;
    }
    ~SizedCopies() { clear(); }
};

void destroySizedCopies(void* p) { delete static_cast<SizedCopies*>(p); }

// The copy of `source` scaled to w × h pixels, mirrored horizontally when asked, then turned by
// `step` angle steps (counter-clockwise on screen); null when it cannot be had.
cairo_surface_t* sizedCopy(cairo_surface_t* source, int w, int h, int step, bool mirrored) {
    auto* copies = static_cast<SizedCopies*>(cairo_surface_get_user_data(source, &kSizedCopiesKey));
    if (!copies) {
        copies = new SizedCopies();
        if (cairo_surface_set_user_data(source, &kSizedCopiesKey, copies, destroySizedCopies) != CAIRO_STATUS_SUCCESS) {
            delete copies;
            return nullptr;
        }
    }
    const std::uint64_t key = std::uint64_t(w) << 32 | std::uint64_t(h) << 16 | std::uint64_t(step) << 1 | (mirrored ? 1u : 0u);
    auto it = copies->byKey.find(key);
    if (it != copies->byKey.end()) return it->second;
    const double angle = 2 * M_PI * step / kAngleSteps;
    const double cs = std::fabs(std::cos(angle)), sn = std::fabs(std::sin(angle));
    // Unturned copies are exactly w × h; turned ones get the turned box plus a pixel of margin.
    const int cw = step == 0 ? w : int(std::ceil(cs * w + sn * h)) + 2;
    const int ch = step == 0 ? h : int(std::ceil(sn * w + cs * h)) + 2;
    const size_t bytes = size_t(cw) * size_t(ch) * 4;
    if (copies->bytes + bytes > kMaxSizedBytes) copies->clear();
    const int sw = cairo_image_surface_get_width(source), sh = cairo_image_surface_get_height(source);
    cairo_surface_t* copy = cairo_image_surface_create(cairo_image_surface_get_format(source), cw, ch);
    cairo_t* cr = cairo_create(copy);
    cairo_translate(cr, cw / 2.0, ch / 2.0);
    cairo_rotate(cr, -angle);  // surface y runs down: negative is counter-clockwise on screen
    cairo_scale(cr, (mirrored ? -1.0 : 1.0) * w / sw, double(h) / sh);
    cairo_translate(cr, -sw / 2.0, -sh / 2.0);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    copies->byKey.emplace(key, copy);
    copies->bytes += bytes;
    return copy;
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

}  // namespace

namespace {

const cairo_user_data_key_t kBrightnessKey{};

struct Brightness {
    cairo_surface_t* mask = nullptr;  // null: the image has colour
    ~Brightness() {
        if (mask) cairo_surface_destroy(mask);
    }
};

void destroyBrightness(void* p) { delete static_cast<Brightness*>(p); }

}  // namespace

cairo_surface_t* brightnessMask(cairo_surface_t* image) {
    if (!image || cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32) return nullptr;
    if (auto* b = static_cast<Brightness*>(cairo_surface_get_user_data(image, &kBrightnessKey))) return b->mask;
    auto* b = new Brightness();
    if (cairo_surface_set_user_data(image, &kBrightnessKey, b, destroyBrightness) != CAIRO_STATUS_SUCCESS) {
        delete b;
        return nullptr;
    }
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
    b->mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_surface_flush(b->mask);
    unsigned char* out = cairo_image_surface_get_data(b->mask);
    const int outStride = cairo_image_surface_get_stride(b->mask);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const int r = (row[x] >> 16) & 0xFF, g = (row[x] >> 8) & 0xFF, bl = row[x] & 0xFF;
            out[y * outStride + x] = static_cast<unsigned char>((r + g + bl) / 3);
        }
    }
    cairo_surface_mark_dirty(b->mask);
    return b->mask;
}

void drawParticles(DrawContext& ctx, cairo_surface_t* image, cairo_surface_t* mask, const ParticleQuad* quads,
                   size_t count, cairo_operator_t op) {
    if (!image || count == 0 || op == CAIRO_OPERATOR_DEST) return;
    cairo_t* cr = ctx.cairo();
    cairo_surface_t* source = mask ? mask : image;
    const double w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_set_operator(cr, op);
    const Rect clip = ctx.clipBounds();
    const AffineTransform centred{1, 0, 0, -1, float(-w / 2), float(h / 2)};
    for (size_t i = 0; i < count; ++i) {
        const ParticleQuad& q = quads[i];
        if (q.alpha <= 0) continue;
        // Image pixels (y down) → centred, y up → design → surface.
        const AffineTransform t{q.a, q.b, q.c, q.d, q.x, q.y};
        cairo_matrix_t m = ctx.deviceMatrix(t * centred);
        const Rect box = deviceBounds(m, w, h);
        if (!drawable(m) || isEmpty(intersection(box, clip))) {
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
    cairo_pattern_destroy(pattern);
}

// ---------------------------------------------------------------------------------------------
// Clipping

void pushClip(DrawContext& ctx, const Rect& rect, const AffineTransform& nodeToDesign) {
    cairo_t* cr = ctx.cairo();
    ctx.clipStack_.push_back(ctx.clip_);
    cairo_save(cr);
    const AffineTransform t = nodeToDesign * AffineTransform::translation(rect.origin.x, rect.origin.y);
    const cairo_matrix_t m = ctx.deviceMatrix(t);
    if (!drawable(m) || !(rect.size.width > 0) || !(rect.size.height > 0)) {
        // A collapsed clip shows nothing.
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, 0, 0, 0, 0);
        cairo_clip(cr);
        ctx.clip_ = {0, 0, 0, 0};
        return;
    }
    cairo_set_matrix(cr, &m);
    cairo_rectangle(cr, 0, 0, rect.size.width, rect.size.height);
    cairo_clip(cr);
    ctx.clip_ = intersection(ctx.clip_, deviceBounds(m, rect.size.width, rect.size.height));
}

void popClip(DrawContext& ctx) {
    if (ctx.clipStack_.empty()) return;
    cairo_restore(ctx.cairo());
    ctx.clip_ = ctx.clipStack_.back();
    ctx.clipStack_.pop_back();
}

// ---------------------------------------------------------------------------------------------
// Renderer

Renderer& Renderer::instance() {
    // Never destroyed: nodes held by other statics may still call in during exit.
    static Renderer* renderer = new Renderer();
    return *renderer;
}

void Renderer::drawSubtree(DrawContext& ctx, Node* node) {
    if (!node) return;
    const Node* parent = node->getParent();
    node->visit(ctx, parent ? parent->getNodeToWorldTransform() : AffineTransform::identity());
}

cairo_surface_t* Renderer::renderFrame() {
    const Size visible = Director::instance().getVisibleSize();
    const int w = std::max(1, int(visible.width)), h = std::max(1, int(visible.height));
    if (!frame_ || cairo_image_surface_get_width(frame_) != w || cairo_image_surface_get_height(frame_) != h) {
        if (frame_) cairo_surface_destroy(frame_);
        frame_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    }

    Scene* scene = Director::instance().getRunningScene();
    double veil = 0;
    const Director::Fade fade = Director::instance().currentFade();
    if (fade.incoming && fade.duration > 0) {
        const double half = fade.duration / 2;
        if (fade.elapsed < half) {
            scene = fade.outgoing;
            veil = fade.elapsed / half;
        } else {
            scene = fade.incoming;
            veil = 1 - (fade.elapsed - half) / half;
        }
        veil = std::clamp(veil, 0.0, 1.0);
    }

    DrawContext ctx(frame_);
    cairo_t* cr = ctx.cairo();
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    if (scene && veil < 1) scene->visit(ctx, AffineTransform::identity());
    if (veil > 0) {
        cairo_identity_matrix(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgba(cr, 0, 0, 0, veil);
        cairo_paint(cr);
    }
    cairo_surface_flush(frame_);
    return frame_;
}

void Renderer::present(cairo_t* cr, int width, int height) {
    if (!frame_) renderFrame();
    if (!cr || width <= 0 || height <= 0) return;
    const int fw = cairo_image_surface_get_width(frame_), fh = cairo_image_surface_get_height(frame_);
    cairo_save(cr);
    cairo_scale(cr, double(width) / fw, double(height) / fh);
    cairo_set_source_surface(cr, frame_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), width == fw && height == fh ? CAIRO_FILTER_NEAREST
                                                                              : CAIRO_FILTER_BILINEAR);
    // Pad, so the bilinear filter does not fade the outermost pixels into transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, 0, 0, fw, fh);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Renderer::queueSave(const RefPtr<Texture>& image, const std::string& fullPath, bool withAlpha) {
    if (!image) return;
    // A second save of the same file before the frame replaces the first.
    std::erase_if(saves_, [&](const PendingSave& s) { return s.path == fullPath; });
    saves_.push_back({image, fullPath, withAlpha});
}

void Renderer::afterFrame() {
    auto saves = std::move(saves_);
    saves_.clear();
    for (const PendingSave& s : saves) {
        if (s.image->savePng(s.path, s.withAlpha)) Trace::instance().emit("file", {{"path", s.path}});
        else engineError("cannot write image: " + s.path);
    }
}

void Renderer::reset() {
    saves_.clear();
    if (frame_) cairo_surface_destroy(frame_);
    frame_ = nullptr;
}

}  // namespace engine
