// Lateral pressure of point, line and strip loads on the backfill surface:
// each formula against numbers worked out by hand on both sides of m = 0.4,
// the grid of the summed pressure, the current surcharge left by the echo,
// and the surcharge added to a specified active earth pressure (KEP 1).
#include "pressure/surcharge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/errors.h"
#include "pressure_fixture.h"

namespace kestra::pressure {
namespace {

// H = 10, z = 5 (n = 0.5). Hand values:
//   point Q = 100, near (any m <= 0.4): 0.28*100*0.25 / (100 * 0.41^3)  = 1.0156556
//   point, m = 0.6:                    1.77*100*0.36*0.25 / (100 * 0.61^3) = 0.7018209
//   line q = 50, near:                 0.203*50*0.5 / (10 * 0.41^2)   = 3.0190363
//   line, m = 0.6, k = 1.273:          1.273*50*0.36*0.5 / (10 * 0.61^2) = 3.0790110
//   line, m = 0.6, k = 4/3.1416:       1.2732366 * 2.4187047            = 3.0795832
struct FormulaCase {
  const char* name;
  double value;
  double expected;
};

class SurchargeFormulas : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(SurchargeFormulas, MatchTheHandValue) {
  const FormulaCase& tc = GetParam();
  EXPECT_NEAR(tc.value, tc.expected, 2e-6 * std::fabs(tc.expected)) << tc.name;
}

INSTANTIATE_TEST_SUITE_P(
    Pressure, SurchargeFormulas,
    ::testing::Values(
        FormulaCase{"PointNear", point_load_pressure(100, 2, 5, 10), 1.0156556},
        // m = 0.4 exactly belongs to the near formula (the far one gives 1.0272630).
        FormulaCase{"PointAtBoundary", point_load_pressure(100, 4, 5, 10), 1.0156556},
        FormulaCase{"PointFar", point_load_pressure(100, 6, 5, 10), 0.7018209},
        // m equal to the single-precision 0.4 itself (H = 1, z = 0.5) is still near.
        FormulaCase{"PointAtSinglePrecisionBoundary",
                    point_load_pressure(100, static_cast<double>(0.4f), 0.5, 1), 101.56556},
        FormulaCase{"LineNear", line_load_pressure(50, 2, 5, 10, 1.273), 3.0190363},
        FormulaCase{"LineAtBoundary", line_load_pressure(50, 4, 5, 10, 1.273), 3.0190363},
        FormulaCase{"LineAtSinglePrecisionBoundary",
                    line_load_pressure(50, static_cast<double>(0.4f), 0.5, 1, 1.273), 30.190363},
        FormulaCase{"LineFarLayer", line_load_pressure(50, 6, 5, 10, 1.273), 3.0790110},
        FormulaCase{"LineFarAlongWall", line_load_pressure(50, 6, 5, 10, line_far_factor()),
                    3.0795832},
        // p = 10, X = 3, B = 2, z = 4: a1 = 45 deg, a2 = atan(0.5), d = 0.3217506,
        // sin d = cos(a1 + a2) = 1/sqrt(10): (20/3.1416)(0.3217506 - 0.1) = 1.4117046.
        FormulaCase{"Strip", strip_load_pressure(10, 3, 2, 4), 1.4117046},
        // The layer form: 0.6366 * 10 * 0.2217506 = 1.4116640.
        FormulaCase{"StripLayer", strip_load_pressure_layer(10, 3, 2, 4, 10), 1.4116640},
        // A strip straddling the wall line (X = 0.5 < B/2 = 1): a2 = -atan(0.125).
        // a1 = atan(0.375) = 0.3587707, a2 = -0.1243550, d = 0.4831257,
        // (20/3.1416)(d - sin d cos(a1 + a2)) = 6.3661828 (0.4831257 - 0.4645494 * 0.9726502).
        FormulaCase{"StripAcrossTheWall", strip_load_pressure(10, 0.5, 2, 4), 0.1991445}),
    [](const ::testing::TestParamInfo<FormulaCase>& p) { return std::string(p.param.name); });

TEST(SurchargeFormulas, FarFormulasDoNotDependOnTheFreeHeight) {
  // Away from the wall H cancels: 1.77 Q X^2 z^2 / (X^2 + z^2)^3.
  EXPECT_NEAR(point_load_pressure(100, 6, 5, 10), point_load_pressure(100, 6, 5, 12), 1e-12);
  EXPECT_NEAR(line_load_pressure(50, 6, 5, 10, 1.273), line_load_pressure(50, 6, 5, 14, 1.273),
              1e-12);
}

class SurchargeAtDepth : public ::testing::Test {
 protected:
  SurchargeAtDepth() {
    run.wall(20, 10.0, 100.0);  // Lw = 200: grid step 1
    run.soil().H = 10.0;
  }
  double at(double d) { return surcharge_pressure_at(run.soil(), 200.0, d); }
  test::PressureRun run{1};
};

TEST_F(SurchargeAtDepth, EmptyListGivesNothing) {
  EXPECT_EQ(at(0.0), 0.0);
  EXPECT_EQ(at(55.0), 0.0);
}

TEST_F(SurchargeAtDepth, TakesTheDeepestGridDepthAboveTheLoadDepth) {
  run.surcharge(1, 50.0, 6.0, 0.0, 0.0, 2.0);  // 100 after the factor
  // d = 5.5: grid depths 1..5 lie above it, the pressure is taken at z = 5.
  EXPECT_NEAR(at(5.5), 0.7018209, 2e-6);
  // d = 5 exactly: z = 5 is not above it, so z = 4.
  EXPECT_NEAR(at(5.0), point_load_pressure(100, 6, 4, 10), 1e-12);
  // V = 0 at the top of the wall, and anything within one grid step: nothing.
  EXPECT_EQ(at(0.0), 0.0);
  EXPECT_EQ(at(1.0), 0.0);
}

TEST_F(SurchargeAtDepth, VerticalDistanceAddsToTheDepthAndEntriesAdd) {
  run.surcharge(2, 50.0, 2.0, 0.0, 3.0, 1.0);   // line load, V = 3
  EXPECT_NEAR(at(2.5), 3.0190363, 2e-6);        // zlim = 5.5 -> z = 5
  run.surcharge(2, 50.0, 2.0, 0.0, 3.0, 1.0);   // the same again
  EXPECT_NEAR(at(2.5), 2 * 3.0190363, 4e-6);
  run.surcharge(3, 10.0, 3.0, 2.0, 0.0, 1.0);   // strip, zlim = 2.5 -> z = 2
  const double a1 = std::atan(4.0 / 2.0), a2 = std::atan(2.0 / 2.0);
  const double strip = 20.0 / 3.1416 * ((a1 - a2) - std::sin(a1 - a2) * std::cos(a1 + a2));
  EXPECT_NEAR(at(2.5), 2 * 3.0190363 + strip, 1e-5);
}

TEST(CurrentSurcharge, IsTheLastEntryWithoutTheOtherKinds) {
  SoilData s;
  s.single_distance = 7.0;
  s.single_point = 500.0;
  s.single_strip = 3.0;
  s.single_strip_width = 4.0;
  CurrentSurcharge c = single_surcharge(s);
  EXPECT_EQ(c.point, 500.0);
  load_current(c, Surcharge{3, 20.0, 30.0, 6.0, 0.0, 2.0});  // strip
  load_current(c, Surcharge{2, 80.0, 24.0, 0.0, 0.0, 2.0});  // line, last
  EXPECT_EQ(c.X, 24.0);
  EXPECT_EQ(c.line, 80.0);  // without the factor
  EXPECT_EQ(c.point, 0.0);
  EXPECT_EQ(c.strip, 0.0);
  load_current(c, Surcharge{9, 1.0, 1.0, 1.0, 1.0, 1.0});  // unknown type: no change
  EXPECT_EQ(c.line, 80.0);
}

// ---- KEP 1: surcharges added to the specified active earth pressure -------

class SpecifiedPressure : public ::testing::Test {
 protected:
  SpecifiedPressure() {
    run.wall(20, 10.0, 100.0);  // Lw = 200
    run.wall_record(10.0, 2.0, 1.0, 500.0, 500.0);
    DepthPointTables& dp = run.dp();
    EXPECT_EQ(dp.prepare(2000), 0);
    dp.points = 2;
    dp.at(dp::kDepth, 1) = 0.0;
    dp.at(dp::kDepth, 2) = 5.5;
    for (int i = 1; i <= 2; ++i) {
      dp.at(dp::kLoadPerLength, i) = 3.0;
      dp.at(dp::kLoad, i) = 30.0;
    }
  }
  test::PressureRun run{1};
};

TEST_F(SpecifiedPressure, GetsTheSurchargeTimesWidthAndIncrement) {
  run.surcharge(1, 100.0, 6.0, 0.0, 0.0, 1.0);
  add_surcharge_to_specified(run.ctx);
  const DepthPointTables& dp = run.dp();
  EXPECT_DOUBLE_EQ(dp.at(dp::kLoadPerLength, 1), 3.0);  // nothing at the top
  EXPECT_DOUBLE_EQ(dp.at(dp::kLoad, 1), 30.0);
  // 3 + 0.7018209 x WA 2 per length, times DH 10 per station.
  EXPECT_NEAR(dp.at(dp::kLoadPerLength, 2), 3.0 + 2 * 0.7018209, 1e-5);
  EXPECT_NEAR(dp.at(dp::kLoad, 2), 10 * (3.0 + 2 * 0.7018209), 1e-4);
}

TEST_F(SpecifiedPressure, WithoutSurchargesNothingChanges) {
  add_surcharge_to_specified(run.ctx);
  EXPECT_EQ(run.dp().at(dp::kLoad, 2), 30.0);
}

TEST_F(SpecifiedPressure, ZeroFreeHeightWithSurchargesEndsTheAnalysis) {
  run.soil().H = 0.0;
  run.surcharge(1, 100.0, 6.0, 0.0, 0.0, 1.0);
  EXPECT_THROW(add_surcharge_to_specified(run.ctx), AnalysisEnd);
  EXPECT_EQ(run.report_text(),
            "\n\n     ERROR -- FREE HEIGHT OF WALL IS ZERO OR NEGATIVE\n"
            "              THE LATERAL PRESSURE OF POINT, LINE AND STRIP SURCHARGES\n"
            "              IS SCALED BY THE FREE HEIGHT: GIVE A FREE HEIGHT ABOVE ZERO\n");
  EXPECT_EQ(run.dp().at(dp::kLoad, 2), 30.0);
}

}  // namespace
}  // namespace kestra::pressure
