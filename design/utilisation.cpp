// The bending stress of the wall's section: |M| / S with the elastic section
// modulus S = I / c of the wall section at each depth.
#include <algorithm>
#include <cmath>
#include <optional>

#include "kestra/design.h"

namespace kestra {

namespace {

// The section modulus of a wall section at depth x (linear from its top to
// its bottom, as its EI is), or 0 where it has none.
double modulus_at(const WallSectionResult& w, double x) {
  if (!w.no_modulus.empty() || !(w.fibre_top > 0.0) || !(w.fibre_bottom > 0.0)) return 0.0;
  const double span = w.bottom - w.top;
  const double t = span > 0.0 ? std::clamp((x - w.top) / span, 0.0, 1.0) : 0.0;
  const double I = w.I_top + (w.I_bottom - w.I_top) * t;
  const double c = w.fibre_top + (w.fibre_bottom - w.fibre_top) * t;
  return I / c;
}

// The wall section at depth x that gives the greater stress where two meet
// (the smaller modulus); null where none covers x.
const WallSectionResult* section_at(const ProblemResult& p, double x, double& S) {
  const double eps = 1e-9 * std::max(1.0, std::fabs(x));
  const WallSectionResult* found = nullptr;
  S = 0.0;
  for (const WallSectionResult& w : p.sections) {
    if (x < w.top - eps || x > w.bottom + eps) continue;
    const double s = modulus_at(w, x);
    if (found == nullptr || (s > 0.0 && (S == 0.0 || s < S))) {
      found = &w;
      S = s;
    }
  }
  return found;
}

}  // namespace

std::optional<SectionUtilisation> section_utilisation(const ProblemResult& p, double fy) {
  if (p.status != ProblemStatus::converged || p.stations.empty()) return std::nullopt;
  SectionUtilisation u;
  const StationResult* peak = &p.stations.front();
  for (const StationResult& s : p.stations) {
    if (std::fabs(s.moment) > std::fabs(peak->moment)) peak = &s;
  }
  u.moment = peak->moment;
  u.depth = peak->depth;
  double S = 0.0;
  const WallSectionResult* w = section_at(p, peak->depth, S);
  if (w == nullptr) {
    u.note = "no wall section covers the depth of the greatest moment";
    return u;
  }
  u.wall_section = w->number;
  u.section_name = w->name;
  if (!(S > 0.0)) {
    u.note = w->no_modulus.empty() ? "the section has no elastic section modulus" : w->no_modulus;
    return u;
  }
  u.has_modulus = true;
  u.section_modulus = S;
  u.stress = std::fabs(u.moment) / S;
  u.yield_stress = fy > 0.0 ? fy : w->yield_stress;
  for (const StationResult& s : p.stations) {
    double Sx = 0.0;
    if (section_at(p, s.depth, Sx) == nullptr || !(Sx > 0.0)) continue;
    const double stress = std::fabs(s.moment) / Sx;
    if (stress > u.max_stress) {
      u.max_stress = stress;
      u.max_stress_depth = s.depth;
    }
  }
  if (u.yield_stress > 0.0) {
    u.utilisation = u.stress / u.yield_stress;
    u.max_utilisation = u.max_stress / u.yield_stress;
  } else {
    u.note = "no yield stress given: stress only";
  }
  return u;
}

void add_section_utilisation(RunResult& result, double fy) {
  for (ProblemResult& p : result.problems) p.utilisation = section_utilisation(p, fy);
}

}  // namespace kestra
