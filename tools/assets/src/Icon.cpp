// The launcher icon: the bride's made-up face from the makeup scene on a rounded pink tile, drawn at
// any square size so that each hicolor size is rendered from the art rather than scaled from another.
#include "Looks.h"
#include "Pack.h"
#include "Widgets.h"

namespace assets {

void drawAppIcon(const Image& img) {
    cairo_t* cr = img.cr();
    img.pixelSpace();
    const double s = img.width(), margin = s / 32, corner = s * 0.2;
    roundRect(cr, margin, margin, s - 2 * margin, s - 2 * margin, corner);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    fillGradient(cr, 0, 0, palette::pink(), 0, s, palette::hotPink());
    // The face with its hair, a little cropped, the same look as the makeup level's card.
    const MakeupLook look{3, 2, 5, 1, 2, 4, 9, 2, 1, 6};
    fitDesignRect(cr, 116, 250, 580, 580, margin, margin, s - 2 * margin, s - 2 * margin,
                  [look](cairo_t* cr) { drawMakeupScene(cr, look); });
    cairo_restore(cr);
    roundRect(cr, margin, margin, s - 2 * margin, s - 2 * margin, corner);
    strokeWith(cr, palette::white(), std::max(1.0, s / 40));
}

}  // namespace assets
