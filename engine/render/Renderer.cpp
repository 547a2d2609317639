#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Geometry.h"
#include "engine/graphics/DrawContext.h"
#include "engine/graphics/SaveQueue.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Design points (the visible size) to the pixels of the surface drawn on: 1 at design size, the
// window's scale on the window's pixels.
AffineTransform designToPixels(const DrawContext& ctx) {
    const Size visible = Director::instance().getVisibleSize();
    if (visible.width <= 0 || visible.height <= 0) return AffineTransform::identity();
    const float sx = float(ctx.width()) / visible.width, sy = float(ctx.height()) / visible.height;
    return sx == 1 && sy == 1 ? AffineTransform::identity() : AffineTransform::scaling(sx, sy);
}

void copyPixels(cairo_surface_t* from, cairo_surface_t* to) {
    cairo_surface_flush(from);
    cairo_surface_flush(to);
    const int h = std::min(cairo_image_surface_get_height(from), cairo_image_surface_get_height(to));
    const int bytes = std::min(cairo_image_surface_get_stride(from), cairo_image_surface_get_stride(to));
    for (int y = 0; y < h; ++y)
        std::memcpy(cairo_image_surface_get_data(to) + y * cairo_image_surface_get_stride(to),
                    cairo_image_surface_get_data(from) + y * cairo_image_surface_get_stride(from), size_t(bytes));
    cairo_surface_mark_dirty(to);
}

}  // namespace

Renderer& Renderer::instance() {
    // Never destroyed: nodes held by other statics may still call in during exit.
    static Renderer* renderer = new Renderer();
    return *renderer;
}

void Renderer::setWindowTarget(cairo_surface_t* target) {
    if (target == windowTarget_) return;
    windowTarget_ = target;
    haveDigest_ = false;
}

cairo_surface_t* Renderer::renderFrame(bool inMotion) {
    const Size visible = Director::instance().getVisibleSize();
    const int w = std::max(1, int(visible.width)), h = std::max(1, int(visible.height));
    const bool toWindow = inMotion && windowTarget_;
    if (!toWindow && (!frame_ || cairo_surface_status(frame_) != CAIRO_STATUS_SUCCESS ||
                      cairo_image_surface_get_width(frame_) != w || cairo_image_surface_get_height(frame_) != h)) {
        if (frame_) cairo_surface_destroy(frame_);
        frame_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        if (!windowTarget_) haveDigest_ = false;
    }
    cairo_surface_t* target = toWindow ? windowTarget_ : frame_;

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

    if (inMotion) {
        // What would be drawn, without drawing it: the same as last time leaves the frame as it is.
        DrawContext probe(target);
        probe.setRecording(true);
        probe.inMotion = true;
        probe.mixValue(veil);
        if (scene && veil < 1) scene->visit(probe, designToPixels(probe));
        if (haveDigest_ && probe.digest() == digest_) return target;
        digest_ = probe.digest();
        haveDigest_ = true;
    } else if (!windowTarget_) {
        haveDigest_ = false;  // a still frame may be filtered otherwise: the next one in motion is drawn
    }
    ++version_;
    if (toWindow) ++windowVersion_;

    cairo_surface_t* drawn = draw(target, inMotion, veil, scene);
    if (drawn != target) {
        // The frame was spoilt by a failed draw and carried over to a fresh surface. The window's
        // pixels cannot be swapped for another surface: they get the fresh one's pixels back.
        if (toWindow) {
            copyPixels(drawn, windowTarget_);
            cairo_surface_destroy(drawn);
        } else {
            cairo_surface_destroy(frame_);
            frame_ = drawn;
        }
    }
    cairo_surface_flush(target);
    return target;
}

cairo_surface_t* Renderer::draw(cairo_surface_t* target, bool inMotion, double veil, Scene* scene) {
    DrawContext ctx(target);
    ctx.inMotion = inMotion;
    cairo_t* cr = ctx.cairo();
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    if (scene && veil < 1) scene->visit(ctx, designToPixels(ctx));
    if (veil > 0) {
        cr = ctx.cairo();  // a failed draw may have given the context a new cairo state
        cairo_identity_matrix(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgba(cr, 0, 0, 0, veil);
        cairo_paint(cr);
    }
    ctx.settle();
    return ctx.surface() == target ? target : cairo_surface_reference(ctx.surface());
}

void Renderer::present(cairo_t* cr, int width, int height) {
    if (!frame_ || cairo_surface_status(frame_) != CAIRO_STATUS_SUCCESS) renderFrame();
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

void Renderer::afterFrame() { SaveQueue::instance().writeAll(); }

bool Renderer::wantsFrame() const { return !SaveQueue::instance().empty(); }

void Renderer::reset() {
    SaveQueue::instance().clear();
    if (frame_) cairo_surface_destroy(frame_);
    frame_ = nullptr;
    windowTarget_ = nullptr;
    haveDigest_ = false;
}

}  // namespace engine
