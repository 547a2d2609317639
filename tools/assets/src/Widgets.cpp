/*
 * Paints the shared widgets onto a cairo context as stacks of flat and gradient fills, back to
 * front: shadow, white rim, coloured face, gloss. Each step builds a path and then fills or
 * strokes it, so the order of calls is the stacking order. The functions keep no mutable state of
 * their own; what passes between them is the context's state, so those that change the dash or
 * fill rule put it back before returning. Name tags go through toolTagAt, which also notes the
 * tag's box.
 */
#include "Widgets.h"

#include <cmath>

namespace assets {

Rgba palette::variant(int i) {
    static const uint32_t hues[10] = {0xE84A7F, 0x8E5BD6, 0x3D7FE0, 0x1FA99A, 0x58B947,
                                      0xE8B82E, 0xF08A3C, 0xD63A3A, 0x9A6244, 0x9AA3B8};
    // Wraps instead of reading out of bounds: 1 gives index 0, 10 gives 9, 11 gives 0 again and 0
    // gives 9. The + 100 keeps the remainder non-negative only down to i = -99.
    return hex(hues[(i - 1 + 100) % 10]);
}

void discButton(cairo_t* cr, double cx, double cy, double r, const Rgba& base) {
    circle(cr, cx + 1, cy + 3, r);
    fillWith(cr, hex(0x000000, 0.18));
    circle(cr, cx, cy, r);
    fillWith(cr, palette::white());
    // The face covers 86% of the radius, so 14% of it stays visible as the white rim.
    circle(cr, cx, cy, r * 0.86);
    fillGradient(cr, cx, cy - r, base.lighter(0.35), cx, cy + r, base.darker(0.12));
    // Gloss on the upper half.
    ellipse(cr, cx, cy - r * 0.42, r * 0.6, r * 0.3);
    fillWith(cr, hex(0xFFFFFF, 0.35));
}

void pillButton(cairo_t* cr, double x, double y, double w, double h, const Rgba& base) {
    const double r = std::min(w, h) * 0.45;
    roundRect(cr, x + 1, y + 3, w, h, r);
    fillWith(cr, hex(0x000000, 0.18));
    roundRect(cr, x, y, w, h, r);
    fillWith(cr, palette::white());
    const double b = std::min(w, h) * 0.07;
    // The inner radius shrinks by the same b as the inset, which keeps the rim equally wide round
    // the corners. For a 200 x 60 button, r is 27, b is 4.2 and the inner radius is 22.8.
    roundRect(cr, x + b, y + b, w - 2 * b, h - 2 * b, r - b);
    fillGradient(cr, 0, y, base.lighter(0.35), 0, y + h, base.darker(0.12));
    roundRect(cr, x + w * 0.12, y + b * 1.6, w * 0.76, h * 0.3, h * 0.15);
    fillWith(cr, hex(0xFFFFFF, 0.3));
}

void label(cairo_t* cr, std::string_view s, double cx, double cy, double size, double maxWidth, const Rgba& color,
           const Rgba& outline) {
    const double fitted = fitText(cr, s, size, maxWidth);
    // The outline follows the fitted size, not the requested one, so shrunk text is not swamped:
    // 21 gives 1.89, and below about 11 the floor of 1 applies.
    text(cr, s, cx, cy, fitted, color, outline, std::max(1.0, fitted * 0.09));
}

// The 20 is 10 pixels of padding at each end, since toolTagAt centres the text in this width.
double tagWidth(cairo_t* cr, std::string_view s) { return textAdvance(cr, s, kLabelSize) + 20; }

void toolTag(const Image& img, std::string_view s, const Rgba& fill) {
    // Leaves 2 pixels under the tag's box: in an image 200 high the centre is at 183 and the box
    // runs from 168 to 198.
    toolTagAt(img, s, img.width() / 2.0, img.height() - 2 - kTagHeight / 2, fill);
}

void toolTagAt(const Image& img, std::string_view s, double cx, double cy, const Rgba& fill) {
    cairo_t* cr = img.cr();
    // pixelSpace changes the context's transform, so the save and restore let a caller go on
    // drawing in its own coordinates.
    cairo_save(cr);
    img.pixelSpace();
    const double h = kTagHeight, w = tagWidth(cr, s);
    const double x = cx - w / 2, y = cy - h / 2;
    roundRect(cr, x, y, w, h, h / 2);
    fillAndStroke(cr, fill, palette::white(), 2);
    noteShape(cr, x, y, w, h);
    text(cr, s, cx, cy, kLabelSize, palette::white());
    cairo_restore(cr);
}

void panel(cairo_t* cr, double x, double y, double w, double h, const Rgba& fill, double rim) {
    roundRect(cr, x, y + 4, w, h, 26);
    fillWith(cr, hex(0x3A2050, 0.2));
    roundRect(cr, x, y, w, h, 26);
    fillWith(cr, palette::white());
    // The radii step down with the inset: a rim of 6 gives 21 here and 16 for the dashed line. A
    // rim of 22 or more would leave the dashed line no positive radius.
    roundRect(cr, x + rim, y + rim, w - 2 * rim, h - 2 * rim, 27 - rim);
    fillGradient(cr, 0, y, fill.lighter(0.3), 0, y + h, fill);
    roundRect(cr, x + rim + 6, y + rim + 6, w - 2 * rim - 12, h - 2 * rim - 12, 22 - rim);
    cairo_set_dash(cr, (const double[]){8, 6}, 2, 0);
    strokeWith(cr, palette::white().withAlpha(0.7), 2);
    // The dash pattern stays on the context, so without this reset later strokes would be dashed
    // too.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void iconSpeaker(cairo_t* cr, double cx, double cy, double s, bool on, const Rgba& c) {
    const double u = s / 10;
    cairo_move_to(cr, cx - 4 * u, cy - 1.6 * u);
    cairo_line_to(cr, cx - 2.2 * u, cy - 1.6 * u);
    cairo_line_to(cr, cx + 0.6 * u, cy - 4 * u);
    cairo_line_to(cr, cx + 0.6 * u, cy + 4 * u);
    cairo_line_to(cr, cx - 2.2 * u, cy + 1.6 * u);
    cairo_line_to(cr, cx - 4 * u, cy + 1.6 * u);
    cairo_close_path(cr);
    fillWith(cr, c);
    if (on) {
        for (int i = 1; i <= 2; ++i) {
            // Stops cairo_arc from joining the arc to a current point with a straight line. The
            // two waves have radii 3.2u and 4.8u.
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + 0.8 * u, cy, (1.6 + 1.6 * i) * u, -M_PI / 4, M_PI / 4);
            strokeWith(cr, c, 0.9 * u);
        }
    } else {
        cairo_move_to(cr, cx + 2 * u, cy - 2 * u);
        cairo_line_to(cr, cx + 5 * u, cy + 2 * u);
        cairo_move_to(cr, cx + 5 * u, cy - 2 * u);
        cairo_line_to(cr, cx + 2 * u, cy + 2 * u);
        strokeWith(cr, c, 1.0 * u);
    }
}

void iconGear(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    const double r = s * 0.42;
    cairo_new_sub_path(cr);
    for (int i = 0; i < 32; ++i) {
        const double a = i * 2 * M_PI / 32;
        // Points go in pairs, two on the outer radius and two on the inner, so 32 points make 8
        // teeth with slanted flanks.
        const double rr = (i / 2) % 2 == 0 ? r : r * 0.78;
        const double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    circle(cr, cx, cy, r * 0.34);
    // The hole depends on the circle being in the same path as the teeth; even-odd then leaves it
    // empty whichever way each outline runs.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    fillWith(cr, c);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void iconShare(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    const double u = s / 10;
    const double ax = cx + 2.6 * u, ay = cy - 3 * u, bx = cx - 2.8 * u, by = cy, dx = cx + 2.6 * u, dy = cy + 3 * u;
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, bx, by);
    cairo_line_to(cr, dx, dy);
    // Stroked before the discs, so that they cover the line's ends and its corner.
    strokeWith(cr, c, 0.9 * u);
    for (auto [x, y] : {std::pair{ax, ay}, {bx, by}, {dx, dy}}) {
        circle(cr, x, y, 1.5 * u);
        fillWith(cr, c);
    }
}

void iconMenu(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    const double u = s / 10;
    for (int i = -1; i <= 1; ++i) {
        // Subtracting 0.6u, half the bar's thickness, centres each bar on its row; the same value
        // as radius rounds the ends fully.
        roundRect(cr, cx - 3.6 * u, cy + i * 2.6 * u - 0.6 * u, 7.2 * u, 1.2 * u, 0.6 * u);
        fillWith(cr, c);
    }
}

void iconHome(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    const double u = s / 10;
    cairo_move_to(cr, cx, cy - 4.2 * u);
    cairo_line_to(cr, cx + 4.4 * u, cy - 0.2 * u);
    cairo_line_to(cr, cx + 3 * u, cy - 0.2 * u);
    cairo_line_to(cr, cx + 3 * u, cy + 3.8 * u);
    // The doorway is a notch in the single outline, so the background shows through it.
    cairo_line_to(cr, cx + 0.9 * u, cy + 3.8 * u);
    cairo_line_to(cr, cx + 0.9 * u, cy + 1.2 * u);
    cairo_line_to(cr, cx - 0.9 * u, cy + 1.2 * u);
    cairo_line_to(cr, cx - 0.9 * u, cy + 3.8 * u);
    cairo_line_to(cr, cx - 3 * u, cy + 3.8 * u);
    cairo_line_to(cr, cx - 3 * u, cy - 0.2 * u);
    cairo_line_to(cr, cx - 4.4 * u, cy - 0.2 * u);
    cairo_close_path(cr);
    fillWith(cr, c);
}

void iconPlay(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    const double u = s / 10;
    cairo_move_to(cr, cx - 2.6 * u, cy - 3.8 * u);
    cairo_line_to(cr, cx + 3.8 * u, cy);
    cairo_line_to(cr, cx - 2.6 * u, cy + 3.8 * u);
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_set_line_width(cr, 1.2 * u);
    // Keeps the path for the stroke, which widens the triangle by 0.6u on every side.
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void iconApps(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    const double u = s / 10;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            // Tiles of 3.2u at a step of 4u leave a 0.8u gap and span -3.6u to 3.6u, centred on
            // (cx, cy).
            roundRect(cr, cx - 3.6 * u + x * 4 * u, cy - 3.6 * u + y * 4 * u, 3.2 * u, 3.2 * u, 0.8 * u);
            fillWith(cr, c);
        }
}

void chevron(cairo_t* cr, double cx, double cy, double s, bool right, const Rgba& c, double width) {
    // Mirrors the x offsets about cx. Unlike the icons' strokes, width is not scaled by s.
    const double d = right ? 1 : -1;
    cairo_move_to(cr, cx - d * s * 0.25, cy - s * 0.45);
    cairo_line_to(cr, cx + d * s * 0.25, cy);
    cairo_line_to(cr, cx - d * s * 0.25, cy + s * 0.45);
    strokeWith(cr, c, width);
}

void backdrop(const Image& img, const Rgba& top, const Rgba& bottom, uint32_t seed) {
    cairo_t* cr = img.cr();
    // Not saved or restored here, so the caller's context is still in pixel space afterwards.
    img.pixelSpace();
    cairo_rectangle(cr, 0, 0, img.width(), img.height());
    fillGradient(cr, 0, 0, top, 0, img.height(), bottom);
    Rand rnd(seed);
    for (int i = 0; i < 40; ++i) {
        // The order of the draws (x, y, radius, then opacity) is part of the result: changing it,
        // or the count, alters the picture for the same seed.
        const double x = rnd.range(0, img.width()), y = rnd.range(0, img.height()), r = rnd.range(10, 46);
        glow(cr, x, y, r, hex(0xFFFFFF, rnd.range(0.18, 0.4)));
    }
}

}  // namespace assets
