// The launcher icon: the bride's made-up face from the makeup scene on a rounded pink tile, drawn at
// any square size so that each hicolor size is rendered from the art rather than scaled from another,
// and once more as SVG paths (cairo's SVG surface) for the theme's scalable folder.
#include "Looks.h"
#include "Pack.h"
#include "Widgets.h"

#include <cairo-svg.h>

#include <stdexcept>

// gcc says __SANITIZE_ADDRESS__, clang (the fuzz preset) __has_feature(address_sanitizer).
#if defined(__SANITIZE_ADDRESS__)
#define CORVALIS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVALIS_LSAN 1
#endif
#endif
#if defined(CORVALIS_LSAN)
#include <sanitizer/lsan_interface.h>
#endif

namespace assets {

namespace {

// The icon in pixel space on a square of side s.
void drawAppIcon(cairo_t* cr, double s) {
    const double margin = s / 32, corner = s * 0.2;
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

}  // namespace

void drawAppIcon(const Image& img) {
    img.pixelSpace();
    drawAppIcon(img.cr(), img.width());
}

// The web app's maskable icon: the launcher crops it to its own shape (a circle, a squircle), so
// the tile's colour fills the whole square and the face stays inside the middle 80 %, the part
// every shape keeps.
void drawMaskableAppIcon(const Image& img) {
    img.pixelSpace();
    cairo_t* cr = img.cr();
    const double s = img.width(), inset = s * 0.14;
    cairo_rectangle(cr, 0, 0, s, s);
    fillGradient(cr, 0, 0, palette::pink(), 0, s, palette::hotPink());
    const MakeupLook look{3, 2, 5, 1, 2, 4, 9, 2, 1, 6};
    cairo_save(cr);
    cairo_arc(cr, s / 2, s / 2, s / 2 - inset, 0, 2 * 3.14159265358979);
    cairo_clip(cr);
    fitDesignRect(cr, 116, 250, 580, 580, inset, inset, s - 2 * inset, s - 2 * inset,
                  [look](cairo_t* cr) { drawMakeupScene(cr, look); });
    cairo_restore(cr);
}

std::vector<uint8_t> appIconSvg(double size) {
#if defined(CORVALIS_LSAN)
    // cairo 1.16's SVG surface loses a few hundred bytes of its own each time it lets go of a
    // group's recording surface; LeakSanitizer would stop the build for what it cannot fix.
    __lsan::ScopedDisabler cairoLeaksInSvgGroups;
#endif
    std::vector<uint8_t> out;
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* v = static_cast<std::vector<uint8_t>*>(closure);
        v->insert(v->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(write, &out, size, size);
    cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
    // User units are pixels of the nominal size, so that the file says width="256" height="256".
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    // SVG 1.1 has no operator for the art's cut-outs (the eye openings, the hair's face window), so
    // cairo embeds those layers as images: at twice the nominal size, sharp up to 512 px.
    cairo_surface_set_fallback_resolution(surface, 2 * 96, 2 * 96);
    cairo_t* cr = cairo_create(surface);
    drawAppIcon(cr, size);
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t finished = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("cannot draw the SVG icon: ") +
                                 cairo_status_to_string(status != CAIRO_STATUS_SUCCESS ? status : finished));
    return out;
}

}  // namespace assets
