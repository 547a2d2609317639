// The pack's shared look: palette, glossy buttons, panels, labels and the small pictograms on buttons.
// Everything here draws in pixel space (y down) unless a comment says otherwise.
#pragma once

#include "Canvas.h"

#include <string_view>

namespace assets {

namespace palette {
inline Rgba pink() { return hex(0xF7B8D2); }
inline Rgba hotPink() { return hex(0xE8559A); }
inline Rgba rose() { return hex(0xF28DB2); }
inline Rgba purple() { return hex(0x8E5BC9); }
inline Rgba deepPurple() { return hex(0x5B3A8A); }
inline Rgba lilac() { return hex(0xD9C4F0); }
inline Rgba lavender() { return hex(0xEFE4FA); }
inline Rgba mint() { return hex(0xB8EBD8); }
inline Rgba sky() { return hex(0xA9D8F5); }
inline Rgba gold() { return hex(0xF2C14E); }
inline Rgba cream() { return hex(0xFFF6EC); }
inline Rgba white() { return hex(0xFFFFFF); }
inline Rgba ink() { return hex(0x4A2E63); }
// Ten hues that tell the variants of a category apart at a glance.
Rgba variant(int i);  // i = 1..10
}  // namespace palette

// The font size of every label a player must read, for art shown at scale 1: capitals 15.3 points
// tall, 12.9 pixels in the default 648 x 864 window.
inline constexpr double kLabelSize = 21;
// The height of a tool's or category's name tag at that size.
inline constexpr double kTagHeight = 30;

// A glossy disc button with a white rim and a soft shadow.
void discButton(cairo_t* cr, double cx, double cy, double r, const Rgba& base);
// A glossy rounded-rectangle button.
void pillButton(cairo_t* cr, double x, double y, double w, double h, const Rgba& base);
// White bold label with a dark outline, centred at (cx, cy), shrunk to fit maxWidth.
void label(cairo_t* cr, std::string_view s, double cx, double cy, double size, double maxWidth,
           const Rgba& color = palette::white(), const Rgba& outline = palette::ink());
// The width a name tag of `s` takes at kLabelSize.
double tagWidth(cairo_t* cr, std::string_view s);
// A name tag centred at the bottom of a tool's or category's image, at kLabelSize (never shrunk:
// an image too narrow for its name shows the tag cut off, which the pack's tests catch).
void toolTag(const Image& img, std::string_view s, const Rgba& fill = palette::deepPurple());
// The same tag centred at (cx, cy) of the image's pixels, for a tool whose name stands beside it.
void toolTagAt(const Image& img, std::string_view s, double cx, double cy, const Rgba& fill = palette::deepPurple());
// A rounded panel with a pastel fill and a white border.
void panel(cairo_t* cr, double x, double y, double w, double h, const Rgba& fill, double rim = 6);

// Pictograms, drawn in white (or `c`) into a box of size s centred at (cx, cy).
void iconSpeaker(cairo_t* cr, double cx, double cy, double s, bool on, const Rgba& c);
void iconGear(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconShare(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconMenu(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconHome(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconPlay(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconApps(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void chevron(cairo_t* cr, double cx, double cy, double s, bool right, const Rgba& c, double width);

// A background wash: vertical gradient with scattered soft dots (pixel space, whole image).
void backdrop(const Image& img, const Rgba& top, const Rgba& bottom, uint32_t seed);

}  // namespace assets
