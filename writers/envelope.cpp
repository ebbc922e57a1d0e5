// Envelopes over the stages of a wall.
#include "kestra/envelope.h"

#include <algorithm>
#include <cmath>

namespace kestra {

namespace {

// Depths of different grids (6 in and 0.5 ft) meet within rounding.
bool same_depth(double a, double b) {
  return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

void take(EnvelopePoint& e, bool& any, double v, int problem) {
  if (!std::isfinite(v)) return;
  if (!any || v < e.min) {
    e.min = v;
    e.min_problem = problem;
  }
  if (!any || v > e.max) {
    e.max = v;
    e.max_problem = problem;
  }
  any = true;
}

bool same_depths(const std::vector<Series>& series) {
  for (const Series& s : series) {
    if (s.depth.size() != series.front().depth.size()) return false;
    for (std::size_t i = 0; i < s.depth.size(); ++i) {
      if (!same_depth(s.depth[i], series.front().depth[i])) return false;
    }
  }
  return true;
}

// The values of a series at depth d: its own points there (two where it
// jumps), else the linear interpolation between its neighbours; none beyond
// its ends.
void values_at(const Series& s, double d, EnvelopePoint& e, bool& any) {
  const std::size_t n = std::min(s.depth.size(), s.value.size());
  bool exact = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (same_depth(s.depth[i], d)) {
      take(e, any, s.value[i], s.problem);
      exact = true;
    }
  }
  if (exact) return;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double d0 = s.depth[i], d1 = s.depth[i + 1];
    if (d0 < d && d < d1) {
      const double t = (d - d0) / (d1 - d0);
      take(e, any, s.value[i] + t * (s.value[i + 1] - s.value[i]), s.problem);
      return;
    }
  }
}

}  // namespace

const char* to_string(Quantity q) {
  switch (q) {
    case Quantity::deflection:
      return "deflection";
    case Quantity::slope:
      return "slope";
    case Quantity::moment:
      return "moment";
    case Quantity::shear:
      return "shear";
    case Quantity::soil_reaction:
      return "soil_reaction";
    case Quantity::pressure_load:
      return "pressure_load";
  }
  return "deflection";
}

Envelope envelope(const std::vector<Series>& series) {
  Envelope env;
  for (const Series& s : series) env.problems.push_back(s.problem);
  if (series.empty()) return env;
  if (same_depths(series)) {
    const std::vector<double>& depths = series.front().depth;
    for (std::size_t i = 0; i < depths.size(); ++i) {
      EnvelopePoint e;
      e.depth = depths[i];
      bool any = false;
      for (const Series& s : series) {
        if (i < s.value.size()) take(e, any, s.value[i], s.problem);
      }
      if (any) env.points.push_back(e);
    }
    return env;
  }
  std::vector<double> depths;
  for (const Series& s : series) depths.insert(depths.end(), s.depth.begin(), s.depth.end());
  std::sort(depths.begin(), depths.end());
  depths.erase(std::unique(depths.begin(), depths.end(), same_depth), depths.end());
  for (double d : depths) {
    if (!std::isfinite(d)) continue;
    EnvelopePoint e;
    e.depth = d;
    bool any = false;
    for (const Series& s : series) values_at(s, d, e, any);
    if (any) env.points.push_back(e);
  }
  return env;
}

Series series_of(const ProblemResult& p, Quantity q) {
  Series s;
  s.problem = p.index;
  if (q == Quantity::pressure_load) {
    // Pressure points are at depths in the grid's length unit: inches under
    // English units, where depths are in feet.
    const double to_depth = p.KUNIT == 1 ? 1.0 / 12.0 : 1.0;
    for (const PressurePoint& pt : p.pressure) {
      s.depth.push_back(pt.depth * to_depth);
      s.value.push_back(pt.load);
    }
    return s;
  }
  for (const StationResult& r : p.stations) {
    s.depth.push_back(r.depth);
    switch (q) {
      case Quantity::deflection:
        s.value.push_back(r.deflection);
        break;
      case Quantity::slope:
        s.value.push_back(r.slope);
        break;
      case Quantity::moment:
        s.value.push_back(r.moment);
        break;
      case Quantity::shear:
        s.value.push_back(r.shear);
        break;
      case Quantity::soil_reaction:
        s.value.push_back(r.soil_reaction);
        break;
      case Quantity::pressure_load:
        break;
    }
  }
  return s;
}

Envelope stage_envelope(const RunResult& result, Quantity q, const std::vector<int>& problems) {
  std::vector<Series> series;
  const ProblemResult* first = nullptr;
  for (const ProblemResult& p : result.problems) {
    if (p.status != ProblemStatus::converged) continue;
    if (problems.empty()) {
      if (first == nullptr) first = &p;
      if (p.KUNIT != first->KUNIT) continue;
    } else if (std::find(problems.begin(), problems.end(), p.index) == problems.end()) {
      continue;
    }
    Series s = series_of(p, q);
    if (!s.depth.empty()) series.push_back(std::move(s));
  }
  return envelope(series);
}

}  // namespace kestra
