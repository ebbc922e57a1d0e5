// kestra_validate SOURCE_DIR: analyses every validation case and writes the
// validation page docs/validation.md with its charts in docs/validation/.
// It first writes the validation inputs validation/cases/*.dat from their
// models, so that the committed inputs are the ones the page describes.
// Exit status 0 when every comparison passes, 1 when one fails, 2 when the
// suite could not run.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "validation/checks.h"
#include "validation/curve_checks.h"
#include "validation/svg_chart.h"

namespace fs = std::filesystem;
using namespace kestra::validation;

namespace {

// Formats one double with a printf-style format into an 80-character buffer and returns it as a
// string; snprintf truncates anything longer.
std::string f(const char* format, double v) {
  char buf[80];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// A figure with about four significant digits.
std::string g4(double v) {
  // Zero returns early as "0". Five-digit and larger magnitudes use "%.4g" with the exponent
  // rewritten, so 29000000 prints as "2.9e+07" and becomes "2.9e7". Smaller magnitudes step down
  // in bands that keep about four significant digits: 30140 gives "30140", 451.27 gives "451.3",
  // 0.0123456 gives "0.01235". The sign survives because only the bands test the absolute value.
  if (v == 0.0) return "0";
  const double a = std::fabs(v);
  if (a >= 1e5) {
    std::string s = f("%.4g", v);  // 2.9e+07 -> 2.9e7
    const auto e = s.find("e+");
    if (e != std::string::npos)
      s = s.substr(0, e) + "e" + std::to_string(std::stoi(s.substr(e + 2)));
    return s;
  }
  if (a >= 1000.0) return f("%.0f", v);
  if (a >= 100.0) return f("%.1f", v);
  if (a >= 10.0) return f("%.2f", v);
  if (a >= 1.0) return f("%.3f", v);
  return f("%.4g", v);
}

// Binary mode writes the text byte for byte. The stream is checked after close(), so a file that
// could not be opened or fully written throws instead of leaving a partial page; main catches this
// and exits with status 2.
void write_file(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

// The two colours every chart uses, so the engine's series and the published series look the same
// on every figure of the page.
const char* kEngine = "#1f77b4";
const char* kPublished = "#d62728";

// Holds the whole page body while the sections run. The charts directory must exist before chart()
// is called; main creates it. failures counts failing rows from comparison_rows and from the
// equilibrium table, and main's exit status comes from it.
struct Page {
  std::ostringstream md;
  fs::path charts;  // docs/validation
  int failures = 0;

  // Writes the chart and returns its markdown link.
  std::string chart(const std::string& name, const Chart& c) {
    // The SVG file is named after `name` and overwritten if it already exists. The link is
    // relative to docs/, where validation.md is written, so it points into docs/validation/.
    write_file(charts / (name + ".svg"), svg(c));
    return "![" + c.title + "](validation/" + name + ".svg)";
  }
};

std::string verdict(bool pass) { return pass ? "pass" : "**FAIL**"; }

// One table row per comparison. A non-empty kestra_text replaces the number g4 would print. The
// difference is shown signed to three decimals and the tolerance with %g. Each failing row adds
// one to page.failures, so a comparison written twice would be counted twice.
void comparison_rows(Page& page, const std::vector<Comparison>& rows) {
  page.md << "| quantity | published | Kestra | difference | tolerance | result |\n"
          << "|---|---|---|---|---|---|\n";
  for (const Comparison& c : rows) {
    page.md << "| " << c.ref.item << ": " << c.ref.quantity << " (" << c.ref.unit << ") | "
            << c.ref.published << " | " << (c.kestra_text.empty() ? g4(c.kestra) : c.kestra_text)
            << " | " << f("%+.3f", c.difference) << " % | " << f("%g", c.ref.tolerance) << " % | "
            << verdict(c.pass) << " |\n";
    if (!c.pass) ++page.failures;
  }
  page.md << "\n";
}

// rfind(prefix, 0) compares only at position 0, so this is a prefix test. Callers end the prefix
// with '/' (or '_' stems such as "curves/"), so "p1/" does not pick up "p10/...". Each match is
// evaluated through Runs in the order of the reference file.
std::vector<Comparison> rows_starting(const std::vector<Reference>& refs, Runs& runs,
                                      const std::string& prefix) {
  std::vector<Comparison> out;
  for (const Reference& r : refs) {
    if (r.id.rfind(prefix, 0) == 0) out.push_back(evaluate(r, runs));
  }
  return out;
}

// ---- Pile load tests ----------------------------------------------------------

// Figures the differences section quotes, gathered as the sections run.
struct Figures {
  // One line per pile test, pushed by pile_section and quoted by differences_section in the same
  // order.
  std::vector<std::string> sensitivity;               // one line per pile test
  // Filled by layer_split_section with each soil's name and its largest curve difference in
  // percent.
  std::vector<std::pair<std::string, double>> split;  // soil, largest difference (%)
  // Set by identity_section from the 180-increment row. The moment figure is the reported head
  // moment over P/2β, minus one, in percent.
  double held_deflection = 0.0, held_moment = 0.0;    // held head at 180 increments (%)
};

// For each pile test, the section writes its description and comparison table, charts the run's
// load–deflection series (and load–moment when moments are published), and then reruns the largest
// published load on three grids and three layer counts. That makes nine further engine runs per
// test.
void pile_section(Page& page, const std::vector<Reference>& refs, Runs& runs, Figures& figs) {
  page.md << "## Pile load tests\n\n"
          << "Each pile is modelled as the published case describes it: a wall whose top is the "
             "pile head at the ground line (free height 0), the width for soil resistance the "
             "pile diameter and the width for earth pressure four diameters (a width ratio of 4: "
             "neither a continuous wall nor a pile group), no earth pressure, and p-y curves "
             "generated from one uniform soft-clay layer (Matlock, J = 0.5). The water table lies "
             "far below the pile and the unit weight given is the effective one. The lateral load "
             "acts at station 0, the head free to rotate. One input holds one problem per load, "
             "so that one run gives the load–deflection series.\n\n";
  for (const PileTest& t : pile_tests()) {
    const PileModel& m = t.model;
    const CaseRun& run = runs.pile(t.id);
    page.md << "### " << t.name << "\n\n"
            << "Input: `validation/cases/" << t.id << ".dat` (named input: `" << t.id
            << ".toml`). Pile " << g4(m.length) << (m.KUNIT == 1 ? " ft" : " m")
            << " long, diameter " << g4(m.diameter) << (m.KUNIT == 1 ? " in" : " m")
            << ", I = " << g4(m.I) << (m.KUNIT == 1 ? " in⁴" : " mm⁴") << ", E = " << g4(m.E)
            << (m.KUNIT == 1 ? " psi" : " kN/m²") << "; soft clay c = " << g4(m.soil.S)
            << (m.KUNIT == 1 ? " psi" : " kPa") << ", γ' = " << g4(m.soil.gamma)
            << (m.KUNIT == 1 ? " lb/in³" : " kN/m³") << ", ε50 = " << g4(m.soil.E50) << "; " << m.NI
            << " increments of " << g4(m.DH()) << (m.KUNIT == 1 ? " in" : " m")
            << ", five curves in the one layer.\n\n";
    // The trailing '/' keeps one test's references apart from another's whose id starts the same
    // way.
    comparison_rows(page, rows_starting(refs, runs, t.id + "/"));

    // Load-deflection (and load-moment) series of the run.
    Series engine{"Kestra", {}, kEngine, true, true};
    Series moments{"Kestra", {}, kEngine, true, true};
    // The input holds one problem per load, so problem k answers load k. The bound on both sizes
    // guards a plot file with fewer problems. Problems that did not converge are left out rather
    // than plotted as zeros.
    for (std::size_t k = 0; k < run.problems.size() && k < m.loads.size(); ++k) {
      if (!run.problems[k].converged) continue;
      const PileAnswer a = pile_answer(run.problems[k], m.loads[k], m.DH());
      // With KUNIT 1 the model's loads are divided by 1000 to match the kips axis label. Points
      // are (x, load), so the load runs up the vertical axis.
      const double load = m.KUNIT == 1 ? m.loads[k] / 1000.0 : m.loads[k];
      engine.points.emplace_back(a.head_deflection * t.deflection_scale, load);
      moments.points.emplace_back(a.max_moment * t.moment_scale, load);
    }
    Series pub_y{"published", {}, kPublished, false, true};
    Series pub_m{"published", {}, kPublished, false, true};
    for (const Reference& r : refs) {
      if (r.id.rfind(t.id + "/", 0) != 0) continue;
      // The id after "TEST/" begins with the load, and stod reads only that leading number. For
      // example, "TEST/60/head_deflection" gives 60. These loads are already in kips or kN, so
      // they are not divided.
      double load = std::stod(r.id.substr(t.id.size() + 1));
      const double value = std::stod(r.published);
      if (r.id.find("/head_deflection") != std::string::npos)
        pub_y.points.emplace_back(value, load);
      // Ids containing "_depth" are depths at which the moment peaks, not moments, so they stay
      // off the moment chart.
      if (r.id.find("/max_moment") != std::string::npos &&
          r.id.find("_depth") == std::string::npos) {
        pub_m.points.emplace_back(value, load);
      }
    }
    const std::string load_label =
        m.KUNIT == 1 ? "load at the head (kips)" : "load at the head (kN)";
    Chart c{t.name + ": load against head deflection",
            "head deflection (" + t.deflection_unit + ")",
            load_label,
            {engine, pub_y}};
    page.md << page.chart(t.id + "_load_deflection", c) << "\n";
    // The moment chart is written only when at least one published moment was found.
    if (!pub_m.points.empty()) {
      Chart cm{t.name + ": load against maximum moment",
               "maximum moment (" + t.moment_unit + ")",
               load_label,
               {moments, pub_m}};
      page.md << page.chart(t.id + "_load_moment", cm) << "\n";
    }
    page.md << "\n";

    // How the answer at the largest published load depends on the grid and
    // on the number of layers (five curves each) the uniform soil is split into.
    double load = 0.0;
    double published = 0.0;
    // Every matching head-deflection reference overwrites the previous one, so the last one in
    // file order sets the load and the published deflection used below.
    for (const Reference& r : refs) {
      if (r.id.rfind(t.id + "/", 0) == 0 && r.id.find("/head_deflection") != std::string::npos) {
        // The reference's load is in kips for KUNIT 1, so it is multiplied by 1000 back to the
        // unit of m.loads that the input expects.
        load = std::stod(r.id.substr(t.id.size() + 1)) * (m.KUNIT == 1 ? 1000.0 : 1.0);
        published = std::stod(r.published);
      }
    }
    page.md << "Head deflection (" << t.deflection_unit << ") at "
            << g4(m.KUNIT == 1 ? load / 1000.0 : load) << (m.KUNIT == 1 ? " kips" : " kN")
            << " against the number of increments and the number of equal layers the uniform "
               "soil is split into (published "
            << g4(published) << "):\n\n| layers (curves) |";
    // Half, the same and double the case's increments. Integer division rounds half down, so NI =
    // 45 gives 22. The three grid columns plus the label column make the four-cell separator
    // below.
    const int grids[] = {m.NI / 2, m.NI, m.NI * 2};
    for (int ni : grids) page.md << " NI = " << ni << " |";
    page.md << "\n|---|---|---|---|\n";
    // Captures the head deflection for one and nine layers at the case's own grid, for the summary
    // line pushed after the table.
    double at_case[2] = {0.0, 0.0};  // 1 and 9 layers at the case's own grid
    for (int layers : {1, 3, 9}) {
      // Each layer carries five curves, so 3 layers prints "3 (15)".
      page.md << "| " << layers << " (" << 5 * layers << ") |";
      for (int ni : grids) {
        // A copy of the model changes the grid, the layer count and the loads without touching the
        // test's model. Each variant is written to work/variant.dat, overwriting the previous one,
        // and run on its own.
        PileModel v = m;
        v.NI = ni;
        v.layers = layers;
        v.loads = {load};
        const CaseRun r = run_text(pile_input(v), "variant", runs.paths().work, true);
        if (r.problems.empty() || !r.problems[0].converged) {
          page.md << " not converged |";
          continue;
        }
        // rows[0] is station 0, the head, where the load acts. The value is scaled into the
        // chart's deflection unit. The percentage is taken against the published value: 1.05
        // against 1.00 prints "+5.0 %".
        const double y = r.problems[0].rows[0].deflection * t.deflection_scale;
        if (ni == m.NI && layers == 1) at_case[0] = y;
        if (ni == m.NI && layers == 9) at_case[1] = y;
        page.md << " " << g4(y) << " (" << f("%+.1f", 100.0 * (y - published) / published)
                << " %) |";
      }
      page.md << "\n";
    }
    page.md << "\n";
    figs.sensitivity.push_back(
        t.name + ": " + f("%+.1f", 100.0 * (at_case[0] - published) / published) +
        " % with one layer (5 curves), " +
        f("%+.1f", 100.0 * (at_case[1] - published) / published) + " % with nine (45 curves).");
  }
}

// ---- Curves -------------------------------------------------------------------

void curve_section(Page& page, const std::vector<Reference>& refs, Runs& runs) {
  // The table joins reference rows with the 17-point checks from curve_checks. A chart per check
  // draws the published curve evaluated up to a chosen deflection and the engine's points that
  // fall within it.
  page.md << "## p-y curves against the published criteria\n\n"
          << "Each soil model's 17 points for one side of a curve depth (before the p- and "
             "y-multipliers and the active load offset), computed by the engine's model "
             "function, next to the published equations evaluated independently "
             "(`validation/published_py.cpp`, written from the papers) at the same deflections. "
             "The difference of a point is taken against the published value (against 1 % of "
             "the ultimate resistance where the published value is smaller). *Chord gap* is "
             "the largest distance, as a share of the ultimate resistance, between the straight "
             "segments joining the engine's points (which the solver uses) and the published "
             "curve between them. The last two rows take the curves that the pile runs "
             "generated through the whole engine (profile, average unit weight, depths, the two "
             "sides joined) from their plot files and compare every point with Matlock's "
             "equation at the curve's depth.\n\n";
  std::vector<Comparison> rows = rows_starting(refs, runs, "curves/");
  // The pile_curves rows are moved onto the end of the curve rows so both sets share one table.
  for (Comparison& c : rows_starting(refs, runs, "pile_curves/")) rows.push_back(std::move(c));
  comparison_rows(page, rows);
  page.md << "| curve | setting | ultimate (kN/m) | largest point difference | chord gap |\n"
          << "|---|---|---|---|---|\n";
  // Evaluated once here and reused by the three loops. differences_section calls curve_checks
  // again for its own figures.
  const std::vector<CurveCheck> checks = curve_checks();
  for (const CurveCheck& c : checks) {
    page.md << "| " << c.model << " | " << c.setting << " | " << g4(c.pu) << " | "
            << f("%.3f", 100.0 * c.max_difference()) << " % | "
            << f("%.1f", 100.0 * c.max_chord_gap()) << " % |\n";
  }
  page.md << "\n";
  for (const CurveCheck& c : checks) {
    if (!c.note.empty()) page.md << "- " << c.model << ": " << c.note << "\n";
  }
  page.md << "\n";
  for (const CurveCheck& c : checks) {
    // A last point far beyond the others (a residual far out) would squeeze
    // the curve into the left edge: the chart then stops at twice the one
    // before it.
    double y_max = 0.0;
    // Only points marked as compared set the chart's extent.
    for (const CurvePoint& p : c.points) {
      if (p.compared) y_max = std::max(y_max, p.y);
    }
    // Reading points[size() - 2] needs at least two points. For example, if the point before the
    // last is at y = 0.05 and the last at y = 1.0, then 1.0 > 0.2, so y_max becomes 0.1. The last
    // point is then dropped from the engine series by the filter below.
    const double before_last = c.points[c.points.size() - 2].y;
    if (y_max > 4.0 * before_last) y_max = 2.0 * before_last;
    Series pub{"published", c.published_curve(y_max), kPublished, true, false};
    Series eng{"Kestra (17 points)", {}, kEngine, true, true, true};
    for (const CurvePoint& p : c.points) {
      // The relative allowance of 1e-12 keeps a point that equals y_max but differs from it by
      // rounding.
      if (p.y <= y_max * (1.0 + 1e-12)) eng.points.emplace_back(p.y, p.p_kestra);
    }
    // The title takes the part of the id after its last underscore; an id "a_b_c" gives "c".
    Chart chart{c.model + ", " + c.id.substr(c.id.rfind('_') + 1),
                "y (" + c.y_unit + ")",
                "p (" + c.p_unit + ")",
                {pub, eng}};
    page.md << page.chart("py_" + c.id, chart) << "\n";
  }
  page.md << "\n";
}

// ---- Identities ---------------------------------------------------------------

void identity_section(Page& page, const std::vector<Reference>& refs, Runs& runs, Figures& figs) {
  // A text description, the Hetényi comparison table, and a deflection chart per converged
  // spring-beam run. Then a convergence table that reruns both head conditions on three grids, and
  // the equilibrium table.
  page.md << "## Identities\n\n"
          << "### Hetényi: a long beam on linear springs\n\n"
          << "The Lake Austin pile's EI (30,140 kN·m²) on a uniform bed of springs, k = 5,000 "
             "kN/m², given as straight user p-y curves at every fourth station (the solver "
             "interpolates between them), 18 m long (βL = 8.1), 360 increments (βh = 0.023), "
             "100 kN at the head.\n\n";
  comparison_rows(page, rows_starting(refs, runs, "hetenyi/"));
  for (const SpringBeamTest& t : spring_beam_tests()) {
    const CaseRun& run = runs.beam(t.id);
    if (run.problems.empty() || !run.problems[0].converged) continue;
    // β is taken from the test and P, k from its model. With the stated βL = 8.1 over 18 m, β =
    // 0.45 per metre.
    const double b = t.beta(), P = t.model.load, k = t.model.k;
    Series exact{"Hetényi", {}, kPublished, true, false};
    Series eng{"Kestra", {}, kEngine, true, false, true};
    for (const StationRow& s : run.problems[0].rows) {
      // 4·(π/4)/β is π/β, one wavelength of the decaying solution. With β = 0.45 that is about
      // 6.98 m, so deeper stations are not charted.
      if (s.x > 4.0 * std::numbers::pi / 4.0 / b) break;
      const double bx = b * s.x;
      // The closed forms used are Pβ/k·e^(−βx)(cos βx + sin βx) for the held head and
      // 2Pβ/k·e^(−βx)cos βx for the free head. At x = 0 with P = 100, β = 0.45 and k = 5000 they
      // give 9 mm and 18 mm.
      const double w = t.model.fixed_head
                           ? P * b / k * std::exp(-bx) * (std::cos(bx) + std::sin(bx))
                           : 2.0 * P * b / k * std::exp(-bx) * std::cos(bx);
      // Metres become millimetres. Depth is the vertical coordinate, and y_down below makes it
      // grow downward.
      exact.points.emplace_back(w * 1000.0, s.x);
      eng.points.emplace_back(s.deflection * 1000.0, s.x);
    }
    Chart c{t.model.fixed_head ? "Head held against rotation: deflection" : "Free head: deflection",
            "deflection (mm)",
            "depth (m)",
            {exact, eng}};
    c.y_down = true;
    page.md << page.chart(t.id + "_deflection", c) << "\n";
  }
  page.md << "\n";

  // The held head: how the difference falls with the increment.
  page.md << "The head held against rotation converges at first order in the increment, the free "
             "head at second order (head deflection against Hetényi; curves at every station):\n\n"
          << "| increments | βh | free head | held head | reported head moment / (P/2β) |\n"
          << "|---|---|---|---|---|\n";
  // curve_step = ni / 90 is 1, 2 and 4 for these grids. Every test is rerun on each grid, written
  // to work/beam.dat in turn.
  for (int ni : {90, 180, 360}) {
    double row[3] = {0.0, 0.0, 0.0};
    double beta = 0.0;
    // beta is overwritten by each test, so the printed βh uses the last test's β.
    for (const SpringBeamTest& base : spring_beam_tests()) {
      SpringBeamModel m = base.model;
      m.NI = ni;
      m.curve_step = ni / 90;
      beta = base.beta();
      const CaseRun r = run_text(spring_beam_input(m), "beam", runs.paths().work, false);
      if (r.problems.empty() || !r.problems[0].converged) continue;
      // The head deflection from the closed forms at x = 0: Pβ/k held, 2Pβ/k free.
      const double exact = (m.fixed_head ? 1.0 : 2.0) * m.load * beta / m.k;
      const double y = r.problems[0].rows[0].deflection;
      // row[0] holds the free head's error in percent, row[1] the held head's, and row[2] the held
      // head's |moment| over P/2β. A run that does not converge leaves its cell at 0.
      row[m.fixed_head ? 1 : 0] = 100.0 * (y - exact) / exact;
      if (m.fixed_head) row[2] = std::fabs(r.problems[0].rows[0].moment) / (m.load / (2.0 * beta));
    }
    // At 180 increments βh = 0.45·18/180 = 0.045, the grid the differences section quotes. A
    // moment ratio of 1.02 is stored as +2 %.
    if (ni == 180) {
      figs.held_deflection = row[1];
      figs.held_moment = 100.0 * (row[2] - 1.0);
    }
    // βh is β·18/ni, with the 18 m length of the case written into the formula.
    page.md << "| " << ni << " | " << f("%.3f", beta * 18.0 / ni) << " | " << f("%+.3f", row[0])
            << " % | " << f("%+.3f", row[1]) << " % | " << f("%.3f", row[2]) << " |\n";
  }
  page.md << "\n";

  page.md << "### Equilibrium\n\n"
          << "The load at the head against the soil reactions of every station (reaction per "
             "length × increment, as reported) and, for the held head, the couple that holds it "
             "(as reported), summed over the pile: horizontal force and moment about the head, "
             "for every converged problem of each case.\n\n";
  // These rows use their own columns, with a detail cell, so the failure count is kept here rather
  // than through comparison_rows.
  std::vector<Comparison> eq = rows_starting(refs, runs, "equilibrium/");
  page.md << "| case | residual | tolerance | result | detail |\n|---|---|---|---|---|\n";
  for (const Comparison& c : eq) {
    page.md << "| " << c.ref.item << " | " << f("%.4f", c.difference) << " % | "
            << f("%g", c.ref.tolerance) << " % | " << verdict(c.pass) << " | " << c.detail
            << " |\n";
    if (!c.pass) ++page.failures;
  }
  page.md << "\n";
}

// The input holds two problems per soil, in the order of layer_split_tests: problem 2i as one
// layer and 2i+1 as three layers. The loop stops at the first soil without both problems.
void layer_split_section(Page& page, const std::vector<Reference>& refs, Runs& runs,
                         Figures& figs) {
  page.md << "### A uniform soil split into layers\n\n"
          << "A 6 m pile, 0.6 m in diameter, in one uniform soil, analysed once as one layer and "
             "once split into three equal layers (input `validation/cases/layer_splitting.dat`, "
             "two problems per soil). Each of the five curve depths of the one layer is also a "
             "curve depth of the three layers; there the curves (both sides, 33 points, as the "
             "solver reads them from the plot file) must be the same. The difference is the "
             "largest over the shared curves and points, as a share of the curve's largest "
             "resistance.\n\n";
  comparison_rows(page, rows_starting(refs, runs, "layer_split/"));
  const CaseRun& run = runs.pile("layer_splitting");
  const std::vector<LayerSplitTest> tests = layer_split_tests();
  page.md << "Every soil, with the equivalent depths of its lower two layers:\n\n"
          << "| soil | shared curve depths | largest difference | at depth | equivalent depth of "
             "layers 2 and 3 (a model that uses it should give its top) |\n|---|---|---|---|---|\n";
  for (std::size_t i = 0; i < tests.size(); ++i) {
    if (run.problems.size() < 2 * i + 2) break;
    int shared = 0;
    double where = 0.0;
    // curve_difference fills in the number of shared curve depths and the depth of the largest
    // difference. Its fraction is turned into percent.
    const double d =
        100.0 * curve_difference(run.problems[2 * i], run.problems[2 * i + 1], shared, where);
    figs.split.emplace_back(tests[i].name, d);
    // The equivalent depths of the lower two layers against their tops.
    std::string xeq;
    // Reads the engine's result value for the three-layer problem. It skips layer number 1 and
    // lists each other layer's equivalent depth with its top.
    if (run.result.problems.size() > 2 * i + 1) {
      for (const kestra::PyLayer& l : run.result.problems[2 * i + 1].py_layers) {
        if (l.number == 1) continue;
        xeq += (xeq.empty() ? "" : ", ") + f("%.3f", l.equivalent_depth) + " m (top " +
               f("%.3f", l.top) + " m)";
      }
    }
    const int code = tests[i].soil.IDSOIL;
    // For soil codes 2, 6 and 7 the listed depths are replaced by the fixed text.
    if (code == 2 || code == 6 || code == 7) xeq = "not used (the depth itself)";
    page.md << "| " << tests[i].name << " | " << shared << " | " << f("%.2f", d) << " % | "
            << f("%.2f", where) << " m | " << xeq << " |\n";
  }
  page.md << "\n";
}

void differences_section(Page& page, const Figures& figs) {
  const std::vector<CurveCheck> checks = curve_checks();
  // Returns the largest chord gap, in percent, over checks whose id starts with the prefix, or
  // "0.0 %" when none do. "rock" does not match "weak_rock..." because the test is at position 0.
  auto chord = [&](const std::string& prefix) {
    double worst = 0.0;
    for (const CurveCheck& c : checks) {
      if (c.id.rfind(prefix, 0) == 0) worst = std::max(worst, 100.0 * c.max_chord_gap());
    }
    return f("%.1f", worst) + " %";
  };
  // The largest ratio of the engine's p to pu over every point of the checks whose id starts with
  // "rock_".
  double rock_peak = 0.0;
  for (const CurveCheck& c : checks) {
    if (c.id.rfind("rock_", 0) != 0) continue;
    for (const CurvePoint& p : c.points) rock_peak = std::max(rock_peak, p.p_kestra / c.pu);
  }
  page.md << "## Where Kestra's method differs from the published ones\n\n"
          << "- **A curve is 17 points joined by straight lines.** Between its points the solver's "
             "curve is a chord of the published one. The largest gap, as a share of the ultimate "
             "resistance, over the curves above: soft clay "
          << chord("soft_clay") << ", sand " << chord("sand") << ", stiff clay with free water "
          << chord("stiff_clay_wet") << ", stiff clay without free water "
          << chord("stiff_clay_dry") << ", rock " << chord("rock") << ", weak rock "
          << chord("weak_rock")
          << ". The gaps are largest in the first segment of the root-shaped curves (soft clay, "
             "stiff clays, weak rock: infinite initial slope) and where a kink of the criterion "
             "falls between two points (rock at 0.0004 b).\n"
          << "- **Five curves per layer, interpolated linearly in depth between them.** A "
             "published solution evaluates the criterion at every node. How much this changes a "
             "pile test is in the tables under each pile test:";
  // The sentences gathered by pile_section, in pile-test order, joined onto one line.
  for (const std::string& line : figs.sensitivity) page.md << " " << line;
  page.md << " Splitting a uniform soil into more layers gives more curves.\n"
          << "- **Layered soil: an equivalent depth.** Soft clay, sand, stiff clay without free "
             "water and silt take the depth of a layer below others as its equivalent depth: "
             "the depth at which the layer's own soil would have the resistance of the layers "
             "above it, integrated (the approach of Georgiadis, 1983, for layered soils; the "
             "criteria themselves are written for one soil from the surface). Under layers of the "
             "same soil the equivalent "
             "depth is the true depth, and a uniform soil split into layers gives the same "
             "curves at the same depth:";
  // Each soil is followed by its figure and a comma; the sentence continues after the last one.
  for (const auto& [soil, d] : figs.split) page.md << " " << soil << " " << f("%.2f", d) << " %,";
  page.md << " of the curve's largest resistance (table above).\n"
          << "- **Rock:** beyond 0.0024 b, where the published criterion ends (brittle failure), "
             "the engine keeps a residual resistance of half the overburden, 0.5 γ b x. Its point "
             "at y = 0.0024 b already lies on that residual, so the engine's curve peaks at "
          << f("%.3f", rock_peak)
          << " b su, one sample before the break, and falls to the residual over the last "
             "interval.\n"
          << "- **Stiff clay with free water:** the published residual resistance uses 1.225·√As "
             "where continuity with the third branch gives 0.5·√6·√As = 1.2247·√As; the engine "
             "follows the third branch, 0.22 % below the published residual.\n"
          << "- **Sand:** when the initial line k x y reaches pu before yu (a soft sand deep "
             "down), the engine rescales ym, yk and yu to the initial line; the published method "
             "does not say what to do there, and no case above falls into it. Every point is also "
             "held below k x y.\n"
          << "- **A head held against rotation** converges at first order in the increment "
             "(table under Hetényi), where the free head converges at second order; at βh = 0.045 "
             "(a common grid) the held head's deflection is off by "
          << f("%+.1f", figs.held_deflection) << " % and its moment by "
          << f("%+.1f", figs.held_moment) << " %.\n"
          << "- **Silt** (a soil with cohesion and friction) is not compared with a published "
             "criterion here: its frictional part follows the sand's wedge and flow resistances "
             "above, but the way the engine combines them with the cohesion (pm = 1.5 pφ + pc "
             "at b/60, pu = A pφ at 3b/80, one of three curve shapes) is not stated in the "
             "published sources this suite works from.\n"
          << "- **Single-precision constants** (π as 3.1416, 0.72 as 0.7200000286): differences "
             "of order 1e-5, far below the tolerances.\n\n";
}

// Every reference, in file order, with its quoted tolerance and reason.
void references_section(Page& page, const std::vector<Reference>& refs) {
  page.md << "## The references\n\n"
          << "From `validation/references.tsv`, which the runner and the tests read.\n\n"
          << "| id | quantity | published | tolerance | source | why this tolerance |\n"
          << "|---|---|---|---|---|---|\n";
  for (const Reference& r : refs) {
    page.md << "| `" << r.id << "` | " << r.quantity << " (" << r.unit << ") | " << r.published
            << " | " << f("%g", r.tolerance) << " % | " << r.source << " | " << r.why << " |\n";
  }
  page.md << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the source directory. Anything else exits with status 2 before any file
  // is written.
  if (argc != 2) {
    std::cerr << "usage: kestra_validate SOURCE_DIR\n";
    return 2;
  }
  try {
    const fs::path source = argv[1];
    // The case inputs are written before any run, so the runs below read the inputs made from the
    // current models.
    for (const auto& [name, text] : case_inputs()) {
      write_file(source / "validation" / "cases" / name, text);
    }
    // The process id keeps concurrent runs in separate work directories under the system temporary
    // directory.
    const fs::path work =
        fs::temp_directory_path() / ("kestra_validate_" + std::to_string(::getpid()));
    fs::create_directories(work);
    Runs runs(Paths{source, work});
    const std::vector<Reference> refs = read_references(source / "validation" / "references.tsv");

    Page page;
    page.charts = source / "docs" / "validation";
    fs::create_directories(page.charts);
    Figures figs;
    // Order matters. pile_section, identity_section and layer_split_section fill figs before
    // differences_section reads it, and every section adds to page.failures before the head below
    // is written.
    pile_section(page, refs, runs, figs);
    curve_section(page, refs, runs);
    identity_section(page, refs, runs, figs);
    layer_split_section(page, refs, runs, figs);
    differences_section(page, figs);
    references_section(page, refs);

    // The head is built last because it needs the final failure count, then placed before the
    // body. The count of comparisons is the number of references read, not the number of rows
    // written.
    std::ostringstream head;
    head << "# Validation\n\n"
         << "How Kestra's answers compare with published pile load tests, with the published "
            "p-y criteria and with identities that any correct implementation meets. This page "
            "is written by `make validate` (the program `validation/runner/main.cpp`) from the "
            "inputs in `validation/cases/` and the references in `validation/references.tsv`; "
            "`make test` runs the same comparisons, and a failing one fails the build.\n\n"
         << "**" << refs.size() << " comparisons, "
         << (page.failures == 0 ? std::string("all pass") : std::to_string(page.failures) + " fail")
         << ".**\n\n";
    write_file(source / "docs" / "validation.md", head.str() + page.md.str());
    // Reached only when every section finished. An exception skips it and leaves the work
    // directory in place.
    fs::remove_all(work);
    std::cout << "docs/validation.md: " << refs.size() << " comparisons, " << page.failures
              << " failed\n";
    // Status 0 when nothing failed, 1 otherwise; exceptions below give 2.
    return page.failures == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "kestra_validate: " << e.what() << '\n';
    return 2;
  }
}
