#include "engine/graphics/SurfaceCache.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "engine/graphics/BilinearScale.h"

namespace engine {

namespace {

const cairo_user_data_key_t kDerivedKey{};

std::uint64_t slot(SurfaceCache::Kind kind, std::uint64_t key) { return std::uint64_t(kind) << 56 | key; }

std::size_t bytesOf(cairo_surface_t* s) {
    return s ? std::size_t(cairo_image_surface_get_stride(s)) * std::size_t(cairo_image_surface_get_height(s)) : 0;
}

struct Derived {
    std::unordered_map<std::uint64_t, SurfaceCache::Entry> entries;
    std::unordered_map<std::uint8_t, std::size_t> bytes;  // by kind

    void drop(std::uint64_t at) {
        auto it = entries.find(at);
        if (it == entries.end()) return;
        bytes[std::uint8_t(at >> 56)] -= bytesOf(it->second.surface);
        if (it->second.surface) cairo_surface_destroy(it->second.surface);
        entries.erase(it);
    }
    void dropKind(std::uint8_t kind) {
        for (auto it = entries.begin(); it != entries.end();) {
            if (std::uint8_t(it->first >> 56) != kind) {
                ++it;
                continue;
            }
            if (it->second.surface) cairo_surface_destroy(it->second.surface);
            it = entries.erase(it);
        }
        bytes[kind] = 0;
    }
    // The kind's surfaces only, for room: the numbers kept beside them stay.
    void dropSurfaces(std::uint8_t kind) {
        for (auto it = entries.begin(); it != entries.end();) {
            if (std::uint8_t(it->first >> 56) != kind || !it->second.surface) {
                ++it;
                continue;
            }
            cairo_surface_destroy(it->second.surface);
            it = entries.erase(it);
        }
        bytes[kind] = 0;
    }
    ~Derived() {
        for (auto& [at, e] : entries)
            if (e.surface) cairo_surface_destroy(e.surface);
    }
};

void destroyDerived(void* p) { delete static_cast<Derived*>(p); }

Derived* derivedOf(cairo_surface_t* image, bool make) {
    if (!image) return nullptr;
    auto* d = static_cast<Derived*>(cairo_surface_get_user_data(image, &kDerivedKey));
    if (d || !make) return d;
    d = new Derived();
    if (cairo_surface_set_user_data(image, &kDerivedKey, d, destroyDerived) != CAIRO_STATUS_SUCCESS) {
        delete d;
        return nullptr;
    }
    return d;
}

std::size_t frameBytesNow = 0;
std::atomic<std::uint64_t> painted{0};

}  // namespace

void SurfaceCache::setFrameBytes(std::size_t bytes) { frameBytesNow = bytes; }
std::uint64_t SurfaceCache::pixelsPainted() { return painted.load(std::memory_order_relaxed); }
std::size_t SurfaceCache::frameBytes() { return frameBytesNow; }

const SurfaceCache::Entry* SurfaceCache::find(cairo_surface_t* image, Kind kind, std::uint64_t key) {
    Derived* d = derivedOf(image, false);
    if (!d) return nullptr;
    auto it = d->entries.find(slot(kind, key));
    return it == d->entries.end() ? nullptr : &it->second;
}

cairo_surface_t* SurfaceCache::keep(cairo_surface_t* image, Kind kind, std::uint64_t key, Entry entry) {
    Derived* d = derivedOf(image, true);
    if (!d) {
        if (entry.surface) cairo_surface_destroy(entry.surface);
        return nullptr;
    }
    const std::uint64_t at = slot(kind, key);
    d->drop(at);
    const std::size_t bytes = bytesOf(entry.surface);
    // An entry without a surface (a number kept with the image) never pushes surfaces out.
    if (bytes > 0 && d->bytes[std::uint8_t(kind)] + bytes > budgetOf(kind)) d->dropSurfaces(std::uint8_t(kind));
    d->entries[at] = entry;
    d->bytes[std::uint8_t(kind)] += bytes;
    return entry.surface;
}

std::size_t SurfaceCache::bytes(cairo_surface_t* image, Kind kind) {
    Derived* d = derivedOf(image, false);
    if (!d) return 0;
    auto it = d->bytes.find(std::uint8_t(kind));
    return it == d->bytes.end() ? 0 : it->second;
}

std::size_t SurfaceCache::bytes(cairo_surface_t* image) {
    Derived* d = derivedOf(image, false);
    std::size_t sum = 0;
    if (d)
        for (const auto& [kind, b] : d->bytes) sum += b;
    return sum;
}

void SurfaceCache::drop(cairo_surface_t* image, Kind kind) {
    if (Derived* d = derivedOf(image, false)) d->dropKind(std::uint8_t(kind));
}

void SurfaceCache::drop(cairo_surface_t* image, Kind kind, std::uint64_t key) {
    if (Derived* d = derivedOf(image, false)) d->drop(slot(kind, key));
}

void SurfaceCache::dropSurfaces(cairo_surface_t* image) {
    Derived* d = derivedOf(image, false);
    if (!d) return;
    for (auto it = d->entries.begin(); it != d->entries.end();) {
        if (!it->second.surface) {
            ++it;
            continue;
        }
        cairo_surface_destroy(it->second.surface);
        it = d->entries.erase(it);
    }
    d->bytes.clear();
}

void SurfaceCache::forget(cairo_surface_t* image) {
    if (derivedOf(image, false)) cairo_surface_set_user_data(image, &kDerivedKey, nullptr, nullptr);
}

void SurfaceCache::forgetAllBut(cairo_surface_t* image, Kind kind, std::initializer_list<std::uint64_t> keys) {
    Derived* d = derivedOf(image, false);
    if (!d) return;
    for (auto it = d->entries.begin(); it != d->entries.end();) {
        bool kept = false;
        for (std::uint64_t key : keys) kept = kept || it->first == slot(kind, key);
        if (kept) {
            ++it;
            continue;
        }
        d->bytes[std::uint8_t(it->first >> 56)] -= bytesOf(it->second.surface);
        if (it->second.surface) cairo_surface_destroy(it->second.surface);
        it = d->entries.erase(it);
    }
}

namespace {

// Paints `image` through `imageToCopy`, bilinear, replacing what `cr` covers (its clip).
bool paintFiltered(cairo_t* cr, cairo_surface_t* image, const cairo_matrix_t& imageToCopy) {
    cairo_set_matrix(cr, &imageToCopy);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

namespace {

// Paints the tiles of `copy` that meet [x0, x1) × [y0, y1) through `cr` (on `copy`), each alone:
// by hand where the scaler takes the case, through cairo where it does not.
bool paintTiles(cairo_t* cr, cairo_surface_t* image, cairo_surface_t* copy, const cairo_matrix_t& imageToCopy, int x0,
                int y0, int x1, int y1) {
    constexpr int t = SurfaceCache::kTile;
    const int w = cairo_image_surface_get_width(copy), h = cairo_image_surface_get_height(copy);
    x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(w, x1), y1 = std::min(h, y1);
    const bool byHand = bilinear::byHand(image, cairo_image_surface_get_format(copy), imageToCopy);
    if (byHand) {
        cairo_surface_flush(image);
        cairo_surface_flush(copy);
    }
    bool ok = true;
    for (int ty = y0 / t * t; ty < y1; ty += t)
        for (int tx = x0 / t * t; tx < x1; tx += t) {
            const int tw = std::min(t, w - tx), th = std::min(t, h - ty);
            painted += std::uint64_t(tw) * std::uint64_t(th);
            if (byHand && bilinear::paintBox(image, copy, imageToCopy, tx, ty, tx + tw, ty + th)) {
                cairo_surface_mark_dirty_rectangle(copy, tx, ty, tw, th);
                continue;
            }
            cairo_save(cr);
            cairo_rectangle(cr, tx, ty, tw, th);
            cairo_clip(cr);
            ok = paintFiltered(cr, image, imageToCopy) && ok;
            cairo_restore(cr);
        }
    return ok;
}

}  // namespace

cairo_surface_t* SurfaceCache::tiledCopy(cairo_surface_t* image, int width, int height, const cairo_matrix_t& imageToCopy) {
    cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(made) == CAIRO_STATUS_SUCCESS && refilter(image, made, imageToCopy, 0, 0, width, height))
        return made;
    cairo_surface_destroy(made);
    return nullptr;
}

bool SurfaceCache::refilter(cairo_surface_t* image, cairo_surface_t* copy, const cairo_matrix_t& imageToCopy, int x0, int y0,
                            int x1, int y1) {
    if (x1 <= x0 || y1 <= y0) return true;
    cairo_t* cr = cairo_create(copy);
    const bool ok = paintTiles(cr, image, copy, imageToCopy, x0, y0, x1, y1);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    return ok && cairo_surface_status(copy) == CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* SurfaceCache::filteredCopy(cairo_surface_t* image, cairo_format_t format, int width, int height,
                                           const cairo_matrix_t& imageToCopy) {
    cairo_surface_t* made = cairo_image_surface_create(format, width, height);
    painted += std::uint64_t(std::max(0, width)) * std::uint64_t(std::max(0, height));
    if (bilinear::byHand(image, format, imageToCopy) &&
        cairo_surface_status(made) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(image);
        if (bilinear::paintBox(image, made, imageToCopy, 0, 0, width, height)) {
            cairo_surface_mark_dirty(made);
            return made;
        }
    }
    cairo_t* cr = cairo_create(made);
    const bool ok = paintFiltered(cr, image, imageToCopy);
    cairo_destroy(cr);
    if (!ok || cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(made);
        return nullptr;
    }
    cairo_surface_flush(made);
    return made;
}

}  // namespace engine
