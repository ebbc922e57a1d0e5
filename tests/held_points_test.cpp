// Specified deflections and slopes: points whose held stations meet. A slope
// holds the equations of the stations above and below its point, a
// deflection that of its own station; where two points reach the same
// station one boundary code would replace the other and the wall would be
// solved with one point's values at another's station, so such points are
// refused with a message. A point given twice, unchanged, holds the wall once.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/text_out.h"
#include "input/deflections.h"
#include "solver/iteration.h"
#include "support/test_support.h"

namespace kestra::input {
namespace {

struct PointsRun {
  std::unique_ptr<ProblemData> data = std::make_unique<ProblemData>();
  std::string report;
  bool ended = false;
};

// A uniform SI wall of NI increments of 0.5 m (EI 1000) whose specified
// points are read from `records`.
PointsRun read_points(const std::string& records, int NSDS, int NI) {
  PointsRun r;
  ControlData& c = r.data->control;
  c.KUNIT = 2;
  c.NSDS = NSDS;
  c.NI = NI;
  c.DH = 0.5;
  c.NWS = 1;
  c.NCS = 1;
  c.ITMAX = 20;
  c.TOL = 1e-9;
  c.YMAX = 1e9;
  r.data->wall_sections[1] = WallSection{0.0, NI * 0.5, 1};
  r.data->elastic[1] = ElasticStiffness{1.0, 1000.0, 1.0, 1000.0};
  for (int j = -3; j <= NI + 3; ++j) r.data->stations.code[j] = 1;
  test::ScratchDir dir;
  std::istringstream text(records);
  ListReader in(text, "case.dat");
  {
    TextOut report;
    EXPECT_TRUE(report.open((dir / "case.out").string()));
    try {
      read_specified_points(in, report, *r.data);
    } catch (const AnalysisEnd&) {
      r.ended = true;
    }
    report.close();
  }
  r.report = test::read_file(dir / "case.out");
  return r;
}

struct PointCase {
  const char* name;
  const char* records;
  int NSDS;
  const char* message;  // empty: accepted
};

const char* const kSameStations =
    "\n\n     ERROR -- SPECIFIED POINTS AT STATIONS    5 AND    6 HOLD THE SAME STATIONS\n"
    "     A SPECIFIED SLOPE ALSO HOLDS THE STATIONS JUST ABOVE AND BELOW ITS POINT\n";

const PointCase kPointCases[] = {
    {"DeflectionThenSlopeTwoApart", "1 5 0.1 0\n2 7 0 0.01\n", 2, ""},
    {"SlopesThreeApart", "2 5 0 0.01\n2 8 0 0.02\n", 2, ""},
    {"RepeatedPoint", "3 0 0 0\n3 0 0 0\n", 2, ""},
    {"DeflectionsAtBothFictitiousEnds", "1 -1 0 0\n1 11 0 0\n", 2, ""},
    {"SlopeThenDeflectionBelowIt", "2 5 0 0.01\n1 6 0.1 0\n", 2, kSameStations},
    {"DeflectionThenSlopeBelowIt", "1 5 0.1 0\n2 6 0 0.01\n", 2, kSameStations},
    {"SlopesTwoApart", "2 5 0 0.01\n2 7 0 0.01\n", 2,
     "\n\n     ERROR -- SPECIFIED POINTS AT STATIONS    5 AND    7 HOLD THE SAME STATIONS\n"
     "     A SPECIFIED SLOPE ALSO HOLDS THE STATIONS JUST ABOVE AND BELOW ITS POINT\n"},
    {"SlopeAndDeflectionAsTwoPoints", "2 5 0 0.01\n1 5 0.1 0\n", 2,
     "\n\n     ERROR -- SPECIFIED POINTS AT STATIONS    5 AND    5 HOLD THE SAME STATIONS\n"
     "     ONE STATION IS GIVEN TWICE WITH DIFFERENT CASES OR VALUES; USE CASE 3 FOR A "
     "DEFLECTION AND A SLOPE\n"},
    {"OneStationTwoDeflections", "1 5 0.1 0\n1 5 0.2 0\n", 2,
     "\n\n     ERROR -- SPECIFIED POINTS AT STATIONS    5 AND    5 HOLD THE SAME STATIONS\n"
     "     ONE STATION IS GIVEN TWICE WITH DIFFERENT CASES OR VALUES; USE CASE 3 FOR A "
     "DEFLECTION AND A SLOPE\n"},
    {"SlopeAboveTheTop", "2 -1 0 0.01\n", 1,
     "\n\n     ERROR -- SLOPE SPECIFIED AT STATION   -1: SLOPES CAN BE SPECIFIED AT STATIONS 0 "
     "TO   10\n"
     "     (THE STATIONS ABOVE AND BELOW THE POINT MUST LIE ON THE SOLVED WALL)\n"},
    {"SlopeBelowTheTip", "3 11 0 0\n", 1,
     "\n\n     ERROR -- SLOPE SPECIFIED AT STATION   11: SLOPES CAN BE SPECIFIED AT STATIONS 0 "
     "TO   10\n"
     "     (THE STATIONS ABOVE AND BELOW THE POINT MUST LIE ON THE SOLVED WALL)\n"},
};

class HeldStations : public ::testing::TestWithParam<PointCase> {};

TEST_P(HeldStations, MeetingPointsAreRefusedBeforeTheirRow) {
  const PointCase& c = GetParam();
  const PointsRun r = read_points(c.records, c.NSDS, 10);
  const std::string message = c.message;
  EXPECT_EQ(r.ended, !message.empty()) << r.report;
  if (message.empty()) return;
  ASSERT_GE(r.report.size(), message.size());
  EXPECT_EQ(r.report.substr(r.report.size() - message.size()), message) << r.report;
  // The refused point has no row of its own in the echo.
  EXPECT_EQ(test::split_lines(r.report).size(), static_cast<std::size_t>(c.NSDS - 1) + 4u);
}

INSTANTIATE_TEST_SUITE_P(Points, HeldStations, ::testing::ValuesIn(kPointCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(HeldStations, CodesOfPointsThatStayClear) {
  const PointsRun r = read_points("1 5 0.1 0\n2 7 0 0.01\n", 2, 10);
  const StationData& st = r.data->stations;
  const std::vector<int> expected{1, 2, 3, 1, 5, 1};  // stations 4..9
  for (int j = 4; j <= 9; ++j)
    EXPECT_EQ(st.code[j], expected[static_cast<std::size_t>(j - 4)]) << j;
}

// An unloaded wall held at two points is a straight line through them. A
// repeated point must not shift the values of the points after it onto the
// wrong stations: held at w = 0 (and, with CASE 3, slope 0.02) at the top,
// given twice, and at w = 0.1 at the tip (station 10, 5 m down), the wall is
// the line w = 0.01 per station.
TEST(HeldStations, RepeatedPointHoldsTheWallOnce) {
  for (const char* records :
       {"1 0 0 0\n1 0 0 0\n1 10 0.1 0\n", "3 0 0 0.02\n3 0 0 0.02\n1 10 0.1 0\n"}) {
    PointsRun r = read_points(records, 3, 10);
    ASSERT_FALSE(r.ended) << r.report;
    test::ScratchDir dir;
    TextOut report, log;
    report.open((dir / "r.out").string());
    log.open((dir / "r.log").string());
    solver::iterate(*r.data, report, log);
    for (int j = 0; j <= 10; ++j)
      EXPECT_NEAR(r.data->stations.w[j], 0.01 * j, 1e-12) << records << j;
  }
}

}  // namespace
}  // namespace kestra::input
