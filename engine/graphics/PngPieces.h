// PNG pixels decoded a piece at a time (libpng's progressive reader, fed a little of the file at
// a time), so that an image can be made ready over several frames: the same pixels cairo's
// reader gives (ARGB32, premultiplied), for 8-bit RGB and RGBA images without interlacing or a
// transparent colour, which is what the game's art is. Any other kind, or damaged data, is
// refused (decode returns false) and left to cairo's reader, which reports it as before.
#pragma once

#include <cstddef>

#include <cairo.h>

namespace engine {

class PngPieces {
public:
    // `data` stays alive and unchanged while this decodes it.
    PngPieces(const unsigned char* data, std::size_t length);
    ~PngPieces();
    PngPieces(const PngPieces&) = delete;
    PngPieces& operator=(const PngPieces&) = delete;

    // Decodes on until about `pixels` more pixels are out (a row at least) or the image is whole.
    // False when the data cannot be decoded this way; true otherwise, done or not.
    bool decode(std::size_t pixels);
    bool done() const { return done_; }
    // Pixels decoded so far.
    std::size_t pixelsOut() const { return rows_ * std::size_t(width_); }
    // The pixels once done (the caller owns them); null before, or after a failure.
    cairo_surface_t* take();

    // The pieces' callbacks (libpng's).
    struct Callbacks;

private:
    const unsigned char* data_;
    std::size_t length_, offset_ = 0;
    void* png_ = nullptr;   // png_structp
    void* info_ = nullptr;  // png_infop
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    bool alpha_ = false;
    std::size_t rows_ = 0;
    bool done_ = false, failed_ = false;
};

}  // namespace engine
