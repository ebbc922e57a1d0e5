// The equivalent depth of a layer: one ultimate resistance per unit depth,
// q(x), integrated over each layer and inverted for the layers below, so
// that a soil split into identical layers has curves at its true depths and
// a pile in it does not change with the split.
#include "soil/equivalent_depth.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/single_precision.h"
#include "soil/sand.h"
#include "soil/silt.h"
#include "soil/soft_clay.h"
#include "soil/stiff_clay_dry.h"
#include "soil_fixture.h"
#include "support/test_support.h"

namespace kestra::soil {
namespace {

// q(x) is the ultimate resistance of the model's own curve on the
// excavation side at level ground (for a soft clay under cyclic loading its
// residual): b = 0.5 m, c = 20 kPa, 8 kN/m3, phi 35 degrees.
TEST(EquivalentDepth, ResistanceIsTheModelsUltimateResistance) {
  const double phi = 35.0 * sp::kPi / 180.0;
  for (double x : {0.05, 0.4, 1.3, 2.0, 4.5, 9.0}) {
    SoftClayInput clay;
    clay.c = 20.0, clay.gamma = 8.0, clay.e50 = 0.01, clay.b = 0.5, clay.x = clay.x_loc = x;
    ResistanceSoil s{1, 20.0, 8.0, 0.0, 0.5, 0.5, false};
    EXPECT_NEAR(ultimate_resistance(s, x), soft_clay_curve(clay).pu, 1e-9) << x;
    clay.cyclic = s.cyclic = true;
    EXPECT_NEAR(ultimate_resistance(s, x), soft_clay_curve(clay).residual, 1e-5) << x;

    StiffClayDryInput stiff;
    stiff.c = stiff.ca = 20.0, stiff.gamma = 8.0, stiff.e50 = 0.005, stiff.b = 0.5;
    stiff.x = stiff.x_loc = x;
    EXPECT_NEAR(ultimate_resistance({3, 20.0, 8.0, 0.0, 0.5, 0.5, false}, x),
                stiff_clay_dry_curve(stiff).pu, 1e-9)
        << x;

    SandInput sand;
    sand.phi = phi, sand.gamma = 8.0, sand.k = 20000.0, sand.b = 0.5;
    sand.x = sand.x_loc = x;
    EXPECT_NEAR(ultimate_resistance({4, 0.0, 8.0, phi, 0.5, 0.5, false}, x), sand_curve(sand).pu,
                1e-9 * sand_curve(sand).pu)
        << x;

    SiltInput silt;
    silt.phi = phi, silt.c = 20.0, silt.gamma = 8.0, silt.k = 20000.0, silt.b = 0.5;
    silt.x = silt.x_loc = x;
    const SiltCurve r = silt_curve(silt);
    EXPECT_NEAR(ultimate_resistance({5, 20.0, 8.0, phi, 0.5, 0.5, false}, x), r.pu + r.pc,
                1e-6 * (r.pu + r.pc))
        << x;
  }
}

// The depth found for T is where q integrates to T from the surface:
// checked against a plain midpoint sum of q, for each soil.
// Over a layer's depths the wedge of an angle is kept while the angle stays
// the same: every q(x) must still be bit for bit the one worked out afresh,
// when the angle changes, comes back, or the soil turns to silt (its own pi)
// or to clay (no wedge).
TEST(EquivalentDepth, LayerResistanceKeepsTheWedgeOfAnAngleExactly) {
  LayerResistance layer;
  const double deg = sp::kPi / 180.0;
  struct Step {
    int IDSOIL;
    double phi_degrees;
    bool cyclic;
  };
  const Step steps[] = {{4, 35.0, false}, {4, 35.0, false}, {4, 32.5, false}, {4, 35.0, true},
                        {5, 35.0, false}, {5, 28.0, true},  {1, 0.0, false},  {3, 35.0, false},
                        {4, 35.0, false}, {4, 0.0, false}};
  double gamma = 7.5;
  for (const Step& st : steps) {
    for (double x : {0.0, 0.05, 0.4, 1.3, 2.0, 4.5, 9.0, 30.0}) {
      gamma += 0.125;  // the figures change with depth
      const ResistanceSoil s{st.IDSOIL, 15.0, gamma, st.phi_degrees * deg, 0.5, 0.3048, st.cyclic};
      const double fresh = ultimate_resistance(s, x);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(layer(s, x)), std::bit_cast<std::uint64_t>(fresh))
          << "soil " << st.IDSOIL << ", phi " << st.phi_degrees << ", x " << x;
    }
  }
}

TEST(EquivalentDepth, DepthWhereTheResistanceIntegratesToT) {
  const double phi = 32.0 * sp::kPi / 180.0;
  const std::vector<ResistanceSoil> soils = {
      {1, 20.0, 8.0, 0.0, 0.5, 0.5, false},   {1, 20.0, 8.0, 0.0, 0.5, 0.5, true},
      {3, 80.0, 9.0, 0.0, 0.5, 0.5, false},   {4, 0.0, 10.0, phi, 0.5, 0.5, false},
      {4, 0.0, 10.0, phi, 1.0, 0.3048, true}, {5, 10.0, 10.0, phi, 0.5, 0.5, false}};
  for (const ResistanceSoil& s : soils) {
    for (double X : {0.3, 2.0, 7.5}) {
      const int n = 200000;
      double T = 0.0;
      for (int i = 0; i < n; ++i) T += ultimate_resistance(s, (i + 0.5) * X / n) * X / n;
      EXPECT_NEAR(equivalent_depth(s, T), X, 1e-5 * X) << s.IDSOIL << " at " << X;
    }
    EXPECT_EQ(equivalent_depth(s, 0.0), 0.0);
  }
  // No strength and no weight: nothing to match.
  EXPECT_EQ(equivalent_depth({1, 0.0, 0.0, 0.0, 0.5, 0.5, false}, 50.0), 0.0);
  // The models that read the plain depth have none.
  for (int code : {2, 6, 7}) EXPECT_EQ(equivalent_depth({code, 80, 9, 0, 0.5, 0.5, false}, 50), 0);
}

// Three layers of one soil below a 2 m excavation (SI, 20 increments of
// 0.5 m, profile cut at 9 m): each layer below the first finds its true
// depth as its equivalent depth.
struct SplitCase {
  const char* name;
  int IDSOIL;
  test::SoilFigures figures;  // unit weight, S, PHI, E50, KPY, RQD
  int loading;                // 1 static, 0 cyclic
  double WA, WP;
};

class SplitSoil : public test::SoilModelTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitSoil, EquivalentDepthIsTheTrueDepth) {
  const SplitCase& tc = GetParam();
  std::vector<SoilLayer> layers;
  for (int j = 1; j <= 3; ++j) {
    layers.push_back(test::soil_layer(tc.IDSOIL, 2.0 + 2.5 * j, j == 1 ? 4.5 : 2.5, tc.figures));
  }
  build(test::wall_profile(2, 2.0, 20, 0.5, 50.0, tc.loading, layers), tc.WA, tc.WP);
  auto layer = [&](int k) {
    switch (tc.IDSOIL) {
      case 3:
        stiff_clay_dry_layer(*ctx, k);
        break;
      case 4:
        sand_layer(*ctx, k);
        break;
      case 5:
        silt_layer(*ctx, k);
        break;
      default:
        soft_clay_layer(*ctx, k);
        break;
    }
  };
  for (int k = 1; k <= 3; ++k) layer(k);
  EXPECT_EQ(ctx->xeq(1), 0.0);
  EXPECT_NEAR(ctx->xeq(2), 2.5, 1e-4 * 2.5);
  EXPECT_NEAR(ctx->xeq(3), 5.0, 1e-4 * 5.0);
}

INSTANTIATE_TEST_SUITE_P(
    Soils, SplitSoil,
    ::testing::Values(
        SplitCase{"SoftClay", 1, {18.0, 20.0, 0.0, 0.01, 0.0, 0.0}, 1, 1.5, 0.5},
        SplitCase{"SoftClayCyclic", 1, {18.0, 20.0, 0.0, 0.01, 0.0, 0.0}, 0, 1.5, 0.5},
        SplitCase{"StiffClay", 3, {19.0, 90.0, 0.0, 0.005, 0.0, 0.0}, 1, 1.5, 0.5},
        SplitCase{"Sand", 4, {18.0, 0.0, 35.0, 0.0, 25000.0, 0.0}, 1, 1.5, 0.5},
        SplitCase{"SandContinuousWall", 4, {18.0, 0.0, 35.0, 0.0, 25000.0, 0.0}, 1, 1.0, 1.0},
        SplitCase{"Silt", 5, {19.0, 10.0, 30.0, 0.0, 20000.0, 0.0}, 0, 1.5, 0.5}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A pile in one soil, split into 3 and into 17 layers: its head deflection
// changes by less than 2 %. The Lake Austin pile (324 mm steel pipe, 12.8 m,
// soft clay of 38.3 kPa, 10 kN/m3, e50 0.012) under 44.5 kN, and the same
// pipe in silt (10 kPa, 30 degrees, 10 kN/m3, KPY 20000) under 100 kN.
double head_deflection(int layers, const std::string& figures, int IDSOIL, double load) {
  std::ostringstream in;
  in << "Pile in a uniform soil\n2 0 1 1 0 0 2 0 1 0 0 0\n"
     << "128 0.1 5.0 1e-07 0.0 0.324 12.8 200 0 0\n"
     << "0.0 12.8 1\n0 0 1 0\n'PIPE'\n324 298.6006599 0 0 0 0 0 0\n"
     << "0 0 0 150700000 0 0 0 0 200000000 0 0 0\n0 0 0.0 0 0\n'PIPE'\n0 0\n"
     << "1\n1 0 0 " << load << " 0 0\n0\n"
     << "0.0 1.296 0.324 1300 1300 1.0 0 0.0 0.0\n0 0 0 0 0 0\n0\n"
     << layers << " 1 0\n";
  for (int j = 1; j <= layers; ++j) {
    in << IDSOIL << " " << 13.0 * j / layers << "\n" << figures << "\n" << figures << "\n";
  }
  in << "0\n";
  const test::InputRun r = test::run_input(in.str());
  EXPECT_EQ(r.result.problems.at(0).status, ProblemStatus::converged);
  return r.result.problems.at(0).stations.at(0).deflection;
}

TEST(EquivalentDepth, SplittingAUniformSoilLeavesThePileAsItWas) {
  const double clay3 = head_deflection(3, "10 38.3 0 0.012 0 0", 1, 44.5);
  const double clay17 = head_deflection(17, "10 38.3 0 0.012 0 0", 1, 44.5);
  EXPECT_NEAR(clay17, clay3, 0.02 * clay3);
  const double silt3 = head_deflection(3, "10 10 30 0 20000 0", 5, 100.0);
  const double silt17 = head_deflection(17, "10 10 30 0 20000 0", 5, 100.0);
  EXPECT_NEAR(silt17, silt3, 0.02 * silt3);
}

}  // namespace
}  // namespace kestra::soil
