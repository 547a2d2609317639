// PushButton: a button widget with a normal, an optional pressed and an optional disabled
// image. It claims and swallows a touch that begins on it while it is enabled, visible and
// inside any clipping ancestor (a ScrollList), and reports the touch to its listener:
// began (on the claim), moved (every move), ended (released inside) or cancelled (released
// outside, the touch cancelled, or a ScrollList around it taking the drag over once the finger
// moves past the list's scroll threshold).
#pragma once

#include <functional>
#include <string>

#include "engine/scene/EventDispatcher.h"
#include "engine/input/TouchTracker.h"
#include "engine/scene/Sprite.h"

namespace engine {

class PushButton : public Node {
public:
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    using TouchEventListener = std::function<void(Node* sender, TouchEventType type)>;

    // Images are asset names; empty pressed or disabled names show the normal image instead.
    static RefPtr<PushButton> create(const std::string& normalImage, const std::string& selectedImage = "",
                                     const std::string& disabledImage = "");

    // One listener; setting another replaces it.
    void addTouchEventListener(TouchEventListener listener) { listener_ = std::move(listener); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The finger is down on the button.
    bool isHighlighted() const { return pressed_; }

    const char* typeName() const override { return "PushButton"; }
    std::string imageName() const override;
    void draw(DrawContext& ctx, const AffineTransform& nodeToDesign) override;
    void onEnter() override;

protected:
    PushButton();
    void cleanup() override;

private:
    // The tracker hands over only the touch it follows (and begins while it follows none).
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch, bool cancelled);
    // Ends the tracking of the current touch and tells the listener `type`.
    void finish(TouchEventType type);
    void emit(TouchEventType type);
    Sprite* shown() const;

    RefPtr<Sprite> normal_, pressedImage_, disabledImage_;
    TouchEventListener listener_;
    TouchTracker tracker_;
    bool enabled_ = true;
    bool pressed_ = false;
};

}  // namespace engine
