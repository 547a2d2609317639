// The desktop front end: a resizable SDL2 window showing the frame letter-boxed (any window
// size, tiny ones included). The mouse is touch 0 (down, moves while pressed, up) in frame
// pixels, which are the view's coordinates; Escape and Backspace are the back key; minimising and
// restoring are background and foreground; closing the window quits. The host's exit prompt and
// the platform's message box are small dialogs drawn in the window, so the game keeps running
// behind them and nothing blocks the frame loop.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <SDL.h>

#include "engine/base/Geometry.h"

namespace engine {

class Harness;

class Window {
public:
    // Opens a window of `scale` × the frame; null (and why in `error`) when SDL cannot. SDL's
    // video subsystem must be initialised.
    static std::unique_ptr<Window> open(Size frame, double scale, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every SDL event waiting, feeding the harness.
    void processEvents(Harness& harness);
    void handleEvent(const SDL_Event& event, Harness& harness);
    // Draws the last frame, the ad overlays and any dialog, and shows them; does nothing when
    // none of them changed since the last time (nor the window's size, nor its exposure).
    void draw(double now);
    // Times the window was drawn and shown.
    int presents() const { return presents_; }
    // The display's refresh interval in seconds (1/60 when the display does not say).
    double refreshInterval() const;
    bool isQuitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }
    bool isMinimised() const { return minimised_; }

    // A dialog over the game: OK only, or Yes/No with `onYes` run on yes.
    void showMessage(const std::string& title, const std::string& text);
    void askYesNo(const std::string& title, const std::string& text, std::function<void()> onYes);
    bool isDialogOpen() const { return !dialogs_.empty(); }
    // The title and text of the dialog on top (empty when none is open).
    std::string dialogTitle() const { return dialogs_.empty() ? std::string() : dialogs_.front().title; }
    std::string dialogText() const { return dialogs_.empty() ? std::string() : dialogs_.front().text; }
    // The host's share on the desktop: the picture stays where the game saved it, and a message
    // says where (the folder on a line of its own, so that a long one still wraps).
    void showSharedPicture(const std::string& fullPath);

    // Where the frame lies in the window's drawable, in drawable pixels, and the conversion of
    // a mouse position (window coordinates) to frame pixels; false outside the frame.
    Rect frameRect() const;
    bool windowToFrame(Vec2 windowPoint, Vec2& framePoint, bool clampToFrame) const;
    SDL_Window* sdlWindow() const { return window_; }
    Uint32 windowId() const { return SDL_GetWindowID(window_); }

private:
    Window() = default;
    struct Dialog {
        std::string title, text;
        bool yesNo;
        std::function<void()> onYes;
    };
    struct DialogLayout {
        Rect box, yes, no;  // drawable pixels, y down; `no` is empty for a message
    };
    void mouseDown(Vec2 windowPoint, Harness& h);
    void mouseMove(Vec2 windowPoint, Harness& h);
    void mouseUp(Vec2 windowPoint, Harness& h);
    void closeDialog(bool yes);
    DialogLayout dialogLayout(int w, int h) const;
    Vec2 toDrawable(Vec2 windowPoint) const;
    bool ensureTexture(int w, int h);

    Size frame_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
    bool quit_ = false;
    bool minimised_ = false;
    bool backgroundByMinimise_ = false;
    bool touchDown_ = false;
    std::deque<Dialog> dialogs_;
    // What the last draw showed, so that an unchanged window is not drawn again.
    struct Shown {
        std::uint64_t frame = 0;
        int width = 0, height = 0, banner = -1, dialogs = 0;
        std::string fullScreenAd;
        bool operator==(const Shown&) const = default;
    };
    Shown shown_;
    bool exposed_ = true;  // the window's pixels may be gone: draw again
    int dialogSerial_ = 0;
    int presents_ = 0;
};

}  // namespace engine
