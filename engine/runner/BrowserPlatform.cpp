#include "engine/runner/BrowserPlatform.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/runner/Session.h"
#include "engine/runner/Window.h"

namespace engine {

namespace {
Window* pageWindow = nullptr;
bool soundWanted = false;
}  // namespace

void setBrowserSoundWanted(bool wanted) { soundWanted = wanted; }

void installBrowserPage(Session& h, Window& w) {
    pageWindow = &w;
    // The page shares the picture and stores the writable folder, both asynchronously; it says
    // how that went in the game's dialog (corvalis_show_message below).
    h.setShareHandler([&w](const std::string& path) {
        std::fprintf(stderr, "corvalis: host: image to share: %s\n", path.c_str());
        const bool started = EM_ASM_INT({ return Module.corvalisShare ? Module.corvalisShare(UTF8ToString($0)) : 0; },
                                        path.c_str());
        if (!started)
            w.showMessage("Picture not saved",
                          "The picture " + path.substr(path.find_last_of('/') + 1) + " could not be read back.");
    });
    FileUtils::instance().setAssetsWaitingHandler([] {
        EM_ASM({
            if (Module.onAssetsWanted) Module.onAssetsWanted();
        });
    });
}

}  // namespace engine

// Called from the page through Module.ccall.
extern "C" {

// A message in the game's own dialog (the share's outcome, a failed store of the saved folder).
EMSCRIPTEN_KEEPALIVE void corvalis_show_message(const char* title, const char* text) {
    if (engine::pageWindow) engine::pageWindow->showMessage(title, text);
}

// The player's first touch, click or key: the sound opens now, in the gesture, so that the
// browser lets its audio context run. Once.
EMSCRIPTEN_KEEPALIVE void corvalis_start_sound() {
    if (!engine::soundWanted) return;
    engine::soundWanted = false;
    engine::AudioEngine::instance().useRealOutput(true);
}

// Asset files still on their way (1) or all in (0).
EMSCRIPTEN_KEEPALIVE void corvalis_assets_arriving(int arriving) {
    engine::FileUtils::instance().setAssetsArriving(arriving != 0);
}
}

#endif  // __EMSCRIPTEN__
