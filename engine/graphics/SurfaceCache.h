// Surfaces derived from an image and kept with it: the copy of a large image at a steady scale
// (image drawing), particle copies at whole-pixel sizes and turns, the brightness mask of a grey
// particle texture. Making one costs a filtered pass over the image, so each is made once and
// found again by a key; they hang on the image's cairo surface, go when it goes, and are dropped
// together when its pixels change (a render target drawn into).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include <cairo.h>

namespace engine {

class SurfaceCache {
public:
    // What a derived surface is; each kind has its own keys and its own byte budget.
    // Pose: a turning image's visible box at one turn (image drawing's poses). Stamp: a brush
    // at one scale and one sub-pixel offset (image drawing's stamps). Alpha: the image's alpha
    // alone, one byte a pixel (what turning one-colour images are sampled from).
    enum class Kind : std::uint8_t { ScaledCopy = 1, SizedCopy = 2, BrightnessMask = 3, Pose = 4, Stamp = 5, Alpha = 6 };
    // A derived surface (null: known to have none) and two numbers the maker keeps with it.
    struct Entry {
        cairo_surface_t* surface = nullptr;
        double x = 0, y = 0;
    };

    // The entry kept for `image` under (kind, key), or null.
    static const Entry* find(cairo_surface_t* image, Kind kind, std::uint64_t key = 0);
    // Keeps `entry` (its surface owned from now on) under (kind, key), replacing what was there.
    // When the kind's surfaces of this image would pass the budget, they are dropped first.
    // Returns the kept surface, or null (and the surface destroyed) when nothing can be kept.
    static cairo_surface_t* keep(cairo_surface_t* image, Kind kind, std::uint64_t key, Entry entry);
    // Bytes of the surfaces of one kind kept for `image`, or of all of them.
    static std::size_t bytes(cairo_surface_t* image, Kind kind);
    static std::size_t bytes(cairo_surface_t* image);
    // Drops the surfaces of one kind kept for `image`, or the one entry under (kind, key).
    static void drop(cairo_surface_t* image, Kind kind);
    static void drop(cairo_surface_t* image, Kind kind, std::uint64_t key);
    // Drops every surface kept for `image`, of every kind, and keeps the numbers kept beside
    // them (the scale last asked for): for an image that is not to be drawn for a while, whose
    // surfaces are made again, the same, when it is drawn next.
    static void dropSurfaces(cairo_surface_t* image);
    // Drops everything derived from `image`: call after changing its pixels.
    static void forget(cairo_surface_t* image);
    // Drops everything derived from `image` but the entries of `kind` under `keys`.
    static void forgetAllBut(cairo_surface_t* image, Kind kind, std::initializer_list<std::uint64_t> keys);

    // The sides of an image (its own left, top, right, bottom: image pixels, y down) past which a
    // filter samples its edge pixels repeated (padded), as CAIRO_EXTEND_PAD does; past the others
    // it samples transparency, as CAIRO_EXTEND_NONE does (a sprite's edge fades out). An image
    // whose edges are the frame's pads those sides, so its outermost pixels keep their colour.
    enum Side : unsigned { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8, kAllSides = 15 };
    // `image` with a pixel's border round it: on the sides in `sides` its edge pixels repeated, on
    // the others transparent. Filtered with CAIRO_EXTEND_NONE one pixel to the left and up, it
    // samples as `image` padded on `sides` alone (a bilinear sample never reaches further past an
    // edge than a pixel where the draw's box covers the frame). A new surface, or null.
    static cairo_surface_t* bordered(cairo_surface_t* image, unsigned sides);
    // Sets `image`, or its border (made, and handed to `keep`, when null), as `cr`'s source
    // through the current matrix, bilinear, sampled past its edges as `sides` say.
    static void setPaddedSource(cairo_t* cr, cairo_surface_t* image, unsigned sides, cairo_surface_t*& keep);

    // A new width × height surface of `format` holding `image` painted bilinearly through
    // `imageToCopy` (image pixels to copy pixels), padded past `sides`; null when cairo cannot
    // make it.
    static cairo_surface_t* filteredCopy(cairo_surface_t* image, cairo_format_t format, int width, int height,
                                         const cairo_matrix_t& imageToCopy, unsigned sides = 0);
    // The same copy made tile by tile (kTile × kTile copy pixels, each painted through a clip of
    // its own), so that a part of it can be painted again alone to the same pixels (refilter):
    // cairo fits its fixed-point transform to the middle of what it paints, so a box painted
    // alone comes out as the whole copy's pixels only to within a level.
    static cairo_surface_t* tiledCopy(cairo_surface_t* image, int width, int height, const cairo_matrix_t& imageToCopy,
                                      unsigned sides = 0);
    // Paints again the tiles of `copy` (made by tiledCopy through the same matrix and sides) that meet the
    // copy's pixel box [x0, x1) × [y0, y1), after `image` changed under them: they come out as a
    // tiled copy made now would have them. False when cairo cannot draw it.
    static bool refilter(cairo_surface_t* image, cairo_surface_t* copy, const cairo_matrix_t& imageToCopy, int x0, int y0,
                         int x1, int y1, unsigned sides = 0);
    static constexpr int kTile = 64;
    // Copy pixels painted by filteredCopy, tiledCopy and refilter since the program started
    // (tests and benchmarks: what a frame spent on copies).
    static std::uint64_t pixelsPainted();

    // Per image and kind: at least kBudgetBytes, and three frames' bytes (setFrameBytes) on a
    // large window, so that a copy of a full-window image at the window's scale is always kept
    // (over the budget it would be dropped and made again every frame).
    static constexpr std::size_t kBudgetBytes = std::size_t(8) << 20;
    static void setFrameBytes(std::size_t bytes);
    static std::size_t frameBytes();
    // Poses: frame-sized boxes, alpha only for the rays (0.4 MB each at 486 × 864, 0.8 MB at
    // 768 × 1024, 2.8 MB at 1440 × 1920; 25 distinct turns), four times that for an image of
    // several colours. Image drawing keeps an image's poses only for a box of which a whole cycle
    // of turns fits (on the desktop, up to about a 648 × 864 window for the rays); past that, a
    // one-colour pose is made again each frame, band by band (about 1 ms at 1440 × 1920 where the
    // processor has AVX2). The page draws on one thread of a slower processor and without those
    // instructions, in a canvas of at most 2 megapixels: there all 25 are kept.
#ifdef __EMSCRIPTEN__
    static constexpr std::size_t kPoseBudgetBytes = std::size_t(96) << 20;
#else
    static constexpr std::size_t kPoseBudgetBytes = std::size_t(16) << 20;
#endif
    static std::size_t budgetOf(Kind kind) {
        return kind == Kind::Pose ? kPoseBudgetBytes : std::max(kBudgetBytes, 3 * frameBytes());
    }
};

}  // namespace engine
