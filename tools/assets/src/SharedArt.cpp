/*
 * Wraps drawing code into painters that take an image, and maps between face space, design points
 * and pixels. placed and onFace set up the coordinates before running the art, shrunkFrom paints a
 * larger image and scales it down, and thumbnail frames art that fitDesignRect has fitted into a
 * box. The returned painters hold copies of their arguments, so they can run after the caller has
 * returned. fitDesignRect restores the cairo state it changes but leaves clipping to its callers.
 */
#include "SharedArt.h"

#include "Widgets.h"

#include <algorithm>

namespace assets {

ImageDraw placed(double cx, double cy, DrawFn fn) {
    return [=](const Image& img) {
        img.designSpace(cx, cy);
        fn(img.cr());
    };
}

ImageDraw shrunkFrom(int w, int h, ImageDraw draw) {
    return [=](const Image& img) {
        Image full(w, h);
        draw(full);
        cairo_surface_flush(full.surface());
        cairo_t* cr = img.cr();
        cairo_save(cr);
        img.pixelSpace();
        // One transparent pixel all round: the smoothing filter must not carry the art to the edge.
        cairo_translate(cr, 1, 1);
        // The axes scale separately. The shower icon goes from 120 by 100 to 110 by 92, which
        // gives 108 / 120 and 90 / 100, so 0.9 both ways; sizes of other proportions stretch the
        // art a little.
        cairo_scale(cr, (img.width() - 2.0) / w, (img.height() - 2.0) / h);
        cairo_set_source_surface(cr, full.surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    };
}

ImageDraw onFace(const FaceView& view, double cx, double cy, DrawFn fn) {
    return placed(cx, cy, [view, fn](cairo_t* cr) {
        // Applied after placed has set design space, so face points are turned into design points
        // first and into pixels second.
        view.apply(cr);
        fn(cr);
    });
}

void fitDesignRect(cairo_t* cr, double x, double y, double w, double h, double px, double py, double pw, double ph,
                   const DrawFn& fn) {
    // The smaller ratio lets the whole rectangle fit: 420 by 900 into 448 by 420 gives min(1.07,
    // 0.47) = 0.47. The minus in the scale below turns the upward design axis into the downward
    // pixel axis.
    const double s = std::min(pw / w, ph / h);
    cairo_save(cr);
    cairo_translate(cr, px + pw / 2, py + ph / 2);
    cairo_scale(cr, s, -s);
    cairo_translate(cr, -(x + w / 2), -(y + h / 2));
    fn(cr);
    cairo_restore(cr);
}

void addPanelArrows(Pack& pack) {
    for (bool right : {true, false}) {
        pack.image(right ? "Makeup_next2.png" : "Makeup_pre2.png", 50, 84, [right](const Image& img) {
            cairo_t* cr = img.cr();
            pillButton(cr, 3, 3, 44, 76, palette::hotPink());
            chevron(cr, 25, 41, 30, right, palette::white(), 7);
        });
    }
}

ImageDraw thumbnail(double x, double y, double w, double h, int number, DrawFn fn) {
    return [=](const Image& img) {
        cairo_t* cr = img.cr();
        roundRect(cr, 3, 3, 94, 94, 15);
        fillWith(cr, palette::white());
        roundRect(cr, 6, 6, 88, 88, 12);
        fillGradient(cr, 0, 6, palette::lavender(), 0, 94, palette::pink().lighter(0.4));
        // fn may draw past its rectangle, so the clip follows the inner card. It is lifted before
        // the frame and the number badge, which lie on top.
        cairo_save(cr);
        roundRect(cr, 6, 6, 88, 88, 12);
        cairo_clip(cr);
        fitDesignRect(cr, x, y, w, h, 6, 6, 88, 88, fn);
        cairo_restore(cr);
        roundRect(cr, 3, 3, 94, 94, 15);
        strokeWith(cr, palette::purple(), 3);
        circle(cr, 17, 83, 11);
        fillAndStroke(cr, palette::hotPink(), palette::white(), 2);
        text(cr, std::to_string(number), 17, 83, 12, palette::white());
    };
}

}  // namespace assets
