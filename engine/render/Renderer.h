// The renderer draws what is on screen into one frame. Shots and saves get it at the design
// resolution (768 × 1024 by default), stretched once to the device frame's size (a `shot` PNG);
// the window gets it drawn at the size it is shown, straight into the window's own pixels
// (setWindowTarget): the scene's transform maps design points to window pixels, so there is no
// second stretch and no copy. Large images drawn at one steady scale composite from a copy
// scaled once (ImageDraw), so the window's scale costs what design size does.
//
// It sits above the scene graph: it takes the director's running scene (or both scenes of a
// fade) and draws the tree through the drawing context below it (engine/graphics).
//
// Nothing here runs unless called: headless, the runner asks for a frame only when something
// needs its pixels (a shot, a pending render-target save), so scripted runs stay fast.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <cairo.h>

#include "engine/graphics/DrawContext.h"
#include "engine/render/SceneAhead.h"

namespace engine {

class Scene;

class Renderer {
public:
    static Renderer& instance();

    // Draws the running scene, or during a fade the outgoing scene under a black veil rising
    // over the first half and the incoming one under the veil falling over the second half.
    // The surface (RGB24, design size) belongs to the renderer and stays valid until the next
    // renderFrame or reset. A draw that fails is left out; the frame is always usable.
    // `inMotion`: one of a run of frames shown one after the other (the window). Large turning
    // images may then sample nearest (drawImage), and a frame that would come out as the last
    // one did (the same digest of what is drawn, DrawContext::setRecording) is not drawn again.
    // Shots and saves leave it false and always draw.
    // With a window target set, frames in motion are drawn into it instead (and it is returned).
    cairo_surface_t* renderFrame(bool inMotion = false);
    // The window's pixels where the frame shows (RGB24, any size; not owned, kept until the next
    // call): frames in motion are drawn there at its size. Null goes back to the design-size frame.
    void setWindowTarget(cairo_surface_t* target);
    cairo_surface_t* windowTarget() const { return windowTarget_; }
    // The next frame in motion is drawn even when it would come out as the last one did, and
    // whole: the window drew over its pixels (a dialog, an ad) and needs the frame back.
    void redrawWindowFrame() {
        haveDigest_ = false;
        haveItems_ = false;
    }
    // Window frames are drawn only where they differ from the last one (damage), comparing the
    // two frames' lists of what is drawn; off draws every window frame whole (as shots are).
    // A frame that cannot be compared, or differs over most of its pixels, is drawn whole.
    void setDamageDrawing(bool on) {
        damageDrawing_ = on;
        haveItems_ = false;
    }
    bool damageDrawing() const { return damageDrawing_; }
    // The window drew over these pixels of its target after the frame (its ad overlays): the
    // next frame drawn redraws them too.
    void windowTargetDrawnOver(const PixelBox& box);
    // The window target's pixels that frames drawn since the last call changed.
    struct Damage {
        bool whole = false;
        std::vector<PixelBox> boxes;  // when not whole
    };
    Damage takeWindowDamage();
    // Frames drawn so far: unchanged when renderFrame left the last frame as it was.
    std::uint64_t frameVersion() const { return version_; }
    // Frames drawn into the window target so far.
    std::uint64_t windowFrameVersion() const { return windowVersion_; }
    // The last frame (null before the first).
    cairo_surface_t* lastFrame() const { return frame_; }
    // Stretches the last frame by exact fit onto a width × height target (drawing one first if
    // there is none yet).
    void present(cairo_t* cr, int width, int height);

    // Render targets asked to save (SaveQueue) are written here, after the draw of the next frame.
    void afterFrame();
    // True when something needs pixels this frame (a pending save).
    bool wantsFrame() const;

    // Drops the frame and any pending save: a fresh renderer for the next test or run.
    void reset();

    // The scene a fade hides, made ready for the window (SceneAhead).
    const SceneAhead& sceneAhead() const { return ahead_; }

private:
    Renderer() = default;
    // renderFrame's draw, before the hidden scene is made ready.
    cairo_surface_t* drawFrame(bool inMotion);
    // Draws the current frame onto `target` (the frame or the window's), scaling design points
    // to its size; returns the surface drawn on, a fresh one if a failed draw spoilt `target`.
    // `limit`, if given, limits drawing (the clear included) to those boxes of pixels, box by
    // box, making only the scaled copy of `copyToMake` (the recording pass's choice).
    cairo_surface_t* draw(cairo_surface_t* target, bool inMotion, double veil, Scene* scene,
                          const std::vector<PixelBox>* limit = nullptr, cairo_surface_t* copyToMake = nullptr);
    // The clear, the scene and the veil onto `ctx`.
    void drawInto(DrawContext& ctx, double veil, Scene* scene);
    // The frame's surface at the visible size (a fresh one if it was not, or was spoilt).
    void fitFrameToVisibleSize();
    // Records what would be drawn onto `target`, listing it into `items` if given; true when it is
    // what the last frame in motion drew. Else says whether `items` can be compared with the
    // next frame's and which image's scaled copy to make.
    bool probeUnchanged(cairo_surface_t* target, Scene* scene, double veil, std::vector<DrawContext::DrawnItem>* items,
                        bool& comparable, cairo_surface_t*& copyToMake);
    // After a window frame: its damage (`boxes` when `limited`, else the whole), the images it
    // showed, and its items kept for the next frame's comparison.
    void keepWindowFrame(bool limited, const std::vector<PixelBox>& boxes, std::vector<DrawContext::DrawnItem>& items,
                         bool comparable, bool drawnOnTarget);
    // The boxes of the window target to draw again for `items` after lastItems_ (and what the
    // window drew over); false to draw it whole.
    bool damageOf(const std::vector<DrawContext::DrawnItem>& items, std::vector<PixelBox>& boxes);
    cairo_surface_t* frame_ = nullptr;
    cairo_surface_t* windowTarget_ = nullptr;
    std::uint64_t version_ = 0, windowVersion_ = 0;
    std::uint64_t digest_ = 0;  // of the last frame drawn in motion
    bool haveDigest_ = false;
    bool damageDrawing_ = true;
    std::vector<DrawContext::DrawnItem> lastItems_;  // of the window target's last frame
    bool haveItems_ = false;
    std::vector<PixelBox> drawnOver_;
    std::vector<unsigned char> tiles_;                        // damageOf's, kept for their memory
    std::vector<std::pair<std::uint64_t, std::size_t>> byKey_;
    Damage damage_;
    SceneAhead ahead_;
};

}  // namespace engine
