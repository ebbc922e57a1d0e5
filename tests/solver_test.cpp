// The linear solution of the wall against beam theory, the held deflections
// and slopes, the quantities derived from the deflections, and the stiffness
// of the stations from their wall sections.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/errors.h"
#include "core/text_out.h"
#include "core/model.h"
#include "solver/fd_solver.h"
#include "solver/stiffness.h"
#include "support/test_support.h"

namespace kestra::solver {
namespace {

// A wall of N increments of length h with uniform EI, its tables indexed by
// station from -3.
struct Beam {
  int N;
  double h;
  std::vector<double> EI, Q, S, T, R, P, w;
  std::vector<int> code;
  std::vector<HeldPoint> held;

  Beam(int n, double length, double ei)
      : N(n),
        h(length / n),
        EI(size(), 0.0),
        Q(size(), 0.0),
        S(size(), 0.0),
        T(size(), 0.0),
        R(size(), 0.0),
        P(size(), 0.0),
        w(size(), 0.0),
        code(size(), 1) {
    for (int j = 0; j <= N; ++j) at(EI, j) = ei;
  }
  std::size_t size() const { return static_cast<std::size_t>(N + 7); }
  template <class V>
  static typename V::value_type& at(V& v, int station) {
    return v[static_cast<std::size_t>(station + 3)];
  }
  double y(int station) const { return w[static_cast<std::size_t>(station + 3)]; }

  // Boundary codes as the reader of specified points sets them.
  void hold(int CASE, int sta, double deflection, double slope) {
    if (CASE == 2) {
      at(code, sta - 1) = 3;
      at(code, sta + 1) = 5;
    } else if (CASE >= 3) {
      at(code, sta - 1) = 3;
      at(code, sta) = 4;
      at(code, sta + 1) = 5;
    } else {
      at(code, sta) = 2;
    }
    held.push_back(HeldPoint{sta, deflection, slope});
  }
  // Uniform load q per unit length by the range rule: half at both ends.
  void uniform_load(double q) {
    for (int j = 0; j <= N; ++j) at(Q, j) = (j == 0 || j == N ? 0.5 : 1.0) * q * h;
  }
  SolveFigures solve(double TOL = 1e-12, double YMAX = 1e30) {
    BeamTables t{EI, Q, S, T, R, P, code};
    return solve_beam(t, N, h, held, TOL, YMAX, w);
  }
  DerivedQuantities derived(const std::vector<TorqueEntry>& torques = {}) const {
    return derive_quantities(w, EI, N, h, torques);
  }
};

double at(const std::vector<double>& v, int station) {
  return v[static_cast<std::size_t>(station + 3)];
}

// Cantilever held at the top (deflection and slope 0), a load P at the tip:
// the tip deflects P L^3 / (3 EI) as the increments get shorter. The held
// slope takes its restraining couple as two forces on the stations beside
// the top, so the error falls with the increment length (7 % at 10
// increments, halving with every halving of the increment).
TEST(FdSolver, CantileverTipDeflectionApproachesBeamTheory) {
  const double L = 120.0, EI = 2.0e7, Pload = 500.0;
  const double exact = Pload * L * L * L / (3.0 * EI);
  double previous_error = 1.0;
  for (int N : {10, 20, 40, 80, 160}) {
    Beam b(N, L, EI);
    b.hold(3, 0, 0.0, 0.0);
    Beam::at(b.Q, N) = Pload;
    b.solve();
    const double error = std::fabs(b.y(N) - exact) / exact;
    EXPECT_LT(error, 0.55 * previous_error) << "N = " << N;
    previous_error = error;
    EXPECT_EQ(b.y(0), 0.0);
    EXPECT_NEAR((b.y(1) - b.y(-1)) / (2.0 * b.h), 0.0, 1e-15);
    // Away from the held top the moment is the load times its lever.
    const DerivedQuantities d = b.derived();
    for (int j = 1; j <= N; ++j) {
      EXPECT_NEAR(at(d.moment, j), Pload * (L - j * b.h), 1e-6 * Pload * L) << j;
    }
  }
  EXPECT_LT(previous_error, 5e-3);
}

TEST(FdSolver, UnloadedWallHeldAtTheTopStaysStraight) {
  Beam b(20, 100.0, 1.0e6);
  b.hold(3, 0, 0.0, 0.0);
  b.solve();
  for (int j = -1; j <= 21; ++j) EXPECT_EQ(b.y(j), 0.0) << "station " << j;
}

// Simply supported at both ends under a uniform load: 5 q L^4 / (384 EI) at
// midspan, and the support reactions q L / 2.
TEST(FdSolver, SimplySupportedUniformLoadMatchesBeamTheory) {
  const double L = 200.0, EI = 3.0e8, q = 40.0;
  Beam b(40, L, EI);
  b.hold(1, 0, 0.0, 0.0);
  b.hold(1, 40, 0.0, 0.0);
  b.uniform_load(q);
  b.solve();
  const double exact = 5.0 * q * std::pow(L, 4) / (384.0 * EI);
  EXPECT_NEAR(b.y(20), exact, 2e-3 * exact);
  EXPECT_EQ(b.y(0), 0.0);
  EXPECT_EQ(b.y(40), 0.0);
  // Midspan moment q L^2 / 8 (sign: w'' < 0 under a positive load).
  const DerivedQuantities d = b.derived();
  EXPECT_NEAR(at(d.moment, 20), -q * L * L / 8.0, 1e-3 * q * L * L / 8.0);
  // The supports carry the load: net force at the held stations.
  EXPECT_NEAR(at(d.net, 0) + at(d.net, 40), -(q * L - 2.0 * 0.5 * q * b.h), 1e-6 * q * L);
}

// A long wall on linear springs k per unit length, loaded by P at its free
// top: y0 = 2 P beta / k and the largest moment 0.3224 P / beta.
TEST(FdSolver, LongWallOnLinearSpringsMatchesBeamOnElasticFoundation) {
  const double EI = 1.0e9, k = 1000.0, Pload = 100.0, L = 400.0;
  const double beta = std::pow(k / (4.0 * EI), 0.25);
  Beam b(400, L, EI);
  for (int j = 0; j <= b.N; ++j) Beam::at(b.S, j) = (j == 0 || j == b.N ? 0.5 : 1.0) * k * b.h;
  Beam::at(b.Q, 0) = Pload;
  b.solve();
  EXPECT_NEAR(b.y(0), 2.0 * Pload * beta / k, 2e-3 * 2.0 * Pload * beta / k);
  const DerivedQuantities d = b.derived();
  double largest = 0.0;
  for (int j = 0; j <= b.N; ++j) largest = std::max(largest, std::fabs(at(d.moment, j)));
  EXPECT_NEAR(largest, 0.3224 * Pload / beta, 2e-3 * 0.3224 * Pload / beta);
}

// Held deflections and slopes are met to rounding, wherever they are: a
// wall with no load and a held deflection d and slope theta at its top turns
// rigidly, w = d + theta x.
TEST(FdSolver, HeldDeflectionAndSlopeAreMetExactly) {
  struct Case {
    int CASE, sta;
    double deflection, slope;
  };
  for (const Case& c : {Case{3, 0, 0.25, 0.01}, Case{3, 7, -0.1, 0.002}, Case{3, 20, 0.5, -0.03}}) {
    Beam b(20, 100.0, 5.0e6);
    b.hold(c.CASE, c.sta, c.deflection, c.slope);
    b.solve();
    for (int j = -1; j <= 21; ++j) {
      EXPECT_NEAR(b.y(j), c.deflection + c.slope * (j - c.sta) * b.h, 1e-12)
          << "held at " << c.sta << ", station " << j;
    }
  }
}

TEST(FdSolver, HeldSlopeAloneAndDeflectionAloneUnderLoad) {
  // A loaded wall held by a slope at its top (stations -1 and 1) and a
  // deflection at its tip; the held values are met to rounding.
  Beam b(30, 150.0, 2.0e6);
  b.hold(2, 0, 0.0, 0.004);
  b.hold(2, 12, 0.0, -0.0015);
  b.hold(1, 30, -0.2, 0.0);
  b.uniform_load(3.0);
  Beam::at(b.Q, 5) = 40.0;
  b.solve();
  EXPECT_NEAR((b.y(1) - b.y(-1)) / (2.0 * b.h), 0.004, 1e-14);
  EXPECT_NEAR((b.y(13) - b.y(11)) / (2.0 * b.h), -0.0015, 1e-14);
  EXPECT_EQ(b.y(30), -0.2);

  Beam top(10, 50.0, 1.0e5);
  top.hold(1, 0, 0.125, 0.0);
  top.hold(3, 10, 0.0, 0.0);
  top.uniform_load(-2.0);
  top.solve();
  EXPECT_EQ(top.y(0), 0.125);
  EXPECT_EQ(top.y(10), 0.0);
}

// A wall without any stiffness: every pivot is zero, so every deflection is
// the held part only; the solution does not break down.
TEST(FdSolver, ZeroPivotGivesTheHeldPartOnly) {
  Beam b(6, 6.0, 0.0);
  b.hold(1, 3, 0.7, 0.0);
  Beam::at(b.Q, 2) = 10.0;
  b.solve();
  for (int j = -1; j <= 7; ++j) EXPECT_EQ(b.y(j), j == 3 ? 0.7 : 0.0) << "station " << j;
}

TEST(FdSolver, FiguresCompareWithThePreviousDeflections) {
  Beam b(10, 10.0, 1.0e4);
  b.hold(3, 0, 0.0, 0.0);
  Beam::at(b.Q, 10) = 1.0;
  SolveFigures first = b.solve(1e-3, 0.01);
  const double tip = b.y(10);
  EXPECT_EQ(first.largest_change, tip);
  int moved = 0, beyond = 0;
  for (int j = 0; j <= 10; ++j) {
    moved += b.y(j) > 1e-3;
    beyond += b.y(j) > 0.01;
  }
  EXPECT_EQ(first.changed, moved);
  EXPECT_EQ(first.exceeded, beyond);
  EXPECT_GT(beyond, 0);
  SolveFigures again = b.solve(1e-3, 0.01);
  EXPECT_EQ(again.changed, 0);
  EXPECT_LT(again.largest_change, 1e-12);
  EXPECT_EQ(again.exceeded, beyond);
}

// Slope and moment of a known deflected shape: w = c x^2 has slope 2 c x
// and moment 2 c EI.
TEST(FdSolver, DerivedSlopeAndMomentOfAParabola) {
  Beam b(8, 8.0, 300.0);
  const double c = 0.01;
  for (int j = -1; j <= 9; ++j) Beam::at(b.w, j) = c * j * j;
  const DerivedQuantities d = b.derived();
  for (int j = 0; j <= 8; ++j) {
    EXPECT_NEAR(at(d.slope, j), 2.0 * c * j, 1e-12);
    EXPECT_NEAR(at(d.moment, j), 2.0 * c * 300.0, 1e-9);
  }
  for (int j = 1; j <= 7; ++j) {
    EXPECT_NEAR(at(d.shear, j), 0.0, 1e-9);
    EXPECT_NEAR(at(d.net, j), 0.0, 1e-9);
  }
  EXPECT_EQ(at(d.moment, -1), 0.0);
}

// A couple T in the wall held at its top: the moment is T above the couple
// and zero below it, there is no shear, and no net load on the wall; the
// couple enters the equations as two opposite forces beside its station,
// which the torque list takes out of shear and net force. (The held top
// takes its own restraining couple the same way, at stations -1 and 1.)
TEST(FdSolver, TorqueCorrectionsRemoveTheCouplesForces) {
  const int N = 20, s = 10;
  const double couple = 600.0;
  Beam b(N, 40.0, 1.0e6);
  b.hold(3, 0, 0.0, 0.0);
  Beam::at(b.T, s) = couple;
  b.solve();
  const std::vector<TorqueEntry> torques{TorqueEntry{s, couple / (2.0 * b.h)}};
  const DerivedQuantities d = b.derived(torques);
  for (int j = 1; j < s; ++j) EXPECT_NEAR(at(d.moment, j), -couple, 1e-6) << j;
  for (int j = s + 1; j <= N; ++j) EXPECT_NEAR(at(d.moment, j), 0.0, 1e-6) << j;
  for (int j = 2; j <= N; ++j) {
    EXPECT_NEAR(at(d.shear, j), 0.0, 1e-6) << "shear at " << j;
    EXPECT_NEAR(at(d.net, j), 0.0, 1e-6) << "net force at " << j;
  }
  // Without the corrections the two forces show: -T/(2h) and T/(4h) beside.
  const DerivedQuantities raw = b.derived();
  EXPECT_NEAR(at(raw.shear, s), couple / (2.0 * b.h), 1e-6);
  EXPECT_NEAR(at(raw.shear, s - 1), couple / (4.0 * b.h), 1e-6);
  EXPECT_NEAR(at(raw.shear, s + 1), couple / (4.0 * b.h), 1e-6);
  EXPECT_NEAR(at(raw.net, s - 1), couple / (2.0 * b.h), 1e-6);
  EXPECT_NEAR(at(raw.net, s + 1), -couple / (2.0 * b.h), 1e-6);
}

TEST(FdSolver, TablesShorterThanTheGridAreRefused) {
  std::vector<double> shortv(5, 0.0), w(17, 0.0), ok(17, 0.0);
  std::vector<int> code(17, 1);
  BeamTables t{ok, ok, ok, ok, ok, shortv, code};
  EXPECT_THROW(solve_beam(t, 10, 1.0, {}, 1e-6, 1.0, w), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Stiffness of the stations from the wall sections.

std::unique_ptr<ProblemData> wall(int KUNIT, int NI, double DH) {
  auto d = std::make_unique<ProblemData>();
  d->control.KUNIT = KUNIT;
  d->control.NI = NI;
  d->control.DH = DH;
  d->control.NWS = 1;
  d->control.NCS = 1;
  return d;
}

double ei(const ProblemData& d, int j) { return d.stations.EI[j]; }

TEST(SectionStiffness, ElasticSectionsTopBottomAndTaper) {
  // English units: 12 in increments, depths in feet, so station j lies at
  // j ft. Section 1 from 0 to 4 ft prismatic, section 2 from 4 to 8 ft
  // tapered from 2000 to 1000; stations below 8 ft take the bottom value.
  auto d = wall(1, 10, 12.0);
  d->control.NWS = 2;
  d->control.NCS = 2;
  d->wall_sections[1] = WallSection{0.0, 4.0, 1};
  d->wall_sections[2] = WallSection{4.0, 8.0, 2};
  d->elastic[1] = ElasticStiffness{10.0, 300.0, 10.0, 300.0};
  d->elastic[2] = ElasticStiffness{20.0, 100.0, 5.0, 200.0};
  evaluate_stiffness(*d);
  const double expected[] = {3000, 3000, 3000, 3000, 3000, 1750, 1500, 1250, 1000, 1000, 1000};
  for (int j = 0; j <= 10; ++j) EXPECT_DOUBLE_EQ(ei(*d, j), expected[j]) << "station " << j;
  EXPECT_EQ(ei(*d, -1), 0.0);
  EXPECT_EQ(ei(*d, 11), 0.0);

  // SI: depths in metres, no conversion.
  auto si = wall(2, 4, 0.5);
  si->wall_sections[1] = WallSection{0.0, 2.0, 1};
  si->elastic[1] = ElasticStiffness{1.0, 100.0, 3.0, 100.0};
  evaluate_stiffness(*si);
  const double expected_si[] = {100, 150, 200, 250, 300};
  for (int j = 0; j <= 4; ++j) EXPECT_DOUBLE_EQ(ei(*si, j), expected_si[j]) << "station " << j;
}

TEST(SectionStiffness, LaterProblemWithoutWallSectionsUsesTheStoredOnes) {
  auto d = wall(2, 2, 1.0);
  d->control.NWS = 0;
  d->wall_section_count = 1;
  d->wall_sections[1] = WallSection{0.0, 2.0, 1};
  d->elastic[1] = ElasticStiffness{2.0, 5.0, 2.0, 5.0};
  evaluate_stiffness(*d);
  for (int j = 0; j <= 2; ++j) EXPECT_EQ(ei(*d, j), 10.0);
}

// Moment-curvature table: (0,0), (1e-4, 100), (3e-4, 200), (1e-3, 250).
TEST(SectionStiffness, NonlinearSecantFromTheMomentCurvatureTable) {
  const std::vector<MomentCurvaturePoint> table{
      {0.0, 0.0}, {100.0, 1e-4}, {200.0, 3e-4}, {250.0, 1e-3}};
  struct Case {
    double phi, expected;
  };
  for (const Case& c :
       {Case{0.0, 1.0e6}, Case{static_cast<double>(1.0e-8f), 1.0e6}, Case{0.5e-4, 1.0e6},
        Case{2e-4, 150.0 / 2e-4}, Case{3e-4, 200.0 / 3e-4},
        Case{5e-4, (200.0 + 2e-4 * 50.0 / 7e-4) / 5e-4}, Case{2e-3, 250.0 / 2e-3}}) {
    EXPECT_NEAR(secant_ei(table, c.phi, -1.0), c.expected, 1e-9 * c.expected) << c.phi;
  }
  // A one-point table: keeps the previous EI below its point.
  const std::vector<MomentCurvaturePoint> one{{100.0, 1e-3}};
  EXPECT_EQ(secant_ei(one, 5e-4, 42.0), 42.0);
  EXPECT_EQ(secant_ei(one, 2e-3, 42.0), 100.0 / 2e-3);
  EXPECT_EQ(secant_ei({}, 2e-3, 42.0), 42.0);
}

TEST(SectionStiffness, NonlinearSectionFollowsTheCurvatureOfTheDeflections) {
  // DH = 10: the deflections bend station 1 with curvature 2e-4 (0.02 over
  // 100) and stations 0 and 2 with 1e-4; station 3 is straight. The first
  // set is followed, not the second.
  auto d = wall(2, 3, 10.0);
  d->wall_sections[1] = WallSection{0.0, 30.0, 1};
  CrossSection& x = d->cross_sections[1];
  x.nonlinear = 1;
  x.nonlinear_type = 1;
  x.sets.push_back(MomentCurvatureSet{0.0, 0.0, 0, {{0.0, 0.0}, {100.0, 1e-4}, {200.0, 3e-4}}});
  x.sets.push_back(MomentCurvatureSet{0.0, 0.0, 0, {{0.0, 0.0}, {1.0, 1e-4}, {2.0, 3e-4}}});
  d->stations.w[1] = 0.01;
  evaluate_stiffness(*d);
  EXPECT_DOUBLE_EQ(ei(*d, 0), 1.0e6);
  EXPECT_DOUBLE_EQ(ei(*d, 1), 150.0 / 2e-4);
  EXPECT_DOUBLE_EQ(ei(*d, 2), 1.0e6);
  EXPECT_DOUBLE_EQ(ei(*d, 3), 1.0e6);

  // A type-10 section without sets follows its user table.
  auto u = wall(2, 0, 10.0);
  u->wall_sections[1] = WallSection{0.0, 20.0, 1};
  u->cross_sections[1].nonlinear = 1;
  u->cross_sections[1].nonlinear_type = 10;
  u->cross_sections[1].n9.nonlinear_ei_index = 3;
  u->user_ei[3].n = 2;
  u->user_ei[3].points[1] = {0.0, 0.0};
  u->user_ei[3].points[2] = {50.0, 1e-3};
  evaluate_stiffness(*u);
  EXPECT_DOUBLE_EQ(ei(*u, 0), 5.0e4);
}

TEST(SectionStiffness, SectionsThatCannotGiveAStiffnessEndTheAnalysis) {
  test::ScratchDir dir;
  struct Case {
    int cs, nonlinear;
    const char* message;
  };
  for (const Case& c :
       {Case{3, 0, "     ERROR -- WALL SECTION  1 USES CROSS SECTION    3, WHICH IS NOT DEFINED"},
        Case{21, 0, "     ERROR -- ELASTIC CROSS SECTION   21 IS NUMBERED ABOVE 20"},
        Case{2, 1, "     ERROR -- NONLINEAR CROSS SECTION    2 HAS NO MOMENT-CURVATURE TABLE"}}) {
    auto d = wall(2, 4, 1.0);
    d->control.NCS = 30;
    if (c.cs == 3) d->control.NCS = 2;
    d->wall_sections[1] = WallSection{0.0, 4.0, c.cs};
    d->cross_sections[c.cs > 0 && c.cs <= kMaxCrossSections ? c.cs : 1].nonlinear = c.nonlinear;
    TextOut report;
    ASSERT_TRUE(report.open((dir / "r.out").string()));
    EXPECT_THROW(check_sections(*d, report), AnalysisEnd);
    report.close();
    EXPECT_EQ(test::read_file(dir / "r.out"), std::string("\n\n") + c.message + "\n");
  }
}

}  // namespace
}  // namespace kestra::solver
