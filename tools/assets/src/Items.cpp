/*
 * Draws make-up, jewellery, hair and clothes as vector shapes, in two design spaces whose y axis
 * grows upwards. drawFaceItem and drawDressItem pick a painter by item and hand on the variant
 * number v, which selects a table row or colour and, through tests such as v % 3, the extra
 * details. The painters share bezier for sampled curves and gem for stones and beads, and keep no
 * state between calls beyond constant tables. Later shapes cover earlier ones, and the eye shadow
 * and the hair also erase part of what is drawn, so the order of steps matters.
 */
#include "Items.h"

#include "Face.h"
#include "Widgets.h"

#include <cmath>

namespace assets {

namespace {

using namespace face;

struct Pt {
    double x, y;
};

// Cubic Bezier in Bernstein form: t = 0 gives a, t = 1 gives d, and b and c only pull the curve.
// At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8. Evaluating points here, rather than leaving
// the curve to cairo, lets callers set lashes and beads along it.
Pt bezier(Pt a, Pt b, Pt c, Pt d, double t) {
    const double u = 1 - t;
    return {u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
            u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y};
}

// The upper lid curve of one eye, outer corner (t = 0) to inner corner (t = 1).
Pt upperLid(int side, double t) {
    // side is -1 or 1 and mirrors the x offsets, so t runs left to right on the left eye and right
    // to left on the right one. Halfway along, the lid is about 21.6 above kEyeY: (3 + 3 * 28 + 3
    // * 29 - 1) / 8.
    const double cx = side < 0 ? kEyeLX : kEyeRX, cy = kEyeY, w = kEyeHalfWidth, o = side;
    return bezier({cx + o * w, cy + 3}, {cx + o * w * 0.55, cy + 28}, {cx - o * w * 0.5, cy + 29}, {cx - o * w, cy - 1}, t);
}

// This local metal tone is separate from palette::gold(), which the star ornament and some shoes
// use, so changing one leaves the other as it was.
Rgba gold() { return hex(0xE8B630); }
Rgba goldDark() { return hex(0xA87A12); }
Rgba silver() { return hex(0xD5DBE8); }
Rgba pearl() { return hex(0xFBF6EE); }

// Three layers make the stone: a body whose light centre sits up and to the left, a dark rim, and
// a small white glint. The rim is 0.18 of the radius but at least 0.8 wide, so a stone of radius 3
// gets 0.8 instead of 0.54, while one of radius 13 gets 2.34.
void gem(cairo_t* cr, double x, double y, double r, const Rgba& c) {
    circle(cr, x, y, r);
    fillRadial(cr, x - r * 0.3, y + r * 0.3, r * 1.2, c.lighter(0.55), c.darker(0.2));
    circle(cr, x, y, r);
    strokeWith(cr, c.darker(0.45), std::max(0.8, r * 0.18));
    circle(cr, x - r * 0.35, y + r * 0.35, r * 0.25);
    fillWith(cr, hex(0xFFFFFF, 0.85));
}

// A pearl is a gem in a slightly darkened cream, so any change to the shading in gem shows on the
// pearls too.
void pearlBead(cairo_t* cr, double x, double y, double r) { gem(cr, x, y, r, pearl().darker(0.05)); }

// ---- eyes ---------------------------------------------------------------------------------------

struct LashStyle {
    uint32_t color;
    // Must be at least 2, because the spacing of the lashes divides by count - 1.
    int count;
    // Base length; the lashes drawn run from about 1.26 times this near the outer corner to 0.78
    // times near the inner one.
    double length;
    bool wing, gems;
};

// Paints liner, optional stones, optional wing and then the lashes, so the lashes lie over the
// rest. v must be 1 to 10, as it indexes the table at v - 1; the caller has already turned away 0.
void eyeLashes(cairo_t* cr, int v) {
    static const LashStyle styles[10] = {
        {0x1A1014, 7, 12, false, false}, {0x1A1014, 10, 24, false, false}, {0x1A1014, 8, 15, true, false},
        {0x6A3A1E, 8, 17, false, false}, {0x2A62D8, 9, 19, false, false},  {0x7A36B8, 8, 17, true, false},
        {0xE0408A, 9, 19, false, false}, {0x128C80, 8, 17, false, false},  {0x1A1014, 8, 15, false, true},
        {0xC8961E, 10, 21, true, false}};
    const LashStyle& st = styles[v - 1];
    const int count = st.count;
    const double length = st.length;
    const bool wing = st.wing;
    const Rgba color = hex(st.color);
    // Lash thickness cycles with the variant through 2.6, 3.2 and 3.8, independently of the table.
    const double width = 2.6 + (v % 3) * 0.6;
    for (int side : {-1, 1}) {
        // Liner along the lid.
        cairo_move_to(cr, upperLid(side, 0).x, upperLid(side, 0).y);
        // Twenty straight pieces are short enough to pass for the curve, and they use the same
        // upperLid points that the lashes grow from, so the two cannot drift apart.
        for (int i = 1; i <= 20; ++i) {
            const Pt p = upperLid(side, i / 20.0);
            cairo_line_to(cr, p.x, p.y);
        }
        strokeWith(cr, color, 6);
        if (st.gems)
            for (int i = 1; i < 6; ++i) {
                const Pt p = upperLid(side, i / 6.0);
                gem(cr, p.x, p.y + 1, 3, hex(0xE6F4FF));
            }
        if (wing) {
            const Pt p = upperLid(side, 0);
            // The wing is a triangle: it starts at the outer corner, reaches 24 outwards and 14
            // up, and comes back to the lid at t = 0.18, so its base merges with the liner.
            cairo_move_to(cr, p.x + side * 2, p.y - 2);
            cairo_line_to(cr, p.x + side * 24, p.y + 14);
            cairo_line_to(cr, upperLid(side, 0.18).x, upperLid(side, 0.18).y + 1);
            cairo_close_path(cr);
            fillWith(cr, color);
        }
        for (int i = 0; i < count; ++i) {
            // Spreads the lashes evenly over t = 0.06 to 0.86, which leaves the inner corner bare.
            // With 7 lashes the step is 0.8 / 6, about 0.13.
            const double t = 0.06 + 0.8 * i / (count - 1);
            // q is a second point slightly further along the lid; the difference between the two
            // stands in for the tangent. The largest t is 0.86, so q stays on the curve and apart
            // from p, and the length divided by below is not zero.
            const Pt p = upperLid(side, t), q = upperLid(side, std::min(1.0, t + 0.02));
            // Outward normal of the lid, tilted towards the outer corner.
            double nx = -(q.y - p.y), ny = q.x - p.x;
            const double len = std::hypot(nx, ny);
            nx /= len;
            ny /= len;
            // On the right eye the lid is walked from right to left, so this perpendicular comes
            // out pointing down. Turning it round makes the lashes grow upwards on both eyes.
            if (ny < 0) {
                nx = -nx;
                ny = -ny;
            }
            // Lashes shorten towards the nose. For length 24 the first one, at t = 0.06, is about
            // 30.3 long and the last, at t = 0.86, about 18.8.
            const double l = length * (0.7 + 0.6 * (1 - t));
            // The sideways lean also fades with t, so the lashes fan out at the outer corner and
            // stand nearly along the normal at the inner one.
            const double tx = nx + side * 0.35 * (1 - t), ty = ny;
            cairo_move_to(cr, p.x, p.y);
            // The first control point rises faster than it moves sideways, which gives the lash
            // its bend. Odd variants push the tip 4 outwards and even ones only 1, so odd ones
            // curl more.
            cairo_curve_to(cr, p.x + tx * l * 0.5, p.y + ty * l * 0.6, p.x + tx * l * 0.9, p.y + ty * l * 0.9,
                           p.x + tx * l + side * (v % 2 ? 4 : 1), p.y + ty * l * 0.95);
            strokeWith(cr, color, width);
        }
    }
}

// Fills a band above each lid, adds an effect chosen by v % 3, then cuts the eye openings out of
// the result. Remainder 0 gives a two-tone corner, 2 gives shimmer, and 1 leaves the plain
// gradient.
void eyeShadow(cairo_t* cr, int v) {
    const Rgba c = palette::variant(v).lighter(0.15);
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        const double cx = side < 0 ? kEyeLX : kEyeRX;
        // Lid to crease and a little above.
        upperLidPath(cr, side, -2);
        const double o = side;
        // Runs back over the lid from the inner to the outer side. The upper control point rises
        // by 0, 4 or 8 with v % 3, so the height of the band varies a little between variants.
        cairo_curve_to(cr, cx - o * 40, kEyeY + 44, cx + o * 30, kEyeY + 58 + (v % 3) * 4, cx + o * 66, kEyeY + 14);
        cairo_close_path(cr);
        // The outline is copied because the two-tone pass fills the same shape again after the
        // gradient. The copy belongs to this loop pass and is destroyed at its end whether or not
        // it was used.
        cairo_path_t* p = cairo_copy_path(cr);
        fillGradient(cr, 0, kEyeY + 8, c.withAlpha(0.85), 0, kEyeY + 58, c.withAlpha(0.15));
        if (v % 3 == 0) {  // two-tone: a darker outer corner
            cairo_append_path(cr, p);
            fillRadial(cr, cx + o * 46, kEyeY + 18, 40, c.darker(0.35).withAlpha(0.7), c.withAlpha(0));
        }
        if (v % 3 == 2) {  // shimmer
            // The seed depends only on the variant and the side: for v = 2 it is 113 on the left
            // and 115 on the right, so the two eyes get different dots.
            Rand rnd(100 + v * 7 + side);
            for (int i = 0; i < 18; ++i) {
                // Multiplying by o mirrors the spread, so the dots reach 44 towards the outer
                // corner and 40 towards the nose on both eyes.
                circle(cr, cx + rnd.range(-40, 44) * o, kEyeY + rnd.range(16, 40), rnd.range(1, 2.2));
                fillWith(cr, hex(0xFFFFFF, 0.9));
            }
        }
        cairo_path_destroy(p);
    }
    // Keep the opening of the eye clear.
    cairo_save(cr);
    // This operator removes what the target already holds under the shape, not just the shadow.
    // Eye shadow therefore has to be drawn on a surface or group of its own, or the eyes beneath
    // would be cut away too. Only the alpha of the fill counts, not its black.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    for (int side : {-1, 1}) almondPath(cr, side, 1);
    fillWith(cr, {0, 0, 0, 1});
    cairo_restore(cr);
}

// ---- cheeks and lips ----------------------------------------------------------------------------

void blush(cairo_t* cr, int v) {
    static const uint32_t colors[10] = {0xF27BA0, 0xF59A7A, 0xF0707A, 0xE0568C, 0xF3A6C0,
                                        0xC97BD8, 0xF28A5A, 0xE84A6A, 0xD9969A, 0xF5B0E0};
    const Rgba c = hex(colors[v - 1]);
    for (int side : {-1, 1}) {
        const double x = side < 0 ? kCheekLX : kCheekRX, y = kCheekY;
        if (v == 7) {  // little hearts
            for (int i = 0; i < 3; ++i) {
                cairo_save(cr);
                // The middle heart is raised by 8 and the outer two lowered by 2, so the row
                // arches over the cheek; the stars below use the same layout.
                cairo_translate(cr, x + (i - 1) * 20, y + (i == 1 ? 8 : -2));
                // The heart helper draws for a y axis that grows downwards, so the axis is flipped
                // round the heart's own centre; without this it would stand on its head.
                cairo_scale(cr, 1, -1);
                heart(cr, 0, 0, 16);
                fillWith(cr, c.withAlpha(0.85));
                cairo_restore(cr);
            }
            continue;
        }
        if (v == 10) {  // stars
            for (int i = 0; i < 3; ++i) {
                star(cr, x + (i - 1) * 20, y + (i == 1 ? 8 : -2), 9, 4, 5, M_PI / 2);
                fillWith(cr, c.withAlpha(0.9));
            }
            continue;
        }
        // Odd variants are wide and flat, 42 by 26, and even ones rounder, 34 by 30.
        const double rx = v % 2 ? 42 : 34, ry = v % 2 ? 26 : 30;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // Variants 1, 5 and 9 tilt the oval by 0.35 radians, about 20 degrees, in opposite
        // directions on the two cheeks. The rotation comes before the scale in the code so that
        // the finished oval is turned; the other way round it would be skewed.
        if (v % 4 == 1) cairo_rotate(cr, side * 0.35);
        cairo_scale(cr, rx, ry);
        circle(cr, 0, 0, 1);
        // Drawn as a unit circle under the scale, so the fade follows the oval and reaches zero
        // exactly at its edge, leaving no visible rim.
        fillRadial(cr, 0, 0, 1, c.withAlpha(0.9), c.withAlpha(0));
        cairo_restore(cr);
        if (v == 4 || v == 9) {  // freckles
            Rand rnd(v * 13 + side);
            for (int i = 0; i < 8; ++i) {
                circle(cr, x + rnd.range(-22, 22), y + rnd.range(-10, 12), 1.8);
                fillWith(cr, hex(0x9A5A44, 0.7));
            }
        }
    }
}

// Fills the lip shape, outlines it, then adds the line between the lips, the gloss and, for 2 and
// 8, glitter. v must be 1 to 10.
void lips(cairo_t* cr, int v) {
    static const uint32_t colors[10] = {0xD62839, 0xE8559A, 0xF0705A, 0x9C2456, 0x6E2C5A,
                                        0xC98A78, 0xD0339A, 0xE8782E, 0x7A1F2E, 0xF2A07E};
    const Rgba c = hex(colors[v - 1]);
    lipsPath(cr, 1);
    // Kept so that the outline can be stroked on the very shape that was filled; freed right after
    // that stroke.
    cairo_path_t* p = cairo_copy_path(cr);
    // Variant 4 alone blends sideways, from the full colour at the left corner to a lighter one 92
    // units further right.
    if (v == 4)
        fillGradient(cr, kLipsX - 46, 0, c, kLipsX + 46, 0, c.lighter(0.45));
    else
        fillWith(cr, c);
    cairo_append_path(cr, p);
    strokeWith(cr, c.darker(0.3), 2);
    cairo_path_destroy(p);
    cairo_move_to(cr, kLipsX - 42, kLipsY + 3);
    cairo_curve_to(cr, kLipsX - 15, kLipsY - 4, kLipsX + 15, kLipsY - 4, kLipsX + 42, kLipsY + 3);
    strokeWith(cr, c.darker(0.45), 2.2);
    // Gloss.
    ellipse(cr, kLipsX + 8, kLipsY - 12, v % 2 ? 16 : 10, 4);
    // Odd variants look wet, with a wide and strong highlight; even ones get a narrower one at
    // nearly half the opacity.
    fillWith(cr, hex(0xFFFFFF, v % 2 ? 0.6 : 0.35));
    if (v == 8 || v == 2) {
        Rand rnd(v);
        for (int i = 0; i < 14; ++i) {
            circle(cr, kLipsX + rnd.range(-34, 34), kLipsY + rnd.range(-16, 14), 1.4);
            fillWith(cr, hex(0xFFFFFF, 0.85));
        }
    }
}

// ---- jewellery ----------------------------------------------------------------------------------

void earring(cairo_t* cr, int v, double x, double y) {
    switch (v) {
    case 1:  // gold hoop
        circle(cr, x, y - 24, 22);
        // The wider dark stroke under the gold one leaves a rim of (6 - 3.5) / 2 = 1.25 on each
        // side. The choker, the nose ring and the bangles get their edges the same way.
        strokeWith(cr, goldDark(), 6);
        circle(cr, x, y - 24, 22);
        strokeWith(cr, gold(), 3.5);
        break;
    case 2:  // pearl drop
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y - 26);
        strokeWith(cr, gold(), 2.5);
        gem(cr, x, y, 5, gold());
        pearlBead(cr, x, y - 36, 11);
        break;
    case 3:  // ruby stud
        gem(cr, x, y - 4, 11, hex(0xD62839));
        break;
    case 4:  // jhumka: a golden bell with beads
        gem(cr, x, y - 2, 6, gold());
        cairo_move_to(cr, x - 20, y - 44);
        cairo_curve_to(cr, x - 18, y - 16, x - 8, y - 10, x, y - 10);
        cairo_curve_to(cr, x + 8, y - 10, x + 18, y - 16, x + 20, y - 44);
        cairo_close_path(cr);
        fillAndStroke(cr, gold(), goldDark(), 2);
        // The beads follow the bell so that they cover its flat lower edge at y - 44.
        for (int i = -2; i <= 2; ++i) pearlBead(cr, x + i * 9, y - 50, 4);
        gem(cr, x, y - 28, 5, hex(0xD62839));
        break;
    case 5:  // chandelier, purple
        gem(cr, x, y - 2, 5, palette::purple());
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, x, y - 6);
            // The outer strands end 8 higher than the middle one, at y - 32 against y - 40, and
            // each stone sits 4 below its strand's end.
            cairo_line_to(cr, x + i * 16, y - 40 + std::abs(i) * 8);
            strokeWith(cr, silver().darker(0.2), 2);
            gem(cr, x + i * 16, y - 44 + std::abs(i) * 8, 6, palette::purple());
        }
        break;
    case 6:  // silver star
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y - 22);
        strokeWith(cr, silver().darker(0.3), 2);
        star(cr, x, y - 34, 15, 6.5, 5, M_PI / 2);
        fillAndStroke(cr, silver(), silver().darker(0.4), 2);
        break;
    case 7:  // pink heart dangle
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y - 20);
        strokeWith(cr, gold(), 2);
        cairo_save(cr);
        cairo_translate(cr, x, y - 32);
        cairo_scale(cr, 1, -1);
        heart(cr, 0, 0, 24);
        fillAndStroke(cr, palette::hotPink(), hex(0xA8306A), 2);
        cairo_restore(cr);
        break;
    case 8:  // emerald drop
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y - 14);
        strokeWith(cr, gold(), 2);
        cairo_move_to(cr, x, y - 14);
        cairo_curve_to(cr, x + 14, y - 30, x + 10, y - 50, x, y - 52);
        cairo_curve_to(cr, x - 10, y - 50, x - 14, y - 30, x, y - 14);
        fillAndStroke(cr, hex(0x1F9A5A), hex(0x0E5A32), 2);
        break;
    case 9:  // blue tassel
        gem(cr, x, y - 2, 6, hex(0x3D7FE0));
        // All seven threads are collected in one path and stroked together after the loop. They
        // start from one point and spread to 10.5 on either side.
        for (int i = -3; i <= 3; ++i) {
            cairo_move_to(cr, x, y - 8);
            cairo_line_to(cr, x + i * 3.5, y - 58);
        }
        strokeWith(cr, hex(0x3D7FE0), 2.2);
        break;
    default:  // 10: golden crescent with gems
        // Starts the arc without a current point, so cairo does not join it to an earlier position
        // with a line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y - 30, 20, M_PI * 1.05, M_PI * 1.95);
        // The inner arc runs backwards, so that closing the path encloses a crescent. With y
        // upwards these angles are the lower halves: the outer arc bottoms out at y - 50 and the
        // inner at y - 38, giving a thickness of 12 in the middle.
        cairo_arc_negative(cr, x, y - 22, 16, M_PI * 1.9, M_PI * 1.1);
        cairo_close_path(cr);
        fillAndStroke(cr, gold(), goldDark(), 1.5);
        gem(cr, x, y - 2, 5, gold());
        for (int i = -1; i <= 1; ++i) gem(cr, x + i * 12, y - 50 + std::abs(i) * 6, 3.5, hex(0xE84A7F));
        break;
    }
}

// One sampled curve carries every design: beads and stones are placed with at, metal is drawn with
// chain, and pendants hang from its lowest point, mid. Except for the chokers, mid is (406, 278).
void necklace(cairo_t* cr, int v) {
    // Chain round the base of the neck: from the left side down to the pendant point and back up.
    const Pt a{348, 326}, b{360, 262}, c{452, 262}, d{464, 326};
    // The value is subtracted from the control points, so -30 raises them from 262 to 292. The
    // middle of the curve rises from 278 to 300.5, while the ends stay at 326 on the sides of the
    // neck.
    const double drop = (v == 2 || v == 7) ? -30 : 0;  // chokers sit higher
    auto at = [&](double t) {
        Pt p = bezier(a, {b.x, b.y - drop}, {c.x, c.y - drop}, d, t);
        return p;
    };
    // Strokes the whole curve as 30 straight pieces, moved vertically by dy. Calling it twice with
    // a narrower second stroke gives a metal band with a dark edge.
    auto chain = [&](const Rgba& color, double width, double dy) {
        Pt p = at(0);
        cairo_move_to(cr, p.x, p.y + dy);
        for (int i = 1; i <= 30; ++i) {
            p = at(i / 30.0);
            cairo_line_to(cr, p.x, p.y + dy);
        }
        strokeWith(cr, color, width);
    };
    const Pt mid = at(0.5);
    switch (v) {
    case 1:  // pearl strand
        for (int i = 0; i <= 16; ++i) {
            const Pt p = at(i / 16.0);
            pearlBead(cr, p.x, p.y, 6);
        }
        break;
    case 2:  // gold choker
        chain(goldDark(), 14, 0);
        chain(gold(), 10, 0);
        // Leaves out both ends of the curve, so no stone sits where the band passes behind the
        // neck.
        for (int i = 1; i < 8; ++i) {
            const Pt p = at(i / 8.0);
            gem(cr, p.x, p.y - 6, 4, hex(0xD62839));
        }
        break;
    case 3:  // silver chain with a heart
        chain(silver().darker(0.3), 3, 0);
        cairo_save(cr);
        cairo_translate(cr, mid.x, mid.y - 18);
        cairo_scale(cr, 1, -1);
        heart(cr, 0, 0, 30);
        fillAndStroke(cr, hex(0xF28DB2), silver().darker(0.4), 3);
        cairo_restore(cr);
        break;
    case 4:  // ruby pendant
        chain(gold(), 3, 0);
        gem(cr, mid.x, mid.y - 16, 13, hex(0xD62839));
        break;
    case 5:  // layered gold chains
        chain(gold(), 3, 0);
        chain(gold(), 3, -14);
        chain(gold(), 3, -28);
        // The lowest chain passes 28 below mid, so the stone at 34 below hangs just under it.
        gem(cr, mid.x, mid.y - 34, 6, gold());
        break;
    case 6:  // colourful beads
        for (int i = 0; i <= 14; ++i) {
            const Pt p = at(i / 14.0);
            // The remainder keeps the colour number within 1 to 10: bead 9 gets colour 10 and bead
            // 10 starts again at 1.
            gem(cr, p.x, p.y, 6.5, palette::variant(i % 10 + 1));
        }
        break;
    case 7:  // emerald collar
        chain(goldDark(), 16, 0);
        chain(gold(), 12, 0);
        for (int i = 1; i < 10; ++i) {
            const Pt p = at(i / 10.0);
            gem(cr, p.x, p.y, 5, hex(0x1F9A5A));
        }
        break;
    case 8:  // diamond drop
        chain(silver().darker(0.2), 3, 0);
        cairo_move_to(cr, mid.x, mid.y - 4);
        cairo_line_to(cr, mid.x + 12, mid.y - 18);
        cairo_line_to(cr, mid.x, mid.y - 40);
        cairo_line_to(cr, mid.x - 12, mid.y - 18);
        cairo_close_path(cr);
        fillAndStroke(cr, hex(0xE6F4FF), hex(0x7FA6C9), 2);
        break;
    case 9:  // kundan: gold with red and green stones, little drops
        chain(goldDark(), 10, 0);
        chain(gold(), 7, 0);
        for (int i = 1; i < 9; ++i) {
            const Pt p = at(i / 9.0);
            // Red on odd and green on even positions, so the row starts red at i = 1 and ends
            // green at i = 8.
            gem(cr, p.x, p.y, 5, i % 2 ? hex(0xD62839) : hex(0x1F9A5A));
            pearlBead(cr, p.x, p.y - 12, 3.5);
        }
        // Comes after the row so that the large stone lies over the small ones and their drops
        // near the middle.
        gem(cr, mid.x, mid.y - 22, 11, hex(0xD62839));
        break;
    default:  // 10: sapphire pendant on silver
        chain(silver().darker(0.25), 3, 0);
        cairo_save(cr);
        cairo_translate(cr, mid.x, mid.y - 20);
        ellipse(cr, 0, 0, 11, 16);
        // The current path is not part of what cairo_restore puts back, so the ellipse survives it
        // and is painted by the next call.
        cairo_restore(cr);
        fillAndStroke(cr, hex(0x2A52C8), silver().darker(0.2), 3);
        break;
    }
}

// The chain is drawn first and runs to y + 10, so the ornament chosen by v is painted over its
// lower end. Odd variants hang on gold, even ones on silver.
void tika(cairo_t* cr, int v) {
    const double x = kCenterX, top = kHairlineY + 24, y = 690;
    cairo_move_to(cr, x, top);
    cairo_line_to(cr, x, y + 10);
    strokeWith(cr, v % 2 ? gold() : silver().darker(0.2), 2.5);
    switch (v) {
    case 1: gem(cr, x, y, 12, hex(0xD62839)); break;
    case 2: pearlBead(cr, x, y, 11); break;
    case 3:
        star(cr, x, y, 14, 6, 6, M_PI / 2);
        fillAndStroke(cr, gold(), goldDark(), 1.5);
        break;
    case 4:
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y + 2, 14, M_PI * 1.1, M_PI * 1.9);
        // As with the crescent earring, the second arc returns along a smaller circle set higher.
        // The lowest points are y - 12 and y - 3, so the moon is 9 thick in the middle.
        cairo_arc_negative(cr, x, y + 8, 11, M_PI * 1.85, M_PI * 1.15);
        cairo_close_path(cr);
        fillAndStroke(cr, silver(), silver().darker(0.4), 1.5);
        break;
    case 5:
        for (int i = 0; i < 6; ++i) {
            const double a = i * M_PI / 3;
            // Neighbouring stones are 8 apart and 10 across, so they overlap into a closed ring;
            // the gold one drawn afterwards covers the centre.
            gem(cr, x + std::cos(a) * 8, y + std::sin(a) * 8, 5, hex(0xE84A7F));
        }
        gem(cr, x, y, 5, gold());
        break;
    case 6:
        cairo_move_to(cr, x, y + 14);
        cairo_line_to(cr, x + 11, y);
        cairo_line_to(cr, x, y - 16);
        cairo_line_to(cr, x - 11, y);
        cairo_close_path(cr);
        fillAndStroke(cr, hex(0xE6F4FF), hex(0x7FA6C9), 2);
        break;
    case 7: gem(cr, x, y, 11, hex(0x1F9A5A)); break;
    case 8:
        gem(cr, x, y + 4, 8, gold());
        cairo_move_to(cr, x, y - 4);
        cairo_curve_to(cr, x + 10, y - 14, x + 6, y - 24, x, y - 26);
        cairo_curve_to(cr, x - 6, y - 24, x - 10, y - 14, x, y - 4);
        fillAndStroke(cr, hex(0x3D7FE0), hex(0x1F4A9A), 1.5);
        break;
    case 9:
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1, -1);
        heart(cr, 0, 0, 24);
        fillAndStroke(cr, palette::hotPink(), gold(), 2);
        cairo_restore(cr);
        break;
    default:
        gem(cr, x, y, 13, hex(0x8E5BD6));
        // The step of 2 visits -1 and 1 only, placing one pearl on each side of the stone.
        for (int i = -1; i <= 1; i += 2) pearlBead(cr, x + i * 16, y + 4, 4);
        break;
    }
}

// Derives the ring from v, hangs a stone at its lowest point and adds pearls and a chain to some
// variants. The metal is silver for 2, 5 and 8 and gold otherwise.
void nath(cairo_t* cr, int v) {
    const Rgba metal = v % 3 == 2 ? silver().darker(0.15) : gold();
    // The radius cycles through 18, 21.5, 25 and 28.5.
    const double r = 18 + (v % 4) * 3.5;
    // The centre moves away as the radius grows, so a larger ring hangs lower instead of closing
    // round the nostril. The point (428, 497) lies about 0.97 r from the centre, just inside the
    // wire.
    const double cx = 428 + r * 0.55, cy = 497 - r * 0.8;  // the ring passes through the right nostril
    circle(cr, cx, cy, r);
    strokeWith(cr, metal.darker(0.35), 4.5);
    circle(cr, cx, cy, r);
    strokeWith(cr, metal, 2.5);
    const Rgba stone = palette::variant(v);
    gem(cr, cx, cy - r, 4 + v % 3, stone);
    if (v % 2 == 0) {
        for (int i = -2; i <= 2; ++i) {
            // -pi / 2 is the bottom of the ring, since y grows upwards. The pearls spread from
            // there in steps of 0.35 radians, and the middle one lies on the stone.
            const double a = -M_PI / 2 + i * 0.35;
            pearlBead(cr, cx + std::cos(a) * r, cy + std::sin(a) * r, 2.6);
        }
    }
    // A chain from the ring up to the hair behind the ear.
    if (v != 1 && v != 5) {
        cairo_move_to(cr, cx + r * 0.9, cy + r * 0.3);
        // The far end is fixed while the near end follows the ring, so the chain reaches the same
        // place in the hair at every ring size. The pearls below also use fixed positions.
        cairo_curve_to(cr, 500, 520, 540, 560, 565, 580);
        strokeWith(cr, metal, 2);
        for (int i = 1; i <= 3; ++i) pearlBead(cr, 470 + i * 24, 512 + i * 18, 2.8);
    }
}

// ---- hair ---------------------------------------------------------------------------------------

struct HairStyle {
    uint32_t color;
    double bottom;  // where the side hair ends (lower = longer)
    // May be negative: -10 gives the pinned-up styles a half-width of 166 instead of 176.
    double volume;  // extra width at the sides
    // The shape adds masses such as a bun, tail or curls to the common silhouette; Loose and Bob
    // add none and differ through bottom and volume.
    enum { Loose, Bun, Braid, Curly, Bob, Pony, LowBun } shape;
    // Independent of the shape; all but the veil's sheet are painted at the very end of hair.
    enum { None, Jasmine, Pins, Tiara, Roses, Veil, Stars } ornament;
};

// Indexed by v itself, not v - 1 as in the make-up tables, because 0 is a real hairdo here. v must
// be 0 to 10.
HairStyle hairStyle(int v) {
    static const HairStyle styles[11] = {
        {0x5A3426, 240, 0, HairStyle::Loose, HairStyle::None},       // 0: the plain hairdo
        {0x1E1418, 200, 6, HairStyle::Loose, HairStyle::Jasmine},    // 1
        {0x7A4A2A, 470, -10, HairStyle::Bun, HairStyle::Pins},       // 2
        {0x9A4A22, 380, 0, HairStyle::Braid, HairStyle::None},       // 3
        {0x4A2A1C, 230, 40, HairStyle::Curly, HairStyle::None},      // 4
        {0x141014, 420, 10, HairStyle::Bob, HairStyle::None},        // 5
        {0xD9B45A, 470, -10, HairStyle::Pony, HairStyle::None},      // 6
        {0x6E1E32, 210, 16, HairStyle::Loose, HairStyle::Tiara},     // 7
        {0x221618, 470, -6, HairStyle::LowBun, HairStyle::Roses},    // 8
        {0x8A6040, 230, 6, HairStyle::Loose, HairStyle::Veil},       // 9
        {0xE87AB0, 200, 12, HairStyle::Loose, HairStyle::Stars},     // 10
    };
    return styles[v];
}

// Leaves a closed path for the caller to fill. It goes down the right side from the crown at 822,
// across underneath and up the left, mirrored about kCenterX. For style 1 the half-width is 182,
// the side hair ends at 200 and the middle of the underside is at 290.
void hairSilhouette(cairo_t* cr, const HairStyle& s) {
    const double w = 176 + s.volume, b = s.bottom;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, kCenterX, 822);
    cairo_curve_to(cr, kCenterX + w * 0.75, 822, kCenterX + w + 8, 720, kCenterX + w, 600);
    cairo_curve_to(cr, kCenterX + w - 4, 480, kCenterX + w + 14, b + 60, kCenterX + w + 4, b);
    cairo_curve_to(cr, kCenterX + w - 40, b - 20, kCenterX + 120, b + 20, kCenterX + 100, b + 90);
    cairo_line_to(cr, kCenterX - 100, b + 90);
    cairo_curve_to(cr, kCenterX - 120, b + 20, kCenterX - w + 40, b - 20, kCenterX - w - 4, b);
    cairo_curve_to(cr, kCenterX - w - 14, b + 60, kCenterX - w + 4, 480, kCenterX - w, 600);
    cairo_curve_to(cr, kCenterX - w - 8, 720, kCenterX - w * 0.75, 822, kCenterX, 822);
    cairo_close_path(cr);
}

// The face and the neck stay clear of hair below the hairline.
void cutFaceWindow(cairo_t* cr) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 820, 0);
    cairo_line_to(cr, 820, 640);
    cairo_line_to(cr, 570, 640);
    cairo_curve_to(cr, 540, 700, 480, kHairlineY + 6, kCenterX, kHairlineY + 6);
    cairo_curve_to(cr, 332, kHairlineY + 6, 272, 700, 242, 640);
    cairo_line_to(cr, 0, 640);
    cairo_close_path(cr);
    // The clip limits the cut to the area below the hairline curve. Without it, erasing the whole
    // face shape would also take the hair lying over the top of the forehead.
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    facePath(cr);
    fillWith(cr, {0, 0, 0, 1});
    // A strip 96 wide for the neck, reaching up into the face shape so that no hair is left
    // between the two cuts.
    cairo_rectangle(cr, 358, 200, 96, 240);
    fillWith(cr, {0, 0, 0, 1});
    // Brings back normal painting and drops the clip; otherwise the fringe and ornaments would
    // erase too.
    cairo_restore(cr);
}

void hairStrands(cairo_t* cr, const HairStyle& s, const Rgba& c) {
    const double w = 176 + s.volume;
    for (int side : {-1, 1}) {
        for (int i = 0; i < 4; ++i) {
            // The strands follow the side of the silhouette, the first 18 inside its edge and each
            // further one 10 closer to the face.
            const double x = kCenterX + side * (w - 18 - i * 10);
            cairo_move_to(cr, kCenterX + side * (20 + i * 26), 800 - i * 6);
            // Strands end 30 above the tips but no lower than 330, then 10 higher for each one
            // inwards. With a bottom of 200 the first ends at 330; with 470 it ends at 500.
            cairo_curve_to(cr, x + side * 20, 760, x + side * 6, 600, x, std::max(s.bottom + 30, 330.0) + i * 10);
            strokeWith(cr, c.darker(0.25).withAlpha(0.7), 3);
        }
        // One broad light stroke on each side gives the crown its sheen.
        cairo_move_to(cr, kCenterX + side * 40, 812);
        cairo_curve_to(cr, kCenterX + side * 120, 800, kCenterX + side * (w - 20), 740, kCenterX + side * (w - 14), 660);
        strokeWith(cr, c.lighter(0.35).withAlpha(0.7), 5);
    }
}

// Fringe: two sweeps from the centre parting over the temples.
void hairFringe(cairo_t* cr, const Rgba& c) {
    for (int side : {-1, 1}) {
        cairo_move_to(cr, kCenterX + side * 2, 790);
        cairo_curve_to(cr, kCenterX + side * 60, 760, kCenterX + side * 130, 720, kCenterX + side * 168, 610);
        cairo_curve_to(cr, kCenterX + side * 150, 680, kCenterX + side * 90, 722, kCenterX + side * 2, 738);
        cairo_close_path(cr);
        fillWith(cr, c);
    }
    cairo_move_to(cr, kCenterX, 800);
    cairo_line_to(cr, kCenterX, 738);
    strokeWith(cr, c.darker(0.3), 2.5);
}

// Petals of radius 0.5 r sit 0.6 r from the centre, so neighbours overlap and the flower reaches
// 1.1 r. The centre is painted last to cover where they meet. The parameter heart hides the
// function of that name here.
void flower(cairo_t* cr, double x, double y, double r, const Rgba& petal, const Rgba& heart) {
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * M_PI / 5;
        circle(cr, x + std::cos(a) * r * 0.6, y + std::sin(a) * r * 0.6, r * 0.5);
        fillAndStroke(cr, petal, petal.darker(0.2), 1.2);
    }
    circle(cr, x, y, r * 0.3);
    fillWith(cr, heart);
}

// Paints from back to front: veil, gathered hair, main mass, curls and strands, then the face
// cut-out, and on top the fringe, braid and ornaments. Anything added before cutFaceWindow is
// erased over the face and neck; anything added after it stays. v = 0 is the plain hairdo.
void hair(cairo_t* cr, int v) {
    const HairStyle s = hairStyle(v);
    const Rgba c = hex(s.color);
    if (s.ornament == HairStyle::Veil) {
        // A sheer veil behind the head, down to the shoulders.
        cairo_move_to(cr, kCenterX, 860);
        cairo_curve_to(cr, 640, 860, 700, 500, 690, 140);
        cairo_line_to(cr, 122, 140);
        cairo_curve_to(cr, 112, 500, 172, 860, kCenterX, 860);
        cairo_close_path(cr);
        fillAndStroke(cr, hex(0xFFFFFF, 0.55), hex(0xE6D8F0, 0.9), 3);
    }
    if (s.shape == HairStyle::Bun || s.shape == HairStyle::Pony) {
        // Hair gathered on top: the bun or the tail's root sits above the crown.
        circle(cr, kCenterX, 850, 62);
        fillWith(cr, c);
    }
    if (s.shape == HairStyle::Pony) {
        cairo_move_to(cr, kCenterX + 40, 860);
        cairo_curve_to(cr, 640, 880, 650, 600, 610, 330);
        cairo_curve_to(cr, 590, 480, 560, 700, kCenterX + 20, 800);
        cairo_close_path(cr);
        fillWith(cr, c);
    }
    if (s.shape == HairStyle::LowBun) {
        // The half-width of this style is 170, so a bun centred 150 to the right with a radius of
        // 56 shows 36 beyond the side hair.
        ellipse(cr, kCenterX + 150, 640, 56, 64);
        fillWith(cr, c);
    }
    hairSilhouette(cr, s);
    fillWith(cr, c);
    if (s.shape == HairStyle::Curly) {
        Rand rnd(44);
        for (int i = 0; i < 30; ++i) {
            // a runs from 0 to pi, walking both sides of the head from the crown down. The base
            // positions go from 780 at the top, through 200 out to each side at height 520, to 180
            // at the end.
            const double a = M_PI * (i / 29.0);
            for (int side : {-1, 1}) {
                const double x = kCenterX + side * (200 + rnd.range(-10, 16)) * std::sin(a);
                const double y = 520 + 300 * std::cos(a) - (1 - std::sin(a)) * 40;
                // Drops the lowest curls, which would otherwise close the ring beneath the neck.
                if (y > 200) {
                    circle(cr, x, y, rnd.range(22, 32));
                    fillWith(cr, c);
                }
            }
        }
    }
    hairStrands(cr, s, c);
    cutFaceWindow(cr);
    hairFringe(cr, c);
    if (s.shape == HairStyle::Braid) {
        for (int i = 0; i < 7; ++i) {
            // Seven links go from (560, 520) to (524, 268). The step of 42 is less than a link's
            // height of 48, so each overlaps the one above, and the stone below marks the tied
            // end.
            const double y = 520 - i * 42, x = 560 - i * 6;
            ellipse(cr, x, y, 26, 24);
            fillAndStroke(cr, c, c.darker(0.35), 2.5);
        }
        gem(cr, 524, 230, 8, palette::hotPink());
    }
    if (s.shape == HairStyle::Bun) {
        circle(cr, kCenterX, 850, 62);
        strokeWith(cr, c.darker(0.3), 3);
        cairo_new_sub_path(cr);
        // With y upwards, 0.3 to 2.8 radians is the upper side of the bun, where the light falls.
        cairo_arc(cr, kCenterX, 850, 40, 0.3, 2.8);
        strokeWith(cr, c.lighter(0.3), 4);
    }
    switch (s.ornament) {
    case HairStyle::Jasmine:
        for (int i = 0; i < 5; ++i) flower(cr, 560 + i * 6, 700 - i * 26, 13, pearl(), hex(0xF2C14E));
        break;
    case HairStyle::Pins:
        // i + 3 turns -2 to 2 into colours 1 to 5. The pins drop 14 per step from the middle to
        // follow the round bun.
        for (int i = -2; i <= 2; ++i) gem(cr, kCenterX + i * 28, 900 - std::abs(i) * 14, 7, palette::variant(i + 3));
        break;
    case HairStyle::Tiara:
        cairo_move_to(cr, 300, 770);
        cairo_curve_to(cr, 340, 830, 470, 830, 512, 770);
        strokeWith(cr, silver(), 6);
        for (int i = -3; i <= 3; ++i) {
            const double x = kCenterX + i * 30, y = 812 - std::abs(i) * 8;
            // The middle star is almost twice the size of the others, and the row falls by 8 per
            // step to follow the band.
            star(cr, x, y + 6, i == 0 ? 20 : 11, i == 0 ? 8 : 5, 5, M_PI / 2);
            fillAndStroke(cr, silver(), silver().darker(0.4), 1.5);
        }
        gem(cr, kCenterX, 818, 6, hex(0xE84A7F));
        break;
    case HairStyle::Roses:
        for (int i = 0; i < 3; ++i) flower(cr, 540 + i * 22, 680 - i * 30 + (i == 1 ? 16 : 0), 16, hex(0xD63A5A), hex(0xF2C14E));
        break;
    case HairStyle::Veil:
        cairo_move_to(cr, 290, 790);
        cairo_curve_to(cr, 330, 850, 480, 850, 522, 790);
        strokeWith(cr, pearl(), 8);
        // The squared term bends the row into an arch along the band: 826 in the middle, about 800
        // at the ends.
        for (int i = -4; i <= 4; ++i) pearlBead(cr, kCenterX + i * 26, 826 - i * i * 1.6, 4.5);
        break;
    case HairStyle::Stars:
        for (int i = 0; i < 4; ++i) {
            // Puts the stars at heights 760, 770, 800 and 730 from left to right, so they look
            // scattered while staying on the crown.
            star(cr, 300 + i * 70, 800 - (i % 2) * 30 + (i == 0 || i == 3 ? -40 : 0), 14, 6, 5, M_PI / 2);
            fillAndStroke(cr, hex(0xFFF2A0), palette::gold().darker(0.3), 1.5);
        }
        break;
    case HairStyle::None: break;
    }
}

// ---- clothes (dress-up design space) --------------------------------------------------------------

struct Gown {
    uint32_t color, trim;
    double hem;      // half-width of the skirt at the floor
    double bottom;   // y of the hem
    // mermaid changes the skirt's outline, while the other three add parts on top of or behind it
    // and can be combined freely.
    bool sleeves, sash, pattern, mermaid;
};

// v must be 1 to 10; there is no row for an undressed look, which drawDressItem handles by drawing
// nothing.
Gown gown(int v) {
    static const Gown gowns[10] = {
        {0xFFFFFF, 0xE6D8F0, 190, 150, false, true, false, false},   // 1 white ball gown
        {0xFFF2DC, 0xE8B630, 150, 150, true, false, true, false},    // 2 ivory and gold
        {0xF7B8D2, 0xE8559A, 170, 150, false, true, false, false},   // 3 pink
        {0xD63A3A, 0xE8B630, 180, 150, true, false, true, false},    // 4 red lehenga
        {0xC9A8EA, 0x8E5BC9, 120, 150, false, false, false, true},   // 5 lilac mermaid
        {0xB8EBD8, 0x1FA99A, 160, 150, false, true, false, false},   // 6 mint
        {0xA9D0F5, 0x3D7FE0, 110, 300, false, true, false, false},  // 7 blue cocktail dress
        {0xF9C9A8, 0xF08A3C, 150, 150, true, false, false, false},   // 8 peach with sleeves
        {0xF2D27A, 0xA87A12, 170, 150, false, false, true, false},   // 9 gold
        {0x8A2040, 0xE8B630, 160, 150, true, true, true, false},     // 10 maroon
    };
    return gowns[v - 1];
}

// Works from back to front: sleeves, bodice, skirt, folds, pattern, sash, neckline. The skirt
// starts at 618, above the bodice's lower edge at 610, so no gap shows at the waist.
void dress(cairo_t* cr, int v) {
    const Gown g = gown(v);
    const Rgba c = hex(g.color), trim = hex(g.trim);
    const double x = 368;
    if (g.sleeves) {
        for (int side : {-1, 1}) {
            cairo_move_to(cr, x + side * 64, 780);
            cairo_line_to(cr, x + side * 104, 660);
            strokeWith(cr, c.darker(0.1), 30);
        }
    }
    // Bodice.
    cairo_move_to(cr, x - 62, 784);
    cairo_curve_to(cr, x - 30, 770, x + 30, 770, x + 62, 784);
    cairo_curve_to(cr, x + 60, 700, x + 40, 660, x + 30, 610);
    cairo_line_to(cr, x - 30, 610);
    cairo_curve_to(cr, x - 40, 660, x - 60, 700, x - 62, 784);
    cairo_close_path(cr);
    fillAndStroke(cr, c, c.darker(0.25), 2.5);
    // Skirt.
    cairo_move_to(cr, x - 32, 618);
    if (g.mermaid) {
        // The control points at 50 and height 260 hold the skirt close to the legs before it
        // flares to the hem; the other cut widens early and has a curved lower edge.
        cairo_curve_to(cr, x - 70, 500, x - 50, 260, x - g.hem, g.bottom);
        cairo_line_to(cr, x + g.hem, g.bottom);
        cairo_curve_to(cr, x + 50, 260, x + 70, 500, x + 32, 618);
    } else {
        cairo_curve_to(cr, x - 90, 520, x - g.hem, 260, x - g.hem, g.bottom);
        cairo_curve_to(cr, x - g.hem * 0.4, g.bottom - 14, x + g.hem * 0.4, g.bottom - 14, x + g.hem, g.bottom);
        cairo_curve_to(cr, x + g.hem, 260, x + 90, 520, x + 32, 618);
    }
    cairo_close_path(cr);
    // The outline is needed again for the stroke and for the pattern's clip, so it is freed only
    // after both.
    cairo_path_t* skirt = cairo_copy_path(cr);
    fillGradient(cr, 0, 620, c.lighter(0.2), 0, g.bottom, c.darker(0.12));
    cairo_append_path(cr, skirt);
    strokeWith(cr, c.darker(0.25), 2.5);
    // Folds.
    for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, x + i * 12, 600);
        // The folds fan out from the waist to 0.42 of the half-hem per step. For a hem of 190 the
        // outermost ends about 160 from the centre, inside the edge.
        cairo_curve_to(cr, x + i * 30, 420, x + i * g.hem * 0.35, 260, x + i * g.hem * 0.42, g.bottom + 10);
        strokeWith(cr, c.darker(0.15).withAlpha(0.6), 2);
    }
    if (g.pattern) {
        cairo_save(cr);
        cairo_append_path(cr, skirt);
        // Stars are scattered over a rough cone, so the clip trims those that cross the skirt's
        // real outline. The restore after the loop lets the border be drawn unclipped.
        cairo_clip(cr);
        Rand rnd(v * 5);
        for (int i = 0; i < 40; ++i) {
            const double py = rnd.range(g.bottom + 10, 580);
            // Half-width of the scatter at this height, wider towards the floor: for a hem of 150
            // and py = 160 it is 32 + 440 / 600 * 150 = 142.
            const double half = 32 + (600 - py) / 600 * g.hem;
            star(cr, x + rnd.range(-half, half), py, 6, 2.5, 4, 0);
            fillWith(cr, trim.withAlpha(0.9));
        }
        cairo_restore(cr);
        // A border along the hem.
        cairo_move_to(cr, x - g.hem + 4, g.bottom + 14);
        cairo_curve_to(cr, x - g.hem * 0.4, g.bottom, x + g.hem * 0.4, g.bottom, x + g.hem - 4, g.bottom + 14);
        strokeWith(cr, trim, 8);
    }
    cairo_path_destroy(skirt);
    if (g.sash) {
        // The band covers 604 to 622 and so hides the seam between bodice and skirt.
        roundRect(cr, x - 34, 604, 68, 18, 8);
        fillAndStroke(cr, trim, trim.darker(0.3), 1.5);
        gem(cr, x, 613, 6, trim.lighter(0.4));
    }
    // Neckline trim.
    cairo_move_to(cr, x - 60, 780);
    cairo_curve_to(cr, x - 30, 766, x + 30, 766, x + 60, 780);
    strokeWith(cr, trim, 5);
}

void shoes(cairo_t* cr, int v) {
    // Pumps seen from the front: the sole, a rounded toe cap below the ankle, a bow or a jewel, and a
    // heel showing behind on the high-heeled pairs.
    const Rgba c = palette::variant(v);
    const bool heels = v % 2 == 1;
    for (int side : {-1, 1}) {
        const double x = side < 0 ? 342 : 420, y = 122;
        if (heels) {
            // The heel stands towards the inner side of each foot and is drawn first, so the sole
            // and toe cap hide its upper end.
            cairo_move_to(cr, x - side * 20, y + 2);
            cairo_line_to(cr, x - side * 23, y - 19);
            strokeWith(cr, c.darker(0.35), 5);
        }
        ellipse(cr, x, y - 17, 25, 4);
        fillWith(cr, c.darker(0.4));
        cairo_move_to(cr, x - 24, y + 6);
        cairo_curve_to(cr, x - 28, y - 10, x - 12, y - 18, x, y - 18);
        cairo_curve_to(cr, x + 12, y - 18, x + 28, y - 10, x + 24, y + 6);
        cairo_curve_to(cr, x + 10, y - 2, x - 10, y - 2, x - 24, y + 6);
        cairo_close_path(cr);
        fillAndStroke(cr, c, c.darker(0.35), 2);
        ellipse(cr, x - 9, y - 11, 7, 3);
        fillWith(cr, hex(0xFFFFFF, 0.45));
        // Variants 3, 6 and 9 get a bow; the others get a stone, white when the remainder is 1 and
        // gold when it is 2.
        if (v % 3 == 0) {  // a bow
            for (int k : {-1, 1}) {
                ellipse(cr, x + k * 7, y - 5, 7, 5);
                fillAndStroke(cr, palette::white(), c.darker(0.2), 1.5);
            }
            circle(cr, x, y - 5, 3);
            fillWith(cr, c.darker(0.2));
        } else {
            gem(cr, x, y - 6, 4.5, v % 3 == 1 ? palette::white() : palette::gold());
        }
    }
}

// Stacks 2 to 4 rings on each wrist, alternating the variant's colour with gold and starting with
// the colour. Even variants add a white stone.
void bangles(cairo_t* cr, int v) {
    const Rgba c = palette::variant(v);
    const int n = 2 + v % 3;
    for (auto [x, y] : {std::pair{231.0, 544.0}, {508.0, 530.0}}) {
        for (int i = 0; i < n; ++i) {
            // Centres the stack on the wrist whatever its size: three rings sit at -9, 0 and 9,
            // four at -13.5, -4.5, 4.5 and 13.5.
            const double by = y + (i - (n - 1) / 2.0) * 9;
            ellipse(cr, x, by, 20, 6);
            strokeWith(cr, (i % 2 ? gold() : c).darker(0.35), 6);
            ellipse(cr, x, by, 20, 6);
            strokeWith(cr, i % 2 ? gold() : c, 3.5);
        }
        if (v % 2 == 0) gem(cr, x, y - 6, 4, palette::white());
    }
}

}  // namespace

// v is used as the index directly and must be 0 to 10; 0 is the natural brown.
Rgba irisColor(int v) {
    static const uint32_t colors[11] = {0x6B4126, 0x3D8FE0, 0x3FA64A, 0xA0782E, 0x8C95A8, 0x8E5BD6,
                                        0xE0A030, 0x1FA99A, 0xE8559A, 0x4FD1E0, 0xB8323E};
    return hex(colors[v]);
}

// Eyes and hair are handled before the check for 0, because their variant 0 is something to draw:
// the brown iris and the plain hairdo. For the other items 0 means nothing is worn, and returning
// early also keeps v - 1 from going below the tables. Items that belong to the dress fall through
// to default and draw nothing.
void drawFaceItem(cairo_t* cr, Item item, int v) {
    if (item == Item::EyeBall) return face::eyeballs(cr, irisColor(v));
    if (item == Item::Hair) return hair(cr, v);
    if (v <= 0) return;  // the bare look: nothing over the face
    switch (item) {
    case Item::EyeLash: eyeLashes(cr, v); break;
    case Item::EyeShadow: eyeShadow(cr, v); break;
    case Item::Blush: blush(cr, v); break;
    case Item::Lips: lips(cr, v); break;
    case Item::Earing:
        earring(cr, v, kLobeLX, kLobeY);
        earring(cr, v, kLobeRX, kLobeY);
        break;
    case Item::Neclash: necklace(cr, v); break;
    case Item::Tika: tika(cr, v); break;
    case Item::Nath: nath(cr, v); break;
    default: break;
    }
}

// The counterpart for the clothes: 0 or less draws nothing, for every item, and face items are
// ignored.
void drawDressItem(cairo_t* cr, Item item, int v) {
    if (v <= 0) return;
    switch (item) {
    case Item::Dress: dress(cr, v); break;
    case Item::Shoes: shoes(cr, v); break;
    case Item::Bangles: bangles(cr, v); break;
    default: break;
    }
}

}  // namespace assets
