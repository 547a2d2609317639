/*
 * Keeps one set of surface attributes and one frame size for the whole process, and traces view
 * creation, attribute and design changes. A new view copies the shared frame size, which is also
 * its design size until another is set. The frame size must therefore be set before create: views
 * that already exist keep their own.
 */
#include "engine/platform/RenderingView.h"

#include <nlohmann/json.hpp>

#include "engine/base/Trace.h"

namespace engine {

namespace {
SurfaceAttributes g_attrs;
Size g_frame = RenderingView::kDefaultFrameSize;
}

const char* policyName(ResolutionPolicy p) {
    switch (p) {
        case ResolutionPolicy::ExactFit: return "exact-fit";
        case ResolutionPolicy::NoBorder: return "no-border";
        case ResolutionPolicy::ShowAll: return "show-all";
        case ResolutionPolicy::FixedHeight: return "fixed-height";
        case ResolutionPolicy::FixedWidth: return "fixed-width";
    }
    // Reached only by a value outside the enumerators, since each of those returns above.
    return "exact-fit";
}

RefPtr<RenderingView> RenderingView::create(const std::string& viewName) {
    Trace::instance().emit("view", {{"op", "create"}, {"name", viewName}});
    return RefPtr<RenderingView>(new RenderingView(viewName, g_frame));
}

void RenderingView::setSurfaceAttributes(const SurfaceAttributes& a) {
    g_attrs = a;
    Trace::instance().emit("view", {{"op", "attributes"},
                                    {"r", a.redBits}, {"g", a.greenBits}, {"b", a.blueBits},
                                    {"a", a.alphaBits}, {"depth", a.depthBits}, {"stencil", a.stencilBits}});
}

SurfaceAttributes RenderingView::getSurfaceAttributes() { return g_attrs; }
void RenderingView::setPlatformFrameSize(Size s) { g_frame = s; }
Size RenderingView::platformFrameSize() { return g_frame; }

void RenderingView::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    // A zero or negative side drops the whole call, policy included, untraced: (720, 0) on a fresh
    // 1080 × 1920 view leaves 1080 × 1920.
    if (w <= 0 || h <= 0) return;
    design_ = {w, h};
    policy_ = policy;
    Trace::instance().emit("view", {{"op", "design"}, {"w", w}, {"h", h}, {"policy", policyName(policy)}});
}

}  // namespace engine
