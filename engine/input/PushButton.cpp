/*
 * Turns the touch followed by the tracker into BEGAN, MOVED and finally ENDED or CANCELED calls to
 * one listener. The tracker starts listening in onEnter() and drives the handlers below. The
 * handlers update pressed_ and the tracker before they call emit(), because the listener is
 * outside code that may change the button or remove it from the scene.
 */
#include "engine/input/PushButton.h"

#include "engine/input/ScrollList.h"

namespace engine {

namespace {
const char* const kWatchKey = "PushButton.watch";
}

PushButton::PushButton()
    : tracker_(*this, kWatchKey,
               {[this](Touch* t) { return onTouchBegan(t); }, [this](Touch* t) { onTouchMoved(t); },
                [this](Touch* t, bool cancelled) { onTouchEnded(t, cancelled); },
                [this] { finish(TouchEventType::CANCELED); }}) {
    anchor_ = {0.5f, 0.5f};
}

RefPtr<PushButton> PushButton::create(const std::string& normalImage, const std::string& selectedImage,
                                      const std::string& disabledImage) {
    RefPtr<PushButton> b(new PushButton());
    b->normal_ = Sprite::create(normalImage);
    if (!selectedImage.empty()) b->pressedImage_ = Sprite::create(selectedImage);
    if (!disabledImage.empty()) b->disabledImage_ = Sprite::create(disabledImage);
    b->setContentSize(b->normal_->getContentSize());
    return b;
}

void PushButton::onEnter() {
    Node::onEnter();
    tracker_.listen();
}

void PushButton::cleanup() {
    // Leaving the scene ends any touch silently: the game is not called back from its teardown.
    Node::cleanup();
    tracker_.forget();
    pressed_ = false;
}

bool PushButton::onTouchBegan(Touch* touch) {
    tracker_.stop();
    pressed_ = false;
    if (!enabled_ || !touchLandsOn(this, touch->getLocation())) return false;
    tracker_.track(touch);
    pressed_ = true;
    emit(TouchEventType::BEGAN);
    return true;
}

void PushButton::onTouchMoved(Touch* touch) {
    if (ScrollList* list = enclosingScrollList(this); list && list->shouldTakeOver(touch)) {
        // The reference keeps the list alive through the hand-over. CANCELED goes out last, when
        // the list already drags and this button has let go of the touch.
        RefPtr<Node> keepList(list);
        tracker_.stop();
        pressed_ = false;
        list->takeOverTouch(touch, tracker_.listener());
        emit(TouchEventType::CANCELED);
        return;
    }
    // Sliding off the button shows it released and sliding back presses it again; the touch stays
    // tracked either way.
    pressed_ = touchLandsOn(this, touch->getLocation());
    emit(TouchEventType::MOVED);
}

void PushButton::onTouchEnded(Touch* touch, bool cancelled) {
    // A button disabled during the press reports CANCELED even when the finger lifts on it.
    const bool inside = !cancelled && enabled_ && touchLandsOn(this, touch->getLocation());
    finish(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void PushButton::finish(TouchEventType type) {
    tracker_.stop();
    pressed_ = false;
    emit(type);
}

void PushButton::emit(TouchEventType type) {
    if (!listener_) return;
    RefPtr<Node> keep(this);  // the listener may remove the button from the scene
    // Calling a copy lets the listener replace itself through addTouchEventListener() while it
    // runs.
    auto fn = listener_;
    fn(this, type);
}

// Disabled wins over pressed, and a missing image falls back to the normal one.
Sprite* PushButton::shown() const {
    if (!enabled_ && disabledImage_) return disabledImage_.get();
    if (pressed_ && pressedImage_) return pressedImage_.get();
    return normal_.get();
}

std::string PushButton::imageName() const { return faceImageName(shown()); }

void PushButton::draw(DrawContext& ctx, const AffineTransform& nodeToDesign) { drawFace(ctx, shown(), opacity_, nodeToDesign); }

}  // namespace engine
