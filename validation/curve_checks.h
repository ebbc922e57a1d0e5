// The engine's p-y curve points next to the published criteria: for each
// soil model a few typical settings (shallow and deep, static and cyclic),
// the 17 points the model gives for one side of a curve depth, and the
// published equation evaluated at the same deflections.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kestra::validation {

struct CurvePoint {
  double y = 0.0;
  double p_kestra = 0.0;     // resistance (positive), before multipliers and offsets
  double p_published = 0.0;  // the published equation at the same y
  bool compared = true;      // false where the published criterion says nothing
};

struct CurveCheck {
  std::string id;       // also the name of its chart
  std::string model;    // "Soft clay, static"
  std::string source;   // the published criterion
  std::string setting;  // the inputs, in words
  std::string y_unit, p_unit;
  std::vector<CurvePoint> points;
  std::function<double(double)> published;  // the published p at a deflection
  double pu = 0.0;                          // ultimate resistance of the published criterion
  std::string note;                         // what is not compared, and why
  // Largest difference over the compared points, as a fraction of the
  // published value (of 1 % of pu where the published value is smaller).
  double max_difference() const;
  // The largest gap between the straight segments that join the engine's
  // points and the published curve between them, as a fraction of pu: what
  // the solver's piecewise-linear curve loses between its points.
  double max_chord_gap() const;
  // The published curve sampled densely from 0 to y_max.
  std::vector<std::pair<double, double>> published_curve(double y_max, int samples = 200) const;
};

std::vector<CurveCheck> curve_checks();

}  // namespace kestra::validation
