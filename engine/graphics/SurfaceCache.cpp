#include "engine/graphics/SurfaceCache.h"

#include <unordered_map>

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

}  // namespace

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
    if (d->bytes[std::uint8_t(kind)] + bytes > budgetOf(kind)) d->dropKind(std::uint8_t(kind));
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

void SurfaceCache::forget(cairo_surface_t* image) {
    if (derivedOf(image, false)) cairo_surface_set_user_data(image, &kDerivedKey, nullptr, nullptr);
}

cairo_surface_t* SurfaceCache::filteredCopy(cairo_surface_t* image, cairo_format_t format, int width, int height,
                                           const cairo_matrix_t& imageToCopy) {
    cairo_surface_t* made = cairo_image_surface_create(format, width, height);
    cairo_t* cr = cairo_create(made);
    cairo_set_matrix(cr, &imageToCopy);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (!ok || cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(made);
        return nullptr;
    }
    cairo_surface_flush(made);
    return made;
}

}  // namespace engine
