// Every shipped example, analysed, stands in equilibrium: the loads at the
// stations (earth pressure, load records, tie-back prestress), the forces
// of the soil, the lateral springs (supports and tie-backs), the couples of
// torques and rotational springs, and the reported reactions of the held
// points close the horizontal forces and the moments about the top of the
// wall. The check reads the station tables and p-y curves the solution stood
// on and the reactions as the report gives them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/list_reader.h"
#include "core/run_context.h"
#include "engine/driver.h"
#include "solver/iteration.h"
#include "support/test_support.h"

namespace kestra {
namespace {

struct Statics {
  double force = 0.0, moment = 0.0;              // what is left unbalanced
  double force_scale = 0.0, moment_scale = 0.0;  // sums of the magnitudes
};

// The last problem of the example as the run leaves it.
Statics last_problem_statics(const std::string& name, bool& converged) {
  test::ScratchDir dir;
  auto state = std::make_unique<RunState>();
  state->strings.input = test::source_path("examples/" + name + ".dat").string();
  state->strings.py_curves = (dir / "py.tmp").string();
  state->strings.pressure = (dir / "pressure.tmp").string();
  std::ifstream file(state->strings.input, std::ios::binary);
  ListReader reader(file, state->strings.input);
  TextOut report, plot, log;
  const Clock clock = [] { return LocalTime{}; };
  RunContext ctx{*state, reader, report, plot, log, clock, nullptr};
  run_problems(ctx);

  const ProblemResult& pr = state->problems.back();
  converged = pr.status == ProblemStatus::converged;
  Statics s;
  if (!converged) return s;
  const StationData& st = state->data.stations;
  const int N = state->data.control.NI;
  const double h = state->data.control.DH;
  auto add = [&](double F, double x) {
    s.force += F;
    s.moment += F * x;
    s.force_scale += std::fabs(F);
    s.moment_scale += std::fabs(F * x);
  };
  auto couple = [&](double T) {  // a torque of the load records' sign
    s.moment -= T;
    s.moment_scale += std::fabs(T);
  };
  for (int j = -1; j <= N + 1; ++j) {
    const double x = j * h;
    const double theta = (st.w[j + 1] - st.w[j - 1]) / (2.0 * h);
    add(st.Q[j] - st.S[j] * st.w[j], x);
    couple(st.T[j] + st.R[j] * theta + st.P[j] * theta * h);
  }
  // The soil's force at the final deflections, on the curve segments where
  // the last solution linearised them.
  const std::size_t n = static_cast<std::size_t>(N + 7);
  std::vector<double> w(st.w.data(), st.w.data() + n), Qw(n), Sw(n), soil(n);
  if (state->data.curve_count > 0) solver::add_soil_springs(state->data, w, Qw, Sw, soil, report);
  for (int j = 0; j <= N; ++j) add(soil[static_cast<std::size_t>(j + 3)] * h, j * h);
  for (const HeldReaction& r : pr.held_reactions) {
    add(r.force, r.station * h);
    couple(r.couple);
  }
  return s;
}

class ShippedWall : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedWall, ClosesItsForcesAndMoments) {
  bool converged = false;
  const Statics s = last_problem_statics(GetParam(), converged);
  if (!converged) GTEST_SKIP() << "the example fails on purpose";
  EXPECT_LT(std::fabs(s.force), 1e-6 * s.force_scale);
  EXPECT_LT(std::fabs(s.moment), 1e-6 * s.moment_scale);
}

std::vector<std::string> shipped_examples() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(test::source_path("examples"))) {
    if (e.path().extension() == ".dat") names.push_back(e.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Examples, ShippedWall, ::testing::ValuesIn(shipped_examples()),
                         [](const auto& param_info) { return param_info.param; });

}  // namespace
}  // namespace kestra
