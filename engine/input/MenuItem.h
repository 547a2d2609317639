// Button items for a Menu (a button group). An item has a call-back that runs when a tap on it
// is released inside it; the group does the touch tracking and tells the item when it is
// selected (finger on it), unselected and activated.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Node* sender)>;

    void setCallback(Callback cb) { callback_ = std::move(cb); }
    // A disabled item is passed over by its group's hit test.
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    // Runs the call-back (when enabled); the item stays alive through the call even if the
    // call-back removes it from the scene.
    virtual void activate();

    const char* typeName() const override { return "MenuItem"; }

protected:
    MenuItem();
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item made of a normal image and a selected (pressed) image. The item draws the image
// itself rather than holding sprite children, so that a dump shows the item with the file on
// display and only the children the game added.
class MenuItemImage : public MenuItem {
public:
    static RefPtr<MenuItemImage> create(const std::string& normalImage, const std::string& selectedImage,
                                        Callback callback);

    // A new normal image (the content size follows it); the selected image stays.
    void setNormalImage(const RefPtr<Sprite>& sprite);
    Sprite* getNormalImage() const { return normal_.get(); }
    void setSelectedImage(const RefPtr<Sprite>& sprite) { selectedImage_ = sprite; }
    Sprite* getSelectedImage() const { return selectedImage_.get(); }

    const char* typeName() const override { return "MenuItemImage"; }
    std::string imageName() const override;
    void draw(DrawContext& ctx, const AffineTransform& nodeToDesign) override;

private:
    MenuItemImage();
    // The image on display: the selected one while selected (when there is one).
    Sprite* shown() const;
    RefPtr<Sprite> normal_, selectedImage_;
};

}  // namespace engine
