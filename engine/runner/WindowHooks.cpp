#include "engine/runner/WindowHooks.h"

#include "engine/graphics/SaveQueue.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

void WindowHooks::exitPrompt() const {
    if (exitPrompt_) exitPrompt_();
}

void WindowHooks::share(const std::string& fullPath) const {
    // A capture that could not be written has already said so; what lies there (if anything) is
    // not the picture the player asked to share.
    if (share_ && !SaveQueue::instance().lastWriteFailed(fullPath)) share_(fullPath);
}

void WindowHooks::install() const { Director::instance().setRenderHook([this] { renderFrame(); }); }

void WindowHooks::renderFrame() const {
    // Headless, pixels are made only when something needs them (a pending render-target save).
    Renderer& renderer = Renderer::instance();
    if (renderEveryFrame_ && onlyShown_ && !renderer.wantsFrame()) {
        frameDue_ = true;
        return;
    }
    if (renderEveryFrame_ || renderer.wantsFrame()) {
        renderer.renderFrame(renderEveryFrame_);
        renderer.afterFrame();
        frameDue_ = false;
    }
}

void WindowHooks::drawShownFrame() const {
    if (!frameDue_) return;
    frameDue_ = false;
    Renderer& renderer = Renderer::instance();
    renderer.renderFrame(true);
    renderer.afterFrame();
}

}  // namespace engine
