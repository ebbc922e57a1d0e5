// Every shipped example runs through the kestra command to its end, quickly,
// and writes the report, plot file and iteration log that were reviewed and
// kept in tests/expected (refresh them with tests/gen/update_expected.sh after
// a reviewed change). The plot file must read as a front end reads it: every
// record splits on blanks into numbers, in the order of its blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "kestra/json.h"
#include "support/test_support.h"

namespace {

using kestra::test::first_difference;
using kestra::test::read_file;
using kestra::test::ScratchDir;
using kestra::test::source_path;
using kestra::test::split_lines;
using namespace kestra;

struct Example {
  const char* name;
  const char* must_show;  // a line fragment the report must hold
  int exit_status = 0;    // 4: the example shows an analysis that fails
};

void PrintTo(const Example& ex, std::ostream* os) { *os << ex.name; }

const Example kExamples[] = {
    {"cantilever_user_py_english", "NUMBER OF ITERATIONS :"},
    {"cantilever_user_py_si", "NUMBER OF ITERATIONS :"},
    {"anchored_one_tieback_english", "TIE BACK RESULTS"},
    {"anchored_one_tieback_si", "TIE BACK RESULTS"},
    {"basement_wall_tapered_si", "NODE REACTIONS"},
    {"two_tiebacks_hinge_english", "AASHTO HINGE MODEL"},
    {"soldier_pile_nonlinear_english", "NUMBER OF ITERATIONS :  14"},
    {"ymax_exceeded_si", "MAX ALLOWABLE DEFLECTION EXCEEDED", 4},
    {"not_closed_english", "SOLUTION NOT CLOSED WITHIN", 4},
    {"sand_over_soft_clay_english", "THE SOIL IS A SOFT CLAY"},
    {"traced_anchored_english", "TIE BACK RESULTS"},
    {"traced_anchored_si", "TIE BACK RESULTS"},
    {"cantilever_sand_water_strip_si", "STRIP LOAD"},
    {"envelope_one_tieback_english", "TIE BACK RESULTS"},
    {"earth_pressure_springs_english", "TIE BACK RESULTS"},
    {"staged_excavation_english", "Long Term :  Staged excavation"},
    {"bulkhead_stiff_clay_si", "THE SOIL IS A STIFF CLAY WITH FREE WATER"},
    {"bored_piles_silt_weak_rock_si", "THE LAYER IS WEAK ROCK"},
    {"soldier_piles_rock_socket_english", "CYCLIC MODEL"},
    {"two_tiebacks_envelope_si", "TIE BACK RESULTS"},
    {"earth_pressure_springs_si", "TIE BACK RESULTS"},
    {"cantilever_sand_water_strip_english", "STRIP LOAD"},
    {"sand_over_soft_clay_si", "THE SOIL IS A SOFT CLAY"},
    {"anchored_free_earth_si", "TIE BACK RESULTS"},
};

constexpr const char* kDateEpoch = "1772874303";
constexpr double kQuickSeconds = 10.0;  // per example, also under the sanitizers

// One run of an example as tests/gen/update_expected.sh makes it: the input
// copied into a scratch folder and named relative to it, so that the report
// shows no machine's path.
struct ExampleRun {
  int exit_status = -1;
  double seconds = 0.0;
  std::string stderr_text, report, plot, log, json;
};

ExampleRun run_example(const std::string& name, const ScratchDir& dir) {
  std::filesystem::copy_file(source_path("examples/" + name + ".dat"), dir / (name + ".dat"));
  const std::string cmd = "cd '" + dir.path().string() + "' && SOURCE_DATE_EPOCH=" + kDateEpoch +
                          " '" + KESTRA_CLI_PATH + "' run '" + name + ".dat' >stderr.txt 2>&1";
  ExampleRun r;
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(cmd.c_str());
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.stderr_text = read_file(dir / "stderr.txt");
  r.report = read_file(dir / (name + ".out"));
  r.plot = read_file(dir / (name + ".plt"));
  r.log = read_file(dir / (name + ".log"));
  r.json = read_file(dir / (name + ".json"));
  return r;
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The fields of a record split on blanks; false when a field is not a number.
bool fields(const std::string& line, std::vector<double>& out) {
  out.clear();
  std::istringstream ss(line);
  std::string word;
  while (ss >> word) {
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0') return false;
    out.push_back(v);
  }
  return true;
}

// Reads a plot file as the front end does. Per problem: the loading block
// (a count, then that many records of 8 values), the curve block (KUNIT and
// the number of curves, then per curve a record of its depth or station and
// point count followed by that many (y, p) records), the closing records
// (stage value, rows and KUNIT; after a success the rows of 7 values, the
// tie-back count and that many records of 10 values). A closing record
// beginning with 0 that is not followed by rows of 7 values is a failed
// problem. Returns the number of problems read, or sets `error`.
struct PlotWalk {
  int problems = 0;
  int failed = 0;
  std::vector<int> stage_values;
  std::vector<std::vector<double>> loading_rows;
  std::string error;
};

PlotWalk walk_plot_file(const std::string& text) {
  PlotWalk w;
  std::vector<std::vector<double>> rec;
  const std::vector<std::string> lines = split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::vector<double> v;
    if (!fields(lines[i], v) || v.empty()) {
      w.error = "record " + std::to_string(i + 1) + " does not read as numbers: [" + lines[i] + "]";
      return w;
    }
    rec.push_back(v);
  }
  std::size_t i = 0;
  auto fail = [&](const std::string& what) {
    w.error = "record " + std::to_string(i + 1) + ": " + what;
    return w;
  };
  auto whole = [](double v) { return v >= 0.0 && v == static_cast<double>(static_cast<long>(v)); };
  auto rows_of = [&](std::size_t n, std::size_t width) {
    for (std::size_t k = 0; k < n; ++k, ++i) {
      if (i >= rec.size() || rec[i].size() != width) return false;
    }
    return true;
  };
  while (i < rec.size()) {
    ++w.problems;
    if (rec[i].size() == 1) {  // loading records
      if (!whole(rec[i][0])) return fail("a depth-point count");
      const auto n = static_cast<std::size_t>(rec[i][0]);
      ++i;
      const std::size_t first = i;
      if (!rows_of(n, 8)) return fail("a loading record of 8 values");
      w.loading_rows.insert(w.loading_rows.end(), rec.begin() + static_cast<long>(first),
                            rec.begin() + static_cast<long>(i));
    }
    if (i < rec.size() && rec[i].size() == 2) {  // curve records
      if (rec[i][0] != 1.0 && rec[i][0] != 2.0) return fail("KUNIT of the curve header");
      if (!whole(rec[i][1])) return fail("a curve count");
      const auto curves = static_cast<std::size_t>(rec[i][1]);
      ++i;
      for (std::size_t c = 0; c < curves; ++c) {
        if (i >= rec.size() || rec[i].size() != 2 || !whole(rec[i][1])) {
          return fail("a curve header of depth and point count");
        }
        const auto points = static_cast<std::size_t>(rec[i][1]);
        ++i;
        if (!rows_of(points, 2)) return fail("a curve point (y, p)");
      }
    }
    if (i >= rec.size() || rec[i].size() != 3) return fail("the closing record of a problem");
    const std::vector<double>& head = rec[i];
    if (!whole(head[0]) || !whole(head[1]) || (head[2] != 1.0 && head[2] != 2.0)) {
      return fail("stage value, rows and KUNIT");
    }
    w.stage_values.push_back(static_cast<int>(head[0]));
    ++i;
    const bool success = head[0] != 0.0 || (i < rec.size() && rec[i].size() == 7);
    if (!success) {
      ++w.failed;
      continue;
    }
    if (!rows_of(static_cast<std::size_t>(head[1]), 7)) return fail("a station row of 7 values");
    if (i >= rec.size() || rec[i].size() != 1 || !whole(rec[i][0])) return fail("the tie-back count");
    const auto tie_backs = static_cast<std::size_t>(rec[i][0]);
    ++i;
    if (!rows_of(tie_backs, 10)) return fail("a tie-back record of 10 values");
  }
  return w;
}

class Examples : public ::testing::TestWithParam<Example> {};

TEST_P(Examples, RunQuicklyToTheirEnd) {
  const Example& ex = GetParam();
  ScratchDir dir;
  const ExampleRun r = run_example(ex.name, dir);
  EXPECT_EQ(r.exit_status, ex.exit_status) << r.stderr_text;
  EXPECT_LT(r.seconds, kQuickSeconds);
  EXPECT_NE(r.report.find("     END OF ANALYSIS"), std::string::npos);
  EXPECT_NE(r.report.find(ex.must_show), std::string::npos) << ex.must_show;
  EXPECT_NE(r.log.find("END OF ANALYSIS"), std::string::npos);
}

TEST_P(Examples, MatchTheReviewedOutputs) {
  const Example& ex = GetParam();
  ScratchDir dir;
  const ExampleRun r = run_example(ex.name, dir);
  ASSERT_EQ(r.exit_status, ex.exit_status) << r.stderr_text;
  const std::string stem = std::string("tests/expected/") + ex.name;
  EXPECT_EQ(first_difference(read_file(source_path(stem + ".out")), r.report), "") << stem << ".out";
  EXPECT_EQ(first_difference(read_file(source_path(stem + ".plt")), r.plot), "") << stem << ".plt";
  EXPECT_EQ(first_difference(read_file(source_path(stem + ".log")), r.log), "") << stem << ".log";
}

TEST_P(Examples, PlotFileReadsRecordByRecord) {
  const Example& ex = GetParam();
  ScratchDir dir;
  const ExampleRun r = run_example(ex.name, dir);
  const PlotWalk w = walk_plot_file(r.plot);
  ASSERT_EQ(w.error, "");
  // One block of closing records per problem of the report; a failed problem
  // has its warning in the report.
  EXPECT_EQ(w.problems, count(r.report, "Time and Date of Analysis"));
  EXPECT_EQ(w.failed, count(r.report, "MAX ALLOWABLE DEFLECTION EXCEEDED") +
                          count(r.report, "SOLUTION NOT CLOSED WITHIN"));
  // Loading records: depth, the load per unit length twice, then soil part,
  // uniform surcharge, envelope, listed surcharges and net water. A generated
  // distribution's load is its soil part, surcharges and water, or above the
  // excavation of an envelope option the envelope, surcharges and water; a
  // specified pressure has no parts.
  for (const std::vector<double>& v : w.loading_rows) {
    const double load = v[1], soil = v[3], uniform = v[4], envelope = v[5], listed = v[6],
                 water = v[7];
    EXPECT_EQ(v[2], load);
    const double tol = 2e-4 * std::max(1.0, std::fabs(load));
    const bool parts = std::fabs(load - (soil + uniform + listed + water)) < tol;
    const bool enveloped = std::fabs(load - (envelope + listed + water)) < tol;
    const bool specified = soil == 0.0 && uniform == 0.0 && envelope == 0.0 && listed == 0.0 &&
                           water == 0.0;
    EXPECT_TRUE(parts || enveloped || specified) << "loading record at depth " << v[0];
  }
}

// The result written as JSON holds the numbers the report prints: every
// station row and tie-back force of a converged problem equals the printed
// field, and each problem's status is the one its RESULTS block shows.
TEST_P(Examples, ResultJsonHoldsWhatTheReportPrints) {
  const Example& ex = GetParam();
  ScratchDir dir;
  const ExampleRun r = run_example(ex.name, dir);
  const RunResult result = result_from_json(r.json);
  ASSERT_FALSE(result.problems.empty());
  EXPECT_EQ(result.exit_code(), ex.exit_status);
  EXPECT_EQ(count(r.report, "Time and Date of Analysis"),
            static_cast<int>(result.problems.size()));

  const std::vector<std::string> lines = split_lines(r.report);
  std::size_t at = 0;  // next line to search for a RESULTS block
  auto find = [&](const std::string& text, std::size_t from) {
    for (std::size_t i = from; i < lines.size(); ++i) {
      if (lines[i].rfind(text, 0) == 0) return i;
    }
    return lines.size();
  };
  for (const ProblemResult& p : result.problems) {
    SCOPED_TRACE("problem " + std::to_string(p.index));
    if (p.iterations == 0 && p.status != ProblemStatus::converged) continue;
    const std::size_t head = find("     RESULTS", at);
    ASSERT_LT(head, lines.size());
    EXPECT_EQ(lines[head + 2], "     NUMBER OF ITERATIONS : " + fmt::I(p.iterations, 3));
    at = head + 1;
    if (p.status == ProblemStatus::deflection_limit) {
      EXPECT_NE(lines[head + 4].find("MAX ALLOWABLE DEFLECTION EXCEEDED"), std::string::npos);
      continue;
    }
    if (p.status == ProblemStatus::not_closed) {
      EXPECT_NE(lines[head + 5].find("SOLUTION NOT CLOSED"), std::string::npos);
      continue;
    }
    ASSERT_EQ(p.status, ProblemStatus::converged);
    const std::size_t rule = find("   ------    ----", head);
    ASSERT_LT(rule + p.stations.size(), lines.size());
    for (std::size_t k = 0; k < p.stations.size(); ++k) {
      const StationResult& s = p.stations[k];
      std::string row = "  " + fmt::I(s.station, 4) + "  " + fmt::PE(s.depth, 10, 3);
      for (double v : {s.deflection, s.slope, s.moment, s.shear, s.soil_reaction, s.net_force,
                       s.ei}) {
        row += fmt::PE(v, 12, 3);
      }
      ASSERT_EQ(lines[rule + 1 + k], row);
    }
    if (!p.tiebacks.empty()) {
      const std::size_t tb = find("     TIE BACK RESULTS", rule);
      ASSERT_LT(tb + 6 + p.tiebacks.size(), lines.size() + 1);
      for (std::size_t k = 0; k < p.tiebacks.size(); ++k) {
        const TieBackResult& t = p.tiebacks[k];
        std::string row = " " + fmt::I(t.number, 5) + "  " + fmt::I(t.station, 5) + "  " +
                          fmt::PE(t.depth, 12, 3);
        for (double v : {t.horizontal_force, t.force, t.force_per_anchor}) {
          row += "  " + fmt::PE(v, 15, 4);
        }
        EXPECT_EQ(lines[tb + 6 + k], row);
      }
    }
    at = rule + p.stations.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, Examples, ::testing::ValuesIn(kExamples),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// No example is left out of the list above, and each has its comment file
// and its three reviewed outputs.
TEST(ShippedExamples, AreAllListedWithCommentAndExpectedFiles) {
  std::set<std::string> listed;
  for (const Example& ex : kExamples) listed.insert(ex.name);
  std::set<std::string> shipped;
  for (const auto& entry : std::filesystem::directory_iterator(source_path("examples"))) {
    if (entry.path().extension() == ".dat") shipped.insert(entry.path().stem().string());
  }
  EXPECT_EQ(shipped, listed);
  for (const std::string& name : shipped) {
    for (const char* file : {"examples/%.md", "tests/expected/%.out", "tests/expected/%.plt",
                             "tests/expected/%.log"}) {
      std::string path = file;
      path.replace(path.find('%'), 1, name);
      EXPECT_TRUE(std::filesystem::exists(source_path(path))) << path;
    }
  }
}

// The stage values of the staged example: stages 1 and 2 close with NSTAGE,
// stage 3 (end record 9, a long-term case follows) with 2, the long-term
// case with its own NSTAGE of 0, followed by its station rows.
TEST(ShippedExamples, StagedRunClosesEachStageWithItsStageValue) {
  ScratchDir dir;
  const ExampleRun r = run_example("staged_excavation_english", dir);
  const PlotWalk w = walk_plot_file(r.plot);
  ASSERT_EQ(w.error, "");
  EXPECT_EQ(w.stage_values, (std::vector<int>{3, 3, 2, 0}));
  EXPECT_EQ(w.failed, 0);
}

// The walk itself: a failed problem is the single record; a damaged record
// or a missing row is reported.
TEST(PlotFileWalk, ReadsFailuresAndRejectsDamage) {
  const std::string ok =
      "           1           0\n"
      "           1           2           1\n"
      "    0.0000E+00    1.0000E+00    0.0000E+00    0.0000E+00    0.0000E+00    1.0000E+00    0.0000E+00\n"
      "    6.0000E+00    2.0000E+00    0.0000E+00    0.0000E+00    0.0000E+00    1.0000E+00    0.0000E+00\n"
      "           0\n"
      "           0           2           1\n";
  const PlotWalk w = walk_plot_file(ok);
  EXPECT_EQ(w.error, "");
  EXPECT_EQ(w.problems, 2);
  EXPECT_EQ(w.failed, 1);
  EXPECT_NE(walk_plot_file("           1           2           1\n    ********* 1.0\n").error, "");
  EXPECT_NE(walk_plot_file("           3\n   0.00000E+00\n").error, "");
}

}  // namespace
