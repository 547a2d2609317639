// Decoded images, shared by name. A missing or unreadable image becomes a visible placeholder
// (a magenta-outlined box of a fixed size) and is logged once by name; it never stops the game.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include <cairo.h>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/graphics/ImageDraw.h"

namespace engine {

class Texture : public RefCounted {
public:
    // Takes ownership of the surface (an ARGB32 image surface, premultiplied alpha).
    Texture(cairo_surface_t* surface, std::string name, bool placeholder);
    ~Texture() override;
    cairo_surface_t* surface() const { return surface_; }
    // Takes over `surface` (same size and format) in place of the current one: a render
    // target's image carried over after a failed draw spoilt the old surface.
    void replaceSurface(cairo_surface_t* surface) {
        if (surface == surface_) return;
        cairo_surface_destroy(surface_);
        surface_ = surface;
    }
    Size size() const { return size_; }
    const std::string& name() const { return name_; }
    bool isPlaceholder() const { return placeholder_; }

    // Decodes a PNG file; null when it cannot be read. An image over 8192 px a side is refused
    // from its header, before any pixel is decoded: the placeholder and one log line.
    static RefPtr<Texture> loadPng(const std::string& path, const std::string& name);
    static RefPtr<Texture> fromPngData(const unsigned char* data, size_t length, const std::string& name);
    static RefPtr<Texture> placeholder(const std::string& name);
    static constexpr Size kPlaceholderSize{64, 64};
    // A blank (fully transparent) image to draw into; null when the size is not drawable.
    static RefPtr<Texture> createBlank(int width, int height, const std::string& name);

    // Writes the image as PNG: with alpha, or flattened onto black without it. False (and
    // nothing written) when the file cannot be written.
    bool savePng(const std::string& path, bool withAlpha) const;

private:
    cairo_surface_t* surface_;
    Size size_;
    std::string name_;
    bool placeholder_;
};

class TextureCache {
public:
    static TextureCache& instance();
    // The image of an asset name (decoded once), or the placeholder.
    RefPtr<Texture> get(const std::string& name);
    bool contains(const std::string& name) const { return cache_.count(name) != 0; }
    // Registers an image decoded elsewhere (embedded particle textures) under a name.
    void add(const std::string& name, const RefPtr<Texture>& texture) { cache_[name] = texture; }
    void clear() {
        cache_.clear();
        memories_.clear();
    }
    // Lets go of the images nothing else holds any more (the director calls it when a scene has
    // gone): they are decoded again if asked for. Returns how many went.
    int dropUnused();
    // Bytes of the decoded images the cache holds.
    std::size_t decodedBytes() const;

private:
    std::map<std::string, RefPtr<Texture>> cache_;
    // What drawing remembered of the images let go, given back when they are decoded again.
    std::map<std::string, DrawMemory> memories_;
};

}  // namespace engine
