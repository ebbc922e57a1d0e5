/*
 * Evaluates each row of the references table against runs of the validation inputs. evaluate
 * splits a row's id on '/' and, by the shape of the id, sends it to a row function for pile load
 * tests, beams on springs, soil-curve checks, equilibrium, generated pile curves or layer
 * splitting. Those functions fetch runs through Runs, which runs each case input once and keeps
 * the result by id, and they reduce each problem to figures with pile_answer. compare turns a
 * published and an engine figure into a signed percent difference and a pass against the row's
 * tolerance. The file also builds the test models and, from them, the text of the committed
 * inputs.
 */
#include "validation/checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "kestra/named_input.h"
#include "validation/published_py.h"

namespace kestra::validation {

namespace {

// Splits on every tab and keeps empty fields, so a line with n tabs gives n + 1 fields. On the
// last pass tab is npos, so substr takes the rest of the line.
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> out;
  std::string::size_type start = 0;
  while (true) {
    const auto tab = line.find('\t', start);
    out.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return out;
}

// Accepts the text only if strtod consumed all of it: "12.5" passes, while "12.5%" and "" fail. v
// is written even when the text is rejected.
bool parse_number(const std::string& s, double& v) {
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end != s.c_str() && *end == '\0';
}

// Signed percent of the published value: kestra 105 against published 100 gives 5. A published 0
// gives an infinite or NaN result, which compare never passes.
double percent(double kestra, double published) { return 100.0 * (kestra - published) / published; }

// Formats one double with a printf format; snprintf truncates anything longer than the buffer.
std::string fmt(const char* f, double v) {
  char buf[80];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

// The function-local static builds the tests on the first call, so the returned reference stays
// valid for the rest of the program. An unknown id throws.
const PileTest& find_pile(const std::string& id) {
  static const std::vector<PileTest> tests = pile_tests();
  for (const PileTest& t : tests) {
    if (t.id == id) return t;
  }
  throw std::runtime_error("no pile test " + id);
}

// Same lookup as find_pile, over the spring-beam tests.
const SpringBeamTest& find_beam(const std::string& id) {
  static const std::vector<SpringBeamTest> tests = spring_beam_tests();
  for (const SpringBeamTest& t : tests) {
    if (t.id == id) return t;
  }
  throw std::runtime_error("no spring beam test " + id);
}

// "lake_austin/44.5kN/max_moment" -> {"lake_austin", "44.5kN", "max_moment"}
std::vector<std::string> split_id(const std::string& id) {
  std::vector<std::string> parts;
  std::istringstream in(id);
  std::string part;
  while (std::getline(in, part, '/')) parts.push_back(part);
  return parts;
}

// A NaN engine value, as the non-converged paths pass, always fails because of the isfinite test.
// The tolerance bounds the absolute difference, so overshoot and undershoot count alike: with
// published 10, kestra 10.4 and tolerance 5, the difference of 4 passes.
Comparison compare(const Reference& ref, double published, double kestra, std::string detail) {
  Comparison c;
  c.ref = ref;
  c.published = published;
  c.kestra = kestra;
  c.difference = percent(kestra, published);
  c.pass = std::isfinite(kestra) && std::fabs(c.difference) <= ref.tolerance;
  c.detail = std::move(detail);
  return c;
}

// parts holds the case id, the load with its unit, and the quantity, as in
// "lake_austin/44.5kN/max_moment".
Comparison pile_row(const Reference& ref, const std::vector<std::string>& parts, Runs& runs) {
  const PileTest& t = find_pile(parts[0]);
  // The load in the id is in the units of the published case ("10kips", "44.5kN").
  double load = std::stod(parts[1]);
  // stod reads only the leading number, so "10kips" gives 10 and then 10000, the scale of the
  // Sabine River model's loads, while "44.5kN" stays 44.5.
  if (parts[1].find("kips") != std::string::npos) load *= 1000.0;
  const auto& loads = t.model.loads;
  // Matches the load within a relative 1e-9 instead of testing for exact floating-point equality.
  const auto it = std::find_if(loads.begin(), loads.end(),
                               [&](double l) { return std::fabs(l - load) < 1e-9 * load; });
  if (it == loads.end()) throw std::runtime_error(ref.id + ": the input has no such load");
  // k is the load's position in the model, and the row reads problem k of the run for it.
  const std::size_t k = static_cast<std::size_t>(it - loads.begin());
  const CaseRun& run = runs.pile(t.id);
  double published = 0.0;
  parse_number(ref.published, published);
  // The checks run in order so that problems[k] is indexed only when it exists. A run that did not
  // complete, is too short or did not converge gives a failing row with NaN, not an exception.
  if (run.outcome.kind != OutcomeKind::completed || k >= run.problems.size() ||
      !run.problems[k].converged) {
    return compare(ref, published, std::nan(""), "the analysis did not converge");
  }
  // DH is the model's station spacing, which weights each soil reaction in the residuals.
  const PileAnswer a = pile_answer(run.problems[k], load, t.model.DH());
  // Problems are numbered from 1 in the detail text.
  const std::string where =
      "problem " + std::to_string(k + 1) + " of validation/cases/" + t.id + ".dat";
  if (parts[2] == "head_deflection") {
    // The test's scales convert engine figures to the published units: Lake Austin deflection is
    // multiplied by 1000, and Sabine River moment by 1e-3 and depth by 1/12.
    return compare(ref, published, a.head_deflection * t.deflection_scale, where);
  }
  if (parts[2] == "max_moment") {
    return compare(
        ref, published, a.max_moment * t.moment_scale,
        where + ", at " + fmt("%.2f", a.max_moment_depth * t.depth_scale) + " " + t.depth_unit);
  }
  if (parts[2] == "max_moment_depth") {
    return compare(ref, published, a.max_moment_depth * t.depth_scale, where);
  }
  // Any quantity other than the three above throws.
  throw std::runtime_error(ref.id + ": unknown quantity");
}

// The id is "hetenyi/free_head/..." or "hetenyi/fixed_head/...". The published figure comes from
// closed forms in beta, P and k, not from ref.published.
Comparison beam_row(const Reference& ref, const std::vector<std::string>& parts, Runs& runs) {
  const SpringBeamTest& t = find_beam("hetenyi_" + parts[1]);
  const CaseRun& run = runs.beam(t.id);
  const double P = t.model.load, k = t.model.k, beta = t.beta();
  double published = 0.0, scale = 1.0;
  if (parts[2] == "head_deflection") {
    // The free head takes twice the fixed-head deflection. With P = 100, k = 5000 and beta =
    // 0.4513, the free head gives 2·100·0.4513/5000 = 0.01805, shown as 18.05 after the ×1000 (mm
    // per the comment below).
    published = (t.model.fixed_head ? 1.0 : 2.0) * P * beta / k * 1000.0;
    scale = 1000.0;  // mm
  } else if (parts[2] == "max_moment") {
    // With the same figures this is 0.3224·100/0.4513 = 71.4, and the depth at the next branch is
    // π/(4·0.4513) = 1.74.
    published = 0.3224 * P / beta;
  } else if (parts[2] == "max_moment_depth") {
    published = std::numbers::pi / (4.0 * beta);
  } else if (parts[2] == "head_moment") {
    // With the same figures this is 100/(2·0.4513) = 110.8.
    published = P / (2.0 * beta);
  } else {
    throw std::runtime_error(ref.id + ": unknown quantity");
  }
  // The published value is computed before this check, so a failing row still shows what was
  // expected.
  if (run.outcome.kind != OutcomeKind::completed || run.problems.empty() ||
      !run.problems[0].converged) {
    return compare(ref, published, std::nan(""), "the analysis did not converge");
  }
  // The station spacing is length / NI, 18 / 360 = 0.05 for both beams.
  const PileAnswer a = pile_answer(run.problems[0], P, t.model.length / t.model.NI);
  const std::string where =
      "validation/cases/" + t.id + ".dat, beta = " + fmt("%.4f", beta) + " 1/m";
  if (parts[2] == "head_deflection")
    return compare(ref, published, a.head_deflection * scale, where);
  if (parts[2] == "max_moment") return compare(ref, published, a.max_moment, where);
  if (parts[2] == "max_moment_depth") return compare(ref, published, a.max_moment_depth, where);
  // A head held against rotation: the moment at the head, as reported.
  return compare(ref, published, std::fabs(a.head_moment), where);
}

// Reads no run. It aggregates every curve check whose id starts with parts[1] followed by '_':
// "rock" matches "rock_1m" but not "weak_rock_0.6m", because the match is only at position 0.
Comparison curves_row(const Reference& ref, const std::vector<std::string>& parts) {
  static const std::vector<CurveCheck> checks = curve_checks();
  Comparison c;
  c.ref = ref;
  c.pass = true;
  int n = 0;
  for (const CurveCheck& k : checks) {
    if (k.id.rfind(parts[1] + "_", 0) != 0) continue;
    ++n;
    // max_difference returns a fraction, so it is scaled to percent to match the tolerance.
    const double d = 100.0 * k.max_difference();
    // Using >= names the later check on a tie, and lets the first check set detail even when its
    // difference is 0.
    if (d >= c.difference) {
      c.difference = d;
      c.detail = "largest at " + k.id;
    }
    // Written as !(d <= tolerance), so a NaN difference also fails.
    if (!(d <= ref.tolerance)) c.pass = false;
  }
  if (n == 0) throw std::runtime_error(ref.id + ": no curve checks");
  c.kestra_text = "17 points × " + std::to_string(n) + " curves";
  // The count goes in front of the "largest at" text set in the loop.
  c.detail = std::to_string(n) + " curves; " + c.detail;
  return c;
}

// Horizontal force and moment (about the head) of every converged problem of
// a case: the load at the head against the soil reactions.
Comparison equilibrium_row(const Reference& ref, const std::vector<std::string>& parts,
                           Runs& runs) {
  // The id is a case id. Ids starting with "hetenyi_" select a beam case with its single load;
  // anything else is looked up as a pile test with all its loads.
  const std::string& id = parts[1];
  std::vector<double> loads;
  double DH = 0.0;
  bool held = false;
  const CaseRun* run = nullptr;
  if (id.rfind("hetenyi_", 0) == 0) {
    const SpringBeamTest& t = find_beam(id);
    loads = {t.model.load};
    DH = t.model.length / t.model.NI;
    held = t.model.fixed_head;
    run = &runs.beam(id);
  } else {
    const PileTest& t = find_pile(id);
    loads = t.model.loads;
    DH = t.model.DH();
    held = t.model.fixed_head;
    run = &runs.pile(id);
  }
  Comparison c;
  c.ref = ref;
  // The row starts as passing only if the run completed with one problem per load. Every
  // non-converged problem then clears the pass.
  c.pass = run->outcome.kind == OutcomeKind::completed && run->problems.size() == loads.size();
  double worst_force = 0.0, worst_moment = 0.0;
  for (std::size_t k = 0; k < run->problems.size() && k < loads.size(); ++k) {
    const ProblemResult& r = run->problems[k];
    if (!r.converged) {
      c.pass = false;
      continue;
    }
    // A copy, because the moment residual may be corrected for the held head below.
    PileAnswer a = pile_answer(r, loads[k], DH);
    // k is checked against result.problems, which is a separate vector from problems, before it is
    // indexed.
    if (held && k < run->result.problems.size()) {
      // The couple of the held head (positive as a torque) balances the
      // moment of the soil reactions about the head.
      double couple = 0.0;
      for (const HeldReaction& h : run->result.problems[k].held_reactions) couple += h.couple;
      // The couple is divided by the same load × last-station depth that pile_answer uses for the
      // moment residual, so both terms are on one scale.
      a.moment_residual -= couple / (loads[k] * r.rows.back().x);
    }
    // Residuals become percents, and the worst over all problems is kept separately for force and
    // for moment.
    worst_force = std::max(worst_force, 100.0 * std::fabs(a.force_residual));
    worst_moment = std::max(worst_moment, 100.0 * std::fabs(a.moment_residual));
  }
  // The row's figure is the worse of the two, so both residuals must be within tolerance.
  c.difference = std::max(worst_force, worst_moment);
  c.pass = c.pass && c.difference <= ref.tolerance;
  c.detail = std::to_string(loads.size()) + " problem(s); force " + fmt("%.4f", worst_force) +
             " % of the load; moment " + fmt("%.4f", worst_moment) + " % of load x length" +
             (held ? " (with the couple of the held head)" : "");
  return c;
}

// The curves a pile run generated (the solver's joined curves of the first
// problem, read from the plot file) against Matlock's equation at their
// depths: the profile, the average unit weight, the depths and the joining
// of the two sides, not only the model function.
Comparison pile_curves_row(const Reference& ref, const std::vector<std::string>& parts,
                           Runs& runs) {
  const PileTest& t = find_pile(parts[1]);
  const CaseRun& run = runs.pile(t.id);
  Comparison c;
  c.ref = ref;
  // With no curves, the row keeps pass false and shows NaN.
  if (run.problems.empty() || run.problems[0].curves.empty()) {
    c.kestra = std::nan("");
    c.detail = "no curves in the run";
    return c;
  }
  const UniformSoil& s = t.model.soil;
  int points = 0;
  for (const PlotCurve& curve : run.problems[0].curves) {
    // The pile head is at the ground line: the depth of a curve is its
    // depth below the ground on both sides.
    const published::SoftClay pub{
        s.S, s.gamma, s.E50, t.model.diameter, curve.place, t.model.loading == 0};
    for (const auto& [y, p] : curve.points) {
      // Soil pushes back: p against y.
      const double expected = y > 0.0 ? -pub.p(y) : pub.p(-y);
      // The floor of 1% of pu keeps points near zero resistance from dominating: expected 0.5 with
      // pu 100 divides by 1, not 0.5.
      const double d =
          100.0 * std::fabs(p - expected) / std::max(std::fabs(expected), 0.01 * pub.pu());
      if (d >= c.difference) {
        c.difference = d;
        // KUNIT 1 labels the depth in inches; every other value labels it in metres.
        c.detail = "largest at " + fmt("%.2f", curve.place) + (t.model.KUNIT == 1 ? " in" : " m");
      }
      ++points;
    }
  }
  c.kestra_text = std::to_string(run.problems[0].curves.size()) + " curves, " +
                  std::to_string(points) + " points";
  c.pass = c.difference <= ref.tolerance;
  return c;
}

// parts[1] names a soil of layer_split_tests, whose order fixes where that soil's problems sit in
// the run.
Comparison layer_split_row(const Reference& ref, const std::vector<std::string>& parts,
                           Runs& runs) {
  const std::vector<LayerSplitTest> tests = layer_split_tests();
  std::size_t i = 0;
  while (i < tests.size() && tests[i].id != parts[1]) ++i;
  if (i == tests.size()) throw std::runtime_error(ref.id + ": no such soil");
  // Every soil reads the same single run of "layer_splitting".
  const CaseRun& run = runs.pile("layer_splitting");
  Comparison c;
  c.ref = ref;
  // The run must hold exactly two problems per soil before problems 2i and 2i + 1 are read.
  if (run.problems.size() != 2 * tests.size()) {
    c.detail = "the run did not complete";
    c.kestra = std::nan("");
    return c;
  }
  int shared = 0;
  double where = 0.0;
  c.difference =
      100.0 * curve_difference(run.problems[2 * i], run.problems[2 * i + 1], shared, where);
  c.kestra_text = std::to_string(shared) + " curves";
  c.pass = shared == 5 && c.difference <= ref.tolerance;
  c.detail = std::to_string(shared) + " shared curve depths; largest difference at " +
             fmt("%.2f", where) + " m";
  return c;
}

}  // namespace

// The order of this list fixes the order of the problems in layer_splitting.dat, and
// layer_split_row depends on it when it reads problems 2i and 2i + 1.
std::vector<LayerSplitTest> layer_split_tests() {
  // The soils of the curve checks, in SI.
  return {
      {"soft_clay", "Soft clay", {1, 8.0, 20.0, 0.0, 0.01, 0.0, 0.0}},
      {"stiff_clay_wet", "Stiff clay with free water", {2, 9.0, 100.0, 0.0, 0.005, 135000.0, 0.0}},
      {"stiff_clay_dry", "Stiff clay without free water", {3, 19.0, 100.0, 0.0, 0.005, 0.0, 0.0}},
      {"sand", "Sand", {4, 10.0, 0.0, 35.0, 0.0, 24400.0, 0.0}},
      {"silt", "Silt", {5, 10.0, 10.0, 30.0, 0.0, 20000.0, 0.0}},
      {"rock", "Rock", {6, 20.0, 20000.0, 0.0, 0.0, 0.0, 0.0}},
      {"weak_rock", "Weak rock", {7, 20.0, 3000.0, 0.0, 0.0005, 300000.0, 40.0}},
  };
}

PileModel layer_split_model(const LayerSplitTest& t, int layers) {
  PileModel m;
  // For example, "Sand, 3 layers" or "Soft clay, one layer".
  m.title = t.name + (layers == 1 ? ", one layer" : ", " + std::to_string(layers) + " layers");
  // KUNIT 2, the setting the Lake Austin model also uses, for which pile_curves_row labels depths
  // in metres.
  m.KUNIT = 2;
  // 6 m: the layers (2.03 m) lie above the depth where the clays' bearing
  // factor stops growing, so the depth of a layer's curves matters.
  m.length = 6.0;
  m.diameter = 0.6;
  m.I = 6.362e9;  // a 600 mm concrete pile
  m.E = 2.5e7;
  m.NI = 120;
  m.soil = t.soil;
  m.layers = layers;
  // One load, the same 50.0 that case_inputs pairs with each model.
  m.loads = {50.0};
  return m;
}

// Each curve of a is matched with the first curve of b that lies within 0.011 in depth and has the
// same number of points. The break stops after that match, so each curve of a counts once at most.
double curve_difference(const ProblemResult& a, const ProblemResult& b, int& shared,
                        double& where) {
  double worst = 0.0;
  // where is not reset, so it keeps its old value if no point differs.
  shared = 0;
  for (const PlotCurve& ca : a.curves) {
    for (const PlotCurve& cb : b.curves) {
      // The plot file gives a curve's depth to two decimals, which may round
      // the same depth found two ways differently.
      if (std::fabs(ca.place - cb.place) > 0.011 || ca.points.size() != cb.points.size()) continue;
      ++shared;
      double scale = 0.0;
      // The scale is the largest |p| of a's curve, used for every point of the pair.
      for (const auto& [y, p] : ca.points) scale = std::max(scale, std::fabs(p));
      for (std::size_t i = 0; i < ca.points.size(); ++i) {
        // Points are paired by index, not by y.
        const double d = std::fabs(ca.points[i].second - cb.points[i].second) / scale;
        if (d > worst) {
          worst = d;
          where = ca.place;
        }
      }
      break;
    }
  }
  return worst;
}

// The line number counts blank and '#' lines too, so an error names the real line of the file.
std::vector<Reference> read_references(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::vector<Reference> out;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = split_tabs(line);
    Reference r;
    // The fields are id, item, quantity, unit, published, tolerance, source and why. A trailing
    // tab makes nine fields, and the row is rejected.
    if (f.size() != 8 || !parse_number(f[5], r.tolerance)) {
      throw std::runtime_error(path.string() + ":" + std::to_string(number) +
                               ": expected 8 tab-separated fields with a tolerance in percent");
    }
    r.id = f[0];
    r.item = f[1];
    r.quantity = f[2];
    r.unit = f[3];
    r.published = f[4];
    r.source = f[6];
    r.why = f[7];
    out.push_back(std::move(r));
  }
  return out;
}

// Each id must match the first part of the table's rows, and each load named in those rows must
// appear in loads, or pile_row throws.
std::vector<PileTest> pile_tests() {
  std::vector<PileTest> out;
  {
    PileTest t;
    t.id = "sabine_river";
    t.name = "Sabine River, static";
    PileModel& m = t.model;
    m.title = "Sabine River pile, soft clay, static";
    m.KUNIT = 1;
    m.length = 42.0;
    m.diameter = 12.75;
    m.I = 279.34;
    m.E = 29.0e6;
    m.NI = 168;  // 3 in increments
    m.soil = {1, 0.01842, 2.0885, 0.0, 0.012, 0.0, 0.0};
    // The "10kips" row resolves to the 10000 entry.
    m.loads = {2000.0, 4000.0, 6000.0, 8000.0, 10000.0, 12000.0, 14000.0};
    t.deflection_unit = "in";
    t.moment_unit = "kip·in";
    t.moment_scale = 1e-3;
    t.depth_unit = "ft";
    t.depth_scale = 1.0 / 12.0;
    out.push_back(t);
  }
  {
    PileTest t;
    t.id = "lake_austin";
    t.name = "Lake Austin, static";
    PileModel& m = t.model;
    m.title = "Lake Austin pile, soft clay, static";
    m.KUNIT = 2;
    m.length = 12.8;
    m.diameter = 0.324;
    m.I = 1.5070e8;
    m.E = 2.0e8;
    m.NI = 128;  // 0.1 m increments
    m.soil = {1, 10.0, 38.3, 0.0, 0.012, 0.0, 0.0};
    // The rows name these loads directly, for example "44.5kN".
    m.loads = {11.1, 22.2, 33.3, 44.5, 55.6, 66.7, 77.8, 89.0};
    t.deflection_unit = "mm";
    t.deflection_scale = 1000.0;
    t.moment_unit = "kN·m";
    t.depth_unit = "m";
    out.push_back(t);
  }
  return out;
}

// For the beams, 5000 / (4·30140) = 0.04147, whose fourth root is 0.4513.
double SpringBeamTest::beta() const { return std::pow(model.k / (4.0 * model.EI), 0.25); }

std::vector<SpringBeamTest> spring_beam_tests() {
  std::vector<SpringBeamTest> out;
  // Builds the free-head test first, then the fixed-head test, on the same beam, springs and load.
  for (bool fixed : {false, true}) {
    SpringBeamTest t;
    t.id = fixed ? "hetenyi_fixed_head" : "hetenyi_free_head";
    SpringBeamModel& m = t.model;
    m.title = fixed ? "Long beam on linear springs, head held against rotation, 100 kN"
                    : "Long beam on linear springs, free head, 100 kN";
    // The Lake Austin pile's EI on springs of 5,000 kN/m2: beta = 0.451 1/m,
    // so 18 m is 8.1/beta and 0.05 m increments are 0.023/beta.
    m.length = 18.0;
    m.NI = 360;
    m.curve_step = 4;
    m.EI = 30140.0;
    m.k = 5000.0;
    m.load = 100.0;
    m.fixed_head = fixed;
    out.push_back(t);
  }
  return out;
}

// An empty result returns zeros apart from the load. Head figures come from the first station, and
// the largest |M| keeps the first station on a tie because the test is strict.
PileAnswer pile_answer(const ProblemResult& r, double load, double DH) {
  PileAnswer a;
  a.load = load;
  if (r.rows.empty()) return a;
  a.head_deflection = r.rows.front().deflection;
  a.head_moment = r.rows.front().moment;
  // Each station's soil reaction is weighted by DH, including the end stations. Load 100 with
  // reactions summing to -99.8 leaves a force residual of 0.002, that is 0.2 %.
  double force = load, moment = 0.0;
  for (const StationRow& s : r.rows) {
    if (std::fabs(s.moment) > a.max_moment) {
      a.max_moment = std::fabs(s.moment);
      a.max_moment_depth = s.x;
    }
    force += s.soil * DH;
    moment += s.soil * DH * s.x;
  }
  // The moment residual is taken about the head and scaled by the depth of the last station.
  const double length = r.rows.back().x;
  a.force_residual = force / load;
  a.moment_residual = moment / (load * length);
  return a;
}

// Runs validation/cases/<id>.dat into the work folder on the first request and keeps the result.
// Later calls return the kept run whatever loading is passed, and std::map keeps returned
// references valid as more runs are added.
const CaseRun& Runs::run(const std::string& id, bool loading) {
  auto it = runs_.find(id);
  if (it == runs_.end()) {
    it = runs_.emplace(id, run_input(paths_.cases() / (id + ".dat"), paths_.work, loading)).first;
  }
  return it->second;
}
const CaseRun& Runs::pile(const std::string& id) { return run(id, true); }
const CaseRun& Runs::beam(const std::string& id) { return run(id, false); }

// Every three-part id other than "hetenyi" is treated as a pile row; two-part ids are routed by
// their first part.
Comparison evaluate(const Reference& ref, Runs& runs) {
  const std::vector<std::string> parts = split_id(ref.id);
  if (parts.size() == 3 && parts[0] == "hetenyi") return beam_row(ref, parts, runs);
  if (parts.size() == 3) return pile_row(ref, parts, runs);
  if (parts.size() == 2 && parts[0] == "curves") return curves_row(ref, parts);
  if (parts.size() == 2 && parts[0] == "equilibrium") return equilibrium_row(ref, parts, runs);
  if (parts.size() == 2 && parts[0] == "layer_split") return layer_split_row(ref, parts, runs);
  if (parts.size() == 2 && parts[0] == "pile_curves") return pile_curves_row(ref, parts, runs);
  throw std::runtime_error("unknown reference " + ref.id);
}

std::vector<std::pair<std::string, std::string>> case_inputs() {
  std::vector<std::pair<std::string, std::string>> classic;
  for (const PileTest& t : pile_tests()) classic.emplace_back(t.id, pile_input(t.model));
  for (const SpringBeamTest& t : spring_beam_tests()) {
    classic.emplace_back(t.id, spring_beam_input(t.model));
  }
  std::vector<PileProblem> split;
  for (const LayerSplitTest& t : layer_split_tests()) {
    // For each soil the one-layer problem comes before the three-layer one, which is the pairing
    // layer_split_row reads.
    for (int layers : {1, 3}) split.push_back({layer_split_model(t, layers), 50.0});
  }
  classic.emplace_back("layer_splitting", pile_input(split));
  // Each case in the classic records and as a named input.
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [id, text] : classic) {
    out.emplace_back(id + ".dat", text);
    // The .toml text is converted from the .dat text, so both formats describe the same case.
    out.emplace_back(id + ".toml", classic_to_toml(text, id + ".dat"));
  }
  return out;
}

}  // namespace kestra::validation
