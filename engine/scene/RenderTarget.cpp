/*
 * Paints nodes into an image with cairo and shows that image through a child sprite. Painting goes
 * to the session begin() opened, or else to a context made for the one call and flushed at its
 * end. spaceOf() finds the transform to image pixels, and keepSurfaceOf() moves the texture to the
 * context's surface if that has become a different one. Saving is left to SaveQueue.
 */
#include "engine/scene/RenderTarget.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/graphics/DrawContext.h"
#include "engine/graphics/ImageDraw.h"
#include "engine/graphics/SaveQueue.h"
#include "engine/platform/FileUtils.h"

namespace engine {

RenderTarget::RenderTarget(int w, int h, const RefPtr<Texture>& texture) : width_(w), height_(h), texture_(texture) {
    anchor_ = {0.5f, 0.5f};
    setContentSize({float(w), float(h)});
    RefPtr<Sprite> sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(w / 2.0f, h / 2.0f);
    // The child list holds the reference; sprite_ is a plain pointer, good only while the sprite
    // remains a child.
    sprite_ = addChild(sprite);
}

RenderTarget::~RenderTarget() = default;

RefPtr<RenderTarget> RenderTarget::create(int width, int height) {
    RefPtr<Texture> t = Texture::createBlank(width, height, "");
    if (!t) {
        engineError("cannot create a render target of " + std::to_string(width) + " x " + std::to_string(height));
        return nullptr;
    }
    return RefPtr<RenderTarget>(new RenderTarget(width, height, t));
}

void RenderTarget::clear(float r, float g, float b, float a) {
    imageChanged(texture_->surface());
    std::unique_ptr<DrawContext> own;
    DrawContext* ctx = session_.get();
    // own stays null while a session is open, so it also decides below whether to flush; in a
    // session end() does that.
    if (!ctx) ctx = (own = std::make_unique<DrawContext>(texture_->surface())).get();
    cairo_t* cr = ctx->cairo();
    // The save and restore pair keeps the clip, matrix and operator set here from leaking into
    // later draws of an open session.
    cairo_save(cr);
    cairo_reset_clip(cr);
    cairo_identity_matrix(cr);
    // SOURCE replaces the old pixels, alpha included; with the default operator a transparent
    // colour would leave the image as it was.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_paint(cr);
    cairo_restore(cr);
    ctx->settle();
    keepSurfaceOf(*ctx);
    if (own) cairo_surface_flush(texture_->surface());
}

void RenderTarget::begin() {
    // A second begin() keeps the session already open.
    if (!session_) session_ = std::make_unique<DrawContext>(texture_->surface());
}

void RenderTarget::end() {
    session_.reset();
    cairo_surface_flush(texture_->surface());
}

// The subtree is visited twice, first by a recording probe that gives the changed box and then for
// real, so node draw methods run twice for each call.
void RenderTarget::draw(Node* node) {
    if (!node) return;
    ++draws_;
    // The pixels the node may draw over, listed without drawing: a window frame showing the image
    // then redraws only where they show.
    PixelBox touched;
    {
        DrawContext probe(texture_->surface());
        probe.setRecording(true);
        std::vector<DrawContext::DrawnItem> items;
        probe.listDrawn(&items);
        drawInto(probe, node);
        // Starts inside out so that the first box found sets all four edges: x spans 10 to 20 and
        // 40 to 60 join to 10 to 60. With no boxes it stays inside out and an empty Rect is
        // reported.
        touched = {width_, height_, 0, 0};
        for (const DrawContext::DrawnItem& i : items) {
            if (i.box.empty()) continue;
            touched.x0 = std::min(touched.x0, i.box.x0), touched.y0 = std::min(touched.y0, i.box.y0);
            touched.x1 = std::max(touched.x1, i.box.x1), touched.y1 = std::max(touched.y1, i.box.y1);
        }
    }
    imageChanged(texture_->surface(), touched.empty() ? Rect() : Rect(float(touched.x0), float(touched.y0),
                                                                      float(touched.x1 - touched.x0),
                                                                      float(touched.y1 - touched.y0)));
    if (session_) {
        drawInto(*session_, node);
        return;
    }
    DrawContext ctx(texture_->surface());
    drawInto(ctx, node);
    cairo_surface_flush(texture_->surface());
}

void RenderTarget::stamp(Sprite* brush) {
    if (!brush) return;
    // Counted before the visibility test, so a hidden brush counts too.
    ++draws_;
    AffineTransform toImage;
    if (!brush->isVisible() || !spaceOf(brush, toImage)) return;
    std::unique_ptr<DrawContext> own;
    DrawContext* ctx = session_.get();
    if (!ctx) ctx = (own = std::make_unique<DrawContext>(texture_->surface())).get();
    // spaceOf() stops at the brush's parent, so the brush's own transform is multiplied in here.
    const Rect box = brush->getTexture() ? drawStamp(*ctx, imageDrawOf(*brush, brush->getOpacity()),
                                                     toImage * brush->getNodeToParentTransform())
                                         : Rect();
    ctx->settle();
    keepSurfaceOf(*ctx);
    // Comes after keepSurfaceOf() so that the surface named is the one the texture now holds.
    imageChanged(texture_->surface(), box);
    if (own) cairo_surface_flush(texture_->surface());
}

bool RenderTarget::spaceOf(const Node* node, AffineTransform& toImage) const {
    // Node space of the drawn node's parent → image pixels: world space for a target outside the
    // tree, else our parent's space. From a node below our parent the transforms up to it compose
    // exactly; from anywhere else the way goes through world space.
    const Node* from = node->getParent();
    const AffineTransform fromToWorld = from ? from->getNodeToWorldTransform() : AffineTransform::identity();
    toImage = fromToWorld;
    if (const Node* space = parent_) {
        const Node* n = from;
        toImage = AffineTransform::identity();
        // Each outer transform goes on the left: a parent moved by 30 inside a layer moved by 10
        // gives a shift of 40. A node directly below the space skips the loop and keeps identity.
        for (; n && n != space; n = n->getParent()) toImage = n->getNodeToParentTransform() * toImage;
        // The walk ran past the root without meeting our parent, so the node lies elsewhere or has
        // no parent.
        if (n != space) {
            const AffineTransform spaceToWorld = space->getNodeToWorldTransform();
            // A collapsed parent has no space to draw in.
            if (double(spaceToWorld.a) * spaceToWorld.d - double(spaceToWorld.b) * spaceToWorld.c == 0) return false;
            toImage = spaceToWorld.inverted() * fromToWorld;
        }
    }
    return true;
}

void RenderTarget::drawInto(DrawContext& ctx, Node* node) {
    AffineTransform toImage;
    if (!spaceOf(node, toImage)) return;
    node->visit(ctx, toImage);
    ctx.settle();
    keepSurfaceOf(ctx);
}

void RenderTarget::keepSurfaceOf(const DrawContext& ctx) {
    // The context drops its own reference when destroyed; the extra one keeps the surface alive
    // for the texture.
    if (ctx.surface() != texture_->surface()) texture_->replaceSurface(cairo_surface_reference(ctx.surface()));
}

namespace {
// Needs a non-empty name, since front() is undefined on an empty string; both callers test for
// that first.
std::string savePath(const std::string& fileName) {
    return fileName.front() == '/' ? fileName : FileUtils::instance().getWritablePath() + fileName;
}
}  // namespace

bool RenderTarget::saveToFile(const std::string& fileName, bool rgba) {
    if (fileName.empty()) return false;
    // True means queued, not written. lastSaveError() builds the same path from the name to look
    // up the outcome.
    SaveQueue::instance().add(texture_, savePath(fileName), rgba);
    return true;
}

std::string RenderTarget::lastSaveError(const std::string& fileName) {
    return fileName.empty() ? std::string() : SaveQueue::instance().lastWriteError(savePath(fileName));
}

Color4B RenderTarget::readPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    cairo_surface_t* s = texture_->surface();
    cairo_surface_flush(s);
    // Image rows run downwards: with height 100, y 0 reads row 99.
    const int row = height_ - 1 - y;
    const auto* p = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                           row * cairo_image_surface_get_stride(s)) + x;
    const unsigned a = *p >> 24;
    // Divides the alpha back out with rounding: v 64 at alpha 128 gives (16320 + 64) / 128 = 128.
    // Alpha 0 gives 0 instead of dividing by zero, and the cap holds v above alpha to 255.
    auto un = [a](unsigned v) { return static_cast<unsigned char>(a ? std::min(255u, (v * 255 + a / 2) / a) : 0); };
    return {un((*p >> 16) & 0xFF), un((*p >> 8) & 0xFF), un(*p & 0xFF), static_cast<unsigned char>(a)};
}

}  // namespace engine
