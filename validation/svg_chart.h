// Small line charts as self-contained SVG files for the validation page:
// axes with round ticks, lines and markers, a legend.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kestra::validation {

struct Series {
  std::string label;
  std::vector<std::pair<double, double>> points;
  std::string colour = "#1f77b4";
  bool line = true;
  bool markers = false;
  bool dashed = false;
};

struct Chart {
  std::string title;
  std::string x_label, y_label;
  std::vector<Series> series;
  bool y_down = false;      // depth charts: y grows downward
  bool legend_top = false;  // the legend at the top right, else at the bottom right
};

// The chart as an SVG document (about 480 x 320 pixels).
std::string svg(const Chart& chart);

// Round tick values covering [lo, hi].
std::vector<double> ticks(double lo, double hi);

}  // namespace kestra::validation
