// Beyond the ends of its points a p-y curve never changes sign: an end
// segment that rises away from zero is extended, one that falls toward zero
// (softening soil, a residual branch) gives way to the end value.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "soil/generation.h"
#include "soil/soft_clay.h"
#include "solver/iteration.h"
#include "support/test_support.h"

namespace kestra {
namespace {

Curve curve_of(const std::vector<double>& y, const std::vector<double>& p) {
  Curve c;
  c.npts = static_cast<int>(y.size());
  for (std::size_t i = 0; i < y.size(); ++i) {
    c.y[i] = y[i];
    c.p[i] = p[i];
  }
  return c;
}

struct EndCase {
  const char* name;
  std::vector<double> y, p;
  double at;
  double p_expected, k_expected;
};

class CurveEndValues : public ::testing::TestWithParam<EndCase> {};

TEST_P(CurveEndValues, KeepTheirSign) {
  const EndCase& tc = GetParam();
  const solver::CurveLine line = solver::curve_line(curve_of(tc.y, tc.p), tc.at);
  EXPECT_DOUBLE_EQ(line.p, tc.p_expected);
  EXPECT_DOUBLE_EQ(line.k, tc.k_expected);
  EXPECT_DOUBLE_EQ(line.p0 + line.k * tc.at, line.p);  // the straight line through p
}

// Resistance opposes deflection: p < 0 for y > 0, p > 0 for y < 0.
INSTANTIATE_TEST_SUITE_P(
    Points, CurveEndValues,
    ::testing::Values(
        EndCase{"RisingLastSegmentExtends", {-1.0, 1.0}, {10.0, -10.0}, 2.0, -20.0, -10.0},
        EndCase{"RisingFirstSegmentExtends", {-1.0, 1.0}, {10.0, -10.0}, -2.0, 20.0, -10.0},
        EndCase{"FallingLastSegmentLevels",  // extended it would push at y = 0.05
                {0.0, 0.01, 0.02},
                {0.0, -10.0, -6.0},
                0.05,
                -6.0,
                0.0},
        EndCase{
            "FallingFirstSegmentLevels", {-0.02, -0.01, 0.0}, {6.0, 10.0, 0.0}, -0.05, 6.0, 0.0},
        EndCase{"EndAtZeroStaysZero", {0.0, 0.01, 0.02}, {0.0, -10.0, 0.0}, 0.03, 0.0, 0.0},
        EndCase{"FallingSegmentWithinTheCurve",
                {0.0, 0.01, 0.02},
                {0.0, -10.0, -6.0},
                0.015,
                -8.0,
                400.0},
        EndCase{"LevelEndStaysLevel", {0.0, 0.01, 0.02}, {0.0, -10.0, -10.0}, 0.5, -10.0, 0.0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A soft clay under cyclic loading above its transition depth falls from
// 0.72 pu at 3 y50 to its residual 0.72 pu x/xr at 15 y50 and keeps it:
// c = 20 kPa, 8 kN/m3, e50 0.01, b 0.5 m at x = 2 m (xr = 60/14 m).
TEST(CurveEnds, CyclicSoftClayKeepsItsResidualFarOut) {
  soil::SoftClayInput in;
  in.c = 20.0;
  in.gamma = 8.0;
  in.e50 = 0.01;
  in.b = 0.5;
  in.b_ref = 0.3048;
  in.x = in.x_loc = 2.0;
  in.cyclic = true;
  const soil::SoftClayCurve front = soil::soft_clay_curve(in);
  in.excavation_side = false;
  const soil::SoftClayCurve back = soil::soft_clay_curve(in);
  const soil::JoinedCurve j = soil::join_sides(front.curve.p.data(), front.curve.y.data(),
                                               back.curve.p.data(), back.curve.y.data());
  Curve c;
  c.npts = 33;
  for (int i = 0; i < 33; ++i) {
    c.y[i] = j.y[i];
    c.p[i] = j.p[i];
  }
  const double residual = 0.72 * 58.0 * 2.0 / (60.0 / 14.0);
  for (double y : {15.0, 18.0, 20.0, 100.0}) {
    EXPECT_NEAR(solver::curve_line(c, y * front.y50).p, -residual, 1e-5) << y << " y50";
    EXPECT_NEAR(solver::curve_line(c, -y * front.y50).p, residual, 1e-5) << y << " y50";
  }
}

// A 324 mm steel pipe pile, 12.8 m long, in soft clay (20 kPa, 10 kN/m3,
// e50 0.005) under cyclic loading at its head. Near its ultimate load the
// clay at the surface softens past its curve points; extended, the falling
// branch pulled the head back against the load (-0.75 m at 80 kN after
// 9.6 cm at 75 kN). The head deflection grows with the load.
std::string cyclic_pile(double load) {
  std::ostringstream in;
  in << "Pipe pile in soft clay, cyclic loading\n"
     << "2 0 1 1 0 0 2 0 1 0 0 0\n"
     << "128 0.1 5.0 1e-07 0.0 0.324 12.8 200 0 0\n"
     << "0.0 12.8 1\n0 0 1 0\n'PIPE'\n324 298.6006599 0 0 0 0 0 0\n"
     << "0 0 0 150700000 0 0 0 0 200000000 0 0 0\n0 0 0.0 0 0\n'PIPE'\n0 0\n"
     << "1\n1 0 0 " << load << " 0 0\n0\n"
     << "0.0 1.296 0.324 1300 1300 1.0 0 0.0 0.0\n0 0 0 0 0 0\n0\n"
     << "1 0 100\n1 13\n10 20 0 0.005 0 0\n10 20 0 0.005 0 0\n0\n";
  return in.str();
}

TEST(CurveEnds, CyclicPileDeflectsFurtherUnderMoreLoad) {
  double previous = 0.0;
  for (double load : {75.0, 80.0, 85.0}) {
    const test::InputRun r = test::run_input(cyclic_pile(load));
    ASSERT_EQ(r.result.problems.size(), 1u);
    const ProblemResult& pr = r.result.problems[0];
    ASSERT_EQ(pr.status, ProblemStatus::converged) << load;
    const double head = pr.stations.at(0).deflection;
    EXPECT_GT(head, previous) << load << " kN";
    previous = head;
  }
}

}  // namespace
}  // namespace kestra
