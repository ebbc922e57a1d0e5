// The closing records of the plot file: the station rows and tie-back rows
// of a successful analysis in their fixed layouts, the single record of a
// failed one, and the stage value of each problem of a staged run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/run_context.h"
#include "kestra/kestra.h"
#include "output/plot_file.h"
#include "support/test_support.h"

namespace kestra {
namespace {

std::vector<double> numbers(const std::string& line) {
  std::istringstream ss(line);
  std::vector<double> v;
  double x = 0.0;
  while (ss >> x) v.push_back(x);
  return v;
}

std::string list_record(int a, int b, int c) {
  fmt::ListRecord r;
  r << a << b << c;
  return r.str();
}

std::string list_record(int a) {
  fmt::ListRecord r;
  r << a;
  return r.str();
}

class ClosingRecords : public ::testing::Test {
 protected:
  ClosingRecords() { plot.open((dir / "plot.plt").string()); }
  std::vector<std::string> plot_lines() {
    plot.close();
    return test::split_lines(test::read_file(dir / "plot.plt"));
  }
  // Results of a wall of NI increments: station i at depth 6 i.
  void store_rows(int NI) {
    st->results.rows.clear();
    for (int i = 0; i <= NI + 1; ++i) {
      StoredRow r;
      r.X = 6.0 * i;
      st->results.rows.push_back(r);
    }
  }

  test::ScratchDir dir;
  std::unique_ptr<RunState> st = std::make_unique<RunState>();
  std::istringstream none;
  ListReader in{none, "none"};
  TextOut report, plot, log;
  Clock clock;
  RunContext ctx{*st, in, report, plot, log, clock};
};

TEST_F(ClosingRecords, SuccessWritesStationRowsAndTieBacksInFixedFields) {
  ControlData& c = st->data.control;
  c.KUNIT = 1;
  c.NTB = 1;
  store_rows(2);
  StoredRow& s = st->results.rows[1];
  s.DEFL = -0.0123456;
  s.MOMENT = 12345.67;
  s.SHEAR = -0.5;
  s.NET = 0.0;
  s.EI = 8.7e9;
  s.SOIL_REACT = -1.5e-3;
  TieBack& tb = st->data.tie_backs[1];
  tb.depth = 5.0;
  tb.station = 10;
  tb.spacing = 8.0;
  tb.area = 0.868;
  tb.angle = 15.0;
  tb.prestress = 24000.0;
  st->results.tie_backs = {TieBackForces{-2815.5, -2914.8, -23318.4}};

  output::write_closing_records(ctx, 3);
  const std::vector<std::string> lines = plot_lines();
  ASSERT_EQ(lines.size(), 1u + 3u + 1u + 1u);
  // Stage value, the rows of stations 0 to NI, KUNIT.
  EXPECT_EQ(lines[0], list_record(3, 3, 1));
  // X, DEFL, MOMENT, SHEAR, NET_FORCE/STA, EI, SOIL_REACT: a blank and 1PE13.4 each.
  EXPECT_EQ(lines[1],
            "    0.0000E+00    0.0000E+00    0.0000E+00    0.0000E+00    0.0000E+00"
            "    0.0000E+00    0.0000E+00");
  EXPECT_EQ(lines[2],
            "    6.0000E+00   -1.2346E-02    1.2346E+04   -5.0000E-01    0.0000E+00"
            "    8.7000E+09   -1.5000E-03");
  EXPECT_EQ(numbers(lines[3])[0], 12.0);
  EXPECT_EQ(lines[4], list_record(1));
  // Number, station, depth (1PE12.3), then spacing, area, angle, the three
  // forces and the prestress (1PE15.4 after two blanks each).
  EXPECT_EQ(lines[5],
            "     1     10     5.000E+00       8.0000E+00       8.6800E-01       1.5000E+01"
            "      -2.8155E+03      -2.9148E+03      -2.3318E+04       2.4000E+04");
}

TEST_F(ClosingRecords, WithoutTieBacksTheLastRecordHoldsZero) {
  st->data.control.KUNIT = 2;
  st->data.control.NTB = 0;
  store_rows(4);
  output::write_closing_records(ctx, 1);
  const std::vector<std::string> lines = plot_lines();
  ASSERT_EQ(lines.size(), 1u + 5u + 1u);
  EXPECT_EQ(lines.front(), list_record(1, 5, 2));
  EXPECT_EQ(lines.back(), list_record(0));
}

// A failed analysis: one record of 0, the rows the store holds (from the last
// successful problem, or none) and KUNIT; no station or tie-back rows.
TEST_F(ClosingRecords, FailureWritesOnlyTheRecordBeginningWithZero) {
  st->data.control.KUNIT = 2;
  st->data.control.NTB = 2;
  st->driver.deflection_limit_flag = 1;
  output::write_closing_records(ctx, 3);
  store_rows(7);
  output::write_closing_records(ctx, 3);
  EXPECT_EQ(plot_lines(), (std::vector<std::string>{list_record(0, 0, 2), list_record(0, 8, 2)}));
}

// A cantilever fixed at the top (deflection and slope 0 at station 0) with
// 1000 lb at its tip, L = 120 in, EI = 2.9E9 lb-in**2, in three stages:
// stage 1 ends with 9 (a long-term case follows), stage 2 has a deflection
// limit of 0.01 in and fails, stage 3 (no soil, KPYG 0) ends the run.
std::string staged_cantilever() {
  auto problem = [](const std::string& title, int KPYG, const std::string& ymax, int end) {
    return title + "\n1 1 1 1 0 0 " + std::to_string(KPYG) +
           " 0 3 0 0 0\n10 12.0 " + ymax +
           " 0.0001 0.0 12.0 120.0 10 0 0\n"
           "3 0 0.0 0.0\n"
           "0.0 10.0 1\n"
           "0 0 0 0\n'PLATE'\n0 0 0 0 0 0 0 0\n0 0 0 100.0 0 0 0 0 29.0E6 0 0 0\n"
           "0 0 0.0 0 0\n'PLATE'\n0 0\n"
           "1\n1 10 10 1000.0 0.0 0.0\n"
           "0\n" +
           std::to_string(end) + "\n";
  };
  return problem("Stage one", 3, "10.0", 9) + problem("Stage two", 3, "0.01", 1) +
         problem("Stage three", 0, "10.0", 3);
}

TEST(PlotFileRun, StageValuesAndStationRowsOfAStagedRun) {
  test::ScratchDir dir;
  test::write_file(dir / "staged.dat", staged_cantilever());
  RunPaths p;
  p.input = (dir / "staged.dat").string();
  p.report = (dir / "staged.out").string();
  p.plot = (dir / "staged.plt").string();
  p.log = (dir / "staged.log").string();
  p.py_curves = (dir / "py.tmp").string();
  p.pressure = (dir / "pressure.tmp").string();
  Engine engine;
  const Outcome outcome = engine.run(p, [] { return LocalTime{2026, 3, 7, 9, 5, 3}; }).outcome;
  ASSERT_EQ(outcome.kind, OutcomeKind::completed) << outcome.message;
  const std::vector<std::string> lines = test::split_lines(test::read_file(p.plot));
  ASSERT_EQ(lines.size(), 13u + 1u + 1u + 13u) << test::read_file(p.plot);

  // Stage 1, followed by an end record of 9: stage value 2.
  EXPECT_EQ(lines[0], list_record(2, 11, 1));
  // The rows against the statics of the cantilever: X = 12 i, M = P (L - X)
  // at every station below the top, V = -P between the ends, EI = E I; the
  // deflection grows to the tip, near P L**3 / (3 EI) = 0.1986 in (the
  // difference grid with 10 increments gives a stiffer top).
  const double P = 1000.0, L = 120.0, EI = 29.0e6 * 100.0;
  double previous = -1.0;
  for (int i = 0; i <= 10; ++i) {
    const std::vector<double> v = numbers(lines[static_cast<std::size_t>(1 + i)]);
    ASSERT_EQ(v.size(), 7u) << lines[static_cast<std::size_t>(1 + i)];
    const double X = 12.0 * i;
    EXPECT_DOUBLE_EQ(v[0], X);
    EXPECT_GT(v[1], previous);
    previous = v[1];
    if (i >= 1) {
      EXPECT_NEAR(v[2], P * (L - X), 1e-4 * P * L) << "station " << i;
    }
    if (i >= 2 && i <= 9) {
      EXPECT_NEAR(v[3], -P, 1e-3 * P) << "station " << i;
    }
    EXPECT_DOUBLE_EQ(v[5], EI);
    EXPECT_EQ(v[6], 0.0);  // no soil
  }
  EXPECT_NEAR(previous, P * L * L * L / (3.0 * EI), 0.1 * P * L * L * L / (3.0 * EI));
  EXPECT_EQ(lines[12], list_record(0));

  // Stage 2 fails on the deflection limit: the single record, with the rows
  // of the results that the store still holds.
  EXPECT_EQ(lines[13], list_record(0, 11, 1));

  // Stage 3 (KPYG 0, no user curves) marks the problem without soil springs,
  // and after END OF ANALYSIS closes with NSTAGE.
  EXPECT_EQ(lines[14], [] {
    fmt::ListRecord r;
    r << 1 << 0;
    return r.str();
  }());
  EXPECT_EQ(lines[15], list_record(3, 11, 1));
  EXPECT_EQ(lines[27], list_record(0));
}

}  // namespace
}  // namespace kestra
