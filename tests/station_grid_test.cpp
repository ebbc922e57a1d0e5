// The range rule and the continuation codes that spread stiffness, loads and
// springs over the stations of the wall. Expected station values are worked
// out by hand from the rule: the interpolated value at interior stations and
// half of it at both ends of a range.
#include "core/station_grid.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "support/test_support.h"

namespace kestra::solver {
namespace {

constexpr int kNI = 20;

struct Record {
  int CONTD, FROM, TO;
  double Q;
};

struct ChainCase {
  const char* name;
  std::vector<Record> records;
  std::vector<int> selectors;
  std::map<int, double> Q;  // every station not listed must stay 0
};

class RangeChainCases : public ::testing::TestWithParam<ChainCase> {};

TEST_P(RangeChainCases, SpreadsTheRecordsAsTheRuleSays) {
  const ChainCase& tc = GetParam();
  auto st = std::make_unique<StationData>();
  TextOut report;
  RangeChain chain;
  std::vector<int> selectors;
  for (const Record& r : tc.records) {
    StationValues v;
    v.Q = r.Q;
    selectors.push_back(chain.apply(report, *st, kNI, r.CONTD, r.FROM, r.TO, v));
  }
  EXPECT_EQ(selectors, tc.selectors);
  EXPECT_FALSE(chain.open());
  for (int j = -3; j <= kNI + 3; ++j) {
    auto it = tc.Q.find(j);
    const double expected = it == tc.Q.end() ? 0.0 : it->second;
    EXPECT_DOUBLE_EQ(st->Q[j], expected) << "station " << j;
    EXPECT_EQ(st->S[j], 0.0) << "station " << j;
  }
}

INSTANTIATE_TEST_SUITE_P(
    RangeRule, RangeChainCases,
    ::testing::Values(
        ChainCase{"OneStationTakesTheFullValue", {{1, 4, 4, 10.0}}, {1}, {{4, 10.0}}},
        ChainCase{"EndsOfARangeTakeHalf",
                  {{1, 2, 5, 6.0}},
                  {1},
                  {{2, 3.0}, {3, 6.0}, {4, 6.0}, {5, 3.0}}},
        // Two ranges meeting at station 4 add up to one full value there.
        ChainCase{"AdjacentRangesMeetInFull",
                  {{1, 0, 4, 2.0}, {1, 4, 8, 2.0}},
                  {1, 1},
                  {{0, 1.0},
                   {1, 2.0},
                   {2, 2.0},
                   {3, 2.0},
                   {4, 2.0},
                   {5, 2.0},
                   {6, 2.0},
                   {7, 2.0},
                   {8, 1.0}}},
        // CONTD 2 then 1: one linear variation 0 -> 8 from station 2 to 6.
        ChainCase{"ContinuedPairIsLinear",
                  {{2, 2, 99, 0.0}, {1, -7, 6, 8.0}},
                  {2, 3},
                  {{3, 2.0}, {4, 4.0}, {5, 6.0}, {6, 4.0}}},
        // 2, 2, 1: 4 -> 8 over stations 0..4, then 8 -> 0 over 4..8; the
        // inner record (selector 4) closes one range and opens the next.
        ChainCase{"ChainOfThreeRecords",
                  {{2, 0, 0, 4.0}, {2, 0, 4, 8.0}, {1, 0, 8, 0.0}},
                  {2, 4, 3},
                  {{0, 2.0}, {1, 5.0}, {2, 6.0}, {3, 7.0}, {4, 8.0}, {5, 6.0}, {6, 4.0}, {7, 2.0}}},
        // After a closed chain the next record is self-contained again.
        ChainCase{"SelfContainedAfterAChain",
                  {{2, 10, 10, 2.0}, {1, 0, 12, 2.0}, {1, 15, 15, 7.0}},
                  {2, 3, 1},
                  {{10, 1.0}, {11, 2.0}, {12, 1.0}, {15, 7.0}}},
        // The fictitious stations at both ends of the grid may be loaded.
        ChainCase{"WholeGridIsReachable",
                  {{1, -3, -3, 1.0}, {1, kNI + 3, kNI + 3, 5.0}},
                  {1, 1},
                  {{-3, 1.0}, {kNI + 3, 5.0}}}),
    [](const ::testing::TestParamInfo<ChainCase>& p) { return std::string(p.param.name); });

TEST(RangeRule, EverySixValuesGoToTheirOwnTables) {
  auto st = std::make_unique<StationData>();
  TextOut report;
  StationValues a{1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
  StationValues b{3.0, 6.0, 9.0, 12.0, 15.0, 18.0};
  distribute(report, *st, kNI, 1, 3, a, b);
  // Midpoint of a..b is 2a; the ends take half of a and of b.
  EXPECT_DOUBLE_EQ(st->EI[1], 0.5);
  EXPECT_DOUBLE_EQ(st->Q[2], 4.0);
  EXPECT_DOUBLE_EQ(st->S[3], 4.5);
  EXPECT_DOUBLE_EQ(st->T[2], 8.0);
  EXPECT_DOUBLE_EQ(st->R[1], 2.5);
  EXPECT_DOUBLE_EQ(st->P[3], 9.0);
  EXPECT_EQ(st->P[4], 0.0);
  EXPECT_EQ(st->EI[0], 0.0);
}

// Records that must end the analysis with a message and leave every station
// untouched.
struct BadCase {
  const char* name;
  std::vector<Record> records;
  std::string message;
};

class RangeRuleErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(RangeRuleErrors, EndTheAnalysisWithoutWriting) {
  const BadCase& tc = GetParam();
  test::ScratchDir dir;
  TextOut report;
  report.open((dir / "r.out").string());
  auto st = std::make_unique<StationData>();
  RangeChain chain;
  bool ended = false;
  try {
    for (const Record& r : tc.records) {
      StationValues v;
      v.Q = r.Q;
      v.EI = r.Q;
      chain.apply(report, *st, kNI, r.CONTD, r.FROM, r.TO, v);
    }
    chain.finish(report, "DISTRIBUTED LOAD");
  } catch (const AnalysisEnd&) {
    ended = true;
  }
  report.close();
  EXPECT_TRUE(ended);
  EXPECT_EQ(test::read_file(dir / "r.out"), "\n\n" + tc.message + "\n");
  for (int j = StationTable<double, kStationEntries>::first_station;
       j <= StationTable<double, kStationEntries>::last_station; ++j) {
    ASSERT_EQ(st->Q[j], 0.0) << "station " << j;
    ASSERT_EQ(st->EI[j], 0.0) << "station " << j;
  }
}

const std::string kOrder = "     ERROR STOP -- STATIONS NOT IN ORDER";

INSTANTIATE_TEST_SUITE_P(
    RangeRule, RangeRuleErrors,
    ::testing::Values(
        BadCase{"ToAboveFrom", {{1, 6, 5, 1.0}}, kOrder},
        BadCase{"ContinuedRangeClosedAboveItsStart", {{2, 8, 8, 1.0}, {1, 0, 3, 1.0}}, kOrder},
        BadCase{"AboveTheFirstFictitiousStation",
                {{1, -4, 2, 1.0}},
                "     ERROR -- STATIONS   -4 TO    2 LIE OUTSIDE THE WALL (STATIONS  -3 TO   23)"},
        BadCase{"BelowTheLastFictitiousStation",
                {{1, 20, 24, 1.0}},
                "     ERROR -- STATIONS   20 TO   24 LIE OUTSIDE THE WALL (STATIONS  -3 TO   23)"},
        BadCase{"BeyondTheTableItself",
                {{1, 0, 5000, 1.0}},
                "     ERROR -- STATIONS    0 TO 5000 LIE OUTSIDE THE WALL (STATIONS  -3 TO   23)"},
        BadCase{"ContinuationCodeZero",
                {{0, 2, 4, 1.0}},
                "     ERROR -- CONTINUATION CODE    0 AT STATIONS    2 TO    4 MUST BE 1 OR 2"},
        BadCase{"ContinuationCodeThreeInsideAChain",
                {{2, 2, 4, 1.0}, {3, 2, 6, 1.0}},
                "     ERROR -- CONTINUATION CODE    3 AT STATIONS    2 TO    6 MUST BE 1 OR 2"},
        BadCase{"RangeLeftOpen",
                {{2, 2, 4, 1.0}},
                "     ERROR -- THE LAST DISTRIBUTED LOAD RECORD HAS CONTD 2: ITS RANGE IS NEVER "
                "CLOSED"}),
    [](const ::testing::TestParamInfo<BadCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kestra::solver
