#include "engine/input/PushButton.h"

#include "engine/input/ScrollList.h"

namespace engine {

namespace {
const char* const kWatchKey = "PushButton.watch";
}

PushButton::PushButton() {
    anchor_ = {0.5f, 0.5f};
    touchListener_ = EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    touchListener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    touchListener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t, false); };
    touchListener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchEnded(t, true); };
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
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(touchListener_, this);
}

void PushButton::cleanup() {
    // Leaving the scene ends any touch silently: the game is not called back from its teardown.
    Node::cleanup();
    touch_.reset();
    pressed_ = false;
}

bool PushButton::hits(Vec2 worldPoint) const {
    if (!parent_ || !isTouchableAt(this, worldPoint)) return false;
    return getBoundingBox().containsPoint(parent_->convertToNodeSpace(worldPoint));
}

bool PushButton::onTouchBegan(Touch* touch) {
    // One finger at a time; a touch whose end never came (dispatch was off) no longer counts.
    if (touch_ && EventDispatcher::instance().activeTouch(touch_->getId()) == touch_.get()) return false;
    touch_.reset();
    pressed_ = false;
    if (!enabled_ || !hits(touch->getLocation())) return false;
    touch_ = RefPtr<Touch>(touch);
    pressed_ = true;
    // Notices a touch whose end is dropped, so the button does not stay pressed.
    schedule(kWatchKey, [this](float) {
        if (touch_ && EventDispatcher::instance().activeTouch(touch_->getId()) != touch_.get())
            finish(TouchEventType::CANCELED);
    });
    emit(TouchEventType::BEGAN);
    return true;
}

void PushButton::onTouchMoved(Touch* touch) {
    if (!touch_ || touch != touch_.get()) return;
    if (ScrollList* list = enclosingScrollList(this); list && list->shouldTakeOver(touch)) {
        RefPtr<Node> keepList(list);
        touch_.reset();
        pressed_ = false;
        unschedule(kWatchKey);
        list->takeOverTouch(touch, touchListener_.get());
        emit(TouchEventType::CANCELED);
        return;
    }
    pressed_ = hits(touch->getLocation());
    emit(TouchEventType::MOVED);
}

void PushButton::onTouchEnded(Touch* touch, bool cancelled) {
    if (!touch_ || touch != touch_.get()) return;
    const bool inside = !cancelled && enabled_ && hits(touch->getLocation());
    finish(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void PushButton::finish(TouchEventType type) {
    touch_.reset();
    pressed_ = false;
    unschedule(kWatchKey);
    emit(type);
}

void PushButton::emit(TouchEventType type) {
    if (!listener_) return;
    RefPtr<Node> keep(this);  // the listener may remove the button from the scene
    auto fn = listener_;
    fn(this, type);
}

Sprite* PushButton::shown() const {
    if (!enabled_ && disabledImage_) return disabledImage_.get();
    if (pressed_ && pressedImage_) return pressedImage_.get();
    return normal_.get();
}

std::string PushButton::imageName() const {
    const Sprite* s = shown();
    return s ? s->imageName() : std::string();
}

void PushButton::draw(DrawContext& ctx, const AffineTransform& nodeToDesign) {
    Sprite* s = shown();
    if (!s) return;
    s->setOpacity(opacity_);
    drawSprite(ctx, *s, nodeToDesign);
}

}  // namespace engine
