#include "engine/graphics/BilinearScale.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace engine::bilinear {

namespace {

Use use = Use::Never;

constexpr int kWeightBits = 7;  // pixman's bilinear weights
constexpr int kWeightOne = 1 << kWeightBits;
constexpr int kMaxSide = 16384;  // positions then stay within pixman's 16.16 (and 2^30)

// The row loops are kept apart from their caller: where gcc carries the weights' known ranges into
// them, it no longer sees the 16-bit products it vectorises them into.
#if defined(__GNUC__) && !defined(__clang__)
#define CORVALIS_ROW_LOOP __attribute__((noipa))
#elif defined(__GNUC__)
#define CORVALIS_ROW_LOOP __attribute__((noinline))
#else
#define CORVALIS_ROW_LOOP
#endif
// On x86-64 the vectorised loops are also built for AVX2 (twice SSE2's lanes), picked at load
// time where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__linux__) && !defined(__clang__)
#define CORVALIS_WIDE_LOOP __attribute__((noinline, target_clones("avx2", "default")))
#else
#define CORVALIS_WIDE_LOOP CORVALIS_ROW_LOOP
#endif

// ---------------------------------------------------------------------------------------------
// Where pixman samples
//
// Cairo hands pixman the inverse of the paint's matrix (copy pixels to image pixels) as a 16.16
// fixed-point transform; for a matrix that only scales, each axis is a factor and an offset. The
// computations below are cairo's and pixman's own, step for step and in the same double and
// integer arithmetic, so that they round alike.

// A double to 16.16 fixed point, rounded to nearest even as cairo rounds it (it adds 1.5 × 2^36
// and keeps the low 32 bits of the double's representation).
std::int32_t toFixed(double d) {
    const double biased = d + 103079215104.0;
    std::uint64_t bits;
    std::memcpy(&bits, &biased, sizeof bits);
    return std::int32_t(std::uint32_t(bits));
}

// One axis of pixman's transform: position = factor × coordinate + offset.
struct Axis {
    double scale;          // cairo's pattern matrix: copy pixels to image pixels
    double inverse;        // that matrix inverted again (image to copy), as cairo inverts it
    std::int32_t factor;   // 16.16
    std::int32_t offset;   // 16.16
};

Axis axisOf(double imageToCopy) {
    Axis a;
    // cairo_matrix_invert on a scale: 1 / x, but a factor of exactly 1 is left alone.
    a.scale = imageToCopy != 1. ? 1. / imageToCopy : imageToCopy;
    a.inverse = a.scale != 1. ? 1. / a.scale : a.scale;
    a.factor = toFixed(a.scale);
    a.offset = 0;
    return a;
}

// pixman_transform_point_3d on one coordinate of a scale-only transform (the row's other terms
// are zero, the third coordinate one); false when the result leaves 32 bits.
bool transformed(const Axis& a, std::int32_t v, std::int32_t& out) {
    const std::int64_t whole = std::int64_t(a.factor) * (v >> 16) + std::int64_t(a.offset);
    const std::int64_t part = std::int64_t(a.factor) * (v & 0xFFFF);
    const std::int64_t r = whole + ((part + 0x8000) >> 16);
    out = std::int32_t(r);
    return r == out;
}

// Cairo's fit of the transform's offsets so that pixman agrees with the matrix at (xc, yc), the
// middle of the box painted: up to five corrections, until both come out nothing. The axes
// correct apart (the matrix does not mix them) but stop together.
void fitAt(Axis& ax, Axis& ay, double xc, double yc) {
    for (int i = 0; i < 5; ++i) {
        std::int32_t vx, vy;
        if (!transformed(ax, toFixed(xc), vx) || !transformed(ay, toFixed(yc), vy)) return;
        double x = double(vx) / 65536.0, y = double(vy) / 65536.0;
        x = ax.inverse * x;
        y = ay.inverse * y;
        x -= xc;
        y -= yc;
        x = ax.scale * x;
        y = ay.scale * y;
        const std::int32_t dx = toFixed(x), dy = toFixed(y);
        ax.offset -= dx;
        ay.offset -= dy;
        if (dx == 0 && dy == 0) return;
    }
}

// The fixed-point positions pixman samples for copy pixels [b0, b0 + n) on one axis: the first
// pixel's centre through the transform, less half a pixel (the bilinear pair starts there), then
// one factor per pixel. False when they leave pixman's 32 bits.
bool positions(const Axis& a, int b0, int n, std::int32_t& first) {
    std::int32_t centre;
    if (!transformed(a, std::int32_t(b0) * 65536 + 0x8000, centre)) return false;
    const std::int64_t start = std::int64_t(centre) - 0x8000;
    const std::int64_t last = start + std::int64_t(n - 1) * a.factor;
    if (start < INT32_MIN || last > INT32_MAX) return false;
    first = std::int32_t(start);
    return true;
}

// Cairo's sampled area of the box on one axis (_cairo_pattern_sampled_area for a scale): the
// image pixels [lo, hi) its bilinear samples may reach.
void sampledArea(double scale, int b0, int n, double& lo, double& hi) {
    double a = b0 + 0.5, b = a + (n - 1);
    if (scale != 1.) {
        const double qa = a * scale, qb = b * scale;
        a = std::min(qa, qb);
        b = std::max(qa, qb);
    }
    lo = std::floor(a - 0.495);
    hi = std::floor(b + 0.495) + 1.0;
}

// ---------------------------------------------------------------------------------------------
// Filtering
//
// A copy pixel between image columns x and x + 1 with weight w (of 128) on x + 1, and rows y and
// y + 1 with weight v, is floor(Σ pixel × weights / 2^14) in each byte, pixels outside the image
// counting as zero. The sum is exact in integers, so it is taken across first, into 16-bit sums
// per byte of each image row the copy needs (at most 255 × 128), kept for the next copy row, then
// down per copy row.

// One copy column: the first of its two image columns in a row widened with a zero pixel either
// side (0: the zero on the left), and the weight of the second (of 128). A column wholly outside
// the image reads the zero pixel with no weight on its neighbour.
struct Column {
    std::int32_t at;
    std::uint32_t right;
};

// The image row's bytes [first pixel, + count pixels) widened to 16 bits, with a zero pixel
// either side.
CORVALIS_WIDE_LOOP void widen(const std::uint8_t* row, int count, std::uint16_t* wide) {
    std::memset(wide, 0, 4 * sizeof *wide);
    std::uint16_t* body = wide + 4;
    const int bytes = 4 * count;
    for (int k = 0; k < bytes; ++k) body[k] = row[k];
    std::memset(body + bytes, 0, 4 * sizeof *wide);
}

// Asks for the bytes [at, at + bytes) to be brought into the cache: the image row summed next,
// while this one is weighed (a large image is not in the cache when its copy is made, and the
// rows are read in bursts the processor does not run ahead of by itself).
void prefetch(const std::uint8_t* at, int bytes) {
#if defined(__GNUC__)
    for (int k = 0; k < bytes; k += 64) __builtin_prefetch(at + k);
#else
    (void)at, (void)bytes;
#endif
}

// Across: each copy column's pair, weighed, four 16-bit sums a pixel: l × (128 - w) + r × w, as
// 128 l + w (r - l). The four bytes of a pixel are done at once in one 64-bit word: the lanes'
// differences borrow from one another, but the word's arithmetic is exact modulo 2^64 and every
// lane of the result lies in [0, 2^15), so the lanes come out right.
inline std::uint64_t weighed(const std::uint16_t* pair, std::uint64_t w) {
    std::uint64_t l, r;
    std::memcpy(&l, pair, sizeof l);
    std::memcpy(&r, pair + 4, sizeof r);
    return (l << kWeightBits) + (r - l) * w;
}

CORVALIS_ROW_LOOP void across(const std::uint16_t* wide, const Column* columns, int n, std::uint16_t* sums) {
    for (int i = 0; i < n; ++i) {
        const std::uint64_t s = weighed(wide + 4 * columns[i].at, columns[i].right);
        std::memcpy(sums + 4 * i, &s, sizeof s);
    }
}

// Down: two rows of sums t and b weighed into the copy's bytes, floor((t wt + b wb) / 2^14) with
// wt + wb = 128. That is floor((128 t + wb (b - t)) / 2^14), and as 128 t is a multiple of 128,
// floor((t + floor(wb (b - t) / 128)) / 128): a 16-bit high product (wb × 2^9 fits 16 bits up to
// 63; past the middle the roles of t and b change over, and at 64 it is their mean), so that
// every lane stays 16 bits wide.
CORVALIS_WIDE_LOOP void down(const std::uint16_t* top, const std::uint16_t* bottom, int wb, int bytes,
                             std::uint8_t* out) {
    const int half = kWeightOne / 2;
    if (wb > half) {
        std::swap(top, bottom);
        wb = kWeightOne - wb;
    }
    if (wb == half) {
        for (int k = 0; k < bytes; ++k) out[k] = std::uint8_t((std::uint32_t(top[k]) + bottom[k]) >> (kWeightBits + 1));
        return;
    }
    const std::int16_t f = std::int16_t(wb << (16 - kWeightBits));
    for (int k = 0; k < bytes; ++k) {
        const std::int16_t t = std::int16_t(top[k]), d = std::int16_t(bottom[k] - top[k]);
        const std::int16_t step = std::int16_t((std::int32_t(d) * f) >> 16);
        out[k] = std::uint8_t(std::uint16_t(t + step) >> kWeightBits);
    }
}

// The rows' working memory, kept from one box to the next (a copy made tile by tile paints
// hundreds of boxes).
struct Scratch {
    std::vector<Column> columns;
    std::vector<std::uint16_t> wide, sums;
};

Scratch& scratchSpace() {
    static thread_local Scratch scratch;
    return scratch;
}

}  // namespace

void setUse(Use u) { use = u; }

bool byHand(cairo_surface_t* image, cairo_format_t format, const cairo_matrix_t& m) {
    if (use == Use::Never || !covers(image, format, m)) return false;
    return use == Use::Always || m.yy >= 1.;
}

bool covers(cairo_surface_t* image, cairo_format_t format, const cairo_matrix_t& m) {
    if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    if (cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32 || format != CAIRO_FORMAT_ARGB32) return false;
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
    if (m.xy != 0. || m.yx != 0. || m.x0 != 0. || m.y0 != 0.) return false;
    if (!(m.xx > 0. && m.yy > 0.) || !std::isfinite(m.xx) || !std::isfinite(m.yy)) return false;
    const Axis ax = axisOf(m.xx), ay = axisOf(m.yy);
    if (!(ax.scale < 32767. && ay.scale < 32767.) || ax.factor <= 0 || ay.factor <= 0) return false;
    // A pattern matrix whose determinant is within 1/256 of ±1 is one cairo copies pixel for
    // pixel (nearest) or does not fit: cairo's own business.
    const double det = ax.scale * ay.scale - 0. * 0.;
    return std::fabs(det * det - 1.0) >= 1.0 / 256;
}

bool paintBox(cairo_surface_t* image, cairo_surface_t* copy, const cairo_matrix_t& m, int x0, int y0, int x1, int y1) {
    if (!covers(image, cairo_image_surface_get_format(copy), m)) return false;
    const int cw = cairo_image_surface_get_width(copy), ch = cairo_image_surface_get_height(copy);
    if (cw > kMaxSide || ch > kMaxSide) return false;
    x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(cw, x1), y1 = std::min(ch, y1);
    if (x1 <= x0 || y1 <= y0) return true;
    const int n = x1 - x0, rows = y1 - y0;
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const std::uint8_t* src = cairo_image_surface_get_data(image);
    std::uint8_t* dst = cairo_image_surface_get_data(copy);
    if (!src || !dst) return false;
    const int srcStride = cairo_image_surface_get_stride(image), dstStride = cairo_image_surface_get_stride(copy);

    Axis ax = axisOf(m.xx), ay = axisOf(m.yy);
    fitAt(ax, ay, x0 + n / 2., y0 + rows / 2.);
    std::int32_t fx, fy;
    if (!positions(ax, x0, n, fx) || !positions(ay, y0, rows, fy)) return false;

    // A box whose samples all fall on one image pixel is filled with that pixel (cairo paints it
    // as a solid colour; a pixel of no alpha as transparent).
    double sx0, sx1, sy0, sy1;
    sampledArea(ax.scale, x0, n, sx0, sx1);
    sampledArea(ay.scale, y0, rows, sy0, sy1);
    if (sx1 - sx0 == 1. && sy1 - sy0 == 1.) {
        std::uint32_t pixel = 0;
        if (sx0 >= 0 && sy0 >= 0 && sx0 < w && sy0 < h)
            std::memcpy(&pixel, src + std::ptrdiff_t(sy0) * srcStride + 4 * std::ptrdiff_t(sx0), sizeof pixel);
        if ((pixel >> 24) == 0) pixel = 0;
        for (int j = y0; j < y1; ++j)
            std::fill_n(reinterpret_cast<std::uint32_t*>(dst + std::ptrdiff_t(j) * dstStride) + x0, n, pixel);
        return true;
    }

    // The image columns the box reads, [c0, c1), and each copy column's pair within them.
    Scratch& scratch = scratchSpace();
    scratch.columns.resize(std::size_t(n));
    std::vector<Column>& columns = scratch.columns;
    int c0 = INT_MAX, c1 = INT_MIN;
    for (int i = 0; i < n; ++i) {
        const std::int32_t p = std::int32_t(fx + std::int64_t(i) * ax.factor);
        const int x = p >> 16;
        if (x >= -1 && x < w) c0 = std::min(c0, std::max(0, x)), c1 = std::max(c1, std::min(w, x + 2));
    }
    if (c0 >= c1) c0 = c1 = 0;
    for (int i = 0; i < n; ++i) {
        const std::int32_t p = std::int32_t(fx + std::int64_t(i) * ax.factor);
        const int x = p >> 16;
        const std::uint32_t weight = std::uint32_t((p >> (16 - kWeightBits)) & (kWeightOne - 1));
        if (x < -1 || x >= w) columns[std::size_t(i)] = {0, 0};  // both outside
        else columns[std::size_t(i)] = {x - c0 + 1, weight};
    }

    const int span = c1 - c0;
    std::vector<std::uint16_t>& wide = scratch.wide;
    wide.resize(4 * std::size_t(span + 2));
    std::vector<std::uint16_t>& sums = scratch.sums;
    sums.assign(3 * 4 * std::size_t(n), 0);  // two rows kept, and one of zeros
    std::uint16_t* slot[2] = {sums.data(), sums.data() + 4 * n};
    const std::uint16_t* zeros = sums.data() + 8 * n;
    int held[2] = {INT_MIN, INT_MIN};
    auto row = [&](int y) { return src + std::ptrdiff_t(y) * srcStride + 4 * std::ptrdiff_t(c0); };
    // The sums of image row y: kept from the copy row before when it had them; `keep` is the row
    // not to be pushed out (the other of the pair).
    auto rowSums = [&](int y, int keep) -> const std::uint16_t* {
        if (y < 0 || y >= h) return zeros;
        for (int s = 0; s < 2; ++s)
            if (held[s] == y) return slot[s];
        const int s = held[0] == keep ? 1 : 0;
        widen(row(y), span, wide.data());
        across(wide.data(), columns.data(), n, slot[s]);
        held[s] = y;
        if (y + 1 < h) prefetch(row(y + 1), 4 * span);
        return slot[s];
    };

    for (int j = 0; j < rows; ++j) {
        const std::int32_t p = std::int32_t(fy + std::int64_t(j) * ay.factor);
        const int y = p >> 16;
        const std::uint32_t weight = std::uint32_t((p >> (16 - kWeightBits)) & (kWeightOne - 1));
        const std::uint16_t* top = rowSums(y, y + 1);
        const std::uint16_t* bottom = weight ? rowSums(y + 1, y) : zeros;
        down(top, bottom, int(weight), 4 * n, dst + std::ptrdiff_t(y0 + j) * dstStride + 4 * std::ptrdiff_t(x0));
    }
    return true;
}

}  // namespace engine::bilinear
