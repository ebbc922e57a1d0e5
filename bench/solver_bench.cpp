// Timing of the wall solver: one linear solution of the longest wall the
// station grid holds (407 increments), solutions at several lengths to show
// that the cost grows linearly with the number of stations, and one
// iteration of a wall resisted by 400 p-y curves.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/text_out.h"
#include "core/model.h"
#include "solver/fd_solver.h"
#include "solver/iteration.h"

namespace {

using namespace kestra;
using namespace kestra::solver;

// A wall of N increments of 6 in on springs, held at its top, with a
// uniform load.
struct Wall {
  explicit Wall(int n)
      : N(n),
        EI(size(), 0.0),
        Q(size(), 0.0),
        S(size(), 0.0),
        T(size(), 0.0),
        R(size(), 0.0),
        P(size(), 0.0),
        w(size(), 0.0),
        code(size(), 1) {
    for (int j = 0; j <= N; ++j) {
      EI[static_cast<std::size_t>(j + 3)] = 2.0e10;
      S[static_cast<std::size_t>(j + 3)] = 500.0;
      Q[static_cast<std::size_t>(j + 3)] = 100.0;
    }
    code[2] = 3;  // slope held at station 0
    code[4] = 5;
    held.push_back(HeldPoint{0, 0.0, 0.0});
  }
  std::size_t size() const { return static_cast<std::size_t>(N + 7); }
  int N;
  std::vector<double> EI, Q, S, T, R, P, w;
  std::vector<int> code;
  std::vector<HeldPoint> held;
};

void solve_once(benchmark::State& state, int N) {
  Wall wall(N);
  FdWorkspace ws;
  const BeamTables t{wall.EI, wall.Q, wall.S, wall.T, wall.R, wall.P, wall.code};
  for (auto _ : state) {
    SolveFigures f = solve_beam(t, N, 6.0, wall.held, 1e-6, 1e9, wall.w, ws);
    benchmark::DoNotOptimize(f);
    benchmark::DoNotOptimize(wall.w.data());
  }
  state.SetComplexityN(N);
}

void BM_Solve407(benchmark::State& state) { solve_once(state, kMaxIncrements); }
BENCHMARK(BM_Solve407);

void BM_SolveByLength(benchmark::State& state) {
  solve_once(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_SolveByLength)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(407)
    ->Complexity(benchmark::oN);

// One iteration (set-up, soil springs of 400 generated-like curves of 33
// points chained down the wall, one solution, stiffness update) of a
// 407-increment wall.
void BM_Iteration400Curves(benchmark::State& state) {
  auto data = std::make_unique<ProblemData>();
  ControlData& c = data->control;
  c.KUNIT = 1;
  c.NI = kMaxIncrements;
  c.DH = 6.0;
  c.NWS = 1;
  c.NCS = 1;
  c.ITMAX = 1;
  c.TOL = 1e-6;
  c.YMAX = 1e9;
  data->wall_sections[1] = WallSection{0.0, kMaxIncrements * 6.0 / 12.0, 1};
  data->elastic[1] = ElasticStiffness{1.0, 2.0e10, 1.0, 2.0e10};
  for (int j = -3; j <= kMaxIncrements + 3; ++j) data->stations.code[j] = 1;
  for (int j = 1; j <= kMaxIncrements; ++j) data->stations.Q[j] = 100.0;
  for (int k = 1; k <= kMaxCurves; ++k) {
    Curve& cv = data->curves[k];
    cv.npts = 33;
    cv.chained = 1;
    cv.first_entry = cv.last_entry = 7 + k + 4;  // stations 8 .. 407
    for (int i = 0; i < 33; ++i) {
      const double y = (i - 16) * 0.1;
      cv.y[i] = y;
      cv.p[i] = -6.0 * 1000.0 * y / (1.0 + (y < 0 ? -y : y));
    }
  }
  data->curve_count = kMaxCurves;
  TextOut report, log;  // no files: records are dropped
  for (auto _ : state) {
    SolutionSummary s = iterate(*data, report, log);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_Iteration400Curves);

}  // namespace

BENCHMARK_MAIN();
