// What the surface cache counts of an image's derived copies goes up and down with what it keeps:
// a count that only grew would drop the copies (and push images out of the image cache) for bytes
// no longer held.
#include <gtest/gtest.h>

#include <cairo.h>

#include "engine/graphics/SurfaceCache.h"

using namespace engine;

namespace {

using Kind = SurfaceCache::Kind;

class SurfaceCacheBytes : public ::testing::Test {
protected:
    void TearDown() override { cairo_surface_destroy(image); }
    // A copy of `side` × `side` ARGB pixels: side² × 4 bytes.
    static SurfaceCache::Entry copy(int side) {
        return {cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side), 0, 0};
    }
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
};

TEST_F(SurfaceCacheBytes, CountWhatIsKeptAndNoMore) {
    constexpr std::size_t kCopy = 100 * 100 * 4;
    ASSERT_NE(SurfaceCache::keep(image, Kind::SizedCopy, 1, copy(100)), nullptr);
    EXPECT_EQ(SurfaceCache::bytes(image, Kind::SizedCopy), kCopy);
    // Kept again under its key: the old one goes, and so do its bytes.
    SurfaceCache::keep(image, Kind::SizedCopy, 1, copy(100));
    EXPECT_EQ(SurfaceCache::bytes(image, Kind::SizedCopy), kCopy);
    SurfaceCache::keep(image, Kind::SizedCopy, 2, copy(100));
    SurfaceCache::keep(image, Kind::Stamp, 1, copy(50));
    EXPECT_EQ(SurfaceCache::bytes(image, Kind::SizedCopy), 2 * kCopy);
    EXPECT_EQ(SurfaceCache::bytes(image), 2 * kCopy + 50 * 50 * 4);

    SurfaceCache::drop(image, Kind::SizedCopy, 1);
    EXPECT_EQ(SurfaceCache::find(image, Kind::SizedCopy, 1), nullptr);
    EXPECT_EQ(SurfaceCache::bytes(image, Kind::SizedCopy), kCopy);
    SurfaceCache::drop(image, Kind::SizedCopy, 7);  // nothing under that key
    EXPECT_EQ(SurfaceCache::bytes(image, Kind::SizedCopy), kCopy);

    SurfaceCache::keep(image, Kind::SizedCopy, 3, copy(100));
    SurfaceCache::forgetAllBut(image, Kind::SizedCopy, {3});
    EXPECT_NE(SurfaceCache::find(image, Kind::SizedCopy, 3), nullptr);
    EXPECT_EQ(SurfaceCache::bytes(image, Kind::SizedCopy), kCopy);
    EXPECT_EQ(SurfaceCache::bytes(image, Kind::Stamp), 0u);

    SurfaceCache::drop(image, Kind::SizedCopy);
    EXPECT_EQ(SurfaceCache::bytes(image), 0u);
    SurfaceCache::forget(image);
    EXPECT_EQ(SurfaceCache::bytes(image), 0u);
}

// Past a kind's budget the kind's copies go before the new one is kept, and the count starts
// again from the new one alone.
TEST_F(SurfaceCacheBytes, AKindOverItsBudgetStartsAgainFromTheNewCopy) {
    // Two copies fit in the budget, not three.
    int side = 1;
    while (std::size_t(side + 1) * (side + 1) * 4 * 5 <= SurfaceCache::budgetOf(Kind::Stamp) * 2) ++side;
    const std::size_t each = std::size_t(side) * side * 4;
    ASSERT_LE(2 * each, SurfaceCache::budgetOf(Kind::Stamp));
    ASSERT_GT(3 * each, SurfaceCache::budgetOf(Kind::Stamp));
    SurfaceCache::keep(image, Kind::Stamp, 1, copy(side));
    SurfaceCache::keep(image, Kind::Stamp, 2, copy(side));
    EXPECT_EQ(SurfaceCache::bytes(image, Kind::Stamp), 2 * each);
    SurfaceCache::keep(image, Kind::Stamp, 3, copy(side));
    EXPECT_EQ(SurfaceCache::bytes(image, Kind::Stamp), each);
    EXPECT_EQ(SurfaceCache::find(image, Kind::Stamp, 1), nullptr);
    EXPECT_NE(SurfaceCache::find(image, Kind::Stamp, 3), nullptr);
    // Dropping one and keeping another in its place fits again without a purge.
    SurfaceCache::keep(image, Kind::Stamp, 4, copy(side));
    SurfaceCache::drop(image, Kind::Stamp, 4);
    SurfaceCache::keep(image, Kind::Stamp, 5, copy(side));
    EXPECT_NE(SurfaceCache::find(image, Kind::Stamp, 3), nullptr) << "a purge for bytes already given back";
    EXPECT_EQ(SurfaceCache::bytes(image, Kind::Stamp), 2 * each);
}

}  // namespace
