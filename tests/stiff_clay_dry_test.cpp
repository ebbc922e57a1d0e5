// Stiff clay above free water computed by hand: the fourth-root curve that
// reaches pu at 16 y50, the cyclic stretch by 1 + 0.6 log10 N, the wedge and
// flow-around resistance, the continuous wall, the excavation slope, and the
// layer routine's resistance integral, equivalent depth and report block.
#include "soil/stiff_clay_dry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/single_precision.h"
#include "soil_fixture.h"
#include "support/test_support.h"

namespace kestra::soil {
namespace {

// c = 100 kPa, average strength 90 kPa, average unit weight 9 kN/m^3,
// e50 = 0.005, b = 0.6 m at 1.2 m depth: pct = 3(90)(0.6) + 0.5(90)(1.2) +
// 9(0.6)(1.2) = 222.48, pcd = 9(100)(0.6) = 540, so pu = 222.48 kN/m;
// y50 = 2.5(0.005)(0.6) = 0.0075 m and the curve reaches pu at 0.12 m.
StiffClayDryInput base() {
  StiffClayDryInput in;
  in.c = 100.0;
  in.ca = 90.0;
  in.gamma = 9.0;
  in.e50 = 0.005;
  in.b = 0.6;
  in.b_ref = 0.3048;
  in.x = 1.2;
  in.x_loc = 1.2;
  return in;
}
constexpr double kPu = 222.48;
constexpr double kY50 = 0.0075;

// The fractions of 16 y50 of the first fifteen samples.
const double kFractions[15] = {0,     1e-5, 5e-5,  1e-4, 5e-4, 0.001, 0.005, 0.01,
                               0.025, 0.05, 0.075, 0.1,  0.25, 0.5,   1.0};

TEST(StiffClayDry, StaticCurveReachesPuAtSixteenY50) {
  const StiffClayDryCurve r = stiff_clay_dry_curve(base());
  EXPECT_NEAR(r.pct, kPu, 1e-12);
  EXPECT_DOUBLE_EQ(r.pcd, 540.0);
  EXPECT_NEAR(r.pu, kPu, 1e-12);
  EXPECT_DOUBLE_EQ(r.y50, kY50);
  for (int i = 0; i < 15; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    const double f = sp::f32(kFractions[i]);  // the fractions enter in single precision
    EXPECT_NEAR(r.curve.y[iu], 0.12 * f, 1e-17) << "point " << i + 1;
    // 0.5 pu (y/y50)^(1/4) = 0.5 pu (16 f)^(1/4)
    EXPECT_NEAR(r.curve.p[iu], 0.5 * kPu * std::pow(16 * f, 0.25), 1e-9) << "point " << i + 1;
  }
  EXPECT_NEAR(r.curve.p[7], 70.35435, 1e-5);  // 16 x 0.01 = 0.16: 0.16^(1/4) = 0.632456
  EXPECT_DOUBLE_EQ(r.curve.p[14], r.pu);      // 0.5 x 16^(1/4) = 1 exactly
  // The last two samples, 18 y50 and 20 y50, lie on the plateau.
  EXPECT_NEAR(r.curve.y[15], 18 * kY50, 1e-15);
  EXPECT_NEAR(r.curve.y[16], 20 * kY50, 1e-15);
  EXPECT_DOUBLE_EQ(r.curve.p[15], r.pu);
  EXPECT_DOUBLE_EQ(r.curve.p[16], r.pu);
}

TEST(StiffClayDry, CyclicLoadingStretchesTheCurve) {
  StiffClayDryInput in = base();
  in.cyclic = true;
  in.cycles = 100.0;
  const StiffClayDryCurve r = stiff_clay_dry_curve(in);
  // log10 100 = 2: stretch 1 + 1.2 = 2.2, L = 16 + 19.2 = 35.2, the last
  // sample 1.25 x 35.2 y50 = 44 y50, the one before (16 + 44)/2 = 30 y50.
  EXPECT_NEAR(r.stretch, 2.2, 1e-7);
  EXPECT_NEAR(r.y_last, 44 * kY50, 1e-8);
  EXPECT_NEAR(r.curve.y[14], 16 * kY50, 1e-15);
  EXPECT_NEAR(r.curve.y[15], 30 * kY50, 1e-8);
  EXPECT_NEAR(r.curve.y[16], 44 * kY50, 1e-8);
  // p = 0.5 pu (y / (2.2 y50))^(1/4), reaching pu at 16 x 2.2 = 35.2 y50.
  EXPECT_NEAR(r.curve.p[7], 0.5 * kPu * std::pow(0.16 / 2.2, 0.25), 1e-5);
  EXPECT_NEAR(r.curve.p[14], 0.5 * kPu * std::pow(16 / 2.2, 0.25), 1e-5);  // 0.8211 pu
  EXPECT_NEAR(r.curve.p[15], 0.5 * kPu * std::pow(30 / 2.2, 0.25), 1e-5);  // 0.9608 pu
  EXPECT_NEAR(r.curve.p[15], 213.7645, 1e-4);
  EXPECT_DOUBLE_EQ(r.curve.p[16], r.pu);

  // One cycle stretches nothing: the static curve.
  in.cycles = 1.0;
  const StiffClayDryCurve one = stiff_clay_dry_curve(in);
  const StiffClayDryCurve still = stiff_clay_dry_curve(base());
  for (std::size_t i = 0; i < 17; ++i) {
    EXPECT_DOUBLE_EQ(one.curve.y[i], still.curve.y[i]);
    EXPECT_DOUBLE_EQ(one.curve.p[i], still.curve.p[i]);
  }
}

TEST(StiffClayDry, FewerThanOneCycleIsTakenAsOne) {
  // A fraction of a cycle would make the cyclic curve stiffer than the
  // static one and, below about 0.46 cycles, fold its last samples back
  // below 16 y50 (and leave the curve undefined below 0.022 cycles).
  const StiffClayDryCurve still = stiff_clay_dry_curve(base());
  for (double N : {0.5, 0.1, 0.01, 1e-6}) {
    StiffClayDryInput in = base();
    in.cyclic = true;
    in.cycles = N;
    const StiffClayDryCurve r = stiff_clay_dry_curve(in);
    EXPECT_DOUBLE_EQ(r.stretch, 1.0) << N;
    for (std::size_t i = 0; i < 17; ++i) {
      EXPECT_DOUBLE_EQ(r.curve.y[i], still.curve.y[i]) << N;
      EXPECT_DOUBLE_EQ(r.curve.p[i], still.curve.p[i]) << N;
    }
  }
}

TEST(StiffClayDry, UltimateResistanceShallowDeepAndSloped) {
  StiffClayDryInput in = base();
  in.x = 10.0;  // deep: pct = 162 + 450 + 54 = 666 > 9 c b = 540
  StiffClayDryCurve r = stiff_clay_dry_curve(in);
  EXPECT_NEAR(r.pct, 666.0, 1e-12);
  EXPECT_DOUBLE_EQ(r.pu, 540.0);

  const double factor = 1.0 / (1.0 + std::tan(10.0 / 57.2958));
  for (double slope : {10.0, -10.0}) {
    in = base();
    in.slope_deg = slope;
    EXPECT_NEAR(stiff_clay_dry_curve(in).pu, kPu * factor, 1e-5) << slope;
    in.excavation_side = false;
    EXPECT_NEAR(stiff_clay_dry_curve(in).pu, kPu, 1e-12) << slope;
  }
}

TEST(StiffClayDry, ContinuousWallTakesPassiveResistanceAtThePlainDepth) {
  StiffClayDryInput in = base();
  in.continuous = true;
  in.x = 3.5;  // an equivalent depth does not enter the passive resistance
  StiffClayDryCurve r = stiff_clay_dry_curve(in);
  EXPECT_DOUBLE_EQ(r.pu, (2 * 100.0 + 9.0 * 1.2) * 0.6);
  EXPECT_DOUBLE_EQ(r.y50, 2.5 * 0.005 * 0.3048);
  in.slope_deg = 20.0;
  EXPECT_NEAR(stiff_clay_dry_curve(in).pu,
              (2 * 100.0 + 9.0 * 1.2) * 0.6 / (1 + std::tan(20.0 / sp::f32(57.2958))), 1e-9);
  in.excavation_side = false;
  in.sigma2 = 75.0;
  EXPECT_DOUBLE_EQ(stiff_clay_dry_curve(in).pu, (2 * 100.0 + 75.0) * 0.6);
}

TEST(StiffClayDry, NoStrainGivesAFiniteZeroCurve) {
  for (bool cyclic : {false, true}) {
    StiffClayDryInput in = base();
    in.cyclic = cyclic;
    in.cycles = 100.0;
    in.e50 = 0.0;
    const StiffClayDryCurve r = stiff_clay_dry_curve(in);
    for (std::size_t i = 0; i < 17; ++i) {
      EXPECT_EQ(r.curve.y[i], 0.0);
      EXPECT_EQ(r.curve.p[i], 0.0);
    }
  }
}

// Two stiff-clay layers above free water (English units): excavation 120 in
// below the top of a wall of 40 x 6 in (cut at 132 in below the excavation),
// unit weight 0.07 lb/in^3 with the water table far below; WP = 24 in,
// WA = 96 in (no group reduction).
// Layer 1 (0 to 60 in below the excavation): S = 10 + 4 x/60 psi, e50 0.005.
// Layer 2 (60 to the cut at 132 in): S = 20 + (x - 60)/12 psi, e50 0.004.
class StiffClayDryLayers : public test::SoilModelTest {
 protected:
  void build(int loading) {
    ProfileInput in = test::wall_profile(
        1, 120.0, 40, 6.0, 1000.0, loading,
        {layer(180.0, 180.0, 10.0, 14.0, 0.005), layer(300.0, 120.0, 20.0, 30.0, 0.004)});
    in.cycles = 0.0;  // cyclic: taken as 100
    SoilModelTest::build(in, 96.0, 24.0);
  }
  static SoilLayer layer(double bottom, double thickness, double s_top, double s_bot, double e50) {
    return test::soil_layer(3, bottom, thickness, {0.07, s_top, 0.0, e50, 0.0, 0.0},
                            {0.07, s_bot, 0.0, e50, 0.0, 0.0});
  }
};

TEST_F(StiffClayDryLayers, ResistanceIntegralGivesTheEquivalentDepthOfTheLayerBelow) {
  build(1);
  stiff_clay_dry_layer(*ctx, 1);
  // Layer 1 over its 60 in, with the strength at each depth, c = 10 + x/15:
  // q = 3cb + 0.5cx + gamma b x = 72c + 0.5cx + 1.68x (below 9cb), whose
  // integral is 72(600 + 120) + 0.5(18000 + 4800) + 1.68 (1800) = 66264.
  EXPECT_NEAR(ctx->integral(1), 66264.0, 1e-6);

  stiff_clay_dry_layer(*ctx, 2);
  // Layer 2 (c = 20.0083 at its first curve, 60.1 in): u = 3cb = 1440.6,
  // a = 0.5(0.07)(24) + 0.25c = 5.842; XEQ solves u X + a X^2 = F(1).
  const double c = 20.0 + 0.1 / 12.0;
  const double u = 3 * c * 24, a = 0.5 * 0.07 * 24 + 0.25 * c;
  const double X = ctx->xeq(2);
  EXPECT_NEAR(u * X + a * X * X, ctx->integral(1), 1e-6 * ctx->integral(1));
  // Its own integral over 60 to 132 in, c = 20 + (z - 60)/12 at depth z,
  // the depth in q being (z - 60) + XEQ.
  const int n = 20000;
  double F = 0.0;
  for (int i = 0; i < n; ++i) {
    const double s = (i + 0.5) * 72.0 / n, cz = 20.0 + s / 12.0, x = s + X;
    F += std::min(72.0 * cz + 0.5 * cz * x + 1.68 * x, 216.0 * cz) * 72.0 / n;
  }
  EXPECT_NEAR(ctx->integral(2), F, 1e-6 * F);
}

TEST_F(StiffClayDryLayers, ReportBlockOfTheFirstCurve) {
  build(1);
  stiff_clay_dry_layer(*ctx, 1);
  const std::string text = report_text();
  // At 0.1 in (0.01 ft): c = 10.0067, CAVG = 10.0033, pu = 720.908 lb/in;
  // y50 = 2.5(0.005)(24) = 0.3 in; rows at 16 y50 x (0, 1e-5, 5e-5, 1e-4)
  // with p = 0.5 pu (16 f)^(1/4), five decimals.
  const std::string expected =
      "\n\n"
      "         AT THE EXCAVATION SIDE\n"
      "\n"
      " DEPTH BELOW GS      DIAM         C      CAVG GAMMA AVG         E50\n"
      "             FT        IN LBS/IN**2 LBS/IN**2 LBS/IN**3\n"
      "           0.01    24.000  1.00E+01  1.00E+01  7.00E-02  5.0000E-03\n"
      "\n"
      "                                     Y IN            P LBS/IN\n"
      "                                  0.00000             0.00000\n"
      "                                  0.00005            40.53965\n"
      "                                  0.00024            60.62091\n"
      "                                  0.00048            72.09082\n";
  ASSERT_GE(text.size(), expected.size());
  EXPECT_EQ(test::first_difference(expected, text.substr(0, expected.size())), "");
  // Point 15 reaches pu, and the plateau follows at 18 and 20 y50.
  EXPECT_NE(
      text.find("                                  4.80000           720.90817\n"
                "                                  5.40000           720.90817\n"
                "                                  6.00000           720.90817\n"
                "                      P-Multiplier =  1.000E+00 Y-Multiplier =  1.000E+00\n"),
      std::string::npos);
  // The backfill side at 120.1 in (10.01 ft): pu = pct = 1522.708 lb/in.
  EXPECT_NE(text.find("         AT THE BACKFILL SIDE\n\n"
                      " DEPTH BELOW GS      DIAM         C      CAVG GAMMA AVG         E50\n"
                      "             FT        IN LBS/IN**2 LBS/IN**2 LBS/IN**3\n"
                      "          10.01    24.000  1.00E+01  1.00E+01  7.00E-02  5.0000E-03\n"
                      "\n"
                      "                                     Y IN            P LBS/IN\n"
                      "                                  0.00000             0.00000\n"
                      "                                  0.00005            85.62817\n"),
            std::string::npos);
}

TEST_F(StiffClayDryLayers, CyclicLoadingWithoutCyclesRunsWithAHundred) {
  build(0);
  stiff_clay_dry_layer(*ctx, 1);
  const std::string text = report_text();
  // N = 100: the last two samples at 30 y50 = 9 in and 44 y50 = 13.2 in;
  // at 9 in p = 0.5 pu (30/2.2)^(1/4) = 692.67 lb/in, at 13.2 in pu.
  EXPECT_NE(text.find("                                  9.00000           692.66715\n"
                      "                                 13.20000           720.90817\n"),
            std::string::npos);
}

}  // namespace
}  // namespace kestra::soil
