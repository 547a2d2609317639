// Sprite: an image (or a sub-rectangle of one) as a node. Its content size is the image's real
// size; changing the image changes it. Blend: normal, erase (the eraser: zero × source +
// (1 − source alpha) × destination) or additive.
#pragma once

#include <cstdint>
#include <string>

#include "engine/graphics/BlendFunc.h"
#include "engine/graphics/ImageDraw.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
public:
    static RefPtr<Sprite> create();
    static RefPtr<Sprite> create(const std::string& file);
    static RefPtr<Sprite> create(const std::string& file, const Rect& rect);
    static RefPtr<Sprite> createWithTexture(const RefPtr<Texture>& texture);
    static RefPtr<Sprite> createWithTexture(const RefPtr<Texture>& texture, const Rect& rect);

    // Image change: the whole image, content size follows.
    void setTexture(const std::string& file);
    void setTexture(const RefPtr<Texture>& texture);
    void setTexture(const RefPtr<Texture>& texture, const Rect& rect);
    Texture* getTexture() const { return texture_.get(); }
    void setTextureRect(const Rect& rect);
    Rect getTextureRect() const { return rect_; }
    void setFlippedX(bool f) { flippedX_ = f; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool f) { flippedY_ = f; }
    bool isFlippedY() const { return flippedY_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc getBlendFunc() const { return blend_; }

    const char* typeName() const override { return "Sprite"; }
    std::string imageName() const override { return texture_ ? texture_->name() : std::string(); }
    void draw(DrawContext& ctx, const AffineTransform& nodeToDesign) override;

protected:
    Sprite();
    RefPtr<Texture> texture_;
    Rect rect_;
    bool flippedX_ = false, flippedY_ = false;
    BlendFunc blend_ = BlendFunc::NORMAL;
};

// What `sprite` composites of its image at `opacity` (no surface when it has none).
ImageDraw imageDrawOf(const Sprite& sprite, std::uint8_t opacity);
// Draws `sprite`'s image as it would draw itself under `nodeToDesign`, at `opacity` (its own when
// not given).
void drawSprite(DrawContext& ctx, const Sprite& sprite, const AffineTransform& nodeToDesign);
void drawSprite(DrawContext& ctx, const Sprite& sprite, const AffineTransform& nodeToDesign, std::uint8_t opacity);

// A widget's face: the sprite a button or menu item shows for its state (null: none), drawn over
// the widget's content rectangle at the widget's opacity, and named in dumps by its image.
void drawFace(DrawContext& ctx, const Sprite* face, std::uint8_t opacity, const AffineTransform& nodeToDesign);
inline std::string faceImageName(const Sprite* face) { return face ? face->imageName() : std::string(); }

}  // namespace engine
