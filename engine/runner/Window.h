// The desktop front end: a resizable SDL2 window showing the frame letter-boxed (any window
// size, tiny ones included). The renderer draws the frame at the size it is shown straight into
// the window's own pixels (SDL's window surface, shared memory with the X server), so nothing is
// stretched or copied on the way; where the window surface's format is not cairo's, or a render
// driver was asked for, the frame is drawn at its shown size and copied once into a streaming
// texture. The mouse is touch 0 (down, moves while pressed, up) in frame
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
#include <vector>

#include <SDL.h>
#include <cairo.h>

#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace engine {

class Session;

class Window {
public:
    // Opens a window of `scale` × the frame; null (and why in `error`) when SDL cannot. SDL's
    // video subsystem must be initialised.
    static std::unique_ptr<Window> open(Size frame, double scale, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every SDL event waiting, feeding the session.
    void processEvents(Session& session);
    void handleEvent(const SDL_Event& event, Session& session);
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
    // F11: the window fills the screen (the frame letter-boxed in it, as in any window size), and
    // F11 again brings back the window it was.
    void toggleFullScreen();
    bool isFullScreen() const;
    // The window's own icon (what window managers and task bars show), from a PNG file; false
    // when the file cannot be read.
    bool setIcon(const std::string& pngFile);
    // What the window shows may be gone (a page shown again): the next draw draws and shows all.
    void contentsLost() { exposed_ = true; }

    // A dialog over the game: OK only, or Yes/No with `onYes` run on yes.
    void showMessage(const std::string& title, const std::string& text);
    void askYesNo(const std::string& title, const std::string& text, std::function<void()> onYes);
    // A question whose buttons say what they do ("Rate", "Later"): Enter or Y is the first.
    void ask(const std::string& title, const std::string& text, const std::string& yesLabel,
             const std::string& noLabel, std::function<void()> onYes);
    // The labels of the dialog on top's buttons ("OK" alone for a message).
    std::string dialogYesLabel() const { return dialogs_.empty() ? std::string() : dialogs_.front().yesLabel; }
    std::string dialogNoLabel() const { return dialogs_.empty() ? std::string() : dialogs_.front().noLabel; }
    bool isDialogOpen() const { return !dialogs_.empty(); }
    // The title and text of the dialog on top (empty when none is open).
    std::string dialogTitle() const { return dialogs_.empty() ? std::string() : dialogs_.front().title; }
    std::string dialogText() const { return dialogs_.empty() ? std::string() : dialogs_.front().text; }
    // The host's share on the desktop: the picture stays where the game saved it, and a message
    // says where (the folder on a line of its own, so that a long one still wraps).
    void showSharedPicture(const std::string& fullPath);
    // The rate plug-in's prompt: whether the player enjoys the game, "Rate" (the plug-in opens
    // the store page) or "Later".
    void askRating();

    // Where the frame lies in the window's drawable, in drawable pixels, and the conversion of
    // a mouse position (window coordinates) to frame pixels; false outside the frame.
    Rect frameRect() const;
    bool windowToFrame(Vec2 windowPoint, Vec2& framePoint, bool clampToFrame) const;
    SDL_Window* sdlWindow() const { return window_; }
    Uint32 windowId() const { return SDL_GetWindowID(window_); }

    // Where the dialog on top lies in a w × h drawable, its buttons and its text as drawn.
    struct DialogLayout {
        Rect box, yes, no;  // drawable pixels, y down; `no` is empty for a message
        // The title and the text wrapped to the box, with the font sizes and the baselines
        // that fit them all in (smaller on a small window).
        std::string title;
        std::vector<std::string> lines;
        double unit = 1, titleSize = 1, textSize = 1, titleBaseline = 0, firstBaseline = 0, lineStep = 1;
    };
    DialogLayout dialogLayout(int w, int h) const;

private:
    Window() = default;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // the size before F11 made it fill the screen
    struct Dialog {
        std::string title, text;
        bool yesNo;
        std::function<void()> onYes;
        std::string yesLabel = "OK", noLabel;
    };
    void mouseDown(Vec2 windowPoint, Session& h);
    void mouseMove(Vec2 windowPoint, Session& h);
    void mouseUp(Vec2 windowPoint, Session& h);
    void closeDialog(bool yes);
    Vec2 toDrawable(Vec2 windowPoint) const;
    void drawableSize(int& w, int& h) const;
    // The window's pixels as cairo surfaces: the whole drawable and the frame's part of it
    // (the renderer's window target); false when there is nothing to draw on.
    bool ensureCanvas(int w, int h);
    // The surface drawn on directly, at the drawable's size: the window's own (SDL's), or in
    // the browser one of the window's, which the present hands to the page's canvas.
    SDL_Surface* drawingSurface(int w, int h);
    // Hands the drawing surface to the screen: those rectangles of it, or all of it (null).
    void showSurface(const SDL_Rect* rects, int count);
    void dropCanvas();
    void drawOverlays(cairo_t* cr, int w, int h, double now);
    // The open dialog over everything (Window_Dialog.cpp).
    void drawDialog(cairo_t* cr, int w, int h);
    // The two ways a drawn frame reaches the screen (draw): false when it did not.
    bool presentOnSurface(int w, int h, double now, const Renderer::Damage& damage, bool whole);
    bool presentThroughTexture(int w, int h, double now);

    Size frame_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;  // null: the window surface is drawn on directly
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* windowSurface_ = nullptr;
    SDL_Surface* ownSurface_ = nullptr;  // the browser's drawing surface
    cairo_surface_t* canvas_ = nullptr;  // the drawable: the window surface, or a surface of our own
    cairo_surface_t* frameCanvas_ = nullptr;  // the frame's rectangle of it (direct), or its own
    int canvasW_ = 0, canvasH_ = 0;
    int frameX_ = 0, frameY_ = 0, frameW_ = 0, frameH_ = 0;  // whole drawable pixels
    std::uint64_t framePresented_ = 0;  // the renderer's window frame version last shown
    bool canvasFresh_ = false;  // made since the last present: no frame drawn on it yet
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
