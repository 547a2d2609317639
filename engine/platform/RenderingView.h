// The rendering view: its name, the frame size in pixels and the design resolution that the
// frame shows. Exact fit stretches the design area over the whole frame, each axis on its own,
// so every scene sees the design size as its visible size.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

enum class ResolutionPolicy { ExactFit, NoBorder, ShowAll, FixedHeight, FixedWidth };
const char* policyName(ResolutionPolicy p);

struct SurfaceAttributes {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class RenderingView : public RefCounted {
public:
    // A view on the platform's frame (the runner sets the frame size before start-up).
    static RefPtr<RenderingView> create(const std::string& viewName);
    static void setSurfaceAttributes(const SurfaceAttributes& attrs);
    static SurfaceAttributes getSurfaceAttributes();
    // The frame size a new view gets (set by the runner; 1080 × 1920 by default).
    static void setPlatformFrameSize(Size s);
    static Size platformFrameSize();
    static constexpr Size kDefaultFrameSize{1080, 1920};

    const std::string& getViewName() const { return name_; }
    Size getFrameSize() const { return frame_; }
    void setFrameSize(Size s) { frame_ = s; }
    // Only exact fit is supported; other policies are treated as exact fit.
    void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    Size getVisibleSize() const { return design_; }

private:
    RenderingView(const std::string& name, Size frame) : name_(name), frame_(frame), design_(frame) {}
    std::string name_;
    Size frame_;
    Size design_;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

}  // namespace engine
