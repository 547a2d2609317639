// Level 1, the spa: the bride's face close up with its blemishes, the masks, the tool panel with its
// five pages of tools, the tools in hand and the small helper images.
#include "Face.h"
#include "Pack.h"
#include "Looks.h"
#include "SharedArt.h"
#include "Widgets.h"

#include <cmath>
#include <functional>

namespace assets {

namespace {

// Parts made through this helper share one view of the face. Each sprite lines up with the others
// when its centre is put at the design point (cx, cy) given here.
ImageDraw onSpaFace(double cx, double cy, DrawFn fn) { return onFace(kSpaFace, cx, cy, std::move(fn)); }

// ---- the bride -----------------------------------------------------------------------------------

void spaTowelTurban(cairo_t* cr) {
    // A towel wrapped round the hair: a soft dome above the forehead with folds.
    const Rgba towel = hex(0xFFF1F6), fold = hex(0xE9BCD0);
    // The outline goes over the dome and back along the towel's lower edge, which arches over the
    // forehead. withMaskClip follows that edge two units lower at its middle (734 against 736), so
    // a change to this curve has to be repeated there.
    cairo_move_to(cr, 230, 640);
    cairo_curve_to(cr, 206, 780, 290, 880, 414, 884);
    cairo_curve_to(cr, 540, 880, 616, 780, 586, 640);
    cairo_curve_to(cr, 560, 700, 500, 736, 406, 736);
    cairo_curve_to(cr, 310, 736, 250, 700, 226, 640);
    cairo_close_path(cr);
    fillAndStroke(cr, towel, fold, 4);
    // Each fold starts 36 units higher than the one before and further in, so the lines follow the
    // dome as it narrows.
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 250 + i * 14, 700 + i * 36);
        cairo_curve_to(cr, 330, 756 + i * 36, 480, 764 + i * 34, 576 - i * 12, 700 + i * 40);
        strokeWith(cr, fold, 3);
    }
    // The tucked-in knot on top.
    ellipse(cr, 470, 846, 62, 36);
    fillAndStroke(cr, towel, fold, 4);
    cairo_move_to(cr, 424, 838);
    cairo_curve_to(cr, 452, 864, 496, 864, 518, 840);
    strokeWith(cr, fold, 3);
}

void spaShoulderTowel(cairo_t* cr) {
    cairo_move_to(cr, 60, -60);
    cairo_curve_to(cr, 70, 180, 200, 260, 330, 270);
    cairo_curve_to(cr, 370, 250, 440, 250, 480, 270);
    cairo_curve_to(cr, 610, 262, 740, 180, 752, -60);
    cairo_close_path(cr);
    fillAndStroke(cr, hex(0xFFFFFF), hex(0xE9BCD0), 4);
    // Each fold lies 30 units lower than the last and 20 further in at both ends, running from y
    // 150 down to y 0.
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, 90 + i * 20, 150 - i * 30);
        cairo_curve_to(cr, 300, 220 - i * 30, 510, 220 - i * 30, 720 - i * 20, 150 - i * 30);
        strokeWith(cr, hex(0xF6D6E4), 5);
    }
}

// The order is what hides the joins: the shoulder towel covers the foot of the neck, the skin its
// top, and the turban, drawn last, the upper edge of the face. The eyes are not part of this
// picture; they are drawn separately and seen through the openings.
void spaBody(cairo_t* cr) {
    face::neck(cr, 250);
    spaShoulderTowel(cr);
    face::skin(cr);
    face::cutEyeHoles(cr);
    face::lidLines(cr);
    face::brows(cr, hex(0x5A3A2E));
    face::nose(cr);
    spaTowelTurban(cr);
}

// ---- blemishes ------------------------------------------------------------------------------------

// The dirt and the masks leave the lips and the eye openings alone: a face mask is laid round them,
// and what shows through its openings must be the clean lips and eyes, not dirt or a ring of skin.
void cutLipsAndEyes(cairo_t* cr, double grow) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    for (int side : {-1, 1}) face::almondPath(cr, side, grow);
    face::lipsPath(cr, grow);
    fillWith(cr, {0, 0, 0, 1});
    cairo_restore(cr);
}

void faceDirt(cairo_t* cr) {
    Rand rnd(11);
    const Rgba mud = hex(0x8A6A48, 0.62);
    const double spots[][3] = {{318, 470, 38}, {500, 462, 36}, {410, 392, 30}, {352, 420, 20},
                               {470, 410, 22}, {292, 530, 18}, {532, 520, 20}, {420, 440, 14}};
    for (const auto& s : spots) {
        blob(cr, s[0], s[1], s[2], 0.6, rnd);
        fillWith(cr, mud);
        blob(cr, s[0] + 4, s[1] - 3, s[2] * 0.55, 0.7, rnd);
        fillWith(cr, hex(0x6E5034, 0.45));
    }
    for (int i = 0; i < 40; ++i) {
        circle(cr, rnd.range(290, 530), rnd.range(380, 560), rnd.range(2, 4.5));
        fillWith(cr, hex(0x5C4028, 0.6));
    }
    cutLipsAndEyes(cr, 4);
}

void noseDirt(cairo_t* cr) {
    Rand rnd(23);
    blob(cr, 408, 530, 30, 0.4, rnd);
    fillWith(cr, hex(0x7A5E44, 0.45));
    for (int i = 0; i < 26; ++i) {
        circle(cr, rnd.range(384, 432), rnd.range(504, 556), rnd.range(1.8, 3.4));
        fillWith(cr, hex(0x2E2018, 0.85));
    }
}

// Builds a soft crescent under the eye from five shapes that share an upper edge while their lower
// edge creeps up. Where all five overlap, their 0.14 adds up to 1 - 0.86^5, about 0.53; at the
// bottom, only the first lies there, so the shadow fades out downwards.
void darkCircle(cairo_t* cr, int side) {
    const double cx = side < 0 ? face::kEyeLX : face::kEyeRX;
    for (int i = 0; i < 5; ++i) {
        const double g = 12 - i * 2.5;
        cairo_move_to(cr, cx - 50, 566);
        cairo_curve_to(cr, cx - 30, 536 - g, cx + 30, 536 - g, cx + 50, 566);
        cairo_curve_to(cr, cx + 26, 552, cx - 26, 552, cx - 50, 566);
        cairo_close_path(cr);
        fillWith(cr, hex(0x6E4F78, 0.14));
    }
}

void pimple(const Image& img, bool popped) {
    cairo_t* cr = img.cr();
    // Both states use the same centre and radius (15 and 12.6 in a 30-pixel image), so one sprite
    // can replace the other without a jump.
    const double c = img.width() / 2.0, r = img.width() * 0.42;
    if (!popped) {
        circle(cr, c, c, r);
        fillRadial(cr, c, c, r, hex(0xE2454F), hex(0xF3A0A0, 0.3));
        circle(cr, c, c, r * 0.5);
        fillRadial(cr, c - 1, c - 1, r * 0.5, hex(0xFFF6C8), hex(0xF2B26B));
        circle(cr, c - r * 0.2, c - r * 0.25, r * 0.16);
        fillWith(cr, hex(0xFFFFFF, 0.9));
    } else {
        circle(cr, c, c, r);
        fillRadial(cr, c, c, r, hex(0xC8323E), hex(0xF3A0A0, 0.2));
        Rand rnd(5);
        for (int i = 0; i < 7; ++i) {
            // The dots are 0.9 radians apart and each is shifted by at most 0.5, so the ring looks
            // uneven but no dot passes its neighbour.
            const double a = i * 2 * M_PI / 7 + rnd.range(0, 0.5);
            circle(cr, c + std::cos(a) * r * 0.7, c + std::sin(a) * r * 0.7, rnd.range(1.2, 2.4));
            fillWith(cr, hex(0xFFF3D8, 0.9));
        }
        circle(cr, c, c, r * 0.28);
        fillWith(cr, hex(0x9E1F2B));
    }
}

void strayHair(const Image& img, int n) {
    cairo_t* cr = img.cr();
    const double w = img.width(), h = img.height();
    // Gives six different hairs for n from 1 to 6: bend runs 0, 4, -4 and repeats, while slant
    // swaps between 3 and -2. So hairs 1 and 4 share a bend of 0 but lean opposite ways.
    const double bend = (n % 3 - 1) * 4.0, slant = (n % 2 ? 3.0 : -2.0);
    cairo_move_to(cr, w / 2 - slant, h - 3);
    cairo_curve_to(cr, w / 2 + bend, h * 0.6, w / 2 - bend, h * 0.35, w / 2 + slant, 3);
    strokeWith(cr, hex(0x3A241A), 3.2);
}

// A face mask: the face without the eyes and lips, below the towel's edge and inside the face's
// outline.
void withMaskClip(cairo_t* cr, const DrawFn& fn) {
    cairo_save(cr);
    // Below the towel's edge, inside the face.
    cairo_move_to(cr, 150, 300);
    cairo_line_to(cr, 150, 640);
    cairo_line_to(cr, 230, 640);
    cairo_curve_to(cr, 250, 700, 310, 734, 406, 734);
    cairo_curve_to(cr, 500, 734, 562, 700, 586, 640);
    cairo_line_to(cr, 670, 640);
    cairo_line_to(cr, 670, 300);
    cairo_close_path(cr);
    cairo_clip(cr);
    // And never beyond the face's outline: the snapshot of the face that covers a fresh mask
    // covers only the face, so foam past it would show before any rubbing.
    face::facePath(cr);
    cairo_clip(cr);
    fn(cr);
    cairo_restore(cr);
    // Openings a little smaller than the lips and eyes: the mask's edge overlaps theirs, so no ring
    // of bare skin shows round them.
    cutLipsAndEyes(cr, -1.5);
}

void foamMask(cairo_t* cr) {
    withMaskClip(cr, [](cairo_t* cr) {
        face::facePath(cr);
        fillWith(cr, hex(0xFDFDFF));
        // Fluffy edge: puffs along the outline.
        Rand rnd(31);
        // Forty-four puffs along an ellipse about the size of the face give the edge its fluff.
        // The parts that reach past the outline are cut off by the clip of withMaskClip.
        for (int i = 0; i < 44; ++i) {
            const double a = i * 2 * M_PI / 44;
            const double x = 406 + 160 * std::cos(a), y = 560 + 205 * std::sin(a);
            circle(cr, x, y, rnd.range(14, 22));
            fillWith(cr, hex(0xFDFDFF));
        }
        for (int i = 0; i < 70; ++i) {
            const double x = rnd.range(270, 545), y = rnd.range(370, 720), r = rnd.range(5, 16);
            circle(cr, x, y, r);
            setColor(cr, hex(0xD7E6F5));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            // y grows upwards in face space, so this highlight sits at the bubble's upper left.
            circle(cr, x - r * 0.35, y + r * 0.35, r * 0.22);
            fillWith(cr, hex(0xFFFFFF));
        }
    });
}

void pinkMask(cairo_t* cr) {
    withMaskClip(cr, [](cairo_t* cr) {
        face::facePath(cr);
        fillRadial(cr, 406, 600, 260, hex(0xF9B4CF), hex(0xE882AE));
        face::facePath(cr);
        // Keeps the grains and the rim inside the face. No save is needed here: the restore in
        // withMaskClip, which runs after this function, removes this clip too.
        cairo_clip(cr);
        Rand rnd(37);
        for (int i = 0; i < 120; ++i) {
            circle(cr, rnd.range(260, 552), rnd.range(360, 730), rnd.range(1.5, 3));
            fillWith(cr, hex(0xD4689A, 0.5));
        }
        ellipse(cr, 340, 660, 46, 20);
        fillWith(cr, hex(0xFFFFFF, 0.3));
        face::facePath(cr);
        // The line is centred on the outline and the clip takes its outer half, so 2 of its 4
        // units are seen.
        strokeWith(cr, hex(0xD46A98), 4);
    });
}

// ---- tools ----------------------------------------------------------------------------------------

void soapBar(cairo_t* cr, double x, double y, double w, double h, bool foamy) {
    roundRect(cr, x, y, w, h, h * 0.4);
    fillAndStroke(cr, hex(0xF5B6D6), hex(0xD0789F), 3);
    roundRect(cr, x + w * 0.15, y + h * 0.18, w * 0.7, h * 0.5, h * 0.2);
    fillWith(cr, hex(0xFBD3E6));
    lettering(cr, "SOAP", x + w / 2, y + h * 0.44, h * 0.3, hex(0xD0789F));
    if (foamy) {
        Rand rnd(3);
        for (int i = 0; i < 12; ++i) {
            circle(cr, x + rnd.range(0, w), y + rnd.range(-6, h * 0.4), rnd.range(5, 11));
            fillAndStroke(cr, hex(0xFFFFFF), hex(0xD7E6F5), 1.5);
        }
    }
}

// Props of the panel (the cream jar, the plate, the first-aid bottle) are drawn as part of the
// scene: soft colours, a shadow on the panel, no name tag and no glow, unlike the tools.
void propShadow(cairo_t* cr, double cx, double cy, double rx, double ry) {
    ellipse(cr, cx, cy, rx, ry);
    fillWith(cr, hex(0x5B3A8A, 0.16));
}

void creamJarArt(const Image& img);

// The panel's props stand small and faded at the top of their images, on the panel's rim and out
// of the row of tools, so that they read as part of the scene and not as things to pick up.
void asProp(cairo_t* cr, double w, double scale, const std::function<void()>& draw) {
    cairo_save(cr);
    cairo_translate(cr, w / 2 * (1 - scale), 0);
    cairo_scale(cr, scale, scale);
    cairo_push_group(cr);
    draw();
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.55);
    cairo_restore(cr);
}

void creamJar(const Image& img) {
    asProp(img.cr(), img.width(), 0.6, [&] { creamJarArt(img); });
}

void creamJarArt(const Image& img) {
    cairo_t* cr = img.cr();
    const double w = img.width();
    propShadow(cr, w / 2, 60, w / 2 - 8, 6);
    roundRect(cr, 10, 22, w - 20, 38, 10);
    fillGradient(cr, 10, 0, hex(0xF3ECE6), w - 10, 0, hex(0xD9CFC8));
    roundRect(cr, 10, 22, w - 20, 38, 10);
    strokeWith(cr, hex(0xBFB2AA), 1.5);
    roundRect(cr, 7, 10, w - 14, 16, 6);
    fillGradient(cr, 7, 0, hex(0xC9B6DA), w - 7, 0, hex(0xA993C0));
    ellipse(cr, w / 2, 42, 16, 9);
    fillWith(cr, hex(0xE9B8CF, 0.7));
}

// What makes a tool read as a thing to pick up: a soft light under it on the panel.
void pickGlow(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx * 0.92, ry * 0.92);  // its faint rim stays inside the image
    glow(cr, 0, 0, 1, hex(0xFFFFFF, 0.95));
    cairo_restore(cr);
}

void towelStack(const Image& img) {
    cairo_t* cr = img.cr();
    pickGlow(cr, img.width() / 2.0, 44, img.width() / 2.0 - 2, 40);
    for (int i = 0; i < 3; ++i) {
        const double y = 8 + i * 18;
        roundRect(cr, 14 + i * 3, y, img.width() - 28 - i * 6, 24, 10);
        fillAndStroke(cr, i % 2 ? hex(0xFFFFFF) : hex(0xF7B8D2), hex(0xD98BB0), 2.5);
        cairo_move_to(cr, 20 + i * 3, y + 17);
        cairo_line_to(cr, img.width() - 20 - i * 3, y + 17);
        strokeWith(cr, hex(0xE8559A, 0.5), 2);
    }
    toolTag(img, "TOWEL");
}

void towelInHand(const Image& img) {
    cairo_t* cr = img.cr();
    noteBox(cr, "working", 14, 12, 122, 90);  // the cloth, centred where it wipes
    cairo_move_to(cr, 12, 30);
    cairo_curve_to(cr, 40, 6, 110, 6, 138, 28);
    cairo_line_to(cr, 130, 96);
    cairo_curve_to(cr, 100, 106, 50, 106, 20, 96);
    cairo_close_path(cr);
    fillAndStroke(cr, hex(0xF7B8D2), hex(0xD98BB0), 3);
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, 24, 40 + i * 14);
        cairo_curve_to(cr, 60, 34 + i * 14, 90, 46 + i * 14, 126, 38 + i * 14);
        strokeWith(cr, hex(0xFFFFFF, 0.8), 3);
    }
}

// The handle is drawn before the head and starts inside it, so the disc hides the joint. Two
// strokes of the same line, a wide dark one and a narrow light one, make the outline: with r 32
// they are 16 and 9.6 wide, which leaves an edge of 3.2 on either side.
void showerHead(cairo_t* cr, double hx, double hy, double r, double handleX, double handleY) {
    cairo_move_to(cr, hx + r * 0.5, hy + r * 0.3);
    cairo_line_to(cr, handleX, handleY);
    strokeWith(cr, hex(0x8E9AB8), r * 0.5);
    cairo_move_to(cr, hx + r * 0.5, hy + r * 0.3);
    cairo_line_to(cr, handleX, handleY);
    strokeWith(cr, hex(0xC9D3EA), r * 0.3);
    circle(cr, hx, hy, r);
    fillAndStroke(cr, hex(0xC9D3EA), hex(0x7B87A8), 3);
    circle(cr, hx, hy, r * 0.7);
    fillWith(cr, hex(0xE9EEF8));
    for (int i = 0; i < 7; ++i) {
        // Seven holes on a ring at 0.42 r, well inside the light plate of 0.7 r; the eighth, in
        // the middle, follows the loop.
        const double a = i * 2 * M_PI / 7;
        circle(cr, hx + std::cos(a) * r * 0.42, hy + std::sin(a) * r * 0.42, r * 0.08);
        fillWith(cr, hex(0x6C78A0));
    }
    circle(cr, hx, hy, r * 0.08);
    fillWith(cr, hex(0x6C78A0));
}

// The shower in hand: its water comes out at the top-left corner of the image (where its emitter
// sits) and falls straight down past the left edge, where the shower washes (the probe); the head
// faces down there, the handle runs to the bottom right.
void showerInHand(const Image& img) {
    cairo_t* cr = img.cr();
    // The handle, from the head down to the hand.
    for (auto [c, wdt] : {std::pair{hex(0x7B87A8), 22.0}, {hex(0xC9D3EA), 14.0}}) {
        cairo_move_to(cr, 44, 44);
        cairo_curve_to(cr, 90, 80, 120, 120, 178, 182);
        strokeWith(cr, c, wdt);
    }
    // The head, tilted so its face looks down and to the left.
    cairo_save(cr);
    cairo_translate(cr, 30, 30);
    cairo_rotate(cr, M_PI / 4);
    ellipse(cr, 0, 0, 16, 26);
    fillAndStroke(cr, hex(0xC9D3EA), hex(0x7B87A8), 3);
    ellipse(cr, -6, 0, 8, 20);
    fillWith(cr, hex(0xE9EEF8));
    for (int i = -2; i <= 2; ++i) {
        circle(cr, -7, i * 7, 2.2);
        fillWith(cr, hex(0x6C78A0));
    }
    cairo_restore(cr);
    // Where the water falls: from the nozzle down past the image's left edge (the emitter draws it).
    noteBox(cr, "working", -26, 20, 56, 170);
}

void plate(const Image& img) {
    // A shallow ceramic dish the slices and patches lie on: a prop, shaded, without a rim line.
    cairo_t* cr = img.cr();
    const double w = img.width(), h = img.height();
    propShadow(cr, w / 2, h / 2 + 6, w / 2 - 4, h / 2 - 8);
    ellipse(cr, w / 2, h / 2, w / 2 - 5, h / 2 - 8);
    fillRadial(cr, w / 2, h / 2 - 6, w / 2, hex(0xF7F2EC), hex(0xDCCFC4));
    ellipse(cr, w / 2, h / 2 + 2, w / 2 - 20, h / 2 - 20);
    fillRadial(cr, w / 2, h / 2, w / 2 - 20, hex(0xEDE4DA), hex(0xE2D6CB));
}

void cucumberSlice(const Image& img) {
    cairo_t* cr = img.cr();
    const double c = img.width() / 2.0, r = c - 3;
    circle(cr, c, c, r);
    fillWith(cr, hex(0x3E8E3A));
    circle(cr, c, c, r * 0.86);
    fillWith(cr, hex(0xA9DB7F));
    circle(cr, c, c, r * 0.72);
    fillRadial(cr, c, c, r * 0.72, hex(0xE9F7CF), hex(0xC4E89A));
    // Three lines through the centre make six spokes, so steps of 60 degrees over half a turn are
    // enough. The save and restore keep one line's rotation from adding to the next.
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, c, c);
        cairo_rotate(cr, i * M_PI / 3);
        cairo_move_to(cr, -r * 0.5, 0);
        cairo_line_to(cr, r * 0.5, 0);
        strokeWith(cr, hex(0xB5DC8A), 2);
        cairo_restore(cr);
    }
    for (int i = 0; i < 8; ++i) {
        const double a = i * 2 * M_PI / 8 + 0.2;
        ellipse(cr, c + std::cos(a) * r * 0.38, c + std::sin(a) * r * 0.38, 3, 5);
        fillWith(cr, hex(0xF6FBE8));
    }
}

void eyePatch(cairo_t* cr, double cx, double cy, double w, double h) {
    // A crescent gel patch for under the eye.
    cairo_move_to(cr, cx - w / 2, cy + h * 0.3);
    cairo_curve_to(cr, cx - w * 0.3, cy - h * 0.6, cx + w * 0.3, cy - h * 0.6, cx + w / 2, cy + h * 0.3);
    cairo_curve_to(cr, cx + w * 0.25, cy - h * 0.05, cx - w * 0.25, cy - h * 0.05, cx - w / 2, cy + h * 0.3);
    cairo_close_path(cr);
    // The crescent is filled and then outlined, and the fill uses up the path, so a copy is kept
    // for the stroke and freed afterwards.
    cairo_path_t* p = cairo_copy_path(cr);
    fillGradient(cr, 0, cy - h / 2, hex(0xF7D774, 0.95), 0, cy + h / 2, hex(0xF0A9C8, 0.95));
    cairo_append_path(cr, p);
    strokeWith(cr, hex(0xD08A4E), 2);
    cairo_path_destroy(p);
    ellipse(cr, cx - w * 0.15, cy - h * 0.12, w * 0.12, h * 0.08);
    fillWith(cr, hex(0xFFFFFF, 0.6));
}

void tweezers(const Image& img, bool shut) {
    cairo_t* cr = img.cr();
    const double w = img.width(), cy = img.height() / 2.0;
    const double open = shut ? 2 : 12;
    for (int arm : {-1, 1}) {
        cairo_move_to(cr, w - 10, cy + arm * 5);
        cairo_curve_to(cr, w * 0.6, cy + arm * (open + 8), w * 0.3, cy + arm * (open + 4), 8, cy + arm * (shut ? 1.5 : open * 0.6));
        strokeWith(cr, hex(0x8C97B2), 9);
        cairo_move_to(cr, w - 10, cy + arm * 5);
        cairo_curve_to(cr, w * 0.6, cy + arm * (open + 8), w * 0.3, cy + arm * (open + 4), 8, cy + arm * (shut ? 1.5 : open * 0.6));
        strokeWith(cr, hex(0xD8DEEE), 4);
    }
    roundRect(cr, w * 0.45, cy - open - 14, w * 0.3, 8, 4);
    fillWith(cr, palette::hotPink());
    roundRect(cr, w * 0.45, cy + open + 6, w * 0.3, 8, 4);
    fillWith(cr, palette::hotPink());
    // The tips, dark and pointed, where the hairs are caught.
    for (int arm : {-1, 1}) {
        const double ty = cy + arm * (shut ? 1.5 : open * 0.6);
        cairo_move_to(cr, 4, ty);
        cairo_line_to(cr, 22, ty + arm * 3 - 3);
        cairo_line_to(cr, 22, ty + arm * 3 + 3);
        cairo_close_path(cr);
        fillWith(cr, hex(0x3E4663));
    }
    noteBox(cr, "working", 2, cy - 14, 26, 28);
}

void noseStrip(cairo_t* cr, double cx, double cy, double w, double h) {
    cairo_move_to(cr, cx - w / 2, cy + h / 2);
    cairo_curve_to(cr, cx - w * 0.2, cy + h * 0.35, cx + w * 0.2, cy + h * 0.35, cx + w / 2, cy + h / 2);
    cairo_line_to(cr, cx + w / 2, cy - h / 2);
    cairo_curve_to(cr, cx + w * 0.2, cy - h * 0.2, cx - w * 0.2, cy - h * 0.2, cx - w / 2, cy - h / 2);
    cairo_close_path(cr);
    fillAndStroke(cr, hex(0xFFFFFF), hex(0xE8559A), 2.5);
    Rand rnd(9);
    for (int i = 0; i < 12; ++i) {
        circle(cr, cx + rnd.range(-w * 0.4, w * 0.4), cy + rnd.range(-h * 0.25, h * 0.25), 1.8);
        fillWith(cr, hex(0xF7B8D2));
    }
}

void pimpleRemover(cairo_t* cr, double x0, double x1, double cy) {
    // A long steel rod with a loop at the working (left) end and a pink grip.
    cairo_move_to(cr, x0 + 18, cy);
    cairo_line_to(cr, x1, cy);
    strokeWith(cr, hex(0x8C97B2), 7);
    cairo_move_to(cr, x0 + 18, cy);
    cairo_line_to(cr, x1, cy);
    strokeWith(cr, hex(0xD8DEEE), 3);
    circle(cr, x0 + 10, cy, 8);
    strokeWith(cr, hex(0x3E4663), 4);
    circle(cr, x0 + 10, cy, 8);
    strokeWith(cr, hex(0xD8DEEE), 1.5);
    noteBox(cr, "working", x0, cy - 10, 22, 20);  // the loop that presses a pimple
    roundRect(cr, x0 + (x1 - x0) * 0.45, cy - 9, (x1 - x0) * 0.4, 18, 9);
    fillAndStroke(cr, palette::hotPink(), hex(0xB83A76), 2);
}

void cottonBud(cairo_t* cr, double x0, double y0, double x1, double y1) {
    noteBox(cr, "working", x0 - 14, y0 - 12, 28, 24);  // the bud at the first end wipes
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    strokeWith(cr, hex(0xB9C8E8), 6);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    strokeWith(cr, hex(0xEEF3FF), 3);
    // Cotton on the working end only: the other end is the bare stick with a plain cap, so the
    // player sees which end wipes.
    const double a = std::atan2(y1 - y0, x1 - x0);
    circle(cr, x1, y1, 4);
    fillAndStroke(cr, hex(0x9AA9CC), hex(0x7B87A8), 1.5);
    cairo_save(cr);
    cairo_translate(cr, x0, y0);
    cairo_rotate(cr, a);
    ellipse(cr, 0, 0, 13, 10);
    fillAndStroke(cr, hex(0xFFFFFF), hex(0xC9A9C9), 2);
    ellipse(cr, -3, -3, 5, 3);
    fillWith(cr, hex(0xF4D8E6));
    cairo_restore(cr);
}

// Everything is placed from the nozzle, the point that has to meet the steam. In "Use_steamer.png"
// the nozzle is at (71, 19) and the tank ends at y 190 of 200, so a larger h needs a taller image.
void steamer(cairo_t* cr, double nozzleX, double nozzleY, double w, double h) {
    // Base and tank at the bottom, an arm up to the nozzle.
    const double bx = nozzleX + 20;
    cairo_move_to(cr, nozzleX, nozzleY + 10);
    cairo_curve_to(cr, nozzleX, nozzleY + h * 0.35, bx + 30, nozzleY + h * 0.3, bx + 30, nozzleY + h * 0.55);
    strokeWith(cr, hex(0xB9A3D6), 14);
    cairo_move_to(cr, nozzleX, nozzleY + 10);
    cairo_curve_to(cr, nozzleX, nozzleY + h * 0.35, bx + 30, nozzleY + h * 0.3, bx + 30, nozzleY + h * 0.55);
    strokeWith(cr, hex(0xEFE4FA), 7);
    ellipse(cr, nozzleX, nozzleY + 8, 16, 10);
    fillAndStroke(cr, hex(0xFFFFFF), hex(0x8E5BC9), 3);
    roundRect(cr, bx - w * 0.3, nozzleY + h * 0.55, w * 0.75, h * 0.4, 18);
    fillAndStroke(cr, hex(0xD9C4F0), hex(0x8E5BC9), 3);
    roundRect(cr, bx - w * 0.18, nozzleY + h * 0.62, w * 0.5, h * 0.14, 8);
    fillWith(cr, hex(0xA9D8F5));
    circle(cr, bx + w * 0.28, nozzleY + h * 0.85, 6);
    fillWith(cr, palette::hotPink());
}

void sprayBottle(cairo_t* cr, double nozzleX, double nozzleY, double scale) {
    const double s = scale;
    // Trigger head with the nozzle on its left, the bottle below.
    roundRect(cr, nozzleX, nozzleY - 10 * s, 60 * s, 22 * s, 8 * s);
    fillAndStroke(cr, palette::hotPink(), hex(0xB83A76), 2.5);
    cairo_move_to(cr, nozzleX + 40 * s, nozzleY + 12 * s);
    cairo_line_to(cr, nozzleX + 28 * s, nozzleY + 40 * s);
    strokeWith(cr, hex(0xB83A76), 7 * s);
    roundRect(cr, nozzleX + 38 * s, nozzleY + 10 * s, 26 * s, 18 * s, 4 * s);
    fillAndStroke(cr, hex(0xFFFFFF), hex(0xB9A3D6), 2);
    roundRect(cr, nozzleX + 14 * s, nozzleY + 26 * s, 74 * s, 110 * s, 20 * s);
    fillAndStroke(cr, hex(0xBFE6F7, 0.95), hex(0x5FA8D3), 3);
    roundRect(cr, nozzleX + 24 * s, nozzleY + 70 * s, 54 * s, 34 * s, 8 * s);
    fillWith(cr, hex(0xFFFFFF));
    lettering(cr, "MIST", nozzleX + 51 * s, nozzleY + 87 * s, 13 * s, hex(0x5FA8D3));
    circle(cr, nozzleX + 2 * s, nozzleY + 1 * s, 4 * s);
    fillWith(cr, hex(0xB83A76));
}

void spaBackground(const Image& img) {
    backdrop(img, hex(0xCFEFEA), hex(0xF6D9EC), 101);
    cairo_t* cr = img.cr();
    // Wall tiles.
    for (int y = 0; y < 1024; y += 64)
        for (int x = (y / 64) % 2 ? -32 : 0; x < 768; x += 64) {
            // The tile is 58 wide in a cell of 64, so joints are 6 wide. Odd rows begin at -32,
            // half a tile to the left, which staggers the joints and still covers the left edge.
            roundRect(cr, x + 3, y + 3, 58, 58, 10);
            strokeWith(cr, hex(0xFFFFFF, 0.45), 2);
        }
    // Candles and a plant at the sides, above the tool panel.
    for (int i = 0; i < 3; ++i) {
        // The candles are 70, 55 and 40 high and share the foot line y 760. The tool panel's top,
        // y 228 in design points, is at pixel 796, so they stay clear of it.
        const double x = 40 + i * 34, h = 70 - i * 15;
        roundRect(cr, x, 760 - h, 26, h, 6);
        fillAndStroke(cr, hex(0xFFF6EC), hex(0xE7C9A8), 2);
        ellipse(cr, x + 13, 760 - h - 12, 6, 11);
        fillRadial(cr, x + 13, 760 - h - 10, 12, hex(0xFFF2A0), hex(0xF5A742, 0.6));
    }
    ellipse(cr, 690, 742, 48, 16);
    fillWith(cr, hex(0xA77A5C));
    for (int i = 0; i < 7; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 690, 735);
        // The leaves fan out from -1.2 to 1.2 radians round one point. Each ellipse is centred 46
        // above that point and is 46 high from its middle, so its lower end stays on the pivot
        // whatever the angle.
        cairo_rotate(cr, -1.2 + i * 0.4);
        ellipse(cr, 0, -46, 14, 46);
        fillWith(cr, hex(0x58B99A));
        cairo_restore(cr);
    }
}

}  // namespace

// Draws in design space with y upwards, as fitDesignRect sets it up. The eyes go first and the
// body over them in a layer of its own, so they are seen through its openings. With foam, the mask
// gets its own layer too, since it erases around the eyes and lips, and the closed lids come after
// it.
void drawSpaScene(cairo_t* cr, bool foam) {
    cairo_save(cr);
    kSpaFace.apply(cr);
    face::eyeWhites(cr);
    face::eyeballs(cr, hex(0x6B4126));
    layer(cr, [&] { spaBody(cr); });
    face::naturalLips(cr);
    if (foam) {
        layer(cr, [&] { foamMask(cr); });
        face::closedLids(cr);
    }
    // Leaves face space before the cucumbers, whose positions are design points.
    cairo_restore(cr);
    if (foam) {
        // Cucumber slices on the eyes, as the spa's cucumber step lays them.
        for (auto [x, y] : {std::pair{323.0, 574.0}, {505.0, 579.0}}) {
            Image slice(96, 96);
            cucumberSlice(slice);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            // The slice is a pixel image with y downwards, so the negative y scale turns it the
            // right way up in design space. The offset of -48 below is half its 96 pixels and
            // centres it on the eye; at 1.1 it is 105.6 wide.
            cairo_scale(cr, 1.1, -1.1);
            cairo_set_source_surface(cr, slice.surface(), -48, -48);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
}

void addSpaArt(Pack& pack) {
    pack.image("SV_bg.png", 768, 1024, spaBackground, true);

    // The face and the parts that line up with it.
    pack.image("SV_charecter.png", 768, 1024, onSpaFace(384, 512, spaBody), true);
    pack.image("SV_charecter_EB.png", 768, 1024, onSpaFace(384, 512, face::closedLids), true);
    pack.image("SV_eyew.png", 320, 90, onSpaFace(411, 576, face::eyeWhites));
    pack.image("SV_eye_ball.png", 320, 90, onSpaFace(414, 579, [](cairo_t* cr) { face::eyeballs(cr, hex(0x6B4126)); }));
    pack.image("SV_lips.png", 130, 80, onSpaFace(418, 424, face::naturalLips));
    pack.image("Char_Black_CircleL.png", 120, 60, onSpaFace(319, 545, [](cairo_t* cr) { darkCircle(cr, -1); }));
    pack.image("Char_Black_CircleR.png", 120, 60, onSpaFace(512, 547, [](cairo_t* cr) { darkCircle(cr, 1); }));
    pack.image("Char_DirtL.png", 330, 290, onSpaFace(407, 488, faceDirt));
    pack.image("Char_DirtNose.png", 84, 84, onSpaFace(414, 528, noseDirt));
    pack.image("Character_pimpal.png", 30, 30, [](const Image& img) { pimple(img, false); });
    pack.image("Character_pimpalBlast.png", 30, 30, [](const Image& img) { pimple(img, true); });
    for (int i = 1; i <= 6; ++i)
        pack.image("IEyeBro_Cut_L" + std::to_string(i) + ".png", 16, 32, [i](const Image& img) { strayHair(img, i); });
    pack.image("Char_Mask_Sop2.png", 390, 470, onSpaFace(414, 549, foamMask));
    pack.image("Char_Green_Pink2.png", 390, 470, onSpaFace(414, 549, pinkMask));

    // The tool panel and its arrows.
    // At (384, 116): 224 high, so that it ends 4 points above the window's bottom edge.
    pack.image("Makeup_tool_panel2.png", 756, 224, [](const Image& img) {
        panel(img.cr(), 2, 2, 752, 216, palette::lilac());
        noteBox(img.cr(), "face", 2, 2, 752, 216);
    });
    addPanelArrows(pack);

    // Page 0: soap, cream, towel, shower. Tools stand in a soft light with their name under them;
    // the cream jar beside the soap is a prop of the scene.
    pack.image("SV_ShopCream.png", 84, 70, creamJar);
    pack.image("SV_Shop.png", 110, 92, [](const Image& img) {
        pickGlow(img.cr(), 55, 30, 54, 30);
        soapBar(img.cr(), 9, 6, 92, 48, false);
        toolTag(img, "SOAP");
    });
    pack.image("SV_ShopUSe.png", 120, 90, [](const Image& img) {
        soapBar(img.cr(), 10, 22, 100, 56, true);
        noteBox(img.cr(), "working", 10, 14, 100, 64);  // the bar's foamy face, centred where it rubs
    });
    pack.image("Panal_towel.png", 130, 110, towelStack);
    pack.image("Use_towel.png", 150, 110, towelInHand);
    pack.image("Panal_shower.png", 130, 92, [](const Image& img) {
        cairo_t* cr = img.cr();
        pickGlow(cr, 65, 30, 64, 30);
        showerHead(cr, 42, 28, 22, 112, 52);
        toolTag(img, "SHOWER");
    });
    pack.image("Use_shower.png", 200, 200, showerInHand);

    // Page 1: the pink mask's bowl and its brush. The brush's bristles are where it paints (the probe
    // 50 above and 20 left of the image's centre); its handle runs down to the finger.
    pack.image("Panal_Pink_mask.png", 120, 90, [](const Image& img) {
        cairo_t* cr = img.cr();
        pickGlow(cr, 60, 30, 60, 30);
        ellipse(cr, 60, 22, 50, 14);
        fillWith(cr, hex(0xE882AE));
        cairo_move_to(cr, 10, 22);
        cairo_curve_to(cr, 14, 60, 106, 60, 110, 22);
        cairo_close_path(cr);
        fillAndStroke(cr, hex(0xFFFFFF), hex(0xB9A3D6), 3);
        ellipse(cr, 60, 22, 50, 14);
        strokeWith(cr, hex(0xB9A3D6), 3);
        toolTag(img, "MASK");
    });
    pack.image("Panal_Pink_Stick.png", 100, 170, [](const Image& img) {
        cairo_t* cr = img.cr();
        // Handle from the ferrule down to where the finger holds it (the image's centre is 80 above).
        cairo_move_to(cr, 44, 52);
        cairo_line_to(cr, 66, 158);
        strokeWith(cr, hex(0x5B3A8A), 11);
        cairo_move_to(cr, 44, 52);
        cairo_line_to(cr, 66, 158);
        strokeWith(cr, hex(0x8E5BC9), 7);
        roundRect(cr, 34, 40, 20, 18, 4);
        fillAndStroke(cr, hex(0xD8DEEE), hex(0x8C97B2), 2);
        // The bristles, loaded with pink mask.
        cairo_move_to(cr, 24, 42);
        cairo_curve_to(cr, 18, 24, 26, 10, 36, 6);
        cairo_curve_to(cr, 48, 10, 58, 24, 54, 42);
        cairo_close_path(cr);
        fillAndStroke(cr, hex(0xE882AE), hex(0xB83A76), 2.5);
        ellipse(cr, 34, 22, 6, 9);
        fillWith(cr, hex(0xFFFFFF, 0.45));
        noteBox(cr, "working", 16, 4, 44, 40);
    });

    // Page 2: cucumbers on a plate, pimple remover, antiseptic bottle, cotton stick.
    pack.image("SV_plate.png", 140, 96, plate);
    pack.image("SV_kakakdi-use.png", 96, 96, cucumberSlice);
    pack.image("SV_PimpleRemover.png", 170, 76, [](const Image& img) {
        pickGlow(img.cr(), 85, 22, 84, 22);
        pimpleRemover(img.cr(), 10, 160, 22);
        toolTag(img, "PIMPLES");
    });
    pack.image("Use_Pimple_Remover.png", 220, 44, [](const Image& img) { pimpleRemover(img.cr(), 2, 214, 22); });
    pack.image("SV_Bloodbottle.png", 52, 78, [](const Image& img) {
        // A small brown glass bottle of antiseptic: a prop.
        cairo_t* cr = img.cr();
        asProp(cr, img.width(), 0.6, [cr] {
            propShadow(cr, 26, 72, 22, 5);
            roundRect(cr, 18, 4, 16, 12, 3);
            fillWith(cr, hex(0xB8A89C));
            roundRect(cr, 8, 14, 36, 58, 10);
            fillGradient(cr, 8, 0, hex(0xB07A52, 0.9), 44, 0, hex(0x7E5236, 0.9));
            roundRect(cr, 13, 32, 26, 24, 4);
            fillWith(cr, hex(0xF3ECE6, 0.9));
            cairo_rectangle(cr, 23, 37, 6, 14);
            cairo_rectangle(cr, 19, 41, 14, 6);
            fillWith(cr, hex(0xC98A8A));
        });
    });
    pack.image("SV_panalstick.png", 130, 72, [](const Image& img) {
        pickGlow(img.cr(), 65, 22, 64, 22);
        cottonBud(img.cr(), 22, 22, 108, 22);
        toolTag(img, "COTTON");
    });
    pack.image("SV_Panalusse.png", 90, 60, [](const Image& img) { cottonBud(img.cr(), 18, 14, 74, 46); });

    // Page 3: eye masks, eyebrow clipper, nose strip.
    pack.image("Panal_EyeMask_L.png", 116, 56, [](const Image& img) { eyePatch(img.cr(), 58, 28, 108, 44); });
    pack.image("Panal_Eyebro_Cliper.png", 170, 76, [](const Image& img) {
        cairo_t* cr = img.cr();
        pickGlow(cr, 85, 24, 84, 24);
        Image arms(150, 48);
        tweezers(arms, false);
        cairo_set_source_surface(cr, arms.surface(), 10, 3);
        cairo_paint(cr);
        toolTag(img, "TWEEZERS");
    });
    pack.image("Use_EyeClipper2_1.png", 180, 56, [](const Image& img) { tweezers(img, false); });
    pack.image("Use_EyeClipper2_2.png", 180, 56, [](const Image& img) { tweezers(img, true); });
    pack.image("Panal_Nosethamb.png", 178, 76, [](const Image& img) {
        pickGlow(img.cr(), 89, 22, 70, 22);
        noseStrip(img.cr(), 89, 22, 90, 32);
        toolTag(img, "NOSE STRIP");
    });
    pack.image("SV_Nosemask.png", 100, 50, [](const Image& img) { noseStrip(img.cr(), 50, 25, 90, 40); });

    // Page 4: steamer and spray.
    // The steamer stands left of its name (the icon, at y 180, can be only 96 high).
    pack.image("SV_stemer_thamb.png", 250, 92, [](const Image& img) {
        cairo_t* cr = img.cr();
        pickGlow(cr, 125, 46, 124, 44);
        cairo_save(cr);
        cairo_translate(cr, 22, 1);
        cairo_scale(cr, 0.48, 0.48);
        steamer(cr, 71, 19, 180, 170);
        cairo_restore(cr);
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, 50 + i * 8, 14);
            cairo_curve_to(cr, 44 + i * 8, 10, 56 + i * 8, 7, 50 + i * 8, 3);
            strokeWith(cr, hex(0xB9C8E8), 2.5);
        }
        // The name right beside the picture, the two centred in the image as one group.
        toolTagAt(img, "STEAMER", 172, 52);
    });
    pack.image("Use_steamer.png", 180, 200, [](const Image& img) { steamer(img.cr(), 71, 19, 180, 180); });
    pack.image("SV_sprey.png", 110, 130, [](const Image& img) {
        pickGlow(img.cr(), 55, 50, 54, 50);
        sprayBottle(img.cr(), 22, 12, 0.6);
        toolTag(img, "SPRAY");
    });
    pack.image("SV_spreyUse.png", 118, 180, [](const Image& img) { sprayBottle(img.cr(), 20, 35, 1.0); });

    // Helpers: the probe and coverage dot, the eraser brush, water drops, the hint arrow.
    pack.image("CloseNormal.png", 40, 40, [](const Image& img) {
        cairo_t* cr = img.cr();
        circle(cr, 20, 20, 19.5);
        fillWith(cr, palette::hotPink());
        circle(cr, 20, 20, 13);
        fillWith(cr, palette::white());
        circle(cr, 20, 20, 8);
        fillWith(cr, palette::hotPink());
    }, true);
    pack.image("dummy_dot.png", 24, 24, [](const Image& img) {
        cairo_t* cr = img.cr();
        circle(cr, 12, 12, 12);
        cairo_pattern_t* p = cairo_pattern_create_radial(12, 12, 0, 12, 12, 12);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.55, 1, 1, 1, 0.9);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }, true);
    pack.image("Water_Drop.png", 26, 36, [](const Image& img) {
        cairo_t* cr = img.cr();
        cairo_move_to(cr, 13, 2);
        cairo_curve_to(cr, 18, 12, 24, 18, 24, 24);
        cairo_curve_to(cr, 24, 31, 19, 34, 13, 34);
        cairo_curve_to(cr, 7, 34, 2, 31, 2, 24);
        cairo_curve_to(cr, 2, 18, 8, 12, 13, 2);
        cairo_close_path(cr);
        cairo_path_t* p = cairo_copy_path(cr);
        fillGradient(cr, 0, 2, hex(0xD6F1FF, 0.85), 0, 34, hex(0x6EC3EE, 0.9));
        cairo_append_path(cr, p);
        strokeWith(cr, hex(0x3F9BD0), 1.5);
        cairo_path_destroy(p);
        ellipse(cr, 9, 24, 3, 5);
        fillWith(cr, hex(0xFFFFFF, 0.85));
    });
    pack.image("HInt_arrow.png", 160, 80, [](const Image& img) {
        cairo_t* cr = img.cr();
        cairo_move_to(cr, 5, 40);
        cairo_line_to(cr, 58, 6);
        cairo_line_to(cr, 58, 24);
        cairo_line_to(cr, 152, 24);
        cairo_line_to(cr, 152, 56);
        cairo_line_to(cr, 58, 56);
        cairo_line_to(cr, 58, 74);
        cairo_close_path(cr);
        cairo_path_t* p = cairo_copy_path(cr);
        fillGradient(cr, 0, 6, palette::gold().lighter(0.3), 0, 74, hex(0xF08A3C));
        cairo_append_path(cr, p);
        strokeWith(cr, palette::white(), 5);
        cairo_path_destroy(p);
    });
}

}  // namespace assets
