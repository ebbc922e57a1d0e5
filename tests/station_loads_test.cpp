// Earth pressure as station loads, the surcharge added to a specified
// pressure, and the loading records of the plot file. Expected loads are
// worked out by hand from linear pressure tables.
#include "solver/station_loads.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/run_context.h"
#include "output/plot_file.h"
#include "pressure/surcharge.h"
#include "support/test_support.h"

namespace kestra::solver {
namespace {

// Prepares room for 2000 points and writes the pairs from point 1 upward, depth in kDepth and
// per-station load in kLoad, then sets the count. ASSERT_EQ returns from this void helper on
// failure, so the calling test goes on with an empty table.
void fill(DepthPointTables& dp, const std::vector<std::pair<double, double>>& points) {
  ASSERT_EQ(dp.prepare(2000), 0);
  int i = 0;
  for (const auto& [z, a] : points) {
    ++i;
    dp.at(dp::kDepth, i) = z;
    dp.at(dp::kLoad, i) = a;
  }
  dp.points = i;
}

// One hand-worked case: the control values, the pressure table and the loads expected at each
// station.
struct LoadCase {
  const char* name;
  int NI;
  double DH;
  double HW;
  bool kep4;                                      // skip stations 1 .. n_s + 1
  std::vector<std::pair<double, double>> points;  // depth, load per station
  std::map<int, double> Q;                        // every other station stays 0
  // Expected return value; in every case below it is the deepest station given a load, for example
  // 11 when the 10.5 table rounds up to station 11.
  int returned;
};

class EarthPressureLoads : public ::testing::TestWithParam<LoadCase> {};

// Walks the whole station range, not just the loaded stations, so a stray load on any station
// outside Q fails with its station number.
TEST_P(EarthPressureLoads, LoadTheStationsAsTheRuleSays) {
  const LoadCase& tc = GetParam();
  DepthPointTables dp;
  fill(dp, tc.points);
  ControlData c;
  c.NI = tc.NI;
  c.DH = tc.DH;
  c.HW = tc.HW;
  auto st = std::make_unique<StationData>();
  // In SpringsAboveTheExcavation, HW / DH = 5 / 0.5 = 10 increments, and the expected map leaves
  // stations 1 through 11 at zero, so that skip value holds back every station down to 11 and
  // loading starts at 12.
  const int skip = tc.kep4 ? excavation_station(c) + 1 : 0;
  EXPECT_EQ(add_earth_pressure_loads(dp, *st, c, skip), tc.returned);
  // Uses the table's own first and last station, so the check reaches the stations above 1 and
  // below NI as well.
  for (int j = StationTable<double, kStationEntries>::first_station;
       j <= StationTable<double, kStationEntries>::last_station; ++j) {
    auto it = tc.Q.find(j);
    const double expected = it == tc.Q.end() ? 0.0 : it->second;
    EXPECT_NEAR(st->Q[j], expected, 1e-12) << "station " << j;
  }
}

// With points (z, z) and station j at depth j DH, station j takes load j DH; for example, with DH
// = 6, station 10 sits at 60 in and takes 60, so slope equals DH.
std::map<int, double> ramp(int first, int last, double slope = 1.0) {
  std::map<int, double> q;
  for (int j = first; j <= last; ++j) q[j] = slope * j;
  return q;
}

// The map is taken by value, so each case builds on its own copy of the ramp.
std::map<int, double> with(std::map<int, double> q, int station, double value) {
  q[station] = value;
  return q;
}

// The lambda names each test instance after the case's name field, so case names must stay unique
// and be valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    StationLoads, EarthPressureLoads,
    ::testing::Values(
        // The load grows as the depth; station 0 is never loaded.
        LoadCase{"LastPointAt10Point4",
                 20,
                 1.0,
                 0.0,
                 false,
                 {{0.0, 0.0}, {10.4, 10.4}},
                 ramp(1, 10),
                 10},
        // 10.5 increments round up: station 11 repeats station 10's value.
        LoadCase{"LastPointAt10Point5",
                 20,
                 1.0,
                 0.0,
                 false,
                 {{0.0, 0.0}, {10.5, 10.5}},
                 with(ramp(1, 10), 11, 10.0),
                 11},
        // Increments of 6 in: the same rule on depths in inches.
        LoadCase{"InchIncrements",
                 20,
                 6.0,
                 0.0,
                 false,
                 {{0.0, 0.0}, {63.0, 63.0}},
                 with(ramp(1, 10, 6.0), 11, 60.0),
                 11},
        // Above the first point: the first point's value.
        LoadCase{"StationsAboveTheFirstPoint",
                 20,
                 1.0,
                 0.0,
                 false,
                 {{2.5, 5.0}, {5.0, 10.0}},
                 {{1, 5.0}, {2, 5.0}, {3, 6.0}, {4, 8.0}, {5, 10.0}},
                 5},
        LoadCase{"OnePoint", 20, 1.0, 0.0, false, {{3.0, 7.0}}, {{1, 7.0}, {2, 7.0}, {3, 7.0}}, 3},
        // Points between the stations: stations on points take their value.
        LoadCase{
            "FineGrid",
            20,
            1.0,
            0.0,
            false,
            {{0.0, 0.0}, {0.5, 0.25}, {1.0, 1.0}, {1.5, 2.25}, {2.0, 4.0}, {2.5, 6.25}, {3.0, 9.0}},
            {{1, 1.0}, {2, 4.0}, {3, 9.0}},
            3},
        // KEP 4 with HW = 10 DH: springs at 1..10, nothing at 11, loads from 12.
        LoadCase{"SpringsAboveTheExcavation",
                 20,
                 0.5,
                 5.0,
                 true,
                 {{0.0, 0.0}, {10.0, 20.0}},
                 ramp(12, 20),
                 20},
        // A table deeper than the grid loads down to NI + 3 and no further.
        LoadCase{
            "DeeperThanTheGrid", 10, 1.0, 0.0, false, {{0.0, 0.0}, {40.0, 40.0}}, ramp(1, 13), 13},
        // A table ending above the first station loads nothing.
        LoadCase{
            "ShallowerThanHalfAnIncrement", 10, 1.0, 0.0, false, {{0.0, 3.0}, {0.4, 3.0}}, {}, 0}),
    [](const ::testing::TestParamInfo<LoadCase>& p) { return std::string(p.param.name); });

// The station loads must be added to what is already stored, not written over it: -100 + 4 = -96
// at station 5. The call also relies on the default for the skip argument.
TEST(StationLoads, AddToTheLoadsAlreadyThere) {
  DepthPointTables dp;
  fill(dp, {{0.0, 4.0}, {10.0, 4.0}});
  ControlData c;
  c.NI = 10;
  c.DH = 1.0;
  auto st = std::make_unique<StationData>();
  st->Q[5] = -100.0;  // a tie-back's prestress load
  add_earth_pressure_loads(dp, *st, c);
  EXPECT_DOUBLE_EQ(st->Q[5], -96.0);
  EXPECT_DOUBLE_EQ(st->Q[4], 4.0);
  EXPECT_EQ(st->Q[0], 0.0);
}

// The table is never prepared and no points are set; nothing is loaded, the return is 0, and
// stations -3 to NI + 3 = 13 stay zero.
TEST(StationLoads, NoDepthPointsNoLoads) {
  DepthPointTables dp;
  ControlData c;
  c.NI = 10;
  c.DH = 1.0;
  auto st = std::make_unique<StationData>();
  EXPECT_EQ(add_earth_pressure_loads(dp, *st, c), 0);
  for (int j = -3; j <= 13; ++j) EXPECT_EQ(st->Q[j], 0.0);
}

// Point 1 lies at depth 0, where 3 z is 0, so its values must come back unchanged. The station
// load is the per-length value times the increment: 32 x 0.5 = 16.
TEST(StationLoads, SurchargeAddedToASpecifiedPressure) {
  DepthPointTables dp;
  ASSERT_EQ(dp.prepare(2000), 0);
  dp.points = 2;
  dp.at(dp::kDepth, 1) = 0.0;
  dp.at(dp::kDepth, 2) = 2.0;
  dp.at(dp::kLoadPerLength, 1) = 10.0;
  dp.at(dp::kLoadPerLength, 2) = 20.0;
  dp.at(dp::kLoad, 1) = 5.0;
  dp.at(dp::kLoad, 2) = 10.0;
  // Surcharge pressure 3 z, wall width 2, increment 0.5:
  // point 2 becomes 20 + 3 x 2 x 2 = 32 per length and 16 per station.
  pressure::add_surcharge_to_specified_pressure(dp, 2.0, 0.5, [](double z) { return 3.0 * z; });
  EXPECT_DOUBLE_EQ(dp.at(dp::kLoadPerLength, 1), 10.0);
  EXPECT_DOUBLE_EQ(dp.at(dp::kLoad, 1), 5.0);
  EXPECT_DOUBLE_EQ(dp.at(dp::kLoadPerLength, 2), 32.0);
  EXPECT_DOUBLE_EQ(dp.at(dp::kLoad, 2), 16.0);
  // No surcharge function: nothing changes.
  pressure::add_surcharge_to_specified_pressure(dp, 2.0, 0.5, {});
  EXPECT_DOUBLE_EQ(dp.at(dp::kLoad, 2), 16.0);
}

// ---- Loading records of the plot file --------------------------------------

class LoadingRecords : public ::testing::Test {
 protected:
  // The plot file lives in a scratch directory.
  LoadingRecords() { plot.open((dir / "plot.plt").string()); }
  // Closes the plot stream before reading the file back, so whatever was written reaches the file
  // first.
  std::string plot_text() {
    plot.close();
    return test::read_file(dir / "plot.plt");
  }
  std::vector<std::vector<double>> plot_numbers() { return test::numbers_per_line(plot_text()); }
  // Writes depth i at point i, so each written depth shows which point index was kept.
  void run(int KUNIT, int points) {
    st->data.control.KUNIT = KUNIT;
    DepthPointTables& dp = st->depth_points;
    ASSERT_EQ(dp.prepare(2000), 0);
    for (int i = 1; i <= points; ++i) dp.at(dp::kDepth, i) = i;
    dp.points = points;
    output::write_loading_records(ctx);
  }

  // ctx holds the members declared above it, and members are built in declaration order, so ctx
  // must stay last. The reader gets an empty stream, so it has no input.
  test::ScratchDir dir;
  std::unique_ptr<RunState> st = std::make_unique<RunState>();
  std::istringstream none;
  ListReader in{none, "none"};
  TextOut report, plot, log;
  Clock clock;
  RunContext ctx{*st, in, report, plot, log, clock};
};

// The first line holds the point count and then each point gets one line of eight fields. Point 1
// is left unset and its line is all zeros.
TEST_F(LoadingRecords, EightFieldsPerPoint) {
  st->data.control.KUNIT = 1;
  DepthPointTables& dp = st->depth_points;
  ASSERT_EQ(dp.prepare(2000), 0);
  dp.points = 2;
  dp.at(dp::kDepth, 2) = 12.0;
  dp.at(dp::kLoadPerLength, 2) = 3.5;
  dp.at(dp::kLoad, 2) = 21.0;  // not written: the value before DH is
  dp.at(7, 2) = 1.0;           // soil part
  dp.at(8, 2) = -2.0;          // net water
  dp.at(9, 2) = 0.0;           // uniform surcharge
  dp.at(10, 2) = 0.25;         // listed surcharges
  dp.at(11, 2) = 0.125;        // envelope
  output::write_loading_records(ctx);
  const std::vector<std::string> lines = test::split_lines(plot_text());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(std::stoi(lines[0]), 2);
  // The fields come out as depth, load per length twice, then columns 7, 9, 11, 10 and 8. In the
  // expected line below, 0.125 from column 11 comes before 0.25 from column 10, and -2.0 from
  // column 8 comes last.
  EXPECT_EQ(lines[1],
            "   0.00000E+00   0.00000E+00   0.00000E+00   0.00000E+00   0.00000E+00   0.00000E+00"
            "   0.00000E+00   0.00000E+00");
  EXPECT_EQ(lines[2],
            "   0.12000E+02   0.35000E+01   0.35000E+01   0.10000E+01   0.00000E+00   0.12500E+00"
            "   0.25000E+00  -0.20000E+01");
}

struct StepCase {
  const char* name;
  int KUNIT;
  int points;
  std::vector<double> depths;  // the points written (depth i at point i)
};

class LoadingRecordSteps : public LoadingRecords, public ::testing::WithParamInterface<StepCase> {};

// Yields first, first + k and so on up to last: steps(1, 55, 6) is 1, 7, ..., 55, ten values.
std::vector<double> steps(int first, int last, int k) {
  std::vector<double> v;
  for (int i = first; i <= last; i += k) v.push_back(i);
  return v;
}

// Appends the final point that a stepped case still writes, such as 60 after 55.
std::vector<double> and_then(std::vector<double> v, double x) {
  v.push_back(x);
  return v;
}

// Row 0 must hold only the count of written points, and each following row must have eight fields,
// its first being the point's depth.
TEST_P(LoadingRecordSteps, WriteTheReportedPoints) {
  const StepCase& tc = GetParam();
  run(tc.KUNIT, tc.points);
  const std::vector<std::vector<double>> rows = plot_numbers();
  ASSERT_EQ(rows.size(), tc.depths.size() + 1);
  EXPECT_EQ(rows[0], std::vector<double>{static_cast<double>(tc.depths.size())});
  for (std::size_t r = 0; r < tc.depths.size(); ++r) {
    ASSERT_EQ(rows[r + 1].size(), 8u);
    EXPECT_EQ(rows[r + 1][0], tc.depths[r]);
  }
}

// Fifty points are written in full even with KUNIT 1. From sixty points, KUNIT 1 keeps every sixth
// and KUNIT 2 every fourth, with the last point added. With 57 points and KUNIT 2, the last point,
// 57, is already a step and appears once.
INSTANTIATE_TEST_SUITE_P(
    PlotFile, LoadingRecordSteps,
    ::testing::Values(StepCase{"FiftyPointsAllWritten", 1, 50, steps(1, 50, 1)},
                      StepCase{"EnglishEverySixth", 1, 60, and_then(steps(1, 55, 6), 60)},
                      StepCase{"SiEveryFourth", 2, 60, and_then(steps(1, 57, 4), 60)},
                      StepCase{"SiEndingOnAStep", 2, 57, steps(1, 57, 4)},
                      StepCase{"OtherUnitsEveryPoint", 3, 60, steps(1, 60, 1)},
                      StepCase{"NoPoints", 1, 0, {}}),
    [](const ::testing::TestParamInfo<StepCase>& p) { return std::string(p.param.name); });

// With no prepared table, the file holds only the count line, 0.
TEST_F(LoadingRecords, WithoutTablesTheCountIsZero) {
  output::write_loading_records(ctx);
  EXPECT_EQ(plot_numbers(), (std::vector<std::vector<double>>{{0.0}}));
}

}  // namespace
}  // namespace kestra::solver
