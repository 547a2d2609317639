/*
 * Turns drawing functions into image recipes and places finished art inside other pictures. The
 * functions returning an ImageDraw draw nothing themselves: they copy their arguments into a
 * closure that works once it is given an image. Shrinking and offsetting first draw into a
 * temporary image, with a FactMapping alive that tells where that art will land, then paint it in
 * pixel space. Fitting a design rectangle instead transforms the target's own context, and
 * thumbnails build on that.
 */
#include "SharedArt.h"

#include "Widgets.h"

#include <algorithm>
#include <cmath>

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
        {
            // Must state the same offset and scale as the painting below, and live only while
            // `draw` runs: the inner block ends it before the copy is painted.
            const FactMapping shrink(1, 1, (img.width() - 2.0) / w, (img.height() - 2.0) / h);
            draw(full);
        }
        cairo_surface_flush(full.surface());
        cairo_t* cr = img.cr();
        cairo_save(cr);
        img.pixelSpace();
        // One transparent pixel all round: the smoothing filter must not carry the art to the edge.
        cairo_translate(cr, 1, 1);
        // The axes scale separately, so art is distorted unless both sizes have nearly the same
        // proportions.
        cairo_scale(cr, (img.width() - 2.0) / w, (img.height() - 2.0) / h);
        cairo_set_source_surface(cr, full.surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    };
}

// Distance from the list's left edge to that of a thumb centred on the column, rounded to the
// nearest whole pixel.
int thumbMargin(double columnX, double listX) {
    return int(std::lround(columnX - kThumbSize / 2.0 - listX));
}

ImageDraw paddedThumb(ImageDraw card) {
    return offsetArt(kThumbSize, kThumbSize, 0, 0, "card", std::move(card));
}

ImageDraw offsetArt(int w, int h, double dx, double dy, const char* kind, ImageDraw draw) {
    return [=](const Image& img) {
        // Centred, then shifted: w = 100 in an image 120 wide with dx = 5 gives x = 15. An odd
        // difference in size gives a half pixel, which softens the copy.
        const double x = (img.width() - w) / 2.0 + dx, y = (img.height() - h) / 2.0 + dy;
        Image part(w, h);
        {
            const FactMapping paste(x, y, 1, 1);
            draw(part);
        }
        cairo_surface_flush(part.surface());
        cairo_t* cr = img.cr();
        cairo_save(cr);
        img.pixelSpace();
        cairo_set_source_surface(cr, part.surface(), x, y);
        cairo_paint(cr);
        noteBox(cr, kind, x, y, w, h);
        cairo_restore(cr);
    };
}

// The view is applied on top of the design space, so `fn` draws in the face's own coordinates.
ImageDraw onFace(const FaceView& view, double cx, double cy, DrawFn fn) {
    return placed(cx, cy, [view, fn](cairo_t* cr) {
        view.apply(cr);
        fn(cr);
    });
}

void fitDesignRect(cairo_t* cr, double x, double y, double w, double h, double px, double py, double pw, double ph,
                   const DrawFn& fn) {
    // The smaller ratio keeps the whole rectangle visible, centred in the target; w and h must not
    // be zero. Nothing is clipped here, so callers clip if art may spill over.
    const double s = std::min(pw / w, ph / h);
    cairo_save(cr);
    cairo_translate(cr, px + pw / 2, py + ph / 2);
    // The negative y scale turns design coordinates, y upward, into pixels, y downward.
    cairo_scale(cr, s, -s);
    cairo_translate(cr, -(x + w / 2), -(y + h / 2));
    fn(cr);
    cairo_restore(cr);
}

void addPanelArrows(Pack& pack) {
    for (bool right : {true, false}) {
        // A light key with a dark arrow: at full opacity the dark arrow stands out, faded to the
        // disabled opacity (150) nothing dark is left and the key sinks into the panel.
        pack.image(right ? "Makeup_next2.png" : "Makeup_pre2.png", 50, 84, [right](const Image& img) {
            cairo_t* cr = img.cr();
            roundRect(cr, 4, 6, 42, 74, 16);
            fillWith(cr, hex(0x2A1840, 0.35));
            roundRect(cr, 3, 3, 42, 74, 16);
            fillGradient(cr, 0, 3, palette::white(), 0, 77, palette::lavender());
            roundRect(cr, 3, 3, 42, 74, 16);
            strokeWith(cr, palette::deepPurple(), 3);
            chevron(cr, 24, 40, 34, right, hex(0x3A2456), 9);
        });
    }
}

// The numbers assume a 100 x 100 image. The art is clipped to the inner panel, and the frame comes
// last, over its edge.
ImageDraw thumbnail(double x, double y, double w, double h, int number, DrawFn fn) {
    (void)number;  // the pictures tell the items apart; no number to squint at
    return [=](const Image& img) {
        cairo_t* cr = img.cr();
        roundRect(cr, 3, 3, 94, 94, 15);
        fillWith(cr, palette::white());
        roundRect(cr, 6, 6, 88, 88, 12);
        fillGradient(cr, 0, 6, palette::lavender(), 0, 94, palette::pink().lighter(0.4));
        cairo_save(cr);
        roundRect(cr, 6, 6, 88, 88, 12);
        cairo_clip(cr);
        fitDesignRect(cr, x, y, w, h, 6, 6, 88, 88, fn);
        cairo_restore(cr);
        roundRect(cr, 3, 3, 94, 94, 15);
        strokeWith(cr, palette::purple(), 3);
    };
}

}  // namespace assets
