// What a held point does to the wall: the force of a held deflection and the
// couple of a held slope, the moment and shear the results show at and next
// to a held station, and the forces of support ranges. Checked against
// statics and against the closed form of a beam on an elastic foundation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "core/list_reader.h"
#include "core/station_grid.h"
#include "core/text_out.h"
#include "input/deflections.h"
#include "solver/iteration.h"
#include "solver/results.h"
#include "support/test_support.h"

namespace kestra {
namespace {

// A uniform SI wall of NI increments of length h and flexural rigidity EI,
// held at the points of `records` (CASE STA DEFLECTION SLOPE per line).
struct Wall {
  std::unique_ptr<ProblemData> data = std::make_unique<ProblemData>();
  test::ScratchDir dir;
  TextOut report, log;

  Wall(int NI, double h, double EI, const std::string& records, int NSDS) {
    ControlData& c = data->control;
    c.KUNIT = 2;
    c.NI = NI;
    c.DH = h;
    c.NWS = 1;
    c.NCS = 1;
    c.NSDS = NSDS;
    c.ITMAX = 20;
    c.TOL = 1e-12;
    c.YMAX = 1e9;
    data->wall_sections[1] = WallSection{0.0, NI * h, 1};
    data->elastic[1] = ElasticStiffness{1.0, EI, 1.0, EI};
    for (int j = -3; j <= NI + 3; ++j) data->stations.code[j] = 1;
    report.open((dir / "r.out").string());
    log.open((dir / "r.log").string());
    std::istringstream text(records);
    ListReader in(text, "points.dat");
    input::read_specified_points(in, report, *data);
  }

  // Adds a record of the stiffness and load table over stations from..to.
  void add(int from, int to, const StationValues& v) {
    distribute(report, data->stations, data->control.NI, from, to, v, v);
  }
  void support(int from, int to, double S, double R) {
    add(from, to, StationValues{0, 0, S, 0, R, 0});
    data->supports[++data->support_count] = Support{from, to, S, R, 1};
  }
  void torque(int station, double T) {
    add(station, station, StationValues{0, 0, 0, T, 0, 0});
    data->torques.push_back(TorqueEntry{station, T / (2.0 * data->control.DH)});
  }

  solver::WallResults solve() {
    const solver::SolutionSummary s = solver::iterate(*data, report, log);
    EXPECT_EQ(s.outcome, IterationOutcome::converged);
    return solver::compute_results(*data, s.soil_reaction, s.working_Q, s.working_S);
  }
};

// A cantilever fixed at its top (deflection and slope held at station 0)
// under a load P at its tip, 10 m below: the moment is P (L - x), P L at the
// head, and the shear -P all along the wall, also at the held head. The head
// holds the wall with a force -P and a couple P L.
TEST(HeldPointReactions, FixedHeadCantileverCarriesPLAtTheHead) {
  const double P = 20.0, h = 0.25, L = 10.0;
  Wall wall(40, h, 5.0e4, "3 0 0 0\n", 1);
  wall.add(40, 40, StationValues{0, P, 0, 0, 0, 0});
  const solver::WallResults r = wall.solve();
  for (int j = 0; j < 40; ++j) {
    EXPECT_NEAR(r.stations[static_cast<std::size_t>(j)].MOMENT, P * (L - j * h), 1e-6) << j;
    EXPECT_NEAR(r.stations[static_cast<std::size_t>(j)].SHEAR, -P, 1e-6) << j;
  }
  ASSERT_EQ(r.held.size(), 1u);
  EXPECT_NEAR(r.held[0].force, -P, 1e-6);
  EXPECT_NEAR(r.held[0].couple, P * L, 1e-6);
  // The tip deflection approaches P L^3 / 3EI as the increments shrink.
  EXPECT_NEAR(r.stations[40].DEFL, P * L * L * L / (3.0 * 5.0e4), 0.02 * P * L * L * L / 1.5e5);
}

// The same cantilever turned over: free at its top under P, fixed at its
// base (station 40). The base carries the moment P L of the wall above it.
TEST(HeldPointReactions, FixedBaseCarriesPLAboveIt) {
  const double P = 20.0, h = 0.25, L = 10.0;
  Wall wall(40, h, 5.0e4, "3 40 0 0\n", 1);
  wall.add(0, 0, StationValues{0, P, 0, 0, 0, 0});
  const solver::WallResults r = wall.solve();
  for (int j = 1; j <= 40; ++j) {
    EXPECT_NEAR(std::fabs(r.stations[static_cast<std::size_t>(j)].MOMENT), P * j * h, 1e-6) << j;
    EXPECT_NEAR(std::fabs(r.stations[static_cast<std::size_t>(j)].SHEAR), P, 1e-6) << j;
  }
  EXPECT_NEAR(r.held[0].force, -P, 1e-6);
  EXPECT_NEAR(std::fabs(r.held[0].couple), P * L, 1e-6);
}

// A long pile with its head held against rotation (slope 0) under a lateral
// load P at the head, on linear springs of modulus k (force per length^2):
// a semi-infinite beam on an elastic foundation, beta = (k / 4EI)^(1/4),
// head deflection P beta / k and head moment P / (2 beta).
TEST(HeldPointReactions, FixedHeadPileMatchesTheBeamOnElasticFoundation) {
  const double EI = 3.0e4, k = 6.0e3, P = 50.0, h = 0.05;
  const int NI = 400;  // 20 m: beta L = 14
  Wall wall(NI, h, EI, "2 0 0 0\n", 1);
  wall.support(0, NI, k * h, 0.0);
  wall.add(0, 0, StationValues{0, P, 0, 0, 0, 0});
  const solver::WallResults r = wall.solve();
  const double beta = std::pow(k / (4.0 * EI), 0.25);
  EXPECT_NEAR(r.stations[0].DEFL, P * beta / k, 0.01 * P * beta / k);
  EXPECT_NEAR(std::fabs(r.stations[0].MOMENT), P / (2.0 * beta), 0.01 * P / (2.0 * beta));
  EXPECT_NEAR(std::fabs(r.held[0].couple), P / (2.0 * beta), 0.01 * P / (2.0 * beta));
  EXPECT_EQ(r.held[0].force, 0.0);  // the head is free to move
  // Below the head the shear is the load less the springs of the half
  // increment that the head station carries.
  EXPECT_NEAR(r.stations[0].SHEAR, P, 0.02 * P);
}

// A propped wall: held at zero deflection at its top, fixed at its base,
// loaded by a triangular pressure, a torque, and a range of lateral and
// rotational springs over its middle. The loads, the spring forces of the
// restraint table, the torques and the reported reactions close the
// horizontal forces and the moments about the top (a couple T taken as the
// torque of a load record: forces T/2h on the station above and -T/2h on
// the station below).
TEST(HeldPointReactions, ReactionsCloseTheStaticsOfTheWholeWall) {
  const double h = 0.2;
  const int NI = 30;
  Wall wall(NI, h, 8.0e4, "1 0 0 0\n3 30 0 0\n", 2);
  for (int j = 1; j <= NI; ++j) wall.add(j, j, StationValues{0, 4.0 * j * h * h, 0, 0, 0, 0});
  wall.torque(12, -15.0);
  wall.support(8, 14, 3.0e3, 500.0);
  const solver::WallResults r = wall.solve();

  const StationData& st = wall.data->stations;
  double force = 0.0, moment = 0.0;
  for (int j = 0; j <= NI; ++j) {
    force += st.Q[j];
    moment += st.Q[j] * j * h - st.T[j];
  }
  for (const solver::RestraintRow& x : r.restraints) {
    force -= x.force;
    moment -= x.force * x.station * h + x.moment;
  }
  for (const solver::HeldReactionRow& x : r.held) {
    force += x.force;
    moment += x.force * x.station * h - x.couple;
  }
  EXPECT_NEAR(force, 0.0, 1e-9);
  EXPECT_NEAR(moment, 0.0, 1e-8);
  ASSERT_EQ(r.held.size(), 2u);
  EXPECT_EQ(r.held[0].couple, 0.0);  // the prop holds no slope

  // The range 8..14 put half its S and R at its two end stations.
  ASSERT_EQ(r.restraints.size(), 7u);
  EXPECT_DOUBLE_EQ(r.restraints.front().force, 0.5 * 3.0e3 * st.w[8]);
  EXPECT_DOUBLE_EQ(r.restraints[3].force, 3.0e3 * st.w[11]);
  EXPECT_DOUBLE_EQ(r.restraints.back().force, 0.5 * 3.0e3 * st.w[14]);

  // Next to the fixed base the net force per station is the load there, not
  // one of the two forces that the difference equations use for its couple.
  EXPECT_NEAR(r.stations[29].NET, st.Q[29], 1e-9);
}

}  // namespace
}  // namespace kestra
