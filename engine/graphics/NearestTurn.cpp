#include "engine/graphics/NearestTurn.h"

#include <cfloat>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <initializer_list>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define CORVALIS_GATHER 1
#endif

// The arithmetic below follows cairo's and pixman's step by step, in the same order and the same
// types, so that it rounds where they round: a change of order (or a fused multiply-add) would
// move a sample across a pixel's edge now and then. The matrix work goes through cairo's own
// public matrix calls, as cairo's paint does.

namespace engine {

namespace {

using Fixed = std::int32_t;  // 16.16, as pixman's
constexpr Fixed kOne = 1 << 16;
constexpr double kMaxCoordinate = 32767;  // cairo's bound on what it hands pixman
constexpr int kPlaneSpare = 16;           // bytes an alpha plane's rows have past the image's

// cairo's conversion of a double to 16.16: the magic-number addition rounds to nearest (ties to
// even) and the low word of the sum is the result.
Fixed fixedFromDouble(double d) {
    const double sum = d + 103079215104.0;  // 1.5 · 2^36
    std::uint64_t bits;
    std::memcpy(&bits, &sum, sizeof bits);
    return Fixed(std::uint32_t(bits));
}

// cairo's rounding of extents: halves toward positive infinity.
int roundHalfUp(double d) { return int(std::floor(d + 0.5)); }

// pixman's transform of a 48.16 point (the row below its matrix is 0 0 1); false when a result
// does not fit 16.16, as pixman_transform_point_3d.
bool transformPoint(const Fixed t[2][3], std::int64_t x, std::int64_t y, std::int64_t& rx, std::int64_t& ry) {
    const std::int64_t v[3] = {x, y, kOne};
    std::int64_t r[2];
    for (int i = 0; i < 2; ++i) {
        std::int64_t hi = 0, lo = 0;
        for (int j = 0; j < 3; ++j) {
            hi += std::int64_t(t[i][j]) * (v[j] >> 16);
            lo += std::int64_t(t[i][j]) * (v[j] & 0xFFFF);
        }
        r[i] = hi + ((lo + 0x8000) >> 16);
    }
    rx = r[0];
    ry = r[1];
    return rx == std::int64_t(Fixed(rx)) && ry == std::int64_t(Fixed(ry));
}

// cairo's test for a matrix that keeps pixels whole (a flip or a quarter turn at unit scale): its
// pixman transform is then not fitted.
bool unityScale(const cairo_matrix_t& m) {
    constexpr double eps = 1.0 / 256;
    const double det = m.xx * m.yy - m.yx * m.xy;
    if (std::fabs(det * det - 1.0) < eps) {
        if (std::fabs(m.xy) < eps && std::fabs(m.yx) < eps) return true;
        if (std::fabs(m.xx) < eps && std::fabs(m.yy) < eps) return true;
    }
    return false;
}

// cairo's bounds of the image under the pattern's inverse, for a nearest filter (nudged out by
// 0.004, then rounded): the pixels a paint of it may touch. For a matrix that turns (one whose
// off-diagonal entries are not both zero, and so neither are its inverse's).
void sourceExtents(const cairo_matrix_t& pattern, int w, int h, int& x0, int& y0, int& x1, int& y1) {
    cairo_matrix_t inv = pattern;
    cairo_matrix_invert(&inv);
    const double ax = -0.004, ay = -0.004, bx = w + 0.004, by = h + 0.004;
    double qx[4] = {ax, bx, ax, bx}, qy[4] = {ay, ay, by, by};
    for (int i = 0; i < 4; ++i) cairo_matrix_transform_point(&inv, &qx[i], &qy[i]);
    double minX = qx[0], maxX = qx[0], minY = qy[0], maxY = qy[0];
    for (int i = 1; i < 4; ++i) {
        if (qx[i] < minX) minX = qx[i];
        if (qx[i] > maxX) maxX = qx[i];
        if (qy[i] < minY) minY = qy[i];
        if (qy[i] > maxY) maxY = qy[i];
    }
    constexpr double lo = -8388608, hi = 8388607;  // cairo's bounds for rectangles
    x0 = minX < lo ? int(lo) : roundHalfUp(minX);
    x1 = maxX > hi ? int(hi) : roundHalfUp(maxX);
    y0 = minY < lo ? int(lo) : roundHalfUp(minY);
    y1 = maxY > hi ? int(hi) : roundHalfUp(maxY);
}

// Whether the centres of a box's corner pixels, in image pixels, spread over two pixels or more
// on one axis at least: cairo then samples the image as an image, not as one pixel's colour.
bool samplesSeveralPixels(const cairo_matrix_t& pattern, int x0, int y0, int x1, int y1) {
    double qx[4] = {x0 + 0.5, x1 - 0.5, x0 + 0.5, x1 - 0.5}, qy[4] = {y0 + 0.5, y0 + 0.5, y1 - 0.5, y1 - 0.5};
    for (int i = 0; i < 4; ++i) cairo_matrix_transform_point(&pattern, &qx[i], &qy[i]);
    double minX = qx[0], maxX = qx[0], minY = qy[0], maxY = qy[0];
    for (int i = 1; i < 4; ++i) {
        minX = std::fmin(minX, qx[i]), maxX = std::fmax(maxX, qx[i]);
        minY = std::fmin(minY, qy[i]), maxY = std::fmax(maxY, qy[i]);
    }
    return maxX - minX >= 2 || maxY - minY >= 2;
}

// cairo's split of the pattern's translation into whole pixels (ox, oy) handed to pixman apart,
// chosen so that neither part is large; `m` is left with the rest.
void splitOffset(cairo_matrix_t& m, int& ox, int& oy) {
    cairo_matrix_translate(&m, 0, 0);
    ox = oy = 0;
    if (m.x0 == 0.0 && m.y0 == 0.0) return;
    double tx = m.x0, ty = m.y0;
    double norm = std::fabs(tx) > std::fabs(ty) ? std::fabs(tx) : std::fabs(ty);
    for (int i = -1; i < 2; i += 2) {
        for (int j = -1; j < 2; j += 2) {
            double den = (m.xx + i) * (m.yy + j) - m.xy * m.yx;
            if (std::fabs(den) < DBL_EPSILON) continue;
            double x = m.y0 * m.xy - m.x0 * (m.yy + j);
            double y = m.x0 * m.yx - m.y0 * (m.xx + i);
            den = 1 / den;
            x *= den;
            y *= den;
            const double n = std::fabs(x) > std::fabs(y) ? std::fabs(x) : std::fabs(y);
            if (norm > n) {
                norm = n;
                tx = x;
                ty = y;
            }
        }
    }
    tx = std::floor(tx);
    ty = std::floor(ty);
    ox = int(-tx);
    oy = int(-ty);
    cairo_matrix_translate(&m, tx, ty);
}

// cairo's pixman transform for `m`: each entry rounded to 16.16, then the translation nudged
// until the transform and `m` agree at (xc, yc). False when cairo would refuse the matrix.
bool pixmanTransform(const cairo_matrix_t& m, double xc, double yc, Fixed t[2][3]) {
    t[0][0] = fixedFromDouble(m.xx);
    t[0][1] = fixedFromDouble(m.xy);
    t[0][2] = fixedFromDouble(m.x0);
    t[1][0] = fixedFromDouble(m.yx);
    t[1][1] = fixedFromDouble(m.yy);
    t[1][2] = fixedFromDouble(m.y0);
    if (unityScale(m)) return true;
    for (double v : {m.xx, m.xy, m.x0, m.yx, m.yy, m.y0})
        if (std::fabs(v) > kMaxCoordinate) return false;
    cairo_matrix_t inv = m;
    if (cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) return true;
    for (int i = 0; i < 5; ++i) {
        std::int64_t vx, vy;
        if (!transformPoint(t, fixedFromDouble(xc), fixedFromDouble(yc), vx, vy)) return true;
        double x = double(Fixed(vx)) / double(kOne), y = double(Fixed(vy)) / double(kOne);
        cairo_matrix_transform_point(&inv, &x, &y);
        x -= xc;
        y -= yc;
        cairo_matrix_transform_distance(&m, &x, &y);
        const Fixed dx = fixedFromDouble(x), dy = fixedFromDouble(y);
        t[0][2] -= dx;
        t[1][2] -= dy;
        if (dx == 0 && dy == 0) break;
    }
    return true;
}

// The 16.16 sample of surface pixel (x, y): its centre, offset, through the transform.
void sampleAt(const NearestTurn& p, int x, int y, std::int64_t& sx, std::int64_t& sy) {
    transformPoint(p.t, (std::int64_t(x + p.ox) << 16) + kOne / 2, (std::int64_t(y + p.oy) << 16) + kOne / 2, sx, sy);
}

// The steps k in [0, n) for which lo <= v + k·d <= hi, as [k0, k1) (empty when k0 >= k1).
void stepsWithin(std::int64_t v, std::int64_t d, std::int64_t lo, std::int64_t hi, int n, int& k0, int& k1) {
    if (d == 0) {
        k0 = 0;
        k1 = (v >= lo && v <= hi) ? n : 0;
        return;
    }
    auto floorDiv = [](std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
    auto ceilDiv = [&](std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); };
    std::int64_t a, b;  // a <= k <= b
    if (d > 0) {
        a = ceilDiv(lo - v, d);
        b = floorDiv(hi - v, d);
    } else {
        a = ceilDiv(hi - v, d);
        b = floorDiv(lo - v, d);
    }
    a = a < 0 ? 0 : a;
    b = b > n - 1 ? n - 1 : b;
    k0 = int(a);
    k1 = b < a ? int(a) : int(b + 1);
}

// Samples k in [k0, k1) of a row, all inside the image: out[k] = the alpha of the pixel at
// (x >> 16, y >> 16), x and y (the samples less pixman's smallest step) moving by (dx, dy).
void sampleRun(const unsigned char* data, int stride, unsigned char* out, int k0, int k1, Fixed x, Fixed y, Fixed dx,
               Fixed dy) {
    for (int k = k0; k < k1; ++k) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y >> 16) * stride);
        out[k] = static_cast<unsigned char>(src[x >> 16] >> 24);
        x += dx;
        y += dy;
    }
}

#ifdef CORVALIS_GATHER
// The same eight samples at a time, through AVX2's gather, on processors that have it.
__attribute__((target("avx2"))) void sampleRunAvx2(const unsigned char* data, int stride, unsigned char* out, int k0,
                                                    int k1, Fixed x, Fixed y, Fixed dx, Fixed dy) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i xs = _mm256_add_epi32(_mm256_set1_epi32(x), _mm256_mullo_epi32(lane, _mm256_set1_epi32(dx)));
    __m256i ys = _mm256_add_epi32(_mm256_set1_epi32(y), _mm256_mullo_epi32(lane, _mm256_set1_epi32(dy)));
    const __m256i stepX = _mm256_set1_epi32(Fixed(std::uint32_t(dx) * 8u)), stepY = _mm256_set1_epi32(Fixed(std::uint32_t(dy) * 8u));
    const __m256i words = _mm256_set1_epi32(stride / 4);
    const int* base = reinterpret_cast<const int*>(data);
    int k = k0;
    for (; k + 8 <= k1; k += 8) {
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(ys, 16), words), _mm256_srai_epi32(xs, 16));
        const __m256i alpha = _mm256_srli_epi32(_mm256_i32gather_epi32(base, at, 4), 24);
        const __m128i words16 = _mm_packus_epi32(_mm256_castsi256_si128(alpha), _mm256_extracti128_si256(alpha, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(words16, words16));
        xs = _mm256_add_epi32(xs, stepX);
        ys = _mm256_add_epi32(ys, stepY);
    }
    const int done = k - k0;
    sampleRun(data, stride, out, k, k1, Fixed(std::uint32_t(x) + std::uint32_t(done) * std::uint32_t(dx)),
              Fixed(std::uint32_t(y) + std::uint32_t(done) * std::uint32_t(dy)), dx, dy);
}

// Eight samples (columns and rows in 16.16 in `xs` and `ys`) picked out of the plane's 16
// columns from c0 in rows r0 and r0 + 1, into out[0..8).
__attribute__((target("avx2"), always_inline)) inline void pickEight(const unsigned char* plane, int stride,
                                                                      unsigned char* out, __m256i xs, __m256i ys,
                                                                      int c0, int r0) {
    // The low byte of each 32-bit lane, packed into the first four bytes of each 128-bit half.
    const __m256i lowBytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12,
                                              -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i high = _mm256_set1_epi32(0x80);  // a shuffle index that picks 0
    // Each sample's column from the first, and 0x80 for those in the second row.
    const __m256i column = _mm256_sub_epi32(_mm256_srai_epi32(xs, 16), _mm256_set1_epi32(c0));
    const __m256i second = _mm256_slli_epi32(_mm256_sub_epi32(_mm256_srai_epi32(ys, 16), _mm256_set1_epi32(r0)), 7);
    const __m256i from0 = _mm256_shuffle_epi8(_mm256_or_si256(column, second), lowBytes);
    const __m256i from1 = _mm256_shuffle_epi8(_mm256_or_si256(column, _mm256_xor_si256(second, high)), lowBytes);
    const __m128i pick0 = _mm_unpacklo_epi32(_mm256_castsi256_si128(from0), _mm256_extracti128_si256(from0, 1));
    const __m128i pick1 = _mm_unpacklo_epi32(_mm256_castsi256_si128(from1), _mm256_extracti128_si256(from1, 1));
    const unsigned char* at = plane + std::ptrdiff_t(r0) * stride + c0;
    const __m128i row0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i row1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + stride));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_shuffle_epi8(row0, pick0), _mm_shuffle_epi8(row1, pick1)));
}

// The same from the image's alpha plane, eight samples at a time by byte shuffles: where the
// eight fall within 16 columns and two rows of the plane (a turn of less than about 60° at a
// scale over a half, the rays' standing poses), the two rows' 16 bytes are loaded and each sample
// picked out of one of them; elsewhere one at a time.
__attribute__((target("avx2"))) void sampleRunShuffled(const unsigned char* plane, int stride, unsigned char* out,
                                                        int k0, int k1, Fixed x, Fixed y, Fixed dx, Fixed dy) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i xs = _mm256_add_epi32(_mm256_set1_epi32(x), _mm256_mullo_epi32(lane, _mm256_set1_epi32(dx)));
    __m256i ys = _mm256_add_epi32(_mm256_set1_epi32(y), _mm256_mullo_epi32(lane, _mm256_set1_epi32(dy)));
    const std::uint32_t ux = std::uint32_t(dx), uy = std::uint32_t(dy);
    const __m256i stepX = _mm256_set1_epi32(Fixed(ux * 8u)), stepY = _mm256_set1_epi32(Fixed(uy * 8u));
    int k = k0;
    // Steps small enough that every eight fall within 16 columns and two rows (a turn of under
    // about 60° at a scale over a half, the rays' standing turns): no test run by run.
    if (dx >= 0 && std::int64_t(dx) * 7 < std::int64_t(14) << 16 && std::int64_t(dy < 0 ? -dy : dy) * 7 < kOne) {
        const std::uint32_t firstRow = dy < 0 ? 7u * uy : 0u;  // the eight's upper row is its last one's
        for (; k + 8 <= k1; k += 8) {
            pickEight(plane, stride, out + k, xs, ys, x >> 16, Fixed(std::uint32_t(y) + firstRow) >> 16);
            x = Fixed(std::uint32_t(x) + 8u * ux);
            y = Fixed(std::uint32_t(y) + 8u * uy);
            xs = _mm256_add_epi32(xs, stepX);
            ys = _mm256_add_epi32(ys, stepY);
        }
    }
    for (; k + 8 <= k1; k += 8) {
        const Fixed xLast = Fixed(std::uint32_t(x) + 7u * ux), yLast = Fixed(std::uint32_t(y) + 7u * uy);
        const int c0 = std::min(x >> 16, xLast >> 16), c1 = std::max(x >> 16, xLast >> 16);
        const int r0 = std::min(y >> 16, yLast >> 16), r1 = std::max(y >> 16, yLast >> 16);
        if (c1 - c0 <= 15 && r1 - r0 <= 1) {
            pickEight(plane, stride, out + k, xs, ys, c0, r0);
        } else {
            Fixed xx = x, yy = y;
            for (int j = 0; j < 8; ++j) {
                out[k + j] = plane[std::ptrdiff_t(yy >> 16) * stride + (xx >> 16)];
                xx = Fixed(std::uint32_t(xx) + ux);
                yy = Fixed(std::uint32_t(yy) + uy);
            }
        }
        x = Fixed(std::uint32_t(x) + 8u * ux);
        y = Fixed(std::uint32_t(y) + 8u * uy);
        xs = _mm256_add_epi32(xs, stepX);
        ys = _mm256_add_epi32(ys, stepY);
    }
    for (; k < k1; ++k) {
        out[k] = plane[std::ptrdiff_t(y >> 16) * stride + (x >> 16)];
        x = Fixed(std::uint32_t(x) + ux);
        y = Fixed(std::uint32_t(y) + uy);
    }
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

bool planNearestTurn(const cairo_matrix_t& matrix, int originX, int originY, int width, int height, int imageWidth,
                     int imageHeight, NearestTurn& plan) {
    plan = NearestTurn{};
    if (width <= 0 || height <= 0 || imageWidth <= 0 || imageHeight <= 0) return false;
    if (width > 16000 || height > 16000 || imageWidth >= 0x7fff || imageHeight >= 0x7fff) return false;
    // The source pattern's matrix, surface pixels to image pixels, as the paint composes it: the
    // context's inverse after the translation and the transform, then the pattern's own.
    cairo_matrix_t inverse, step;
    cairo_matrix_init_identity(&inverse);
    cairo_matrix_init_translate(&step, double(originX), double(originY));
    cairo_matrix_multiply(&inverse, &inverse, &step);
    step = matrix;
    if (cairo_matrix_invert(&step) != CAIRO_STATUS_SUCCESS) return false;
    cairo_matrix_multiply(&inverse, &inverse, &step);
    cairo_matrix_t pattern;
    cairo_matrix_init_translate(&pattern, -0.0, -0.0);
    cairo_matrix_multiply(&pattern, &inverse, &pattern);
    // A turn that is no turn (a translation) or a quarter turn goes other ways through cairo.
    if (pattern.xy == 0.0 && pattern.yx == 0.0) return false;
    if (unityScale(pattern)) return false;

    // The pixels painted: the image's bounds met with the surface.
    int sx0, sy0, sx1, sy1;
    sourceExtents(pattern, imageWidth, imageHeight, sx0, sy0, sx1, sy1);
    plan.x0 = sx0 > 0 ? sx0 : 0;
    plan.y0 = sy0 > 0 ? sy0 : 0;
    plan.x1 = sx1 < width ? sx1 : width;
    plan.y1 = sy1 < height ? sy1 : height;
    if (plan.x0 >= plan.x1 || plan.y0 >= plan.y1) {
        plan.x0 = plan.y0 = plan.x1 = plan.y1 = 0;
        return true;  // nothing painted
    }
    // A box that shows one image pixel is filled with its colour (cairo's shortcut): left to cairo.
    if (!samplesSeveralPixels(pattern, plan.x0, plan.y0, plan.x1, plan.y1)) return false;

    cairo_matrix_t m = pattern;
    splitOffset(m, plan.ox, plan.oy);
    const double xc = plan.x0 + (plan.x1 - plan.x0) / 2., yc = plan.y0 + (plan.y1 - plan.y0) / 2.;
    if (!pixmanTransform(m, xc, yc, plan.t)) return false;

    // Coordinates well inside what pixman holds, at the box's corners a pixel out (where the
    // extremes of a linear map lie): within them it paints every pixel of the box.
    constexpr int kLimit = 16000;
    for (int v : {plan.x0 + plan.ox - 1, plan.x1 + plan.ox + 1, plan.y0 + plan.oy - 1, plan.y1 + plan.oy + 1})
        if (v < -kLimit || v > kLimit) return false;
    for (int y : {plan.y0 - 1, plan.y1 + 1})
        for (int x : {plan.x0 - 1, plan.x1 + 1}) {
            std::int64_t vx, vy;
            if (!transformPoint(plan.t, (std::int64_t(x + plan.ox) << 16) + kOne / 2,
                                (std::int64_t(y + plan.oy) << 16) + kOne / 2, vx, vy))
                return false;
            if (vx < -(std::int64_t(kLimit) << 16) || vx > (std::int64_t(kLimit) << 16) ||
                vy < -(std::int64_t(kLimit) << 16) || vy > (std::int64_t(kLimit) << 16))
                return false;
        }
    return true;
}

bool alphaPlaneHelps() {
#ifdef CORVALIS_GATHER
    return kHasAvx2;
#else
    return false;
#endif
}

cairo_surface_t* alphaPlaneOf(cairo_surface_t* image) {
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    cairo_surface_t* plane = cairo_image_surface_create(CAIRO_FORMAT_A8, w + kPlaneSpare, h + 1);
    if (cairo_surface_status(plane) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(plane);
        return nullptr;
    }
    cairo_surface_flush(image);
    cairo_surface_flush(plane);
    const int stride = cairo_image_surface_get_stride(image), planeStride = cairo_image_surface_get_stride(plane);
    const unsigned char* data = cairo_image_surface_get_data(image);
    unsigned char* to = cairo_image_surface_get_data(plane);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        unsigned char* o = to + std::ptrdiff_t(y) * planeStride;
        for (int x = 0; x < w; ++x) o[x] = static_cast<unsigned char>(row[x] >> 24);
    }
    cairo_surface_mark_dirty(plane);
    return plane;
}

void turnAlpha(const NearestTurn& plan, cairo_surface_t* image, cairo_surface_t* plane, unsigned char* out,
               int outStride, int width, int row0, int row1, TurnSampling sampling) {
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const unsigned char* planeData = plane ? cairo_image_surface_get_data(plane) : nullptr;
    const int planeStride = plane ? cairo_image_surface_get_stride(plane) : 0;
    const Fixed dx = plan.t[0][0], dy = plan.t[1][0];
    const int n = plan.x1 - plan.x0;
    for (int y = row0; y < row1; ++y) {
        unsigned char* row = out + std::ptrdiff_t(y - row0) * outStride;
        if (y < plan.y0 || y >= plan.y1 || n <= 0) {
            std::memset(row, 0, std::size_t(width));
            continue;
        }
        std::memset(row, 0, std::size_t(plan.x0));
        std::memset(row + plan.x1, 0, std::size_t(width - plan.x1));
        std::int64_t vx, vy;
        sampleAt(plan, plan.x0, y, vx, vy);
        // Inside the image where 0 <= (v - 1) >> 16 < size on both axes (pixman's nearest pixel:
        // the sample less its smallest step, floored).
        int a0, a1, b0, b1;
        stepsWithin(vx, dx, 1, std::int64_t(w) << 16, n, a0, a1);
        stepsWithin(vy, dy, 1, std::int64_t(h) << 16, n, b0, b1);
        const int k0 = a0 > b0 ? a0 : b0, k1 = a1 < b1 ? a1 : b1;
        unsigned char* o = row + plan.x0;
        if (k0 >= k1) {
            std::memset(o, 0, std::size_t(n));
            continue;
        }
        std::memset(o, 0, std::size_t(k0));
        std::memset(o + k1, 0, std::size_t(n - k1));
        // The first sample inside, less pixman's smallest step.
        const Fixed x = Fixed(vx - 1 + std::int64_t(k0) * dx), yy = Fixed(vy - 1 + std::int64_t(k0) * dy);
#ifdef CORVALIS_GATHER
        if (kHasAvx2 && planeData && sampling != TurnSampling::OneAtATime && sampling != TurnSampling::Gathered) {
            sampleRunShuffled(planeData, planeStride, o, k0, k1, x, yy, dx, dy);
            continue;
        }
        if (kHasAvx2 && sampling != TurnSampling::OneAtATime) {
            sampleRunAvx2(data, stride, o, k0, k1, x, yy, dx, dy);
            continue;
        }
#endif
        sampleRun(data, stride, o, k0, k1, x, yy, dx, dy);
    }
}

}  // namespace engine
