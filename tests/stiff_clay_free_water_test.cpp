// Stiff clay below free water computed by hand: the coefficient tables, the
// static square-root curve with its softening and residual branches, the
// cyclic hump, the wedge and flow-around resistance, the initial-modulus cap,
// the continuous wall, the excavation slope, and the layer routine's average
// strength, resistance integral and report block.
#include "soil/stiff_clay_free_water.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/single_precision.h"
#include "soil_fixture.h"
#include "support/test_support.h"

namespace kestra::soil {
namespace {

double f32(double v) { return sp::f32(v); }

// c = 100 kPa, average strength 90 kPa, average unit weight 9 kN/m^3,
// e50 = 0.005, b = 0.6 m at 1.2 m depth (x/b = 2: As = 0.55, Ac = 0.3):
// pct = 2(90)(0.6) + 9(0.6)(1.2) + 2.83(90)(1.2) = 420.12, pcd = 11(100)(0.6)
// = 660, so pu = 420.12 kN/m; y50 = 0.003 m.
StiffClayWetInput base() {
  StiffClayWetInput in;
  in.c = 100.0;
  in.ca = 90.0;
  in.gamma = 9.0;
  in.e50 = 0.005;
  in.ks = 1.0e7;  // stiff enough that the initial modulus never caps
  in.b = 0.6;
  in.b_ref = 0.3048;
  in.x = 1.2;
  return in;
}
const double kPu = 2 * 90 * 0.6 + 9 * 0.6 * 1.2 + 2.83 * 90 * 1.2;

TEST(StiffClayFreeWater, CoefficientTables) {
  struct Row {
    double xb, As, Ac;
  };
  const Row rows[] = {
      {0.0, 0.223, 0.2}, {0.5, (0.223 + 0.46) / 2, (0.2 + 0.29) / 2},
      {1.0, 0.46, 0.29}, {1.5, (0.46 + 0.55) / 2, (0.29 + 0.3) / 2},
      {2.0, 0.55, 0.3},  {3.5, (0.59 + 0.6) / 2, 0.3},  // Ac stays 0.3 from x/b = 2
      {4.0, 0.6, 0.3},   {5.0, 0.6, 0.3},
      {12.0, 0.6, 0.3},  // constant beyond the last breakpoint
  };
  for (const Row& r : rows) {
    EXPECT_NEAR(stiff_wet_static_coefficient(r.xb), r.As, 1e-7) << "x/b = " << r.xb;
    EXPECT_NEAR(stiff_wet_cyclic_coefficient(r.xb), r.Ac, 1e-7) << "x/b = " << r.xb;
  }
}

TEST(StiffClayFreeWater, StaticCurveSoftensToTheResidual) {
  const StiffClayWetCurve r = stiff_clay_free_water_curve(base());
  EXPECT_NEAR(r.pct, kPu, 1e-5);  // 2.83 enters in single precision
  EXPECT_DOUBLE_EQ(r.pcd, 660.0);
  EXPECT_DOUBLE_EQ(r.pu, r.pct);
  EXPECT_DOUBLE_EQ(r.y50, 0.003);
  EXPECT_DOUBLE_EQ(r.As, f32(0.55));
  const double As = f32(0.55);
  const double a = As * 0.003;  // end of the square-root branch

  // Samples: steps of a/2 to 6a, then 10a, 14a, 18a and 200a.
  for (int i = 1; i <= 12; ++i) {
    EXPECT_NEAR(r.curve.y[static_cast<std::size_t>(i)], 0.5 * i * a, 1e-15) << "point " << i + 1;
  }
  EXPECT_NEAR(r.curve.y[13], 10 * a, 1e-15);
  EXPECT_NEAR(r.curve.y[14], 14 * a, 1e-15);
  EXPECT_NEAR(r.curve.y[15], 18 * a, 1e-15);
  EXPECT_NEAR(r.curve.y[16], 200 * a, 1e-14);

  // Resistances worked out from the four branches (pu = 420.11999).
  const double p[17] = {0.0,          110.15639236, 155.78466405, 181.08134003, 197.20618529,
                        207.95969776, 214.86988831, 218.80889310, 220.33934303, 219.85237704,
                        217.63443354, 213.90355917, 208.83081026, 151.15711434, 93.39061422,
                        35.62411410,  35.62411410};
  for (int i = 0; i < 17; ++i) {
    EXPECT_NEAR(r.curve.p[static_cast<std::size_t>(i)], p[i], 1e-6) << "point " << i + 1;
  }
  // The branches meet: 0.5 sqrt(As) pu at As y50 from both sides ...
  EXPECT_NEAR(r.curve.p[2], 0.5 * std::sqrt(As) * r.pu, 1e-9);
  // ... 0.5 sqrt(6 As) pu - 0.411 pu at 6 As y50 (0.055 x 5^1.25 = 0.4112) ...
  const double top = 0.5 * std::sqrt(6 * As) * r.pu - f32(0.411) * r.pu;
  EXPECT_NEAR(r.curve.p[12], top, 3e-4 * r.pu);
  // ... and the falling line reaches the residual at 18 As y50.
  EXPECT_NEAR(r.curve.p[15], top - 0.75 * As * r.pu, 1e-9);
  EXPECT_DOUBLE_EQ(r.curve.p[16], r.curve.p[15]);
  EXPECT_NEAR(r.residual_ratio, 1.225 * std::sqrt(As) - 0.411 - 0.75 * As, 1e-7);
}

TEST(StiffClayFreeWater, CyclicHumpFallsToTheResidual) {
  StiffClayWetInput in = base();
  in.cyclic = true;
  const StiffClayWetCurve r = stiff_clay_free_water_curve(in);
  const double As = f32(0.55), Ac = f32(0.3);
  const double yp = 4.1 * As * 0.003;
  EXPECT_DOUBLE_EQ(r.Ac, Ac);
  // Samples: steps of 0.05 yp to 0.6 yp, then yp, 1.4 yp, 1.8 yp and 20 yp.
  for (int i = 1; i <= 12; ++i) {
    EXPECT_NEAR(r.curve.y[static_cast<std::size_t>(i)], 0.05 * i * yp, 1e-9) << "point " << i + 1;
  }
  EXPECT_NEAR(r.curve.y[13], yp, 1e-9);
  EXPECT_NEAR(r.curve.y[14], 1.4 * yp, 1e-9);
  EXPECT_NEAR(r.curve.y[15], 1.8 * yp, 1e-9);
  EXPECT_NEAR(r.curve.y[16], 20 * yp, 1e-8);

  const double p[17] = {0.0,          32.14730626,  58.79511552,  80.29913151,  97.04165624,
                        109.43867102, 117.95079088, 123.1019818,  125.51733629, 126.03600254,
                        125.51733532, 123.10197907, 117.95078586, 85.75909892,  53.54850078,
                        21.33790264,  21.33789971};
  for (int i = 0; i < 17; ++i) {
    EXPECT_NEAR(r.curve.p[static_cast<std::size_t>(i)], p[i], 1e-6) << "point " << i + 1;
  }
  // The hump starts at 0, peaks at Ac pu at 0.45 yp and reaches about
  // 0.936 Ac pu at 0.6 yp ((1/3)^2.5 = 0.0642).
  EXPECT_NEAR(r.curve.p[9], Ac * r.pu, 1e-6);
  EXPECT_NEAR(r.curve.p[12], (1 - std::pow(1.0 / 3.0, 2.5)) * Ac * r.pu, 1e-5);
  EXPECT_NEAR(r.curve.p[12], 0.936 * Ac * r.pu, 1e-3 * r.pu);
  // The falling line ends on the residual 0.936 Ac pu - 0.418 As pu.
  EXPECT_NEAR(r.curve.p[16], (0.936 * Ac - 0.102 * 4.1 * As) * r.pu, 1e-5);
  EXPECT_NEAR(r.curve.p[15], r.curve.p[16], 1e-5);
  EXPECT_NEAR(r.residual_ratio, 0.936 * Ac - 0.418 * As, 1e-7);
}

TEST(StiffClayFreeWater, UltimateResistanceShallowDeepAndSloped) {
  StiffClayWetInput in = base();
  in.x = 6.0;  // deep: flow around the element governs, 11 c b
  StiffClayWetCurve r = stiff_clay_free_water_curve(in);
  EXPECT_NEAR(r.pct, 2 * 90 * 0.6 + 9 * 0.6 * 6 + 2.83 * 90 * 6, 1e-4);
  EXPECT_DOUBLE_EQ(r.pu, 660.0);
  EXPECT_DOUBLE_EQ(r.As, f32(0.6));  // x/b = 10
  EXPECT_DOUBLE_EQ(r.Ac, f32(0.3));

  // A sloping excavation reduces the wedge on the excavation side, for a
  // rising or a falling slope alike; the backfill side keeps it.
  const double factor = 1.0 / (1.0 + std::tan(10.0 / 57.2958));
  for (double slope : {10.0, -10.0}) {
    in = base();
    in.slope_deg = slope;
    EXPECT_NEAR(stiff_clay_free_water_curve(in).pu, kPu * factor, 1e-4) << slope;
    in.excavation_side = false;
    EXPECT_NEAR(stiff_clay_free_water_curve(in).pu, kPu, 1e-4) << slope;
  }
}

TEST(StiffClayFreeWater, ContinuousWallTakesPassiveResistance) {
  StiffClayWetInput in = base();
  in.continuous = true;
  StiffClayWetCurve r = stiff_clay_free_water_curve(in);
  EXPECT_DOUBLE_EQ(r.pu, (2 * 100.0 + 9.0 * 1.2) * 0.6);  // no cap of 11 c b
  EXPECT_DOUBLE_EQ(r.y50, 0.005 * 0.3048);                // the reference width
  EXPECT_DOUBLE_EQ(r.As, f32(0.55));                      // x over the element width
  in.slope_deg = -15.0;
  EXPECT_NEAR(stiff_clay_free_water_curve(in).pu,
              (2 * 100.0 + 9.0 * 1.2) * 0.6 / (1 + std::tan(15.0 / f32(57.2958))), 1e-9);
  in.excavation_side = false;
  in.sigma2 = 80.0;  // backfill overburden; the slope does not act here
  EXPECT_DOUBLE_EQ(stiff_clay_free_water_curve(in).pu, (2 * 100.0 + 80.0) * 0.6);
}

TEST(StiffClayFreeWater, InitialModulusCapsEveryPoint) {
  // ks = 1000 kN/m^3 at x = 1.2 m: the line ks x y = 1200 y.
  StiffClayWetInput in = base();
  for (bool cyclic : {false, true}) {
    in.cyclic = cyclic;
    in.ks = 1.0e7;
    const StiffClayWetCurve free = stiff_clay_free_water_curve(in);
    in.ks = 1000.0;
    const StiffClayWetCurve capped = stiff_clay_free_water_curve(in);
    int limited = 0;
    for (std::size_t i = 0; i < 17; ++i) {
      const double line = 1200.0 * capped.curve.y[i];
      EXPECT_DOUBLE_EQ(capped.curve.y[i], free.curve.y[i]);
      EXPECT_NEAR(capped.curve.p[i], std::min(free.curve.p[i], line), 1e-9) << i + 1;
      if (line < free.curve.p[i]) ++limited;
    }
    EXPECT_GT(limited, 0) << (cyclic ? "cyclic" : "static");
  }
  // Static at As y50 = 0.00165 m: 1200 x 0.00165 = 1.98 kN/m instead of 155.8.
  in.cyclic = false;
  EXPECT_NEAR(stiff_clay_free_water_curve(in).curve.p[2], 1200.0 * f32(0.55) * 0.003, 1e-12);
}

TEST(StiffClayFreeWater, NoStrainOrNoStrengthGivesAFiniteZeroCurve) {
  for (bool cyclic : {false, true}) {
    StiffClayWetInput in = base();
    in.cyclic = cyclic;
    in.e50 = 0.0;  // y50 = 0: every sample at zero deflection
    StiffClayWetCurve r = stiff_clay_free_water_curve(in);
    for (std::size_t i = 0; i < 17; ++i) {
      EXPECT_EQ(r.curve.y[i], 0.0);
      EXPECT_EQ(r.curve.p[i], 0.0);
    }
    in = base();
    in.cyclic = cyclic;
    in.c = in.ca = 0.0;  // pcd = 0
    r = stiff_clay_free_water_curve(in);
    EXPECT_EQ(r.pu, 0.0);
    for (std::size_t i = 0; i < 17; ++i) {
      EXPECT_TRUE(std::isfinite(r.curve.y[i]));
      EXPECT_EQ(r.curve.p[i], 0.0);
    }
  }
}

// Two stiff-clay layers below free water (SI): excavation 2 m below the top
// of a wall of 8 x 0.5 m, the whole column submerged (unit weight 19, so
// 19 - 9.81 below water); WP = 1 m, WA = 4 m (no group reduction).
// Layer 1 (0 to 1 m below the excavation): S = 80 + 24 x, e50 = 0.005,
// KPY = 5e5. Layer 2 (1 m to the cut 3 m below the excavation): S from 150
// rising 20 per metre, e50 = 0.006.
class StiffClayFreeWaterLayers : public test::SoilModelTest {
 protected:
  void SetUp() override {
    build(test::wall_profile(2, 2.0, 8, 0.5, 0.0, 1,
                             {layer(3.0, 3.0, 80.0, 104.0, 0.005, 5.0e5),
                              layer(7.0, 4.0, 150.0, 230.0, 0.006, 8.0e5)}),
          4.0, 1.0);
  }
  static SoilLayer layer(double bottom, double thickness, double s_top, double s_bot, double e50,
                         double kpy) {
    return test::soil_layer(2, bottom, thickness, {19.0, s_top, 0.0, e50, kpy, 0.0},
                            {19.0, s_bot, 0.0, e50, kpy, 0.0});
  }
};

TEST_F(StiffClayFreeWaterLayers, ResidualIntegralWithPlainDepthAndRunningAverageStrength) {
  stiff_clay_free_water_layer(*ctx, 1);
  // Layer 1, side 1: c = 80 + 24 x, CAVG = (80 + c)/2, pu = pct; the
  // integral adds (pu_prev + pu)/2 x R x spacing, R = 1.225 sqrt(As) - 0.411
  // - 0.75 As at x/b of the curve depths 0.01, 0.25, 0.5, 0.75, 0.99.
  EXPECT_NEAR(ctx->integral(1), 17.249504075033776, 1e-9);

  stiff_clay_free_water_layer(*ctx, 2);
  // Layer 2 keeps the plain depths 1.01 ... 2.99 m (not the depth below its
  // top, and no equivalent depth), and averages the strength over its own
  // curve depths from 1.01 m: at 1.5 m CAVG = (150.2 + 160)/2 = 155.1.
  EXPECT_EQ(ctx->xeq(2), 0.0);
  EXPECT_NEAR(ctx->integral(2), 212.3618170244887, 1e-9);
}

TEST_F(StiffClayFreeWaterLayers, ReportBlockOfTheFirstCurve) {
  stiff_clay_free_water_layer(*ctx, 1);
  const std::string text = report_text();
  // At 0.01 m: c = 80.24, CAVG = 80.12, unit weight 9.19, As = 0.22537;
  // point 2 at y = As y50/2 = 0.000563 m is capped by KPY x y = 2.817 kN/m,
  // as is point 3 (y = 0.001127 m, 5.634 kN/m).
  const std::string expected =
      "\n\n"
      "         AT THE EXCAVATION SIDE\n"
      "\n"
      " DEPTH BELOW GS      DIAM         C      CAVG GAMMA AVG         E50\n"
      "              M         M  KN/ M**2  KN/ M**2  KN/ M**3\n"
      "           0.01     1.000  8.02E+01  8.01E+01  9.19E+00  5.0000E-03\n"
      "\n"
      "                                    Y,  M           P,  KN/ M\n"
      "                                    0.000               0.000\n"
      "                                    0.001               2.817\n"
      "                                    0.001               5.634\n";
  ASSERT_GE(text.size(), expected.size());
  EXPECT_EQ(test::first_difference(expected, text.substr(0, expected.size())), "");
  EXPECT_NE(
      text.find("                      P-Multiplier =  1.000E+00 Y-Multiplier =  1.000E+00\n"),
      std::string::npos);
  // The backfill side of the same depth: x2 = 2.01 m below the top of the wall.
  EXPECT_NE(text.find("         AT THE BACKFILL SIDE\n\n"
                      " DEPTH BELOW GS      DIAM         C      CAVG GAMMA AVG         E50\n"
                      "              M         M  KN/ M**2  KN/ M**2  KN/ M**3\n"
                      "           2.01     1.000  8.02E+01  8.01E+01  9.19E+00  5.0000E-03\n"),
            std::string::npos);
}

}  // namespace
}  // namespace kestra::soil
