/*
 * Draws the bride's face as separate layers in one coordinate space where y grows upwards, so that
 * scenes can stack them. The path functions only add outlines to the current cairo path, and the
 * layer functions call them and then fill or stroke. Eyes are mirrored by a side factor of -1 or
 * +1 that multiplies horizontal offsets. Stacking order matters: neck before skin, eye holes after
 * skin, lid lines after the holes, with eye whites and eyeballs on a surface beneath.
 */
#include "Face.h"

#include <cmath>

namespace assets {

void FaceView::apply(cairo_t* cr) const {
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, s, s);
    cairo_translate(cr, -face::kCenterX, -face::kEyeY);
}

namespace face {

Rgba skinColor() { return hex(0xF9DCCB); }
Rgba skinShade() { return hex(0xF0C2AC); }
Rgba skinLine() { return hex(0xC98E78); }
Rgba naturalLipColor() { return hex(0xE08C8E); }
Rgba hairColor() { return hex(0x5A3426); }

// Runs from the forehead down the right side to the chin and back up the left. The two halves
// mirror each other about x = 406, so a point moved on one side needs its twin moved too.
void facePath(cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 406, 770);
    cairo_curve_to(cr, 510, 770, 570, 690, 568, 585);
    cairo_curve_to(cr, 566, 500, 548, 450, 522, 415);
    cairo_curve_to(cr, 490, 372, 450, 352, 406, 352);
    cairo_curve_to(cr, 362, 352, 322, 372, 290, 415);
    cairo_curve_to(cr, 264, 450, 246, 500, 244, 585);
    cairo_curve_to(cr, 242, 690, 302, 770, 406, 770);
    cairo_close_path(cr);
}

namespace {
double eyeX(int side) { return side < 0 ? kEyeLX : kEyeRX; }
}  // namespace

// The side must be exactly -1 or 1, since it also scales the width. For the left eye with no grow,
// the outer corner is at 318 - 54 = 264 and the inner one at 372. The control points lie beyond
// the curve: offsets of 28 and 29 lift the lid only about 21.6 at its middle.
void almondPath(cairo_t* cr, int side, double grow) {
    const double cx = eyeX(side), cy = kEyeY, w = kEyeHalfWidth + grow;
    const double o = side;  // direction of the outer corner: left eye outer corner is at -x
    const double up = 28 + grow, down = 19 + grow;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx + o * w, cy + 3);
    cairo_curve_to(cr, cx + o * w * 0.55, cy + up, cx - o * w * 0.5, cy + up + 1, cx - o * w, cy - 1);
    cairo_curve_to(cr, cx - o * w * 0.55, cy - down, cx + o * w * 0.5, cy - down, cx + o * w, cy + 3);
    cairo_close_path(cr);
}

// The lift acts fully on the control points, by 0.3 at the outer end and not at all at the inner
// corner, so lines with different lifts fan out from that corner.
void upperLidPath(cairo_t* cr, int side, double lift) {
    const double cx = eyeX(side), cy = kEyeY, w = kEyeHalfWidth;
    const double o = side;
    cairo_move_to(cr, cx + o * (w + 4), cy + 6 + lift * 0.3);
    cairo_curve_to(cr, cx + o * w * 0.55, cy + 28 + lift, cx - o * w * 0.5, cy + 29 + lift, cx - o * w, cy - 1);
}

// Growing moves the outline outwards, but the mouth corners keep their height and the notch of the
// upper lip rises half as fast as its two peaks.
void lipsPath(cairo_t* cr, double grow) {
    const double x = kLipsX, y = kLipsY, w = 46 + grow;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x - w, y + 2);
    cairo_curve_to(cr, x - w * 0.6, y + 18 + grow, x - w * 0.25, y + 24 + grow, x - 2, y + 14 + grow * 0.5);
    cairo_curve_to(cr, x + 2, y + 14 + grow * 0.5, x + w * 0.25, y + 24 + grow, x + w, y + 2);
    cairo_curve_to(cr, x + w * 0.6, y - 26 - grow, x - w * 0.6, y - 26 - grow, x - w, y + 2);
    cairo_close_path(cr);
}

// The inner end is 12 units thick (624 to 636) and both edges meet in a point at the tail. The
// heights are absolute, so only x follows the eye.
void browPath(cairo_t* cr, int side) {
    const double o = side, cx = eyeX(side);
    // From the inner end (towards the nose) to the outer tail, thick to thin.
    const double ix = cx - o * 54, ox = cx + o * 58;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, ix, 636);
    cairo_curve_to(cr, cx - o * 20, 652, cx + o * 20, 662, ox, 640);
    cairo_curve_to(cr, cx + o * 20, 650, cx - o * 20, 642, ix, 624);
    cairo_close_path(cr);
}

// Must come before the face: the left ear spans x 222 to 270, and the face's fill hides its inner
// part.
void ears(cairo_t* cr) {
    for (int side : {-1, 1}) {
        const double x = side < 0 ? 246 : 566;
        ellipse(cr, x, 510, 24, 52);
        fillAndStroke(cr, skinColor(), skinLine(), 2.5);
        ellipse(cr, x + side * 4, 514, 11, 30);
        strokeWith(cr, skinShade().darker(0.08), 3);
    }
}

// The top edge at y 430 lies well above the chin at 352, so the face has to be painted afterwards
// to cover it and most of the chin shadow. Near bottomY the sides flare from 356 and 456 out to
// 320 and 492.
void neck(cairo_t* cr, double bottomY) {
    cairo_move_to(cr, 360, 430);
    cairo_line_to(cr, 356, bottomY + 40);
    cairo_curve_to(cr, 356, bottomY + 10, 340, bottomY, 320, bottomY - 5);
    cairo_line_to(cr, 492, bottomY - 5);
    cairo_curve_to(cr, 472, bottomY, 456, bottomY + 10, 456, bottomY + 40);
    cairo_line_to(cr, 452, 430);
    cairo_close_path(cr);
    fillAndStroke(cr, skinColor(), skinLine(), 2.5);
    // Shadow under the chin.
    ellipse(cr, 406, 368, 52, 22);
    fillWith(cr, skinShade().withAlpha(0.8));
}

void skin(cairo_t* cr) {
    ears(cr);
    facePath(cr);
    // The same outline is needed for the fill and again for the stroke, so a copy is kept and
    // appended each time. The copy belongs to this function and is destroyed below.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    fillRadial(cr, 406, 600, 260, skinColor().lighter(0.25), skinColor());
    cairo_append_path(cr, path);
    strokeWith(cr, skinLine(), 3);
    cairo_path_destroy(path);
    // No natural flush on the cheeks: in the spa a pink patch reads as one more blemish to
    // treat, and in makeup it would pass for blush the player has not chosen.
}

void cutEyeHoles(cairo_t* cr) {
    cairo_save(cr);
    // This operator removes what is already on the target according to the source's alpha, so the
    // fill's alpha of 1 clears fully and its colour is irrelevant. Call it inside the body's own
    // layer, otherwise it would also erase the eyes painted underneath. The restore brings normal
    // painting back.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    // Both almonds collect in one path, and the single fill below cuts them together.
    for (int side : {-1, 1}) almondPath(cr, side);
    fillWith(cr, {0, 0, 0, 1});
    cairo_restore(cr);
}

// Follows cutEyeHoles, because these strokes overlap the openings and would be partly erased if
// drawn earlier.
void lidLines(cairo_t* cr) {
    for (int side : {-1, 1}) {
        upperLidPath(cr, side);
        strokeWith(cr, hex(0x3B2420), 5);
        // Crease above the lid.
        upperLidPath(cr, side, 14);
        strokeWith(cr, skinLine().withAlpha(0.55), 2);
        // Lower lid, faint.
        const double cx = eyeX(side), o = side, w = kEyeHalfWidth;
        cairo_move_to(cr, cx - o * w * 0.9, kEyeY - 5);
        cairo_curve_to(cr, cx - o * w * 0.5, kEyeY - 20, cx + o * w * 0.5, kEyeY - 20, cx + o * w, kEyeY + 2);
        strokeWith(cr, skinLine().withAlpha(0.6), 2);
    }
}

void nose(cairo_t* cr) {
    // Soft bridge shadow and the tip.
    cairo_move_to(cr, 424, 590);
    cairo_curve_to(cr, 428, 565, 432, 540, 430, 522);
    strokeWith(cr, skinShade().withAlpha(0.45), 9);
    cairo_move_to(cr, 386, 512);
    cairo_curve_to(cr, 392, 494, 424, 494, 430, 512);
    strokeWith(cr, skinLine(), 3);
    ellipse(cr, 396, 503, 6, 3.5);
    ellipse(cr, 420, 503, 6, 3.5);
    fillWith(cr, skinLine().withAlpha(0.55));
    glow(cr, 410, 518, 10, hex(0xFFFFFF, 0.55));
}

void naturalLips(cairo_t* cr) {
    lipsPath(cr);
    fillAndStroke(cr, naturalLipColor(), naturalLipColor().darker(0.25), 2);
    // The line between the lips stops 6 units short of each mouth corner, which lies 46 from the
    // centre.
    cairo_move_to(cr, kLipsX - 40, kLipsY + 3);
    cairo_curve_to(cr, kLipsX - 15, kLipsY - 4, kLipsX + 15, kLipsY - 4, kLipsX + 40, kLipsY + 3);
    strokeWith(cr, naturalLipColor().darker(0.35), 2);
}

void brows(cairo_t* cr, const Rgba& color) {
    for (int side : {-1, 1}) {
        browPath(cr, side);
        fillAndStroke(cr, color, color.darker(0.2), 1.5);
    }
}

void eyeWhites(cairo_t* cr) {
    for (int side : {-1, 1}) {
        // Grown by 5 so that the white reaches under the skin around the opening and leaves no gap
        // at its edge.
        almondPath(cr, side, 5);
        fillRadial(cr, eyeX(side), kEyeY - 4, 60, hex(0xFFFFFF), hex(0xE6E4F0));
    }
}

void eyeballs(cairo_t* cr, const Rgba& iris) {
    for (int side : {-1, 1}) {
        // The irises sit 2 units outwards of the eye centres, at x 316 and 496. Their lower rim at
        // y 558 falls below the opening, so the body layer on top trims it like a real lid.
        const double x = eyeX(side) + side * 2, y = kEyeY + 1;
        circle(cr, x, y, 21);
        fillRadial(cr, x, y, 21, iris.lighter(0.35), iris.darker(0.15));
        circle(cr, x, y, 21);
        strokeWith(cr, iris.darker(0.55), 2.5);
        circle(cr, x, y, 9);
        fillWith(cr, hex(0x1A1012));
        // The highlights use the same offsets for both eyes instead of mirroring them, so the
        // light seems to come from one direction.
        circle(cr, x + 7, y + 8, 5);
        fillWith(cr, hex(0xFFFFFF, 0.95));
        circle(cr, x - 6, y - 7, 2.5);
        fillWith(cr, hex(0xFFFFFF, 0.7));
    }
}

void closedLids(cairo_t* cr) {
    for (int side : {-1, 1}) {
        // Slightly larger than the hole from cutEyeHoles, so the closed lid covers its edge as
        // well.
        almondPath(cr, side, 3);
        fillGradient(cr, 0, kEyeY + 30, skinShade(), 0, kEyeY - 20, skinColor());
        // The closed lid line with its lashes, curving downwards.
        const double cx = eyeX(side), o = side, w = kEyeHalfWidth;
        cairo_move_to(cr, cx + o * w, kEyeY + 2);
        cairo_curve_to(cr, cx + o * w * 0.5, kEyeY - 16, cx - o * w * 0.5, kEyeY - 16, cx - o * w, kEyeY);
        strokeWith(cr, hex(0x3B2420), 5);
        // Six lashes at t = 1/7 to 6/7, leaving both corners bare. The sine approximates the sag
        // of the lid line above, so the roots sit on it. For the right eye, i = 1 gives x = 494 +
        // 54 * 5/7 = 532.6 and y = 571.8, with the tip 5 further out and 11 lower.
        for (int i = 1; i < 7; ++i) {
            const double t = i / 7.0;
            const double x = cx + o * w * (1 - 2 * t);
            const double y = kEyeY - 12 * std::sin(t * M_PI) - 1;
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + o * 5, y - 11);
        }
        strokeWith(cr, hex(0x3B2420), 3);
    }
}

}  // namespace face
}  // namespace assets
