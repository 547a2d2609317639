// Images, shared by name, their pixels decoded when first needed. A missing or unreadable image
// becomes a visible placeholder (a magenta-outlined box of a fixed size) and is logged once by
// name; it never stops the game.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <cairo.h>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/graphics/ImageDraw.h"

namespace engine {

class PngPieces;

class Texture : public RefCounted {
public:
    // Takes ownership of the surface (an ARGB32 image surface, premultiplied alpha).
    Texture(cairo_surface_t* surface, std::string name, bool placeholder);
    ~Texture() override;
    // The pixels. An image read from a PNG file is decoded here, the first time its pixels are
    // needed (drawn, captured, sampled), so a headless run that draws nothing decodes nothing.
    // Pixels that then fail to decode (data the checks at load cannot see, such as a cut-short
    // deflate stream) become the placeholder's box and cross at the image's size, logged once
    // ("unreadable image: NAME"), and the image counts as a placeholder from then on.
    cairo_surface_t* surface() const;
    // Decodes about `budget` more of the pixels ahead of their first need (a scene made ready
    // under a fade's veil), a piece at a time, taking what it decoded off `budget`; surface()
    // finishes what is left. True when nothing is left to decode ahead: the pixels are whole, or
    // this image is one to decode at once (its kind, or its data, is not for pieces: surface()
    // decodes and reports it as before).
    bool decodeAhead(std::size_t& budget) const;
    // The pixels if they are decoded already, else null; never decodes.
    cairo_surface_t* decodedSurface() const { return surface_.load(std::memory_order_acquire); }
    // Takes over `surface` (same size and format) in place of the current one: a render
    // target's image carried over after a failed draw spoilt the old surface.
    void replaceSurface(cairo_surface_t* surface);
    // From the PNG header for an image not decoded yet: the same as its pixels' size.
    Size size() const { return size_; }
    const std::string& name() const { return name_; }
    bool isPlaceholder() const { return placeholder_.load(std::memory_order_acquire); }
    // Bytes the pixels take decoded (known from the header before they are).
    std::size_t pixelBytes() const { return pixelBytes_; }
    // What drawing remembers of the image (DrawMemory), kept until its pixels are decoded if
    // they are not yet: the image cache gives it back to an image it reads again.
    void restoreDrawing(const DrawMemory& memory);
    DrawMemory drawing() const;

    // Reads a PNG file; null when it cannot be read. The header and the file's chunks are checked
    // here (signature, header fields, every critical chunk whole with its checksum, the pixel
    // data's stream header, the end chunk), so a damaged file is refused at load as before;
    // the pixels are decoded when first needed. An image over 8192 px a side or over
    // 4096 x 4096 pixels in all is refused from its header: the placeholder and one log line.
    static RefPtr<Texture> loadPng(const std::string& path, const std::string& name);
    // Decodes PNG data at once (embedded particle textures: small, and the data is not kept).
    static RefPtr<Texture> fromPngData(const unsigned char* data, size_t length, const std::string& name);
    static RefPtr<Texture> placeholder(const std::string& name);
    static constexpr Size kPlaceholderSize{64, 64};
    // A blank (fully transparent) image to draw into; null when the size is not drawable.
    static RefPtr<Texture> createBlank(int width, int height, const std::string& name);

    // Writes the image as PNG: with alpha, or flattened onto black without it, whole or not at
    // all (see ReplaceFile.h: never through a link, never over a folder). False, with the reason
    // in `why`, when the file cannot be written; whatever stood at `path` is then left as it was.
    bool savePng(const std::string& path, bool withAlpha, std::string* why = nullptr) const;

    // PNG images decoded in this process so far (their pixels, not their headers).
    static std::uint64_t pixelDecodes();

private:
    // An image whose pixels are still the PNG data `png`, of `size` from its checked header.
    Texture(std::vector<unsigned char> png, Size size, std::string name);
    cairo_surface_t* decode() const;

    mutable std::atomic<cairo_surface_t*> surface_;
    Size size_;
    std::string name_;
    mutable std::atomic<bool> placeholder_;
    std::size_t pixelBytes_ = 0;
    // Until the pixels are decoded: the file's bytes, and what drawing is to remember of them.
    mutable std::mutex decodeMutex_;
    mutable std::vector<unsigned char> png_;
    mutable std::unique_ptr<PngPieces> pieces_;  // decodeAhead's, until surface() takes them up
    mutable bool wholeOnly_ = false;              // not for pieces
    mutable DrawMemory pendingDrawing_;
};

// Images by name, kept within a memory budget (what drawing derived from them, such as
// scaled copies and poses, counted with them): when the images the cache holds pass it,
// those no node holds any more go, least recently asked for first, and are decoded again if
// asked for later. Images still held are never let go (their pixels stay alive with their holder
// anyway), so the cache can stand over its budget while one scene shows more than it.
class TextureCache {
public:
    // Over what any screen and the screens on the way back to it hold (an activity left through
    // the loading screen and level selection and entered again decodes nothing again), and low
    // enough that the whole game stays well within 150 MB (the frame, the spa's snapshot, fonts,
    // sounds and the scene itself come on top). A round of every screen (about 59 MiB at the
    // pack's sizes, more with the window's scaled copies) passes it: the screens seen longest ago
    // are what the items chosen in makeup and dress-up make room for.
    static constexpr std::size_t kDefaultBudgetBytes = std::size_t(48) << 20;

    static TextureCache& instance();
    // The image of an asset name (decoded once while it stays in the cache), or the placeholder.
    RefPtr<Texture> get(const std::string& name);
    bool contains(const std::string& name) const { return cache_.count(name) != 0; }
    // Registers an image decoded elsewhere (embedded particle textures) under a name.
    void add(const std::string& name, const RefPtr<Texture>& texture);
    void clear();
    // Keeps the cache within its budget (the director calls it when a scene has gone): images
    // nothing else holds go, least recently used first. Returns how many went.
    int trimToBudget();
    // Lets go of every image nothing else holds, whatever the budget. Returns how many went.
    int dropUnused();
    // Bytes the pixels of the images the cache holds take decoded. An image not decoded yet
    // counts at that size already, so what the cache keeps does not depend on what was drawn.
    std::size_t decodedBytes() const { return bytes_; }
    std::size_t budgetBytes() const { return budget_; }
    // A new budget (tests, and hosts short of memory); trims to it at once.
    void setBudgetBytes(std::size_t bytes);
    // PNG files read since the cache was last cleared (their pixels are decoded when first
    // needed): a scene seen again adds none while its images stayed within the budget.
    std::uint64_t decodeCount() const { return decodes_; }

private:
    struct Entry {
        RefPtr<Texture> texture;
        std::size_t bytes = 0;
        std::uint64_t lastUse = 0;
    };
    void put(const std::string& name, const RefPtr<Texture>& texture);
    // Lets go of unheld images, least recently used first, while more than `limit` bytes are held
    // (or all of them).
    int evictDownTo(std::size_t limit, bool everyUnheld);

    std::map<std::string, Entry> cache_;
    // What drawing remembered of the images let go, given back when they are decoded again.
    std::map<std::string, DrawMemory> memories_;
    std::size_t bytes_ = 0;
    std::size_t budget_ = kDefaultBudgetBytes;
    std::uint64_t clock_ = 0;
    std::uint64_t decodes_ = 0;
};

}  // namespace engine
