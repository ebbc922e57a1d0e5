// The nonlinear iteration: soil springs from the p-y curves, convergence,
// the deflection limit, the iteration limit, alternation and blending, the
// AASHTO hinge, and the monitoring rows of the iteration log.
#include "solver/iteration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/text_out.h"
#include "core/model.h"
#include "solver/results.h"
#include "support/test_support.h"

namespace kestra::solver {
namespace {

using Sink = test::TextSink;

// An elastic wall in SI units: one prismatic section over its length.
std::unique_ptr<ProblemData> elastic_wall(int N, double DH, double EI) {
  auto d = std::make_unique<ProblemData>();
  ControlData& c = d->control;
  c.KUNIT = 2;
  c.NI = N;
  c.DH = DH;
  c.NWS = 1;
  c.NCS = 1;
  c.ITMAX = 100;
  c.TOL = 1e-9;
  c.YMAX = 1e9;
  c.WSPC = 1.0;
  d->wall_sections[1] = WallSection{0.0, N * DH, 1};
  d->elastic[1] = ElasticStiffness{1.0, EI, 1.0, EI};
  for (int j = -3; j <= N + 3; ++j) d->stations.code[j] = 1;
  return d;
}

// A curve at a station: points (y, p) with p per unit length of wall; the
// table keeps p per station (p x DH).
void add_curve(ProblemData& d, int station, const std::vector<std::pair<double, double>>& pts,
               int chained) {
  Curve& c = d.curves[++d.curve_count];
  c.npts = static_cast<int>(pts.size());
  c.chained = chained;
  c.first_entry = c.last_entry = station + 4;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    c.y[i] = pts[i].first;
    c.p[i] = pts[i].second * d.control.DH;
  }
}

double soil(const SolutionSummary& s, int station) {
  return s.soil_reaction[static_cast<std::size_t>(station + 3)];
}

// ---------------------------------------------------------------------------
// Curves and soil springs.

TEST(CurveLine, SegmentOfTheDeflectionEndSegmentsExtended) {
  Curve c;
  c.npts = 4;
  const double y[] = {-1.0, 0.0, 1.0, 3.0}, p[] = {2.0, 0.0, -1.0, -2.0};
  for (int i = 0; i < 4; ++i) c.y[i] = y[i], c.p[i] = p[i];
  struct Case {
    double y, k, p, p0;
  };
  for (const Case& e :
       {Case{-4.0, -2.0, 8.0, 0.0}, Case{-0.5, -2.0, 1.0, 0.0}, Case{1.0, -1.0, -1.0, 0.0},
        Case{2.0, -0.5, -1.5, -0.5}, Case{5.0, -0.5, -3.0, -0.5}}) {
    const CurveLine l = curve_line(c, e.y);
    EXPECT_DOUBLE_EQ(l.k, e.k) << e.y;
    EXPECT_DOUBLE_EQ(l.p, e.p) << e.y;
    EXPECT_DOUBLE_EQ(l.p0, e.p0) << e.y;
  }
  // A vertical last segment gives no spring at all.
  Curve v;
  v.npts = 3;
  v.y[1] = 1.0, v.p[1] = -1.0, v.y[2] = 1.0, v.p[2] = -3.0;
  const CurveLine l = curve_line(v, 2.0);
  EXPECT_EQ(l.k, 0.0);
  EXPECT_EQ(l.p, 0.0);
  EXPECT_EQ(l.p0, 0.0);
}

// Straight curves p = p0 + k y with k = -2, -4, -6 and p0 = 1, 3, 5 at
// stations 10, 20, 30 of one chain: the end stations carry half, station 20
// the full value, the stations between a linear interpolation.
struct ChainCase {
  const char* name;
  int N;
  std::vector<std::pair<int, double>> S;  // station, expected working spring
};

TEST(SoilSprings, ChainOfCurvesHalfWeightsAtTheEnds) {
  const std::vector<ChainCase> cases{
      {"whole chain", 40, {{9, 0}, {10, 1.0}, {15, 3.0}, {20, 4.0}, {25, 5.0}, {30, 3.0}, {31, 0}}},
      {"cut at the tip", 25, {{10, 1.0}, {15, 3.0}, {20, 4.0}, {24, 4.8}, {25, 2.5}, {26, 0}}},
      {"second range below the tip", 20, {{10, 1.0}, {15, 3.0}, {20, 2.0}, {21, 0}}}};
  for (const ChainCase& cc : cases) {
    auto d = elastic_wall(cc.N, 2.0, 1.0);
    add_curve(*d, 10, {{-10.0, 21.0}, {10.0, -19.0}}, 1);
    add_curve(*d, 20, {{-10.0, 43.0}, {10.0, -37.0}}, 1);
    add_curve(*d, 30, {{-10.0, 65.0}, {10.0, -55.0}}, 1);
    const std::size_t n = static_cast<std::size_t>(cc.N + 7);
    std::vector<double> w(n, 0.0), Q(n, 0.0), S(n, 0.0), p(n, 0.0);
    TextOut report;
    add_soil_springs(*d, w, Q, S, p, report);
    for (auto [station, expected] : cc.S) {
      const std::size_t i = static_cast<std::size_t>(station + 3);
      // S' = -k x DH x weight; at y = 0 the load is the intercept and the
      // soil reaction per unit length p0 x weight.
      EXPECT_NEAR(S[i], expected * 2.0, 1e-12) << cc.name << ", station " << station;
      EXPECT_NEAR(p[i] * 2.0, Q[i], 1e-12) << cc.name << ", station " << station;
    }
  }
}

TEST(SoilSprings, InterceptsAndCurvesAboveTheExcavation) {
  auto d = elastic_wall(40, 1.0, 1.0);
  add_curve(*d, 10, {{-10.0, 21.0}, {10.0, -19.0}}, 1);
  add_curve(*d, 20, {{-10.0, 43.0}, {10.0, -37.0}}, 1);
  add_curve(*d, 30, {{-10.0, 65.0}, {10.0, -55.0}}, 1);
  const std::size_t n = 47;
  std::vector<double> w(n, 0.0), Q(n, 0.0), S(n, 0.0), p(n, 0.0);
  // Deflection 0.5 at station 15: p = 2 - 3 y there, half-way between the
  // curves of stations 10 and 20.
  w[15 + 3] = 0.5;
  TextOut report;
  add_soil_springs(*d, w, Q, S, p, report);
  EXPECT_DOUBLE_EQ(Q[10 + 3], 0.5);
  EXPECT_DOUBLE_EQ(Q[15 + 3], 2.0);
  EXPECT_DOUBLE_EQ(Q[20 + 3], 3.0);
  EXPECT_DOUBLE_EQ(Q[30 + 3], 2.5);
  EXPECT_DOUBLE_EQ(p[15 + 3], 2.0 - 3.0 * 0.5);

  // A curve above the excavation level (not chained) acts at its own station
  // with full weight; a chained pair after it forms its own range.
  auto u = elastic_wall(40, 1.0, 1.0);
  add_curve(*u, 5, {{-1.0, 7.0}, {1.0, -7.0}}, 0);
  add_curve(*u, 10, {{-1.0, 2.0}, {1.0, -2.0}}, 1);
  add_curve(*u, 12, {{-1.0, 2.0}, {1.0, -2.0}}, 1);
  std::vector<double> Q2(n, 0.0), S2(n, 0.0), p2(n, 0.0), w0(n, 0.0);
  add_soil_springs(*u, w0, Q2, S2, p2, report);
  EXPECT_DOUBLE_EQ(S2[5 + 3], 7.0);
  EXPECT_DOUBLE_EQ(S2[10 + 3], 1.0);
  EXPECT_DOUBLE_EQ(S2[11 + 3], 2.0);
  EXPECT_DOUBLE_EQ(S2[12 + 3], 1.0);
  EXPECT_EQ(S2[4 + 3] + S2[6 + 3] + S2[9 + 3] + S2[13 + 3], 0.0);
}

// A single curve below the excavation (chained, with no curve after it to
// pair with) acts alone at its station with full weight instead of being
// lost; the last curve of a chain keeps its half.
TEST(SoilSprings, LoneChainedCurveActsAtItsStation) {
  auto d = elastic_wall(40, 1.0, 1.0);
  add_curve(*d, 5, {{-1.0, 7.0}, {1.0, -7.0}}, 0);
  add_curve(*d, 15, {{-1.0, 3.0}, {1.0, -3.0}}, 1);
  std::vector<double> w(47, 0.0), Q(47, 0.0), S(47, 0.0), p(47, 0.0);
  TextOut report;
  add_soil_springs(*d, w, Q, S, p, report);
  EXPECT_DOUBLE_EQ(S[5 + 3], 7.0);
  EXPECT_DOUBLE_EQ(S[15 + 3], 3.0);
  double total = 0.0;
  for (double v : S) total += v;
  EXPECT_DOUBLE_EQ(total, 10.0);
}

TEST(SoilSprings, ChainOutOfStationOrderEndsTheAnalysis) {
  auto d = elastic_wall(40, 1.0, 1.0);
  add_curve(*d, 20, {{-1.0, 1.0}, {1.0, -1.0}}, 1);
  add_curve(*d, 10, {{-1.0, 1.0}, {1.0, -1.0}}, 1);
  std::vector<double> w(47, 0.0), Q(47, 0.0), S(47, 0.0), p(47, 0.0);
  Sink report;
  EXPECT_THROW(add_soil_springs(*d, w, Q, S, p, report.out), AnalysisEnd);
  EXPECT_EQ(report.text(), "\n\n     ERROR STOP -- STATIONS NOT IN ORDER\n");
}

TEST(SoilSprings, CurveWithoutASegmentEndsTheAnalysis) {
  auto d = elastic_wall(10, 1.0, 1.0);
  add_curve(*d, 2, {{-1.0, 1.0}, {1.0, -1.0}}, 0);
  add_curve(*d, 4, {{0.0, 0.0}}, 0);
  Sink report, log;
  EXPECT_THROW(iterate(*d, report.out, log.out), AnalysisEnd);
  EXPECT_EQ(report.text(),
            "\n\n     ERROR -- P-Y CURVE   2 HAS   1 POINTS; FROM 2 TO 34 ARE ALLOWED\n");
}

// ---------------------------------------------------------------------------
// Converged solutions against theory.

// A long wall on straight user curves p = -k y (chained from the top to the
// tip), loaded by P at its top: y0 = 2 P beta / k and the largest moment
// 0.3224 P / beta. A linear problem converges at the third iteration.
TEST(Iteration, LongWallOnStraightCurvesMatchesBeamOnElasticFoundation) {
  const double EI = 1.0e9, k = 1000.0, Pload = 100.0;
  auto d = elastic_wall(400, 1.0, EI);
  add_curve(*d, 0, {{-100.0, 100.0 * k}, {100.0, -100.0 * k}}, 1);
  add_curve(*d, 400, {{-100.0, 100.0 * k}, {100.0, -100.0 * k}}, 1);
  d->stations.Q[0] = Pload;
  Sink report, log;
  const SolutionSummary s = iterate(*d, report.out, log.out);
  EXPECT_EQ(s.outcome, IterationOutcome::converged);
  EXPECT_EQ(s.iterations, 3);
  const double beta = std::pow(k / (4.0 * EI), 0.25);
  EXPECT_NEAR(d->stations.w[0], 2.0 * Pload * beta / k, 2e-3 * 2.0 * Pload * beta / k);
  const WallResults r = compute_results(*d, s.soil_reaction);
  double largest = 0.0;
  for (const StationRow& row : r.stations) largest = std::max(largest, std::fabs(row.MOMENT));
  EXPECT_NEAR(largest, 0.3224 * Pload / beta, 2e-3 * 0.3224 * Pload / beta);
  // Soil reaction -k y per unit length, half at the ends of the chain.
  for (int j = 1; j < 400; j += 37) EXPECT_NEAR(soil(s, j), -k * d->stations.w[j], 1e-9) << j;
  EXPECT_NEAR(soil(s, 0), -0.5 * k * d->stations.w[0], 1e-9);
}

// Elastic-plastic curves at every station (not chained: each acts at its own
// station): p = -k y up to the ultimate resistance pu, then pu. The wall
// loaded at its top yields near the top; at convergence every station's
// soil reaction is the curve's value at its deflection, and the loads, the
// tie-back and the soil are in equilibrium.
TEST(Iteration, NonlinearCurvesConvergeToTheCurveValuesInEquilibrium) {
  const double k = 200.0, yu = 0.02, pu = k * yu, DH = 0.5;
  const int N = 60;
  auto d = elastic_wall(N, DH, 2.0e4);
  d->control.HW = 1000.0;
  for (int j = 0; j <= N; ++j) add_curve(*d, j, {{-5.0, pu}, {-yu, pu}, {yu, -pu}, {5.0, -pu}}, 0);
  d->stations.Q[0] = 12.0;
  d->stations.Q[3] = 5.0;
  d->stations.S[8] = 300.0;  // a tie-back spring with its prestress load
  d->stations.Q[8] = -2.0;
  d->stations.T[5] = 4.0;  // a couple
  Sink report, log;
  const SolutionSummary s = iterate(*d, report.out, log.out);
  ASSERT_EQ(s.outcome, IterationOutcome::converged);
  EXPECT_GT(s.iterations, 3);

  int yielded = 0;
  double force = 0.0, moment = 0.0, scale = 0.0;
  for (int j = 0; j <= N; ++j) {
    const double y = d->stations.w[j];
    yielded += std::fabs(y) > yu;
    const double curve = std::fabs(y) <= yu ? -k * y : (y > 0 ? -pu : pu);
    EXPECT_NEAR(soil(s, j), curve, k * 1e-8) << "station " << j;
    const double f = d->stations.Q[j] - d->stations.S[j] * y + soil(s, j) * DH;
    force += f;
    moment += f * j * DH;
    scale += std::fabs(f);
  }
  EXPECT_GT(yielded, 2);
  moment -= d->stations.T[5];
  EXPECT_NEAR(force, 0.0, 1e-7 * scale);
  EXPECT_NEAR(moment, 0.0, 1e-7 * scale * N * DH);
}

// A wall held at both ends on nonlinear soil: the node reactions (net force
// per station at the held points) balance the loads and the soil, in force
// and in moment.
TEST(Iteration, NodeReactionsBalanceLoadsAndSoil) {
  const double DH = 0.25;
  const int N = 40;
  auto d = elastic_wall(N, DH, 5.0e3);
  for (int j = 0; j <= N; j += 10) {
    add_curve(*d, j, {{-1.0, 3.0}, {-0.01, 1.0}, {0.0, 0.0}, {0.01, -1.0}, {1.0, -3.0}}, 1);
  }
  for (int j = 0; j <= N; ++j) d->stations.Q[j] = (j == 0 || j == N ? 0.5 : 1.0) * 8.0 * DH;
  d->stations.Q[13] += 3.0;
  d->specified_count = 2;
  d->specified[1] = SpecifiedPoint{0, 1, 0.0, 0.0};
  d->specified[2] = SpecifiedPoint{N, 1, 0.004, 0.0};
  d->stations.code[0] = 2;
  d->stations.code[N] = 2;
  Sink report, log;
  const SolutionSummary s = iterate(*d, report.out, log.out);
  ASSERT_EQ(s.outcome, IterationOutcome::converged);
  EXPECT_EQ(d->stations.w[N], 0.004);
  const WallResults r = compute_results(*d, s.soil_reaction);
  ASSERT_EQ(r.nodes.size(), 2u);
  double force = 0.0, moment = 0.0, scale = 0.0;
  for (int j = 1; j < N; ++j) {
    const double f = d->stations.Q[j] + soil(s, j) * DH;
    force += f;
    moment += f * j * DH;
    scale += std::fabs(f);
  }
  for (const NodeRow& n : r.nodes) {
    force += n.force;
    moment += n.force * n.station * DH;
  }
  EXPECT_NEAR(force, 0.0, 1e-6 * scale);
  EXPECT_NEAR(moment, 0.0, 1e-6 * scale * N * DH);
}

// ---------------------------------------------------------------------------
// Iteration control, with a wall that moves as a rigid body: a uniform load
// and the same curve at both ends of a chain. The curve's two segments point
// at each other: from a deflection on the first segment the solution is 2,
// from one on the second it is -1, so the iteration alternates 2, -1, 2, ...
std::unique_ptr<ProblemData> alternating_wall(int ITMAX) {
  auto d = elastic_wall(4, 1.0, 1.0e3);
  d->control.ITMAX = ITMAX;
  d->control.TOL = 1e-6;
  d->control.YMAX = 100.0;
  for (int j = 0; j <= 4; ++j) d->stations.Q[j] = (j == 0 || j == 4) ? 1.0 : 2.0;
  const std::vector<std::pair<double, double>> pts{{-10.0, 10.0}, {1.0, -1.0}, {10.0, 3.5}};
  add_curve(*d, 0, pts, 1);
  add_curve(*d, 4, pts, 1);
  return d;
}

const std::string kMonitoringHeading =
    "\n\n     ITERATION MONITORING\n     --------------------\n\n"
    "    ITER     NODES      MAX. CHANGE     DEF.        DEF.        DEF.        DEF. \n"
    "            EXC. TOL.    DEFLECTION    NODE 0      NODE 1      NODE 2      NODE 3\n"
    "    ----    ---------   -----------    ------      ------      ------      ------\n";

TEST(Iteration, MonitoringRowsInTheLog) {
  auto d = alternating_wall(2);
  Sink report, log;
  const SolutionSummary s = iterate(*d, report.out, log.out);
  EXPECT_EQ(s.outcome, IterationOutcome::not_closed);
  EXPECT_EQ(s.iterations, 2);
  EXPECT_EQ(log.text(), kMonitoringHeading +
                            "      1         5         2.000E+00   2.000E+00   2.000E+00   "
                            "2.000E+00   2.000E+00\n"
                            "      2         5         3.000E+00  -1.000E+00  -1.000E+00  "
                            "-1.000E+00  -1.000E+00\n");
  EXPECT_EQ(report.text(), "");
}

TEST(Iteration, ShortWallLeavesTheColumnsBelowItsTipBlank) {
  // Two increments held at 0.5 at the top and 0.1 at the tip: a straight
  // wall, 0.3 at station 1.
  auto d = elastic_wall(2, 1.0, 1.0e3);
  d->control.ITMAX = 1;
  d->control.TOL = 1e-3;
  d->specified_count = 2;
  d->specified[1] = SpecifiedPoint{0, 1, 0.5, 0.0};
  d->specified[2] = SpecifiedPoint{2, 1, 0.1, 0.0};
  d->stations.code[0] = 2;
  d->stations.code[2] = 2;
  Sink report, log;
  iterate(*d, report.out, log.out);
  const std::vector<std::string> lines = test::split_lines(log.text());
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[8],
            "      1         3         5.000E-01   3.000E-01   1.000E-01" + std::string(24, ' '));
}

TEST(Iteration, NoIterationRequestedSolvesOnceAtZeroDeflection) {
  auto d = alternating_wall(0);
  d->control.YMAX = 1.0;  // not applied without iterations
  Sink report, log;
  const SolutionSummary s = iterate(*d, report.out, log.out);
  EXPECT_EQ(s.outcome, IterationOutcome::converged);
  EXPECT_EQ(s.iterations, 0);
  for (int j = 0; j <= 4; ++j) EXPECT_NEAR(d->stations.w[j], 2.0, 1e-9);
  EXPECT_EQ(log.text(), kMonitoringHeading + "\n" + std::string(20, ' ') + "\n");
}

TEST(Iteration, DeflectionLimitStopsAfterTheRowOfThatIteration) {
  auto d = alternating_wall(100);
  d->control.YMAX = 1.5;
  Sink report, log;
  const SolutionSummary s = iterate(*d, report.out, log.out);
  EXPECT_EQ(s.outcome, IterationOutcome::deflection_exceeded);
  EXPECT_EQ(s.iterations, 1);
  EXPECT_EQ(s.exceeded, 5);
  EXPECT_EQ(test::split_lines(log.text()).size(), 9u);
}

// A load that is no finite number gives deflections that are none either:
// they end the iteration as not finite. A NaN passed every closure test
// (every comparison with it is false) and was reported as converged; an
// infinity passed for a deflection beyond YMAX.
TEST(Iteration, DeflectionsThatAreNoNumbersAreNotASolution) {
  for (double load : {std::nan(""), HUGE_VAL}) {
    SCOPED_TRACE(load);
    for (int itmax : {0, 100}) {
      auto d = elastic_wall(20, 0.5, 1.0e4);
      d->control.ITMAX = itmax;
      d->stations.Q[10] = load;
      Sink report, log;
      const SolutionSummary s = iterate(*d, report.out, log.out);
      EXPECT_EQ(s.outcome, IterationOutcome::not_finite) << itmax;
    }
  }
}

// A linear wall: the second solution repeats the first, but convergence is
// never declared before the third iteration; at a limit of 1 or 2 the last
// change count decides.
TEST(Iteration, ConvergenceNotBeforeTheThirdIteration) {
  struct Case {
    int ITMAX;
    IterationOutcome outcome;
    int iterations;
  };
  for (const Case& c :
       {Case{1, IterationOutcome::not_closed, 1}, Case{2, IterationOutcome::converged, 2},
        Case{10, IterationOutcome::converged, 3}}) {
    auto d = elastic_wall(10, 1.0, 1.0e4);
    d->control.ITMAX = c.ITMAX;
    for (int j = 0; j <= 10; ++j) d->stations.S[j] = 50.0;
    d->stations.Q[0] = 3.0;
    Sink report, log;
    const SolutionSummary s = iterate(*d, report.out, log.out);
    EXPECT_EQ(s.outcome, c.outcome) << "ITMAX " << c.ITMAX;
    EXPECT_EQ(s.iterations, c.iterations) << "ITMAX " << c.ITMAX;
  }
}

// From the 41st iteration an alternating state is blended with the one
// before it: 2 and -1 give 0.5 at the first blending (weight 0.5); the next
// alternation is found at the 45th iteration, blended with weight 0.25:
// 0.25 x (-1) + 0.75 x 2 = 1.25.
TEST(Iteration, AlternationIsBlended) {
  struct Case {
    int ITMAX;
    double w;
  };
  for (const Case& c : {Case{40, -1.0}, Case{41, 0.5}, Case{44, 2.0}, Case{45, 1.25}}) {
    auto d = alternating_wall(c.ITMAX);
    Sink report, log;
    const SolutionSummary s = iterate(*d, report.out, log.out);
    EXPECT_EQ(s.outcome, IterationOutcome::not_closed);
    EXPECT_EQ(s.iterations, c.ITMAX);
    for (int j = 0; j <= 4; ++j) {
      EXPECT_NEAR(d->stations.w[j], c.w, 1e-9) << "ITMAX " << c.ITMAX << ", station " << j;
    }
  }
  // Left alone for thousands of iterations the blending goes on with weights
  // inside (0, 1): the deflections stay between the two states.
  auto d = alternating_wall(3000);
  Sink report, log;
  const SolutionSummary s = iterate(*d, report.out, log.out);
  EXPECT_EQ(s.outcome, IterationOutcome::not_closed);
  for (int j = 0; j <= 4; ++j) {
    EXPECT_GE(d->stations.w[j], -1.0 - 1e-9);
    EXPECT_LE(d->stations.w[j], 2.0 + 1e-9);
  }
}

TEST(Blending, WeightsAreTheMidpointsOfFinerHalvings) {
  const double expected[] = {0.5,    0.25,   0.75,   0.125,  0.375,  0.625,  0.875,  0.0625,
                             0.1875, 0.3125, 0.4375, 0.5625, 0.6875, 0.8125, 0.9375, 0.03125};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(blending_weight(c), expected[c]) << "c = " << c;
  EXPECT_EQ(blending_weight(126), 63.5 / 64.0);
  // From the 128th blending on the halving goes on: 1/256, ... 255/256,
  // then 1/512: never 1 or more.
  EXPECT_EQ(blending_weight(127), 0.5 / 128.0);
  EXPECT_EQ(blending_weight(254), 127.5 / 128.0);
  EXPECT_EQ(blending_weight(255), 0.5 / 256.0);
  for (int c = 127; c < 5000; ++c) {
    const double w = blending_weight(c);
    ASSERT_GT(w, 0.0) << c;
    ASSERT_LT(w, 1.0) << c;
  }
}

// AASHTO hinge: no moment at the tie-backs below the top one. The wall hangs
// on two tie-back springs and is held at its tip.
TEST(Iteration, HingeAtTheLowerTieBacks) {
  struct Case {
    int NTB, KHINGE;
    bool hinge_at_12;
  };
  for (const Case& c : {Case{2, 1, true}, Case{2, 0, false}, Case{1, 1, false}}) {
    auto d = elastic_wall(20, 1.0, 1.0e4);
    d->control.NTB = c.NTB;
    d->control.KHINGE = c.KHINGE;
    d->tie_backs[1].station = 5;
    d->tie_backs[2].station = 12;
    d->stations.S[5] = d->stations.S[12] = 1000.0;
    for (int j = 0; j <= 20; ++j) d->stations.Q[j] = 1.0;
    d->specified_count = 1;
    d->specified[1] = SpecifiedPoint{20, 1, 0.0, 0.0};
    d->stations.code[20] = 2;
    Sink report, log;
    const SolutionSummary s = iterate(*d, report.out, log.out);
    ASSERT_EQ(s.outcome, IterationOutcome::converged);
    const WallResults r = compute_results(*d, s.soil_reaction);
    EXPECT_EQ(d->stations.EI[5], 1.0e4);
    EXPECT_GT(std::fabs(r.stations[5].MOMENT), 1.0);
    if (c.hinge_at_12) {
      EXPECT_EQ(d->stations.EI[12], 0.0);
      EXPECT_EQ(r.stations[12].MOMENT, 0.0);
    } else {
      EXPECT_EQ(d->stations.EI[12], 1.0e4);
      EXPECT_GT(std::fabs(r.stations[12].MOMENT), 1.0);
    }
  }
}

}  // namespace
}  // namespace kestra::solver
