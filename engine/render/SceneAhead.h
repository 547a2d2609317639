// A scene made ready for the window while a fade's veil hides it (the first half of a fade, when
// the outgoing scene shows): a frame at a time, within one budget of work a frame
// (kWorkPerFrame), the images its sprites draw now are decoded a piece at a time (in drawing
// order), then the window's scaled copies of its large images are made a band of rows at a time
// (a copy is drawn from only once whole), then what a turning image's first draw works out (its
// symmetry, its colour) is worked out, then the images of its hidden sprites are decoded, on into
// the fade's second half and after while the scene shows. So its first frame in the window
// neither decodes nor draws a full-window image through the filter, and no veiled frame pays for
// a whole copy. What is not ready when the scene shows is done where it is first drawn, as
// before (a copy begun is finished there). Window frames only: a headless run decodes and copies
// nothing it does not draw. How much is done at each frame hangs on the images alone, never on
// the clock, so every run of the same play draws the same pixels.
#pragma once

#include <cstddef>
#include <vector>

#include <cairo.h>

#include "engine/base/Ref.h"
#include "engine/graphics/Texture.h"

namespace engine {

class Scene;

class SceneAhead {
public:
    // After a window frame drawn on `window`: `hidden` is the scene a fade is about to show
    // (null when none is hidden), `shown` the one it showed.
    void afterWindowFrame(Scene* hidden, Scene* shown, cairo_surface_t* window);
    // Forgets the scene and what was made ahead (a fresh renderer).
    void reset();
    // Scaled copies made ahead so far (tests and benchmarks).
    int copiesMade() const { return copiesMade_; }

    // The work done ahead a frame, in pixels of scaled copy painted (about 2 ms on one core
    // at 1440 x 1920, mostly the first writes to the copy's new memory); a pixel decoded costs
    // kDecodeCost of them (768 K: 192 K pixels decoded, about 2 ms).
    static constexpr std::size_t kWorkPerFrame = 768 * 1024;
    static constexpr std::size_t kDecodeCost = 4;

private:
    void forgetScene();
    // Paints the next parts of the hidden scene's scaled copies, as far as `work` goes (taken
    // from it); the copies are done once there is none left to paint.
    void makeCopiesAhead(Scene* hidden, Scene* shown, cairo_surface_t* window, std::size_t& work);

    RefPtr<Scene> scene_;
    std::vector<RefPtr<Texture>> decoding_;  // what is left to decode, in drawing order
    std::vector<RefPtr<Texture>> later_;     // the same for sprites not shown now
    std::vector<RefPtr<Texture>> turning_;   // images of sprites that may turn, to prepare
    int turningStep_ = 0;
    bool copiesDone_ = false;
    int copiesMade_ = 0;
};

}  // namespace engine
