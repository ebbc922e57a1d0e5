// The design answers as text: fixed columns, the units named, the method
// stated in one line.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "kestra/design.h"

namespace kestra {

namespace {

std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* f, ...) {
  char buf[512];
  va_list args;
  va_start(args, f);
  std::vsnprintf(buf, sizeof buf, f, args);
  va_end(args);
  return buf;
}

// Factors are shown rounded down, so that a printed F never claims more
// than the analysis showed.
double floor2(double f) { return std::floor(f * 100.0 + 1e-9) / 100.0; }

// A stage that converged at its failing factor failed because a tie-back
// pushed on the wall (the note names it).
const char* how_it_fails(const StageSafety& s) {
  return s.failing_tieback > 0 ? "tie-back pushes" : to_string(s.failing_status);
}

std::string factor_text(const StageSafety& s) {
  switch (s.bound) {
    case SafetyBound::found:
      return format("%6.2f  %7.3f  %-17s", floor2(s.factor), s.failing_factor, how_it_fails(s));
    case SafetyBound::at_least:
      return format(">=%4.2f  %7s  %-17s", s.factor, "-", "");
    case SafetyBound::below:
      return format("< %4.2f  %7.3f  %-17s", s.factor, s.failing_factor, how_it_fails(s));
    case SafetyBound::not_defined:
      break;
  }
  return format("%6s  %7s  %-17s", "-", "-", "");
}

std::string value_text(const WallExtremes& e, double v) {
  return e.converged ? format("  %11.4g", v) : format("  %11s", "-");
}

}  // namespace

std::string safety_summary(const RunResult& r) {
  if (!r.safety) return "";
  const SafetyResult& s = *r.safety;
  std::string out = "FACTOR OF SAFETY BY STRENGTH REDUCTION\n";
  out += "Method: " + s.method + "\n\n";
  const std::string length = r.problems.empty() ? "" : r.problems.front().units.length;
  const std::string moment = r.problems.empty() ? "" : r.problems.front().units.moment;
  out += format("%-46s%-26s%s\n", "", ("max deflection (" + length + ")").c_str(),
                ("max moment (" + moment + ")").c_str());
  out += format("%-5s  %6s  %7s  %-17s  %11s  %11s  %11s  %11s\n", "stage", "F", "fails at", "how",
                "at F = 1", "at F", "at F = 1", "at F");
  for (const StageSafety& x : s.stages) {
    out += format("%5d  ", x.problem) + factor_text(x) + value_text(x.at_one, x.at_one.deflection) +
           value_text(x.at_factor, x.at_factor.deflection) + value_text(x.at_one, x.at_one.moment) +
           value_text(x.at_factor, x.at_factor.moment) + "\n";
    if (!x.note.empty()) out += "       " + x.note + "\n";
  }
  if (s.governing > 0) {
    const StageSafety* g = nullptr;
    for (const StageSafety& x : s.stages) {
      if (x.problem == s.governing) g = &x;
    }
    const char* relation = g != nullptr && g->bound == SafetyBound::at_least ? ">= "
                           : g != nullptr && g->bound == SafetyBound::below  ? "< "
                                                                             : "";
    const double f = g != nullptr ? g->factor : s.factor;
    out += format("\nGoverning: stage %d, F = %s%.2f\n", s.governing, relation,
                  g != nullptr && g->bound == SafetyBound::found ? floor2(f) : f);
  } else {
    out += "\nGoverning: none (no stage has a factor of safety)\n";
  }
  out += format("Analyses: %d; depths in %s\n", s.runs,
                r.problems.empty() ? "" : r.problems.front().units.depth.c_str());
  return out;
}

std::string embedment_summary(const RunResult& r) {
  if (!r.embedment) return "";
  const EmbedmentResult& e = *r.embedment;
  std::string out = "REQUIRED EMBEDMENT\n";
  out += "Method: " + e.method + "\n\n";
  const std::string depth = r.problems.empty() ? "" : r.problems.front().units.depth;
  if (!e.found) {
    out += "Not found: " + e.note + "\n";
    return out;
  }
  out += format("Target F:            %.2f\n", e.target);
  out += format("Given wall length:   %.3f %s\n", e.given_length, depth.c_str());
  out += format("Required length:     %.3f %s (tip moved by %d increments)\n", e.wall_length,
                depth.c_str(), e.tip_increments);
  out += format("Deepest excavation:  %.3f %s\n", e.excavation_depth, depth.c_str());
  out += format("Embedment below it:  %.3f %s\n", e.embedment, depth.c_str());
  if (e.shorter_length > 0.0) {
    out += format("One increment shorter (%.3f %s) misses the target.\n", e.shorter_length,
                  depth.c_str());
  }
  out += "\nThe required wall at F = 1 (service):\n";
  for (const ProblemResult& p : r.problems) {
    const WallExtremes x = wall_extremes(p);
    out += format("stage %d: %s", p.index, to_string(p.status));
    if (x.converged) {
      out += format("; max deflection %.4g %s at %.2f %s; max moment %.4g %s at %.2f %s",
                    x.deflection, p.units.length.c_str(), x.deflection_depth, p.units.depth.c_str(),
                    x.moment, p.units.moment.c_str(), x.moment_depth, p.units.depth.c_str());
    }
    out += "\n";
    for (const TieBackResult& t : p.tiebacks) {
      out += format(
          "    tie-back %d at %.2f %s: %.4g %s per anchor (%.4g %s horizontal per element)\n",
          t.number, t.depth, p.units.depth.c_str(), t.force_per_anchor, p.units.force.c_str(),
          t.horizontal_force, p.units.force.c_str());
    }
  }
  out += format("Analyses: %d\n", e.runs);
  if (r.safety) out += "\n" + safety_summary(r);
  return out;
}

std::string utilisation_summary(const RunResult& r) {
  std::string out;
  for (const ProblemResult& p : r.problems) {
    if (!p.utilisation) continue;
    const SectionUtilisation& u = *p.utilisation;
    const std::string stress = p.units.pressure;
    const bool si = p.KUNIT == 2;
    out += format("stage %d: max moment %.4g %s at %.2f %s", p.index, u.moment,
                  p.units.moment.c_str(), u.depth, p.units.depth.c_str());
    if (!u.has_modulus) {
      out += "; no bending stress: " + u.note + "\n";
      continue;
    }
    out += format("; S = %.4g %s; M/S = %.4g %s", u.section_modulus, si ? "m^3" : "in^3", u.stress,
                  stress.c_str());
    if (u.yield_stress > 0.0) {
      out +=
          format("; fy = %.4g %s; utilisation %.3f", u.yield_stress, stress.c_str(), u.utilisation);
    }
    if (u.max_stress > u.stress * (1.0 + 1e-9)) {
      out += format("; greatest M/S %.4g %s at %.2f %s", u.max_stress, stress.c_str(),
                    u.max_stress_depth, p.units.depth.c_str());
      if (u.yield_stress > 0.0) out += format(" (utilisation %.3f)", u.max_utilisation);
    }
    out += "\n";
  }
  if (out.empty()) return "";
  return "SECTION UTILISATION (elastic section modulus; per analysed wall element)\n" + out;
}

}  // namespace kestra
