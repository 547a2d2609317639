// Level 2, makeup: the bride close up in front of a vanity mirror, her ten item categories (item images
// numbered 0 to 10), the category tools, the panels and the thumbnails with their ad badge.
#include "Items.h"
#include "Looks.h"
#include "SharedArt.h"
#include "Widgets.h"

#include <cmath>

namespace assets {

namespace {

void makeupBody(cairo_t* cr) {
    face::neck(cr, 270);
    // Shoulders and a pink blouse with a golden neckline.
    cairo_move_to(cr, 356, 300);
    cairo_curve_to(cr, 290, 280, 190, 268, 130, 200);
    cairo_curve_to(cr, 100, 160, 90, 60, 86, -20);
    cairo_line_to(cr, 726, -20);
    cairo_curve_to(cr, 722, 60, 712, 160, 682, 200);
    cairo_curve_to(cr, 622, 268, 522, 280, 456, 300);
    cairo_close_path(cr);
    fillAndStroke(cr, face::skinColor(), face::skinLine(), 2.5);
    cairo_move_to(cr, 120, 190);
    cairo_curve_to(cr, 200, 230, 280, 240, 330, 232);
    cairo_curve_to(cr, 360, 200, 380, 180, 406, 170);
    cairo_curve_to(cr, 432, 180, 452, 200, 482, 232);
    cairo_curve_to(cr, 532, 240, 612, 230, 692, 190);
    cairo_line_to(cr, 740, -20);
    cairo_line_to(cr, 72, -20);
    cairo_close_path(cr);
    fillAndStroke(cr, hex(0xE8559A), hex(0xB83A76), 2.5);
    cairo_move_to(cr, 124, 196);
    cairo_curve_to(cr, 200, 236, 280, 246, 332, 238);
    cairo_curve_to(cr, 362, 206, 382, 186, 406, 176);
    cairo_curve_to(cr, 430, 186, 450, 206, 480, 238);
    cairo_curve_to(cr, 532, 246, 612, 236, 688, 196);
    strokeWith(cr, hex(0xF2C14E), 7);
    face::skin(cr);
    face::cutEyeHoles(cr);
    face::lidLines(cr);
    face::nose(cr);
    face::naturalLips(cr);
}

void vanityBackground(const Image& img) {
    backdrop(img, hex(0xF9D6E6), hex(0xE6D2F5), 202);
    cairo_t* cr = img.cr();
    for (int x = -40; x < 800; x += 80) {
        cairo_rectangle(cr, x, 0, 40, 1024);
        fillWith(cr, hex(0xFFFFFF, 0.18));
    }
    // A mirror with bulbs round it, behind the bride.
    img.designSpace(384, 512);
    ellipse(cr, 406, 600, 300, 360);
    fillAndStroke(cr, hex(0xEAF4FB), hex(0xF2C14E), 18);
    ellipse(cr, 406, 600, 280, 340);
    fillGradient(cr, 0, 940, hex(0xF4FAFF), 0, 260, hex(0xD5E8F5));
    for (int i = 0; i < 16; ++i) {
        const double a = i * 2 * M_PI / 16;
        const double x = 406 + 300 * std::cos(a), y = 600 + 360 * std::sin(a);
        glow(cr, x, y, 22, hex(0xFFF6C0, 0.8));
        circle(cr, x, y, 10);
        fillAndStroke(cr, hex(0xFFFBE6), hex(0xE8B630), 2);
    }
    // A little vanity shelf on the left.
    for (int i = 0; i < 3; ++i) {
        roundRect(cr, 30 + i * 26, 250, 20, 40 + i * 12, 6);
        fillAndStroke(cr, palette::variant(i * 3 + 1).lighter(0.3), palette::white(), 2);
    }
}

// Square viewports (makeup design space) that thumbnails and tools show of each category.
struct View {
    double cx, cy, size;
};
View thumbView(int c) {
    static const View views[10] = {{318, 578, 124}, {318, 596, 150}, {318, 598, 150}, {316, 476, 160},
                                   {410, 432, 130}, {250, 440, 128}, {406, 290, 210}, {406, 560, 760},
                                   {406, 700, 130}, {476, 516, 190}};
    return views[c];
}

}  // namespace

void drawMakeupScene(cairo_t* cr, const MakeupLook& look) {
    face::eyeWhites(cr);
    drawFaceItem(cr, Item::EyeBall, look[0]);
    layer(cr, [&] { makeupBody(cr); });
    face::brows(cr, hex(0x5A3A2E));
    for (auto [item, c] : {std::pair{Item::EyeShadow, 2}, {Item::EyeLash, 1}, {Item::Blush, 3}, {Item::Lips, 4},
                           {Item::Neclash, 6}, {Item::Tika, 8}, {Item::Hair, 7}, {Item::Earing, 5}, {Item::Nath, 9}}) {
        // Copies: clang before 16 cannot capture structured bindings.
        const Item it = item;
        const int choice = look[c];
        layer(cr, [&] { drawFaceItem(cr, it, choice); });
    }
}

const MakeupCategory& makeupCategory(int c) {
    static const MakeupCategory cats[10] = {
        {"MV_Eyeball_Use_%d.png", Item::EyeBall, 406, 578, 300, 90, "EYES"},
        {"MV_Eyelash_Use_%d.png", Item::EyeLash, 406, 591, 370, 120, "LASHES"},
        {"MV_Eyeshadow_Use_%d.png", Item::EyeShadow, 404, 592, 350, 120, "SHADOW"},
        {"MV_Blash_Use_%d.png", Item::Blush, 410, 487, 330, 120, "BLUSH"},
        {"MV_Lips_Use_%d.png", Item::Lips, 410, 430, 130, 80, "LIPS"},
        {"MV_Earing_Use_%d.png", Item::Earing, 402, 425, 410, 130, "EARRINGS"},
        {"MV_Neclash_Use_%d.png", Item::Neclash, 421, 216, 220, 280, "NECKLACE"},
        {"MV_Hair_Use_%d.png", Item::Hair, 394, 510, 660, 860, "HAIR"},
        {"MV_Tika_Use_%d.png", Item::Tika, 408, 640, 70, 250, "TIKA"},
        {"MV_Nuth_Use_%d.png", Item::Nath, 500, 522, 210, 190, "NOSE RING"},
    };
    return cats[c];
}

std::string formatName(const char* pattern, int a) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}

std::string formatName(const char* pattern, int a, int b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

// A picture of the makeup scene's bride with `look`, the square around (cx, cy) filling the box.
DrawFn makeupViewport(const MakeupLook& look) {
    return [look](cairo_t* cr) { drawMakeupScene(cr, look); };
}

void addMakeupArt(Pack& pack) {
    pack.image("MV_bg.png", 768, 1024, vanityBackground, true);
    pack.image("MV_charecter.png", 768, 1024, placed(384, 512, makeupBody), true);
    pack.image("MV_eyew.png", 310, 90, placed(404, 577, face::eyeWhites));
    pack.image("MV_eyebrow.png", 340, 80, placed(407, 639, [](cairo_t* cr) { face::brows(cr, hex(0x5A3A2E)); }));

    for (int c = 0; c < 10; ++c) {
        const MakeupCategory& cat = makeupCategory(c);
        for (int v = 0; v <= 10; ++v)
            pack.image(formatName(cat.pattern, v), cat.w, cat.h,
                       placed(cat.x, cat.y, [item = cat.item, v](cairo_t* cr) { drawFaceItem(cr, item, v); }));
        // Thumbnails: the bride close up wearing the item.
        const View view = thumbView(c);
        for (int i = 1; i <= 10; ++i) {
            MakeupLook look{};
            look[c] = i;
            pack.image(formatName("MV_Thumb_%d_%d.png", c + 1, i), kThumbSize, kThumbSize,
                       shrunkFrom(100, 100,
                                  thumbnail(view.cx - view.size / 2, view.cy - view.size / 2, view.size, view.size, i,
                                            makeupViewport(look))));
        }
        // The category's tool on the panel: a tile showing the category, with its name.
        // 96 x 76: the highest tool (at y 189) stays inside the panel's top edge (y 228).
        pack.image("MV_PanalTool_" + std::to_string(c) + ".png", 96, 76, shrunkFrom(116, 92, [c, view](const Image& img) {
            cairo_t* cr = img.cr();
            roundRect(cr, 4, 4, 108, 84, 18);
            fillAndStroke(cr, palette::white(), palette::purple(), 3);
            MakeupLook look{};
            look[c] = c == 7 ? 2 : 3;
            cairo_save(cr);
            roundRect(cr, 9, 9, 98, 60, 12);
            cairo_clip(cr);
            cairo_rectangle(cr, 9, 9, 98, 60);
            fillWith(cr, palette::lavender());
            const double s = view.size * 0.8;
            fitDesignRect(cr, view.cx - s / 2, view.cy - s * 0.3, s, s * 0.6, 9, 9, 98, 60, makeupViewport(look));
            cairo_restore(cr);
            toolTag(img, makeupCategory(c).label);
        }));
    }

    // At (384, 116): 224 high, so that it ends 4 points above the window's bottom edge.
    pack.image("MV_penal.png", 756, 224, [](const Image& img) { panel(img.cr(), 2, 2, 752, 216, hex(0xF6B3CF)); });
    // At (685, 630), behind lists at x 643 to 668 of 597 points from y 303: it ends 4 points
    // inside the window's right edge, and its narrow rim frames every list at both scroll ends.
    pack.image("MV_Side_panel.png", 158, 676,
               [](const Image& img) { panel(img.cr(), 0, 0, 158, 672, palette::lilac(), kSidePanelRim); }, true);
    pack.image("Ads_Logo.png", kThumbSize, kThumbSize, shrunkFrom(100, 100, [](const Image& img) {
        // A badge in the thumbnail's top-right corner: the item is unlocked by watching an ad.
        cairo_t* cr = img.cr();
        roundRect(cr, 44, 4, 52, 28, 14);
        fillAndStroke(cr, hex(0xF08A3C), palette::white(), 2.5);
        iconPlay(cr, 58, 18, 14, palette::white());
        text(cr, "AD", 78, 18, 14, palette::white(), hex(0xB85A1C), 1);
    }));
}

}  // namespace assets
