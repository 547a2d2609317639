// The frame as the player sees it: the renderer's frame stretched to the device frame, with what
// the ads plug-in puts over it (the banner at the bottom, a full-screen ad for a moment).
#pragma once

#include <string>

#include <cairo.h>

#include "engine/base/Geometry.h"

namespace engine {

// Draws the last rendered frame and the ad overlays onto `cr`, whose user space is frame pixels
// (0, 0)–(frame.width, frame.height), y down. `now` is the game clock.
void drawFrameAsShown(cairo_t* cr, Size frame, double now);
// Only the ad overlays, in the same space (the window draws them over its own frame).
void drawAdsOver(cairo_t* cr, Size frame, double now);
// The box (frame pixels, y down) the ad overlays cover now; empty when none shows.
Rect adsOverBox(Size frame, double now);
// Renders a fresh frame and draws it as shown onto a new RGB24 surface at frame size (the
// caller's); null, with why, when it cannot.
cairo_surface_t* frameAsShown(Size frame, double now, std::string* error);
// The same frame written as a PNG (fast compression, see ShotWriter.h). On failure returns
// false, says why in `error` and leaves no file at `path`.
bool writeFramePng(const std::string& path, Size frame, double now, std::string* error);

// The face the runner writes its own text with (ad overlays, dialogs): a system TrueType font
// loaded through the font cache, so that no font configuration library is involved.
cairo_font_face_t* overlayFontFace();

}  // namespace engine
