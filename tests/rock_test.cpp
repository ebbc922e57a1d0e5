// Rock p-y curves computed by hand: the two rising branches and where they
// meet, the residual branch beyond y2 without the p-multiplier, the sample at
// y2 itself, a rock without strength, and the report block (its own side
// caption, depths in the wall's length unit) and curve-file records.
#include "soil/rock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/single_precision.h"
#include "soil_fixture.h"
#include "support/test_support.h"

namespace kestra::soil {
namespace {

TEST(Rock, TwoRisingBranchesThenTheResidual) {
  // S = 2000 (su = 1000), b = 0.5, gamma 10 at x = 2, p-multiplier 0.8:
  // k1 = 2e6, y1 = 0.0002, p1 = 0.8 b su = 400,
  // y2 = (500 - 400)/(100 x 1000) + 0.0002 = 0.0012, residual 0.5 x 10 x 0.5 x 2 = 5.
  const RockCurve r = rock_curve({2000.0, 10.0, 0.5, 2.0, 0.8});
  EXPECT_EQ(r.su, 1000.0);
  EXPECT_EQ(r.k1, 2.0e6);
  // 0.0004 enters as the single-precision 0.00039999999: y1 is a hair below
  // 0.0002 and y2 a hair above 0.0012.
  const double y1 = 0.5 * sp::f32(0.0004);
  const double y2 = (500.0 - 2.0e6 * y1) / 1.0e5 + y1;
  EXPECT_EQ(r.y1, y1);
  EXPECT_NEAR(r.p1, 400.0, 1e-4);
  EXPECT_NEAR(r.y2, y2, 1e-18);
  EXPECT_NEAR(r.y2, 0.0012, 1e-9);
  EXPECT_EQ(r.residual, 5.0);
  // Both branches give p1 at y1; the second reaches b su at y2.
  EXPECT_NEAR(r.k1 * r.y1, r.p1, 1e-12);
  EXPECT_NEAR(r.p1 + 100.0 * r.su * (r.y2 - r.y1), 0.5 * 1000.0, 1e-9);

  // Samples every y2/15 = 0.00008; the first branch up to y1 = 0.0002.
  const double p[17] = {0.0,           0.8 * 160.0,   0.8 * 320.0,   0.8 * 404.0,
                        0.8 * 412.0,   0.8 * 420.0,   0.8 * 428.0,   0.8 * 436.0,
                        0.8 * 444.0,   0.8 * 452.0,   0.8 * 460.0,   0.8 * 468.0,
                        0.8 * 476.0,   0.8 * 484.0,   0.8 * 492.0,   5.0,
                        5.0};
  for (int i = 0; i < 17; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    EXPECT_NEAR(r.curve.y[iu], y2 * i / 15.0, 1e-18) << "point " << i + 1;
    EXPECT_NEAR(r.curve.p[iu], p[i], 2e-3) << "point " << i + 1;
  }
  // Points 16 and 17 (y2 and 16 y2/15) lie on the residual branch: no
  // p-multiplier there.
  EXPECT_EQ(r.curve.p[15], 5.0);
  EXPECT_EQ(r.curve.p[16], 5.0);
  const RockCurve plain = rock_curve({2000.0, 10.0, 0.5, 2.0, 1.0});
  EXPECT_NEAR(plain.curve.p[14], 492.0, 2e-3);
  EXPECT_EQ(plain.curve.p[15], 5.0);
}

TEST(Rock, TheSixteenthSampleIsY2ItselfForAnyRock) {
  // Computing 15 y2 / 15 can come out one unit below y2 and put the 16th
  // point on the rising branch; the sample must be y2 exactly.
  // (b = 0.51 m and 1.02 m are such widths.)
  for (double S : {100.0, 2000.0, 5000.0, 3.3e4}) {
    for (double b : {0.3048, 0.51, 0.61, 1.02, 24.0, 41.3}) {
      const RockCurve r = rock_curve({S, 0.08, b, 30.0, 0.7});
      EXPECT_EQ(r.curve.y[15], r.y2) << S << " " << b;
      EXPECT_EQ(r.curve.p[15], r.residual) << S << " " << b;
      EXPECT_LT(r.curve.y[14], r.y2);
    }
  }
}

TEST(Rock, StrengthBelowTheLimitIsMissing) {
  EXPECT_TRUE(rock_strength_missing(0.0));
  EXPECT_TRUE(rock_strength_missing(-5.0));
  EXPECT_TRUE(rock_strength_missing(5e-11));
  EXPECT_TRUE(rock_strength_missing(std::nan("")));
  EXPECT_FALSE(rock_strength_missing(1e-9));
}

// The layer routine on a rock layer (English): excavation 120 in below the
// top of a wall of 20 x 12 in, rock from the excavation surface down,
// S = 2000 psi, unit weight 0.09 lb/in^3; WA/WP = 48/24.
class RockLayers : public test::SoilModelTest {
 protected:
  void build(double S) {
    // The loading does not matter to rock.
    SoilModelTest::build(
        test::wall_profile(1, 120.0, 20, 12.0, 1000.0, 0,
                           {test::soil_layer(4, 120.0, 120.0, {0.07, 0, 0, 0, 0, 0}),
                            test::soil_layer(6, 400.0, 280.0, {0.09, S, 0, 0, 0, 0})}),
        48.0, 24.0);
  }
};

TEST_F(RockLayers, ReportBlockAndCurveRecordsOfTheFirstCurve) {
  build(2000.0);
  ctx->integral(1) = 7.0;
  rock_layer(*ctx, 1);
  EXPECT_EQ(ctx->integral(1), 0.0);  // rock adds nothing for the layers below
  const std::string text = report_text();
  // su = 1000, b = 24: y1 = 0.0096, p1 = 19200, y2 = 0.0576, samples every
  // 0.00384 in; pm = 0.5292 x 2^0.5659 = 0.78338 at x2 = 120.1 in.
  // Residual 0.5 x 0.09 x 24 x 0.1 = 0.108 on the excavation side.
  const std::string expected_start =
      "\n\n"
      "     DEPTH-EXCAVATION SIDE      DIAM         C\n"
      "                        IN        IN LBS/IN**2\n"
      "                      0.10    24.000   1.0E+03\n"
      "\n"
      "                                     Y IN            P LBS/IN\n"
      "                                0.000E+00           0.000E+00\n"
      "                                3.840E-03           6.016E+03\n"   // 0.78338 x 7680
      "                                7.680E-03           1.203E+04\n"   // 0.78338 x 15360
      "                                1.152E-02           1.519E+04\n";  // 0.78338 x 19392
  ASSERT_GE(text.size(), expected_start.size());
  EXPECT_EQ(test::first_difference(expected_start, text.substr(0, expected_start.size())), "");
  // Point 15 (0.05376 in): 0.78338 x (19200 + 100000 x 0.04416) = 18500;
  // points 16 and 17 on the residual 0.108; then no multiplier line, and
  // the backfill side at x2 = 120.1 in (not converted to feet) with the
  // residual 0.5 x 0.09 x 24 x 120.1 = 129.708.
  const std::string tail =
      "                                5.376E-02           1.850E+04\n"
      "                                5.760E-02           1.080E-01\n"
      "                                6.144E-02           1.080E-01\n"
      "\n\n"
      "     DEPTH-BACKFILL SIDE        DIAM         C\n"
      "                        IN        IN LBS/IN**2\n"
      "                    120.10    24.000   1.0E+03\n";
  EXPECT_NE(text.find(tail), std::string::npos);
  EXPECT_NE(text.find("                                5.760E-02           1.297E+02\n"),
            std::string::npos);
  EXPECT_EQ(text.find("AT THE"), std::string::npos);
  EXPECT_EQ(text.find("Multiplier"), std::string::npos);

  // Rock's records: no blank between the two exponent fields.
  const std::vector<std::string> lines = test::split_lines(file_text());
  ASSERT_EQ(lines.size(), 5u * 35u);
  EXPECT_EQ(lines[2], "    2  6.016E+03 3.840E-03");
  EXPECT_EQ(lines[16], "   16  1.080E-01 5.760E-02");
  EXPECT_EQ(lines[33], "   16  1.297E+02 5.760E-02");
}

TEST_F(RockLayers, RockWithoutStrengthStopsTheRunWithAMessage) {
  build(0.0);
  try {
    rock_layer(*ctx, 1);
    FAIL() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.code, 0);
  }
  const std::string message =
      "       --------------------WARNING----------------------\n"
      "       THE COHESIVE STRENGTH IS 0 FOR ROCK ACCORING TO THE INPUT\n"
      "       DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.\n";
  EXPECT_EQ(err.str(), message);
  EXPECT_EQ(report_text(), message);  // and no curve was written
  EXPECT_EQ(file_text(), "");
}

}  // namespace
}  // namespace kestra::soil
