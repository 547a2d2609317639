#include "engine/input/Menu.h"

#include "engine/input/ScrollList.h"

namespace engine {

namespace {
const char* const kWatchKey = "Menu.watch";
}

Menu::Menu() {
    anchor_ = {0, 0};
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t, false); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchEnded(t, true); };
}

RefPtr<Menu> Menu::create() {
    RefPtr<Menu> m(new Menu());
    return m->init() ? m : nullptr;
}

RefPtr<Menu> Menu::createWithItem(const RefPtr<MenuItem>& item) {
    RefPtr<Menu> m = create();
    if (m && item) m->addChild(item);
    return m;
}

void Menu::onEnter() {
    Layer::onEnter();
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener_, this);
}

void Menu::cleanup() {
    Layer::cleanup();
    touch_.reset();
    if (selected_) selected_->unselected();
    selected_.reset();
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    if (!isTouchableAt(this, worldPoint)) return nullptr;
    const Vec2 p = convertToNodeSpace(worldPoint);
    // Front to back: the child drawn last first.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->getBoundingBox().containsPoint(p)) return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (item == selected_.get()) return;
    if (selected_) selected_->unselected();
    selected_ = RefPtr<MenuItem>(item);
    if (selected_) selected_->selected();
}

void Menu::stopTracking() {
    touch_.reset();
    unschedule(kWatchKey);
    select(nullptr);
}

bool Menu::onTouchBegan(Touch* touch) {
    // One finger at a time; a touch whose end never came (dispatch was off) no longer counts.
    if (touch_ && EventDispatcher::instance().activeTouch(touch_->getId()) == touch_.get()) return false;
    stopTracking();
    if (!enabled_) return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) return false;
    touch_ = RefPtr<Touch>(touch);
    select(item);
    schedule(kWatchKey, [this](float) {
        if (touch_ && EventDispatcher::instance().activeTouch(touch_->getId()) != touch_.get()) stopTracking();
    });
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!touch_ || touch != touch_.get()) return;
    select(enabled_ ? itemAt(touch->getLocation()) : nullptr);
}

void Menu::onTouchEnded(Touch* touch, bool cancelled) {
    if (!touch_ || touch != touch_.get()) return;
    RefPtr<Menu> keep(this);  // the call-back may take the menu out of the scene
    RefPtr<MenuItem> item = selected_;
    const bool activate = !cancelled && enabled_ && item && itemAt(touch->getLocation()) == item.get();
    stopTracking();
    if (activate) item->activate();
}


}  // namespace engine
