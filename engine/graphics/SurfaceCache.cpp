/*
 * Hangs a table of derived surfaces on an image's cairo surface as user data, so cairo frees the
 * table along with the image. Lookups and drops leave an image without a table untouched; keeping
 * an entry makes the table, and a byte count per kind decides when older surfaces must make room.
 * The second half makes the copies: the tiled and whole paths both try the hand-written bilinear
 * scaler first and fall back to cairo, which also handles edges that sample repeated pixels.
 * Callers pass what they made to the keeping call themselves; the painting functions store nothing
 * in the table.
 */
#include "engine/graphics/SurfaceCache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/graphics/BilinearScale.h"

namespace engine {

namespace {

// Cairo tells user data apart by the key's address, so this object's value is never read; it just
// has to be one object that outlives its uses.
const cairo_user_data_key_t kDerivedKey{};

// The kind sits in the top 8 bits and the caller's key below it: kind 4 with key 5 gives
// 0x0400000000000005. A key must fit in 56 bits, or it would spill into the kind and be counted
// and dropped under another one.
std::uint64_t slot(SurfaceCache::Kind kind, std::uint64_t key) { return std::uint64_t(kind) << 56 | key; }

// Stride times height, so row padding counts too: a 100 × 50 ARGB32 surface is 400 × 50 = 20000
// bytes. An entry without a surface weighs nothing.
std::size_t bytesOf(cairo_surface_t* s) {
    return s ? std::size_t(cairo_image_surface_get_stride(s)) * std::size_t(cairo_image_surface_get_height(s)) : 0;
}

// The table for one image. It owns one reference to each surface in it, and bytes[kind] must equal
// the summed bytesOf of that kind's entries, so every removal adjusts both maps.
struct Derived {
    std::unordered_map<std::uint64_t, SurfaceCache::Entry> entries;
    std::unordered_map<std::uint8_t, std::size_t> bytes;  // by kind

    void drop(std::uint64_t at) {
        auto it = entries.find(at);
        if (it == entries.end()) return;
        // The size is read off the surface, so this has to come before the destroy.
        bytes[std::uint8_t(at >> 56)] -= bytesOf(it->second.surface);
        if (it->second.surface) cairo_surface_destroy(it->second.surface);
        entries.erase(it);
    }
    // Removes the kind's entries whole, including those that hold numbers without a surface;
    // dropSurfaces below spares those.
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
        // What is left of this kind has no surface, so its count is exactly zero.
        bytes[kind] = 0;
    }
    ~Derived() {
        for (auto& [at, e] : entries)
            if (e.surface) cairo_surface_destroy(e.surface);
    }
};

void destroyDerived(void* p) { delete static_cast<Derived*>(p); }

// Finds the image's table, creating it only when `make` is set, so that queries don't attach empty
// tables. Null means no image, no table yet, or no memory to attach one.
Derived* derivedOf(cairo_surface_t* image, bool make) {
    if (!image) return nullptr;
    auto* d = static_cast<Derived*>(cairo_surface_get_user_data(image, &kDerivedKey));
    if (d || !make) return d;
    d = new Derived();
    // Cairo takes ownership only on success; after a failure its destroy callback will not run, so
    // the table is deleted here.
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

// The pointer leads into the table and holds until that entry is replaced, dropped or forgotten. A
// null return means nothing is recorded, while an entry whose surface is null is a recorded
// answer.
const SurfaceCache::Entry* SurfaceCache::find(cairo_surface_t* image, Kind kind, std::uint64_t key) {
    Derived* d = derivedOf(image, false);
    if (!d) return nullptr;
    auto it = d->entries.find(slot(kind, key));
    return it == d->entries.end() ? nullptr : &it->second;
}

cairo_surface_t* SurfaceCache::keep(cairo_surface_t* image, Kind kind, std::uint64_t key, Entry entry) {
    Derived* d = derivedOf(image, true);
    if (!d) {
        // Ownership passed to this call on entry, so the surface is released even though it cannot
        // be kept.
        if (entry.surface) cairo_surface_destroy(entry.surface);
        return nullptr;
    }
    const std::uint64_t at = slot(kind, key);
    // The old entry goes first, so that its bytes don't count against the budget its replacement
    // is measured by.
    d->drop(at);
    // With a budget of 8 MiB and 6 MiB held, a new 3 MiB surface makes 9, so all 6 go and 3
    // remain. A surface larger than the whole budget is still kept, alone of its kind.
    const std::size_t bytes = bytesOf(entry.surface);
    // An entry without a surface (a number kept with the image) never pushes surfaces out.
    if (bytes > 0 && d->bytes[std::uint8_t(kind)] + bytes > budgetOf(kind)) d->dropSurfaces(std::uint8_t(kind));
    d->entries[at] = entry;
    d->bytes[std::uint8_t(kind)] += bytes;
    // Also null when the entry was stored without a surface, so null alone does not tell that
    // keeping failed.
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
    // Only entries without surfaces are left, and a kind missing from this map reads as zero
    // bytes.
    d->bytes.clear();
}

void SurfaceCache::forget(cairo_surface_t* image) {
    // Replacing the user data with null makes cairo run destroyDerived on the old table, which
    // releases the surfaces and the numbers together.
    if (derivedOf(image, false)) cairo_surface_set_user_data(image, &kDerivedKey, nullptr, nullptr);
}

// Entries of other kinds go even if their key is in the list, because the comparison is on the
// packed slot. An empty list drops every entry but leaves the table attached.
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

// Paints `image` through `imageToCopy`, bilinear, replacing what `cr` covers (its clip), past its
// edges as transparent or padded all round.
bool paintFiltered(cairo_t* cr, cairo_surface_t* image, const cairo_matrix_t& imageToCopy, bool pad) {
    // The matrix must be set before the source: cairo fixes a source to the matrix in force when
    // it is set. A clip made earlier stays where it was, in copy pixels.
    cairo_set_matrix(cr, &imageToCopy);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    if (pad) cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    // SOURCE overwrites the destination; with the default OVER, old pixels would show through
    // wherever the image is translucent when a tile is painted again.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

// The copy's sides the box [x0, x1) × [y0, y1) of a w × h copy reaches.
unsigned sidesReached(int x0, int y0, int x1, int y1, int w, int h) {
    // For a 100 × 80 copy, the box [64, 100) × [64, 80) touches right and bottom, giving 4 | 8 =
    // 12. An inner box gives 0.
    return (x0 <= 0 ? SurfaceCache::kLeft : 0u) | (y0 <= 0 ? SurfaceCache::kTop : 0u) |
           (x1 >= w ? SurfaceCache::kRight : 0u) | (y1 >= h ? SurfaceCache::kBottom : 0u);
}

// Paints the box [x0, x1) × [y0, y1) of `copy` through `cr` (on it; null: the whole copy, no clip),
// padded past `sides`. A box that reaches only padded sides, or only unpadded ones, is cairo's
// padded or unpadded paint of it. One that reaches both (a corner of a copy padded on some sides)
// is painted padded, and the pixels along the unpadded sides it reaches, as deep as a sample past
// them goes, are taken from the box painted unpadded (into `spare`, a copy-sized surface made
// when first needed): so each pixel is cairo's own, padded or not, as its nearest side says.
bool paintBoxPadded(cairo_t* cr, cairo_surface_t* image, cairo_surface_t* copy, const cairo_matrix_t& imageToCopy,
                    unsigned sides, int x0, int y0, int x1, int y1, bool clipped, cairo_surface_t*& spare) {
    const int w = cairo_image_surface_get_width(copy), h = cairo_image_surface_get_height(copy);
    const unsigned reached = sidesReached(x0, y0, x1, y1, w, h);
    // A box at the top left reaches 1 | 2 = 3; with only kLeft padded, pads is 1 and soft is 2, so
    // both paints are needed.
    const unsigned pads = reached & sides, soft = reached & ~sides;
    auto paintInto = [&](cairo_t* c, bool pad) {
        cairo_save(c);
        if (clipped) {
            // The clip is laid down while the context still has its identity matrix, so the box is
            // in copy pixels; the restore then undoes clip, matrix and source for the next box.
            cairo_rectangle(c, x0, y0, x1 - x0, y1 - y0);
            cairo_clip(c);
        }
        const bool ok = paintFiltered(c, image, imageToCopy, pad);
        cairo_restore(c);
        return ok;
    };
    if (pads == 0 || soft == 0) return paintInto(cr, pads != 0);
    if (!paintInto(cr, true)) return false;
    if (!spare) spare = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(spare) != CAIRO_STATUS_SUCCESS) return false;
    cairo_t* sc = cairo_create(spare);
    const bool ok = paintInto(sc, false);
    cairo_destroy(sc);
    if (!ok) return false;
    // Both surfaces are about to be accessed through their memory, so cairo's pending drawing has
    // to land first.
    cairo_surface_flush(spare);
    cairo_surface_flush(copy);
    // A sample reaches past an edge from the copy's pixels within half a scale of it (copy pixel
    // i samples at (i + 0.5) / scale - 0.5): those, and one more.
    const int rx = int(std::ceil(std::fabs(imageToCopy.xx) / 2)) + 1, ry = int(std::ceil(std::fabs(imageToCopy.yy) / 2)) + 1;
    const std::uint8_t* from = cairo_image_surface_get_data(spare);
    std::uint8_t* to = cairo_image_surface_get_data(copy);
    const int stride = cairo_image_surface_get_stride(copy);
    // Each strip is cut to the box, since outside it `spare` holds nothing painted for this box
    // and neighbouring tiles of `copy` must stay as they are.
    auto take = [&](int ax0, int ay0, int ax1, int ay1) {
        ax0 = std::max(ax0, x0), ay0 = std::max(ay0, y0), ax1 = std::min(ax1, x1), ay1 = std::min(ay1, y1);
        for (int y = ay0; y < ay1; ++y)
            if (ax1 > ax0)
                std::memcpy(to + std::ptrdiff_t(y) * stride + 4 * ax0, from + std::ptrdiff_t(y) * stride + 4 * ax0,
                            4 * std::size_t(ax1 - ax0));
    };
    // With imageToCopy.xx = 3, rx is ceil(1.5) + 1 = 3, so a 100-wide copy takes columns 0 to 2
    // here and 97 to 99 on the right. Where a soft side meets a padded one, the corner ends up
    // unpadded.
    if (soft & SurfaceCache::kLeft) take(0, 0, rx, h);
    if (soft & SurfaceCache::kRight) take(w - rx, 0, w, h);
    if (soft & SurfaceCache::kTop) take(0, 0, w, ry);
    if (soft & SurfaceCache::kBottom) take(0, h - ry, w, h);
    cairo_surface_mark_dirty_rectangle(copy, x0, y0, x1 - x0, y1 - y0);
    return true;
}

}  // namespace

namespace {

// Paints the tiles of `copy` that meet [x0, x1) × [y0, y1) through `cr` (on `copy`), each alone:
// by hand where the scaler takes the case, through cairo where it does not (and where a tile is
// padded: the scaler samples past the image as transparent only).
bool paintTiles(cairo_t* cr, cairo_surface_t* image, cairo_surface_t* copy, const cairo_matrix_t& imageToCopy, int x0,
                int y0, int x1, int y1, unsigned sides) {
    constexpr int t = SurfaceCache::kTile;
    const int w = cairo_image_surface_get_width(copy), h = cairo_image_surface_get_height(copy);
    // Clamping to zero also matters for the division below, which rounds down to a tile start only
    // for numbers that are not negative.
    x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(w, x1), y1 = std::min(h, y1);
    const bool byHand = bilinear::byHand(image, cairo_image_surface_get_format(copy), imageToCopy);
    if (byHand) {
        cairo_surface_flush(image);
        cairo_surface_flush(copy);
    }
    cairo_surface_t* spare = nullptr;
    bool ok = true;
    // Starts on the tile grid, not at the box: a box from 70 to 130 repaints the tiles at 64 and
    // 128 whole. The grid must be the one the copy was made on, or the pixels would differ
    // slightly from a fresh copy.
    for (int ty = y0 / t * t; ty < y1; ty += t)
        for (int tx = x0 / t * t; tx < x1; tx += t) {
            // The last tile in a row or column is cut to the copy: at width 100 the second tile is
            // 36 wide.
            const int tw = std::min(t, w - tx), th = std::min(t, h - ty);
            painted += std::uint64_t(tw) * std::uint64_t(th);
            const bool padded = (sidesReached(tx, ty, tx + tw, ty + th, w, h) & sides) != 0;
            // The scaler may still decline a single box; that tile then falls through to cairo.
            if (byHand && !padded && bilinear::paintBox(image, copy, imageToCopy, tx, ty, tx + tw, ty + th)) {
                cairo_surface_mark_dirty_rectangle(copy, tx, ty, tw, th);
                continue;
            }
            // The paint stands before `&& ok` so that it runs even after an earlier tile failed.
            ok = paintBoxPadded(cr, image, copy, imageToCopy, sides, tx, ty, tx + tw, ty + th, true, spare) && ok;
        }
    if (spare) cairo_surface_destroy(spare);
    return ok;
}

}  // namespace

// Image pixel (0, 0) lands at (1, 1). Except for RGB24, rows are copied as they are at four bytes
// a pixel, so the image must be in a 32-bit format laid out like ARGB32.
cairo_surface_t* SurfaceCache::bordered(cairo_surface_t* image, unsigned sides) {
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w + 2, h + 2);
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS || w < 1 || h < 1) {
        cairo_surface_destroy(out);
        return nullptr;
    }
    cairo_surface_flush(image);
    cairo_surface_flush(out);
    const std::uint8_t* src = cairo_image_surface_get_data(image);
    std::uint8_t* dst = cairo_image_surface_get_data(out);
    const int ss = cairo_image_surface_get_stride(image), ds = cairo_image_surface_get_stride(out);
    // RGB24 leaves the top byte of each pixel undefined; it is set to 0xFF so the result is opaque
    // as ARGB32.
    const bool rgb = cairo_image_surface_get_format(image) == CAIRO_FORMAT_RGB24;
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(src + std::ptrdiff_t(y) * ss);
        auto* row = reinterpret_cast<std::uint32_t*>(dst + std::ptrdiff_t(y + 1) * ds);
        if (rgb)
            for (int x = 0; x < w; ++x) row[x + 1] = in[x] | 0xFF000000u;
        else
            std::memcpy(row + 1, in, 4 * std::size_t(w));
        row[0] = sides & kLeft ? row[1] : 0;
        row[w + 1] = sides & kRight ? row[w] : 0;
    }
    // The top and bottom rows are copied with their side columns already filled, so a corner
    // repeats the image's corner pixel only when both sides meeting there are padded, and is
    // transparent otherwise.
    std::memcpy(dst, dst + ds, 4 * std::size_t(w + 2));
    if (!(sides & kTop)) std::memset(dst, 0, 4 * std::size_t(w + 2));
    std::memcpy(dst + std::ptrdiff_t(h + 1) * ds, dst + std::ptrdiff_t(h) * ds, 4 * std::size_t(w + 2));
    if (!(sides & kBottom)) std::memset(dst + std::ptrdiff_t(h + 1) * ds, 0, 4 * std::size_t(w + 2));
    cairo_surface_mark_dirty(out);
    return out;
}

void SurfaceCache::setPaddedSource(cairo_t* cr, cairo_surface_t* image, unsigned sides, cairo_surface_t*& keep) {
    sides &= kAllSides;
    // A border already in `keep` is used without a check, so it must come from the same image,
    // pixels and sides. The caller owns it and destroys it.
    if (sides != 0 && sides != kAllSides && !keep) keep = bordered(image, sides);
    // The shift by one puts the image's own first pixel back at the origin, leaving the border
    // outside.
    if (sides != 0 && sides != kAllSides && keep) cairo_set_source_surface(cr, keep, -1, -1);
    else cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    // Padded all round: cairo pads itself. (A border that could not be made: unpadded.)
    if (sides == kAllSides) cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
}

cairo_surface_t* SurfaceCache::tiledCopy(cairo_surface_t* image, int width, int height, const cairo_matrix_t& imageToCopy,
                                         unsigned sides) {
    cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(made) == CAIRO_STATUS_SUCCESS && refilter(image, made, imageToCopy, 0, 0, width, height, sides))
        return made;
    cairo_surface_destroy(made);
    return nullptr;
}

bool SurfaceCache::refilter(cairo_surface_t* image, cairo_surface_t* copy, const cairo_matrix_t& imageToCopy, int x0, int y0,
                            int x1, int y1, unsigned sides) {
    // An empty box is a success with nothing painted or counted.
    if (x1 <= x0 || y1 <= y0) return true;
    cairo_t* cr = cairo_create(copy);
    const bool ok = paintTiles(cr, image, copy, imageToCopy, x0, y0, x1, y1, sides);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    return ok && cairo_surface_status(copy) == CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* SurfaceCache::filteredCopy(cairo_surface_t* image, cairo_format_t format, int width, int height,
                                           const cairo_matrix_t& imageToCopy, unsigned sides) {
    cairo_surface_t* made = cairo_image_surface_create(format, width, height);
    // Counted once, whichever path paints. A negative size is taken as zero, since converting it
    // to unsigned would give a huge number.
    painted += std::uint64_t(std::max(0, width)) * std::uint64_t(std::max(0, height));
    if (sides == 0 && bilinear::byHand(image, format, imageToCopy) &&
        cairo_surface_status(made) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(image);
        // If the scaler declines, cairo paints the whole surface below, replacing whatever is
        // there.
        if (bilinear::paintBox(image, made, imageToCopy, 0, 0, width, height)) {
            cairo_surface_mark_dirty(made);
            return made;
        }
    }
    cairo_t* cr = cairo_create(made);
    cairo_surface_t* spare = nullptr;
    // Painted in one go without a clip, so its pixels can differ by a level from a tiled copy's;
    // refilter should be given tiled copies only.
    const bool ok = paintBoxPadded(cr, image, made, imageToCopy, sides, 0, 0, width, height, false, spare);
    if (spare) cairo_surface_destroy(spare);
    cairo_destroy(cr);
    if (!ok || cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(made);
        return nullptr;
    }
    cairo_surface_flush(made);
    return made;
}

}  // namespace engine
