// Menu: a button group. A full-window container placed at a point: its position is where its
// origin sits (anchor (0, 0), ignored for the position like a layer), so an item at (0, 0) sits
// at the menu's position, and the menu's scale and rotation pivot there too.
//
// It claims and swallows a touch that begins on an enabled, visible item (the item's bounding
// box in the menu's space; the whole ancestor chain visible and the point inside any clipping
// ancestor). The item is shown selected while the finger is on it, moving off unselects it,
// and releasing on it runs its call-back; a cancelled touch just unselects. A disabled menu
// ignores touches, which then go on to whatever lies behind it.
#pragma once

#include "engine/input/MenuItem.h"
#include "engine/input/TouchTracker.h"
#include "engine/scene/Scene.h"

namespace engine {

class Menu : public Layer {
public:
    static RefPtr<Menu> create();
    static RefPtr<Menu> createWithItem(const RefPtr<MenuItem>& item);

    // A change is traced (`menu`, with the group's name): button groups coming alive or going
    // dead are what the player can and cannot press.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // The item under the finger right now, if any.
    MenuItem* getSelectedItem() const { return selected_.get(); }

    const char* typeName() const override { return "Menu"; }
    void onEnter() override;

protected:
    Menu();
    void cleanup() override;

private:
    // The tracker hands over only the touch it follows (and begins while it follows none).
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch, bool cancelled);
    // The frontmost enabled, visible item under a world point.
    MenuItem* itemAt(Vec2 worldPoint) const;
    void select(MenuItem* item);
    void stopTracking();

    TouchTracker tracker_;
    RefPtr<MenuItem> selected_;
    bool enabled_ = true;
};

}  // namespace engine
