/*
 * Builds image nodes and turns their state into a single image draw. Every texture setter ends in
 * setTextureRect, so the source rectangle and the node's content size change together. Drawing
 * gathers that state in imageDrawOf and passes the result to drawImage. Opacity travels as a
 * separate argument, so a widget can draw a face at its own opacity without changing the sprite.
 */
#include "engine/scene/Sprite.h"

#include "engine/graphics/ImageDraw.h"

namespace engine {

Sprite::Sprite() { anchor_ = {0.5f, 0.5f}; }

RefPtr<Sprite> Sprite::create() { return RefPtr<Sprite>(new Sprite()); }

RefPtr<Sprite> Sprite::create(const std::string& file) {
    RefPtr<Sprite> s(new Sprite());
    s->setTexture(file);
    return s;
}

RefPtr<Sprite> Sprite::create(const std::string& file, const Rect& rect) {
    RefPtr<Sprite> s(new Sprite());
    s->setTexture(TextureCache::instance().get(file), rect);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(const RefPtr<Texture>& texture) {
    RefPtr<Sprite> s(new Sprite());
    s->setTexture(texture);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(const RefPtr<Texture>& texture, const Rect& rect) {
    RefPtr<Sprite> s(new Sprite());
    s->setTexture(texture, rect);
    return s;
}

void Sprite::setTexture(const std::string& file) { setTexture(TextureCache::instance().get(file)); }

void Sprite::setTexture(const RefPtr<Texture>& texture) {
    // No texture gives an empty rectangle, so clearing the image also shrinks the content size to
    // zero.
    const Size s = texture ? texture->size() : Size::ZERO;
    setTexture(texture, {0, 0, s.width, s.height});
}

void Sprite::setTexture(const RefPtr<Texture>& texture, const Rect& rect) {
    texture_ = texture;
    setTextureRect(rect);
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw(DrawContext& ctx, const AffineTransform& nodeToDesign) { drawSprite(ctx, *this, nodeToDesign); }

void drawSprite(DrawContext& ctx, const Sprite& sprite, const AffineTransform& nodeToDesign) {
    drawSprite(ctx, sprite, nodeToDesign, sprite.getOpacity());
}

void drawFace(DrawContext& ctx, const Sprite* face, std::uint8_t opacity, const AffineTransform& nodeToDesign) {
    if (face) drawSprite(ctx, *face, nodeToDesign, opacity);
}

ImageDraw imageDrawOf(const Sprite& sprite, std::uint8_t opacity) {
    ImageDraw im;
    const Texture* tex = sprite.getTexture();
    // Must come before surface() is called on the texture; the caller gets a default ImageDraw.
    if (!tex) return im;
    im.surface = tex->surface();
    im.source = sprite.getTextureRect();
    im.size = sprite.getContentSize();
    im.flipX = sprite.isFlippedX();
    im.flipY = sprite.isFlippedY();
    // Maps 0..255 to 0..1: 255 gives 1.0 and 51 gives 0.2. The float divisor avoids integer
    // division, which would give 0 for everything below 255.
    im.alpha = opacity / 255.0f;
    im.op = operatorFor(sprite.getBlendFunc());
    return im;
}

void drawSprite(DrawContext& ctx, const Sprite& sprite, const AffineTransform& nodeToDesign, std::uint8_t opacity) {
    if (!sprite.getTexture()) return;
    drawImage(ctx, imageDrawOf(sprite, opacity), nodeToDesign);
}

}  // namespace engine
