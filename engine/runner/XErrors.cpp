#include "engine/runner/XErrors.h"

#include <cstring>
#include <string>

#include <SDL.h>

#include "engine/base/Log.h"

#ifdef CORVALIS_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace engine::xerrors {

namespace {
int g_count = 0;
bool g_logged = false;

#ifdef CORVALIS_HAVE_X11
// Runs inside an Xlib call on the game's thread. It may not send requests to the server, and
// XGetErrorText reads only Xlib's local error database.
int onXError(Display* display, XErrorEvent* e) {
    ++g_count;
    if (!g_logged) {
        g_logged = true;
        char text[160] = "";
        XGetErrorText(display, e->error_code, text, sizeof text);
        engineError(std::string("X error ") + text + " (request " + std::to_string(int(e->request_code)) + "." +
                    std::to_string(int(e->minor_code)) + "), ignored; the window presents again; further X errors " +
                    "are not logged");
    }
    return 0;
}
#endif
}  // namespace

bool install() {
#ifdef CORVALIS_HAVE_X11
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return false;
    // After SDL's own video set-up, which installs a handler of its own that ends in Xlib's.
    XSetErrorHandler(onXError);
    return true;
#else
    return false;
#endif
}

int take() {
    const int n = g_count;
    g_count = 0;
    return n;
}

}  // namespace engine::xerrors
