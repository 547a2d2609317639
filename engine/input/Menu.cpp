/*
 * Turns one finger's touch into selecting and activating the items of a button group. The tracker,
 * listening from onEnter until cleanup, passes touches to the handlers, which look up the item
 * under the finger with itemAt and change selected_ through select. Releasing on the selected item
 * activates it.
 */
#include "engine/input/Menu.h"

#include <nlohmann/json.hpp>

#include "engine/base/Trace.h"


namespace engine {

void Menu::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Trace::instance().emit("menu", {{"name", getName()}, {"enabled", enabled}});
}

namespace {
const char* const kWatchKey = "Menu.watch";
}

Menu::Menu()
    : tracker_(*this, kWatchKey,
               {[this](Touch* t) { return onTouchBegan(t); }, [this](Touch* t) { onTouchMoved(t); },
                [this](Touch* t, bool cancelled) { onTouchEnded(t, cancelled); }, [this] { stopTracking(); }}) {
    anchor_ = {0, 0};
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
    tracker_.listen();
}

// Unselects the item under the finger, so that it does not still look pressed if the menu enters a
// scene again.
void Menu::cleanup() {
    Layer::cleanup();
    tracker_.forget();
    if (selected_) selected_->unselected();
    selected_.reset();
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    // Front to back: the child drawn last first.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        // Children that are not menu items give null here and are passed over, so they do not
        // block an item behind them.
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isEnabled() && touchLandsOn(item, worldPoint)) return item;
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
    tracker_.stop();
    select(nullptr);
}

bool Menu::onTouchBegan(Touch* touch) {
    stopTracking();
    if (!enabled_) return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) return false;
    tracker_.track(touch);
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    select(enabled_ ? itemAt(touch->getLocation()) : nullptr);
}

void Menu::onTouchEnded(Touch* touch, bool cancelled) {
    RefPtr<Menu> keep(this);  // the call-back may take the menu out of the scene
    // stopTracking clears selected_, so the item is held here and the decision to activate is
    // taken first. The call-back then runs with tracking already ended, and may disable or remove
    // the menu.
    RefPtr<MenuItem> item = selected_;
    const bool activate = !cancelled && enabled_ && item && itemAt(touch->getLocation()) == item.get();
    stopTracking();
    if (activate) item->activate();
}


}  // namespace engine
