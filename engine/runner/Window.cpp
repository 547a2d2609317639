#include "engine/runner/Window.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <cairo.h>

#include "engine/base/TextWrap.h"
#include "engine/platform/Ads.h"
#include "engine/runner/FrameImage.h"
#include "engine/render/Renderer.h"
#include "engine/runner/BrowserLoop.h"
#include "engine/runner/Session.h"
#include "engine/runner/XErrors.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

void textAt(cairo_t* cr, const std::string& text, double x, double baseline) {
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text.c_str());
}

double textWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance;
}

void roundedRect(cairo_t* cr, const Rect& r, double radius) {
    const double x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    radius = std::min({radius, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// 32-bit pixels with red, green and blue where cairo's RGB24 has them (the top byte unused).
bool isCairoRgb24(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return f && f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF &&
           s->pitch % 4 == 0 && !SDL_MUSTLOCK(s);
}

bool inside(const Rect& r, Vec2 p) {
    return r.size.width > 0 && p.x >= r.getMinX() && p.x <= r.getMaxX() && p.y >= r.getMinY() && p.y <= r.getMaxY();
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

void Window::showSurface(const SDL_Rect* rects, int count) {
#ifdef __EMSCRIPTEN__
    presentToCanvas(static_cast<const std::uint32_t*>(windowSurface_->pixels), windowSurface_->w, windowSurface_->h,
                    windowSurface_->pitch, rects, count);
#else
    if (rects) SDL_UpdateWindowSurfaceRects(window_, rects, count);
    else SDL_UpdateWindowSurface(window_);
#endif
}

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
    return {p.x * float(dw) / float(ww), p.y * float(dh) / float(wh)};
}

void Window::drawableSize(int& w, int& h) const {
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    else SDL_GetWindowSizeInPixels(window_, &w, &h);
}

Rect Window::frameRect() const {
    int dw = 0, dh = 0;
    drawableSize(dw, dh);
    if (dw <= 0 || dh <= 0 || frame_.width <= 0 || frame_.height <= 0) return Rect::ZERO;
    const double s = std::min(dw / double(frame_.width), dh / double(frame_.height));
    const double w = frame_.width * s, h = frame_.height * s;
    return Rect(float((dw - w) / 2), float((dh - h) / 2), float(w), float(h));
}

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

void Window::processEvents(Session& session) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e, session);
}

void Window::handleEvent(const SDL_Event& e, Session& h) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != windowId()) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                // The window system may have lost what the window showed: all of it is drawn
                // and shown again.
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    exposed_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    if (!h.isInBackground()) {
                        touchDown_ = false;
                        h.background();
                        backgroundByMinimise_ = true;
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimised_ = false;
                    exposed_ = true;
                    if (backgroundByMinimise_) {
                        backgroundByMinimise_ = false;
                        h.foreground();
                    }
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) mouseDown({float(e.button.x), float(e.button.y)}, h);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.state & SDL_BUTTON_LMASK) mouseMove({float(e.motion.x), float(e.motion.y)}, h);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) mouseUp({float(e.button.x), float(e.button.y)}, h);
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullScreen();
            break;
        case SDL_KEYUP: {
            const SDL_Keycode k = e.key.keysym.sym;
            if (isDialogOpen()) {
                if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_y) closeDialog(true);
                else if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_n) closeDialog(false);
                break;
            }
            if (k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK) h.back();
            break;
        }
        default:
            break;
    }
}

void Window::mouseDown(Vec2 p, Session& h) {
    if (isDialogOpen()) {
        int dw = 0, dh = 0;
        drawableSize(dw, dh);
        const DialogLayout l = dialogLayout(dw, dh);
        const Vec2 d = toDrawable(p);
        if (inside(l.yes, d)) closeDialog(true);
        else if (inside(l.no, d)) closeDialog(false);
        return;
    }
    // A full-screen ad covers the game and takes the clicks meant for it.
    if (AdsPlugin::instance().isFullScreenAdVisible(h.now())) return;
    Vec2 f;
    if (touchDown_ || !windowToFrame(p, f, false)) return;  // the bars beside the frame are not the screen
    touchDown_ = true;
    h.down(Director::instance().convertToGL(f), 0);
}

void Window::mouseMove(Vec2 p, Session& h) {
    Vec2 f;
    if (!touchDown_ || !windowToFrame(p, f, true)) return;
    h.move(Director::instance().convertToGL(f), 0);
}

void Window::mouseUp(Vec2 p, Session& h) {
    Vec2 f;
    if (!touchDown_) return;
    touchDown_ = false;
    if (!windowToFrame(p, f, true)) return;
    h.up(Director::instance().convertToGL(f), 0);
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

void Window::showMessage(const std::string& title, const std::string& text) {
    dialogs_.push_back({title, text, false, nullptr, "OK", ""});
    ++dialogSerial_;
}

void Window::askYesNo(const std::string& title, const std::string& text, std::function<void()> onYes) {
    ask(title, text, "Yes", "No", std::move(onYes));
}

void Window::ask(const std::string& title, const std::string& text, const std::string& yesLabel,
                 const std::string& noLabel, std::function<void()> onYes) {
    dialogs_.push_back({title, text, true, std::move(onYes), yesLabel, noLabel});
    ++dialogSerial_;
}

void Window::showSharedPicture(const std::string& fullPath) {
    const std::filesystem::path path(fullPath);
    showMessage("Picture saved",
                "The picture was saved in the folder\n" + path.parent_path().string() + "\nas " + path.filename().string());
}

void Window::askRating() {
    ask(RatePlugin::kTitle, RatePlugin::kText, RatePlugin::kRate, RatePlugin::kLater,
        [] { RatePlugin::instance().rate(); });
}

void Window::closeDialog(bool yes) {
    if (dialogs_.empty()) return;
    Dialog d = std::move(dialogs_.front());
    dialogs_.pop_front();
    ++dialogSerial_;
    if (yes && d.yesNo && d.onYes) d.onYes();
}

namespace {

// `lines` with each line wider than `width` cut between characters, after a '/' or a '-' where
// one lies near the end (a long folder name), so that no line runs out of the dialog.
std::vector<std::string> cutWideLines(const std::vector<std::string>& lines, double width,
                                      const std::function<double(const std::string&)>& measure) {
    std::vector<std::string> out;
    for (std::string line : lines) {
        while (line.size() > 1 && measure(line) > width) {
            // The longest head that fits (whole UTF-8 characters), at least one character.
            std::size_t fit = 0;
            for (std::size_t i = 1; i <= line.size(); ++i) {
                if (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
                if (measure(line.substr(0, i)) > width) break;
                fit = i;
            }
            if (fit == 0) fit = std::min(line.size(), std::size_t(1));
            const std::size_t slash = line.find_last_of("/-", fit - 1);
            if (slash != std::string::npos && slash + 1 >= fit / 2 && slash + 1 < line.size()) fit = slash + 1;
            out.push_back(line.substr(0, fit));
            line = line.substr(fit);
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace

Window::DialogLayout Window::dialogLayout(int w, int h) const {
    DialogLayout l;
    const float unit = std::max(1.0f, std::min(w, h) / 24.0f);
    l.unit = unit;
    const float bw = std::min(w * 0.9f, unit * 20);
    const bool yesNo = !dialogs_.empty() && dialogs_.front().yesNo;
    const float buttonW = unit * 5, buttonH = unit * 1.8f;
    const double inner = bw - 2 * unit;
    // The text in the window's font, measured as drawn; smaller until it all fits the window.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    cairo_set_font_face(cr, overlayFontFace());
    const auto measure = [cr](const std::string& s) { return textWidth(cr, s); };
    const std::string text = dialogs_.empty() ? std::string() : dialogs_.front().text;
    l.title = dialogs_.empty() ? std::string() : dialogs_.front().title;
    double scale = 1;
    float bh = 0;
    for (int round = 0;; ++round) {
        l.titleSize = unit * 1.1 * scale;
        l.textSize = unit * 0.85 * scale;
        l.lineStep = unit * 1.15 * scale;
        cairo_set_font_size(cr, l.textSize);
        l.lines = cutWideLines(wrapText(text, inner, measure), inner, measure);
        // From the box's top: the title's line, the text's lines, the buttons and the margins.
        const double needed = unit * 2.6 * scale + l.lineStep * double(l.lines.size()) + buttonH + unit * 1.6;
        bh = float(std::max(needed, double(std::min(h * 0.6f, unit * 9))));
        if (bh <= h * 0.96f || round == 12) break;
        scale *= 0.88;
    }
    // A title too long for its line keeps what fits (the titles are a word or two).
    cairo_set_font_size(cr, l.titleSize);
    l.title = cutWideLines({l.title}, inner, measure).front();
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    bh = std::min(bh, h * 0.96f);
    l.box = Rect((w - bw) / 2, (h - bh) / 2, bw, bh);
    l.titleBaseline = l.box.origin.y + unit * 0.8 + l.titleSize;
    l.firstBaseline = l.box.origin.y + unit * 2.6 * scale + l.textSize;
    const float y = l.box.getMaxY() - buttonH - unit * 0.8f;
    if (yesNo) {
        l.yes = Rect(l.box.getMidX() - buttonW - unit * 0.5f, y, buttonW, buttonH);
        l.no = Rect(l.box.getMidX() + unit * 0.5f, y, buttonW, buttonH);
    } else {
        l.yes = Rect(l.box.getMidX() - buttonW / 2, y, buttonW, buttonH);
    }
    return l;
}

void Window::dropCanvas() {
    if (Renderer::instance().windowTarget() == frameCanvas_) Renderer::instance().setWindowTarget(nullptr);
    if (frameCanvas_) cairo_surface_destroy(frameCanvas_);
    if (canvas_) cairo_surface_destroy(canvas_);
    frameCanvas_ = canvas_ = nullptr;
    windowSurface_ = nullptr;
    canvasW_ = canvasH_ = 0;
}

bool Window::ensureCanvas(int w, int h) {
    // The window surface goes when the window is resized: asking for it again makes the new one.
    SDL_Surface* surface = renderer_ ? nullptr : drawingSurface(w, h);
    if (!renderer_ && (!surface || !isCairoRgb24(surface))) {
        dropCanvas();
        return false;
    }
    if (surface) {
        w = surface->w;
        h = surface->h;
    }
    const Rect r = frameRect();
    const int fx = int(std::lround(r.origin.x)), fy = int(std::lround(r.origin.y));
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
    canvasFresh_ = true;
    auto* pixels = surface ? static_cast<unsigned char*>(surface->pixels) : nullptr;
    if (surface) canvas_ = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_RGB24, w, h, surface->pitch);
    if (fw < 1 || fh < 1) return true;  // a window too small for a frame pixel: bars only
    if (surface) {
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

    if (!dialogs_.empty()) {
        const DialogLayout l = dialogLayout(dw, dh);
        const double unit = l.unit;
        cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
        cairo_paint(cr);
        roundedRect(cr, l.box, unit * 0.6);
        cairo_set_source_rgb(cr, 0.98, 0.97, 0.95);
        cairo_fill(cr);
        cairo_set_font_face(cr, overlayFontFace());
        cairo_set_font_size(cr, l.titleSize);
        cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
        const double left = l.box.origin.x + unit;
        textAt(cr, l.title, left, l.titleBaseline);
        cairo_set_font_size(cr, l.textSize);
        double y = l.firstBaseline;
        for (const std::string& line : l.lines) {
            textAt(cr, line, left, y);
            y += l.lineStep;
        }
        auto button = [&](const Rect& b, const std::string& label, bool primary) {
            if (b.size.width <= 0) return;
            roundedRect(cr, b, unit * 0.4);
            if (primary) cairo_set_source_rgb(cr, 0.85, 0.3, 0.45);
            else cairo_set_source_rgb(cr, 0.8, 0.8, 0.82);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, primary ? 1 : 0.15, primary ? 1 : 0.15, primary ? 1 : 0.2);
            cairo_set_font_size(cr, unit * 0.9);
            cairo_text_extents_t e;
            cairo_text_extents(cr, label.c_str(), &e);
            textAt(cr, label, b.getMidX() - e.x_advance / 2, b.getMidY() - e.y_bearing / 2);
        };
        button(l.yes, dialogs_.front().yesLabel, true);
        button(l.no, dialogs_.front().noLabel, false);
    }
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
    if (!renderer_) {
        // The frame is already in the window's pixels: the bars and overlays go over it, and
        // SDL hands the surface to the screen.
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
        if (!lost && !damage.whole && overlaysAsBefore && frameCanvas_ && dialogs_.empty()) {
            // Only the frame's damaged boxes and the ads over them changed on screen.
            std::vector<SDL_Rect> rects;
            for (const PixelBox& b : damage.boxes) rects.push_back({frameX_ + b.x0, frameY_ + b.y0, b.x1 - b.x0, b.y1 - b.y0});
            if (!ads.empty()) rects.push_back({frameX_ + ads.x0, frameY_ + ads.y0, ads.x1 - ads.x0, ads.y1 - ads.y0});
            if (!rects.empty()) showSurface(rects.data(), int(rects.size()));
        } else {
            showSurface(nullptr, 0);
        }
        ++presents_;
        return;
    }

    void* pixels = nullptr;
    int pitch = 0;
    if (!texture_ || SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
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
    ++presents_;
}

double Window::refreshInterval() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 20 && mode.refresh_rate <= 500)
        return 1.0 / mode.refresh_rate;
    return 1.0 / 60;
}

}  // namespace engine
