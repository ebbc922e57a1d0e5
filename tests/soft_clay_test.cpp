// Soft clay p-y curves computed by hand from the cube-root law: the ultimate
// resistance shallow and deep, the cyclic plateau and its fall-off, the
// continuous wall, the excavation slope, and the degenerate inputs
// (zero strength, zero strain) that must give finite curves.
#include "soil/soft_clay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/single_precision.h"
#include "soil/equivalent_depth.h"
#include "soil_fixture.h"
#include "support/test_support.h"

namespace kestra::soil {
namespace {

// c = 20 kPa, average unit weight 8 kN/m^3, e50 = 0.01, b = 0.5 m, x = 2 m:
// Np = 3 + 8*2/20 + 0.5*2/0.5 = 5.8, pu = 5.8*20*0.5 = 58 kN/m,
// y50 = 2.5*0.01*0.5 = 0.0125 m, transition depth xr = 60/14 m.
SoftClayInput base() {
  SoftClayInput in;
  in.c = 20.0;
  in.gamma = 8.0;
  in.e50 = 0.01;
  in.b = 0.5;
  in.b_ref = 0.3048;
  in.x = 2.0;
  in.x_loc = 2.0;
  return in;
}

// 0.5 pu (y/y50)^(1/3) at the sample deflections 8 y50 (0, 0.00025, ... 1.0).
const double kCubeRoot[16] = {0.0,       3.6537710, 7.8718111, 11.3531162, 15.7436222, 19.8357210,
                              22.7062323, 26.9212152, 30.8170985, 35.2767716, 38.8271111, 42.7347654,
                              46.0346305, 50.2418681, 53.8424305, 58.0};

TEST(SoftClay, StaticCurveRisesWithTheCubeRootToPu) {
  const SoftClayCurve r = soft_clay_curve(base());
  EXPECT_NEAR(r.Np, 5.8, 1e-12);
  EXPECT_NEAR(r.pu, 58.0, 1e-12);
  EXPECT_NEAR(r.y50, 0.0125, 1e-15);
  EXPECT_NEAR(r.xr, 60.0 / 14.0, 1e-12);
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(r.curve.p[static_cast<std::size_t>(i)], kCubeRoot[i], 2e-6) << "point " << i + 1;
  }
  EXPECT_NEAR(r.curve.y[15], 0.1, 1e-15);          // 8 y50: the cube root reaches pu
  EXPECT_NEAR(r.curve.y[16], 0.12, 1e-8);          // 9.6 y50
  EXPECT_DOUBLE_EQ(r.curve.p[16], 58.0);           // plateau beyond 8 y50
  // Modulus of the tiny deflections: 0.5 pu (y50/1e-14)^(2/3) / y50.
  EXPECT_NEAR(r.k0 / 2.692121523e11, 1.0, 1e-6);
  for (bool b : r.below_limit) EXPECT_FALSE(b);
}

TEST(SoftClay, CyclicCurveFallsOffAboveTheTransitionDepth) {
  SoftClayInput in = base();
  in.cyclic = true;
  const SoftClayCurve r = soft_clay_curve(in);
  // Up to 3 y50 the static curve.
  for (int i = 0; i <= 10; ++i) EXPECT_NEAR(r.curve.p[static_cast<std::size_t>(i)], kCubeRoot[i], 2e-6);
  // Beyond: from 0.72 pu down toward 0.72 pu x/xr over 12 y50.
  const double plateau = 0.72 * 58.0;
  const double residual = plateau * 2.0 / (60.0 / 14.0);
  EXPECT_NEAR(r.residual, residual, 1e-5);
  EXPECT_NEAR(r.curve.p[11], plateau + (0.2 / 12.0) * (residual - plateau), 1e-5);  // y = 3.2 y50
  EXPECT_NEAR(r.curve.p[14], plateau + (3.4 / 12.0) * (residual - plateau), 1e-5);  // y = 6.4 y50
  // The last two samples reach the residual at 15 y50 and stay on it at 18 y50.
  EXPECT_NEAR(r.curve.y[15], 15.0 * 0.0125, 1e-12);
  EXPECT_NEAR(r.curve.y[16], 18.0 * 0.0125, 1e-12);
  EXPECT_NEAR(r.curve.p[15], residual, 1e-5);
  EXPECT_NEAR(r.curve.p[16], residual, 1e-5);

  // Below the transition depth the plateau stays at 0.72 pu; Np is capped at 9.
  in.x = 5.0;  // Np = 3 + 2 + 5 = 10
  const SoftClayCurve deep = soft_clay_curve(in);
  EXPECT_NEAR(deep.pu, 9.0 * 20.0 * 0.5, 1e-12);
  EXPECT_NEAR(deep.residual, 0.72 * 90.0, 1e-5);
  for (int i = 11; i < 17; ++i) EXPECT_NEAR(deep.curve.p[static_cast<std::size_t>(i)], 0.72 * 90.0, 1e-5);
}

TEST(SoftClay, BearingFactorReachesNineAtTheTransitionDepth) {
  SoftClayInput in = base();
  in.x = 60.0 / 14.0;
  EXPECT_NEAR(soft_clay_curve(in).Np, 9.0, 1e-12);
}

TEST(SoftClay, ExcavationSlopeReducesOnlyTheExcavationSide) {
  SoftClayInput in = base();
  in.slope_deg = 10.0;
  const double factor = 1.0 / (1.0 + std::tan(10.0 / 57.2958));
  EXPECT_NEAR(soft_clay_curve(in).pu, 58.0 * factor, 1e-6);
  in.excavation_side = false;
  EXPECT_NEAR(soft_clay_curve(in).pu, 58.0, 1e-12);
  in.excavation_side = true;
  in.slope_deg = -10.0;
  EXPECT_NEAR(soft_clay_curve(in).pu, 58.0, 1e-12);
}

TEST(SoftClay, ContinuousWallUsesPassiveResistanceAndReferenceWidth) {
  SoftClayInput in = base();
  in.continuous = true;
  in.x = 3.7;  // the equivalent depth does not enter
  in.x_loc = 1.5;
  SoftClayCurve r = soft_clay_curve(in);
  EXPECT_NEAR(r.pu, (2.0 * 20.0 + 8.0 * 1.5) * 0.5, 1e-12);
  EXPECT_NEAR(r.y50, 2.5 * 0.01 * 0.3048, 1e-15);
  in.excavation_side = false;
  in.sigma2 = 50.0;
  EXPECT_NEAR(soft_clay_curve(in).pu, (40.0 + 50.0) * 0.5, 1e-12);
  // Zero strength: no bearing factor, but the passive resistance remains.
  in.excavation_side = true;
  in.c = 0.0;
  EXPECT_NEAR(soft_clay_curve(in).pu, 8.0 * 1.5 * 0.5, 1e-12);
}

TEST(SoftClay, DegenerateInputsGiveFiniteCurves) {
  SoftClayInput in = base();
  in.c = 0.0;  // no strength: no resistance
  SoftClayCurve r = soft_clay_curve(in);
  EXPECT_EQ(r.pu, 0.0);
  for (double p : r.curve.p) EXPECT_EQ(p, 0.0);

  in = base();
  in.e50 = 0.0;  // every sample is 0 and falls below 1e-14
  r = soft_clay_curve(in);
  for (int i = 0; i < 17; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    EXPECT_EQ(r.curve.y[iu], 0.0);
    EXPECT_EQ(r.curve.p[iu], 0.0);
    EXPECT_EQ(r.below_limit[iu], i > 0);
  }
  EXPECT_TRUE(std::isfinite(r.k0));
}

// The equivalent depth of a clay layer: the depth X at which the layer's own
// ultimate resistance, integrated from the surface, equals the resistance T
// of the layers above. Checked by integrating pu = min(3 + gamma x/c +
// 0.5 x/b, 9) c b numerically (c = 20, gamma = 8, b = 0.5).
double integrated_static_pu(double X) {
  const int n = 200000;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const double x = (i + 0.5) * X / n;
    sum += std::min(3.0 + 8.0 * x / 20.0 + 0.5 * x / 0.5, 9.0) * 20.0 * 0.5;
  }
  return sum * X / n;
}

TEST(SoftClay, EquivalentDepthMatchesTheIntegratedResistance) {
  const ResistanceSoil clay{1, 20.0, 8.0, 0.0, 0.5, 0.5, false};
  EXPECT_EQ(equivalent_depth(clay, 0.0), 0.0);
  for (double T : {5.0, 100.0, 257.0, 400.0, 2000.0}) {
    const double X = equivalent_depth(clay, T);
    EXPECT_NEAR(integrated_static_pu(X), T, 1e-6 * T) << "T = " << T;
  }
  // Cyclic soft clay: the residual 0.72 pu x/xr integrates to Fr over the
  // transition depth xr = 60/14; beyond it the residual is 0.72 x 9cb.
  const double xr = 60.0 / 14.0;
  const double k = sp::soil::kSoftClayCyclicFactor;  // 0.72 in single precision
  const double Fr = k * (8.0 * 0.5 * xr * xr / 3.0 + 1.5 * 20.0 * 0.5 * xr + 20.0 * xr * xr / 6.0);
  ResistanceSoil cyclic = clay;
  cyclic.cyclic = true;
  EXPECT_NEAR(equivalent_depth(cyclic, Fr + k * 90.0), xr + 1.0, 1e-5);
  EXPECT_NEAR(equivalent_depth(cyclic, Fr), xr, 1e-5);
}

// The layer routine on a two-layer soft-clay profile (SI): excavation 2 m
// below the top of a wall of 16 x 0.5 m; clay c = 20 kPa to 2 m below the
// excavation, c = 40 kPa below; unit weight 18; WA/WP = 2.
class SoftClayLayers : public test::SoilModelTest {
 protected:
  void build(double e50) {
    SoilModelTest::build(
        test::wall_profile(2, 2.0, 16, 0.5, 50.0, 1,
                           {clay(4.0, 4.0, 20.0, e50), clay(12.0, 8.0, 40.0, 0.01)}),
        1.0, 0.5);
  }
  static SoilLayer clay(double bottom, double thickness, double c, double e50) {
    return test::soil_layer(1, bottom, thickness, {18.0, c, 0.0, e50, 0.0, 0.0});
  }
};

TEST_F(SoftClayLayers, ResistanceIntegralGivesTheEquivalentDepthOfTheLayerBelow) {
  build(0.01);
  soft_clay_layer(*ctx, 1);
  // Side 1: pu = (3 + 18x/20 + x/0.5) 20 0.5 = 30 + 19x over the layer's
  // 2 m: 60 + 38 = 98.
  EXPECT_NEAR(ctx->integral(1), 98.0, 1e-9);

  soft_clay_layer(*ctx, 2);
  // Layer 2 (c = 40): its own resistance 3cb + gamma b x + 0.5 c x,
  // integrated from 0 to XEQ, equals the layer above.
  const double X = ctx->xeq(2);
  EXPECT_GT(X, 0.0);
  EXPECT_NEAR(60.0 * X + (0.5 * 18.0 * 0.5 + 0.25 * 40.0) * X * X, ctx->integral(1), 1e-9);
  EXPECT_EQ(ctx->xeq(1), 0.0);
}

TEST_F(SoftClayLayers, ReportBlockOfTheFirstCurve) {
  build(0.01);
  soft_clay_layer(*ctx, 1);
  const std::string text = report_text();
  // Side 1 at 0.01 m: Np = 3.019, pu = 30.19; pm = 0.5292 2^0.5659.
  const std::string expected_start =
      "\n\n"
      "         AT THE EXCAVATION SIDE\n"
      "\n"
      " DEPTH BELOW GS      DIAM          C  GAMMA AVG         E50\n"
      "              M         M   KN/ M**2   KN/ M**3\n"
      "           0.01     0.500 2.0000E+01 1.8000E+01  1.0000E-02\n"
      "\n"
      "                                    Y,  M           P,  KN/ M\n"
      "                                    0.000               0.000\n";
  ASSERT_GE(text.size(), expected_start.size());
  EXPECT_EQ(test::first_difference(expected_start, text.substr(0, expected_start.size())), "");
  // Point 16 (y = 8 y50 = 0.1): 0.7834 x 30.19 = 23.650.
  EXPECT_NE(text.find("                                    0.100              23.650\n"),
            std::string::npos);
  EXPECT_NE(text.find("                      P-Multiplier =  7.834E-01 Y-Multiplier =  1.000E+00\n"),
            std::string::npos);
  EXPECT_NE(text.find("         AT THE BACKFILL SIDE\n"), std::string::npos);
}

TEST_F(SoftClayLayers, ZeroStrainWarnsAtEveryPointAfterTheFirst) {
  build(0.0);
  soft_clay_layer(*ctx, 1);
  const std::string text = report_text();
  const std::string warning = std::string(29, ' ') + "**** WARNING ****\n" +
                              "     DEFLECTION IS LESS THAN 1.0E-14.  THE PROGRAM\n" +
                              "     USED A SOIL MODULUS OF   0.0000E+00\n";
  std::size_t count = 0;
  for (std::size_t at = text.find(warning); at != std::string::npos; at = text.find(warning, at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 5u * 2u * 16u);  // 5 depths, 2 sides, points 2..17
}

}  // namespace
}  // namespace kestra::soil
