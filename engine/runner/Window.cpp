#include "engine/runner/Window.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <cairo.h>

#include "engine/platform/Ads.h"
#include "engine/runner/FrameImage.h"
#include "engine/render/Renderer.h"
#include "engine/runner/BrowserLoop.h"
#include "engine/runner/Session.h"
#include "engine/runner/XErrors.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// 32-bit pixels with red, green and blue where cairo's RGB24 has them (the top byte unused).
bool isCairoRgb24(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    // Cairo writes to the pixels directly, so a surface that needs locking is refused, as is a row
    // length that is not a whole number of 32-bit pixels, which cairo does not accept as a stride.
    return f && f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF &&
           s->pitch % 4 == 0 && !SDL_MUSTLOCK(s);
}

// `width` × `height` scaled down, its shape kept, until it fits within maxW × maxH.
void fitWithin(int& width, int& height, int maxW, int maxH) {
    if (maxW < 1 || maxH < 1 || (width <= maxW && height <= maxH)) return;
    const double s = std::min(double(maxW) / width, double(maxH) / height);
    width = std::max(1, int(std::floor(width * s)));
    height = std::max(1, int(std::floor(height * s)));
}

}  // namespace

std::unique_ptr<Window> Window::open(Size frame, double scale, std::string* error) {
    std::unique_ptr<Window> w(new Window());
    w->frame_ = frame;
    // Every frame is drawn by cairo on the CPU, so the window only hands finished pixels to the
    // screen. Its own surface (SDL_GetWindowSurface: shared memory with the X server) is drawn
    // on directly; a GL renderer without a GPU (software GL, as under Xvfb) cost about 2 ms a
    // frame and some 90 MB. SDL_RENDER_DRIVER still chooses a renderer, drawn through one
    // streaming texture, as does a window surface whose pixels are not cairo's.
    const bool rendererAsked = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int width = std::max(1, int(std::lround(frame.width * scale)));
    int height = std::max(1, int(std::lround(frame.height * scale)));
    // No larger than the screen's usable area (without its panels), in the frame's shape.
    SDL_Rect usable;
    const bool fits = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    if (fits) fitWithin(width, height, usable.w, usable.h);
    w->window_ = SDL_CreateWindow("Corvalis", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // Its frame (title bar, borders) counts too, where the window manager says how large it is.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (fits && SDL_GetWindowBordersSize(w->window_, &top, &left, &bottom, &right) == 0 &&
        (width + left + right > usable.w || height + top + bottom > usable.h)) {
        fitWithin(width, height, usable.w - left - right, usable.h - top - bottom);
        SDL_SetWindowSize(w->window_, width, height);
        SDL_SetWindowPosition(w->window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    SDL_SetWindowMinimumSize(w->window_, 1, 1);
    xerrors::install();
#ifdef __EMSCRIPTEN__
    // The page's canvas: the frame is drawn into a surface of cairo's own layout, which the
    // present hands to the canvas itself (SDL's would be converted again in JavaScript).
    if (!rendererAsked) return w;
#endif
    if (!rendererAsked) {
        SDL_Surface* s = SDL_GetWindowSurface(w->window_);
        if (s && isCairoRgb24(s)) return w;
    }
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        if (error) *error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    return w;
}

// The caller borrows the surface and must not free it: it belongs to SDL or, in the browser, to
// ownSurface_. A resize replaces it, so it is asked for again before each use rather than kept.
SDL_Surface* Window::drawingSurface(int w, int h) {
#ifdef __EMSCRIPTEN__
    if (!ownSurface_ || ownSurface_->w != w || ownSurface_->h != h) {
        if (ownSurface_) SDL_FreeSurface(ownSurface_);
        ownSurface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    }
    return ownSurface_;
#else
    (void)w;
    (void)h;
    return SDL_GetWindowSurface(window_);
#endif
}

// `rects` are in surface pixels; null stands for the whole surface.
void Window::showSurface(const SDL_Rect* rects, int count) {
#ifdef __EMSCRIPTEN__
    presentToCanvas(static_cast<const std::uint32_t*>(windowSurface_->pixels), windowSurface_->w, windowSurface_->h,
                    windowSurface_->pitch, rects, count);
#else
    if (rects) SDL_UpdateWindowSurfaceRects(window_, rects, count);
    else SDL_UpdateWindowSurface(window_);
#endif
}

// The canvases go first, since they may wrap the surface's pixels and the Renderer may still hold
// one as its target. Then the texture goes before its renderer, and the renderer before its
// window. The null checks serve an open that failed halfway.
Window::~Window() {
    dropCanvas();
    if (ownSurface_) SDL_FreeSurface(ownSurface_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

Vec2 Window::toDrawable(Vec2 p) const {
    // Mouse positions are in window coordinates; on high-density screens the drawable has more
    // pixels than the window has coordinates.
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    drawableSize(dw, dh);
    if (ww <= 0 || wh <= 0) return p;
    // For example, in a window 540 coordinates wide with 1080 drawable pixels, x = 100 becomes
    // 200.
    return {p.x * float(dw) / float(ww), p.y * float(dh) / float(wh)};
}

void Window::drawableSize(int& w, int& h) const {
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    else SDL_GetWindowSizeInPixels(window_, &w, &h);
}

// The largest centred rectangle of the frame's proportions, in drawable pixels. A 1080x1920 frame
// in a 1000x960 drawable gets s = min(0.926, 0.5) = 0.5, so it is 540x960 at x = 230, y = 0.
// Callers must expect an empty rectangle when either size is empty.
Rect Window::frameRect() const {
    int dw = 0, dh = 0;
    drawableSize(dw, dh);
    if (dw <= 0 || dh <= 0 || frame_.width <= 0 || frame_.height <= 0) return Rect::ZERO;
    const double s = std::min(dw / double(frame_.width), dh / double(frame_.height));
    const double w = frame_.width * s, h = frame_.height * s;
    return Rect(float((dw - w) / 2), float((dh - h) / 2), float(w), float(h));
}

// Undoes the scaling of frameRect. With the 1080x1920 frame shown 540 wide at x = 230, drawable x
// = 500 gives (500 - 230) * 1080 / 540 = 540. Without clamping, a point in the bars returns false
// though framePoint is still written; with it, the point moves to the nearest edge and counts as
// good. An empty frame rectangle returns false and leaves framePoint alone.
bool Window::windowToFrame(Vec2 windowPoint, Vec2& framePoint, bool clampToFrame) const {
    const Rect r = frameRect();
    if (r.size.width <= 0 || r.size.height <= 0) return false;
    const Vec2 d = toDrawable(windowPoint);
    Vec2 f{(d.x - r.origin.x) * frame_.width / r.size.width, (d.y - r.origin.y) * frame_.height / r.size.height};
    const bool in = f.x >= 0 && f.y >= 0 && f.x <= frame_.width && f.y <= frame_.height;
    if (clampToFrame) {
        f.x = std::clamp(f.x, 0.0f, frame_.width);
        f.y = std::clamp(f.y, 0.0f, frame_.height);
    }
    framePoint = f;
    return in || clampToFrame;
}

void Window::toggleFullScreen() {
    if (!isFullScreen()) {
        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        // The size it had, where the window system does not give it back by itself.
        if (windowedWidth_ > 0 && windowedHeight_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    }
    exposed_ = true;
}

bool Window::isFullScreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

bool Window::setIcon(const std::string& pngFile) {
#ifdef __EMSCRIPTEN__
    (void)pngFile;
    return false;  // the page's icon is its own (the manifest's)
#else
    cairo_surface_t* png = cairo_image_surface_create_from_png(pngFile.c_str());
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(png);
        return false;
    }
    // cairo's pixels are premultiplied by their alpha; an icon's are not.
    cairo_surface_flush(png);
    const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (icon) {
        const unsigned char* src = cairo_image_surface_get_data(png);
        const int stride = cairo_image_surface_get_stride(png);
        for (int y = 0; y < h; ++y) {
            const auto* in = reinterpret_cast<const std::uint32_t*>(src + y * stride);
            auto* out = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(icon->pixels) + y * icon->pitch);
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = in[x], a = p >> 24;
                auto channel = [&](int shift) {
                    const std::uint32_t c = (p >> shift) & 0xFF;
                    return a ? std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) : 0;
                };
                out[x] = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
            }
        }
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
    cairo_surface_destroy(png);
    return icon != nullptr;
#endif
}

void Window::dropCanvas() {
    // The Renderer is shared, so its target is cleared only if it is this window's canvas, and
    // before that canvas is destroyed.
    if (Renderer::instance().windowTarget() == frameCanvas_) Renderer::instance().setWindowTarget(nullptr);
    if (frameCanvas_) cairo_surface_destroy(frameCanvas_);
    if (canvas_) cairo_surface_destroy(canvas_);
    frameCanvas_ = canvas_ = nullptr;
    // Only forgotten, not freed: the window surface is borrowed. The zeroed sizes below make the
    // next ensureCanvas build anew.
    windowSurface_ = nullptr;
    canvasW_ = canvasH_ = 0;
}

// Makes the canvases fit the window and returns false when there is nothing to draw on. Canvases
// that still fit are kept; a change of surface, size or frame position replaces them all, as they
// may point into the old pixels.
bool Window::ensureCanvas(int w, int h) {
    // The window surface goes when the window is resized: asking for it again makes the new one.
    SDL_Surface* surface = renderer_ ? nullptr : drawingSurface(w, h);
    if (!renderer_ && (!surface || !isCairoRgb24(surface))) {
        dropCanvas();
        return false;
    }
    // The surface's own size wins over the one asked for, because the canvases must not reach
    // outside its memory.
    if (surface) {
        w = surface->w;
        h = surface->h;
    }
    const Rect r = frameRect();
    const int fx = int(std::lround(r.origin.x)), fy = int(std::lround(r.origin.y));
    // Cut to what remains right of and below the origin, so that rounding, or a surface smaller
    // than the drawable frameRect measured, cannot push the frame past the edge.
    const int fw = std::min(w - fx, int(std::lround(r.size.width))), fh = std::min(h - fy, int(std::lround(r.size.height)));
    Renderer& renderer = Renderer::instance();
    if (frameCanvas_ && surface == windowSurface_ && w == canvasW_ && h == canvasH_ && fx == frameX_ && fy == frameY_ &&
        fw == frameW_ && fh == frameH_) {
        renderer.setWindowTarget(frameCanvas_);  // again, after a reset of the renderer
        return true;
    }
    dropCanvas();
    if (renderer_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture_) return false;
    }
    windowSurface_ = surface;
    canvasW_ = w;
    canvasH_ = h;
    frameX_ = fx;
    frameY_ = fy;
    frameW_ = fw;
    frameH_ = fh;
    // Tells draw to have the whole frame drawn, since the new canvas holds none.
    canvasFresh_ = true;
    auto* pixels = surface ? static_cast<unsigned char*>(surface->pixels) : nullptr;
    // Covers the whole window, for bars and overlays. It exists only when drawing directly; with a
    // renderer, draw wraps the locked texture instead.
    if (surface) canvas_ = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, w, h, surface->pitch);
    // Still a success: frameCanvas_ stays null, and the later steps check for that before touching
    // the frame.
    if (fw < 1 || fh < 1) return true;  // a window too small for a frame pixel: bars only
    if (surface) {
        // A view into the same pixels, starting at the frame's corner and keeping the surface's
        // row length. With a pitch of 4000 bytes, a corner at (230, 10) lies 10 * 4000 + 230 * 4 =
        // 40920 bytes in.
        frameCanvas_ = cairo_image_surface_create_for_data(pixels + std::ptrdiff_t(fy) * surface->pitch + fx * 4,
                                                           CAIRO_FORMAT_RGB24, fw, fh, surface->pitch);
    } else {
        frameCanvas_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, fw, fh);
    }
    renderer.setWindowTarget(frameCanvas_);
    return true;
}

void Window::drawOverlays(cairo_t* cr, int dw, int dh, double now) {
    // The bars beside the frame.
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
    cairo_rectangle(cr, 0, 0, dw, dh);
    if (frameCanvas_) cairo_rectangle(cr, frameX_, frameY_, frameW_, frameH_);  // the hole the frame shows through
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);

    if (frameCanvas_) {
        // The ads over the frame, in frame pixels.
        cairo_save(cr);
        cairo_rectangle(cr, frameX_, frameY_, frameW_, frameH_);
        cairo_clip(cr);
        cairo_translate(cr, frameX_, frameY_);
        cairo_scale(cr, frameW_ / frame_.width, frameH_ / frame_.height);
        drawAdsOver(cr, frame_, now);
        cairo_restore(cr);
    }

    drawDialog(cr, dw, dh);
}

void Window::draw(double now) {
    // An X error since the last frame (a put of the frame the server refused): shown again.
    if (xerrors::take() > 0) exposed_ = true;
    if (minimised_) return;
    int dw = 0, dh = 0;
    drawableSize(dw, dh);
    if (dw <= 0 || dh <= 0 || !ensureCanvas(dw, dh)) return;
    dw = canvasW_;
    dh = canvasH_;
    Renderer& renderer = Renderer::instance();
    // Nothing on screen changed: the window keeps what it shows, and costs nothing this frame.
    const AdsPlugin& ads = AdsPlugin::instance();
    const Shown showing{renderer.windowFrameVersion(), dw, dh, ads.isBannerVisible() ? ads.getBannerHeight() : -1,
                        dialogSerial_, ads.fullScreenPlacement(now)};
    if (!exposed_ && !canvasFresh_ && showing == shown_) return;
    // The window's pixels may be gone (exposed, shown again, resized, on another screen) or the
    // canvas is new: the whole frame is drawn and shown, not only what changed in it.
    const bool lost = exposed_ || canvasFresh_;
    if (frameCanvas_ && (lost || (!renderer_ && renderer.windowFrameVersion() == framePresented_))) {
        // A new canvas has no frame yet; and drawn on directly, the frame's pixels lie under the
        // ads and dialog drawn over them last time: when those changed and the frame did not,
        // it is drawn again.
        renderer.redrawWindowFrame();
        renderer.renderFrame(true);
    }
    const bool overlaysAsBefore = showing.width == shown_.width && showing.height == shown_.height &&
                                  showing.banner == shown_.banner && showing.dialogs == shown_.dialogs &&
                                  showing.fullScreenAd == shown_.fullScreenAd;
    shown_ = {renderer.windowFrameVersion(), dw, dh, showing.banner, showing.dialogs, showing.fullScreenAd};
    framePresented_ = renderer.windowFrameVersion();
    exposed_ = false;
    canvasFresh_ = false;

    const Renderer::Damage damage = renderer.takeWindowDamage();
    const bool presented =
        renderer_ ? presentThroughTexture(dw, dh, now) : presentOnSurface(dw, dh, now, damage, lost || !overlaysAsBefore);
    if (presented) ++presents_;
}

// The frame is already in the window's pixels: the bars and overlays go over it, and SDL hands
// the surface to the screen, only the damaged boxes and the ads over them when nothing else
// changed (`whole`: the whole window).
bool Window::presentOnSurface(int dw, int dh, double now, const Renderer::Damage& damage, bool whole) {
    Renderer& renderer = Renderer::instance();
    PixelBox ads;
    {
        cairo_t* cr = cairo_create(canvas_);
        drawOverlays(cr, dw, dh, now);
        cairo_destroy(cr);
        cairo_surface_flush(canvas_);
        // What the overlays drew over the frame is drawn again with the next frame.
        if (frameCanvas_) {
            const Rect box = adsOverBox(frame_, now);
            const double sx = frameW_ / frame_.width, sy = frameH_ / frame_.height;
            ads = pixelBoxOf({float(box.origin.x * sx), float(box.origin.y * sy), float(box.size.width * sx),
                              float(box.size.height * sy)},
                             1, {0, 0, frameW_, frameH_});
            renderer.windowTargetDrawnOver(dialogs_.empty() ? ads : PixelBox{0, 0, frameW_, frameH_});
        }
    }
    if (!whole && !damage.whole && frameCanvas_ && dialogs_.empty()) {
        // Only the frame's damaged boxes and the ads over them changed on screen.
        std::vector<SDL_Rect> rects;
        for (const PixelBox& b : damage.boxes) rects.push_back({frameX_ + b.x0, frameY_ + b.y0, b.x1 - b.x0, b.y1 - b.y0});
        if (!ads.empty()) rects.push_back({frameX_ + ads.x0, frameY_ + ads.y0, ads.x1 - ads.x0, ads.y1 - ads.y0});
        if (!rects.empty()) showSurface(rects.data(), int(rects.size()));
    } else {
        showSurface(nullptr, 0);
    }
    return true;
}

// Through SDL's renderer: the frame and the overlays drawn into one streaming texture, which the
// renderer presents. False when the texture cannot be had this frame.
bool Window::presentThroughTexture(int dw, int dh, double now) {
    void* pixels = nullptr;
    int pitch = 0;
    if (!texture_ || SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
    // ARGB8888 texels are cairo's native-endian ARGB32 words.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels), CAIRO_FORMAT_RGB24, dw, dh, pitch);
    cairo_t* cr = cairo_create(surface);
    if (frameCanvas_) {
        // The one copy of this path: the frame, drawn at its shown size, into the texture.
        cairo_surface_flush(frameCanvas_);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, frameCanvas_, frameX_, frameY_);
        cairo_rectangle(cr, frameX_, frameY_, frameW_, frameH_);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    drawOverlays(cr, dw, dh, now);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    SDL_UnlockTexture(texture_);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return true;
}

// Seconds per screen refresh: 144 Hz gives about 0.0069. SDL reports 0 for an unknown rate, so
// that and other rates outside 20 to 500 fall back to 1/60, which also avoids dividing by zero.
double Window::refreshInterval() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 20 && mode.refresh_rate <= 500)
        return 1.0 / mode.refresh_rate;
    return 1.0 / 60;
}

}  // namespace engine
