// Silt p-y curves computed by hand: the sand's wedge and flow resistance with
// the clay's bearing factor, the three curve shapes (parabola, straight line,
// plateau) and where their branches meet, the descending line when A p_phi
// falls below 1.5 p_phi + pc, zero cohesion, the continuous wall with 10
// degrees of wall friction, the excavation slope on either side, and the
// report block and curve-file records of a silt layer.
#include "soil/silt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/single_precision.h"
#include "soil/equivalent_depth.h"
#include "soil/sand.h"
#include "soil_fixture.h"
#include "support/test_support.h"

namespace kestra::soil {
namespace {

double f32(double v) { return sp::f32(v); }

// phi = 30 degrees, c = 10 kPa, average unit weight 9 kN/m^3,
// k = 20000 kN/m^3, b = 0.6 m at 1.2 m depth (x/b = 2: A = 1.48, B = 1.05).
SiltInput base() {
  SiltInput in;
  in.phi = 30.0 * sp::kPi / 180.0;
  in.c = 10.0;
  in.gamma = 9.0;
  in.k = 20000.0;
  in.b = 0.6;
  in.b_ref = 0.3048;
  in.x = 1.2;
  in.x_loc = 1.2;
  return in;
}

void expect_points(const SiltCurve& r, const double (&y)[17], const double (&p)[17]) {
  for (int i = 0; i < 17; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    EXPECT_NEAR(r.curve.y[iu], y[i], 1e-12) << "point " << i + 1;
    EXPECT_NEAR(r.curve.p[iu], p[i], 1e-8) << "point " << i + 1;
  }
}

TEST(Silt, ParabolaShapeWithTheLineDescendingToPu) {
  const SiltCurve r = silt_curve(base());
  // tan(beta) = tan 60 = sqrt 3, Ka0 = tan^2 30 = 1/3 (phi from 3.1416):
  // flow  = (Ka0 (81 - 1) + 0.4 tan30 x 9) b gamma x = 28.7451 x 6.48 = 186.27;
  // wedge = gamma x (0.430356 + 3.470766 + 0.192923 - 0.2) = 42.0559.
  EXPECT_NEAR(r.Ka0, 1.0 / 3.0, 2e-6);
  EXPECT_EQ(r.Kas, r.Ka0);
  EXPECT_NEAR(r.pcd, 186.27000856998916, 1e-9);
  EXPECT_NEAR(r.pct, 42.05590319918773, 1e-9);
  EXPECT_DOUBLE_EQ(r.p_phi, r.pct);
  // Np = 9 x 1.2/10 + 3 + 0.5 x 1.2/0.6 = 5.08; pc = 5.08 x 10 x 0.6.
  EXPECT_NEAR(r.pc, 30.48, 1e-12);
  EXPECT_NEAR(r.A, f32(1.48), 1e-15);
  EXPECT_NEAR(r.B, f32(1.05), 1e-15);
  EXPECT_NEAR(r.pu, f32(1.48) * r.pct, 1e-12);
  EXPECT_NEAR(r.pm, 1.5 * r.pct + 30.48, 1e-12);
  // A p_phi lies below 1.5 p_phi + pc: the straight line descends.
  EXPECT_LT(r.m, 0.0);
  EXPECT_NEAR(r.m, (r.pu - r.pm) / (0.0225 - 0.01), 1e-9);
  EXPECT_NEAR(r.n, r.pm / (-r.m * 0.01), 1e-12);
  EXPECT_NEAR(r.yk, 0.002762260093619077, 1e-15);
  EXPECT_EQ(r.shape, SiltShape::kParabola);

  // y_s = yk (ym/5 = 0.002 < yk); then nine steps to ym, ym, two thirds, yu, 1.2 yu.
  const double y[17] = {0,      0.0005, 0.001,  0.0019, 0.0028, 0.0037,
                        0.0046, 0.0055, 0.0064, 0.0073, 0.0082, 0.0091,
                        0.01,   0.014166666666666666, 0.018333333333333333, 0.0225,
                        0.027000001072883605};
  const double p[17] = {0.0,  12.0, 24.0, 45.6, 66.53560514509948, 71.69192644081976,
                        75.99637461098116, 79.72157407390569, 83.0236994213536,
                        86.00134578896801, 88.72111708746144, 91.23031515176173,
                        93.56385479878159, 83.12348237817125, 72.68310995756089,
                        62.242737536950536, 62.242737536950536};
  // The first three samples lie below yk: the cap k x y = 24000 y.
  EXPECT_NEAR(r.curve.y[1], 0.0005, 1e-15);
  expect_points(r, y, p);
  // The branches meet: k x y and the parabola at yk, the parabola and pm at
  // ym, the line and pu at yu.
  EXPECT_NEAR(24000.0 * r.yk, r.C * std::pow(r.yk, 1.0 / r.n), 1e-9);
  EXPECT_NEAR(r.curve.p[12], r.pm, 1e-9);
  EXPECT_NEAR(r.curve.p[15], r.pu, 1e-9);
}

TEST(Silt, StraightLineShapeJoinsTheInitialLineAtYi) {
  SiltInput in = base();
  in.c = 40.0;    // pc = (9 x 1.2/40 + 4) x 40 x 0.6 = 102.48
  in.k = 5000.0;  // k x = 6000
  const SiltCurve r = silt_curve(in);
  EXPECT_NEAR(r.pc, 102.48, 1e-12);
  ASSERT_EQ(r.shape, SiltShape::kLine);
  // y_i = (pm - ym m)/(k x - m) = (165.564 + 82.657)/(6000 + 8265.69).
  EXPECT_NEAR(r.yi, 0.01739984251583205, 1e-15);
  EXPECT_GE(r.yi, r.ym);
  EXPECT_LT(r.yi, r.yu);
  const double yi = r.yi;
  const double y[17] = {0,          0.125 * yi, 0.25 * yi,  0.375 * yi,
                        0.5 * yi,   0.625 * yi, 0.875 * yi, yi,
                        yi,         yi + (0.0225 - yi) / 6, yi + (0.0225 - yi) * 2 / 6,
                        yi + (0.0225 - yi) * 3 / 6, yi + (0.0225 - yi) * 4 / 6,
                        yi + (0.0225 - yi) * 5 / 6, 0.0225, f32(1.1) * 0.0225,
                        f32(1.2) * 0.0225};
  const double p[17] = {0.0, 13.049881886874036, 26.099763773748073, 39.14964566062211,
                        52.199527547496146, 65.24940943437018, 91.34917320811826,
                        104.39905509499229, 104.39905509499229, 97.373002168652,
                        90.34694924231171, 83.32089631597141, 76.2948433896311,
                        69.26879046329083, 62.24273753695053, 62.242737536950536,
                        62.242737536950536};
  expect_points(r, y, p);
  // Samples 8 and 9 coincide at y_i, where both lines give k x y_i; no
  // sample lies at 0.75 y_i.
  EXPECT_EQ(r.curve.y[7], r.curve.y[8]);
  EXPECT_NEAR(r.curve.p[7], 6000.0 * yi, 1e-9);
  EXPECT_NEAR(r.pm + (yi - 0.01) * r.m, 6000.0 * yi, 1e-9);
  for (double v : r.curve.y) EXPECT_NE(v, 0.75 * yi);
}

TEST(Silt, PlateauShapeWhenTheInitialLineReachesPuBeyondYu) {
  SiltInput in = base();
  in.k = 2000.0;  // k x = 2400: y_p = pu/2400 = 0.025934 > yu
  const SiltCurve r = silt_curve(in);
  ASSERT_EQ(r.shape, SiltShape::kPlateau);
  EXPECT_NEAR(r.yp, r.pu / 2400.0, 1e-15);
  EXPECT_NEAR(r.yp, 0.02593447397372939, 1e-15);
  for (int j = 0; j <= 12; ++j) {
    const auto ju = static_cast<std::size_t>(j);
    EXPECT_NEAR(r.curve.y[ju], r.yp * j / 12.0, 1e-15) << j;
    EXPECT_NEAR(r.curve.p[ju], 2400.0 * r.yp * j / 12.0, 1e-9) << j;
  }
  const double beyond[4] = {f32(1.05), f32(1.1), f32(1.15), f32(1.2)};
  for (std::size_t j = 0; j < 4; ++j) {
    EXPECT_NEAR(r.curve.y[13 + j], beyond[j] * r.yp, 1e-15);
    EXPECT_DOUBLE_EQ(r.curve.p[13 + j], r.pu);
  }
  EXPECT_NEAR(r.curve.p[12], r.pu, 1e-9);  // the initial line reaches pu at y_p
}

TEST(Silt, WithoutCohesionTheCurveIsFrictionalWithPmOfOneAndAHalfPphi) {
  SiltInput in = base();
  in.c = 0.0;
  in.x = 0.3;  // x/b = 0.5: A = 2.48, so A p_phi lies above 1.5 p_phi: the line rises
  in.x_loc = 0.3;
  in.k = 2500.0;
  const SiltCurve r = silt_curve(in);
  EXPECT_EQ(r.pc, 0.0);
  EXPECT_TRUE(std::isfinite(r.pm));
  EXPECT_DOUBLE_EQ(r.pm, 1.5 * r.p_phi);
  EXPECT_NEAR(r.p_phi, 5.868505235977869, 1e-12);
  EXPECT_NEAR(r.pu, f32(2.48) * r.p_phi, 1e-12);
  EXPECT_GT(r.m, 0.0);
  ASSERT_EQ(r.shape, SiltShape::kLine);
  EXPECT_NEAR(r.yi, 0.01449367574879508, 1e-15);
  // Between y_i and yu the line through (ym, 1.5 p_phi) rises to pu.
  EXPECT_NEAR(r.curve.p[9], 11.484196192523255, 1e-9);
  EXPECT_NEAR(r.curve.p[14], 14.553893097157971, 1e-9);
  for (double v : r.curve.p) EXPECT_TRUE(std::isfinite(v));

  // Without cohesion and without weight nothing resists; no 0/0 in the
  // bearing factor, a finite curve of zero resistance.
  in.gamma = 0.0;
  const SiltCurve none = silt_curve(in);
  EXPECT_EQ(none.shape, SiltShape::kNone);
  for (int i = 0; i < 17; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    EXPECT_EQ(none.curve.p[iu], 0.0);
    if (i > 0) {
      EXPECT_GT(none.curve.y[iu], none.curve.y[iu - 1]);
    }
  }
}

TEST(Silt, ZeroModulusGivesAFiniteCurveWithoutResistance) {
  SiltInput in = base();
  in.k = 0.0;
  const SiltCurve r = silt_curve(in);
  EXPECT_EQ(r.shape, SiltShape::kNone);
  for (int i = 0; i < 17; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    EXPECT_TRUE(std::isfinite(r.curve.y[iu]));
    EXPECT_EQ(r.curve.p[iu], 0.0);
  }
  EXPECT_NEAR(r.curve.y[16], f32(1.2) * 0.0225, 1e-15);
}

TEST(Silt, CyclicLoadingTakesTheCyclicCoefficients) {
  SiltInput in = base();
  in.cyclic = true;
  const SiltCurve r = silt_curve(in);
  EXPECT_NEAR(r.A, f32(1.03), 1e-15);
  EXPECT_NEAR(r.B, f32(0.82), 1e-15);
  EXPECT_NEAR(r.pu, f32(1.03) * r.pct, 1e-12);
  EXPECT_NEAR(r.pm, 1.5 * r.pct + 30.48, 1e-12);  // the characteristic point is not cyclic
  EXPECT_NEAR(r.curve.p[15], r.pu, 1e-9);
}

TEST(Silt, CoefficientsAreLookedUpAtTheEquivalentDepth) {
  SiltInput in = base();
  in.x = 1.5;      // x/b = 2.5: A = 1.23
  in.x_loc = 0.3;  // the plain depth enters only the continuous-wall resistance
  EXPECT_NEAR(silt_curve(in).A, f32(1.23), 1e-15);
}

TEST(Silt, ContinuousWallTakesPassivePressureWithTenDegreesOfWallFriction) {
  SiltInput in = base();
  in.continuous = true;
  in.x = 2.5;  // x/b_ref = 8.2: A = 0.88, B = 0.5
  in.x_loc = 1.2;
  // Kp = cos^2 30 / cos 10 / (1 - sqrt(sin 40 sin 30 / cos 10))^2
  //    = 0.75 / 0.984808 / (1 - 0.571273)^2 = 4.1433.
  EXPECT_NEAR(std::cos(sp::soil::kSiltWallFriction), 0.9848076840296858, 1e-16);
  SiltCurve r = silt_curve(in);
  EXPECT_NEAR(r.Kp, 4.143316508787402, 1e-12);
  EXPECT_NEAR(r.p_phi, 9.0 * 1.2 * 0.6 * r.Kp, 1e-12);     // gamma x_loc b Kp
  EXPECT_NEAR(r.pc, 2.0 * 10.0 * std::sqrt(r.Kp) * 0.6, 1e-12);
  EXPECT_NEAR(r.A, f32(0.88), 1e-15);
  EXPECT_NEAR(r.ym, 0.3048 / 60.0, 1e-15);  // deflections on the reference width
  EXPECT_NEAR(r.yu, 3.0 * 0.3048 / 80.0, 1e-15);
  EXPECT_NEAR(r.pm, 1.5 * r.p_phi + r.pc, 1e-12);
  EXPECT_NEAR(r.curve.p[12], 64.6992022976801, 1e-9);
  EXPECT_NEAR(r.curve.p[15], 23.626847931684747, 1e-9);

  // Backfill side: the backfill overburden in place of gamma x, and the
  // slope of the excavation ground does not enter.
  in.excavation_side = false;
  in.sigma2 = 40.0;
  in.slope_deg = 10.0;
  r = silt_curve(in);
  EXPECT_NEAR(r.Kp, 4.143316508787402, 1e-12);
  EXPECT_NEAR(r.p_phi, 40.0 * 0.6 * r.Kp, 1e-12);
  EXPECT_NEAR(r.pc, 2.0 * 10.0 * std::sqrt(r.Kp) * 0.6, 1e-12);

  // Excavation side on a 10 degree slope: Kp with theta' = 10 degrees and
  // pc reduced by 1/(1 + tan 10).
  in.excavation_side = true;
  r = silt_curve(in);
  EXPECT_NEAR(r.Kp, 2.7748062858242424, 1e-12);
  const double factor = 1.0 / (1.0 + std::tan(10.0 / f32(57.2958)));
  EXPECT_NEAR(r.pc, 2.0 * 10.0 * std::sqrt(r.Kp) * 0.6 * factor, 1e-12);
  // A falling slope of the same angle: the same coefficient and reduction.
  in.slope_deg = -10.0;
  const SiltCurve falling = silt_curve(in);
  EXPECT_NEAR(falling.Kp, 2.7748062858242424, 1e-12);
  EXPECT_DOUBLE_EQ(falling.pc, r.pc);
}

TEST(Silt, ExcavationSlope) {
  SiltInput in = base();
  in.slope_deg = 10.0;
  const double t = 10.0 / f32(57.2958);
  // Sloping-ground Ka: cos t (cos t - sqrt(cos^2 t - cos^2 phi)) /
  // (cos t + sqrt(...)) = 0.98481 x 0.51593 / 1.45369 = 0.34952.
  SiltCurve r = silt_curve(in);
  EXPECT_NEAR(r.Kas, 0.3495187990854699, 1e-12);
  EXPECT_NEAR(r.pct, 29.18684869838066, 1e-9);  // the sloped wedge
  EXPECT_NEAR(r.pc, 30.48 / (1.0 + std::tan(t)), 1e-12);
  EXPECT_NEAR(r.pcd, 186.27000856998916, 1e-9);  // the flow keeps Ka0

  // A falling slope: Kas and the bearing factor change, the wedge keeps its
  // level-ground form (with Kas).
  in.slope_deg = -10.0;
  r = silt_curve(in);
  EXPECT_NEAR(r.Kas, 0.3495187990854699, 1e-12);
  EXPECT_NEAR(r.pct, 41.95101536191371, 1e-9);
  EXPECT_NEAR(r.pct, 42.05590319918773 - 9.0 * 1.2 * (r.Kas - r.Ka0) * 0.6, 1e-9);
  EXPECT_NEAR(r.pc, 30.48 / (1.0 + std::tan(t)), 1e-12);

  // Backfill side: no sloped wedge and no reduction of pc.
  in.slope_deg = 10.0;
  in.excavation_side = false;
  r = silt_curve(in);
  EXPECT_NEAR(r.pct, 41.95101536191371, 1e-9);
  EXPECT_NEAR(r.pc, 30.48, 1e-12);

  // A slope steeper than the friction angle: the sloping-ground coefficient
  // at its limit cos(theta), no square root of a negative number.
  in.excavation_side = true;
  in.slope_deg = 40.0;
  r = silt_curve(in);
  EXPECT_NEAR(r.Kas, std::cos(40.0 / f32(57.2958)), 1e-12);
  for (double v : r.curve.p) EXPECT_TRUE(std::isfinite(v));
}

// The layer routine on a silt layer (SI): excavation 2 m below the top of a
// wall of 16 x 0.5 m; silt from the surface to 12 m, unit weight 19,
// c = 10 kPa, phi = 30, KPY = 20000; WA/WP = 1.2/0.6.
class SiltLayers : public test::SoilModelTest {
 protected:
  void build(std::vector<SoilLayer> layers) {
    SoilModelTest::build(test::wall_profile(2, 2.0, 16, 0.5, 50.0, 1, std::move(layers)), 1.2, 0.6);
  }
  static SoilLayer layer(int id, double bottom, double thickness, double c, double phi) {
    return test::soil_layer(id, bottom, thickness, {19.0, c, phi, 0.0, 20000.0, 0.0});
  }
};

TEST_F(SiltLayers, ReportBlockAndCurveRecordsOfTheFirstCurve) {
  build({layer(5, 12.0, 12.0, 10.0, 30.0)});
  silt_layer(*ctx, 1);
  const std::string text = report_text();
  // Side 1 at 0.01 m: p_phi = 0.30763 (wedge), Np = 3.0283, pc = 18.164,
  // A = 2.818, B = 2.130 at x/b = 0.0167; k x = 200 meets the descending
  // line at y_i = 0.020258 (straight-line shape); pm = 0.5292 x 2^0.5659.
  const std::string expected_start =
      "\n\n"
      "         AT THE EXCAVATION SIDE\n"
      "\n"
      "          DEPTH      DIAM       PHI GAMMA AVG         A         B       Puc       Pu\xED\n"
      "              M         M       DEG  KN/ M**3                         KN/ M     KN/ M\n"
      "           0.01      0.60      30.0 1.900E+01      2.82      2.13 1.816E+01 3.076E-01\n"
      "\n"
      "                                     Y  M            P  KN/ M\n"
      "                                0.000E+00           0.000E+00\n"
      "                                0.253E-02           0.397E+00\n"
      "                                0.506E-02           0.793E+00\n"
      "                                0.760E-02           0.119E+01\n"
      "                                0.101E-01           0.159E+01\n"
      "                                0.127E-01           0.198E+01\n"
      "                                0.177E-01           0.278E+01\n"
      "                                0.203E-01           0.317E+01\n"
      "                                0.203E-01           0.317E+01\n"
      "                                0.206E-01           0.276E+01\n"
      "                                0.210E-01           0.234E+01\n"
      "                                0.214E-01           0.193E+01\n"
      "                                0.218E-01           0.151E+01\n"
      "                                0.221E-01           0.110E+01\n"
      "                                0.225E-01           0.679E+00\n"
      "                                0.248E-01           0.679E+00\n"
      "                                0.270E-01           0.679E+00\n"
      "                      P-Multiplier =  7.834E-01 Y-Multiplier =  1.000E+00\n"
      "\n\n"
      "         AT THE BACKFILL SIDE\n";
  ASSERT_GE(text.size(), expected_start.size());
  EXPECT_EQ(test::first_difference(expected_start, text.substr(0, expected_start.size())), "");
  // The backfill side reports its own depth x2 = 2.01 m.
  EXPECT_NE(text.find("\n           2.01      0.60      30.0 1.900E+01"), std::string::npos);

  // The curve file: count, then per depth the header and 34 records of the
  // silt layout (two blanks before each fractional exponent field).
  const std::vector<std::string> lines = test::split_lines(file_text());
  ASSERT_EQ(lines.size(), 5u * 35u);
  EXPECT_EQ(lines[2], "    2   0.397E+00   0.253E-02");
  EXPECT_EQ(lines[9], "    9   0.317E+01   0.203E-01");
  EXPECT_EQ(lines[17], "   17   0.679E+00   0.270E-01");
  EXPECT_EQ(lines[18].substr(0, 5), "    1");
}

TEST_F(SiltLayers, ResistanceIntegralAndTheEquivalentDepthOfASiltBelowSand) {
  build({layer(4, 4.0, 4.0, 0.0, 30.0), layer(5, 12.0, 8.0, 10.0, 30.0)});
  sand_layer(*ctx, 1);
  silt_layer(*ctx, 2);
  // The silt layer's own equivalent depth: its resistance, frictional
  // A p_phi and cohesive pc, integrated from the surface equals the sand's
  // integral above it (a midpoint sum of the silt curve's own figures).
  const double phi = 30.0 * sp::kPi / 180.0;
  auto q = [&](double x) {
    SiltInput s;
    s.phi = phi;
    s.c = 10.0;
    s.gamma = 19.0;
    s.k = 20000.0;
    s.b = 0.6;
    s.x = s.x_loc = x;
    const SiltCurve r = silt_curve(s);
    return r.pu + r.pc;
  };
  auto integral = [&](double from, double to) {
    const int n = 20000;
    double F = 0.0;
    for (int i = 0; i < n; ++i) F += q(from + (i + 0.5) * (to - from) / n) * (to - from) / n;
    return F;
  };
  const double X = ctx->xeq(2);
  EXPECT_GT(X, 0.0);
  EXPECT_NEAR(integral(0.0, X), ctx->integral(1), 1e-5 * ctx->integral(1));
  // Integral of the silt layer (top 2 m, cut at 7 m), each depth at its
  // depth below the layer top plus XEQ.
  EXPECT_NEAR(ctx->integral(2), integral(X, X + 5.0), 1e-5 * ctx->integral(2));
}

}  // namespace
}  // namespace kestra::soil
