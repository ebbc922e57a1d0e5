// The results section of the report: heading, failure warnings, and the
// station, restraint, tie-back and node tables, character for character, for
// deflections set by hand (the expected numbers follow from the difference
// formulas: slope (w+ - w-) / 2h, moment EI (w- - 2w + w+) / h^2, shear and
// net force from the moments, with the torque-list corrections; at the held
// top station the shear of the wall below it, V + NET / 2).
#include "output/results_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/text_out.h"
#include "core/units.h"
#include "core/model.h"
#include "solver/iteration.h"
#include "support/test_support.h"

namespace kestra::output {
namespace {

using Sink = test::TextSink;

// English units, two increments of 6 in, EI 36000 lb-in2. Deflections
// 0.625, 0.25, 0.125, 0.375, 0.75 at stations -1..3 give the moments 250,
// 375, 125 at stations 0..2; a couple of 60 at station 1 (T / 2h = 5).
std::unique_ptr<ProblemData> english_wall() {
  auto d = std::make_unique<ProblemData>();
  ControlData& c = d->control;
  c.KUNIT = 1;
  c.NI = 2;
  c.DH = 6.0;
  c.WSPC = 96.0;
  c.NWS = 1;  // the wall data, with its distributed loads, are this problem's
  c.NTB = 2;
  c.NSDS = 1;
  const double w[] = {0.625, 0.25, 0.125, 0.375, 0.75};
  for (int j = -1; j <= 3; ++j) d->stations.w[j] = w[j + 1];
  for (int j = 0; j <= 2; ++j) d->stations.EI[j] = 36000.0;
  d->torques.push_back(TorqueEntry{1, 5.0});
  d->support_count = 1;
  d->supports[1] = Support{0, 1, 100.0, 50.0};
  TieBack& t1 = d->tie_backs[1];
  t1.depth = 0.5, t1.station = 1, t1.angle = 0.0, t1.spacing = 8.0;
  t1.stiffness = 5000.0, t1.prestress_load = -1000.0;
  TieBack& t2 = d->tie_backs[2];
  t2.depth = 1.0, t2.station = 2, t2.angle = 60.0, t2.spacing = 4.0;
  t2.stiffness = 2000.0, t2.prestress_load = -500.0;
  d->specified_count = 1;
  d->specified[1] = SpecifiedPoint{0, 1, 0.25, 0.0};
  return d;
}

solver::SolutionSummary converged(int iterations, int N, std::initializer_list<double> soil) {
  solver::SolutionSummary s;
  s.outcome = IterationOutcome::converged;
  s.iterations = iterations;
  s.soil_reaction.assign(static_cast<std::size_t>(N + 7), 0.0);
  std::size_t i = 3;
  for (double v : soil) s.soil_reaction[i++] = v;
  return s;
}

TEST(ResultsReport, EnglishTablesCharacterForCharacter) {
  auto d = english_wall();
  ResultsStore store;
  Sink report, log;
  const bool failed = write_results(converged(7, 2, {0.0, -1.5, -3.0}), *d, store, report.out,
                                    log.out, unit_labels(1));
  EXPECT_FALSE(failed);
  const std::string expected =
      "\n"
      "\n"
      "     RESULTS\n"
      "     -------\n"
      "     NUMBER OF ITERATIONS :   7\n"
      "\n"
      "   STA I      X         DEFL.       SLOPE      MOMENT      SHEAR    SOIL_REACT "
      "NET_FORCE/STA    EI\n"
      "             FT          IN          RAD      LBS-IN        LBS       LBS/IN        LBS"
      "      LBS-IN**2\n"
      "   ------    ----        ----       -----      ------      ------    ---------   "
      "---------   ---------\n"
      "     0   0.000E+00   2.500E-01  -4.167E-02   2.500E+02   1.583E+01   0.000E+00  "
      "-2.583E+01   3.600E+04\n"
      "     1   5.000E-01   1.250E-01   1.042E-02   3.750E+02  -1.542E+01  -1.500E+00  "
      "-6.250E+01   3.600E+04\n"
      "     2   1.000E+00   3.750E-01   5.208E-02   1.250E+02  -3.375E+01  -3.000E+00   "
      "2.583E+01   3.600E+04\n"
      "\n"
      "\n"
      "     LATERAL AND ROTATIONAL RESTRAINT RESULTS\n"
      "     ----------------------------------------\n"
      "\n"
      "     STA         X             FORCE           MOMENT\n"
      "                FT              LBS           LBS- IN\n"
      "    -----    ---------       ---------       ---------\n"
      "       0     0.000E+00       1.2500E+01      -1.0417E+00\n"
      "       1     5.000E-01       6.2500E+00       2.6042E-01\n"
      "\n"
      "\n"
      "     TIE BACK RESULTS\n"
      "     ----------------\n"
      "\n"
      "     N     STA         X        HOR.FORCE/STA.     FORCE/STA.     FORCE/TIE BACK\n"
      "                      FT            LBS               LBS               LBS\n"
      "   -----  -----    --------     --------------   --------------   --------------\n"
      "     1      1     5.000E-01      -1.6250E+03      -1.6250E+03      -1.6250E+03\n"
      "     2      2     1.000E+00      -1.2500E+03      -2.5000E+03      -1.2500E+03\n"
      "\n"
      "\n"
      "     NODE REACTIONS\n"
      "     --------------\n"
      "\n"
      "     N     STA         X            FORCE    \n"
      "                      FT            LBS\n"
      "   -----  -----    --------    --------------\n"
      "     1      0     0.000E+00      -2.5833E+01\n"
      "\n"
      "\n"
      "     REACTIONS AT SPECIFIED DEFLECTIONS AND SLOPES\n"
      "     ---------------------------------------------\n"
      "\n"
      "     N     STA         X            FORCE           COUPLE\n"
      "                      FT            LBS            LBS- IN\n"
      "   -----  -----    --------    --------------   --------------\n"
      "     1      0     0.000E+00      -2.0833E+01       0.0000E+00\n";
  EXPECT_EQ(test::first_difference(expected, report.text()), "");
  EXPECT_EQ(log.text(), "");
}

TEST(ResultsReport, ConvergedSolutionFillsTheStoreForThePlotFile) {
  auto d = english_wall();
  ResultsStore store;
  Sink report, log;
  write_results(converged(7, 2, {0.0, -1.5, -3.0}), *d, store, report.out, log.out, unit_labels(1));
  // Stations 0..N+1, positions in inches as the grid has them.
  ASSERT_EQ(store.rows.size(), 4u);
  EXPECT_EQ(store.reported_rows(), 3);
  EXPECT_EQ(store.rows[2].X, 12.0);
  EXPECT_EQ(store.rows[3].X, 18.0);
  EXPECT_EQ(store.rows[1].MOMENT, 375.0);
  EXPECT_EQ(store.rows[1].SOIL_REACT, -1.5);
  EXPECT_EQ(store.rows[3].DEFL, 0.75);
  EXPECT_EQ(store.rows[3].EI, 0.0);
  // Below the tip: no moment; net force (M2 - 2 M3 + M4) / h = 125 / 6.
  EXPECT_EQ(store.rows[3].MOMENT, 0.0);
  EXPECT_DOUBLE_EQ(store.rows[3].NET, 125.0 / 6.0);
  ASSERT_EQ(store.tie_backs.size(), 2u);
  EXPECT_EQ(store.tie_backs[0].horizontal, -1625.0);
  EXPECT_NEAR(store.tie_backs[1].force, -2500.0, 0.05);
  EXPECT_NEAR(d->tie_backs[2].computed_force, -1250.0, 0.05);
  EXPECT_EQ(d->tie_backs[1].computed_force, -1625.0);
}

// A later problem that reads no wall data (NWS 0) has no distributed loads:
// the couple an earlier problem left in the torque list is not in its tables
// and must not correct its shear and net force. Station 0 then shows the
// plain differences: V = (375 - 0) / 12 and NET = (0 - 500 + 375) / 6; the
// station is held, so its shear is that of the wall below it, V + NET / 2.
TEST(ResultsReport, TorqueListOfAnEarlierProblemIsNotApplied) {
  auto d = english_wall();
  const solver::SolutionSummary s = converged(7, 2, {0.0, 0.0, 0.0});
  const solver::WallResults with_loads = solver::compute_results(*d, s.soil_reaction);
  EXPECT_DOUBLE_EQ(with_loads.stations[0].SHEAR, 375.0 / 12.0 - 2.5 + (-125.0 / 6.0 - 5.0) / 2.0);
  EXPECT_DOUBLE_EQ(with_loads.nodes[0].force, -125.0 / 6.0 - 5.0);
  d->control.NWS = 0;
  const solver::WallResults later = solver::compute_results(*d, s.soil_reaction);
  EXPECT_DOUBLE_EQ(later.stations[0].SHEAR, 375.0 / 12.0 - 125.0 / 12.0);
  EXPECT_DOUBLE_EQ(later.stations[1].SHEAR, -125.0 / 12.0);
  EXPECT_DOUBLE_EQ(later.stations[0].NET, -125.0 / 6.0);
  EXPECT_DOUBLE_EQ(later.nodes[0].force, -125.0 / 6.0);
}

// SI: metres and kilonewtons; without supports, tie-backs or held points
// only the station table is written. The head shows the shear of the wall
// below it: the mean 1000 plus half the net force 10000 there.
TEST(ResultsReport, SiTableAlone) {
  auto d = std::make_unique<ProblemData>();
  d->control.KUNIT = 2;
  d->control.NI = 1;
  d->control.DH = 0.5;
  const double w[] = {-0.5, 0.25, 0.5, 1.0};
  for (int j = -1; j <= 2; ++j) d->stations.w[j] = w[j + 1];
  d->stations.EI[0] = d->stations.EI[1] = 1000.0;
  ResultsStore store;
  Sink report, log;
  write_results(converged(3, 1, {0.0, -2.5}), *d, store, report.out, log.out, unit_labels(-1));
  const std::string expected =
      "\n"
      "\n"
      "     RESULTS\n"
      "     -------\n"
      "     NUMBER OF ITERATIONS :   3\n"
      "\n"
      "   STA I      X         DEFL.       SLOPE      MOMENT      SHEAR    SOIL_REACT "
      "NET_FORCE/STA    EI\n"
      "              M           M          RAD       KN- M         KN        KN/ M         KN"
      "       KN- M**2\n"
      "   ------    ----        ----       -----      ------      ------    ---------   "
      "---------   ---------\n"
      "     0   0.000E+00   2.500E-01   1.000E+00  -2.000E+03   6.000E+03   0.000E+00   "
      "1.000E+04   1.000E+03\n"
      "     1   5.000E-01   5.000E-01   7.500E-01   1.000E+03   2.000E+03  -2.500E+00  "
      "-8.000E+03   1.000E+03\n";
  EXPECT_EQ(test::first_difference(expected, report.text()), "");
  EXPECT_EQ(store.rows.size(), 3u);
}

TEST(ResultsReport, NeutralUnitsKeepPositionsUnconverted) {
  auto d = std::make_unique<ProblemData>();
  d->control.KUNIT = 3;
  d->control.NI = 1;
  d->control.DH = 12.0;
  ResultsStore store;
  Sink report, log;
  write_results(converged(0, 1, {}), *d, store, report.out, log.out, unit_labels(0));
  const auto lines = test::split_lines(report.text());
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(
      lines[7],
      "              L           L          RAD        F- L          F         F/ L          F"
      "        F- L**2");
  EXPECT_EQ(lines[10].substr(0, 18), "     1   1.200E+01");
}

TEST(ResultsReport, WarningsReplaceTheTablesInReportAndLog) {
  struct Case {
    IterationOutcome outcome;
    int iterations, exceeded;
    std::string count, warning;
  };
  const std::vector<Case> cases{
      {IterationOutcome::deflection_exceeded, 4, 12, "   4",
       "\n     ***** MAX ALLOWABLE DEFLECTION EXCEEDED AT ***  12  *** STATIONS *****\n"},
      {IterationOutcome::not_finite, 3, 0, "   3",
       "\n     ***** SOLUTION NOT FINITE *****\n"
       "     ***** A DEFLECTION OR A RESULT IS NOT A FINITE NUMBER: CHECK THE STIFFNESS, SPRINGS "
       "AND LOADS *****\n"},
      {IterationOutcome::not_closed, 100, 0, " 100",
       "\n     ***** MAXIMUM NUMBER OF ITERATIONS  REACHED *****\n"
       "     ***** SOLUTION NOT CLOSED WITHIN SPECIFIED TOLERANCE *****\n"}};
  for (const Case& c : cases) {
    auto d = english_wall();
    ResultsStore store;
    store.rows.resize(9);  // an earlier problem's results stay for the plot file
    solver::SolutionSummary s;
    s.outcome = c.outcome;
    s.iterations = c.iterations;
    s.exceeded = c.exceeded;
    Sink report, log;
    EXPECT_TRUE(write_results(s, *d, store, report.out, log.out, unit_labels(1)));
    EXPECT_EQ(report.text(), "\n\n     RESULTS\n     -------\n     NUMBER OF ITERATIONS :" +
                                 c.count + "\n" + c.warning);
    EXPECT_EQ(log.text(), c.warning);
    EXPECT_EQ(store.rows.size(), 9u);
    EXPECT_EQ(d->tie_backs[1].computed_force, 0.0);
  }
}

}  // namespace
}  // namespace kestra::output
