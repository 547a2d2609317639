// Level 3, dress-up: the bride full length in a dressing room, wearing the makeup chosen before; the
// dress-up image sets of every category, the four category icons, the panels and the thumbnails.
#include "Items.h"
#include "Looks.h"
#include "SharedArt.h"
#include "Widgets.h"

#include <cmath>

namespace assets {

namespace {

constexpr double kX = 368;  // the figure's centre line

void limb(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts, double w0, double w1) {
    // A tapered limb: strokes of decreasing width along the points, outlined.
    for (int pass = 0; pass < 2; ++pass) {
        auto it = pts.begin();
        auto prev = *it++;
        const double n = static_cast<double>(pts.size() - 1);
        int i = 0;
        for (; it != pts.end(); ++it, ++i) {
            const double w = w0 + (w1 - w0) * (i / n);
            cairo_move_to(cr, prev.first, prev.second);
            cairo_line_to(cr, it->first, it->second);
            if (pass == 0)
                strokeWith(cr, face::skinLine(), w + 4);
            else
                strokeWith(cr, face::skinColor(), w);
            prev = *it;
        }
    }
}

void dressBody(cairo_t* cr) {
    // Legs and feet.
    limb(cr, {{350, 520}, {352, 330}, {354, 140}}, 34, 20);
    limb(cr, {{388, 520}, {390, 330}, {406, 140}}, 34, 20);
    for (auto [x, s] : {std::pair{352.0, -1.0}, {410.0, 1.0}}) {
        ellipse(cr, x + s * 10, 124, 24, 10);
        fillAndStroke(cr, face::skinColor(), face::skinLine(), 2);
    }
    // Arms, a little away from the body, down to the wrists.
    limb(cr, {{312, 774}, {268, 652}, {232, 548}}, 30, 20);
    limb(cr, {{424, 774}, {474, 652}, {508, 534}}, 30, 20);
    for (auto [x, y] : {std::pair{226.0, 514.0}, {512.0, 500.0}}) {
        ellipse(cr, x, y, 13, 22);
        fillAndStroke(cr, face::skinColor(), face::skinLine(), 2);
    }
    // Torso in a plain pale slip (the bare look under every dress).
    cairo_move_to(cr, kX - 64, 790);
    cairo_curve_to(cr, kX - 30, 800, kX + 30, 800, kX + 64, 790);
    cairo_curve_to(cr, kX + 66, 720, kX + 36, 660, kX + 34, 610);
    cairo_curve_to(cr, kX + 60, 540, kX + 64, 420, kX + 58, 350);
    cairo_line_to(cr, kX - 58, 350);
    cairo_curve_to(cr, kX - 64, 420, kX - 60, 540, kX - 34, 610);
    cairo_curve_to(cr, kX - 36, 660, kX - 66, 720, kX - 64, 790);
    cairo_close_path(cr);
    fillAndStroke(cr, hex(0xFBE8F0), hex(0xE0B8CC), 2.5);
    cairo_move_to(cr, kX - 50, 760);
    cairo_curve_to(cr, kX - 20, 748, kX + 20, 748, kX + 50, 760);
    strokeWith(cr, hex(0xE0B8CC), 2);
    // The head, the same face as in the makeup scene, smaller.
    cairo_save(cr);
    kDressFace.apply(cr);
    face::neck(cr, 270);
    face::skin(cr);
    face::cutEyeHoles(cr);
    face::lidLines(cr);
    face::nose(cr);
    face::naturalLips(cr);
    cairo_restore(cr);
}

void dressingRoom(const Image& img) {
    backdrop(img, hex(0xEADCF8), hex(0xF9DDE9), 303);
    cairo_t* cr = img.cr();
    // Curtains at the sides and a carpet.
    for (int side : {-1, 1}) {
        const double x0 = side < 0 ? 0 : 768;
        cairo_move_to(cr, x0, 21);
        cairo_line_to(cr, x0 + side * -150, 21);
        cairo_curve_to(cr, x0 + side * -90, 300, x0 + side * -140, 500, x0 + side * -40, 700);
        cairo_line_to(cr, x0, 700);
        cairo_close_path(cr);
        fillWith(cr, hex(0xC99AE0, 0.85));
        for (int i = 1; i < 4; ++i) {
            cairo_move_to(cr, x0 + side * -i * 34, 21);
            cairo_curve_to(cr, x0 + side * -i * 24, 300, x0 + side * -i * 34, 500, x0 + side * -i * 10, 690);
            strokeWith(cr, hex(0xA97AC8), 3);
        }
    }
    // The curtains hang from a golden rod with round ends, all of it inside the window.
    roundRect(cr, 22, 14, 724, 14, 7);
    fillAndStroke(cr, hex(0xE8B630), hex(0xB8871C), 2);
    for (double x : {22.0, 746.0}) {
        circle(cr, x, 21, 11);
        fillAndStroke(cr, hex(0xF2C14E), hex(0xB8871C), 2);
    }
    ellipse(cr, 384, 930, 280, 70);
    fillWith(cr, hex(0xF2A7C6, 0.8));
    ellipse(cr, 384, 930, 240, 52);
    strokeWith(cr, hex(0xFFFFFF, 0.7), 4);
}

void iconTile(const Image& img, const Rgba& tint, const std::string& name, const DrawFn& picture, double x, double y,
              double w, double h) {
    cairo_t* cr = img.cr();
    roundRect(cr, 3, 3, img.width() - 6, img.height() - 6, 20);
    fillAndStroke(cr, palette::white(), palette::purple(), 3);
    const double ph = img.height() - 20 - kTagHeight - 2;
    cairo_save(cr);
    roundRect(cr, 9, 9, img.width() - 18, ph, 14);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, img.width(), img.height());
    fillWith(cr, tint);
    fitDesignRect(cr, x, y, w, h, 9, 9, img.width() - 18, ph, picture);
    cairo_restore(cr);
    toolTag(img, name);
}

struct DressCategory {
    const char* pattern;
    int first, last;  // file numbers
    Item item;
    double x, y;
    int w, h;
    bool onFace;
    int lookIndex;  // the makeup category, for face items
};

// Every dress-up item image set: the makeup items again (drawn small) and the clothes.
const DressCategory kDressSets[] = {
    {"DV_EyeBall_Use_%d.png", 0, 10, Item::EyeBall, 368, 873, 100, 40, true, 0},
    {"DV_EyeShadow_Use_%d.png", 0, 10, Item::EyeShadow, 368, 875, 110, 44, true, 2},
    {"DV_EyeLash_Use_%d.png", 1, 11, Item::EyeLash, 369, 877, 116, 50, true, 1},
    {"DV_Blash_Use_%d.png", 0, 10, Item::Blush, 369, 845, 100, 50, true, 3},
    {"DV_Lips_Use_%d.png", 0, 10, Item::Lips, 367, 834, 44, 30, true, 4},
    {"DV_Naclash_Use_%d.png", 0, 10, Item::Neclash, 373, 784, 76, 90, true, 6},
    {"DV_Tika_Use_%d.png", 0, 10, Item::Tika, 368, 894, 30, 70, true, 8},
    {"DV_Shose_Use_%d.png", 0, 10, Item::Shoes, 406, 137, 210, 110, false, -1},
    {"DV_Dress_Use_%d.png", 0, 10, Item::Dress, 383, 433, 440, 740, false, -1},
    {"DV_Hair_Use_%d.png", 0, 10, Item::Hair, 363, 831, 200, 300, true, 7},
    {"DV_Earing_Use_%d.png", 0, 10, Item::Earing, 366, 835, 116, 44, true, 5},
    {"DV_Nath_Use_%d.png", 0, 10, Item::Nath, 392, 857, 64, 56, true, 9},
    {"DV_Breslate_Use_%d.png", 0, 10, Item::Bangles, 368, 535, 370, 80, false, -1},
};

}  // namespace

void drawDressScene(cairo_t* cr, const DressLook& look) {
    cairo_save(cr);
    kDressFace.apply(cr);
    face::eyeWhites(cr);
    drawFaceItem(cr, Item::EyeBall, look.face[0]);
    cairo_restore(cr);
    layer(cr, [&] { dressBody(cr); });
    auto faceItem = [&](Item item, int v) {
        cairo_save(cr);
        kDressFace.apply(cr);
        layer(cr, [&] { drawFaceItem(cr, item, v); });
        cairo_restore(cr);
    };
    cairo_save(cr);
    kDressFace.apply(cr);
    face::brows(cr, hex(0x5A3A2E));
    cairo_restore(cr);
    faceItem(Item::EyeShadow, look.face[2]);
    faceItem(Item::EyeLash, look.face[1]);
    faceItem(Item::Blush, look.face[3]);
    faceItem(Item::Lips, look.face[4]);
    faceItem(Item::Neclash, look.face[6]);
    faceItem(Item::Tika, look.face[8]);
    drawDressItem(cr, Item::Shoes, look.shoes);
    drawDressItem(cr, Item::Dress, look.dress);
    faceItem(Item::Hair, look.face[7]);
    faceItem(Item::Earing, look.face[5]);
    faceItem(Item::Nath, look.face[9]);
    drawDressItem(cr, Item::Bangles, look.bangles);
}

void addDressUpArt(Pack& pack) {
    pack.image("DS_bg.png", 768, 1024, dressingRoom, true);
    pack.image("DS_Body.png", 380, 880, placed(368, 503, dressBody));
    pack.image("DS_eyewhite.png", 100, 40, onFace(kDressFace, 368, 874, face::eyeWhites));
    pack.image("DS_eyebrow.png", 100, 30, onFace(kDressFace, 368, 890, [](cairo_t* cr) { face::brows(cr, hex(0x5A3A2E)); }));

    for (const DressCategory& set : kDressSets) {
        for (int n = set.first; n <= set.last; ++n) {
            // The eyelash files are numbered one above the makeup choice they show.
            const int v = set.item == Item::EyeLash ? n - 1 : n;
            const Item item = set.item;
            pack.image(formatName(set.pattern, n), set.w, set.h,
                       set.onFace ? onFace(kDressFace, set.x, set.y, [item, v](cairo_t* cr) { drawFaceItem(cr, item, v); })
                                  : placed(set.x, set.y, [item, v](cairo_t* cr) { drawDressItem(cr, item, v); }));
        }
    }

    // Thumbnails of the four categories: bangles, dress, hairstyle, shoes, each on a card in the
    // lists' column, centred in the panel behind them (x 685): the lists' left edges are the game's.
    const double listX[4] = {609, 630, 634, 630};
    auto thumb = [&](int c, int i, double x, double y, double size, DrawFn picture) {
        const int margin = thumbMargin(685, listX[c - 1]);
        pack.image(formatName("DV_Thumb_%d_%d.png", c, i), kThumbSize + 2 * margin, kThumbSize,
                   paddedThumb(shrunkFrom(100, 100, thumbnail(x, y, size, size, i, std::move(picture)))));
    };
    for (int i = 1; i <= 10; ++i) {
        DressLook bangles;
        bangles.bangles = i;
        thumb(1, i, 176, 484, 110, [bangles](cairo_t* cr) { drawDressScene(cr, bangles); });
        DressLook dress;
        dress.dress = i;
        thumb(2, i, 8, 80, 720, [dress](cairo_t* cr) { drawDressScene(cr, dress); });
        MakeupLook hair{};
        hair[7] = i;
        thumb(3, i, 26, 180, 760, [hair](cairo_t* cr) { drawMakeupScene(cr, hair); });
        DressLook shoes;
        shoes.shoes = i;
        thumb(4, i, 290, 60, 190, [shoes](cairo_t* cr) { drawDressScene(cr, shoes); });
    }

    // The category icons on the left panel.
    struct Icon {
        const char* file;
        const char* label;
        DressLook look;
        double x, y, w, h;
    };
    DressLook bangles, dress, shoes;
    bangles.bangles = 6;
    dress.dress = 3;
    shoes.shoes = 1;
    const Icon icons[] = {
        {"DV_bangdi.png", "BANGLES", bangles, 186, 500, 90, 70},
        {"DV_dress.png", "DRESS", dress, 140, 90, 456, 720},
        {"DV_hair.png", "HAIR", {}, 0, 0, 0, 0},
        {"DV_shoes.png", "SHOES", shoes, 300, 80, 160, 100},
    };
    // The icons stand where the scene puts them (x 81 to 92, y 689, 525, 411 and 225: unevenly
    // spaced); each image is centred there and shows its tile in one column, the tiles evenly
    // spaced (y 711, 549, 387 and 225, 48 apart). Each image grows only as far round its tile as
    // keeps every tile clear of the others' images, so a touch on a tile picks that one alone.
    constexpr double kIconHome[4][2] = {{90, 689}, {92, 525}, {81, 411}, {91, 225}};
    constexpr double kTileX = 94, kTileY[4] = {711, 549, 387, 225};
    constexpr int kTileW = 148, kTileH = 114;
    for (int k = 0; k < 4; ++k) {
        const Icon& icon = icons[k];
        ImageDraw tile = [icon](const Image& img) {
            iconTile(img, hex(0xFBE3EE), icon.label, [look = icon.look](cairo_t* cr) { drawDressScene(cr, look); },
                     icon.x, icon.y, icon.w, icon.h);
        };
        if (std::string(icon.file) == "DV_hair.png")
            tile = [](const Image& img) {
                MakeupLook look{};
                look[7] = 7;
                iconTile(img, hex(0xFBE3EE), "HAIR", [look](cairo_t* cr) { drawMakeupScene(cr, look); }, 130, 300,
                         560, 620);
            };
        const double dx = kTileX - kIconHome[k][0], dy = kIconHome[k][1] - kTileY[k];  // pixels: y down
        // No margin past the tile: the images of neighbours meet only in the gaps between tiles.
        const int w = 2 * int(std::ceil(std::abs(dx) + kTileW / 2.0)),
                  h = 2 * int(std::ceil(std::abs(dy) + kTileH / 2.0));
        pack.image(icon.file, w, h, offsetArt(kTileW, kTileH, dx, dy, "tile", tile));
    }

    // At (94, 476), spanning y 156 to 796: its face hugs the column of tiles (y 168 to 768).
    pack.image("DV_penalLeftside.png", 172, 640, [](const Image& img) {
        panel(img.cr(), 4, 796 - 780, 164, 780 - 162, palette::lilac());
        noteBox(img.cr(), "face", 4, 796 - 780, 164, 780 - 162);
    });
    // At (685, 509), spanning x 606 to 764 and y 179 to 839. Its face frames the column of cards
    // (x 643 to 727) and the lists' window (y 191 to 776): the cards scroll under its top and bottom
    // rims, and the first card stands whole below the top rim.
    pack.image("DV_right_side.png", 158, 660, [](const Image& img) {
        const double x0 = 685 - 56 - 606, x1 = 685 + 56 - 606, top = 839 - 782, bottom = 839 - 185;
        panel(img.cr(), x0, top, x1 - x0, bottom - top, palette::lilac(), kSidePanelRim);
        noteBox(img.cr(), "face", x0, top, x1 - x0, bottom - top);
    }, true);
}

}  // namespace assets
