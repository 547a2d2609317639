// What a front end adds to a session: the exit prompt a host method opens, the image a host method
// hands over (the game's manifest names both), and whether every frame is drawn. Headless runs leave
// the handlers empty (the host calls are only traced) and draw only when something needs pixels.
#pragma once

#include <functional>
#include <string>

namespace engine {

class WindowHooks {
public:
    void setExitPromptHandler(std::function<void()> fn) { exitPrompt_ = std::move(fn); }
    void setShareHandler(std::function<void(const std::string& fullPath)> fn) { share_ = std::move(fn); }
    void setRenderEveryFrame(bool on) { renderEveryFrame_ = on; }
    bool rendersEveryFrame() const { return renderEveryFrame_; }
    // With every frame drawn: a frame step only marks its frame due, and drawShownFrame() draws
    // it, once however many steps ran since (the window's loop catching up draws only the frame
    // it shows). A step with a pending save still draws at once, its save written after.
    void setDrawOnlyShownFrame(bool on) { onlyShown_ = on; }
    void drawShownFrame() const;

    void exitPrompt() const;
    // `fullPath`: the shared image, in the writable folder; not handed over when its last capture
    // could not be written.
    void share(const std::string& fullPath) const;

    // Makes the director's render hook draw by these rules; the hooks must outlive the session.
    void install() const;

private:
    void renderFrame() const;

    std::function<void()> exitPrompt_;
    std::function<void(const std::string&)> share_;
    bool renderEveryFrame_ = false;
    bool onlyShown_ = false;
    mutable bool frameDue_ = false;
};

}  // namespace engine
