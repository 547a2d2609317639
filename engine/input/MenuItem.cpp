/*
 * Runs an item's call-back on activation and draws the two-image item. The selected_ flag, flipped
 * through selected() and unselected(), decides in shown() which sprite is on display, and both
 * imageName() and draw() go through it, so the reported name matches the picture.
 */
#include "engine/input/MenuItem.h"


namespace engine {

MenuItem::MenuItem() { anchor_ = {0.5f, 0.5f}; }

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<Node> keep(this);
    auto cb = callback_;  // the call-back may replace itself
    cb(this);
}

MenuItemImage::MenuItemImage() = default;

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                            Callback callback) {
    RefPtr<MenuItemImage> item(new MenuItemImage());
    item->setNormalImage(Sprite::create(normalImage));
    if (!selectedImage.empty()) item->selectedImage_ = Sprite::create(selectedImage);
    item->callback_ = std::move(callback);
    return item;
}

// A null sprite is accepted and shrinks the item to a zero content size.
void MenuItemImage::setNormalImage(const RefPtr<Sprite>& sprite) {
    normal_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

// An item without a selected image keeps its normal one while pressed.
Sprite* MenuItemImage::shown() const {
    if (selected_ && selectedImage_) return selectedImage_.get();
    return normal_.get();
}

std::string MenuItemImage::imageName() const { return faceImageName(shown()); }

void MenuItemImage::draw(DrawContext& ctx, const AffineTransform& nodeToDesign) { drawFace(ctx, shown(), opacity_, nodeToDesign); }

}  // namespace engine
