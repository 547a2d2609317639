#include "engine/render/SceneAhead.h"

#include <algorithm>

#include "engine/graphics/DrawContext.h"
#include "engine/graphics/ImageDraw.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine {

void SceneAhead::forgetScene() {
    scene_.reset();
    decoding_.clear();
    later_.clear();
    turning_.clear();
    turningStep_ = 0;
    copiesDone_ = false;
}

void SceneAhead::reset() {
    forgetScene();
    copiesMade_ = 0;
}

namespace {

// What `scene` would draw on `window` now, image by image (a recording pass: nothing is drawn).
std::vector<DrawContext::ListedImage> imagesDrawn(Scene* scene, cairo_surface_t* window) {
    std::vector<DrawContext::ListedImage> listed;
    const Size visible = Director::instance().getVisibleSize();
    if (!scene || visible.width <= 0 || visible.height <= 0) return listed;
    DrawContext probe(window);
    probe.setRecording(true);
    probe.inMotion = true;
    probe.listImages(&listed);
    const float sx = float(probe.width()) / visible.width, sy = float(probe.height()) / visible.height;
    scene->visit(probe, sx == 1 && sy == 1 ? AffineTransform::identity() : AffineTransform::scaling(sx, sy));
    return listed;
}

}  // namespace

namespace {

// Whether `node` and every node above it are visible (drawn now).
bool shownNow(Node* node) {
    for (Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Decodes ahead, in order, what `work` allows of the images listed (those done leave the list),
// and takes it from `work`.
void decodeSome(std::vector<RefPtr<Texture>>& list, std::size_t& work) {
    std::size_t pixels = work / SceneAhead::kDecodeCost;
    while (!list.empty() && pixels > 0)
        if (list.front()->decodeAhead(pixels)) list.erase(list.begin());
    work = list.empty() ? pixels * SceneAhead::kDecodeCost : 0;
}

}  // namespace

void SceneAhead::afterWindowFrame(Scene* hidden, Scene* shown, cairo_surface_t* window) {
    std::size_t work = kWorkPerFrame;
    if (!hidden) {
        // The scene made ready now shows: the images of its hidden sprites left to decode are
        // decoded on while it stays.
        if (scene_ && scene_.get() == shown && !later_.empty()) {
            decodeSome(later_, work);
            return;
        }
        forgetScene();
        return;
    }
    if (scene_.get() != hidden) {
        forgetScene();
        scene_ = RefPtr<Scene>(hidden);
        // Every sprite's image, in drawing order: those drawn now first (the scene's first frame
        // and its copies need them), then those shown later (a blink, a hint).
        hidden->forEachInDrawOrder([this](Node* n) {
            if (auto* sprite = dynamic_cast<Sprite*>(n))
                if (Texture* t = sprite->getTexture()) {
                    if (!t->decodedSurface()) (shownNow(sprite) ? decoding_ : later_).emplace_back(t);
                    // One with actions may turn once shown (the rays): its first turning draw's
                    // work is done ahead too.
                    if (sprite->getNumberOfRunningActions() > 0) turning_.emplace_back(t);
                }
        });
        return;  // the frame that starts the fade has its own work
    }
    // In this order, as far as the frame's work goes: the images drawn now, the copies, what
    // turning images need (a frame of its own each step), the images drawn later.
    if (!decoding_.empty()) decodeSome(decoding_, work);
    if (work == 0) return;
    if (!copiesDone_ && window) makeCopiesAhead(hidden, shown, window, work);
    if (work == 0) return;
    if (!turning_.empty() && work == kWorkPerFrame) {
        // One step a frame: the symmetry, then the colour and the alpha plane.
        prepareTurningAhead(turning_.front()->decodedSurface(), turningStep_);
        if (++turningStep_ == 2) {
            turningStep_ = 0;
            turning_.erase(turning_.begin());
        }
        return;
    }
    if (turning_.empty()) decodeSome(later_, work);
}

void SceneAhead::makeCopiesAhead(Scene* hidden, Scene* shown, cairo_surface_t* window, std::size_t& work) {
    // Each large image the hidden scene would draw once, at a scale it has no copy at, gets one,
    // in drawing order; an image the shown scene draws too is left to the draws that show it (a
    // copy at the hidden scene's scale would push out the one they use).
    const std::vector<DrawContext::ListedImage> listed = imagesDrawn(hidden, window);
    const std::vector<DrawContext::ListedImage> showing = imagesDrawn(shown, window);
    auto count = [](const std::vector<DrawContext::ListedImage>& list, cairo_surface_t* s) {
        int n = 0;
        for (const DrawContext::ListedImage& li : list) n += li.surface == s;
        return n;
    };
    bool worked = false;
    for (const DrawContext::ListedImage& li : listed) {
        if (work == 0) return;
        if (count(listed, li.surface) != 1 || count(showing, li.surface) != 0) continue;
        const std::size_t before = work;
        const PixelBox frame{0, 0, cairo_image_surface_get_width(window), cairo_image_surface_get_height(window)};
        const bool more = makeCopyAheadInPart(li.surface, li.source, li.matrix, frame, work, work == kWorkPerFrame);
        if (work < before) {
            worked = true;
            if (!more) ++copiesMade_;
        }
        if (more) {
            work = 0;  // the next rows do not fit this frame
            return;
        }
    }
    if (!worked) copiesDone_ = true;
}

}  // namespace engine
