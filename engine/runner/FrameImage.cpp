/*
 * Composes the picture the player sees, the renderer's frame with the ad overlays on top, and can
 * save it as a PNG. drawFrameAsShown and drawAdsOver draw onto a context the caller supplies.
 * frameAsShown renders a fresh frame and draws it onto a surface of its own, and writeFramePng
 * puts that surface into a file. The ad state is read from AdsPlugin on each call, so adsOverBox
 * and the drawing agree for the same frame, time and plug-in state.
 */
#include "engine/runner/FrameImage.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/platform/Ads.h"
#include "engine/platform/FileUtils.h"
#include "engine/graphics/Font.h"
#include "engine/render/Renderer.h"
#include "engine/runner/ShotWriter.h"

namespace engine {

namespace {

void centredText(cairo_t* cr, const char* text, double cx, double cy, double size) {
    cairo_set_font_face(cr, overlayFontFace());
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    // Centres the inked box rather than the pen position, hence the bearings. With cx 100, width
    // 40 and bearing 2 the pen starts at 78 and the ink spans 80 to 120.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, text);
}

// The simulated banner: a plain bar the height the plug-in reports, so that the game's banner
// arithmetic can be checked by eye (the squeezed scene must end right where the bar starts).
void drawBanner(cairo_t* cr, Size frame, int height, const std::string& placement) {
    // The bar is never taller than the frame and sits on its bottom edge: height 100 in a frame of
    // 720 starts at y 620.
    const double h = std::min<double>(height, frame.height), y = frame.height - h;
    cairo_rectangle(cr, 0, y, frame.width, h);
    cairo_set_source_rgb(cr, 0.96, 0.96, 0.93);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, y, frame.width, std::max(1.0, h * 0.04));
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.5);
    cairo_fill(cr);
    // Sizes follow the bar's height. For a bar of 100 the badge is 60 high and 84 wide from x 20,
    // so its text is centred at x 62.
    const double badge = h * 0.6;
    cairo_rectangle(cr, h * 0.2, y + h * 0.2, badge * 1.4, badge);
    cairo_set_source_rgb(cr, 0.95, 0.7, 0.1);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    centredText(cr, "AD", h * 0.2 + badge * 0.7, y + h * 0.5, badge * 0.6);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    const std::string caption = "Test banner \xe2\x80\x94 " + placement;
    centredText(cr, caption.c_str(), frame.width / 2 + h * 0.4, y + h * 0.5, h * 0.3);
}

void drawFullScreenAd(cairo_t* cr, Size frame, const std::string& placement) {
    cairo_rectangle(cr, 0, 0, frame.width, frame.height);
    // Not fully opaque, so the game stays faintly visible behind the ad.
    cairo_set_source_rgba(cr, 0.05, 0.05, 0.08, 0.9);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // The text scales with the frame's width: at 1280 a unit is 64, and the two lines sit one unit
    // above and below the middle.
    const double unit = frame.width / 20;
    centredText(cr, "Full-screen ad", frame.width / 2, frame.height / 2 - unit, unit * 1.2);
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.75);
    centredText(cr, ("(" + placement + ")").c_str(), frame.width / 2, frame.height / 2 + unit, unit * 0.8);
}

}  // namespace

cairo_font_face_t* overlayFontFace() {
    static const char* const kFiles[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
    };
    // The first path that exists wins, so the order is the preference.
    for (const char* f : kFiles)
        if (FileUtils::instance().isFileExist(f)) return FontCache::instance().face(f);
    // No system font where we expect one: cairo's own choice.
    static cairo_font_face_t* toy = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // Made once and held by the static for the life of the process; callers must not destroy it.
    return toy;
}

void drawFrameAsShown(cairo_t* cr, Size frame, double now) {
    const int w = int(std::lround(frame.width)), h = int(std::lround(frame.height));
    if (w <= 0 || h <= 0) return;
    cairo_save(cr);
    // Wrapped in save and restore so that no transform or clip set while presenting carries over
    // to the ads.
    Renderer::instance().present(cr, w, h);
    cairo_restore(cr);
    drawAdsOver(cr, frame, now);
}

void drawAdsOver(cairo_t* cr, Size frame, double now) {
    cairo_save(cr);
    const AdsPlugin& ads = AdsPlugin::instance();
    if (ads.isBannerVisible()) drawBanner(cr, frame, ads.getBannerHeight(), ads.bannerPlacement());
    const std::string full = ads.fullScreenPlacement(now);
    // Drawn after the banner, so a full-screen ad covers it.
    if (!full.empty()) drawFullScreenAd(cr, frame, full);
    cairo_restore(cr);
}

Rect adsOverBox(Size frame, double now) {
    const AdsPlugin& ads = AdsPlugin::instance();
    // The full-screen ad is asked first because its box contains the banner's.
    if (!ads.fullScreenPlacement(now).empty()) return {0, 0, frame.width, frame.height};
    if (!ads.isBannerVisible()) return {};
    // The same limit as in drawBanner; change both together or the box no longer matches the bar.
    const float h = std::min<float>(float(ads.getBannerHeight()), frame.height);
    return {0, frame.height - h, frame.width, h};
}

// The caller owns the surface returned and must destroy it.
cairo_surface_t* frameAsShown(Size frame, double now, std::string* error) {
    const int w = int(std::lround(frame.width)), h = int(std::lround(frame.height));
    if (w <= 0 || h <= 0) {
        if (error) *error = "the frame has no pixels";
        return nullptr;
    }
    // drawFrameAsShown only presents the last rendered frame, so a fresh one has to be rendered
    // first.
    Renderer::instance().renderFrame();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    drawFrameAsShown(cr, frame, now);
    // A drawing error leaves the context unusable and the image blank: say so, write nothing.
    const cairo_status_t drawn = cairo_status(cr);
    // The status had to be read before this call, which gives up the context.
    cairo_destroy(cr);
    if (drawn != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        if (error) *error = std::string("the frame could not be drawn (") + cairo_status_to_string(drawn) + ")";
        return nullptr;
    }
    // Cairo requires a flush before a surface's pixels are read directly.
    cairo_surface_flush(surface);
    return surface;
}

bool writeFramePng(const std::string& path, Size frame, double now, std::string* error) {
    cairo_surface_t* surface = frameAsShown(frame, now, error);
    if (!surface) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = std::strerror(errno);
        cairo_surface_destroy(surface);
        return false;
    }
    bool ok = writePngFast(surface, file, error, true);  // the frame goes after
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first.
    // An earlier error keeps its own message.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        if (error) *error = std::strerror(errno);
    }
    cairo_surface_destroy(surface);
    std::error_code ec;
    // The check for a regular file keeps a target such as /dev/null from being removed.
    if (!ok && std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);  // nothing cut off left
    return ok;
}

}  // namespace engine
