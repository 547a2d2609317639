/*
 * Decodes a PNG in steps by pushing its bytes through libpng, which calls back as it recognises
 * the header, each finished row and the end. The constructor only sets up the reader; decode feeds
 * bytes from where the last call stopped, and the callbacks run inside it, filling the surface and
 * the row count that its loop watches. An error raised in libpng or a callback jumps back into
 * decode and fails the object for good. Once the image is whole, take hands the surface over.
 */
#include "engine/graphics/PngPieces.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <csetjmp>
#include <utility>

namespace engine {

namespace {

// Bytes of the file handed to libpng at a time: the granularity of a piece.
constexpr std::size_t kFeedBytes = 2048;

// Premultiplied as cairo's reader does it: alpha × colour / 255, rounded.
inline std::uint32_t premultiplied(unsigned alpha, unsigned colour) {
    // Divides by 255 without a division: alpha 128 and colour 100 give t = 12928, then (12928 +
    // 50) >> 8 = 50, for 50.2 exactly.
    const unsigned t = alpha * colour + 0x80;
    return (t + (t >> 8)) >> 8;
}

}  // namespace

struct PngPieces::Callbacks {
    // libpng requires that an error handler never return; this jump lands at the setjmp in decode.
    static void error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void warning(png_structp, png_const_charp) {}

    static void info(png_structp png, png_infop info) {
        auto* self = static_cast<PngPieces*>(png_get_progressive_ptr(png));
        png_uint_32 w = 0, h = 0;
        int depth = 0, colour = 0, interlace = 0;
        png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
        const bool kind = depth == 8 && (colour == PNG_COLOR_TYPE_RGB || colour == PNG_COLOR_TYPE_RGB_ALPHA) &&
                          interlace == PNG_INTERLACE_NONE && !png_get_valid(png, info, PNG_INFO_tRNS);
        if (!kind || w == 0 || h == 0 || w > 16384 || h > 16384) png_error(png, "left to cairo");
        // Pads RGB to four bytes a pixel, so that row can step by 4 for both kinds.
        if (colour == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
        png_start_read_image(png);
        self->surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
        if (cairo_surface_status(self->surface_) != CAIRO_STATUS_SUCCESS) png_error(png, "no surface");
        // Set only once the surface is good: decode takes a zero width to mean that the header has
        // not been read yet.
        self->width_ = int(w);
        self->height_ = int(h);
        self->alpha_ = colour == PNG_COLOR_TYPE_RGB_ALPHA;
    }

    static void row(png_structp png, png_bytep row, png_uint_32 y, int) {
        auto* self = static_cast<PngPieces*>(png_get_progressive_ptr(png));
        if (!row || !self->surface_ || int(y) >= self->height_) return;
        auto* out = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(self->surface_) +
                                                     std::ptrdiff_t(y) * cairo_image_surface_get_stride(self->surface_));
        for (int x = 0; x < self->width_; ++x) {
            const png_byte* p = row + 4 * x;
            const unsigned a = self->alpha_ ? p[3] : 0xff;
            if (a == 0) {
                out[x] = 0;
            } else if (a == 0xff) {
                out[x] = 0xff000000u | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
            } else {
                out[x] = a << 24 | premultiplied(a, p[0]) << 16 | premultiplied(a, p[1]) << 8 | premultiplied(a, p[2]);
            }
        }
        ++self->rows_;
    }

    static void end(png_structp png, png_infop) {
        auto* self = static_cast<PngPieces*>(png_get_progressive_ptr(png));
        self->done_ = self->surface_ && self->rows_ == std::size_t(self->height_);
    }
};

PngPieces::PngPieces(const unsigned char* data, std::size_t length) : data_(data), length_(length) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &Callbacks::error, &Callbacks::warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        if (png) png_destroy_read_struct(&png, nullptr, nullptr);
        failed_ = true;
        return;
    }
    png_set_progressive_read_fn(png, this, &Callbacks::info, &Callbacks::row, &Callbacks::end);
    png_ = png;
    info_ = info;
}

PngPieces::~PngPieces() {
    if (png_) {
        auto png = static_cast<png_structp>(png_);
        auto info = static_cast<png_infop>(info_);
        // Frees the info struct along with the reader.
        png_destroy_read_struct(&png, &info, nullptr);
    }
    // Still held if take never handed it over, even when only partly filled.
    if (surface_) cairo_surface_destroy(surface_);
}

bool PngPieces::decode(std::size_t pixels) {
    if (failed_) return false;
    if (done_) return true;
    auto png = static_cast<png_structp>(png_);
    auto info = static_cast<png_infop>(info_);
    const std::size_t startRows = rows_;
    // Reached a second time when an error jumps here; set anew on each call, since the jump needs
    // a live stack frame.
    if (setjmp(png_jmpbuf(png))) {
        failed_ = true;
        return false;
    }
    // With width 100 and 250 pixels asked, stops after 3 new rows (300), or later if one feed
    // completes several.
    while (!done_ && offset_ < length_ &&
           (width_ == 0 || rows_ == startRows || (rows_ - startRows) * std::size_t(width_) < pixels)) {
        const std::size_t n = std::min(kFeedBytes, length_ - offset_);
        png_process_data(png, info, const_cast<png_bytep>(data_ + offset_), n);
        offset_ += n;
    }
    if (!done_ && offset_ >= length_) failed_ = true;  // cut short
    return !failed_;
}

cairo_surface_t* PngPieces::take() {
    if (!done_ || failed_ || !surface_) return nullptr;
    // The rows were written straight into the pixel memory, which cairo must be told of.
    cairo_surface_mark_dirty(surface_);
    // Clearing the member keeps the destructor from freeing the caller's surface; a second call
    // gives null.
    return std::exchange(surface_, nullptr);
}

}  // namespace engine
