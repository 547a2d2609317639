// The navigation screens (title, level selection, ad-loading screen) and the activities' overlay
// buttons.
#include "Looks.h"
#include "SharedArt.h"
#include "Widgets.h"

#include <cmath>

namespace assets {

namespace {

// The one bride of this module: the title screen's character and the third level card both draw
// her, so a change here shows in both pictures.
DressLook brideLook() {
    DressLook look;
    look.face = {0, 2, 1, 3, 1, 2, 1, 9, 2, 0};
    look.dress = 1;
    look.bangles = 6;
    look.shoes = 1;
    return look;
}

// Positions run over the whole w x h area, so a heart near an edge is cut off by it. Both
// backgrounds that call this are registered with mayTouchEdge set.
void hearts(cairo_t* cr, uint32_t seed, int count, double w, double h) {
    Rand rnd(seed);
    for (int i = 0; i < count; ++i) {
        heart(cr, rnd.range(0, w), rnd.range(0, h), rnd.range(16, 40));
        fillWith(cr, hex(0xFFFFFF, rnd.range(0.25, 0.5)));
    }
}

// The backdrop and hearts are laid in pixels, y downward. designSpace then switches to design
// coordinates, where y grows upward, so the arch and the bottom band must come after it.
void titleBackground(const Image& img) {
    backdrop(img, hex(0xF9C6DD), hex(0xD9C4F0), 404);
    cairo_t* cr = img.cr();
    hearts(cr, 7, 26, 768, 1024);
    // A floral arch behind the bride.
    img.designSpace(384, 512);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 405, 430, 300, 0, M_PI);
    strokeWith(cr, hex(0xFFFFFF, 0.8), 26);
    // Fifteen flowers, pi/14 apart along the arch: i = 0 sits at its right foot (705, 430), i = 7
    // at the top (405, 730) and i = 14 at the left foot (105, 430).
    for (int i = 0; i <= 14; ++i) {
        const double a = M_PI * i / 14;
        const double x = 405 + 300 * std::cos(a), y = 430 + 300 * std::sin(a);
        // Five petals 72 degrees apart. Each is 9 from the flower's middle with radius 9, so they
        // all meet there, and the gold disc drawn last covers the meeting point.
        for (int k = 0; k < 5; ++k) {
            const double b = k * 2 * M_PI / 5;
            circle(cr, x + std::cos(b) * 9, y + std::sin(b) * 9, 9);
            fillWith(cr, i % 2 ? palette::pink() : palette::lilac());
        }
        circle(cr, x, y, 6);
        fillWith(cr, palette::gold());
    }
    // With y upward this band lies along the bottom edge: clear at y = 140, strongest at y = 0.
    cairo_rectangle(cr, 0, 0, 768, 140);
    fillGradient(cr, 0, 140, hex(0xFFFFFF, 0), 0, 0, hex(0xF7B8D2, 0.8));
}

// Widths follow the image, but heights are fixed numbers laid out for an image 200 high, so a new
// height needs new numbers here.
void title(const Image& img) {
    cairo_t* cr = img.cr();
    const double w = img.width();
    roundRect(cr, 40, 22, w - 80, 120, 60);
    fillGradient(cr, 0, 22, hex(0xFFFFFF, 0.95), 0, 142, hex(0xFBE3EE, 0.95));
    // The fill used up the path, so the same outline is built again for the stroke.
    roundRect(cr, 40, 22, w - 80, 120, 60);
    strokeWith(cr, palette::hotPink(), 6);
    noteShape(cr, 40, 22, w - 80, 120);
    text(cr, "Corvalis", w / 2, 80, 84, palette::hotPink(), palette::white(), 5);
    // Ribbon with the subtitle.
    cairo_move_to(cr, 70, 132);
    cairo_line_to(cr, w - 70, 132);
    cairo_line_to(cr, w - 90, 186);
    cairo_line_to(cr, 90, 186);
    cairo_close_path(cr);
    fillAndStroke(cr, palette::purple(), palette::white(), 4);
    // The ribbon narrows from 70..w - 70 at the top to 90..w - 90 at the bottom. The noted box
    // takes the narrower width, so it stays inside the slanted sides.
    noteShape(cr, 90, 132, w - 180, 54);
    label(cr, "BRIDE SPA & MAKEUP", w / 2, 159, 28, w - 200);
    // Puts one heart at each end of the panel: for w = 560 the centres are x = 36 and x = 524.
    for (int side : {-1, 1}) {
        cairo_save(cr);
        cairo_translate(cr, w / 2 + side * (w / 2 - 36), 50);
        heart(cr, 0, 0, 44);
        fillAndStroke(cr, palette::rose(), palette::white(), 3);
        cairo_restore(cr);
    }
}

// Both the centre and the radius come from the width alone, so the image must be square. At 120
// pixels the disc has centre (60, 59) and radius 55, which leaves a clear margin on every side.
void roundIconButton(const Image& img, const Rgba& base, const std::string& name,
                     const std::function<void(cairo_t*, double, double, double)>& icon) {
    cairo_t* cr = img.cr();
    const double c = img.width() / 2.0, r = c - 5;
    discButton(cr, c, c - 1, r, base);
    // A round button shows its picture alone: a word small enough to fit under it would be too small
    // to read.
    (void)name;
    // The icon receives its centre and a nominal size, 68.75 for a 120 pixel button and 53.75 for
    // a 96 pixel one; each callback scales that to suit its own shape.
    icon(cr, c, c, r * 1.25);
}

// `level` must be 1 to 3: it indexes both tables unchecked, and the last branch takes whatever is
// not 1 or 2.
void levelCard(const Image& img, int level) {
    cairo_t* cr = img.cr();
    const double w = img.width(), h = img.height();
    static const char* names[] = {"SPA", "MAKEUP", "DRESS UP"};
    static const uint32_t tints[] = {0xBDEBDF, 0xF9C6DD, 0xD9C4F0};
    // The shadow is the card's own shape drawn first and 6 pixels lower, so only its lower rim
    // shows.
    roundRect(cr, 6, 12, w - 12, h - 18, 40);
    fillWith(cr, hex(0x3A2050, 0.25));
    roundRect(cr, 6, 6, w - 12, h - 18, 40);
    fillWith(cr, palette::white());
    roundRect(cr, 22, 22, w - 44, h - 50, 28);
    fillGradient(cr, 0, 22, hex(tints[level - 1]).lighter(0.4), 0, h - 28, hex(tints[level - 1]));
    // The picture.
    cairo_save(cr);
    // The picture's window; on the 540 x 700 card it is 448 x 420 and ends at y = 540. The clip
    // lasts until the restore, so it must enclose the scene but not the border and labels.
    roundRect(cr, 46, 120, w - 92, h - 280, 22);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    fillWith(cr, palette::white().withAlpha(0.6));
    if (level == 1) {
        // The design rectangle is fitted whole, not stretched: 430 x 560 into 448 x 420 gives a
        // scale of 0.75. That is about 323 pixels wide, and scene art beyond the rectangle still
        // shows at the sides, up to the clip.
        fitDesignRect(cr, 200, 300, 430, 560, 46, 120, w - 92, h - 280, [](cairo_t* cr) { drawSpaScene(cr, true); });
    } else if (level == 2) {
        MakeupLook look{3, 2, 5, 1, 2, 4, 9, 2, 1, 6};
        fitDesignRect(cr, 130, 200, 560, 720, 46, 120, w - 92, h - 280,
                      [look](cairo_t* cr) { drawMakeupScene(cr, look); });
    } else {
        fitDesignRect(cr, 160, 80, 420, 900, 46, 120, w - 92, h - 280,
                      [](cairo_t* cr) { drawDressScene(cr, brideLook()); });
    }
    cairo_restore(cr);
    // Drawn after the clip is lifted, so the full 6 pixel stroke covers the picture's cut edge.
    roundRect(cr, 46, 120, w - 92, h - 280, 22);
    strokeWith(cr, palette::white(), 6);
    // Header and caption.
    pillButton(cr, w / 2 - 150, 34, 300, 70, palette::hotPink());
    noteShape(cr, w / 2 - 150, 34, 300, 70);
    // Starts where the picture ends (h - 160) and stops at the tinted panel's lower edge (h - 28):
    // 540 to 672 on a card 700 high.
    noteShape(cr, 22, h - 160, w - 44, 132);  // the card's face below the picture
    label(cr, "LEVEL " + std::to_string(level), w / 2, 69, 40, 260);
    label(cr, names[level - 1], w / 2, h - 116, 56, w - 100, palette::white(), palette::deepPurple());
    label(cr, "TAP TO PLAY", w / 2, h - 62, 26, w - 140, palette::deepPurple(), palette::white());
}

// 24 wedges of 7.5 degrees with equal gaps between them. They fade to nothing at radius c, where
// they reach the image's edge, so no rim shows.
void rays(const Image& img) {
    cairo_t* cr = img.cr();
    const double c = img.width() / 2.0;
    for (int i = 0; i < 24; ++i) {
        const double a0 = i * 2 * M_PI / 24, a1 = a0 + M_PI / 24;
        // Starting at the centre makes cairo_arc join it to the arc's start with a line; closing
        // the path adds the wedge's other side.
        cairo_move_to(cr, c, c);
        cairo_arc(cr, c, c, c, a0, a1);
        cairo_close_path(cr);
        fillRadial(cr, c, c, c, hex(0xFFFFFF, 0.45), hex(0xFFFFFF, 0));
    }
}

void progressBack(const Image& img) {
    cairo_t* cr = img.cr();
    const double w = img.width(), h = img.height();
    roundRect(cr, 4, 6, w - 8, h - 10, (h - 10) / 2);
    fillWith(cr, hex(0x3A2050, 0.25));
    roundRect(cr, 4, 4, w - 8, h - 10, (h - 10) / 2);
    fillAndStroke(cr, palette::white(), palette::purple(), 4);
    // The trough the bar runs in: for a 540 x 64 image it is 520 wide, the width Progress_bar.png
    // is registered with, so the two sizes belong together.
    roundRect(cr, 10, 10, w - 20, h - 22, (h - 22) / 2);
    fillWith(cr, palette::lavender().darker(0.06));
}

void progressBar(const Image& img) {
    cairo_t* cr = img.cr();
    const double w = img.width(), h = img.height();
    roundRect(cr, 0, 0, w, h, h / 2);
    // Keeps the bar's outline, which the fill clears, so it can serve as the clip below. The copy
    // is owned here and is freed at the end.
    cairo_path_t* p = cairo_copy_path(cr);
    fillGradient(cr, 0, 0, palette::rose().lighter(0.3), 0, h, palette::hotPink());
    cairo_save(cr);
    cairo_append_path(cr, p);
    cairo_clip(cr);
    // Slanted stripes, 18 wide every 36, lean right by the bar's height. Starting at -h puts the
    // first stripe's top corner at x = 0, so the left end is not left bare.
    for (double x = -h; x < w + h; x += 36) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + 18, h);
        cairo_line_to(cr, x + 18 + h, 0);
        cairo_line_to(cr, x + h, 0);
        cairo_close_path(cr);
        fillWith(cr, hex(0xFFFFFF, 0.25));
    }
    cairo_rectangle(cr, 0, 3, w, h * 0.3);
    fillWith(cr, hex(0xFFFFFF, 0.3));
    cairo_restore(cr);
    cairo_path_destroy(p);
}

}  // namespace

// Only registers recipes; the drawing runs later, when a recipe's function is called. So the
// lambdas copy what they need, such as the loop's level and direction, and hold no reference to
// locals.
void addScreenArt(Pack& pack) {
    // Title screen.
    pack.image("MS_BG.png", 768, 1024, titleBackground, true);
    pack.image("MS_character.png", 330, 710, [](const Image& img) {
        // Leaves 4 pixels free all round, since this image may not touch its edges. Height decides
        // the scale: 702 / 890 is about 0.79.
        fitDesignRect(img.cr(), 170, 78, 400, 890, 4, 4, 322, 702, [](cairo_t* cr) { drawDressScene(cr, brideLook()); });
    });
    pack.image("MS_Title.png", 560, 200, title);
    pack.image("MS_Play_Button.png", 250, 130, [](const Image& img) {
        cairo_t* cr = img.cr();
        pillButton(cr, 6, 6, 238, 116, hex(0x58C98A));
        discButton(cr, 60, 63, 36, palette::white());
        iconPlay(cr, 63, 63, 46, hex(0x36A56A));
        // The word in the pill's part right of the disc, with room on both sides.
        const double x0 = 60 + 36 + 14, x1 = 244 - 22;
        // The free part runs from x = 110 to 222. The word is centred at 166 and gets 100 of the
        // 112 pixels.
        noteShape(cr, x0, 22, x1 - x0, 84);
        label(cr, "PLAY", (x0 + x1) / 2, 63, 44, x1 - x0 - 12);
    });
    pack.image("Speaker_On.png", 120, 120, [](const Image& img) {
        roundIconButton(img, palette::purple(), "SOUND", [](cairo_t* cr, double x, double y, double s) {
            iconSpeaker(cr, x, y, s * 0.9, true, palette::white());
        });
    });
    pack.image("Speaker_OFF.png", 120, 120, [](const Image& img) {
        roundIconButton(img, hex(0x9A92A8), "OFF", [](cairo_t* cr, double x, double y, double s) {
            iconSpeaker(cr, x, y, s * 0.9, false, palette::white());
        });
    });
    pack.image("MS_star.png", 120, 120, [](const Image& img) {
        roundIconButton(img, palette::gold(), "RATE", [](cairo_t* cr, double x, double y, double s) {
            star(cr, x, y, s * 0.42, s * 0.18, 5, -M_PI / 2);
            fillAndStroke(cr, palette::white(), hex(0xD09A1E), 2);
        });
    });
    pack.image("Btn_more_app.png", 90, 90, [](const Image& img) {
        roundIconButton(img, hex(0x3DB5D6), "MORE", [](cairo_t* cr, double x, double y, double s) {
            iconApps(cr, x, y, s * 0.8, palette::white());
        });
    });

    // Level selection.
    pack.image("LS_bg.png", 768, 1024, [](const Image& img) {
        backdrop(img, hex(0xC9A8EA), hex(0xF7B8D2), 505);
        hearts(img.cr(), 9, 18, 768, 1024);
    }, true);
    pack.image("LS_Rays.png", 1300, 1300, rays, true);
    pack.image("Btn_Home.png", 96, 96, [](const Image& img) {
        roundIconButton(img, palette::hotPink(), "HOME", [](cairo_t* cr, double x, double y, double s) {
            iconHome(cr, x, y, s * 0.85, palette::white());
        });
    });
    for (int level = 1; level <= 3; ++level)
        pack.image("LS_Level_" + std::to_string(level) + ".png", 540, 700,
                   [level](const Image& img) { levelCard(img, level); });
    for (bool right : {true, false}) {
        // Light keys with dark arrows, like the tool panels' arrows: dimmed (180) the dark fades.
        pack.image(right ? "LS_Next.png" : "LS_Pre.png", 90, 120, [right](const Image& img) {
            cairo_t* cr = img.cr();
            roundRect(cr, 7, 9, 78, 106, 26);
            fillWith(cr, hex(0x2A1840, 0.35));
            roundRect(cr, 5, 5, 78, 106, 26);
            fillGradient(cr, 0, 5, palette::white(), 0, 111, palette::lavender());
            roundRect(cr, 5, 5, 78, 106, 26);
            strokeWith(cr, palette::deepPurple(), 4);
            chevron(cr, 44, 58, 52, right, hex(0x3A2456), 13);
        });
    }

    // Ad-loading screen (with "MS_BG.png" and "MS_Title.png").
    pack.image("Progress_back.png", 540, 64, progressBack);
    // The bar fills its image from edge to edge, hence the permission to touch them.
    pack.image("Progress_bar.png", 520, 44, progressBar, true);

    // The activities' overlay buttons.
    auto overlayButton = [&pack](const char* file, const Rgba& base, const char* name,
                                 std::function<void(cairo_t*, double, double, double)> icon) {
        // `icon` is a parameter that ends with this call, so the recipe must keep its own copy.
        pack.image(file, 96, 96, [base, name, icon](const Image& img) { roundIconButton(img, base, name, icon); });
    };
    overlayButton("Btn_setting.png", palette::purple(), "SETTINGS",
                  [](cairo_t* cr, double x, double y, double s) { iconGear(cr, x, y, s * 0.8, palette::white()); });
    overlayButton("Btn_share.png", hex(0x3D9BE0), "SHARE",
                  [](cairo_t* cr, double x, double y, double s) { iconShare(cr, x, y, s * 0.75, palette::white()); });
    overlayButton("Btn_Menu.png", palette::hotPink(), "MENU",
                  [](cairo_t* cr, double x, double y, double s) { iconMenu(cr, x, y, s * 0.8, palette::white()); });
    overlayButton("Btn_sound_on.png", hex(0x36B87A), "SOUND", [](cairo_t* cr, double x, double y, double s) {
        iconSpeaker(cr, x, y, s * 0.8, true, palette::white());
    });
    overlayButton("Btn_sound_off.png", hex(0x9A92A8), "OFF", [](cairo_t* cr, double x, double y, double s) {
        iconSpeaker(cr, x, y, s * 0.8, false, palette::white());
    });
}

}  // namespace assets
