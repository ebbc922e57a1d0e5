// Earth-pressure springs above the excavation (KEP 4): the six-point curve
// against hand values, the modulus of the layer at the station, and the
// stations that get springs, nothing, or loads, from a generated
// distribution read back from its file.
#include "solver/springs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "pressure/distribution.h"
#include "pressure/working_layers.h"
#include "pressure_fixture.h"
#include "solver/station_loads.h"

namespace kestra::solver {
namespace {

TEST(SpringCurve, ContinuousWallInInches) {
  // WA = WP (r = 1), reference width 12 in: y = -40, -3 x 12/80 = -0.45,
  // -12/10667, 0, 12/357, 40. At z = 30 in with k = 25 pci and WSPC = 12:
  // p_m = p0 + 25 x 30 x 12 / 10667 = 12.6 + 0.8437237.
  const SpringCurve c = earth_pressure_spring(8.4, 75.6, 12.6, 25.0, 30.0, 12.0, 12.0, 1.0, 1);
  const double y[6] = {-40.0, -0.45, -12.0 / 10667, 0.0, 12.0 / 357, 40.0};
  const double p[6] = {75.6, 75.6, 12.6 + 9000.0 / 10667, 12.6, 8.4, 8.4};
  for (int i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(c.y[i], y[i]) << i;
    EXPECT_DOUBLE_EQ(c.p[i], p[i]) << i;
  }
}

TEST(SpringCurve, SpacedElementsScaleByTheirSpacing) {
  // WA/WP = 3, WSPC = 2 m, SI: y_p = 3 x 2/80, y0 = 2/10667, ya = 2/357, y_end = 1 m.
  const SpringCurve c = earth_pressure_spring(5.0, 90.0, 10.0, 20000.0, 2.0, 2.0, 0.3048, 3.0, 2);
  const double y[6] = {-1.0, -0.075, -2.0 / 10667, 0.0, 2.0 / 357, 1.0};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(c.y[i], y[i]) << i;
  EXPECT_DOUBLE_EQ(c.p[2], 10.0 + 20000.0 * 2 * 2 / 10667);
  // A ratio of exactly 1.1 lies below the single-precision 1.1: continuous.
  const SpringCurve d = earth_pressure_spring(5.0, 90.0, 10.0, 0.0, 2.0, 2.0, 0.3048, 1.1, 2);
  EXPECT_DOUBLE_EQ(d.y[1], -3 * 0.3048 / 80);
}

TEST(SpringCurve, PressureTowardTheSoilIsLimited) {
  // Above the passive pressure: 1.5 p0.
  EXPECT_DOUBLE_EQ(earth_pressure_spring(1, 10, 4, 1e6, 30, 12, 12, 1, 1).p[2], 6.0);
  // Not above the at-rest pressure (no modulus): 1.5 p0 as well.
  EXPECT_DOUBLE_EQ(earth_pressure_spring(1, 10, 4, 0, 30, 12, 12, 1, 1).p[2], 6.0);
}

TEST(SpringLayer, TheLayerThatContainsTheDepth) {
  test::PressureRun run(1);
  run.layer(4, 10.0, 0.07, 0.0, 30.0, 25.0);
  run.layer(4, 25.0, 0.07, 0.0, 30.0, 60.0);
  run.layer(4, 40.0, 0.07, 0.0, 30.0, 90.0);
  const SoilData& s = run.soil();
  EXPECT_EQ(spring_layer(s, 5.0), 1);
  EXPECT_EQ(spring_layer(s, 10.0), 1);  // a boundary belongs to the layer above
  EXPECT_EQ(spring_layer(s, 25.0), 2);
  EXPECT_EQ(spring_layer(s, 30.0), 3);
  EXPECT_EQ(spring_layer(s, 45.0), 0);
}

// Dry sand (0.07 pci, phi 30, KPY 25.7 pci), excavation at 60 in = 10 x DH,
// wall of 40 increments of 6 in, continuous (WA = WP = 12 in).
class SpringStations : public ::testing::Test {
 protected:
  void generate(double HW) {
    run.wall(40, 6.0, HW, 12.0);
    run.wall_record(60.0, 12.0, 12.0, 1000.0, 1000.0);
    run.layer(4, 240.0, 0.07, 0.0, 30.0, 25.7);
    run.control().KEP = 4;
    run.control().KPYG = 2;
    pressure::START(run.ctx, run.err);
    pressure::read_back_distribution(run.ctx);
  }
  test::PressureRun run{1};
};

TEST_F(SpringStations, SpringsDownToTheExcavationThenNothingThenLoads) {
  generate(60.0);
  build_earth_pressure_springs(run.ctx);
  ControlData& c = run.control();
  EXPECT_EQ(c.NUPY, 10);
  EXPECT_EQ(run.data().generation_curve_count, 10);
  add_earth_pressure_loads(run.dp(), run.data().stations, c, excavation_station(c) + 1);
  for (int j = 0; j <= 11; ++j) EXPECT_EQ(run.data().stations.Q[j], 0.0) << j;
  // Station 12 (72 in, below the excavation): Ka x 0.07 x 60 x WP x DH = 100.8.
  EXPECT_NEAR(run.data().stations.Q[12], 100.8, 100.8 * 5e-5);

  // Station 5, z = 30 in, point at 30 in: pressures times WA = 12 (the file
  // keeps five digits): active 8.4, passive 75.6, at rest 0.5 x 0.07 x 30 x 12
  // = 12.6; k = 25 (25.7 truncated): p_m = 12.6 + 25 x 30 x 12/10667.
  const Curve& cv = run.data().curves[5];
  EXPECT_EQ(cv.npts, 6);
  EXPECT_EQ(cv.chained, 1);
  EXPECT_EQ(cv.first_entry, 9);
  EXPECT_EQ(cv.last_entry, 9);
  const double p[6] = {75.6, 75.6, 12.6 + 9000.0 / 10667, 12.6, 8.4, 8.4};
  const double y[6] = {-40.0, -0.45, -12.0 / 10667, 0.0, 12.0 / 357, 40.0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(cv.p[i], p[i], p[i] * 5e-5) << i;
    EXPECT_DOUBLE_EQ(cv.y[i], y[i]) << i;
  }
  const GenerationCurve& g = run.data().generation_curves[5];
  EXPECT_EQ(g.station, 5);
  EXPECT_EQ(g.npts, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(g.p[i], cv.p[i]);
  EXPECT_EQ(run.data().curves[11].npts, 0);
  EXPECT_DOUBLE_EQ(run.soil().width_ratio, 1.0);
}

TEST_F(SpringStations, ExcavationWithinHalfAnIncrementOfTheTopHasNoSprings) {
  generate(2.9);
  build_earth_pressure_springs(run.ctx);
  EXPECT_EQ(run.control().NUPY, 0);
  EXPECT_EQ(run.data().curves[1].npts, 0);
}

TEST_F(SpringStations, WidthRatioIsKeptWhenWPIsNotPositive) {
  generate(60.0);
  run.soil().width_ratio = 2.5;
  run.soil().WP = 0.0;
  run.control().WSPC = 24.0;
  build_earth_pressure_springs(run.ctx);
  EXPECT_DOUBLE_EQ(run.soil().width_ratio, 2.5);
  EXPECT_DOUBLE_EQ(run.data().curves[5].y[1], -3 * 24.0 / 80);  // spaced: by WSPC
}

TEST_F(SpringStations, ExcavationBelowTheWallTipEndsTheAnalysis) {
  generate(60.0);
  run.control().HW = 250.0;
  EXPECT_THROW(build_earth_pressure_springs(run.ctx), AnalysisEnd);
  EXPECT_NE(run.report_text().find(
                "     ERROR -- THE EXCAVATION DEPTH HW LIES BELOW THE TIP OF THE WALL"),
            std::string::npos);
}

}  // namespace
}  // namespace kestra::solver
