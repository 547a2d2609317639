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
    // A corner of the makeup table at the left: a perfume bottle, a lipstick and an open powder
    // compact on the table top.
    roundRect(cr, 14, 232, 116, 22, 8);
    fillGradient(cr, 0, 254, hex(0xFFFFFF), 0, 232, hex(0xE9D3E6));
    roundRect(cr, 14, 232, 116, 22, 8);
    strokeWith(cr, hex(0xC9A8C8), 2);
    // Perfume: a faceted glass bottle with a gold cap.
    cairo_move_to(cr, 30, 250);
    cairo_line_to(cr, 26, 290);
    cairo_line_to(cr, 44, 304);
    cairo_line_to(cr, 62, 290);
    cairo_line_to(cr, 58, 250);
    cairo_close_path(cr);
    fillAndStroke(cr, hex(0xF7B8D2, 0.85), hex(0xC86A98), 2);
    roundRect(cr, 38, 304, 12, 8, 2);
    fillWith(cr, hex(0xF2C14E));
    circle(cr, 44, 318, 7);
    fillAndStroke(cr, hex(0xF2C14E), hex(0xC8962A), 1.5);
    ellipse(cr, 38, 276, 4, 10);
    fillWith(cr, hex(0xFFFFFF, 0.6));
    // Lipstick: a gold tube with a slanted red tip.
    roundRect(cr, 72, 250, 14, 26, 3);
    fillAndStroke(cr, hex(0xF2C14E), hex(0xC8962A), 1.5);
    cairo_move_to(cr, 74, 276);
    cairo_line_to(cr, 74, 292);
    cairo_line_to(cr, 84, 300);
    cairo_line_to(cr, 84, 276);
    cairo_close_path(cr);
    fillAndStroke(cr, hex(0xD63A5A), hex(0xA02040), 1.5);
    // Compact: a round case with its mirror lid open.
    ellipse(cr, 108, 256, 16, 6);
    fillAndStroke(cr, hex(0xE8559A), hex(0xB83A76), 1.5);
    ellipse(cr, 108, 257, 11, 3.5);
    fillWith(cr, hex(0xF6D0B8));
    ellipse(cr, 112, 276, 13, 16);
    fillAndStroke(cr, hex(0xDDEFF8), hex(0xB83A76), 2);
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

// Where the scene puts each category's tool and list (the game's category table).
struct MakeupTool {
    double x, y, listX;
};
constexpr MakeupTool kMakeupTools[10] = {{216, 140, 668}, {194, 179, 651}, {566, 140, 658}, {194, 162, 655},
                                         {582, 161, 655}, {193, 189, 655}, {582, 158, 643}, {596, 180, 645},
                                         {193, 149, 665}, {582, 148, 664}};
// The cards of every list in one column, as far left as the rightmost list (x 668) allows.
constexpr double kListColumnX = 668 + kThumbSize / 2.0;
// The tiles: 180 x 176, centred on the panel's face (y 10 to 226) in two columns an equal way in
// from the arrows (x 56 and 712), as far apart as keeps every tool's image clear of them.
constexpr int kTileW = 180, kTileH = 176;
constexpr double kTileY = 118, kTileLeftX = 224, kTileRightX = 544;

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
        // Thumbnails: the bride close up wearing the item, on a card in the list's column.
        const View view = thumbView(c);
        const int margin = thumbMargin(kListColumnX, kMakeupTools[c].listX);
        for (int i = 1; i <= 10; ++i) {
            MakeupLook look{};
            look[c] = i;
            pack.image(formatName("MV_Thumb_%d_%d.png", c + 1, i), kThumbSize + 2 * margin, kThumbSize,
                       paddedThumb(shrunkFrom(100, 100,
                                              thumbnail(view.cx - view.size / 2, view.cy - view.size / 2, view.size,
                                                        view.size, i, makeupViewport(look)))));
        }
        // The category's tile on the panel: a picture of the category with its name. The tools stand
        // where the scene puts them (at uneven heights, 193 to 216 and 566 to 596 across); each
        // image is centred there and shows its tile in one of two columns at one height, so every
        // page shows its pair alike, clear of the arrows. The image only grows round the tile
        // (tapping its empty part above the panel picks the tile as the bare tool did not).
        const MakeupTool& tool = kMakeupTools[c];
        const double tileX = tool.x < 384 ? kTileLeftX : kTileRightX;
        const double dx = tileX - tool.x, dy = tool.y - kTileY;  // pixels: y down
        const int w = 2 * int(std::ceil(std::abs(dx) + kTileW / 2.0 + 2)),
                  h = 2 * int(std::ceil(std::abs(dy) + kTileH / 2.0 + 2));
        pack.image("MV_PanalTool_" + std::to_string(c) + ".png", w, h,
                   offsetArt(kTileW, kTileH, dx, dy, "tile", [c, view](const Image& img) {
            cairo_t* cr = img.cr();
            const double W = img.width(), H = img.height();
            roundRect(cr, 3, 3, W - 6, H - 6, 20);
            fillAndStroke(cr, palette::white(), palette::purple(), 3);
            MakeupLook look{};
            look[c] = c == 7 ? 2 : 3;
            const double px = 10, py = 10, pw = W - 20, ph = H - 20 - kTagHeight - 4;
            cairo_save(cr);
            roundRect(cr, px, py, pw, ph, 14);
            cairo_clip(cr);
            cairo_rectangle(cr, px, py, pw, ph);
            fillWith(cr, palette::lavender());
            const double s = view.size * 0.9, aspect = ph / pw;
            fitDesignRect(cr, view.cx - s / 2, view.cy - s * aspect / 2, s, s * aspect, px, py, pw, ph,
                          makeupViewport(look));
            cairo_restore(cr);
            toolTag(img, makeupCategory(c).label);
        }));
    }

    // At (384, 116): 224 high, so that it ends 4 points above the window's bottom edge.
    pack.image("MV_penal.png", 756, 224, [](const Image& img) {
        panel(img.cr(), 2, 2, 752, 216, hex(0xF6B3CF));
        noteBox(img.cr(), "face", 2, 2, 752, 216);
    });
    // At (685, 630), spanning x 606 to 764 and y 292 to 968. Its face frames the column of cards
    // (x 668 to 752) and the lists' window (y 303 to 900): the cards scroll under its top and bottom
    // rims, and the first card stands whole below the top rim.
    pack.image("MV_Side_panel.png", 158, 676, [](const Image& img) {
        const double x0 = kListColumnX - 54 - 606, x1 = 763 - 606;  // pixels of the image
        const double top = 968 - 906, bottom = 968 - 298;
        panel(img.cr(), x0, top, x1 - x0, bottom - top, palette::lilac(), kSidePanelRim);
        noteBox(img.cr(), "face", x0, top, x1 - x0, bottom - top);
    }, true);
    pack.image("Ads_Logo.png", kThumbSize, kThumbSize, [](const Image& img) {
        // A badge in the card's bottom-right corner: the item is unlocked by watching an ad. At the
        // bottom it leaves the top of the picture (a dress's bodice, the eyes, the hair) in view.
        cairo_t* cr = img.cr();
        const double w = tagWidth(cr, "AD") + 16, h = kTagHeight;
        const double x = kThumbSize - w - 3, y = kThumbSize - h - 3;
        roundRect(cr, x, y, w, h, h / 2);
        fillAndStroke(cr, hex(0xE8701C), palette::white(), 2);
        noteShape(cr, x, y, w, h);
        iconPlay(cr, x + 14, y + h / 2, 13, palette::white());
        text(cr, "AD", x + 14 + (w - 14) / 2, y + h / 2, kLabelSize, palette::white());
    });
}

}  // namespace assets
