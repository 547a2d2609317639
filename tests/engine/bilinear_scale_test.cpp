// Scaled copies made by hand are cairo's to the byte: every case of tests/support/BilinearCases.h
// (the browser build checks the same cases against its own cairo: web/test/bilinear-check.cpp).
#include <gtest/gtest.h>

#include "tests/support/BilinearCases.h"

namespace {

class BilinearScaleMatchesCairo : public ::testing::TestWithParam<bilinear_cases::Case> {
protected:
    void TearDown() override { engine::bilinear::setUse(engine::bilinear::Use::Never); }
};

TEST_P(BilinearScaleMatchesCairo, ByteForByte) { EXPECT_EQ(bilinear_cases::difference(GetParam()), ""); }

INSTANTIATE_TEST_SUITE_P(Sizes, BilinearScaleMatchesCairo, ::testing::ValuesIn(bilinear_cases::cases()),
                         [](const ::testing::TestParamInfo<bilinear_cases::Case>& info) {
                             return bilinear_cases::name(info.param, info.index);
                         });

}  // namespace
