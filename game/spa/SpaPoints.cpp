// The spa's fixed points, in design points; the tables keep them as window points.
#include "game/app/DesignScale.h"
#include "game/spa/SpaView.h"

using engine::Vec2;

namespace {

constexpr Vec2 kPimplePoints[6] = {{326, 681}, {490, 672}, {315, 488}, {485, 412}, {516, 494}, {346, 413}};
// The hairs of the eyebrow on the left of the screen, and on the right.
constexpr Vec2 kEyeBroLPoints[6] = {{281, 647}, {299, 649}, {323, 651}, {334, 632}, {312, 635}, {291, 636}};
constexpr Vec2 kEyeBroRPoints[6] = {{469, 650}, {545, 652}, {496, 656}, {479, 636}, {511, 639}, {551, 634}};
// Where the water drops start their run down the face.
constexpr Vec2 kDropPoints[10] = {{328, 709}, {408, 716}, {400, 650}, {482, 699}, {463, 519},
                                  {515, 460}, {299, 503}, {324, 441}, {359, 498}, {537, 517}};
// The places of the cucumber slices: left eye, right eye.
constexpr Vec2 kKakumberPoints[2] = {{323, 574}, {505, 579}};

// The coverage points that a mask must be rubbed over, from the forehead down to the chin.
// (363, 472) is there twice: both dots exist and both count.
constexpr Vec2 kHiddenPoints[70] = {
    {282, 667}, {302, 686}, {325, 704}, {348, 717}, {376, 722}, {403, 723}, {432, 719}, {464, 714}, {490, 702},
    {513, 685}, {535, 666}, {510, 662}, {484, 674}, {457, 686}, {430, 692}, {403, 696}, {377, 694}, {353, 690},
    {335, 676}, {315, 662}, {351, 654}, {372, 663}, {397, 668}, {423, 667}, {452, 659}, {430, 637}, {404, 642},
    {383, 644}, {411, 618}, {412, 590}, {412, 562}, {413, 535}, {413, 510}, {278, 534}, {305, 532}, {335, 530},
    {361, 528}, {369, 499}, {342, 501}, {317, 503}, {292, 505}, {292, 478}, {320, 473}, {343, 473}, {363, 472},
    {363, 472}, {303, 447}, {327, 430}, {334, 451}, {348, 416}, {368, 396}, {388, 381}, {412, 374}, {438, 380},
    {462, 389}, {485, 405}, {500, 428}, {513, 449}, {528, 469}, {540, 497}, {549, 517}, {555, 537}, {521, 531},
    {490, 524}, {465, 524}, {464, 497}, {491, 497}, {518, 504}, {504, 477}, {466, 472}};

template <size_t N>
void fill(Vec2* table, const Vec2 (&points)[N]) {
    for (size_t i = 0; i < N; ++i) table[i] = DesignScale::point(points[i].x, points[i].y);
}

}  // namespace

void SpaView::fillFacePoints() {
    fill(Pimple_Pos, kPimplePoints);
    fill(EyeBroL_Pos, kEyeBroLPoints);
    fill(EyeBroR_Pos, kEyeBroRPoints);
}

void SpaView::fillDropPoints() { fill(Drop_Pos, kDropPoints); }

void SpaView::freeKakumberPlaces() { fill(Kakumber_Pos, kKakumberPoints); }

void SpaView::Hidden_PointGet() { fill(Hidden_Pos, kHiddenPoints); }

Vec2 SpaView::kakumberPlace(int i) const { return DesignScale::point(kKakumberPoints[i].x, kKakumberPoints[i].y); }
