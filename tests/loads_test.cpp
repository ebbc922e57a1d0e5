// Stiffness and load data, tie-backs, the specified active earth pressure and
// the user's p-y curves: what reaches the station and curve tables, and the
// echo, compared character for character with text written from the layout.
#include "input/loads.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "support/test_support.h"

namespace kestra::input {
namespace {

class LoadsTest : public ::testing::Test {
 protected:
  LoadsTest() {
    report.open((dir / "report.out").string());
    plot.open((dir / "plot.plt").string());
  }
  ListReader& feed(const std::string& text) {
    stream_.str(text);
    stream_.clear();
    reader_ = std::make_unique<ListReader>(stream_, "case.dat");
    return *reader_;
  }
  std::string report_text() {
    report.close();
    return test::read_file(dir / "report.out");
  }
  std::string plot_text() {
    plot.close();
    return test::read_file(dir / "plot.plt");
  }
  // English wall of 40 increments of 6 in (20 ft), one prismatic section of
  // EI 2.9E+09 lb-in2 over its whole length.
  void english_wall() {
    ControlData& c = data->control;
    c.KUNIT = 1;
    c.NI = 40;
    c.DH = 6.0;
    c.HW = 60.0;
    c.WSPC = 96.0;
    c.NWS = 1;
    data->wall_sections[1] = WallSection{0.0, 20.0, 1};
    data->elastic[1] = ElasticStiffness{100.0, 2.9e7, 100.0, 2.9e7};
    labels = unit_labels(1);
  }
  void si_wall() {
    ControlData& c = data->control;
    c.KUNIT = 2;
    c.NI = 24;
    c.DH = 0.25;
    c.HW = 2.0;
    c.WSPC = 1.0;
    c.NWS = 2;
    data->wall_sections[1] = WallSection{0.0, 2.0, 1};
    data->wall_sections[2] = WallSection{2.0, 6.0, 2};
    data->elastic[1] = ElasticStiffness{2.0e-4, 2.0e8, 2.0e-4, 2.0e8};
    data->elastic[2] = ElasticStiffness{1.0e-4, 2.0e8, 3.0e-4, 2.0e8};
    labels = unit_labels(-1);
  }
  // Runs a reader expected to end the analysis; returns the report.
  template <class F>
  std::string expect_end(F&& f) {
    EXPECT_THROW(f(), AnalysisEnd);
    return report_text();
  }

  test::ScratchDir dir;
  TextOut report;
  TextOut plot;
  UnitLabels labels;
  std::unique_ptr<ProblemData> data = std::make_unique<ProblemData>();

 private:
  std::istringstream stream_;
  std::unique_ptr<ListReader> reader_;
};

// The heading of the stiffness and load table, down to its line of units.
std::string stiffness_heading(const std::string& units) {
  return "\n\n\n"
         "      **************************************************\n"
         "      *        STIFFNESS AND LOAD DATA                 *\n"
         "      **************************************************\n"
         "\n"
         "      EI - FLEXURAL RIGIDITY,  Q - TRANSVERSE LOAD,\n"
         "      S - STIFFNESS OF TRANSVERSE RESISTANCE,\n"
         "      T - TORQUE,              P - AXIAL LOAD,\n"
         "      R - STIFFNESS OF TORSIONAL RESISTANCE.\n"
         "\n\n"
         "     FROM TO CONTD     EI         Q        S        T         R         P\n" +
         units + "\n";
}

// The heading of the tie-back table, down to its line of units.
std::string tie_back_heading(const std::string& units) {
  return "\n\n\n"
         "      **************************************************\n"
         "      *                  TIE BACK DATA                 *\n"
         "      **************************************************\n"
         "\n"
         "         DEPTH      AREA    ELASTIC   UNBONDED   HORIZ.    ANCHOR  PRESTRESS.\n"
         "                            MODULUS    LENGTH    ANGLE    SPACING    FORCE\n" +
         units + "\n";
}

TEST_F(LoadsTest, EnglishEchoAndStationTables) {
  english_wall();
  data->control.NTB = 1;
  // One distributed load, one support, one tie-back at 10 ft (station 20):
  // S = 1.2 x 29E6 / ((12 x 8 / 96) x (12 x 15)) = 193333.3 lb/in,
  // Q = -(96 / (12 x 8)) x 50000 = -50000 lb.
  ListReader& in = feed(
      "1\n"
      "1 4 6 100. 0. 5.\n"
      "1\n"
      "30 30 1 1000. 0.\n"
      "10. 1.2 29000000. 15. 0. 8. 50000.\n");
  read_stiffness_and_loads(in, report, *data, labels);

  const std::string expected =
      stiffness_heading(
          "                   LBS-IN**2     LBS     LBS/IN    IN-LBS   IN-LBS     LBS") +
      "        0      2  2.900E+09 0.000E+00 0.000E+00 0.000E+00 0.000E+00 0.000E+00\n"
      "           40  1  2.900E+09 0.000E+00 0.000E+00 0.000E+00 0.000E+00 0.000E+00\n"
      "        4   6  1  2.900E+09 1.000E+02 0.000E+00 0.000E+00 0.000E+00 5.000E+00\n"
      "       30  30  1  2.900E+09 0.000E+00 1.000E+03 0.000E+00 0.000E+00 0.000E+00\n"
      "       20  20  1  2.900E+09-5.000E+04 1.933E+05 0.000E+00 0.000E+00 0.000E+00\n" +
      tie_back_heading("          FT       IN**2   LBS/IN**2     FT       DEG       FT       LBS") +
      "       1.000E+01 1.200E+00 2.900E+07 1.500E+01 0.000E+00 8.000E+00 5.000E+04\n";
  EXPECT_EQ(test::first_difference(expected, report_text()), "");

  const StationData& st = data->stations;
  // EI: half at both ends of the section, full inside.
  EXPECT_DOUBLE_EQ(st.EI[0], 1.45e9);
  EXPECT_DOUBLE_EQ(st.EI[20], 2.9e9);
  EXPECT_DOUBLE_EQ(st.EI[40], 1.45e9);
  EXPECT_EQ(st.EI[41], 0.0);
  // The distributed load: half values at stations 4 and 6, P reversed.
  EXPECT_DOUBLE_EQ(st.Q[4], 50.0);
  EXPECT_DOUBLE_EQ(st.Q[5], 100.0);
  EXPECT_DOUBLE_EQ(st.Q[6], 50.0);
  EXPECT_DOUBLE_EQ(st.P[5], -5.0);
  EXPECT_DOUBLE_EQ(st.P[6], -2.5);
  EXPECT_EQ(st.Q[7], 0.0);
  EXPECT_DOUBLE_EQ(st.S[30], 1000.0);
  // The tie-back at station 20.
  const TieBack& tb = data->tie_backs[1];
  EXPECT_EQ(tb.station, 20);
  EXPECT_NEAR(tb.stiffness, 34.8e6 / 180.0, 1e-6);
  EXPECT_DOUBLE_EQ(tb.prestress_load, -50000.0);
  EXPECT_NEAR(st.S[20], 34.8e6 / 180.0, 1e-6);
  EXPECT_DOUBLE_EQ(st.Q[20], -50000.0);
  // Kept for the results: the support and the torque list.
  EXPECT_EQ(data->support_count, 1);
  EXPECT_EQ(data->supports[1].from, 30);
  EXPECT_DOUBLE_EQ(data->supports[1].S, 1000.0);
  ASSERT_EQ(data->torques.size(), 1u);
  EXPECT_EQ(data->torques[0].station, 4);
  EXPECT_EQ(data->torques[0].value, 0.0);
}

TEST_F(LoadsTest, SiEchoWithTwoSectionsAndAnInclinedTieBack) {
  si_wall();
  data->control.NTB = 1;
  // Sections: stations 0..8 at EI 40000, 8..24 from 20000 to 60000.
  // Tie-back at 2 m (station 8), 60 degrees: c = 0.5,
  // S = 0.001 x 2E8 x 0.5 / ((2 / 1) x 5) = 10000, Q = -(1 / 2) x 200 x 0.5 = -50.
  ListReader& in = feed(
      "0\n"
      "0\n"
      "2.0 0.001 2.0E8 5.0 60.0 2.0 200.0\n");
  read_stiffness_and_loads(in, report, *data, labels);
  const std::string expected =
      stiffness_heading(
          "                    KN- M**2      KN      KN/ M     M- KN    M- KN      KN") +
      "        0      2  4.000E+04 0.000E+00 0.000E+00 0.000E+00 0.000E+00 0.000E+00\n"
      "            8  1  4.000E+04 0.000E+00 0.000E+00 0.000E+00 0.000E+00 0.000E+00\n"
      "        8      2  2.000E+04 0.000E+00 0.000E+00 0.000E+00 0.000E+00 0.000E+00\n"
      "           24  1  6.000E+04 0.000E+00 0.000E+00 0.000E+00 0.000E+00 0.000E+00\n"
      "        8   8  1  3.000E+04-5.000E+01 1.000E+04 0.000E+00 0.000E+00 0.000E+00\n" +
      tie_back_heading("           M        M**2    KN/ M**2      M       DEG        M        KN") +
      "       2.000E+00 1.000E-03 2.000E+08 5.000E+00 6.000E+01 2.000E+00 2.000E+02\n";
  EXPECT_EQ(test::first_difference(expected, report_text()), "");

  const StationData& st = data->stations;
  // The two sections meet at station 8: half of 40000 plus half of 20000.
  EXPECT_DOUBLE_EQ(st.EI[8], 30000.0);
  EXPECT_DOUBLE_EQ(st.EI[16], 40000.0);
  EXPECT_DOUBLE_EQ(st.EI[24], 30000.0);
  const TieBack& tb = data->tie_backs[1];
  EXPECT_EQ(tb.station, 8);
  // cos of 60 degrees taken with pi = 3.1416 differs from 0.5 by 2E-6.
  EXPECT_NEAR(tb.stiffness, 10000.0, 0.05);
  EXPECT_NEAR(tb.prestress_load, -50.0, 0.0005);
  EXPECT_DOUBLE_EQ(st.S[8], tb.stiffness);
  EXPECT_DOUBLE_EQ(st.Q[8], tb.prestress_load);
  EXPECT_EQ(data->support_count, 0);
  EXPECT_TRUE(data->torques.empty());
}

TEST_F(LoadsTest, SiTieBackAtZeroAngle) {
  si_wall();
  data->control.NWS = 0;
  data->control.NTB = 1;
  // S = area x modulus / ((spacing / WSPC) x unbonded length)
  //   = 0.001 x 2E8 / ((2 / 1) x 5) = 20000; Q = -(1 / 2) x 200 = -100.
  ListReader& in = feed("0\n0\n3.0 0.001 2.0E8 5.0 0.0 2.0 200.0\n");
  read_stiffness_and_loads(in, report, *data, labels);
  EXPECT_EQ(data->tie_backs[1].station, 12);
  EXPECT_DOUBLE_EQ(data->tie_backs[1].stiffness, 20000.0);
  EXPECT_DOUBLE_EQ(data->tie_backs[1].prestress_load, -100.0);
  EXPECT_DOUBLE_EQ(data->stations.S[12], 20000.0);
  EXPECT_DOUBLE_EQ(data->stations.Q[12], -100.0);
}

// A chain of distributed loads, 2, 2, 1: the rows show FROM, then TO, then
// TO (selectors 2, 4, 3), and the load varies linearly 10 -> 20 -> 0.
TEST_F(LoadsTest, ContinuedDistributedLoads) {
  english_wall();
  ListReader& in = feed(
      "3\n"
      "2 4 99 10. 6. 1.\n"
      "2 0 8 20. 0. 0.\n"
      "1 0 12 0. 0. 0.\n"
      "0\n");
  read_stiffness_and_loads(in, report, *data, labels);
  const std::vector<std::string> lines = test::split_lines(report_text());
  ASSERT_EQ(lines.size(), 20u);  // heading 15 lines, 2 EI rows, 3 load rows
  EXPECT_EQ(lines[17],
            "        4      2  2.900E+09 1.000E+01 0.000E+00 6.000E+00 0.000E+00 1.000E+00");
  EXPECT_EQ(lines[18],
            "            8  2  1.450E+09 2.000E+01 0.000E+00 0.000E+00 0.000E+00 0.000E+00");
  EXPECT_EQ(lines[19],
            "           12  1  1.450E+09 0.000E+00 0.000E+00 0.000E+00 0.000E+00 0.000E+00");
  const StationData& st = data->stations;
  const double expected_Q[] = {0, 0, 0, 0, 5.0, 12.5, 15.0, 17.5, 20.0, 15.0, 10.0, 5.0, 0, 0};
  for (int j = 0; j <= 13; ++j) EXPECT_DOUBLE_EQ(st.Q[j], expected_Q[j]) << "station " << j;
  // Torque 6 -> 0 over stations 4..8: 6, 4.5, 3, 1.5, 0 with the ends halved.
  EXPECT_DOUBLE_EQ(st.T[4], 3.0);
  EXPECT_DOUBLE_EQ(st.T[6], 3.0);
  EXPECT_DOUBLE_EQ(st.P[4], -0.5);
  // One torque entry per record: FROM and T / (2 DH).
  ASSERT_EQ(data->torques.size(), 3u);
  EXPECT_EQ(data->torques[0].station, 4);
  EXPECT_DOUBLE_EQ(data->torques[0].value, 0.5);
  EXPECT_EQ(data->torques[1].value, 0.0);
}

struct CapacityCase {
  const char* name;
  int NTB;
  const char* input;
  const char* last_lines;  // the end of the report
};

class StiffnessCapacity : public LoadsTest, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(StiffnessCapacity, EndsTheAnalysisBeforeWriting) {
  const CapacityCase& tc = GetParam();
  english_wall();
  data->control.NWS = 0;
  data->control.NTB = tc.NTB;
  data->supports[1].from = -77;
  data->tie_backs[1].station = -77;
  ListReader& in = feed(tc.input);
  const std::string text = expect_end([&] { read_stiffness_and_loads(in, report, *data, labels); });
  const std::string tail = tc.last_lines;
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_EQ(data->supports[1].from, -77);
  EXPECT_EQ(data->tie_backs[1].station, -77);
}

INSTANTIATE_TEST_SUITE_P(
    StiffnessAndLoads, StiffnessCapacity,
    ::testing::Values(
        CapacityCase{"TwentyOneSupports", 0, "0\n21\n",
                     "\n\n     TOO MUCH DATA FOR AVAILABLE STORAGE\n\n\n"
                     "     SUPPORT RECORDS:    21, AT MOST   20\n"},
        CapacityCase{"TwentyOneTieBacks", 21, "0\n0\n",
                     "\n\n     TOO MUCH DATA FOR AVAILABLE STORAGE\n\n\n"
                     "     TIE BACKS:    21, AT MOST   20\n"},
        CapacityCase{"NegativeLoadCount", 0, "-1\n",
                     "\n\n     ERROR -- NEGATIVE NUMBER OF DISTRIBUTED LOAD RECORDS:    -1\n"},
        CapacityCase{"TieBackWithoutSpacing", 1, "0\n0\n10. 1. 1. 15. 0. 0. 1.\n",
                     "\n\n     ERROR -- TIE BACK  1 NEEDS A POSITIVE ANCHOR SPACING AND UNBONDED "
                     "LENGTH\n"},
        CapacityCase{"LoadRangeOutOfOrder", 0, "1\n1 9 3 1. 0. 0.\n",
                     "\n\n     ERROR STOP -- STATIONS NOT IN ORDER\n"},
        CapacityCase{"SupportBelowTheGrid", 0, "0\n1\n40 44 1 1. 0.\n",
                     "\n\n     ERROR -- STATIONS   40 TO   44 LIE OUTSIDE THE WALL (STATIONS  -3 "
                     "TO   43)\n"}),
    [](const ::testing::TestParamInfo<CapacityCase>& p) { return std::string(p.param.name); });

// With WSPC 0 the spring and prestress of a tie-back would both be shared out
// to nothing (S = A E c / ((s / 0) L) = 0, Q = -(0 / s) F c = 0): the anchor
// would vanish from the wall without a word.
TEST_F(LoadsTest, TieBackWithoutWidthPerElement) {
  english_wall();
  data->control.NTB = 1;
  data->control.WSPC = 0.0;
  ListReader& in = feed("0\n0\n10. 1.2 29000000. 15. 0. 8. 50000.\n");
  const std::string text = expect_end([&] { read_stiffness_and_loads(in, report, *data, labels); });
  const std::string tail =
      "\n\n     ERROR -- TIE BACK  1 NEEDS A POSITIVE WIDTH OF WALL PER ELEMENT (WSPC)\n";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_EQ(data->stations.S[20], 0.0);
}

// ---- Specified active earth pressure ------------------------------------

TEST_F(LoadsTest, SpecifiedPressureEchoAndTables) {
  si_wall();
  DepthPointTables dp;
  ListReader& in = feed("3\n0.0 10.0\n2.0 20.0\n4.0 30.0\n");
  read_specified_pressure(in, report, *data, dp, labels);
  const std::string expected =
      "\n\n"
      "      **************************************************\n"
      "      *        SPECIFIED ACTIVE EARTH PRESSURE         *\n"
      "      **************************************************\n"
      "\n\n"
      "         DEPTH         ACTIVE EARTH PRESSURE\n"
      "           M                   KN/ M\n"
      "        --------       ------------------------\n"
      "      0.00000E+00         1.00000E+01\n"
      "      2.00000E+00         2.00000E+01\n"
      "      4.00000E+00         3.00000E+01\n";
  EXPECT_EQ(test::first_difference(expected, report_text()), "");
  EXPECT_EQ(dp.size(), 2000);
  EXPECT_EQ(dp.points, 3);
  EXPECT_EQ(data->specified_pressure_count, 3);
  EXPECT_DOUBLE_EQ(dp.at(dp::kDepth, 2), 2.0);
  EXPECT_DOUBLE_EQ(dp.at(dp::kLoadPerLength, 3), 30.0);
  EXPECT_DOUBLE_EQ(dp.at(dp::kLoad, 3), 7.5);  // 30 x DH 0.25
}

TEST_F(LoadsTest, SpecifiedPressureEnglishUnitsLine) {
  english_wall();
  DepthPointTables dp;
  ListReader& in = feed("1\n12.0 0.5\n");
  read_specified_pressure(in, report, *data, dp, labels);
  const std::vector<std::string> lines = test::split_lines(report_text());
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[8], "          IN                  LBS/IN");
  EXPECT_EQ(lines[10], "      1.20000E+01         5.00000E-01");
  EXPECT_DOUBLE_EQ(dp.at(dp::kLoad, 1), 3.0);
}

TEST_F(LoadsTest, SpecifiedPressureOverTwoThousandPoints) {
  si_wall();
  DepthPointTables dp;
  ListReader& in = feed("2001\n0.0 1.0\n");
  const std::string text =
      expect_end([&] { read_specified_pressure(in, report, *data, dp, labels); });
  EXPECT_NE(text.find("     TOO MUCH DATA FOR AVAILABLE STORAGE\n\n\n"
                      "     SPECIFIED PRESSURE POINTS:  2001, AT MOST 2000\n"),
            std::string::npos);
  EXPECT_EQ(dp.points, 0);
  EXPECT_EQ(dp.at(dp::kDepth, 1), 0.0);
}

// ---- User p-y curves ------------------------------------------------------

// Four curves with HW = 60 in and DH = 6 in: stations 5 and 8 lie above the
// excavation level (flag 0), 10 and 12 at or below it (flag 1). In input
// order 5, 10, 12, 8 their selectors are 1, 2, 4 and 3.
const char* const kFourCurves =
    "5 2 2.0 0.5\n0. 0.\n1.0 50.\n"
    "10 3 2.0 0.5\n0. 0.\n0.4 20.\n2.0 60.\n"
    "12 2 2.0 0.5\n0. 0.\n1.0 80.\n"
    "8 2 2.0 0.5\n-1.0 -10.\n1.0 10.\n";

const char* const kCurveHeading =
    "\n\n"
    "      **************************************************\n"
    "      *     INPUTTED  SOIL RESISTANCE (P-Y) CURVES     *\n"
    "      **************************************************\n"
    "\n";

const char* const kCurveCaption =
    "\n\n     FROM TO CONTD      P-MULTIPLIER  Y-MULTIPLIER      POINTS     \n";

const char* const kPointHeadingEnglish =
    "                      Y                   P    \n"
    "                     IN                 LBS/IN\n"
    "                  ---------            --------\n";

TEST_F(LoadsTest, UserCurvesEchoTablesAndPlotRecords) {
  english_wall();
  data->control.NUPY = 4;
  data->control.KPYG = 0;
  ListReader& in = feed(kFourCurves);
  read_user_curves(in, report, plot, *data, labels);

  const std::string pts = kPointHeadingEnglish;
  const std::string expected =
      std::string(kCurveHeading) + kCurveCaption +
      "        5   5  0          0.200E+01     0.500E+00           2\n" + pts +
      "                  0.000E+00           0.000E+00\n"
      "                  5.000E-01           1.000E+02\n" +
      kCurveCaption + "       10      1          2.000E+00     5.000E-01            3\n" + pts +
      "                  0.000E+00           0.000E+00\n"
      "                  2.000E-01           4.000E+01\n"
      "                  1.000E+00           1.200E+02\n" +
      kCurveCaption + "           12  1          2.000E+00     5.000E-01            2\n" + pts +
      "                  0.000E+00           0.000E+00\n"
      "                  5.000E-01           1.600E+02\n" +
      kCurveCaption + "            8  0          2.000E+00     5.000E-01            2\n" + pts +
      "                 -5.000E-01          -2.000E+01\n"
      "                  5.000E-01           2.000E+01\n";
  EXPECT_EQ(test::first_difference(expected, report_text()), "");

  // The curve table: points times the multipliers, p also times DH.
  EXPECT_EQ(data->curve_count, 4);
  const int flags[] = {0, 1, 1, 0};
  const int stations[] = {5, 10, 12, 8};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(data->curves[k].chained, flags[k - 1]) << "curve " << k;
    EXPECT_EQ(data->curves[k].first_entry, stations[k - 1] + 4);
    EXPECT_EQ(data->curves[k].last_entry, stations[k - 1] + 4);
  }
  EXPECT_EQ(data->curves[2].npts, 3);
  EXPECT_DOUBLE_EQ(data->curves[2].y[2], 1.0);
  EXPECT_DOUBLE_EQ(data->curves[2].p[2], 720.0);  // 60 x 2 x 6
  EXPECT_DOUBLE_EQ(data->curves[4].p[0], -120.0);

  // Plot file: KUNIT and the count, then per curve STA and POINTS and the
  // multiplied points (p not times DH).
  const std::vector<std::vector<double>> expected_plot = {
      {1, 4},     {5, 2},  {0, 0}, {0.5, 100}, {10, 3}, {0, 0},      {0.2, 40},
      {1.0, 120}, {12, 2}, {0, 0}, {0.5, 160}, {8, 2},  {-0.5, -20}, {0.5, 20}};
  EXPECT_EQ(test::numbers_per_line(plot_text()), expected_plot);
}

// With generated curves the rows all take the third layout, the CONTD column
// shows the flag 1 that the generated-curve read-back gives every user curve,
// nothing goes to the plot file, and the tables keep the points as read and,
// for the generation, multiplied.
TEST_F(LoadsTest, UserCurvesBeforeGeneratedOnes) {
  english_wall();
  data->control.NUPY = 4;
  data->control.KPYG = 2;
  data->curve_count = 7;
  ListReader& in = feed(kFourCurves);
  read_user_curves(in, report, plot, *data, labels);
  const std::vector<std::string> lines = test::split_lines(report_text());
  const std::vector<std::string> rows = {
      "            5  1          2.000E+00     5.000E-01            2",
      "           10  1          2.000E+00     5.000E-01            3",
      "           12  1          2.000E+00     5.000E-01            2",
      "            8  1          2.000E+00     5.000E-01            2"};
  // Heading (6 lines), then per curve 2 empty lines, caption, row, 3 lines
  // of point heading and the points (2, 3, 2, 2): rows at 9, 18, 28 and 37.
  ASSERT_EQ(lines.size(), 43u);
  EXPECT_EQ(lines[9], rows[0]);
  EXPECT_EQ(lines[18], rows[1]);
  EXPECT_EQ(lines[28], rows[2]);
  EXPECT_EQ(lines[37], rows[3]);
  EXPECT_EQ(lines[41], "                 -5.000E-01          -2.000E+01");
  EXPECT_EQ(plot_text(), "");

  EXPECT_EQ(data->curve_count, 7);  // completed by the read-back
  EXPECT_EQ(data->generation_curve_count, 4);
  EXPECT_EQ(data->curves[2].npts, 3);
  EXPECT_DOUBLE_EQ(data->curves[2].y[2], 2.0);
  EXPECT_DOUBLE_EQ(data->curves[2].p[2], 60.0);
  const GenerationCurve& g = data->generation_curves[2];
  EXPECT_EQ(g.station, 10);
  EXPECT_EQ(g.npts, 3);
  EXPECT_DOUBLE_EQ(g.y[2], 1.0);
  EXPECT_DOUBLE_EQ(g.p[2], 120.0);
}

TEST_F(LoadsTest, UserCurveOfThirtyFourPointsFits) {
  english_wall();
  data->control.NUPY = 1;
  std::string text = "20 34 1.0 1.0\n";
  for (int i = 0; i < 34; ++i) text += std::to_string(i) + ". " + std::to_string(10 * i) + ".\n";
  ListReader& in = feed(text);
  read_user_curves(in, report, plot, *data, labels);
  EXPECT_EQ(data->curves[1].npts, 34);
  EXPECT_DOUBLE_EQ(data->curves[1].y[33], 33.0);
  EXPECT_DOUBLE_EQ(data->curves[1].p[33], 1980.0);
}

struct CurveErrorCase {
  const char* name;
  int NUPY;
  const char* input;
  const char* message;
};

class UserCurveErrors : public LoadsTest, public ::testing::WithParamInterface<CurveErrorCase> {};

TEST_P(UserCurveErrors, EndTheAnalysisBeforeStoring) {
  const CurveErrorCase& tc = GetParam();
  english_wall();
  data->control.NUPY = tc.NUPY;
  data->curves[1].npts = -5;
  data->curve_count = -5;
  ListReader& in = feed(tc.input);
  const std::string text = expect_end([&] { read_user_curves(in, report, plot, *data, labels); });
  const std::string tail = tc.message;
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_EQ(data->curves[1].npts, -5);
  EXPECT_EQ(data->curve_count, -5);
}

INSTANTIATE_TEST_SUITE_P(
    UserCurves, UserCurveErrors,
    ::testing::Values(
        CurveErrorCase{"MoreThan400Curves", 401, "",
                       "     TOO MUCH DATA FOR AVAILABLE STORAGE\n\n\n"
                       "     P-Y CURVES:   401, AT MOST  400\n"},
        CurveErrorCase{"ThirtyFivePoints", 1, "7 35 1. 1.\n",
                       "     TOO MUCH DATA FOR AVAILABLE STORAGE\n\n\n"
                       "     POINTS OF P-Y CURVE AT STATION    7:    35, AT MOST   34\n"},
        CurveErrorCase{"OnePoint", 1, "7 1 1. 1.\n0. 0.\n",
                       "\n\n     ERROR -- P-Y CURVE AT STATION    7 HAS   1 POINTS: AT LEAST 2 ARE "
                       "NEEDED\n"},
        CurveErrorCase{"StationAboveTheTop", 1, "-1 2 1. 1.\n0. 0.\n1. 1.\n",
                       "\n\n     ERROR -- P-Y CURVE AT STATION   -1 LIES ABOVE THE TOP OF THE "
                       "WALL\n"}),
    [](const ::testing::TestParamInfo<CurveErrorCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kestra::input
