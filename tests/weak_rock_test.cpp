// Weak rock p-y curves computed by hand: the initial line, the fourth-root
// branch and where they meet, the ultimate resistance and modulus above and
// below three widths, the rock quality reduction, the depth below the top of
// the rock through adjacent rock layers, the average strength, a rock
// without strength, the continuous wall's check of the backfill depth, and
// the report block and curve-file records.
#include "soil/weak_rock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/single_precision.h"
#include "soil_fixture.h"
#include "support/test_support.h"

namespace kestra::soil {
namespace {

double f32(double v) { return sp::f32(v); }

// qa = 1000 kPa, Eir = 1e5 kPa, krm = 0.0005, RQD = 50 %, b = 0.6 m, 0.9 m
// below the top of the rock.
WeakRockInput base() { return {1000.0, 1.0e5, 0.0005, 50.0, 0.6, 0.9}; }

TEST(WeakRock, CurveAboveThreeWidths) {
  const WeakRockCurve r = weak_rock_curve(base());
  // alpha = 1 - 50/150 = 2/3; pur = 2/3 x 1000 x (0.6 + 1.4 x 0.9) = 1240;
  // kir = 100 + 400 x 0.9/1.8 = 300; Kir = 3e7; yrm = 0.0003;
  // yA = (1240 / (2 x 0.0003^0.25 x 3e7))^(4/3) = 8.472e-6.
  EXPECT_NEAR(r.alpha, 2.0 / 3.0, 1e-15);
  EXPECT_NEAR(r.pur, 1240.0, 1e-4);
  EXPECT_NEAR(r.kir, 300.0, 1e-12);
  EXPECT_NEAR(r.Kir, 3.0e7, 1e-5);
  EXPECT_NEAR(r.yrm, 0.0003, 1e-18);
  EXPECT_NEAR(r.yA, 8.472014107721645e-06, 1e-15);
  // The initial line and the fourth-root branch meet at yA.
  EXPECT_NEAR(r.Kir * r.yA, r.pur / 2.0 * std::pow(r.yA / r.yrm, 0.25), 1e-4);

  // Samples 1 to 6 (0.0005 to 0.02 yrm) on the initial line 3e7 y; from 0.04
  // yrm on, 620 (y/yrm)^0.25; the last sample (12 yrm) stays below pur.
  const double fractions[17] = {0.0005, 0.001, 0.003, 0.006, 0.009, 0.02, 0.04, 0.06, 0.08,
                                0.1,    0.25,  0.5,   0.75,  1.0,   4.0,  8.0,  12.0};
  for (int i = 0; i < 17; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    const double y = 0.0003 * f32(fractions[i]);
    const double p = i < 6 ? 3.0e7 * y : 620.0 * std::pow(y / 0.0003, 0.25);
    EXPECT_NEAR(r.curve.y[iu], y, 1e-18) << "point " << i + 1;
    EXPECT_NEAR(r.curve.p[iu], p, 1e-4) << "point " << i + 1;
  }
  EXPECT_NEAR(r.curve.p[5], 180.0, 1e-5);
  EXPECT_NEAR(r.curve.p[6], 277.27242446187256, 1e-4);
  EXPECT_NEAR(r.curve.p[13], 620.0, 1e-4);
  EXPECT_NEAR(r.curve.p[16], 1153.9500119741942, 1e-4);
  // No sample at zero deflection.
  EXPECT_GT(r.curve.y[0], 0.0);
}

TEST(WeakRock, BelowThreeWidthsTheResistanceAndModulusStayConstant) {
  WeakRockInput in = base();
  in.xr = 2.5;
  const WeakRockCurve deep = weak_rock_curve(in);
  EXPECT_NEAR(deep.pur, f32(5.2) * (2.0 / 3.0) * 1000.0 * 0.6, 1e-9);  // 2080
  EXPECT_EQ(deep.kir, 500.0);
  EXPECT_EQ(deep.Kir, 5.0e7);
  // At xr = 3b both forms meet.
  in.xr = 1.8;
  const WeakRockCurve at = weak_rock_curve(in);
  EXPECT_NEAR(at.pur, deep.pur, 1e-4);
  EXPECT_NEAR(at.kir, 500.0, 1e-12);
}

TEST(WeakRock, RockQualityReducesTheStrength) {
  WeakRockInput in = base();
  in.rqd = 0.0;
  EXPECT_EQ(weak_rock_curve(in).alpha, 1.0);
  EXPECT_NEAR(weak_rock_curve(in).pur, 1860.0, 1e-4);
  in.rqd = 100.0;
  EXPECT_NEAR(weak_rock_curve(in).alpha, 1.0 / 3.0, 1e-15);
  EXPECT_NEAR(weak_rock_curve(in).pur, 620.0, 1e-4);
}

TEST(WeakRock, WithoutModulusOrStrainTheCurveIsFiniteAndZero) {
  for (const WeakRockInput& in : {WeakRockInput{1000.0, 0.0, 0.0005, 50.0, 0.6, 0.9},
                                  WeakRockInput{1000.0, 1e5, 0.0, 50.0, 0.6, 0.9},
                                  WeakRockInput{0.0, 1e5, 0.0, 50.0, 0.6, 0.9}}) {
    const WeakRockCurve r = weak_rock_curve(in);
    EXPECT_TRUE(r.no_resistance);
    for (double p : r.curve.p) EXPECT_EQ(p, 0.0);
    for (double y : r.curve.y) EXPECT_TRUE(std::isfinite(y));
  }
}

SoilLayer layer(int id, double bottom, double thickness, double S_top, double S_bot) {
  return test::soil_layer(id, bottom, thickness, {22.0, S_top, 0.0, 0.0005, 1.0e5, 50.0},
                          {22.0, S_bot, 0.0, 0.0005, 1.0e5, 50.0});
}

Profile make_profile(std::vector<SoilLayer> layers) {
  Profile P;
  P.build(test::wall_profile(2, 2.0, 30, 0.5, 50.0, 1, std::move(layers)));
  return P;
}

TEST(WeakRock, DepthBelowTheTopOfTheRockCountsAdjacentRockLayers) {
  // Below the excavation: sand 0-1, weak rock 1-2, rock 2-3.5, weak rock 3.5-...
  const Profile P = make_profile({layer(4, 3.0, 3.0, 0, 0), layer(7, 4.0, 1.0, 1000, 1000),
                                  layer(6, 5.5, 1.5, 2000, 2000), layer(7, 20.0, 14.5, 3000, 3000)});
  const double eps = f32(1e-8);
  EXPECT_DOUBLE_EQ(depth_below_rock_top(P, 2, 1.5), 0.5 + eps);  // the sand above does not count
  EXPECT_DOUBLE_EQ(depth_below_rock_top(P, 4, 4.0), 0.5 + eps + 1.5 + 1.0);
  // Behind the wall (x2 = x1 + 2) the depth runs from the same layer top.
  EXPECT_DOUBLE_EQ(depth_below_rock_top(P, 4, 6.0), 2.5 + eps + 1.5 + 1.0);
}

TEST(WeakRock, AverageStrengthFromTheLayerTop) {
  // Layer 1: S 1000 to 3000 over 2 m; layer 2: S 4000 to 6000 over 4 m.
  const Profile P = make_profile({layer(7, 4.0, 4.0, 1000, 3000), layer(7, 8.0, 4.0, 4000, 6000)});
  // First layer: (S_top + S(x))/2 = (1000 + 2000)/2 at 1 m.
  EXPECT_NEAR(weak_rock_average_strength(P, 1, 1.0), 1500.0, 1e-9);
  // Below: (S just below the layer top + S(x1))/2 = (4000 + 5000)/2 at 4 m.
  EXPECT_NEAR(weak_rock_average_strength(P, 2, 4.0), 4500.0, 1e-4);
}

// The layer routine on a weak-rock layer (SI): excavation 2 m below the top
// of a wall of 16 x 0.5 m; weak rock from the surface to 12 m, unit weight
// 22, qu = 5000, Eir = 1e5, krm = 0.0005, RQD = 50; WA/WP = 1.2/0.6.
class WeakRockLayers : public test::SoilModelTest {
 protected:
  void build(double qu, double WA, double HW) {
    SoilModelTest::build(
        test::wall_profile(2, 2.0, 16, 0.5, 50.0, 1, {layer(7, 12.0, 12.0, qu, qu)}), WA, 0.6, HW);
    profile.set_outputs(&report, &err);
  }
};

TEST_F(WeakRockLayers, ReportBlockAndCurveRecordsOfTheFirstCurve) {
  build(5000.0, 1.2, 2.0);
  weak_rock_layer(*ctx, 1);
  EXPECT_EQ(ctx->integral(1), 0.0);
  const std::string text = report_text();
  // At 0.01 m: qa = 5000, xr = 0.01: pur = 2/3 x 5000 x 0.614 = 2046.7,
  // kir = 100 + 400 x 0.01/1.8 = 102.22, Kir = 1.0222e7, yrm = 0.0003,
  // yA = 6.94e-5; pm = 0.78338. Point 1: 0.78338 x 1.0222e7 x 1.5e-7 = 1.201.
  const std::string expected_start =
      "\n\n"
      "         AT THE EXCAVATION SIDE\n"
      "\n"
      "          DEPTH      DIAM        Qu       Eu  GAMMA AVG         E50      RQD\n"
      "              M         M  KN/ M**2  KN/ M**2  KN/ M**3                    %\n"
      "           0.01     0.600  5.00E+03  1.00E+05  2.20E+01   5.000E-04   50.000\n"
      "\n"
      "                                     Y  M            P  KN/ M\n"
      "                                0.150E-06           0.120E+01\n"
      "                                0.300E-06           0.240E+01\n"
      "                                0.900E-06           0.721E+01\n"
      "                                0.180E-05           0.144E+02\n"
      "                                0.270E-05           0.216E+02\n"
      "                                0.600E-05           0.480E+02\n"
      // 0.04 yrm = 1.2e-5 > yA: 0.78338 x 1023.3 x 0.04^0.25
      "                                0.120E-04           0.961E+02\n"
      "                                0.180E-04           0.144E+03\n"
      "                                0.240E-04           0.192E+03\n"
      "                                0.300E-04           0.240E+03\n"
      "                                0.750E-04           0.567E+03\n"
      "                                0.150E-03           0.674E+03\n"
      "                                0.225E-03           0.746E+03\n"
      "                                0.300E-03           0.802E+03\n"
      "                                0.120E-02           0.113E+04\n"
      "                                0.240E-02           0.135E+04\n"
      "                                0.360E-02           0.149E+04\n"
      "\n\n"  // no multiplier line
      "         AT THE BACKFILL SIDE\n"
      "\n"
      "          DEPTH      DIAM        Qu       Eu  GAMMA AVG         E50      RQD\n"
      "              M         M  KN/ M**2  KN/ M**2  KN/ M**3                    %\n"
      "           2.01     0.600  5.00E+03  1.00E+05  2.20E+01   5.000E-04   50.000\n";
  ASSERT_GE(text.size(), expected_start.size());
  EXPECT_EQ(test::first_difference(expected_start, text.substr(0, expected_start.size())), "");

  const std::vector<std::string> lines = test::split_lines(file_text());
  ASSERT_EQ(lines.size(), 5u * 35u);
  EXPECT_EQ(lines[1], "    1   0.120E+01   0.150E-06");
  EXPECT_EQ(lines[17], "   17   0.149E+04   0.360E-02");
}

TEST_F(WeakRockLayers, RockWithoutStrengthStopsBeforeAnyCurveIsWritten) {
  build(0.0, 1.2, 2.0);
  try {
    weak_rock_layer(*ctx, 1);
    FAIL() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.code, 0);
  }
  EXPECT_EQ(err.str(),
            "       --------------------WARNING----------------------\n"
            "       THE COHESIVE STRENGTH IS 0 FOR ROCK ACCORING TO THE INPUT\n"
            "       DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.\n");
  EXPECT_EQ(report_text(), "");
  EXPECT_EQ(file_text(), "");
}

TEST_F(WeakRockLayers, ContinuousWallChecksTheBackfillDepthAgainstTheSoilLayers) {
  // A free height of 6 m puts the last backfill depth at 6.99 + 6 = 12.99 m,
  // below the 12 m of soil layers.
  build(5000.0, 0.6, 6.0);
  try {
    weak_rock_layer(*ctx, 1);
    FAIL() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.code, 4);
  }
  const std::string text = report_text();
  EXPECT_NE(text.find("                             **** WARNING ****\n"
                      "     THE VALUE OF X = 1.30E+01IS BEYOND THE EXTENT OF\n"
                      "     THE INPUT CURVE FOR UNIT WEIGHT\n"),
            std::string::npos);
  // Four depths written in full, the fifth only on the excavation side.
  const std::vector<std::string> lines = test::split_lines(file_text());
  EXPECT_EQ(lines.size(), 4u * 35u + 18u);
}

TEST_F(WeakRockLayers, SpacedPilesDoNotCheckTheBackfillDepth) {
  build(5000.0, 1.2, 6.0);
  EXPECT_NO_THROW(weak_rock_layer(*ctx, 1));
  EXPECT_EQ(test::split_lines(file_text()).size(), 5u * 35u);
}

}  // namespace
}  // namespace kestra::soil
