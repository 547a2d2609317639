/*
 * Holds the surface attributes and frame size that apply before any view exists, and creates views
 * from them. Both live in file-wide variables, so they can be set without a view; the design size
 * and policy belong to each view. Creating a view, setting the attributes and setting a design
 * size are traced.
 */
#include "engine/platform/GLView.h"

#include "engine/base/Trace.h"

namespace engine {

namespace {
GLContextAttrs g_attrs;
Size g_frame = GLView::kDefaultFrameSize;
}

const char* policyName(ResolutionPolicy p) {
    switch (p) {
        case ResolutionPolicy::ExactFit: return "exact-fit";
        case ResolutionPolicy::NoBorder: return "no-border";
        case ResolutionPolicy::ShowAll: return "show-all";
        case ResolutionPolicy::FixedHeight: return "fixed-height";
        case ResolutionPolicy::FixedWidth: return "fixed-width";
    }
    // Reached only by a value outside the enumeration; the trace still gets a name.
    return "exact-fit";
}

RefPtr<GLView> GLView::create(const std::string& viewName) {
    Trace::instance().emit("view", {{"op", "create"}, {"name", viewName}});
    // The view is built with the frame size set last, or the default if none was set.
    return RefPtr<GLView>(new GLView(viewName, g_frame));
}

void GLView::setGLContextAttrs(const GLContextAttrs& a) {
    g_attrs = a;
    Trace::instance().emit("view", {{"op", "attributes"},
                                    {"r", a.redBits}, {"g", a.greenBits}, {"b", a.blueBits},
                                    {"a", a.alphaBits}, {"depth", a.depthBits}, {"stencil", a.stencilBits}});
}

GLContextAttrs GLView::getGLContextAttrs() { return g_attrs; }
void GLView::setPlatformFrameSize(Size s) { g_frame = s; }
Size GLView::platformFrameSize() { return g_frame; }

void GLView::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    // A zero or negative size is ignored: the earlier design size and policy stay, and nothing is
    // traced.
    if (w <= 0 || h <= 0) return;
    design_ = {w, h};
    policy_ = policy;
    Trace::instance().emit("view", {{"op", "design"}, {"w", w}, {"h", h}, {"policy", policyName(policy)}});
}

}  // namespace engine
