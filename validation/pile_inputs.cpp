/*
 * Writes the engine's free-format input text for the validation cases from their physical
 * description. Each pile problem is a title line, control records, an optional head-fixity record,
 * one elastic pipe section, one head load, the soil boundary record and the uniform soil layers,
 * closed by a numbered end record. pile_input for a single model makes one problem per load and
 * hands them to the vector overload. spring_beam_input writes one problem in SI units whose soil
 * is a straight user curve at regular stations.
 */
#include "validation/pile_inputs.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>

namespace kestra::validation {

namespace {

// %.10g keeps up to ten significant figures and switches to exponent form for very small or large
// values, so a tolerance of 1e-5 is written "1e-05".
std::string num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// A record and, after it on the same line, the names of its fields (the
// reader ignores the rest of a record's line).
void record(std::ostringstream& o, const std::string& values, const std::string& names) {
  o << values;
  // Pads the values out to column 40 so the names start there; values of 40 characters or more get
  // a single space. For example, a 12-character record gets 28 spaces.
  if (!names.empty()) o << std::string(values.size() < 40 ? 40 - values.size() : 1, ' ') << names;
  o << '\n';
}

// The records of an elastic circular pipe from the top to `bottom`, its
// internal diameter the one that gives I.
void pipe_section(std::ostringstream& o, int KUNIT, double bottom, double diameter, double I,
                  double E) {
  const double D = KUNIT == 2 ? diameter * 1000.0 : diameter;  // section dimensions: in or mm
  const double inner4 = std::pow(D, 4) - 64.0 * I / std::numbers::pi;
  const double d = inner4 > 0.0 ? std::pow(inner4, 0.25) : 0.0;
  // A single section from the top down to `bottom`, given in the model's depth unit (ft or m).
  record(o, "0.0 " + num(bottom) + " 1", "TOP BOTTOM SECTION");
  record(o, "0 0 1 0", "(unused) (unused) TYPE:CIRCULAR-PIPE NONLINEAR:NO");
  o << "'PIPE'\n";
  record(o, num(D) + " " + num(d) + " 0 0 0 0 0 0", "OD ID (6 unused)");
  record(o, "0 0 0 " + num(I) + " 0 0 0 0 " + num(E) + " 0 0 0", "I (P4) E (P9) TAPER 0");
  record(o, "0 0 0.0 0 0", "shape record (unused)");
  o << "'PIPE'\n";
  record(o, "0 0", "moment-curvature sets: none");
}

}  // namespace

// In English units the length in ft becomes inches before dividing. For example, 50 ft with NI 100
// gives 600 / 100 = 6 in.
double PileModel::DH() const { return length * (KUNIT == 1 ? 12.0 : 1.0) / NI; }

std::string pile_input(const PileModel& m) {
  std::vector<PileProblem> problems;
  // Every problem carries a full copy of the model. An empty load list gives an empty string,
  // because the other overload then writes nothing.
  for (double load : m.loads) problems.push_back({m, load});
  return pile_input(problems);
}

std::string pile_input(const std::vector<PileProblem>& problems) {
  std::ostringstream o;
  // The problem count goes into the ninth figure of every problem's control record.
  const int n = static_cast<int>(problems.size());
  for (int k = 0; k < n; ++k) {
    const PileModel& m = problems[static_cast<std::size_t>(k)].model;
    const double load = problems[static_cast<std::size_t>(k)].load;
    const double unit = m.KUNIT == 1 ? 12.0 : 1.0;  // grid length per depth length
    const double L = m.length * unit;
    const double h = m.DH();
    o << m.title << ", " << num(load) << ' ' << m.load_unit() << '\n';
    record(o,
           "" + std::to_string(m.KUNIT) + (m.fixed_head ? " 1" : " 0") + " 1 1 0 0 2 0 " +
               std::to_string(n) + " 0 0 0",
           "KUNIT NSDS NWS NCS NPYM KEP KPYG NUPY NSTAGE NUEI NTB KHINGE");
    // YMAX and HT are both the pile length in grid units; the tolerance is chosen by unit system.
    record(o,
           std::to_string(m.NI) + " " + num(h) + " " + num(L) + " " +
               num(m.KUNIT == 1 ? 1e-5 : 1e-7) + " 0.0 " + num(m.diameter) + " " + num(L) +
               " 200 0 0",
           "NI DH YMAX TOL HW WSPC HT ITMAX");
    // Written only for a fixed head; a free head has no such record.
    if (m.fixed_head) record(o, "2 0 0.0 0.0", "CASE STA DEFLECTION SLOPE: head held square");
    pipe_section(o, m.KUNIT, m.length, m.diameter, m.I, m.E);
    record(o, "1", "distributed loads");
    record(o, "1 0 0 " + num(load) + " 0 0", "CONTD FROM TO Q T P: the load at the head");
    record(o, "0", "supports");
    // The soil reaches two increments below the tip, where the curves end.
    const double depth = L + 2.0 * h;
    const double deep = 100.0 * depth;
    record(o,
           "0.0 " + num(4.0 * m.diameter) + " " + num(m.diameter) + " " + num(deep) + " " +
               num(deep) + " 1.0 0 0.0 0.0",
           "H WA WP WATER-BACKFILL WATER-EXCAVATION MOD WATER-FLAG SLOPES");
    record(o, "0 0 0 0 0 0", "surface pressure and single surcharge: none");
    record(o, "0", "surcharges");
    record(o, std::to_string(m.layers) + " " + std::to_string(m.loading) + " " + num(m.cycles),
           "LAYERS LOADING(1 static, 0 cyclic) CYCLES");
    const UniformSoil& s = m.soil;
    const std::string figures = num(s.gamma) + " " + num(s.S) + " " + num(s.PHI) + " " +
                                num(s.E50) + " " + num(s.KPY) + " " + num(s.RQD);
    // Layer j ends at depth * j / layers; three layers over 612 give bottoms at 204, 408 and 612.
    // Top and bottom figures are equal, so every layer is uniform.
    for (int j = 1; j <= m.layers; ++j) {
      record(o, std::to_string(s.IDSOIL) + " " + num(depth * j / m.layers), "IDSOIL BOTTOM");
      record(o, figures, "GAMMA S PHI E50 KPY RQD (top)");
      record(o, figures, "(bottom)");
    }
    // Problems are numbered from 1, so the last problem's end record carries n.
    record(o, std::to_string(k + 1), "end record");
  }
  return o.str();
}

std::string spring_beam_input(const SpringBeamModel& m) {
  std::ostringstream o;
  const double h = m.length / m.NI;
  int curves = 0;
  // Counts the stations 0, step, 2 step, and so on up to NI; NI 360 with step 4 gives 91 curves.
  for (int s = 0; s <= m.NI; s += m.curve_step) ++curves;
  o << m.title << '\n';
  record(o,
         std::string("2 ") + (m.fixed_head ? "1" : "0") + " 1 1 0 0 0 " + std::to_string(curves) +
             " 1 0 0 0",
         "KUNIT NSDS NWS NCS NPYM KEP KPYG NUPY NSTAGE NUEI NTB KHINGE");
  record(o, std::to_string(m.NI) + " " + num(h) + " 10.0 1e-9 0.0 1.0 " + num(m.length) + " 50 0 0",
         "NI DH YMAX TOL HW WSPC HT ITMAX");
  if (m.fixed_head) record(o, "2 0 0.0 0.0", "CASE STA DEFLECTION SLOPE: head held square");
  // EI given as E = EI kN/m2 on I = 1 m4 (1e12 mm4).
  pipe_section(o, 2, m.length, 0.0, 1.0e12, m.EI);
  record(o, "1", "distributed loads");
  record(o, "1 0 0 " + num(m.load) + " 0 0", "CONTD FROM TO Q T P: the load at the head");
  record(o, "0", "supports");
  // A straight curve p = -k y through the origin, far beyond any deflection.
  for (int s = 0; s <= m.NI; s += m.curve_step) {
    record(o, std::to_string(s) + " 2 1.0 1.0", "STA NPTS PM YM");
    record(o, "-1.0 " + num(m.k), "Y P");
    record(o, "1.0 " + num(-m.k), "Y P");
  }
  record(o, "0", "end record");
  return o.str();
}

}  // namespace kestra::validation
