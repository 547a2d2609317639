// ProgressBar: shows a part of a sprite's image by percentage. Bar type reveals a rectangle
// that grows from the mid-point along the axes the change rate allows (mid-point (0, 1) and
// rate (1, 0): from the left edge, horizontally, full height). Radial type reveals a pie slice
// turning clockwise from twelve o'clock around the mid-point. Progress actions drive it.
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

// Anything with a percentage that progress actions drive (the progress bar).
class PercentageTarget {
public:
    virtual ~PercentageTarget() = default;
    virtual void setPercentage(float percent) = 0;
    virtual float getPercentage() const = 0;
};

class ProgressBar : public Node, public PercentageTarget {
public:
    enum class Type { Radial, Bar };

    static RefPtr<ProgressBar> create(const RefPtr<Sprite>& sprite);

    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    // Fractions of the content size.
    void setMidpoint(Vec2 m);
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 r);
    Vec2 getBarChangeRate() const { return changeRate_; }
    // 0..100, clamped.
    void setPercentage(float percent) override;
    float getPercentage() const override { return percent_; }
    void setReverseDirection(bool r) { reverse_ = r; }
    bool isReverseDirection() const { return reverse_; }
    Sprite* getSprite() const { return sprite_.get(); }
    void setSprite(const RefPtr<Sprite>& sprite);

    // The part of the content rectangle a bar shows now (node space).
    Rect barRect() const;

    const char* typeName() const override { return "ProgressBar"; }
    std::string imageName() const override { return sprite_ ? sprite_->imageName() : std::string(); }
    void draw(DrawContext& ctx, const AffineTransform& nodeToDesign) override;

protected:
    ProgressBar() { anchor_ = {0.5f, 0.5f}; }
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1, 1};
    float percent_ = 0;
    bool reverse_ = false;
};

}  // namespace engine
