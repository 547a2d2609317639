#include "engine/runner/WindowHooks.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

void WindowHooks::exitPrompt() const {
    if (exitPrompt_) exitPrompt_();
}

void WindowHooks::share(const std::string& fullPath) const {
    if (share_) share_(fullPath);
}

void WindowHooks::install() const { Director::instance().setRenderHook([this] { renderFrame(); }); }

void WindowHooks::renderFrame() const {
    // Headless, pixels are made only when something needs them (a pending render-target save).
    Renderer& renderer = Renderer::instance();
    if (renderEveryFrame_ || renderer.wantsFrame()) {
        renderer.renderFrame(renderEveryFrame_);
        renderer.afterFrame();
    }
}

}  // namespace engine
