#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Geometry.h"
#include "engine/graphics/DrawContext.h"
#include "engine/graphics/ImageDraw.h"
#include "engine/graphics/SaveQueue.h"
#include "engine/graphics/SurfaceCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Design points (the visible size) to the pixels of the surface drawn on: 1 at design size, the
// window's scale on the window's pixels.
AffineTransform designToPixels(const DrawContext& ctx) {
    const Size visible = Director::instance().getVisibleSize();
    if (visible.width <= 0 || visible.height <= 0) return AffineTransform::identity();
    const float sx = float(ctx.width()) / visible.width, sy = float(ctx.height()) / visible.height;
    return sx == 1 && sy == 1 ? AffineTransform::identity() : AffineTransform::scaling(sx, sy);
}

void copyPixels(cairo_surface_t* from, cairo_surface_t* to) {
    cairo_surface_flush(from);
    cairo_surface_flush(to);
    const int h = std::min(cairo_image_surface_get_height(from), cairo_image_surface_get_height(to));
    const int bytes = std::min(cairo_image_surface_get_stride(from), cairo_image_surface_get_stride(to));
    for (int y = 0; y < h; ++y)
        std::memcpy(cairo_image_surface_get_data(to) + y * cairo_image_surface_get_stride(to),
                    cairo_image_surface_get_data(from) + y * cairo_image_surface_get_stride(from), size_t(bytes));
    cairo_surface_mark_dirty(to);
}

// Damage is gathered on a grid of tiles this many pixels square, then drawn as boxes of tiles.
constexpr int kTile = 16;
// Past this share of the frame's pixels, a frame is drawn whole: what changed then covers most
// of what costs (bench_screens: makeup's scrolling list and bursts draw no faster in part).
constexpr double kMaxDamageShare = 0.5;

using Item = DrawContext::DrawnItem;

bool sameDraw(const Item& before, const Item& now) {
    return before.key == now.key && before.image == now.image &&
           (before.stamp == now.stamp || (now.base != 0 && now.base == before.stamp));
}

std::uint64_t matchKey(const Item& i) { return i.key ^ std::uint64_t(reinterpret_cast<std::uintptr_t>(i.image)); }

bool overlap(const PixelBox& a, const PixelBox& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }
bool contains(const PixelBox& outer, const PixelBox& inner) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 && outer.y1 >= inner.y1;
}
PixelBox unite(const PixelBox& a, const PixelBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// At most this many boxes a frame: each thing drawn is clipped once per box it reaches.
constexpr std::size_t kMaxBoxes = 16;

// Boxes that overlap (a pixel drawn in two boxes would be drawn twice over) or nearly fill their
// union become that union; then the pairs whose union adds the fewest pixels, until there are at
// most kMaxBoxes. Boxes that only touch stay apart: an L of a list's column and the banner's row
// would become most of the frame.
void mergeBoxes(std::vector<PixelBox>& boxes) {
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j) {
                const PixelBox u = unite(boxes[i], boxes[j]);
                if (overlap(boxes[i], boxes[j]) || u.area() <= boxes[i].area() + boxes[j].area() + 4 * kTile * kTile) {
                    boxes[i] = u;
                    boxes.erase(boxes.begin() + std::ptrdiff_t(j));
                    merged = true;
                }
            }
    }
    while (boxes.size() > kMaxBoxes) {
        std::size_t bi = 0, bj = 1;
        long long best = -1;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const long long added = unite(boxes[i], boxes[j]).area() - boxes[i].area() - boxes[j].area();
                if (best < 0 || added < best) best = added, bi = i, bj = j;
            }
        boxes[bi] = unite(boxes[bi], boxes[bj]);
        boxes.erase(boxes.begin() + std::ptrdiff_t(bj));
        mergeBoxes(boxes);  // the union may now overlap others
    }
}

// The tiles a frame draws again, marked box by box; past the share, the frame is drawn whole
// and the rest need not be worked out.
struct TileGrid {
    std::vector<unsigned char>& tiles;
    int w, h, tw, th;
    long long marked = 0;
    long long most;

    TileGrid(std::vector<unsigned char>& t, int width, int height)
        : tiles(t), w(width), h(height), tw((width + kTile - 1) / kTile), th((height + kTile - 1) / kTile),
          most((long long)(kMaxDamageShare * double(tw) * double(th))) {
        tiles.assign(std::size_t(tw) * std::size_t(th), 0);
    }
    bool tooMuch() const { return marked > most; }
    bool at(int x, int y) const { return tiles[std::size_t(y) * tw + x] != 0; }
    void mark(const PixelBox& b) {
        if (b.empty()) return;
        const int x0 = std::max(0, b.x0 / kTile), x1 = std::min(tw, (b.x1 + kTile - 1) / kTile);
        const int y0 = std::max(0, b.y0 / kTile), y1 = std::min(th, (b.y1 + kTile - 1) / kTile);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                unsigned char& t = tiles[std::size_t(y) * tw + x];
                marked += !t;
                t = 1;
            }
    }
};

// What two frames draw alike, in the same order, shows the same: every other item's box, as it
// was and as it is, is drawn again. Items are matched in order: the common start and end, then,
// between them, each item with the next one of the same key after the last matched. `at` is
// room for the old items between, by key and then place.
void markChanges(TileGrid& grid, const std::vector<Item>& before, const std::vector<Item>& items,
                 std::vector<std::pair<std::uint64_t, std::size_t>>& at) {
    std::size_t head = 0;
    while (head < before.size() && head < items.size() && sameDraw(before[head], items[head])) {
        grid.mark(items[head].changed);
        ++head;
    }
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < items.size() - head &&
           sameDraw(before[before.size() - 1 - tail], items[items.size() - 1 - tail])) {
        grid.mark(items[items.size() - 1 - tail].changed);
        ++tail;
    }
    const std::size_t oldEnd = before.size() - tail, newEnd = items.size() - tail;
    if (head >= oldEnd && head >= newEnd) return;
    at.clear();
    for (std::size_t i = head; i < oldEnd; ++i) at.emplace_back(matchKey(before[i]), i);
    std::sort(at.begin(), at.end());
    std::size_t next = head;  // the first old item not yet matched or passed
    for (std::size_t j = head; j < newEnd && !grid.tooMuch(); ++j) {
        const Item& now = items[j];
        bool matched = false;
        // The first old item of the same key at or after `next`.
        auto found = std::lower_bound(at.begin(), at.end(), std::make_pair(matchKey(now), next));
        if (found != at.end() && found->first == matchKey(now) && sameDraw(before[found->second], now)) {
            const std::size_t i = found->second;
            for (; next < i; ++next) grid.mark(before[next].box);
            next = i + 1;
            grid.mark(now.changed);
            matched = true;
        }
        if (!matched) grid.mark(now.box);
    }
    for (; next < oldEnd; ++next) grid.mark(before[next].box);
}

// Rows of marked tiles into boxes; a box goes on down while the rows below have the same run.
void tilesToBoxes(const TileGrid& grid, std::vector<PixelBox>& boxes) {
    boxes.clear();
    std::vector<std::size_t> open;  // boxes reaching the row above
    for (int y = 0; y < grid.th; ++y) {
        std::vector<std::size_t> reaching;
        for (int x = 0; x < grid.tw;) {
            if (!grid.at(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < grid.tw && grid.at(end, y)) ++end;
            const PixelBox run{x * kTile, y * kTile, std::min(grid.w, end * kTile), std::min(grid.h, (y + 1) * kTile)};
            bool extended = false;
            for (std::size_t k : open)
                if (boxes[k].x0 == run.x0 && boxes[k].x1 == run.x1) {
                    boxes[k].y1 = run.y1;
                    reaching.push_back(k);
                    extended = true;
                    break;
                }
            if (!extended) {
                reaching.push_back(boxes.size());
                boxes.push_back(run);
            }
            x = end;
        }
        open = std::move(reaching);
    }
    mergeBoxes(boxes);
}

// A scaled or turned image is drawn by cairo through a transform it fits to the extent of the
// draw: cut by a box, it may come out a level off here and there. So every such image that shows
// in a box lies wholly inside it (the box grown to take it in). False when the boxes do not
// settle.
bool takeInWholeImages(const std::vector<Item>& items, std::vector<PixelBox>& boxes) {
    for (int round = 0;; ++round) {
        bool grown = false;
        for (const Item& i : items) {
            if (!i.wholeOnly || i.box.empty()) continue;
            for (PixelBox& b : boxes)
                if (overlap(b, i.box) && !contains(b, i.box)) {
                    b = unite(b, i.box);
                    grown = true;
                }
        }
        if (!grown) return true;
        if (round == 16) return false;
        mergeBoxes(boxes);
    }
}

}  // namespace


void Renderer::windowTargetDrawnOver(const PixelBox& box) {
    if (box.empty()) return;
    if (std::find(drawnOver_.begin(), drawnOver_.end(), box) == drawnOver_.end()) drawnOver_.push_back(box);
}

Renderer::Damage Renderer::takeWindowDamage() {
    Damage d = std::move(damage_);
    damage_ = {};
    return d;
}

bool Renderer::damageOf(const std::vector<Item>& items, std::vector<PixelBox>& boxes) {
    const int w = cairo_image_surface_get_width(windowTarget_), h = cairo_image_surface_get_height(windowTarget_);
    TileGrid grid(tiles_, w, h);
    for (const PixelBox& b : drawnOver_) grid.mark(b);
    markChanges(grid, lastItems_, items, byKey_);
    if (grid.tooMuch()) return false;
    tilesToBoxes(grid, boxes);
    if (!takeInWholeImages(items, boxes)) return false;
    long long area = 0;
    for (const PixelBox& b : boxes) area += b.area();
    return double(area) <= kMaxDamageShare * double(w) * double(h);
}

Renderer& Renderer::instance() {
    // Never destroyed: nodes held by other statics may still call in during exit.
    static Renderer* renderer = new Renderer();
    return *renderer;
}

void Renderer::setWindowTarget(cairo_surface_t* target) {
    if (target == windowTarget_) return;
    windowTarget_ = target;
    // Copies of full-window images are kept at any window size (their budget grows with it).
    SurfaceCache::setFrameBytes(target ? std::size_t(cairo_image_surface_get_stride(target)) *
                                             std::size_t(cairo_image_surface_get_height(target))
                                       : 0);
    haveDigest_ = false;
    haveItems_ = false;
    drawnOver_.clear();
}

namespace {

// The scene on screen and the black veiling it: during a fade, the outgoing scene veiled more and
// more for its first half, then the incoming one less and less.
struct Shown {
    Scene* scene;
    double veil;
};
Shown shownNow() {
    Shown s{Director::instance().getRunningScene(), 0};
    const Director::Fade fade = Director::instance().currentFade();
    if (fade.incoming && fade.duration > 0) {
        const double half = fade.duration / 2;
        if (fade.elapsed < half) {
            s.scene = fade.outgoing;
            s.veil = fade.elapsed / half;
        } else {
            s.scene = fade.incoming;
            s.veil = 1 - (fade.elapsed - half) / half;
        }
        s.veil = std::clamp(s.veil, 0.0, 1.0);
    }
    return s;
}

}  // namespace

void Renderer::fitFrameToVisibleSize() {
    const Size visible = Director::instance().getVisibleSize();
    const int w = std::max(1, int(visible.width)), h = std::max(1, int(visible.height));
    if (frame_ && cairo_surface_status(frame_) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_width(frame_) == w &&
        cairo_image_surface_get_height(frame_) == h)
        return;
    if (frame_) cairo_surface_destroy(frame_);
    frame_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (!windowTarget_) haveDigest_ = false;
}

bool Renderer::probeUnchanged(cairo_surface_t* target, Scene* scene, double veil,
                              std::vector<DrawContext::DrawnItem>* items, bool& comparable,
                              cairo_surface_t*& copyToMake) {
    DrawContext probe(target);
    probe.setRecording(true);
    probe.inMotion = true;
    probe.mixValue(veil);
    if (items) probe.listDrawn(items);
    if (scene && veil < 1) scene->visit(probe, designToPixels(probe));
    if (veil > 0 && items) {
        DrawContext::DrawnItem v;
        v.key = std::uint64_t(veil * 1e9) * 1099511628211ull + 1;
        v.box = probe.surfaceBox();
        items->push_back(v);
    }
    if (haveDigest_ && probe.digest() == digest_) return true;
    digest_ = probe.digest();
    haveDigest_ = true;
    comparable = items && !probe.incomparable;
    copyToMake = probe.copyToMake;
    return false;
}

void Renderer::keepWindowFrame(bool limited, const std::vector<PixelBox>& boxes,
                               std::vector<DrawContext::DrawnItem>& items, bool comparable, bool drawnOnTarget) {
    if (!limited || damage_.whole) damage_ = {true, {}};
    else damage_.boxes.insert(damage_.boxes.end(), boxes.begin(), boxes.end());
    drawnOver_.clear();
    for (const DrawContext::DrawnItem& i : items)
        if (i.base != 0) imageShown(i.image);
    haveItems_ = comparable && drawnOnTarget;
    if (haveItems_) lastItems_ = std::move(items);
    else lastItems_.clear();
}

namespace {

// The scene a fade hides under its veil while the outgoing one shows; null when none is hidden.
Scene* hiddenNow() {
    const Director::Fade fade = Director::instance().currentFade();
    if (!fade.incoming || fade.duration <= 0 || fade.elapsed >= fade.duration / 2) return nullptr;
    return fade.incoming;
}

}  // namespace

cairo_surface_t* Renderer::renderFrame(bool inMotion) {
    const bool toWindow = inMotion && windowTarget_;
    cairo_surface_t* drawnOn = drawFrame(inMotion);
    if (toWindow) {
        Scene* hidden = hiddenNow();
        ahead_.afterWindowFrame(hidden, shownNow().scene, windowTarget_);
    }
    return drawnOn;
}

cairo_surface_t* Renderer::drawFrame(bool inMotion) {
    const bool toWindow = inMotion && windowTarget_;
    if (!toWindow) fitFrameToVisibleSize();
    cairo_surface_t* target = toWindow ? windowTarget_ : frame_;
    const Shown shown = shownNow();

    // Window frames list what they draw, to be drawn again only where they differ (damage).
    const bool listing = toWindow && damageDrawing_;
    std::vector<DrawContext::DrawnItem> items;
    bool comparable = false;
    cairo_surface_t* copyToMake = nullptr;
    if (inMotion) {
        // What would be drawn, without drawing it: the same as last time leaves the frame as it is.
        if (probeUnchanged(target, shown.scene, shown.veil, listing ? &items : nullptr, comparable, copyToMake))
            return target;
    } else if (!windowTarget_) {
        haveDigest_ = false;  // a still frame may be filtered otherwise: the next one in motion is drawn
    }
    ++version_;
    if (toWindow) ++windowVersion_;

    std::vector<PixelBox> boxes;
    const bool limited = comparable && haveItems_ && damageOf(items, boxes);
    cairo_surface_t* drawn = draw(target, inMotion, shown.veil, shown.scene, limited ? &boxes : nullptr, copyToMake);
    if (toWindow) keepWindowFrame(limited, boxes, items, comparable, drawn == target);
    if (drawn != target) {
        // The frame was spoilt by a failed draw and carried over to a fresh surface. The window's
        // pixels cannot be swapped for another surface: they get the fresh one's pixels back.
        if (toWindow) {
            copyPixels(drawn, windowTarget_);
            cairo_surface_destroy(drawn);
        } else {
            cairo_surface_destroy(frame_);
            frame_ = drawn;
        }
    }
    cairo_surface_flush(target);
    return target;
}

cairo_surface_t* Renderer::draw(cairo_surface_t* target, bool inMotion, double veil, Scene* scene,
                               const std::vector<PixelBox>* limit, cairo_surface_t* copyToMake) {
    DrawContext ctx(target);
    ctx.inMotion = inMotion;
    if (limit) {
        // Each thing is drawn once per box it reaches, clipped to that box alone: a region of
        // several boxes would be cut into bands, cutting scaled images with them.
        ctx.limitTo(*limit);
        ctx.copyToMake = copyToMake;
        ctx.plannedCopy = true;
    }
    drawInto(ctx, veil, scene);
    return ctx.surface() == target ? target : cairo_surface_reference(ctx.surface());
}

void Renderer::drawInto(DrawContext& ctx, double veil, Scene* scene) {
    const Rect all(0, 0, float(ctx.width()), float(ctx.height()));
    ctx.eachLimit(all, [&] {
        cairo_t* cr = ctx.cairo();
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    });
    if (scene && veil < 1) scene->visit(ctx, designToPixels(ctx));
    if (veil > 0) {
        ctx.eachLimit(all, [&] {
            cairo_t* cr = ctx.cairo();  // a failed draw may have given the context a new cairo state
            cairo_identity_matrix(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_set_source_rgba(cr, 0, 0, 0, veil);
            cairo_paint(cr);
        });
    }
    ctx.settle();
}

void Renderer::present(cairo_t* cr, int width, int height) {
    if (!frame_ || cairo_surface_status(frame_) != CAIRO_STATUS_SUCCESS) renderFrame();
    if (!cr || width <= 0 || height <= 0) return;
    const int fw = cairo_image_surface_get_width(frame_), fh = cairo_image_surface_get_height(frame_);
    cairo_save(cr);
    cairo_scale(cr, double(width) / fw, double(height) / fh);
    cairo_set_source_surface(cr, frame_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), width == fw && height == fh ? CAIRO_FILTER_NEAREST
                                                                              : CAIRO_FILTER_BILINEAR);
    // Pad, so the bilinear filter does not fade the outermost pixels into transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, 0, 0, fw, fh);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Renderer::afterFrame() { SaveQueue::instance().writeAll(); }

bool Renderer::wantsFrame() const { return !SaveQueue::instance().empty(); }

void Renderer::reset() {
    ahead_.reset();
    SaveQueue::instance().clear();
    if (frame_) cairo_surface_destroy(frame_);
    frame_ = nullptr;
    windowTarget_ = nullptr;
    SurfaceCache::setFrameBytes(0);
    haveDigest_ = false;
    haveItems_ = false;
    lastItems_.clear();
    drawnOver_.clear();
    damage_ = {};
    damageDrawing_ = true;
}

}  // namespace engine
