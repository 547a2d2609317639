// One frame of a front end's game loop, and the browser's side of it. The desktop runs a
// FrameLoop in a loop of its own that waits for the display; the browser build hands it to the
// page (emscripten_set_main_loop), whose frames then call it, so the page never blocks: the same
// frame step as the window's, with the headless clock, scripts and trace unchanged.
#pragma once

#include <cstdint>

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#endif

namespace engine {

class Session;
class Window;

class FrameLoop {
public:
    virtual ~FrameLoop() = default;
    // Input, then the frame steps due by now; false when the run is over.
    virtual bool advance() = 0;
    // Shows the frame.
    virtual void present() = 0;
};

#ifdef __EMSCRIPTEN__
// Hands `loop` to the page's frames and does not return to the caller (whose stack stays as it
// is, so what the caller holds lives on). When the loop ends (the player quits), the page is told
// through Module.onGameEnded.
void runBrowserLoop(FrameLoop& loop);

// The browser's input for the next frame step: touches with their ids (several fingers at once),
// the mouse as one finger, Escape and Backspace as the back key; the dialog takes the first
// finger while it is open.
void processBrowserEvents(Window& window, Session& h);

// The browser's platform: the share offers the picture as a download (and keeps the writable
// folder, which lives in IndexedDB, in step), web addresses open in a new tab, the page going
// hidden is the app going to the background (its sound paused) and coming back the foreground.
void installBrowserPlatform(Session& h, Window& window);

// Shows a picture of cairo's layout (32-bit words 0xXXRRGGBB, `pitch` bytes a row) on the page's
// canvas: converted once to the canvas's RGBA bytes, then put from the module's memory. Only the
// `count` rectangles when `rects` is given (the rest of the canvas is as last shown), else all.
void presentToCanvas(const std::uint32_t* pixels, int width, int height, int pitch, const SDL_Rect* rects, int count);
#endif

}  // namespace engine
