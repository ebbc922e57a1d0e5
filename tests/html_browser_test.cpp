// The HTML report as a person sees it: rendered by headless Chromium at
// 1280 px, with no console error and nothing fetched, every diagram with its
// axes and one line per stage, the summary's numbers those of the result
// (and, to the printed digits, of the report), nothing wider than the page,
// and a failed run saying so on its first screen. Screenshots are kept in
// the build folder (tests/browser/NAME.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "kestra/html.h"
#include "support/browser.h"
#include "support/test_support.h"

namespace kestra {
namespace {

using nlohmann::json;
using test::Browser;

struct Page {
  RunResult result;
  std::string report;
  json dom;
  std::vector<std::string> errors, requests;
  std::string png;
};

// What the page shows, gathered in the page itself.
const char* const kProbe = R"js((() => {
  const out = {charts: [], overflow: [], nums: [], scrollWidth: document.documentElement.scrollWidth};
  for (const svg of document.querySelectorAll('svg.chart')) {
    const b = svg.getBoundingClientRect();
    const keys = (sel) => [...svg.querySelectorAll(sel)].map(p => p.dataset.key);
    out.charts.push({id: svg.dataset.chart,
      xaxis: svg.querySelectorAll('g.axis.x > path').length,
      yaxis: svg.querySelectorAll('g.axis.y > path').length,
      xticks: [...svg.querySelectorAll('g.axis.x text.tick')].map(t => t.textContent),
      yticks: [...svg.querySelectorAll('g.axis.y text.tick')].map(t => t.textContent),
      xlabel: (svg.querySelector('g.axis.x text.label') || {}).textContent || '',
      stages: keys('path.stage'), failed: keys('path.failed'), levels: keys('path.level'),
      envelope: svg.querySelectorAll('path.envelope').length,
      width: b.width, height: b.height, left: b.left, right: b.right});
  }
  for (const el of document.body.querySelectorAll('*')) {
    if (el.closest('svg') && el.tagName.toLowerCase() !== 'svg') continue;
    const r = el.getBoundingClientRect();
    if (r.width > 0 && (r.right > 1280.5 || r.left < -0.5)) out.overflow.push(el.tagName + '.' + el.className);
  }
  for (const n of document.querySelectorAll('span.num')) {
    out.nums.push({q: n.dataset.q, problem: +n.dataset.problem, value: n.dataset.value,
                   sig: +n.dataset.sig, text: n.textContent});
  }
  // The labels of the wall elevation, as laid out on the screen.
  out.labels = [...document.querySelectorAll('svg.elevation text')].map(t => {
    const r = t.getBoundingClientRect();
    return {text: t.textContent, left: r.left, top: r.top, right: r.right, bottom: r.bottom};
  });
  const v = document.getElementById('verdict');
  out.verdict = v ? v.dataset.verdict : '';
  out.verdictTop = v ? v.getBoundingClientRect().top : -1;
  out.verdictBottom = v ? v.getBoundingClientRect().bottom : -1;
  out.verdictText = v ? v.textContent : '';
  return out;
})())js";

// An example by its name, or a test input by its path (tests/data/...).
Page render(const std::string& example) {
  Page page;
  test::ScratchDir dir;
  RunPaths paths;
  const bool path = example.find('/') != std::string::npos;
  paths.input = test::source_path(path ? example : "examples/" + example + ".dat").string();
  const std::string name = std::filesystem::path(paths.input).stem().string();
  paths.report = (dir / "report.out").string();
  paths.py_curves = (dir / "py.tmp").string();
  paths.pressure = (dir / "pressure.tmp").string();
  paths.version = "0.1.0";
  Engine engine;
  page.result = engine.run(paths, [] { return LocalTime{2026, 3, 7, 9, 5, 3}; });
  page.report = test::read_file(dir / "report.out");
  const std::filesystem::path html = dir / (name + ".html");
  test::write_file(html,
                   to_html(page.result, {"0.1.0", "analysed 2026-03-07 09:05", name + ".dat"}));
  Browser browser(Browser::find(), (dir / "profile").string());
  const std::string url = "file://" + html.string();
  browser.open(url, 1280, 2000);
  page.dom = browser.evaluate(kProbe);
  page.png = browser.screenshot();
  page.errors = browser.errors;
  for (const std::string& r : browser.requests) {
    if (r != url) page.requests.push_back(r);
  }
  const std::filesystem::path out = KESTRA_BROWSER_OUTPUT;
  std::filesystem::create_directories(out);
  test::write_file(out / (name + ".png"), page.png);
  return page;
}

double parse_shown(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ','), text.end());
  return std::stod(text);
}

// The value rounded to `sig` significant digits, as the report prints it.
double rounded(double v, int sig) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*E", sig - 1, v);
  return std::stod(buf);
}

const json* chart(const Page& p, const std::string& id) {
  for (const json& c : p.dom.at("charts")) {
    if (c.at("id") == id) return &c;
  }
  return nullptr;
}

struct BrowserCase {
  const char* name;
  const char* input;  // an example's name, or the path of a test input
};

class HtmlInBrowser : public ::testing::TestWithParam<BrowserCase> {
 protected:
  void SetUp() override {
    if (Browser::find().empty()) {
      GTEST_SKIP() << "no browser: install Debian's chromium (apt-get install chromium, as "
                      ".ci/run does) or set KESTRA_CHROMIUM to run the page tests";
    }
  }
};

TEST_P(HtmlInBrowser, LoadsCleanlyFitsThePageAndDrawsEveryStage) {
  const Page p = render(GetParam().input);
  EXPECT_TRUE(p.errors.empty()) << p.errors.front();
  EXPECT_TRUE(p.requests.empty()) << "the page fetched " << p.requests.front();
  ASSERT_GT(p.png.size(), 8u);
  EXPECT_EQ(p.png.substr(1, 3), "PNG");

  // Nothing wider than the page at 1280 px.
  EXPECT_LE(p.dom.at("scrollWidth").get<double>(), 1280.0);
  EXPECT_TRUE(p.dom.at("overflow").empty()) << p.dom.at("overflow").dump();

  // Every chart has both axes with ticks, and is on the page.
  ASSERT_FALSE(p.dom.at("charts").empty());
  for (const json& c : p.dom.at("charts")) {
    SCOPED_TRACE(c.at("id").get<std::string>());
    EXPECT_GE(c.at("xaxis").get<int>(), 1);
    EXPECT_GE(c.at("yaxis").get<int>(), 1);
    if (c.at("id") != "elevation") {
      EXPECT_GE(c.at("xticks").size(), 2u);
      EXPECT_GE(c.at("yticks").size(), 2u);
      EXPECT_FALSE(c.at("xlabel").get<std::string>().empty());
    }
    EXPECT_GT(c.at("width").get<double>(), 100.0);
    EXPECT_LE(c.at("right").get<double>(), 1280.5);
  }

  // One line per stage in every diagram: the converged stages' results, the
  // last iteration of a failed one in the deflection diagram, the earth
  // pressure of every stage that has one; the envelope once there are two.
  std::vector<std::string> converged, failed_with_last, with_pressure, with_input;
  for (const ProblemResult& pr : p.result.problems) {
    const std::string key = std::to_string(pr.index);
    if (pr.input.given) with_input.push_back(key);
    if (!pr.stations.empty()) converged.push_back(key);
    if (pr.stations.empty() && !pr.last_deflection.empty()) failed_with_last.push_back(key);
    if (!pr.pressure.empty()) with_pressure.push_back(key);
  }
  ASSERT_NE(chart(p, "elevation"), nullptr);
  for (const char* id : {"deflection", "moment", "shear", "soil_reaction", "pressure"}) {
    SCOPED_TRACE(id);
    const json* c = chart(p, id);
    ASSERT_NE(c, nullptr);
    const std::vector<std::string>& want =
        std::string(id) == "pressure" ? with_pressure : converged;
    EXPECT_EQ(c->at("stages").get<std::vector<std::string>>(), want);
    EXPECT_EQ(c->at("envelope").get<std::size_t>(), want.size() >= 2 ? 1u : 0u);
    EXPECT_EQ(c->at("failed").get<std::vector<std::string>>(),
              std::string(id) == "deflection" ? failed_with_last : std::vector<std::string>{});
    // Every stage's excavation level across every diagram.
    EXPECT_EQ(c->at("levels").get<std::vector<std::string>>(), with_input);
  }

  // No label of the wall elevation covers another (a pixel of slack for
  // the edges of the glyphs).
  const json& labels = p.dom.at("labels");
  ASSERT_FALSE(labels.empty());
  for (std::size_t i = 0; i < labels.size(); ++i) {
    for (std::size_t j = i + 1; j < labels.size(); ++j) {
      const json &a = labels[i], &b = labels[j];
      const bool apart = a.at("right").get<double>() <= b.at("left").get<double>() + 1 ||
                         b.at("right").get<double>() <= a.at("left").get<double>() + 1 ||
                         a.at("bottom").get<double>() <= b.at("top").get<double>() + 1 ||
                         b.at("bottom").get<double>() <= a.at("top").get<double>() + 1;
      EXPECT_TRUE(apart) << a.at("text") << " covers " << b.at("text");
    }
  }

  // The summary's numbers are the result's, shown to the report's digits.
  std::map<std::string, int> seen;
  for (const json& n : p.dom.at("nums")) {
    const std::string q = n.at("q");
    const int index = n.at("problem");
    const ProblemResult& pr = p.result.problems.at(static_cast<std::size_t>(index - 1));
    const double value = std::stod(n.at("value").get<std::string>());
    const int sig = n.at("sig");
    SCOPED_TRACE(q + " of problem " + std::to_string(index));
    EXPECT_EQ(parse_shown(n.at("text")), rounded(value, sig));
    std::vector<double> allowed;
    for (const StationResult& s : pr.stations) {
      if (q == "deflection") allowed.push_back(s.deflection);
      if (q == "moment_pos" || q == "moment_neg") allowed.push_back(s.moment);
      if (q == "shear") allowed.push_back(s.shear);
    }
    for (const TieBackResult& t : pr.tiebacks) {
      if (q == "tieback_anchor") allowed.push_back(t.force_per_anchor);
      if (q == "tieback_h") allowed.push_back(t.horizontal_force);
      if (q == "tieback_f") allowed.push_back(t.force);
    }
    for (const RestraintResult& x : pr.restraints) {
      if (q == "support_force") allowed.push_back(x.force);
      if (q == "support_couple") allowed.push_back(x.moment);
    }
    for (const NodeReaction& r : pr.node_reactions) {
      if (q == "node_force") allowed.push_back(r.force);
    }
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), value), allowed.end());
    // The extremes are the extremes.
    if (q == "moment_pos" || q == "moment_neg" || q == "deflection" || q == "shear") {
      double best = 0;
      for (const StationResult& s : pr.stations) {
        const double v = q == "deflection" ? s.deflection : q == "shear" ? s.shear : s.moment;
        if (q == "moment_pos"   ? v > best
            : q == "moment_neg" ? v < best
                                : std::fabs(v) > std::fabs(best)) {
          best = v;
        }
      }
      EXPECT_EQ(value, best);
    }
    ++seen[q];
  }
  for (const ProblemResult& pr : p.result.problems) {
    if (pr.stations.empty()) continue;
    EXPECT_GE(seen["deflection"], 1);
    EXPECT_GE(seen["shear"], 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, HtmlInBrowser,
    ::testing::Values(BrowserCase{"staged_excavation_english", "staged_excavation_english"},
                      BrowserCase{"ymax_exceeded_si", "ymax_exceeded_si"},
                      BrowserCase{"basement_wall_tapered_si", "basement_wall_tapered_si"},
                      BrowserCase{"two_tiebacks_envelope_si", "two_tiebacks_envelope_si"},
                      // Water on both sides and the excavation at the head of the pile.
                      BrowserCase{"single_pile_si", "tests/data/single_pile_si.dat"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// The staged excavation: each stage's maximum moment and tie-back force
// read on the page equal those the report prints.
TEST(HtmlInBrowserReport, StagedExcavationMomentsAndAnchorForcesMatchTheReport) {
  if (Browser::find().empty()) GTEST_SKIP() << "no browser: install Debian's chromium";
  const Page p = render("staged_excavation_english");
  ASSERT_EQ(p.result.problems.size(), 4u);
  // From the report: per RESULTS block the printed moments, and the
  // per-anchor force of the TIE BACK RESULTS row.
  std::vector<double> max_pos, max_neg, anchor;
  std::istringstream in(p.report);
  std::string line;
  bool rows = false;
  while (std::getline(in, line)) {
    if (line.rfind("   ------    ----", 0) == 0) {
      rows = true;
      max_pos.push_back(0);
      max_neg.push_back(0);
      continue;
    }
    if (rows) {
      std::istringstream ss(line);
      double sta, x, defl, slope, moment;
      if (!(ss >> sta >> x >> defl >> slope >> moment)) {
        rows = false;
        continue;
      }
      max_pos.back() = std::max(max_pos.back(), moment);
      max_neg.back() = std::min(max_neg.back(), moment);
    }
    if (line.rfind("   -----  -----", 0) == 0 && std::getline(in, line)) {
      std::istringstream ss(line);
      double n, sta, x, h, f, per;
      ss >> n >> sta >> x >> h >> f >> per;
      anchor.push_back(per);
    }
  }
  ASSERT_EQ(max_pos.size(), 4u);
  ASSERT_EQ(anchor.size(), 3u);  // stages 2, 3 and the long term
  std::map<std::pair<std::string, int>, double> shown;
  for (const json& n : p.dom.at("nums")) {
    shown[{n.at("q").get<std::string>(), n.at("problem").get<int>()}] = parse_shown(n.at("text"));
  }
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE("problem " + std::to_string(k));
    EXPECT_EQ(shown.at({"moment_pos", k}), max_pos[k - 1]);
    EXPECT_EQ(shown.at({"moment_neg", k}), max_neg[k - 1]);
    if (k >= 2) {
      EXPECT_EQ(shown.at({"tieback_anchor", k}), anchor[k - 2]);
    }
  }
  // All four problems, visible in every diagram, with their envelope.
  EXPECT_EQ(p.dom.at("verdict"), "converged");
}

// A failed analysis says so on its first screen: that it failed, where, and
// what to try.
TEST(HtmlInBrowserReport, FailedAnalysisSaysWhereAndWhatToTryOnTheFirstScreen) {
  if (Browser::find().empty()) GTEST_SKIP() << "no browser: install Debian's chromium";
  const Page p = render("ymax_exceeded_si");
  EXPECT_EQ(p.dom.at("verdict"), "failed");
  EXPECT_GE(p.dom.at("verdictTop").get<double>(), 0.0);
  EXPECT_LT(p.dom.at("verdictBottom").get<double>(), 700.0);
  const std::string text = p.dom.at("verdictText");
  EXPECT_NE(text.find("failed"), std::string::npos) << text;
  EXPECT_NE(text.find("deflection limit exceeded"), std::string::npos) << text;
  EXPECT_NE(text.find("Where:"), std::string::npos) << text;
  EXPECT_NE(text.find("What to try"), std::string::npos) << text;
}

}  // namespace
}  // namespace kestra
