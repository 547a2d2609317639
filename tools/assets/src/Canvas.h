// Small drawing layer over cairo for the asset generator: an ARGB image, the mapping from the game's
// design space (768 x 1024 points, y up) into an image placed at a design point, and the handful of
// shapes and text helpers that every piece of art is built from.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace assets {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
    Rgba withAlpha(double alpha) const { return {r, g, b, alpha}; }
    Rgba lighter(double t) const;  // mixed towards white by t (0..1)
    Rgba darker(double t) const;   // mixed towards black by t (0..1)
};

// 0xRRGGBB
Rgba hex(uint32_t rgb, double alpha = 1.0);
Rgba mix(const Rgba& a, const Rgba& b, double t);

// An ARGB32 image, transparent when created. Owns its cairo surface and context.
class Image {
public:
    Image(int width, int height);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    Image(Image&& other) noexcept;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    // Sets the user space to design points: the image is a sprite whose centre sits at design point
    // (cx, cy) at scale 1, so drawing at a design point lands where that point is on screen.
    void designSpace(double cx, double cy) const;
    // Pixel space: origin top-left, y down (cairo's own).
    void pixelSpace() const;

    std::vector<uint8_t> png() const;
    // True when any pixel on the outermost rows or columns is not fully transparent: art that touches
    // the edge of an overlay image was probably cut off.
    bool touchesEdge() const;

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Small deterministic random numbers for scattered details (the pack must be the same on every run).
class Rand {
public:
    explicit Rand(uint32_t seed) : s_(seed * 2654435761u + 0x9E3779B9u) {}
    double next() {  // 0..1
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return (s_ & 0xFFFFFF) / double(0x1000000);
    }
    double range(double a, double b) { return a + (b - a) * next(); }

private:
    uint32_t s_;
};

// Irregular blob around (cx, cy) with mean radius r; `roughness` 0..1.
void blob(cairo_t* cr, double cx, double cy, double r, double roughness, Rand& rnd);

// Loads the TrueType font used for every label; call once before drawing text.
void loadFont(const std::string& path);

// Draws `fn` into its own layer and then over what is there: parts that cut holes into themselves
// (eye openings, a face window in the hair) must not cut through what lies beneath them.
template <class Fn>
void layer(cairo_t* cr, Fn&& fn) {
    cairo_push_group(cr);
    fn();
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// Paths and paint.
void setColor(cairo_t* cr, const Rgba& c);
void fillWith(cairo_t* cr, const Rgba& c);                   // fill, keep nothing
void fillKeep(cairo_t* cr, const Rgba& c);                   // fill, keep the path
void strokeWith(cairo_t* cr, const Rgba& c, double width);   // stroke, keep nothing
void fillAndStroke(cairo_t* cr, const Rgba& fill, const Rgba& line, double width);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void circle(cairo_t* cr, double cx, double cy, double r);
// Regular star with `points` tips, first tip pointing along `angle` (radians, 0 = +x).
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double angle);
// Heart with its point at the bottom in pixel space (flip the y scale for design space).
void heart(cairo_t* cr, double cx, double cy, double size);
// Linear gradient fill of the current path from (x0, y0) to (x1, y1).
void fillGradient(cairo_t* cr, double x0, double y0, const Rgba& c0, double x1, double y1, const Rgba& c1);
// Radial gradient fill of the current path, centre colour c0 fading to c1 at radius r.
void fillRadial(cairo_t* cr, double cx, double cy, double r, const Rgba& c0, const Rgba& c1);
// Soft round glow: a radial gradient disc fading to transparent.
void glow(cairo_t* cr, double cx, double cy, double r, const Rgba& c);

// What a player must read or aim with, noted while an image is drawn, as boxes in the pixels of the
// image being made (origin top-left, y down): every label's ink with the shape it sits in, and the
// named parts that tests line up with the game's layout (a tool's working end, a thumbnail's card,
// a panel's face). corvalis-assets writes them to a JSON file beside the pack.
struct Fact {
    std::string kind;  // "text", "shape", "working", "card", "face", "tile"
    std::string text;  // the label's text, for "text"
    double x, y, w, h;
};

// Collects the facts of the image drawn on this thread while it lives; nested drawings (a picture
// drawn into a scratch image and pasted) map theirs through FactMapping.
class FactRecorder {
public:
    FactRecorder();
    ~FactRecorder();
    FactRecorder(const FactRecorder&) = delete;
    FactRecorder& operator=(const FactRecorder&) = delete;
    const std::vector<Fact>& facts() const { return facts_; }

private:
    friend void noteBox(cairo_t*, std::string_view, double, double, double, double, std::string_view);
    friend class FactMapping;
    std::vector<Fact> facts_;
    cairo_matrix_t map_;  // from the device pixels of the drawing at hand to the image's pixels
    FactRecorder* outer_;
};

// While it lives, facts noted on a scratch image land in the image it is pasted into: pixels of the
// scratch image at (x, y) are pasted at (dx + sx * x, dy + sy * y).
class FactMapping {
public:
    FactMapping(double dx, double dy, double sx, double sy);
    ~FactMapping();
    FactMapping(const FactMapping&) = delete;
    FactMapping& operator=(const FactMapping&) = delete;

private:
    cairo_matrix_t saved_;
};

// Notes the box (x, y, w, h) of the current user space (its device bounding box) under `kind`.
void noteBox(cairo_t* cr, std::string_view kind, double x, double y, double w, double h, std::string_view text = {});
// Notes the shape a label sits in: a label's text must lie inside one with room round it.
inline void noteShape(cairo_t* cr, double x, double y, double w, double h) { noteBox(cr, "shape", x, y, w, h); }

// Text, always upright whatever the current transform (design space flips y). (x, y) is the centre of
// the text's ink box. `size` is in user units. Outline width 0 draws no outline.
void text(cairo_t* cr, std::string_view s, double x, double y, double size, const Rgba& color,
          const Rgba& outline = {}, double outlineWidth = 0);
// The same, for lettering that is part of a picture (the word moulded into a soap bar): not a label
// a player needs to read, so not noted.
void lettering(cairo_t* cr, std::string_view s, double x, double y, double size, const Rgba& color);
// The advance width of `s` at `size`, in user units.
double textAdvance(cairo_t* cr, std::string_view s, double size);
// Largest size at most `size` at which `s` fits into `maxWidth` user units.
double fitText(cairo_t* cr, std::string_view s, double size, double maxWidth);

}  // namespace assets
