#include "engine/graphics/Texture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/graphics/SurfaceCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ReplaceFile.h"

namespace engine {

Texture::Texture(cairo_surface_t* surface, std::string name, bool placeholder)
    : surface_(surface), name_(std::move(name)), placeholder_(placeholder) {
    size_ = {float(cairo_image_surface_get_width(surface)), float(cairo_image_surface_get_height(surface))};
}

Texture::~Texture() { cairo_surface_destroy(surface_); }

static RefPtr<Texture> adopt(cairo_surface_t* s, const std::string& name) {
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(s) <= 0) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    // Normalise to ARGB32 so drawing code meets one pixel format.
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
    return RefPtr<Texture>(new Texture(s, name, false));
}

namespace {

// No image of the game comes near these (its largest is 1300 x 1300); the pixels of a larger one
// (or of a forged header) would take hundreds of megabytes, so such an image is refused before
// its pixels are decoded. The side alone would still let 8192 x 8192 through: 256 MB.
constexpr std::uint32_t kMaxImageSide = 8192;
constexpr std::uint64_t kMaxImagePixels = 4096 * 4096;  // 64 MB decoded
// The signature and the start of the header chunk, which holds width and height.
constexpr size_t kPngHeaderBytes = 24;

// True, with one log line, when the PNG header in `bytes` declares an image over the cap. Bytes
// that do not start like a PNG pass: the decoder reports them as unreadable.
bool tooLargeToDecode(const unsigned char* bytes, size_t length, const std::string& name) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (length < kPngHeaderBytes || std::memcmp(bytes, kSignature, 8) != 0 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    auto be32 = [](const unsigned char* p) {
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    const std::uint32_t w = be32(bytes + 16), h = be32(bytes + 20);
    if (w <= kMaxImageSide && h <= kMaxImageSide && std::uint64_t(w) * h <= kMaxImagePixels) return false;
    engineErrorOnce("image too large: " + name + " (" + std::to_string(w) + " x " + std::to_string(h) + ", at most " +
                    std::to_string(kMaxImageSide) + " px a side and " + std::to_string(kMaxImagePixels) + " pixels)");
    return true;
}

}  // namespace

RefPtr<Texture> Texture::loadPng(const std::string& path, const std::string& name) {
    unsigned char header[kPngHeaderBytes];
    size_t got = 0;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        got = std::fread(header, 1, sizeof header, f);
        std::fclose(f);
    }
    if (tooLargeToDecode(header, got, name)) return placeholder(name);
    return adopt(cairo_image_surface_create_from_png(path.c_str()), name);
}

namespace {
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
}  // namespace

RefPtr<Texture> Texture::fromPngData(const unsigned char* data, size_t length, const std::string& name) {
    if (tooLargeToDecode(data, length, name)) return placeholder(name);
    PngReader r{data, length, 0};
    return adopt(cairo_image_surface_create_from_png_stream(readChunk, &r), name);
}

RefPtr<Texture> Texture::placeholder(const std::string& name) {
    const int w = int(kPlaceholderSize.width), h = int(kPlaceholderSize.height);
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
    return RefPtr<Texture>(new Texture(s, name, true));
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

namespace {
cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
    return (*static_cast<const ByteSink*>(closure))(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}
}  // namespace

bool Texture::savePng(const std::string& path, bool withAlpha, std::string* why) const {
    cairo_surface_flush(surface_);
    return replaceFile(
        path,
        [&](const ByteSink& sink) {
            void* closure = const_cast<ByteSink*>(&sink);
            if (withAlpha) return cairo_surface_write_to_png_stream(surface_, writeChunk, closure) == CAIRO_STATUS_SUCCESS;
            cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(size_.width), int(size_.height));
            cairo_t* cr = cairo_create(flat);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
            cairo_set_source_surface(cr, surface_, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            const cairo_status_t status = cairo_surface_write_to_png_stream(flat, writeChunk, closure);
            cairo_surface_destroy(flat);
            return status == CAIRO_STATUS_SUCCESS;
        },
        why);
}

TextureCache& TextureCache::instance() {
    // Never destroyed: nodes held by other statics may still call in during exit.
    static TextureCache* cache = new TextureCache();
    return *cache;
}

namespace {
std::size_t bytesOf(const RefPtr<Texture>& t) {
    if (!t || !t->surface()) return 0;
    return std::size_t(cairo_image_surface_get_stride(t->surface())) *
           std::size_t(cairo_image_surface_get_height(t->surface()));
}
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
        if (e.texture) total += SurfaceCache::bytes(e.texture->surface());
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
            DrawMemory memory = drawMemoryOf(it->second.texture->surface());
            if (!memory.entries.empty()) memories_[it->first] = std::move(memory);
            total -= SurfaceCache::bytes(it->second.texture->surface());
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
        restoreDrawMemory(t->surface(), m->second);
        memories_.erase(m);
    }
    put(name, t);
    // The new image is held by `t`, so it never goes here itself.
    trimToBudget();
    return t;
}

}  // namespace engine
