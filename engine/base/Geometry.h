// Points, sizes, rectangles and 2-D affine transforms in design points (origin bottom-left, y up).
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Dividing by zero does not trap; it yields infinities or NaN.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Compares exactly, with no tolerance, so results of float arithmetic that should agree may
    // still differ.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    static const Vec2 ZERO;
};
// Defined outside the struct because a type is incomplete inside its own body; inline lets several
// source files include this header.
inline constexpr Vec2 Vec2::ZERO{0, 0};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    static const Size ZERO;
};
inline constexpr Size Size::ZERO{0, 0};

// The origin is the corner with the smallest x and y as long as the size is not negative. Nothing
// normalises a negative size: Rect(10, 0, -4, 2) has min x 10 and max x 6 and so contains no
// point.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    // Edges count as inside, so a tap exactly on a sprite's border hits it.
    constexpr bool containsPoint(Vec2 p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Tests for a gap on each axis and negates it. Touching edges count as intersecting, so x
    // ranges 0 to 10 and 10 to 20 meet if the y ranges do too.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect&) const = default;
    static const Rect ZERO;
};
inline constexpr Rect Rect::ZERO{0, 0, 0, 0};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct AffineTransform {
    // The defaults form the identity, which identity() relies on.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise rotation in degrees, as nodes rotate (y up).
    static AffineTransform rotationClockwise(float degrees) {
        // The usual matrix turns counter-clockwise with y up, hence the minus sign. For 90 degrees
        // the sine is -1, so the point (1, 0) goes to (0, -1), apart from rounding.
        const double r = -degrees * M_PI / 180.0;
        const float cs = float(std::cos(r)), sn = float(std::sin(r));
        return {cs, sn, -sn, cs, 0, 0};
    }

    // (*this) applied after `inner`: result(p) = this(inner(p)).
    AffineTransform operator*(const AffineTransform& in) const {
        // Order matters: translation(10, 0) * scaling(2, 2) takes (1, 1) to (12, 2), while the
        // reverse product takes it to (22, 2).
        return {a * in.a + c * in.b,         b * in.a + d * in.b,
                a * in.c + c * in.d,         b * in.c + d * in.d,
                a * in.tx + c * in.ty + tx,  b * in.tx + d * in.ty + ty};
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    AffineTransform inverted() const {
        // Worked out in double, so that rounding to float happens only in the final values.
        const double det = double(a) * d - double(b) * c;
        // A transform that flattens the plane, such as a scale of 0 on one axis, has no inverse.
        // The result then sends every point to (0, 0), so callers that care must check for it.
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        // For {2, 0, 0, 4, 6, 8} the determinant is 8 and the inverse is {0.5, 0, 0, 0.25, -3,
        // -2}, which takes (8, 12) back to (1, 1).
        const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {float(ia), float(ib), float(ic), float(id), float(-(ia * tx + ic * ty)),
                float(-(ib * tx + id * ty))};
    }
    // Axis-aligned bounding box of a rectangle under this transform.
    Rect applyToRect(const Rect& r) const {
        // All four corners are needed, since a rotation can make any of them the outermost. A 2 by
        // 1 rectangle at the origin turned 90 degrees clockwise ends up with origin (0, -2) and
        // size 1 by 2.
        const Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                           apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Vec2& q : p) {
            x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
        }
        // Built from minimum and maximum, so the size is not negative even when the transform
        // mirrors the rectangle.
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // An exact test: a rotation by 360 degrees leaves a tiny sine behind and does not pass.
    bool isPureTranslation() const { return a == 1 && b == 0 && c == 0 && d == 1; }
    bool operator==(const AffineTransform&) const = default;
};

// Channels are bytes with 255 as full, so the default is white.
struct Color3B {
    unsigned char r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};
struct Color4B {
    unsigned char r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};
// Channels are floats with 1 as full, and nothing here clamps them. Values from the byte colours
// must be divided by 255 first.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color4F&) const = default;
};

}  // namespace engine
