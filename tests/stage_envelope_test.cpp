// Envelopes over stages: point by point on a common grid, interpolated on
// different grids, and the choice of problems from a run.
#include "kestra/envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestra {
namespace {

struct Expected {
  double depth, min, max;
  int min_problem, max_problem;
};

void expect_points(const Envelope& env, const std::vector<Expected>& want) {
  ASSERT_EQ(env.points.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    EXPECT_DOUBLE_EQ(env.points[i].depth, want[i].depth);
    EXPECT_DOUBLE_EQ(env.points[i].min, want[i].min);
    EXPECT_DOUBLE_EQ(env.points[i].max, want[i].max);
    EXPECT_EQ(env.points[i].min_problem, want[i].min_problem);
    EXPECT_EQ(env.points[i].max_problem, want[i].max_problem);
  }
}

TEST(StageEnvelope, CommonGridPointByPointWithTheGoverningStage) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Stage 2 is worst in sagging near the top, stage 3 in hogging lower down;
  // a value that is not a number says nothing.
  const Envelope env = envelope(
      {{1, {0, 1, 2}, {0, 5, -1}}, {2, {0, 1, 2}, {0, 9, -4}}, {3, {0, 1, 2}, {nan, -2, -7}}});
  EXPECT_EQ(env.problems, (std::vector<int>{1, 2, 3}));
  expect_points(env, {{0, 0, 0, 1, 1}, {1, -2, 9, 3, 2}, {2, -7, -1, 3, 1}});
}

TEST(StageEnvelope, DifferentGridsInterpolateAndStopAtEachTip) {
  // Problem 1: 0.5 ft stations to 1 ft; problem 2: 1 ft stations to 2 ft
  // (a longer wall). Below 1 ft only problem 2 speaks.
  const Envelope env = envelope({{1, {0, 0.5, 1}, {10, 4, 0}}, {2, {0, 1, 2}, {0, 2, 6}}});
  expect_points(env, {{0, 0, 10, 2, 1}, {0.5, 1, 4, 2, 1}, {1, 0, 2, 1, 2}, {2, 6, 6, 2, 2}});
}

TEST(StageEnvelope, BothSidesOfAJumpCount) {
  // The pressure jumps at 1 m (a layer boundary): 3 above, 8 below.
  const Envelope env = envelope({{1, {0, 1, 1, 2}, {0, 3, 8, 8}}, {2, {0, 2}, {0, 4}}});
  expect_points(env, {{0, 0, 0, 1, 1}, {1, 2, 8, 2, 1}, {2, 4, 8, 2, 1}});
}

TEST(StageEnvelope, StageEnvelopeTakesConvergedProblemsOfOneUnitSystem) {
  auto problem = [](int index, int KUNIT, ProblemStatus status, double m) {
    ProblemResult p;
    p.index = index;
    p.KUNIT = KUNIT;
    p.status = status;
    if (status == ProblemStatus::converged) {
      p.stations = {StationResult{0, 0.0, 0, 0, 0}, StationResult{1, 0.5, 0, 0, m}};
      p.pressure = {PressurePoint{0.0, 1.0 * index}, PressurePoint{6.0, 2.0 * index}};
    }
    return p;
  };
  RunResult run;
  run.problems = {problem(1, 1, ProblemStatus::converged, 100),
                  problem(2, 1, ProblemStatus::deflection_limit, 0),
                  problem(3, 1, ProblemStatus::converged, -50),
                  problem(4, 2, ProblemStatus::converged, 999)};
  const Envelope all = stage_envelope(run, Quantity::moment);
  EXPECT_EQ(all.problems, (std::vector<int>{1, 3}));
  expect_points(all, {{0, 0, 0, 1, 1}, {0.5, -50, 100, 3, 1}});

  const Envelope chosen = stage_envelope(run, Quantity::moment, {3, 2});
  EXPECT_EQ(chosen.problems, (std::vector<int>{3}));

  // Pressure depths come in inches and are given in feet.
  const Envelope pressure = stage_envelope(run, Quantity::pressure_load);
  expect_points(pressure, {{0, 1, 3, 1, 3}, {0.5, 2, 6, 1, 3}});
}

}  // namespace
}  // namespace kestra
