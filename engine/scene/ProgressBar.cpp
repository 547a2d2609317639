/*
 * Shows a percentage of a sprite's image. The setters store clamped values, and draw() works out
 * the shown part afresh from them: a cropped rectangle from barRect(), or the whole image behind a
 * pie-shaped clip. The sprite only supplies texture, flips, opacity and blend function; it is not
 * made a child here.
 */
#include "engine/scene/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "engine/graphics/DrawContext.h"
#include "engine/graphics/ImageDraw.h"

namespace engine {

RefPtr<ProgressBar> ProgressBar::create(const RefPtr<Sprite>& sprite) {
    RefPtr<ProgressBar> bar(new ProgressBar());
    bar->setSprite(sprite);
    return bar;
}

// The size is taken once, so a later resize of the sprite reaches the bar only through another
// call.
void ProgressBar::setSprite(const RefPtr<Sprite>& sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressBar::setMidpoint(Vec2 m) { midpoint_ = {std::clamp(m.x, 0.0f, 1.0f), std::clamp(m.y, 0.0f, 1.0f)}; }

void ProgressBar::setBarChangeRate(Vec2 r) {
    changeRate_ = {std::clamp(r.x, 0.0f, 1.0f), std::clamp(r.y, 0.0f, 1.0f)};
}

void ProgressBar::setPercentage(float percent) {
    // NaN would pass through clamp unchanged, so it is caught first; infinities become 0 too.
    percent_ = std::isfinite(percent) ? std::clamp(percent, 0.0f, 100.0f) : 0.0f;
}

Rect ProgressBar::barRect() const {
    const float alpha = percent_ / 100.0f;
    // Along each axis the shown fraction runs from (1 − rate) at 0 % to 1 at 100 %, placed so
    // that it grows out of the mid-point.
    const float fx = 1 - changeRate_.x * (1 - alpha), fy = 1 - changeRate_.y * (1 - alpha);
    // At 25 % with rate 1, mid-point 0.5 gives the span 0.375 to 0.625, and mid-point 0 gives 0 to
    // 0.25. Rate 0 keeps the full span at any percentage.
    const float x0 = midpoint_.x * (1 - fx), y0 = midpoint_.y * (1 - fy);
    return {x0 * contentSize_.width, y0 * contentSize_.height, fx * contentSize_.width, fy * contentSize_.height};
}


void ProgressBar::draw(DrawContext& ctx, const AffineTransform& nodeToDesign) {
    if (!sprite_ || !sprite_->getTexture() || percent_ <= 0) return;
    const Texture* tex = sprite_->getTexture();
    const Rect src = sprite_->getTextureRect();
    const Size size = contentSize_;
    if (size.width <= 0 || size.height <= 0) return;
    ImageDraw im;
    im.surface = tex->surface();
    im.flipX = sprite_->isFlippedX();
    im.flipY = sprite_->isFlippedY();
    im.alpha = (opacity_ / 255.0f) * (sprite_->getOpacity() / 255.0f);
    im.op = operatorFor(sprite_->getBlendFunc());

    if (type_ == Type::Bar) {
        const Rect r = barRect();
        if (r.size.width <= 0 || r.size.height <= 0) return;
        // The same part of the image: node x/y fractions to image pixels (image y runs down).
        float u0 = r.getMinX() / size.width, u1 = r.getMaxX() / size.width;
        // The lowest quarter of the node, y 0 to 0.25, becomes v 0.75 to 1.
        float v0 = 1 - r.getMaxY() / size.height, v1 = 1 - r.getMinY() / size.height;
        // In a flipped image the part shown at 0 to 0.25 lies at 0.75 to 1 of the source. The ends
        // swap as well, so that u0 stays the smaller.
        if (im.flipX) std::tie(u0, u1) = std::pair(1 - u1, 1 - u0);
        if (im.flipY) std::tie(v0, v1) = std::pair(1 - v1, 1 - v0);
        im.source = {src.origin.x + u0 * src.size.width, src.origin.y + v0 * src.size.height,
                     (u1 - u0) * src.size.width, (v1 - v0) * src.size.height};
        im.size = r.size;
        drawImage(ctx, im, nodeToDesign * AffineTransform::translation(r.origin.x, r.origin.y));
        return;
    }

    im.source = src;
    im.size = size;
    if (percent_ >= 100) {
        drawImage(ctx, im, nodeToDesign);
        return;
    }
    // Radial: clip to the slice, then draw the whole image through it.
    const double cx = midpoint_.x * size.width, cy = midpoint_.y * size.height;
    // The mid-point is clamped into the content rectangle, so no corner is more than one diagonal
    // away and the arc stays outside the image.
    const double radius = 2.0 * std::hypot(size.width, size.height);
    const double sweep = 2 * M_PI * percent_ / 100.0;
    const double top = M_PI / 2;  // node space is y up: twelve o'clock
    const bool reverse = reverse_;
    pushClip(ctx, [&](cairo_t* cr) {
        // The arc call adds the line from this centre to its start. At 25 % the forward slice runs
        // from π/2 down to 0, the upper right quarter.
        cairo_move_to(cr, cx, cy);
        if (reverse) cairo_arc(cr, cx, cy, radius, top, top + sweep);
        else cairo_arc_negative(cr, cx, cy, radius, top, top - sweep);
        cairo_close_path(cr);
    }, nodeToDesign);
    drawImage(ctx, im, nodeToDesign);
    popClip(ctx);
}

}  // namespace engine
