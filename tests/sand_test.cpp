// Sand p-y curves computed by hand: the wedge and flow resistance, the
// empirical coefficients, the four branches of the curve and where they meet,
// the rescaling when the initial line reaches pu first, the continuous wall
// against Coulomb's passive pressure, the excavation slope, and the
// equivalent depth of a sand layer below another soil.
#include "soil/sand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/single_precision.h"
#include "soil/equivalent_depth.h"
#include "soil/soft_clay.h"
#include "soil_fixture.h"
#include "support/test_support.h"

namespace kestra::soil {
namespace {

double f32(double v) { return sp::f32(v); }

// phi = 35 degrees, average unit weight 10 kN/m^3, k = 20000 kN/m^3,
// b = 0.6 m at 1.2 m depth: x/b = 2, static A = 1.48, B = 1.05.
SandInput base() {
  SandInput in;
  in.phi = 35.0 * sp::kPi / 180.0;
  in.gamma = 10.0;
  in.k = 20000.0;
  in.b = 0.6;
  in.b_ref = 0.3048;
  in.x = 1.2;
  in.x_loc = 1.2;
  return in;
}

TEST(Sand, CoefficientTables) {
  struct Row {
    double xb;
    bool cyclic;
    double A, B;
  };
  const Row rows[] = {
      {0.0, false, 2.83, 2.14},
      {2.0, false, 1.48, 1.05},
      {1.25, false, (2.11 + 1.76) / 2, (1.54 + 1.27) / 2},
      {4.5, false, (0.9 + 0.88) / 2, (0.53 + 0.5) / 2},
      {6.0, false, 0.88, 0.5},
      {7.0, false, 0.88, 0.5},   // beyond the table: the last segment is flat
      {40.0, true, 0.88, 0.55},
      {0.25, true, (0.75 + 0.93) / 2, (0.53 + 0.72) / 2},
      {1.5, true, 1.11, 0.86},
  };
  for (const Row& r : rows) {
    const SandCoefficients c = sand_coefficients(r.xb, r.cyclic);
    EXPECT_NEAR(c.A, r.A, 1e-6) << r.xb << (r.cyclic ? " cyclic" : " static");
    EXPECT_NEAR(c.B, r.B, 1e-6) << r.xb << (r.cyclic ? " cyclic" : " static");
  }
}

TEST(Sand, StaticCurveAtTwoWidthsDepth) {
  const SandCurve r = sand_curve(base());
  // Wedge (hand calculation from the wedge formula with K0 = 0.4 and
  // pi = 3.1416) governs the flow resistance.
  EXPECT_NEAR(r.pct, 67.3930797173101, 1e-9);
  EXPECT_NEAR(r.pcd, 387.333330282796, 1e-8);
  EXPECT_DOUBLE_EQ(r.ps, r.pct);
  EXPECT_NEAR(r.A, f32(1.48), 1e-12);
  EXPECT_NEAR(r.pu, f32(1.48) * r.pct, 1e-9);
  EXPECT_NEAR(r.pm, f32(1.05) * r.pct, 1e-9);
  EXPECT_FALSE(r.rescaled);
  EXPECT_NEAR(r.ym, 0.6 / 60, 1e-15);
  EXPECT_NEAR(r.yu, 3 * 0.6 / 80, 1e-15);
  EXPECT_NEAR(r.yk, 0.0016261158838604, 1e-13);

  const double y[17] = {0.0,
                        0.000813057941930198,
                        0.0016261158838604,
                        0.00246350429547436,
                        0.00330089270708832,
                        0.00413828111870228,
                        0.00497566953031624,
                        0.0058130579419302,
                        0.00665044635354416,
                        0.00748783476515812,
                        0.00832522317677208,
                        0.00916261158838604,
                        0.01,
                        0.0141666666666667,
                        0.0183333333333333,
                        0.0225,
                        f32(1.2) * 0.0225};
  const double p[17] = {0.0,          19.5133906067547, 39.0267812126495, 44.7162959606542,
                        49.2151747182914, 52.9989770457973, 56.2972717614455, 59.2405447443352,
                        61.9108999219633, 64.3637425815379, 66.63842942127,   68.7640379975583,
                        70.7627304896231, 80.4224067487621, 90.082083007901,  99.7417592670399,
                        99.7417592670399};
  for (int i = 0; i < 17; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    EXPECT_NEAR(r.curve.y[iu], y[i], 1e-12) << "point " << i + 1;
    EXPECT_NEAR(r.curve.p[iu], p[i], 1e-8) << "point " << i + 1;
  }
  // The branches meet: the initial line k x y and the parabola at yk, the
  // parabola and the straight line at ym, the line and the plateau at yu.
  EXPECT_NEAR(r.curve.p[2], 20000.0 * 1.2 * r.yk, 1e-9);
  EXPECT_NEAR(r.curve.p[12], r.pm, 1e-9);
  EXPECT_NEAR(r.curve.p[15], r.pu, 1e-9);
}

TEST(Sand, SoftInitialLineRescalesTheCharacteristicDeflections) {
  SandInput in = base();
  in.k = 500.0;  // k x = 600: the initial line meets the parabola beyond yu
  const SandCurve r = sand_curve(in);
  ASSERT_TRUE(r.rescaled);
  const double kx = 600.0;
  EXPECT_NEAR(r.yu, r.pu / kx, 1e-15);                         // the line reaches pu at yu
  EXPECT_NEAR(r.ym, (0.01 / 0.0225) * (r.pu / kx), 1e-15);
  EXPECT_NEAR(r.yk, r.ym / 10.0, 1e-15);
  // Every point lies on the initial line up to pu; the last one (1.2 yu) is
  // on the plateau.
  for (int i = 0; i < 16; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    EXPECT_NEAR(r.curve.p[iu], kx * r.curve.y[iu], 1e-9) << "point " << i + 1;
  }
  EXPECT_NEAR(r.curve.y[16], f32(1.2) * r.yu, 1e-15);
  EXPECT_NEAR(r.curve.p[16], r.pu, 1e-9);
  EXPECT_NEAR(r.pu, 99.7417592670399, 1e-8);
}

TEST(Sand, ContinuousWallTakesCoulombPassivePressure) {
  SandInput in = base();
  in.continuous = true;
  in.x = 2.5;  // the equivalent depth does not enter the passive resistance
  const double phi = in.phi;
  const double d = phi / 2;
  // Coulomb: vertical wall, level ground, wall friction phi/2.
  const double Kp = std::pow(std::cos(phi), 2) /
                    (std::cos(d) * std::pow(1 - std::sqrt(std::sin(phi + d) * std::sin(phi) / std::cos(d)), 2));
  EXPECT_NEAR(Kp, 7.35674417497185, 1e-11);
  SandCurve r = sand_curve(in);
  EXPECT_NEAR(r.ps, 10.0 * 1.2 * 0.6 * Kp, 1e-9);
  // Coefficients and deflections on the reference width: x/b_ref = 3.937.
  const double t = 1.2 / 0.3048;
  EXPECT_NEAR(r.A, f32(1.06) + (f32(0.9) - f32(1.06)) * (t - 3.0), 1e-9);
  EXPECT_NEAR(r.yu, 3 * 0.3048 / 80, 1e-15);
  // Backfill side: the overburden of the backfill in place of gamma x.
  in.excavation_side = false;
  in.sigma2 = 40.0;
  in.slope_deg = 15.0;  // ignored on the backfill side
  r = sand_curve(in);
  EXPECT_NEAR(r.ps, 40.0 * 0.6 * Kp, 1e-9);
}

TEST(Sand, ExcavationSlopeActsOnTheExcavationSideOnly) {
  SandInput in = base();
  in.slope_deg = 10.0;
  EXPECT_NEAR(sand_curve(in).pct, 45.0962390733147, 1e-9);  // hand calculation, D = 0.2530
  in.slope_deg = -10.0;  // the formulas use |theta|
  EXPECT_NEAR(sand_curve(in).pct, 45.0962390733147, 1e-9);
  in.excavation_side = false;
  EXPECT_NEAR(sand_curve(in).pct, 67.3930797173101, 1e-9);
  // A vanishing slope joins the level-ground wedge.
  in.excavation_side = true;
  in.slope_deg = 1e-9;
  EXPECT_NEAR(sand_curve(in).pct, 67.3930797173101, 1e-6);
}

TEST(Sand, ZeroFrictionAngleGivesAFiniteCurveWithoutResistance) {
  SandInput in = base();
  in.phi = 0.0;
  const SandCurve r = sand_curve(in);
  EXPECT_TRUE(r.no_resistance);
  for (int i = 0; i < 17; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    EXPECT_TRUE(std::isfinite(r.curve.y[iu]));
    EXPECT_EQ(r.curve.p[iu], 0.0);
    if (i > 0) {
      EXPECT_GT(r.curve.y[iu], r.curve.y[iu - 1]);
    }
  }
}

// Sand below soft clay (SI): excavation 2 m below the top of a wall of
// 16 x 0.5 m; clay c = 20 kPa to 2 m below the excavation, then sand
// (35 degrees, k = 20000) cut at 7 m; unit weight 18; WA/WP = 2.
using SandLayers = test::SoilModelTest;

TEST_F(SandLayers, SandBelowClayUsesTheClayResistanceAndKeepsItsOwn) {
  build(test::wall_profile(2, 2.0, 16, 0.5, 50.0, 1,
                           {test::soil_layer(1, 4.0, 4.0, {18.0, 20.0, 0.0, 0.01, 0.0, 0.0}),
                            test::soil_layer(4, 12.0, 8.0, {18.0, 0.0, 35.0, 0.0, 20000.0, 0.0})}),
        1.0, 0.5);

  soft_clay_layer(*ctx, 1);
  sand_layer(*ctx, 2);
  const double phi = 35.0 * sp::kPi / 180.0;
  // The clay above: pu = 30 + 19x over 2 m.
  EXPECT_NEAR(ctx->integral(1), 98.0, 1e-9);
  // The sand's equivalent depth: its own resistance integrated from the
  // surface reaches the clay's; q = A(x/b) min(wedge, flow), a midpoint sum.
  auto q = [&](double x) {
    SandInput s;
    s.phi = phi;
    s.gamma = 18.0;
    s.k = 20000.0;
    s.b = 0.5;
    s.x = s.x_loc = x;
    return sand_curve(s).pu;
  };
  auto integral = [&](double from, double to) {
    const int n = 20000;
    double F = 0.0;
    for (int i = 0; i < n; ++i) F += q(from + (i + 0.5) * (to - from) / n) * (to - from) / n;
    return F;
  };
  const double X = ctx->xeq(2);
  EXPECT_GT(X, 0.0);
  EXPECT_NEAR(integral(0.0, X), 98.0, 1e-5 * 98.0);
  // The sand's own resistance over its depths, 2 m to the cut at 7 m, each
  // at its depth below the layer top plus X.
  EXPECT_NEAR(ctx->integral(2), integral(X, X + 5.0), 1e-5 * ctx->integral(2));

  const std::string text = report_text();
  // The sand block of the first sand curve: x/b = 2.01/0.5 gives A = 0.8996, B = 0.5294.
  const std::string block =
      "         AT THE EXCAVATION SIDE\n"
      "\n"
      " DEPTH BELOW GS   DIAM    PHI GAMMA AVG   A    B      PCT      PCD\n"
      "              M      M    DEG  KN/ M**3             KN/ M    KN/ M\n"
      "           2.01   0.50  35.00 1.80E+01 0.90 0.53";
  const std::size_t at = text.find(block);
  ASSERT_NE(at, std::string::npos);
  // The row captions of a sand block carry no commas (the clay blocks' do).
  const std::string captions =
      "                                     Y  M            P  KN/ M\n";
  const std::size_t rows = text.find("\n\n", at + block.size());
  ASSERT_NE(rows, std::string::npos);
  EXPECT_EQ(text.substr(rows + 2, captions.size()), captions);
}

}  // namespace
}  // namespace kestra::soil
