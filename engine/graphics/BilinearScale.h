// Scaled copies of ARGB32 images made by hand, to the byte what cairo's image backend paints when
// it paints an image bilinear (CAIRO_FILTER_BILINEAR, CAIRO_OPERATOR_SOURCE, CAIRO_EXTEND_NONE)
// under a matrix that only scales. Pixman filters that pixel by pixel; this filters in two passes
// of whole rows (across into 16-bit sums, then down), which the compiler vectorises.
//
// What has to match: pixman weighs the four pixels around a sample with 7-bit weights taken from
// the sample's 16.16 fixed-point position, sums exactly and drops the low 14 bits; the positions
// start where cairo's fixed-point transform puts the box's first pixel, which cairo fits to agree
// with its own matrix at the middle of the box it paints (so a box painted alone samples at
// positions of its own), and step by the transform's fixed-point scale. Pixels outside the image
// weigh as transparent.
//
// Alone, it takes about two thirds of the time of pixman's SSE2 loop where the copy is larger than
// the image, and about two thirds of pixman's portable loop without any vector unit. In the game
// it measured no better natively (docs/PERFORMANCE.md, "Large windows"); in the browser build,
// whose pixman has its SSE2 loops in WebAssembly SIMD, it is slower than pixman (docs/WEB.md,
// "Scaled copies by hand in the page"). So SurfaceCache leaves it off unless told (setUse).
#pragma once

#include <cstdint>

#include <cairo.h>

namespace engine::bilinear {

// Whether paintBox paints `image` into a `format` surface through `imageToCopy` (image pixels to
// copy pixels) exactly as cairo would: an ARGB32 image and copy, and a matrix that scales by
// positive factors and does nothing else, other than one cairo takes for a pixel-for-pixel copy.
bool covers(cairo_surface_t* image, cairo_format_t format, const cairo_matrix_t& imageToCopy);

// Paints the pixels [x0, x1) × [y0, y1) of `copy` (cut to the copy) as cairo paints them when it
// paints `image` through `imageToCopy` with that box as its clip (or, for the whole copy, with no
// clip). Reads the image's pixels and writes the copy's directly: flush the image before, and
// mark the copy dirty after. False, with nothing painted, when the case is not one covers()
// takes or the sizes pass what pixman's positions hold.
bool paintBox(cairo_surface_t* image, cairo_surface_t* copy, const cairo_matrix_t& imageToCopy, int x0, int y0, int x1,
              int y1);

// Where SurfaceCache paints its bilinear copies by hand, of the cases covers() takes: where that
// measured faster alone (copies with at least as many rows as the image: a copy with fewer sums
// more image rows across than it has rows, and pixman's own loop is then the quicker), always, or
// never (the default: everything through cairo). The tests and benchmarks compare the two.
enum class Use : std::uint8_t { Never, WhereFaster, Always };
void setUse(Use use);
// Whether the copy of `image` through `imageToCopy` into a `format` surface is painted by hand.
bool byHand(cairo_surface_t* image, cairo_format_t format, const cairo_matrix_t& imageToCopy);

}  // namespace engine::bilinear
