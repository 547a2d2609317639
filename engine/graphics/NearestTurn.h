// An image turned (any invertible matrix) and sampled nearest into a one-colour box: the alpha
// of the image pixel each box pixel takes, exactly where cairo's NEAREST paint takes it.
//
// cairo's paint of a turned image is pixman's general path (about 8 ms for a 1440 × 1920 box on
// one core, most of it per-pixel bookkeeping); the sampling itself is a fixed-point step along
// each row. The plan below works out, from the matrix alone and in the same arithmetic as cairo
// 1.16 and pixman 0.42, what that paint does: the box of pixels it paints (the image's bounds
// under the matrix, rounded as cairo rounds them, met with the surface), the 16.16 transform it
// hands pixman (fitted to cairo's matrix at the middle of that box, its translation split into a
// whole-pixel offset) and the pixel each sample falls in. Each pixel's sample depends only on
// its own row and column, so any rows of the box can be made alone, byte for byte as the whole
// paint makes them.
#pragma once

#include <cstdint>

#include <cairo.h>

namespace engine {

struct NearestTurn {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the pixels painted, [x0, x1) × [y0, y1); none when empty
    std::int32_t t[2][3] = {};          // pixman's transform (16.16) from surface to image pixels
    int ox = 0, oy = 0;                 // whole pixels added to a surface pixel before it
};

// The plan of this paint, on a transparent surface of width × height pixels:
//   cairo_translate(cr, -originX, -originY); cairo_transform(cr, &matrix);
//   cairo_set_source_surface(cr, image, 0, 0);  (imageWidth × imageHeight, no device transform)
//   NEAREST filter, no extend, cairo_paint(cr).
// False where the paint may not go the way planned (cairo fills a box of a pixel or so with one
// sample, coordinates pixman could not hold, a matrix cairo refuses): paint through cairo.
bool planNearestTurn(const cairo_matrix_t& matrix, int originX, int originY, int width, int height, int imageWidth,
                     int imageHeight, NearestTurn& plan);

// The alpha of `image` (ARGB32) alone, one byte a pixel, with zeros past each row (16 bytes) and
// one row of them past the last: what turnAlpha reads fastest. An A8 surface; null on failure.
cairo_surface_t* alphaPlaneOf(cairo_surface_t* image);
// Whether turnAlpha reads an alpha plane faster than the image here (the processor shuffles
// bytes eight at a time: AVX2); where it does not, a plane is not worth its memory.
bool alphaPlaneHelps();

// How turnAlpha takes its samples: the fastest way the processor has (eight at a time by byte
// shuffles of the alpha plane when given one, or by AVX2's gather from the image), or for tests
// one way alone. Every way takes the same samples.
enum class TurnSampling : std::uint8_t { Fastest, Gathered, OneAtATime };

// Rows [row0, row1) of that surface as one byte of alpha a pixel (A8), as the paint leaves them:
// the alpha of `image` (ARGB32, flushed) at each painted pixel's sample, 0 where the sample falls
// outside the image and outside the painted box. `out` is row row0's first byte; `plane`, when
// not null, is alphaPlaneOf(image) as its pixels are now.
void turnAlpha(const NearestTurn& plan, cairo_surface_t* image, cairo_surface_t* plane, unsigned char* out,
               int outStride, int width, int row0, int row1, TurnSampling sampling = TurnSampling::Fastest);

}  // namespace engine
