// Input at the edge of what an analysis can take: values that would become
// station numbers or step counts beyond any wall, reals no analysis can
// represent, lines of hundreds of megabytes. Each ends its problem (or the
// run) with a message naming the field, never with a wrapped-around integer,
// a table that grows without bound or a NaN reported as a result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <istream>
#include <streambuf>
#include <string>

#include "core/errors.h"
#include "core/list_reader.h"
#include "kestra/kestra.h"
#include "support/test_support.h"

namespace kestra {
namespace {

// An example with one piece of its text replaced, analysed in memory.
RunResult run_edited(const char* example, const std::string& from, const std::string& to) {
  std::string text = test::read_file(test::source_path(std::string("examples/") + example));
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  RunPaths paths;
  paths.input = "edited.dat";
  paths.input_text = text;
  RunOptions options;
  options.keep_text = true;
  Engine engine;
  return engine.run(
      paths, [] { return LocalTime{}; }, options);
}

// Depths and stations far beyond any wall end the problem with a message
// naming them (the run goes on to its end); they never wrap around into a
// wrong message such as "STATIONS NOT IN ORDER", nor size tables without
// bound (a layer bottom of 99,999,999 in).
TEST(InputLimits, DepthsAndStationsBeyondAnyWallAreRefusedByName) {
  struct Case {
    const char* example;
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {"traced_anchored_english.dat", "4 480.0", "4 1.0E30",
       "THE PRESSURE DISTRIBUTION HOLDS AT MOST 100000 DEPTH POINTS"},
      {"traced_anchored_english.dat", "4 480.0", "4 99999999",
       "THE PRESSURE DISTRIBUTION HOLDS AT MOST 100000 DEPTH POINTS"},
      {"cantilever_user_py_english.dat", "20 5 1.0 1.0", "2147483647 5 1.0 1.0",
       "ERROR -- STA OF P-Y CURVE   1 (2147483647) LIES MORE THAN 100000 INCREMENTS"},
      {"anchored_one_tieback_english.dat", "5.0 1.0 29.0E6", "1.0E30 1.0 29.0E6",
       "ERROR -- TIE BACK  1 LIES MORE THAN 100000 INCREMENTS FROM THE TOP OF THE WALL"},
      {"cantilever_user_py_english.dat", "40 6.0 10.0", "40 1.0E-30 10.0",
       "ERROR -- THE BOTTOM OF WALL SECTION  1 LIES MORE THAN 100000 INCREMENTS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    const RunResult r = run_edited(c.example, c.from, c.to);
    EXPECT_EQ(r.outcome.kind, OutcomeKind::completed) << r.outcome.message;
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0].status, ProblemStatus::refused);
    EXPECT_NE(r.problems[0].message.find(std::string(c.message).substr(9)), std::string::npos)
        << r.problems[0].message;
    EXPECT_NE(r.report_text.find(c.message), std::string::npos);
    EXPECT_EQ(r.report_text.find("NOT IN ORDER"), std::string::npos);
    EXPECT_NE(r.report_text.find("END OF ANALYSIS"), std::string::npos);
    EXPECT_EQ(r.exit_code(), 4);
  }
}

// Reals beyond the single-precision range the analysis was built on are
// refused where they are read, naming the field: before, a p of -1D308 or a
// y-multiplier of 1E-320 gave NaN in every row of the results, reported as
// a success.
TEST(InputLimits, RealsTheAnalysisCannotRepresentAreRefusedWhereRead) {
  struct Case {
    const char* from;
    const char* to;
    const char* field;
  } cases[] = {
      {"-0.2 8.0", "-0.2 -1d308", "p (soil resistance) of point 2 of p-y curve 1"},
      {"20 5 1.0 1.0", "20 5 1.0 1e-320", "YM (y-multiplier) of the header record of p-y curve 1"},
      {"0 0 0 184.2", "0 0 0 3.5E38", "of the property record of cross section 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    const RunResult r = run_edited("cantilever_user_py_english.dat", c.from, c.to);
    EXPECT_EQ(r.outcome.kind, OutcomeKind::input_error);
    EXPECT_NE(r.outcome.message.find(c.field), std::string::npos) << r.outcome.message;
    EXPECT_NE(r.outcome.message.find("outside the magnitudes the analysis can represent"),
              std::string::npos)
        << r.outcome.message;
    EXPECT_EQ(r.report_text.find("NaN"), std::string::npos);
  }
  // The edges of the range are taken.
  const RunResult edge = run_edited("cantilever_user_py_english.dat", "-0.2 8.0", "-0.2 3.4E38");
  EXPECT_EQ(edge.outcome.kind, OutcomeKind::completed) << edge.outcome.message;
}

// A stream of `size` characters of one kind, then a tail, made as it is read
// so that the test itself holds none of it.
class LongLine : public std::streambuf {
 public:
  LongLine(std::size_t size, char fill, std::string tail) : left_(size), tail_(std::move(tail)) {
    std::fill(std::begin(block_), std::end(block_), fill);
  }

 protected:
  int_type underflow() override {
    if (left_ > 0) {
      const std::size_t n = std::min(left_, sizeof block_);
      left_ -= n;
      setg(block_, block_, block_ + n);
      return traits_type::to_int_type(block_[0]);
    }
    if (!tail_done_) {
      tail_done_ = true;
      setg(tail_.data(), tail_.data(), tail_.data() + tail_.size());
      if (!tail_.empty()) return traits_type::to_int_type(tail_[0]);
    }
    return traits_type::eof();
  }

 private:
  char block_[1 << 16];
  std::size_t left_;
  std::string tail_;
  bool tail_done_ = false;
};

// A title line of 600 MB: only its first megabyte is kept (the title uses
// 70 characters), the rest is skipped unread, and the records after it are
// read as usual. A record whose values run on beyond the kept part of a
// line is refused, not read from a line cut in two.
TEST(InputLimits, LongLinesAreReadInBoundedMemory) {
  LongLine title(600u << 20, 'x', "\n1 2\n");
  std::istream in(&title);
  ListReader reader(in, "long.dat");
  const std::string line = reader.read_line("the title");
  EXPECT_LE(line.size(), std::size_t{1} << 20);
  EXPECT_EQ(line.substr(0, 70), std::string(70, 'x'));
  int a = 0, b = 0;
  reader.begin_record("the first control record");
  reader.read(a, "KUNIT");
  reader.read(b, "NSDS");
  reader.end_record();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);

  // 2 MB of blanks, then the value: beyond the kept part.
  LongLine blanks(2u << 20, ' ', "7\n");
  std::istream in2(&blanks);
  ListReader reader2(in2, "long.dat");
  reader2.begin_record("the first control record");
  try {
    reader2.read(a, "KUNIT");
    FAIL() << "a value beyond the kept part of its line was read";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("the line is longer than 1048576 characters"),
              std::string::npos)
        << e.what();
  }
  // Values within the kept part are read; the rest of the line is ignored,
  // as it always is after a record's last value.
  LongLine comment(8, ' ', std::string("3 ") + std::string(3u << 20, 'c') + "\n4\n");
  std::istream in3(&comment);
  ListReader reader3(in3, "long.dat");
  reader3.begin_record("a record");
  reader3.read(a, "A");
  reader3.begin_record("the next record");
  reader3.read(b, "B");
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// An ITMAX of two thousand million on a wall that does not close ran (and
// logged a row per iteration) for hours: the iterations stop at 10,000, the
// report says so in a warning, and the problem is reported as not closed
// (a negative closure tolerance keeps this wall from ever closing).
TEST(InputLimits, IterationsStopAtTenThousandWhateverItmaxAsks) {
  const RunResult r =
      run_edited("not_closed_english.dat", "0.00001 120.0 12.0 240.0 2 0 0",
                 "-1.0 120.0 12.0 240.0 2000000000 0 0");
  ASSERT_EQ(r.problems.size(), 1u);
  const ProblemResult& p = r.problems[0];
  EXPECT_EQ(p.status, ProblemStatus::not_closed) << p.message;
  EXPECT_EQ(p.iterations, 10000);
  EXPECT_NE(r.report_text.find("MAXIMUM NUMBER OF ITERATIONS ITMAX = 2000000000 IS MORE THAN 10000"),
            std::string::npos);
  ASSERT_FALSE(p.warnings.empty());
  EXPECT_NE(p.warnings[0].find("at most 10000 iterations"), std::string::npos);
  EXPECT_EQ(r.exit_code(), 4);
}

}  // namespace
}  // namespace kestra
