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

void SceneAhead::afterWindowFrame(Scene* hidden, Scene* shown, cairo_surface_t* window) {
    if (!hidden) {
        forgetScene();
        return;
    }
    if (scene_.get() != hidden) {
        forgetScene();
        scene_ = RefPtr<Scene>(hidden);
        // Every sprite's image, shown now or later (a blink, a hint), in drawing order.
        hidden->forEachInDrawOrder([this](Node* n) {
            if (auto* sprite = dynamic_cast<Sprite*>(n))
                if (Texture* t = sprite->getTexture(); t && !t->decodedSurface()) decoding_.emplace_back(t);
        });
        return;  // the frame that starts the fade has its own work
    }
    if (!decoding_.empty()) {
        std::size_t budget = kPixelsPerFrame;
        while (!decoding_.empty() && budget > 0)
            if (decoding_.front()->decodeAhead(budget)) decoding_.erase(decoding_.begin());
        return;
    }
    if (copiesDone_ || !window) return;
    // The first large image the hidden scene would draw once, at a scale it has no copy at,
    // gets one; an image the shown scene draws too is left to the draws that show it (a copy
    // at the hidden scene's scale would push out the one they use).
    const std::vector<DrawContext::ListedImage> listed = imagesDrawn(hidden, window);
    const std::vector<DrawContext::ListedImage> showing = imagesDrawn(shown, window);
    auto count = [](const std::vector<DrawContext::ListedImage>& list, cairo_surface_t* s) {
        int n = 0;
        for (const DrawContext::ListedImage& li : list) n += li.surface == s;
        return n;
    };
    for (const DrawContext::ListedImage& li : listed) {
        if (count(listed, li.surface) != 1 || count(showing, li.surface) != 0) continue;
        if (makeCopyAhead(li.surface, li.source, li.matrix)) {
            ++copiesMade_;
            return;
        }
    }
    copiesDone_ = true;
}

}  // namespace engine
