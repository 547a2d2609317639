// SDL's events in the window: the mouse as one touch (in frame pixels, then design points, for
// the session's clock), the back key, minimise and restore as the app's background and
// foreground, exposure, F11, and the keys and clicks that answer a dialog.
#include <algorithm>
#include <cmath>

#include "engine/platform/Ads.h"
#include "engine/runner/Session.h"
#include "engine/runner/Window.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

bool inside(const Rect& r, Vec2 p) {
    return r.size.width > 0 && p.x >= r.getMinX() && p.x <= r.getMaxX() && p.y >= r.getMinY() && p.y <= r.getMaxY();
}

}  // namespace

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

}  // namespace engine
