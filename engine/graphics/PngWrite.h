// PNG files written fast: the game's shots and its captures. The same pixels as cairo's own
// writer, many times faster (the pixel data deflated whole at the compressor's fastest level);
// the files differ from cairo's, and are smaller.
#pragma once

#include <string>

#include <cairo.h>

#include "engine/platform/ReplaceFile.h"

namespace engine {

// Writes an RGB24 or ARGB32 image surface as an 8-bit PNG (RGB, or RGBA with the alpha
// unpremultiplied where any pixel is not opaque, as cairo's writer chooses), rows unfiltered, deflated whole by libdeflate (zlib in the browser build)
// into `sink`. False, with why, when it cannot (an image of another format, no memory, the sink
// gave up). With `consume` the image is given up to the writer: an image without alpha then
// holds the rows to be deflated in place of its pixels (a frame's worth of memory saved a shot),
// and its pixels are spoilt.
bool encodePng(cairo_surface_t* image, const ByteSink& sink, std::string* error, bool consume = false);

}  // namespace engine
