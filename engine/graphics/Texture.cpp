#include "engine/graphics/Texture.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <zlib.h>

#include "engine/base/Log.h"
#include "engine/graphics/PngPieces.h"
#include "engine/graphics/PngWrite.h"
#include "engine/graphics/SurfaceCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ReplaceFile.h"

namespace engine {

namespace {

std::atomic<std::uint64_t> pixelDecodeCount{0};

std::size_t argbBytes(int width, int height) {
    return std::size_t(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width)) * std::size_t(height);
}

// The placeholder's look: a translucent magenta box with its outline and a cross.
cairo_surface_t* placeholderSurface(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, 1, 0, 1, 0.25);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 0, 1);
    cairo_set_line_width(cr, 4);
    cairo_rectangle(cr, 2, 2, w - 4, h - 4);
    cairo_move_to(cr, 2, 2);
    cairo_line_to(cr, w - 2, h - 2);
    cairo_move_to(cr, w - 2, 2);
    cairo_line_to(cr, 2, h - 2);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return s;
}

// An image surface cairo read, as ARGB32 so drawing code meets one pixel format; null (and `s`
// destroyed) when cairo could not read it.
cairo_surface_t* asArgb32(cairo_surface_t* s) {
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(s) <= 0) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
        cairo_surface_t* c = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s),
                                                        cairo_image_surface_get_height(s));
        cairo_t* cr = cairo_create(c);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        s = c;
    }
    return s;
}

struct PngReader {
    const unsigned char* data;
    size_t length, offset;
};
cairo_status_t readChunk(void* closure, unsigned char* out, unsigned int n) {
    auto* r = static_cast<PngReader*>(closure);
    if (r->offset + n > r->length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r->data + r->offset, n);
    r->offset += n;
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* decodePngData(const unsigned char* data, size_t length) {
    PngReader r{data, length, 0};
    pixelDecodeCount.fetch_add(1, std::memory_order_relaxed);
    return asArgb32(cairo_image_surface_create_from_png_stream(readChunk, &r));
}

}  // namespace

Texture::Texture(cairo_surface_t* surface, std::string name, bool placeholder)
    : surface_(surface), name_(std::move(name)), placeholder_(placeholder) {
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    size_ = {float(w), float(h)};
    pixelBytes_ = std::size_t(cairo_image_surface_get_stride(surface)) * std::size_t(h);
}

Texture::Texture(std::vector<unsigned char> png, Size size, std::string name)
    : surface_(nullptr), size_(size), name_(std::move(name)), placeholder_(false), png_(std::move(png)) {
    pixelBytes_ = argbBytes(int(size.width), int(size.height));
}

Texture::~Texture() {
    if (cairo_surface_t* s = surface_.load()) cairo_surface_destroy(s);
}

bool Texture::decodeAhead(std::size_t& budget) const {
    std::lock_guard<std::mutex> lock(decodeMutex_);
    if (surface_.load(std::memory_order_acquire) || wholeOnly_ || png_.empty()) return true;
    if (!pieces_) {
        pieces_ = std::make_unique<PngPieces>(png_.data(), png_.size());
        pixelDecodeCount.fetch_add(1, std::memory_order_relaxed);
    }
    const std::size_t before = pieces_->pixelsOut();
    const bool ok = pieces_->decode(budget);
    budget -= std::min(budget, std::max<std::size_t>(1, pieces_->pixelsOut() - before));
    if (!ok) {
        pieces_.reset();
        wholeOnly_ = true;
        return true;
    }
    return pieces_->done();
}

cairo_surface_t* Texture::surface() const {
    if (cairo_surface_t* s = surface_.load(std::memory_order_acquire)) return s;
    return decode();
}

cairo_surface_t* Texture::decode() const {
    std::lock_guard<std::mutex> lock(decodeMutex_);
    if (cairo_surface_t* s = surface_.load(std::memory_order_acquire)) return s;
    const int w = int(size_.width), h = int(size_.height);
    cairo_surface_t* s = nullptr;
    if (pieces_ && pieces_->decode(std::size_t(-1))) s = pieces_->take();  // the rest of what decodeAhead began
    pieces_.reset();
    if (!s) s = decodePngData(png_.data(), png_.size());
    if (s && (cairo_image_surface_get_width(s) != w || cairo_image_surface_get_height(s) != h)) {
        cairo_surface_destroy(s);
        s = nullptr;
    }
    if (!s) {
        // The checks at load passed, so only the pixel data itself can be at fault: the image
        // keeps its size (the layout was made with it) and shows the placeholder's look.
        engineErrorOnce("unreadable image: " + name_);
        s = placeholderSurface(w, h);
        placeholder_.store(true, std::memory_order_release);
    }
    std::vector<unsigned char>().swap(png_);
    if (!pendingDrawing_.entries.empty()) restoreDrawMemory(s, pendingDrawing_);
    pendingDrawing_ = {};
    surface_.store(s, std::memory_order_release);
    return s;
}

void Texture::replaceSurface(cairo_surface_t* surface) {
    cairo_surface_t* old = surface_.exchange(surface, std::memory_order_acq_rel);
    if (old && old != surface) cairo_surface_destroy(old);
}

void Texture::restoreDrawing(const DrawMemory& memory) {
    std::lock_guard<std::mutex> lock(decodeMutex_);
    if (cairo_surface_t* s = surface_.load(std::memory_order_acquire)) restoreDrawMemory(s, memory);
    else pendingDrawing_ = memory;
}

DrawMemory Texture::drawing() const {
    std::lock_guard<std::mutex> lock(decodeMutex_);
    if (cairo_surface_t* s = surface_.load(std::memory_order_acquire)) return drawMemoryOf(s);
    return pendingDrawing_;
}

std::uint64_t Texture::pixelDecodes() { return pixelDecodeCount.load(std::memory_order_relaxed); }

namespace {

// No image of the game comes near these (its largest is 1300 x 1300); the pixels of a larger one
// (or of a forged header) would take hundreds of megabytes, so such an image is refused before
// its pixels are decoded. The side alone would still let 8192 x 8192 through: 256 MB.
constexpr std::uint32_t kMaxImageSide = 8192;
constexpr std::uint64_t kMaxImagePixels = 4096 * 4096;  // 64 MB decoded
// The signature and the start of the header chunk, which holds width and height.
constexpr size_t kPngHeaderBytes = 24;
// A file larger than this is decoded at once from the file rather than kept in memory until
// its pixels are needed (no image of the game comes near: its largest file is under 2 MB).
constexpr long kMaxKeptFileBytes = 64L << 20;

const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t be32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// True, with one log line, when the PNG header in `bytes` declares an image over the cap. Bytes
// that do not start like a PNG pass: the decoder reports them as unreadable.
bool tooLargeToDecode(const unsigned char* bytes, size_t length, const std::string& name) {
    if (length < kPngHeaderBytes || std::memcmp(bytes, kSignature, 8) != 0 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    const std::uint32_t w = be32(bytes + 16), h = be32(bytes + 20);
    if (w <= kMaxImageSide && h <= kMaxImageSide && std::uint64_t(w) * h <= kMaxImagePixels) return false;
    engineErrorOnce("image too large: " + name + " (" + std::to_string(w) + " x " + std::to_string(h) + ", at most " +
                    std::to_string(kMaxImageSide) + " px a side and " + std::to_string(kMaxImagePixels) + " pixels)");
    return true;
}

// What the PNG decoder would refuse in a file without inflating its pixel data: the signature,
// the header chunk first and its fields, every chunk whole, each critical chunk's checksum, no
// unknown critical chunk, a palette before the pixel data of a palette image, pixel data whose
// stream header is sound, and the end chunk. The image's size in `size` when it passes.
// Ancillary chunks are not checked further: the decoder skips a damaged one.
bool checkPng(const unsigned char* d, size_t n, Size* size) {
    if (n < 8 || std::memcmp(d, kSignature, 8) != 0) return false;
    size_t pos = 8;
    bool sawHeader = false, sawPalette = false;
    int colourType = 0;
    size_t streamBytes = 0;  // pixel data seen so far
    unsigned char stream[2] = {0, 0};
    for (;;) {
        if (n - pos < 12) return false;  // cut off before the end chunk
        const std::uint32_t length = be32(d + pos);
        const unsigned char* type = d + pos + 4;
        const unsigned char* body = type + 4;
        if (length > 0x7fffffffu || n - pos - 12 < length) return false;
        for (int i = 0; i < 4; ++i)
            if (!std::isalpha(type[i])) return false;
        const bool critical = !(type[0] & 0x20);
        if (critical && crc32(0, type, 4 + length) != be32(body + length)) return false;
        const auto is = [&](const char* name) { return std::memcmp(type, name, 4) == 0; };
        if (!sawHeader) {
            if (!is("IHDR") || length != 13) return false;
            const std::uint32_t w = be32(body), h = be32(body + 4);
            const int depth = body[8];
            colourType = body[9];
            if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide) return false;
            const bool depthFits = colourType == 0   ? (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)
                                   : colourType == 3 ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                                   : (colourType == 2 || colourType == 4 || colourType == 6) ? (depth == 8 || depth == 16)
                                                                                             : false;
            if (!depthFits || body[10] != 0 || body[11] != 0 || body[12] > 1) return false;
            *size = {float(w), float(h)};
            sawHeader = true;
        } else if (is("IHDR")) {
            return false;
        } else if (is("PLTE")) {
            sawPalette = true;
        } else if (is("IDAT")) {
            if (colourType == 3 && !sawPalette) return false;
            for (std::uint32_t i = 0; i < length && streamBytes < 2; ++i) stream[streamBytes++] = body[i];
        } else if (is("IEND")) {
            if (streamBytes < 2) return false;
            // zlib's stream header: deflate, a window of at most 32 KiB, its check, no dictionary.
            return (stream[0] & 0x0f) == 8 && (stream[0] >> 4) <= 7 && (stream[0] * 256 + stream[1]) % 31 == 0 &&
                   !(stream[1] & 0x20);
        } else if (critical) {
            return false;  // a critical chunk the decoder does not know
        }
        pos += 12 + length;
    }
}

}  // namespace

RefPtr<Texture> Texture::loadPng(const std::string& path, const std::string& name) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    unsigned char header[kPngHeaderBytes];
    const size_t got = std::fread(header, 1, sizeof header, f);
    if (tooLargeToDecode(header, got, name)) {
        std::fclose(f);
        return placeholder(name);
    }
    long fileBytes = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) fileBytes = std::ftell(f);
    if (fileBytes < 0 || fileBytes > kMaxKeptFileBytes) {
        std::fclose(f);
        RefPtr<Texture> t;
        if (cairo_surface_t* s = asArgb32(cairo_image_surface_create_from_png(path.c_str()))) {
            pixelDecodeCount.fetch_add(1, std::memory_order_relaxed);
            t = RefPtr<Texture>(new Texture(s, name, false));
        }
        return t;
    }
    std::vector<unsigned char> png(static_cast<size_t>(fileBytes));
    std::rewind(f);
    const bool whole = std::fread(png.data(), 1, png.size(), f) == png.size();
    std::fclose(f);
    Size size;
    if (!whole || !checkPng(png.data(), png.size(), &size)) return nullptr;
    return RefPtr<Texture>(new Texture(std::move(png), size, name));
}

RefPtr<Texture> Texture::fromPngData(const unsigned char* data, size_t length, const std::string& name) {
    if (tooLargeToDecode(data, length, name)) return placeholder(name);
    cairo_surface_t* s = decodePngData(data, length);
    return s ? RefPtr<Texture>(new Texture(s, name, false)) : nullptr;
}

RefPtr<Texture> Texture::placeholder(const std::string& name) {
    return RefPtr<Texture>(
        new Texture(placeholderSurface(int(kPlaceholderSize.width), int(kPlaceholderSize.height)), name, true));
}

RefPtr<Texture> Texture::createBlank(int width, int height, const std::string& name) {
    // Beyond this cairo refuses the surface (and nothing on screen needs more).
    constexpr int kMaxSide = 32767;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return RefPtr<Texture>(new Texture(s, name, false));
}

bool Texture::savePng(const std::string& path, bool withAlpha, std::string* why) const {
    cairo_surface_t* pixels = surface();
    cairo_surface_flush(pixels);
    return replaceFile(
        path,
        [&](const ByteSink& sink) {
            if (withAlpha) return encodePng(pixels, sink, nullptr);
            cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(size_.width), int(size_.height));
            cairo_t* cr = cairo_create(flat);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
            cairo_set_source_surface(cr, pixels, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            const bool ok = encodePng(flat, sink, nullptr);
            cairo_surface_destroy(flat);
            return ok;
        },
        why);
}

TextureCache& TextureCache::instance() {
    // Never destroyed: nodes held by other statics may still call in during exit.
    static TextureCache* cache = new TextureCache();
    return *cache;
}

namespace {
std::size_t bytesOf(const RefPtr<Texture>& t) { return t ? t->pixelBytes() : 0; }
}  // namespace

void TextureCache::put(const std::string& name, const RefPtr<Texture>& texture) {
    Entry& e = cache_[name];
    bytes_ -= e.bytes;
    e.texture = texture;
    e.bytes = bytesOf(texture);
    e.lastUse = ++clock_;
    bytes_ += e.bytes;
}

void TextureCache::add(const std::string& name, const RefPtr<Texture>& texture) {
    put(name, texture);
    trimToBudget();
}

void TextureCache::clear() {
    cache_.clear();
    memories_.clear();
    bytes_ = 0;
    decodes_ = 0;
}

int TextureCache::evictDownTo(std::size_t limit, bool everyUnheld) {
    // The budget counts what drawing made of the images too (scaled copies for the window's
    // scale, turning poses, particle copies): they go with their image.
    std::size_t total = bytes_;
    for (const auto& [name, e] : cache_)
        if (e.texture) total += SurfaceCache::bytes(e.texture->decodedSurface());
    if (total <= limit && !everyUnheld) return 0;
    // Unheld images, oldest use first. Only the cache holds them: letting go frees their pixels.
    std::vector<std::map<std::string, Entry>::iterator> unheld;
    for (auto it = cache_.begin(); it != cache_.end(); ++it)
        if (!it->second.texture || it->second.texture->referenceCount() <= 1) unheld.push_back(it);
    std::sort(unheld.begin(), unheld.end(), [](auto a, auto b) { return a->second.lastUse < b->second.lastUse; });
    int dropped = 0;
    for (auto it : unheld) {
        if (total <= limit && !everyUnheld) break;
        if (it->second.texture) {
            DrawMemory memory = it->second.texture->drawing();
            if (!memory.entries.empty()) memories_[it->first] = std::move(memory);
            total -= SurfaceCache::bytes(it->second.texture->decodedSurface());
        }
        total -= it->second.bytes;
        bytes_ -= it->second.bytes;
        cache_.erase(it);
        ++dropped;
    }
    return dropped;
}

int TextureCache::trimToBudget() { return evictDownTo(budget_, false); }

int TextureCache::dropUnused() { return evictDownTo(0, true); }

void TextureCache::setBudgetBytes(std::size_t bytes) {
    budget_ = bytes;
    trimToBudget();
}

RefPtr<Texture> TextureCache::get(const std::string& name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) {
        it->second.lastUse = ++clock_;
        return it->second.texture;
    }
    RefPtr<Texture> t;
    const std::string path = FileUtils::instance().fullPathForFilename(name);
    if (path.empty()) {
        engineErrorOnce("missing image: " + name);
    } else {
        ++decodes_;
        if (!(t = Texture::loadPng(path, name))) engineErrorOnce("unreadable image: " + name);
    }
    if (!t) t = Texture::placeholder(name);
    if (auto m = memories_.find(name); m != memories_.end()) {
        t->restoreDrawing(m->second);
        memories_.erase(m);
    }
    put(name, t);
    // The new image is held by `t`, so it never goes here itself.
    trimToBudget();
    return t;
}

}  // namespace engine
