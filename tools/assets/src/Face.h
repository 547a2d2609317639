// The bride's face, drawn once in a canonical space and placed into each scene by a FaceView.
//
// The canonical space is the makeup scene's design space, where the face is shown largest: eyes at
// (318, 578) and (494, 578), lips at (410, 430), ear lobes at (250, 460) and (562, 460). The spa shows
// the same face a little larger and to the right, the dress-up scene about a quarter of the size on a
// full-length figure. Every part (body, eye whites, eyeballs, lids, brows, blemishes, makeup items) is
// drawn through the same view, so parts that are separate image files line up on screen.
#pragma once

#include "Canvas.h"

namespace assets {

struct FaceView {
    double ox, oy, s;  // design point of the canonical anchor (406, 578), and the scale
    // Multiplies the current transform so that canonical points are drawn where this view shows them.
    void apply(cairo_t* cr) const;
};

inline constexpr FaceView kSpaFace{414, 576, 1.034};
inline constexpr FaceView kMakeupFace{406, 578, 1.0};
inline constexpr FaceView kDressFace{368, 874, 0.27};

namespace face {

// Canonical landmarks.
inline constexpr double kCenterX = 406;
inline constexpr double kEyeY = 578;
inline constexpr double kEyeLX = 318, kEyeRX = 494;
inline constexpr double kEyeHalfWidth = 54;
inline constexpr double kLipsX = 410, kLipsY = 430;
inline constexpr double kLobeLX = 250, kLobeRX = 562, kLobeY = 460;
inline constexpr double kCheekLX = 316, kCheekRX = 500, kCheekY = 476;
inline constexpr double kNoseX = 408, kNoseTipY = 505;
inline constexpr double kChinY = 352;
inline constexpr double kHairlineY = 728;

Rgba skinColor();
Rgba skinShade();
Rgba skinLine();
Rgba naturalLipColor();
Rgba hairColor();

// Paths (canonical space). side: -1 left eye (on the left of the screen), +1 right eye.
void facePath(cairo_t* cr);
void almondPath(cairo_t* cr, int side, double grow = 0);
void upperLidPath(cairo_t* cr, int side, double lift = 0);  // open curve, outer to inner corner
void lipsPath(cairo_t* cr, double grow = 0);
void browPath(cairo_t* cr, int side);  // closed tapered shape

// Layers of the face.
void ears(cairo_t* cr);
void neck(cairo_t* cr, double bottomY);
void skin(cairo_t* cr);          // ears and face
void cutEyeHoles(cairo_t* cr);   // transparent almonds where the eye images show through
void lidLines(cairo_t* cr);
void nose(cairo_t* cr);
void naturalLips(cairo_t* cr);
void brows(cairo_t* cr, const Rgba& color);
void eyeWhites(cairo_t* cr);
void eyeballs(cairo_t* cr, const Rgba& iris);
void closedLids(cairo_t* cr);

}  // namespace face
}  // namespace assets
