// The HTML writer without a browser: numbers to the report's digits, axis
// ticks, text that cannot break the page, and the two commands that write it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "html/svg.h"
#include "kestra/html.h"
#include "support/test_support.h"

namespace kestra {
namespace {

using test::read_file;
using test::ScratchDir;

TEST(HtmlNumber, RoundsToTheSignificantDigitsAndReadsWell) {
  struct Case {
    double v;
    int sig;
    const char* text;
  };
  const Case cases[] = {
      {-162345.6, 4, "-162,300"},     // a moment in lb-in, as 4 digits of -1.623E+05
      {-34389.398504, 5, "-34,389"},  // a force per anchor, as -3.4389E+04
      {-2815.4576, 5, "-2,815.5"},
      {0.0379393, 4, "0.03794"},
      {999.96, 4, "1,000"},        // rounding carries into the next power of ten
      {1.889e-4, 4, "1.889E-04"},  // too small for plain notation
      {5.3418e9, 4, "5.342E+09"},  // too large
      {0.0, 4, "0.000"},
      {std::numeric_limits<double>::quiet_NaN(), 4, "n/a"},
  };
  for (const Case& c : cases) EXPECT_EQ(html::number(c.v, c.sig), c.text) << c.v;
}

TEST(HtmlTicks, NiceStepsCoverTheRange) {
  struct Case {
    double lo, hi;
    int target;
    double step, first, last;
  };
  const Case cases[] = {
      {0, 0.3794, 5, 0.1, 0, 0.4}, {-13.52, 10.14, 5, 5, -15, 15}, {-2.58, 3.75, 4, 2, -4, 4},
      {0, 32, 10, 5, 0, 35},       {0, 0, 4, 0.5, -1, 1},  // nothing to show: a range around zero
                                                           // all the same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
    const html::Ticks t = html::nice_ticks(c.lo, c.hi, c.target);
    EXPECT_DOUBLE_EQ(t.step, c.step);
    ASSERT_FALSE(t.values.empty());
    EXPECT_DOUBLE_EQ(t.values.front(), c.first);
    EXPECT_DOUBLE_EQ(t.values.back(), c.last);
    EXPECT_LE(t.values.front(), c.lo);
    EXPECT_GE(t.values.back(), c.hi);
  }
  EXPECT_EQ(html::tick_label(-2.5, 2.5), "-2.5");
  EXPECT_EQ(html::tick_label(1000, 500), "1,000");
  EXPECT_EQ(html::tick_label(0.3, 0.1), "0.3");
  EXPECT_EQ(html::tick_label(0.25, 0.05), "0.25");
}

TEST(HtmlPage, TextFromTheInputCannotBreakThePageAndNothingIsFetched) {
  RunResult r;
  ProblemResult p;
  p.index = 1;
  p.KUNIT = 2;
  p.title = "Wall <script>alert(\"x\")</script> & 'quay'";
  p.status = ProblemStatus::refused;
  p.message = "bad <record>";
  p.warnings = {"a warning with <b>markup</b>"};
  r.problems.push_back(p);
  r.status = ProblemStatus::refused;
  const std::string page = to_html(r, {"0.1.0", "analysed <now>", "w&d.dat"});
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<record>"), std::string::npos);
  EXPECT_EQ(page.find("<b>markup"), std::string::npos);
  EXPECT_NE(
      page.find("Wall &lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#39;quay&#39;"),
      std::string::npos);
  EXPECT_NE(page.find("w&amp;d.dat"), std::string::npos);
  // Self-contained: no address to fetch, and a policy that forbids fetching.
  EXPECT_EQ(page.find("http://"), std::string::npos);
  EXPECT_EQ(page.find("https://"), std::string::npos);
  EXPECT_NE(page.find("Content-Security-Policy\" content=\"default-src 'none'"), std::string::npos);
  // A refused problem is reported as a failure, first.
  EXPECT_LT(page.find("data-verdict=\"failed\""), page.find("id=\"summary\""));
}

int run_cli(const std::string& args, const std::filesystem::path& cwd) {
  const std::string cmd = "cd '" + cwd.string() + "' && SOURCE_DATE_EPOCH=1772874303 TMPDIR='" +
                          cwd.string() + "' '" + KESTRA_CLI_PATH + "' " + args +
                          " >stdout.txt 2>stderr.txt";
  return WEXITSTATUS(std::system(cmd.c_str()));
}

std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t a = text.find(from), b = text.find(to);
  if (a == std::string::npos || b == std::string::npos || b < a) return "";
  return text.substr(a, b - a);
}

TEST(HtmlCommands, RunWritesThePageAndAStoredResultGivesTheSameOne) {
  ScratchDir dir;
  test::write_file(dir / "wall.dat",
                   read_file(test::source_path("examples/staged_excavation_english.dat")));
  ASSERT_EQ(run_cli("run wall.dat --html", dir.path()), 0);
  const std::string page = read_file(dir / "wall.html");
  EXPECT_NE(page.find("analysed 2026-03-07 09:05"), std::string::npos);
  ASSERT_EQ(run_cli("html wall.json -o again.html", dir.path()), 0);
  const std::string again = read_file(dir / "again.html");
  EXPECT_NE(again.find("page written 2026-03-07 09:05"), std::string::npos);
  // Everything read from the result is the same whichever way it came.
  const std::string body = between(page, "<section id=\"summary\"", "<footer>");
  EXPECT_GT(body.size(), 10000u);
  EXPECT_EQ(between(again, "<section id=\"summary\"", "<footer>"), body);
  // Beside the result by default.
  ASSERT_EQ(run_cli("html wall.json", dir.path()), 0);
  EXPECT_EQ(between(read_file(dir / "wall.html"), "<section id=\"summary\"", "<footer>"), body);
}

TEST(HtmlCommands, AResultThatCannotBeReadIsAnInputError) {
  ScratchDir dir;
  test::write_file(dir / "broken.json", "{\"schema_version\": 1");
  EXPECT_EQ(run_cli("html broken.json", dir.path()), 1);
  EXPECT_NE(read_file(dir / "stderr.txt").find("broken.json"), std::string::npos);
  EXPECT_EQ(run_cli("html missing.json", dir.path()), 1);
  EXPECT_EQ(run_cli("html", dir.path()), 3);
  EXPECT_FALSE(std::filesystem::exists(dir / "broken.html"));
}

}  // namespace
}  // namespace kestra
