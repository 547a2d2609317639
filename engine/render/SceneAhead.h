// A scene made ready for the window while a fade's veil hides it (the first half of a fade, when
// the outgoing scene shows): a frame at a time, its images are decoded a piece at a time
// (kPixelsPerFrame of them a frame, in drawing order), then the window's scaled copies of its
// large images are made, one a frame, so that its first frame in the window neither decodes nor
// draws a full-window image through the filter. What is not ready when the scene shows is done
// where it is first drawn, as before. Window frames only: a headless run decodes and copies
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

    // Pixels decoded a frame: about 3 ms of decoding on one core.
    static constexpr std::size_t kPixelsPerFrame = 192 * 1024;

private:
    void forgetScene();

    RefPtr<Scene> scene_;
    std::vector<RefPtr<Texture>> decoding_;  // what is left to decode, in drawing order
    bool copiesDone_ = false;
    int copiesMade_ = 0;
};

}  // namespace engine
