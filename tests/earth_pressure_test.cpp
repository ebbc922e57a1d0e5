// Working layers, overburden stress, earth-pressure coefficients, the echo
// of the wall, surcharge and soil information, and the layer resultants of
// the active and water pressure: against hand calculation, and the report
// text against lines written by hand from the layout.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/errors.h"
#include "pressure/working_layers.h"
#include "pressure_fixture.h"

namespace kestra::pressure {
namespace {

constexpr double kPi = 3.14159265358979323846;
double rad(double deg) { return deg * kPi / 180.0; }

// The wall of most cases (English): 40 increments of 6 in, 12 in wide for
// earth pressure and soil resistance, the excavation H below its top, the
// water tables Wb behind and We in front of it.
void wall_40x6(test::PressureRun& run, double H, double Wb = 500.0, double We = 500.0) {
  run.wall(40, 6.0, H);
  run.wall_record(H, 12.0, 12.0, Wb, We);
}

// The two-layer English problem of the report test: sand 8 ft over clay to
// 20 ft, excavation at 15 ft, water table at 17.5 ft, 1 psi on the surface.
void two_layer_problem(test::PressureRun& run, double clay_cohesion) {
  wall_40x6(run, 180.0, 210.0, 240.0);
  run.soil().uniform_pressure = 1.0;
  run.layer(4, 96.0, 0.07, 0.0, 30.0);
  run.layer(1, 240.0, 0.065, clay_cohesion, 0.0);
}

// Runs START up to the layer resultants (no distribution file).
EarthPressure resultants(test::PressureRun& run) {
  EarthPressure ep = build_working_layers(run.data());
  OUTPT(run.ctx, ep);
  EXPECT_EQ(run.dp().prepare(2000), 0);
  overburden_and_coefficients(run.ctx, ep);
  FORCES(run.ctx, ep, run.err);
  return ep;
}

// ---- Split walk --------------------------------------------------------------

struct SplitCase {
  const char* name;
  double H, Wb;
  std::vector<double> bottoms;  // user layer bottoms
  std::vector<double> tops;     // expected working-layer tops, then the last bottom
  int E, W;
  std::vector<bool> submerged;
};

class SplitWalk : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitWalk, BuildsTheWorkingLayers) {
  const SplitCase& tc = GetParam();
  test::PressureRun run(1);
  wall_40x6(run, tc.H, tc.Wb, 1000.0);
  for (double b : tc.bottoms) run.layer(4, b, 0.07, 0.0, 30.0);
  EarthPressure ep = build_working_layers(run.data());
  ASSERT_EQ(ep.NLw + 1, static_cast<int>(tc.tops.size()));
  for (int L = 1; L <= ep.NLw + 1; ++L) {
    EXPECT_DOUBLE_EQ(ep.layer[L].ZTOP, tc.tops[static_cast<std::size_t>(L - 1)]) << "layer " << L;
  }
  for (int L = 1; L <= ep.NLw; ++L) {
    EXPECT_NEAR(ep.layer[L].T, ep.layer[L + 1].ZTOP - ep.layer[L].ZTOP, 1e-9);
  }
  EXPECT_EQ(ep.E, tc.E);
  EXPECT_EQ(ep.W, tc.W);
  EXPECT_FALSE(ep.overflow);
  ASSERT_EQ(run.dp().prepare(2000), 0);
  overburden_and_coefficients(run.ctx, ep);
  for (int L = 1; L <= ep.NLw; ++L) {
    EXPECT_EQ(ep.layer[L].submerged, tc.submerged[static_cast<std::size_t>(L - 1)]) << L;
  }
}

INSTANTIATE_TEST_SUITE_P(
    WorkingLayers, SplitWalk,
    ::testing::Values(
        // Excavation and water table inside one layer: three working layers.
        SplitCase{"BothInOneLayer", 60, 90, {120}, {0, 60, 90, 120}, 2, 3, {false, false, true}},
        // The water table above the excavation level: sorted.
        SplitCase{"WaterAboveExcavation", 90, 60, {120}, {0, 60, 90, 120}, 3, 2, {false, true, true}},
        // A split point within 1e-5 of a layer boundary makes no layer.
        SplitCase{"OnABoundary", 60.000004, 200, {60, 120}, {0, 60, 120}, 2, 0, {false, false}},
        // Both split points equal: one split.
        SplitCase{"WaterAtTheExcavation", 60, 60, {120}, {0, 60, 120}, 2, 2, {false, true}},
        // Water table at the surface: no split at 0, every layer submerged.
        SplitCase{"WaterAtTheSurface", 60, 0, {120}, {0, 60, 120}, 2, 1, {true, true}},
        // Water table deeper than every layer: no split, nothing submerged.
        SplitCase{"WaterBelowTheLayers", 60, 500, {100, 120}, {0, 60, 100, 120}, 2, 0,
                  {false, false, false}}),
    [](const ::testing::TestParamInfo<SplitCase>& p) { return std::string(p.param.name); });

TEST(SplitWalk, CarriesTheSoilTypeAndDrainage) {
  test::PressureRun run(1);
  wall_40x6(run, 60.0);
  run.layer(1, 100.0, 0.065, 3.0, 0.0, 0.0, 0.5);  // soft clay
  run.layer(7, 240.0, 0.08, 900.0, 0.0, 0.0, 40.0);  // weak rock: sixth value is its RQD
  EarthPressure ep = build_working_layers(run.data());
  ASSERT_EQ(ep.NLw, 3);
  EXPECT_EQ(ep.layer[2].IDSOIL, 1);  // the lower part of the split clay
  EXPECT_FALSE(ep.layer[2].drained);
  EXPECT_EQ(ep.layer[2].K_opt, 0.5);
  EXPECT_EQ(ep.layer[3].IDSOIL, 7);
  EXPECT_TRUE(ep.layer[3].drained);
  EXPECT_EQ(ep.layer[3].K_opt, 0.0);
}

// ---- Coefficients and overburden ---------------------------------------------

TEST(Coefficients, RankineAndSlopingBackfill) {
  test::PressureRun run(1);
  wall_40x6(run, 120.0);
  run.layer(4, 240.0, 0.07, 0.0, 30.0);
  EarthPressure flat = build_working_layers(run.data());
  ASSERT_EQ(run.dp().prepare(2000), 0);
  overburden_and_coefficients(run.ctx, flat);
  // Rankine, phi = 30: Ka = 1/3, Kp = 3, K0 = 1 - sin 30 = 0.5.
  EXPECT_NEAR(flat.layer[1].Ka, 1.0 / 3.0, 1e-6);
  EXPECT_NEAR(flat.layer[1].rKa, std::sqrt(1.0 / 3.0), 1e-6);
  EXPECT_NEAR(flat.layer[1].Kp, 3.0, 1e-5);
  EXPECT_NEAR(flat.layer[1].K0, 0.5, 1e-6);

  // Backfill sloping at 20 degrees: Ka = cos b (cos b - r)/(cos b + r),
  // r = sqrt(cos^2 b - cos^2 phi) = sqrt(0.8830222 - 0.75) = 0.3647221:
  // 0.9396926 x 0.5749705 / 1.3044147 = 0.4142 (the tabulated value).
  run.soil().backfill_slope = 20.0;
  EarthPressure sloped = build_working_layers(run.data());
  overburden_and_coefficients(run.ctx, sloped);
  const double cb = std::cos(rad(20)), r = std::sqrt(cb * cb - std::pow(std::cos(rad(30)), 2));
  EXPECT_NEAR(sloped.layer[1].Ka, cb * (cb - r) / (cb + r), 1e-6);
  EXPECT_NEAR(sloped.layer[1].Ka, 0.4142, 1e-4);
  EXPECT_NEAR(sloped.layer[1].rKa, std::sqrt(sloped.layer[1].Ka), 1e-12);
  EXPECT_NEAR(sloped.layer[1].Kp, 3.0, 1e-5);  // passive stays Rankine
  // The sign of the slope does not matter.
  run.soil().backfill_slope = -20.0;
  EarthPressure down = build_working_layers(run.data());
  overburden_and_coefficients(run.ctx, down);
  EXPECT_DOUBLE_EQ(down.layer[1].Ka, sloped.layer[1].Ka);
}

TEST(Coefficients, OptionalCoefficientReplacesKaAndItsCohesionTerm) {
  test::PressureRun run(1);
  wall_40x6(run, 120.0);
  run.layer(1, 120.0, 0.065, 3.0, 0.0, 0.0, 0.5);
  run.layer(1, 240.0, 0.065, 3.0, 0.0, 0.0, 0.0);
  run.control().KEP = 2;
  EarthPressure ep = build_working_layers(run.data());
  ASSERT_EQ(run.dp().prepare(2000), 0);
  overburden_and_coefficients(run.ctx, ep);
  EXPECT_EQ(ep.layer[1].Ka, 0.5);
  EXPECT_EQ(ep.layer[1].rKa, 0.0);
  EXPECT_NEAR(ep.layer[2].Ka, 1.0, 1e-5);  // phi = 0: tan^2 45
  // The table prints the computed coefficient, not the replacement.
  EXPECT_NE(run.report_text().find("           1          1.000E+00         1.000E+00         5.000E-01"),
            std::string::npos);

  // KEP 5: Ka is the optional coefficient in every layer, also 0; the
  // cohesion factor is kept where the coefficient is 0.
  test::PressureRun five(1);
  five.wall(40, 6.0, 120.0);
  five.wall_record(120.0, 12.0, 12.0, 500.0, 500.0);
  five.layer(1, 120.0, 0.065, 3.0, 0.0, 0.0, 0.5);
  five.layer(1, 240.0, 0.065, 3.0, 0.0, 0.0, 0.0);
  five.control().KEP = 5;
  EarthPressure e5 = build_working_layers(five.data());
  ASSERT_EQ(five.dp().prepare(2000), 0);
  overburden_and_coefficients(five.ctx, e5);
  EXPECT_EQ(e5.layer[2].Ka, 0.0);
  EXPECT_NEAR(e5.layer[2].rKa, 1.0, 1e-6);
}

TEST(Overburden, EffectiveStressBelowTheWaterTable) {
  // Sand 0..100 in (0.07 pci), clay 100..240 (0.065), water table at 60 in,
  // excavation at 180 in, 2 psi on the surface. Layer tops 0, 60, 100, 180.
  test::PressureRun run(1);
  wall_40x6(run, 180.0, 60.0);
  run.soil().uniform_pressure = 2.0;
  run.layer(4, 100.0, 0.07, 0.0, 30.0);
  run.layer(1, 240.0, 0.065, 3.0, 0.0);
  EarthPressure ep = build_working_layers(run.data());
  ASSERT_EQ(ep.NLw, 4);
  ASSERT_EQ(run.dp().prepare(2000), 0);
  overburden_and_coefficients(run.ctx, ep);
  const double gw = 0.036f;
  EXPECT_DOUBLE_EQ(ep.layer[1].SIGVP, 2.0);
  EXPECT_NEAR(ep.layer[2].SIGVP, 2.0 + 60 * 0.07, 1e-12);                          // 6.2
  EXPECT_NEAR(ep.layer[3].SIGVP, 2.0 + 100 * 0.07 - 40 * gw, 1e-12);               // 7.56
  EXPECT_NEAR(ep.layer[4].SIGVP, 2.0 + 100 * 0.07 + 80 * 0.065 - 120 * gw, 1e-12);  // 9.88
  EXPECT_DOUBLE_EQ(ep.layer[5].ZTOP, 240.0);
}

// ---- Layer resultants --------------------------------------------------------

TEST(Resultants, TwoLayersAboveTheExcavation) {
  test::PressureRun run(1);
  two_layer_problem(run, 3.0);
  const EarthPressure ep = resultants(run);
  ASSERT_EQ(ep.E, 3);
  const double Ka = 1.0 / 3.0;
  // Sand, 96 in: PA1 = T q Ka = 32, PA2 = Ka T^2 gamma / 2 = 107.52, at T/2 and 2T/3.
  EXPECT_NEAR(ep.layer[1].PA1, 96 * 1.0 * Ka, 1e-4);
  EXPECT_NEAR(ep.layer[1].PA2, 0.5 * Ka * 96 * 96 * 0.07, 1e-4);
  EXPECT_EQ(ep.layer[1].PA3, 0.0);
  EXPECT_DOUBLE_EQ(ep.layer[1].Z1, 48.0);
  EXPECT_DOUBLE_EQ(ep.layer[1].Z2, 64.0);
  // Clay, 84 in below SIGVP = 1 + 96 x 0.07 = 7.72, Ka = 1:
  // PA1 = 84 x 7.72 = 648.48, PA2 = 84^2 x 0.065 / 2 = 229.32, PA3 = -84 x 2 x 3 = -504.
  EXPECT_NEAR(ep.layer[2].PA1, 648.48, 1e-3);
  EXPECT_NEAR(ep.layer[2].PA2, 229.32, 1e-3);
  EXPECT_NEAR(ep.layer[2].PA3, -504.0, 1e-3);
  EXPECT_DOUBLE_EQ(ep.layer[2].Z1, 138.0);
  EXPECT_DOUBLE_EQ(ep.layer[2].Z2, 152.0);
  EXPECT_EQ(ep.layer[2].PA4, 0.0);
  EXPECT_EQ(run.err.str(), "");
}

TEST(Resultants, TensionCrackInTheClay) {
  // Cohesion 6 psi: 648.48 - 1008 < 0. The active pressure runs from
  // 7.72 - 12 = -4.28 at the top to 13.18 - 12 = 1.18 at the bottom, so
  // hc = 84 x 1.18 / 5.46 = 18.1538 in, PA4 = 1.18 hc / 2 = 10.7108,
  // Z3 = 180 - hc/3 = 173.9487 in.
  test::PressureRun run(1);
  two_layer_problem(run, 6.0);
  const EarthPressure ep = resultants(run);
  const WorkingLayer& clay = ep.layer[2];
  EXPECT_EQ(clay.PA1, 0.0);
  EXPECT_EQ(clay.PA2, 0.0);
  EXPECT_EQ(clay.PA3, 0.0);
  EXPECT_NEAR(clay.tension_height, 84 * 1.18 / 5.46, 1e-3);
  EXPECT_NEAR(clay.PA4, 0.5 * 1.18 * 84 * 1.18 / 5.46, 1e-3);
  EXPECT_NEAR(clay.Z3, 180.0 - 84 * 1.18 / 5.46 / 3, 1e-3);
  const std::string text = run.report_text();
  EXPECT_NE(text.find("         2       0.00  11.50       0.00  12.67       0.00  14.50      10.71"),
            std::string::npos);
}

TEST(Resultants, CrackWithNoPressureLeftAtTheBottom) {
  // Cohesion 8 psi: 13.18 - 16 < 0 at the bottom too. Nothing presses.
  test::PressureRun run(1);
  two_layer_problem(run, 8.0);
  const EarthPressure ep = resultants(run);
  const WorkingLayer& clay = ep.layer[2];
  EXPECT_EQ(clay.PA1 + clay.PA2 + clay.PA3 + clay.PA4, 0.0);
  EXPECT_EQ(clay.tension_height, 0.0);
  EXPECT_DOUBLE_EQ(clay.Z3, 180.0);
}

TEST(Resultants, CrackInAWeightlessLayerHasNoPressureAndNoDivisionByZero) {
  // Unit weight 0: the pressure is -2c at top and bottom alike, so the
  // tension-height formula would divide by zero.
  test::PressureRun run(1);
  wall_40x6(run, 120.0);
  run.layer(1, 240.0, 0.0, 5.0, 0.0);
  const EarthPressure ep = resultants(run);
  EXPECT_EQ(ep.layer[1].tension_height, 0.0);
  EXPECT_EQ(ep.layer[1].PA4, 0.0);
  EXPECT_DOUBLE_EQ(ep.layer[1].Z3, 120.0);
  const std::string text = run.report_text();
  EXPECT_EQ(text.find("NaN"), std::string::npos);
  EXPECT_EQ(text.find("***"), text.find("**************************************************"));
  EXPECT_NE(text.find("     Net active pressure is negative."), std::string::npos);
}

TEST(Resultants, WaterForcesOfSandBelowTheWaterTable) {
  // Sand 0..100 and 100..240, water table at 60, excavation at 180. Layers
  // 60..100 and 100..180 are submerged: -PW1 = (ztop - 60) gw T, -PW2 = gw T^2 / 2.
  // Together they are gw 120^2 / 2 = 259.2, the triangle from 60 to 180.
  test::PressureRun run(1);
  wall_40x6(run, 180.0, 60.0);
  run.layer(4, 100.0, 0.07, 0.0, 30.0);
  run.layer(4, 240.0, 0.07, 0.0, 30.0);
  const EarthPressure ep = resultants(run);
  ASSERT_EQ(ep.W, 2);
  ASSERT_EQ(ep.E, 4);
  const double gw = 0.036f;
  EXPECT_EQ(ep.layer[1].PW1 + ep.layer[1].PW2, 0.0);
  EXPECT_NEAR(-ep.layer[2].PW1, 0.0, 1e-12);
  EXPECT_NEAR(-ep.layer[2].PW2, 0.5 * gw * 40 * 40, 1e-9);
  EXPECT_NEAR(-ep.layer[3].PW1, 40 * gw * 80, 1e-9);
  EXPECT_NEAR(-ep.layer[3].PW2, 0.5 * gw * 80 * 80, 1e-9);
  double water = 0;
  for (int L = 1; L < ep.E; ++L) water -= ep.layer[L].PW1 + ep.layer[L].PW2;
  EXPECT_NEAR(water, 259.2, 1e-4);
  EXPECT_EQ(ep.water_flag, 1);
  // Submerged sand weighs gamma - gw: PA2 of 100..180 = Ka 80^2 (0.07 - 0.036) / 2.
  EXPECT_NEAR(ep.layer[3].PA2, 0.5 / 3 * 6400 * (0.07 - gw), 1e-4);
  const std::string text = run.report_text();
  const std::string expected =
      "\n\n"
      "      **************************************************\n"
      "      *      ACTIVE WATER PRESSURE OF EACH LAYER       *\n"
      "      **************************************************\n"
      "\n"
      "       LAYER    PW1     Z1       PW2      Z2                \n"
      "        NO     LBS/IN   FT      LBS/IN    FT\n"
      "\n"
      "       2       0.00   6.67      28.80   7.22\n"
      "       3     115.20  11.67     115.20  12.78\n";
  EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST(Resultants, LayerTopWithinTheToleranceAboveTheWaterTableKeepsItsWater) {
  // The sand boundary at 59.999995 in takes the water-table split at 60: the
  // layer from there to the excavation at 180 is the water-table layer and
  // carries the whole water triangle gw 120^2 / 2 = 259.2 lb/in.
  test::PressureRun run(1);
  wall_40x6(run, 180.0, 60.0);
  run.layer(4, 59.999995, 0.07, 0.0, 30.0);
  run.layer(4, 240.0, 0.07, 0.0, 30.0);
  const EarthPressure ep = resultants(run);
  ASSERT_EQ(ep.W, 2);
  ASSERT_EQ(ep.E, 3);
  EXPECT_TRUE(ep.layer[2].submerged);
  EXPECT_NEAR(-(ep.layer[2].PW1 + ep.layer[2].PW2), 259.2, 1e-3);
  EXPECT_NE(run.report_text().find("       2      -0.00  10.00     259.20  11.67\n"),
            std::string::npos)
      << run.report_text();
}

TEST(Resultants, ClayBelowTheWaterTableHasNoWaterForce) {
  test::PressureRun run(1);
  wall_40x6(run, 180.0, 60.0);
  run.layer(2, 240.0, 0.065, 8.0, 0.0);
  const EarthPressure ep = resultants(run);
  for (int L = 1; L <= ep.NLw; ++L) EXPECT_EQ(ep.layer[L].PW1 + ep.layer[L].PW2, 0.0);
  // The heading stands, with no rows under it.
  const std::string text = run.report_text();
  EXPECT_NE(text.find("      *      ACTIVE WATER PRESSURE OF EACH LAYER       *"), std::string::npos);
  EXPECT_NE(text.find("    FT\n\n\n\n     Net active pressure is negative.\n\n"), std::string::npos);
}

TEST(Resultants, PointLoadSurchargeAddsToPA1) {
  // Current surcharge: a point load of 1000 lb at X = 0.4 H (the near
  // formula). Its force on the 0..120 layer is the sum of 10 slices of 12 in,
  // each with the pressure at its lower end.
  test::PressureRun run(1);
  wall_40x6(run, 120.0);
  run.soil().single_distance = 48.0;
  run.soil().single_point = 1000.0;
  run.layer(4, 240.0, 0.07, 0.0, 30.0);
  const EarthPressure ep = resultants(run);
  double force = 0.0;
  for (int i = 1; i <= 10; ++i) {
    const double n = 12.0 * i / 120.0;
    force += 12.0 * 0.28 * 1000 * n * n / (120.0 * 120.0 * std::pow(0.16 + n * n, 3));
  }
  EXPECT_NEAR(ep.layer[1].PA1, force, 1e-5);  // no surface pressure: the surcharge alone
}

TEST(Resultants, ExcavationAtTheTopGivesTheNetForceMessage) {
  test::PressureRun run(1);
  wall_40x6(run, 0.0);
  run.layer(4, 240.0, 0.07, 0.0, 30.0);
  const EarthPressure ep = resultants(run);
  EXPECT_EQ(ep.E, 1);
  EXPECT_EQ(run.err.str(), "\n\n     Net active pressure is negative.\n\n");
  const std::string text = run.report_text();
  const std::string message = "\n\n     Net active pressure is negative.\n\n";
  ASSERT_GT(text.size(), message.size());
  EXPECT_EQ(text.substr(text.size() - message.size()), message);
}

// ---- The report, character for character --------------------------------------

std::string lines(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& l : v) s += l + "\n";
  return s;
}

TEST(EarthPressureReport, EnglishTwoLayerProblem) {
  test::PressureRun run(1);
  two_layer_problem(run, 3.0);
  run.surcharge(1, 1000.0, 60.0, 0.0, 0.0, 1.0);
  run.surcharge(2, 50.0, 48.0, 0.0, 12.0, 1.5);
  run.surcharge(3, 0.0, 72.0, 24.0, 0.0, 1.0);
  START(run.ctx, run.err);
  const std::string stars = "      **************************************************";
  const std::string expected = lines({
      "",
      "",
      "",
      stars,
      "      *                WALL INFORMATION                *",
      stars,
      "",
      "      FREE HEIGHT OF WALL                    =  1.500E+01 FT",
      "      WIDTH FOR EARTH PRESSURE, WA           =  1.200E+01 IN",
      "      WIDTH FOR SOIL RESISTANCE, WP          =  1.200E+01 IN",
      "      DEPTH TO THE WATER TABLE AT BACKFILL   =  1.750E+01 FT",
      "      DEPTH TO THE WATER TABLE AT EXCAVATION =  2.000E+01 FT",
      "      UNIT WEIGHT OF WATER                   =  3.600E-02 LBS/IN**3  ",
      "      SLOPE OF THE BACKFILL (deg.)           =  0.000E+00",
      "      SLOPE OF THE EXCAVATION GROUND (deg.)  =  0.000E+00",
      "      MODIFICATION FOR ACTIVE EARTH PRESSURE =  1.000E+00",
      "",
      "",
      "",
      stars,
      "      *              SURCHARGE INFORMATION             *",
      stars,
      "",
      "      UNIFORM SURFACE PRESSURE     = 1.000E+00 LBS/IN**2",
      "      SURCHARGE LOADING NO.        =          1",
      "      POINT LOAD                   =  0.100E+04 LBS",
      "      HORIZONTAL DISTANCE BETWEEN  =  0.600E+02 IN",
      "      THE WALL AND SURCHARGE         ",
      "      VERTICAL DISTANCE BETWEEN    =  0.000E+00 IN",
      "      THE WALL AND SURCHARGE         ",
      "      FACTOR FOR SURCHARGE LOAD    =  0.100E+01",
      "",
      "      SURCHARGE LOADING NO.        =          2",
      "      LINE LOAD                    =  0.500E+02 LBS/IN",
      "      HORIZONTAL DISTANCE BETWEEN  =  0.480E+02 IN",
      "      THE WALL AND SURCHARGE         ",
      "      VERTICAL DISTANCE BETWEEN    =  0.120E+02 IN",
      "      THE WALL AND SURCHARGE         ",
      "      FACTOR FOR SURCHARGE LOAD    =  0.150E+01",
      "",
      "      SURCHARGE LOADING NO.        =          3",
      "      STRIP LOAD                   =  0.000E+00 LBS/IN**2",
      "      WIDTH OF THE STRIP LOAD      =  0.240E+02 IN",
      "      HORIZONTAL DISTANCE BETWEEN  =  0.720E+02 IN",
      "      WALL AND MIDDLE OF STRIP WIDTH          ",
      "      VERTICAL DISTANCE BETWEEN    =  0.000E+00 IN",
      "      THE WALL AND SURCHARGE         ",
      "      FACTOR FOR SURCHARGE LOAD    =  0.100E+01",
      "",
      "",
      "",
      stars,
      "      *                SOIL INFORMATION                *",
      stars,
      "",
      "",
      "                TOTAL   COHESION/       TOTAL UNIT",
      "       LAYER  THICKNESS STRENGTH    PHI   WEIGHT   DRAINED  ZTOP",
      "       NO.      FT        PSI       DEG     PCI     T OR F   FT",
      "         1      8.0       0.0      30.0    0.070     T      0.00",
      "         2      7.0       3.0       0.0    0.065     F      8.00",
      "         3      2.5       3.0       0.0    0.065     F     15.00",
      "         4      2.5       3.0       0.0    0.065     F     17.50",
      "",
      "",
      stars,
      "      *            EFFECTIVE OVERBURDEN STRESS         *",
      stars,
      "",
      "                DEPTH                     STRESS       ",
      "                 FT                       LBS/IN**2",
      "             0.000E+00                  1.000E+00",
      "             8.000E+00                  7.720E+00",
      "             1.500E+01                  1.318E+01",
      "             1.750E+01                  1.513E+01",
      "",
      "",
      stars,
      "      * ACTIVE AND PASSIVE EARTH PRESSURE COEFFICIENT  *",
      stars,
      "",
      "        LAYER         ACTIVE EARTH     PASSIVE EARTH(*)  OPTIONAL EARTH(**)",
      "         NO.          COEFFICIENT       COEFFICIENT       COEFFICIENT  ",
      "           1          3.333E-01         3.000E+00         0.000E+00",
      "           2          1.000E+00         1.000E+00         0.000E+00",
      "           3          1.000E+00         1.000E+00         0.000E+00",
      "           4          1.000E+00         1.000E+00         0.000E+00",
      "",
      "      NOTES:",
      "      (*)  PASSIVE EARTH COEFFICIENT IS PRINTED ONLY FOR REFERENCE, ",
      "           IT IS NOT USED FOR ANALYSIS",
      "      (**) OPTIONAL EARTH COEFFICIENT IS USED TO ESTIMATE ACTIVE PRESSURE ",
      "           IF IT IS DIFFERENT THAN ZERO",
      "",
      "",
      stars,
      "      *      ACTIVE EARTH PRESSURE OF EACH LAYER       *",
      stars,
      "",
      "       LAYER     PA1     Z1        PA2     Z2        PA3     Z3        PA4",
      "        NO     LBS/IN     FT     LBS/IN     FT     LBS/IN     FT     LBS/IN",
      "         1      32.00   4.00     107.52   5.33      -0.00  -0.00       0.00",
      "         2     648.48  11.50     229.32  12.67    -504.00  -0.00       0.00",
  });
  EXPECT_EQ(test::first_difference(expected, run.report_text()), "");
  EXPECT_EQ(run.log_text(), "");
}

// The echo of a silt 6 m deep behind a wall of 24 x 0.25 m, 1 m wide, with
// the excavation at 3 m, in the units of KUNIT.
std::string silt_echo(int KUNIT) {
  test::PressureRun run(KUNIT);
  run.wall(24, 0.25, 3.0, 1.0);
  run.wall_record(3.0, 1.0, 1.0, 10.0, 10.0);
  run.layer(5, 6.0, 19.0, 10.0, 28.0);
  EarthPressure ep = build_working_layers(run.data());
  OUTPT(run.ctx, ep);
  return run.report_text();
}

TEST(EarthPressureReport, SiSoilTable) {
  const std::string text = silt_echo(2);
  const std::string expected = lines({
      "       LAYER  THICKNESS STRENGTH    PHI   WEIGHT   DRAINED  ZTOP",
      "       NO.       M        kPa       DEG   kN/M^3    T OR F    M",
      "         1      3.0      10.0      28.0   19.000     T      0.00",
      "         2      3.0      10.0      28.0   19.000     T      3.00",
  });
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  EXPECT_NE(text.find("      UNIT WEIGHT OF WATER                   =  9.810E+00  KN/ M**3  \n"),
            std::string::npos);
  EXPECT_NE(text.find("      FREE HEIGHT OF WALL                    =  3.000E+00  M\n"),
            std::string::npos);
}

TEST(EarthPressureReport, OtherUnitCodesPrintOnlyTheSoilBanner) {
  const std::string text = silt_echo(3);
  const std::string tail = "      *                SOIL INFORMATION                *\n"
                           "      **************************************************\n\n";
  ASSERT_GT(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_EQ(text.find("LAYER  THICKNESS"), std::string::npos);
}

// ---- Backfill-slope warning ------------------------------------------------------

TEST(SlopeWarning, SandSteeperThanItsFrictionAngleAboveTheExcavation) {
  test::PressureRun run(1);
  wall_40x6(run, 120.0);
  run.soil().backfill_slope = 25.0;
  run.layer(4, 60.0, 0.07, 0.0, 20.0);   // sand, phi 20 < 25: warning
  run.layer(1, 100.0, 0.065, 3.0, 0.0);  // clay: no warning
  run.layer(4, 240.0, 0.07, 0.0, 20.0);  // sand above (100..120) and below the excavation
  EarthPressure ep = build_working_layers(run.data());
  ASSERT_EQ(ep.NLw, 4);
  ASSERT_EQ(run.dp().prepare(2000), 0);
  overburden_and_coefficients(run.ctx, ep);
  const std::string warning =
      "\n\n**** WARNING ******\n"
      "THE BACKFILL SLOPE ANGLE SHOULD BE LESS THAN THE 'INTERNAL FRICTION ANGLE OF SAND.\n";
  EXPECT_EQ(run.log_text(), warning + warning);  // layers 1 and 3
  const std::string text = run.report_text();
  // In the report each warning stands before the row of its layer.
  EXPECT_NE(text.find("COEFFICIENT  \n" + warning + "           1 "), std::string::npos);
  EXPECT_NE(text.find(warning + "           3 "), std::string::npos);
  EXPECT_EQ(text.find(warning + "           2 "), std::string::npos);
  EXPECT_EQ(text.find(warning + "           4 "), std::string::npos);
  // Level-surface Rankine values for the steep layers.
  EXPECT_NEAR(ep.layer[1].Ka, std::pow(std::tan(rad(35)), 2), 1e-6);
}

// ---- Input the computation cannot use ---------------------------------------------

TEST(BadInput, ExcavationBelowTheDeepestLayerStopsWithCode1AfterTheEcho) {
  test::PressureRun run(1);
  wall_40x6(run, 250.0);
  run.layer(4, 240.0, 0.07, 0.0, 30.0);
  try {
    START(run.ctx, run.err);
    FAIL() << "no run stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.code, 1);
  }
  const std::string text = run.report_text();
  EXPECT_NE(text.find("         1     20.0       0.0      30.0    0.070     T      0.00\n"
                      "\n\n     STOP 1 -- THE EXCAVATION LEVEL (FREE HEIGHT OF WALL) IS NOT WITHIN "
                      "THE SOIL LAYERS\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("EFFECTIVE OVERBURDEN"), std::string::npos);
}

// A wall of 35 x 6 in in 21 sand layers of 10 in, the excavation H below its
// top and the water table 50 in below the excavation.
void twenty_one_sand_layers(test::PressureRun& run, double H) {
  run.wall(35, 6.0, H);
  run.wall_record(H, 12.0, 12.0, H + 50.0, 500.0);
  for (int k = 1; k <= 21; ++k) run.layer(4, 10.0 * k, 0.07, 0.0, 30.0);
}

TEST(BadInput, MoreThan21WorkingLayersStopsWithCode2) {
  // The excavation and the water table inside two of the layers make 23
  // working layers.
  test::PressureRun run(1);
  twenty_one_sand_layers(run, 55.0);
  EarthPressure ep = build_working_layers(run.data());
  EXPECT_TRUE(ep.overflow);
  EXPECT_EQ(ep.NLw, 21);
  try {
    START(run.ctx, run.err);
    FAIL() << "no run stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.code, 2);
  }
  const std::string text = run.report_text();
  EXPECT_NE(text.find("        21      0.8"), std::string::npos);  // the echo is complete
  EXPECT_NE(text.find("\n\n     STOP 2 -- MORE THAN 21 SOIL LAYERS ONCE SPLIT AT THE EXCAVATION "
                      "LEVEL AND THE WATER TABLE\n"),
            std::string::npos);
}

TEST(BadInput, TwentyOneWorkingLayersAreAccepted) {
  // The excavation and the water table on layer boundaries: 21 working layers.
  test::PressureRun run(1);
  twenty_one_sand_layers(run, 50.0);
  EarthPressure ep = build_working_layers(run.data());
  EXPECT_FALSE(ep.overflow);
  EXPECT_EQ(ep.NLw, 21);
  EXPECT_DOUBLE_EQ(ep.layer[22].ZTOP, 210.0);
}

TEST(BadInput, ZeroFreeHeightWithSurchargesEndsTheAnalysis) {
  test::PressureRun run(1);
  wall_40x6(run, 0.0);
  run.layer(4, 240.0, 0.07, 0.0, 30.0);
  run.surcharge(2, 50.0, 48.0, 0.0, 0.0, 1.0);
  EXPECT_THROW(START(run.ctx, run.err), AnalysisEnd);
  const std::string text = run.report_text();
  EXPECT_NE(text.find("SOIL INFORMATION"), std::string::npos);
  EXPECT_NE(text.find("     ERROR -- FREE HEIGHT OF WALL IS ZERO OR NEGATIVE\n"), std::string::npos);
}

TEST(BadInput, ZeroFreeHeightWithoutSurchargesIsAnalysed) {
  // The whole wall lies below the excavation level: the retained soil presses
  // with the surface pressure only, and the net active force is zero.
  test::PressureRun run(1);
  wall_40x6(run, 0.0);
  run.soil().uniform_pressure = 3.0;
  run.layer(4, 240.0, 0.07, 0.0, 30.0);
  START(run.ctx, run.err);
  EXPECT_EQ(run.err.str(), "\n\n     Net active pressure is negative.\n\n");
  EXPECT_NE(run.pressure_file().find("  0.10000E+01"), std::string::npos);  // Ka x 3 psi
}

TEST(BadInput, SoilThatDoesNotReachTheWallTipEndsTheAnalysis) {
  test::PressureRun run(1);
  wall_40x6(run, 120.0);
  run.layer(4, 200.0, 0.07, 0.0, 30.0);
  EXPECT_THROW(START(run.ctx, run.err), AnalysisEnd);
  const std::string text = run.report_text();
  EXPECT_NE(text.find("\n\n     ERROR -- THE SOIL LAYERS DO NOT REACH THE TIP OF THE WALL\n"
                      "              BOTTOM OF THE DEEPEST SOIL LAYER = 1.667E+01 FT\n"
                      "              LENGTH OF THE WALL               = 2.000E+01 FT\n"),
            std::string::npos)
      << text;
  EXPECT_FALSE(run.dp().prepared());
}

TEST(BadInput, SoilEndingWithinHalfAStepOfTheTipIsAccepted) {
  test::PressureRun run(1);
  wall_40x6(run, 120.0);
  run.layer(4, 239.6, 0.07, 0.0, 30.0);
  EXPECT_NO_THROW(START(run.ctx, run.err));
}

TEST(BadInput, NegativeWaterTableEndsTheAnalysis) {
  test::PressureRun run(1);
  wall_40x6(run, 120.0, -12.0);
  run.layer(4, 240.0, 0.07, 0.0, 30.0);
  EXPECT_THROW(START(run.ctx, run.err), AnalysisEnd);
  EXPECT_NE(run.report_text().find("     ERROR -- DEPTH TO THE WATER TABLE AT BACKFILL IS NEGATIVE\n"),
            std::string::npos);
}

}  // namespace
}  // namespace kestra::pressure
