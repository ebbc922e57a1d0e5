/*
 * Renders a Chart as a fixed-size SVG document held in a string. svg() takes the extent of every
 * series' points, widens it to include zero on both axes, and rounds its ends out to tick values
 * from ticks(). It then maps data to pixels inside fixed margins, drawing grid lines, tick labels,
 * the frame and the axis titles before each series. For each series it draws a polyline, markers,
 * or both, plus a legend entry stacked 14 pixels apart. Y grows upward unless the chart sets
 * y_down.
 */
#include "validation/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace kestra::validation {

namespace {

// The margins leave a plot box of 388 by 244 pixels.
constexpr double kWidth = 480.0, kHeight = 320.0;
constexpr double kLeft = 64.0, kRight = 28.0, kTop = 30.0, kBottom = 46.0;

// Pixel coordinates are printed to one decimal.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

std::string label(double v) {
  char buf[32];
  // A tick within 1e-12 of zero prints as "0" rather than a tiny leftover such as "-1.2e-17".
  std::snprintf(buf, sizeof buf, "%g", std::fabs(v) < 1e-12 ? 0.0 : v);
  return buf;
}

// Replaces &, < and > so titles and labels stay valid in element text. These strings are placed
// only as element content, not in attributes.
std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

}  // namespace

std::vector<double> ticks(double lo, double hi) {
  // An empty or inverted range becomes one unit wide.
  if (!(hi > lo)) hi = lo + 1.0;
  const double raw = (hi - lo) / 5.0;
  // The step is the first of 1, 2, 2.5, 5 and 10 times the power of ten at least a fifth of the
  // range. For 0 to 18: raw 3.6, magnitude 1, step 5, ticks 0, 5, 10, 15. Then 20 is added because
  // 15 < 18.
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  double step = mag;
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    step = m * mag;
    if (step >= raw) break;
  }
  std::vector<double> out;
  for (double t = std::floor(lo / step) * step; t <= hi + step * 1e-9; t += step) {
    // Accumulated rounding near zero is snapped to exactly 0.
    out.push_back(std::fabs(t) < step * 1e-9 ? 0.0 : t);
  }
  if (out.front() > lo) out.insert(out.begin(), out.front() - step);
  if (out.back() < hi) out.push_back(out.back() + step);
  return out;
}

std::string svg(const Chart& chart) {
  double x0 = std::numeric_limits<double>::max(), x1 = -x0, y0 = x0, y1 = -x0;
  for (const Series& s : chart.series) {
    for (const auto& [x, y] : s.points) {
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  // With no points at all the axes show the unit square.
  if (x0 > x1) x0 = 0.0, x1 = 1.0, y0 = 0.0, y1 = 1.0;
  x0 = std::min(x0, 0.0);
  y0 = std::min(y0, 0.0);
  const std::vector<double> xt = ticks(x0, x1), yt = ticks(y0, y1);
  // The outer ticks, not the data extent, bound the axes, so every point lies inside the box.
  const double xa = xt.front(), xb = xt.back(), ya = yt.front(), yb = yt.back();
  const double pw = kWidth - kLeft - kRight, ph = kHeight - kTop - kBottom;
  auto X = [&](double x) { return kLeft + (x - xa) / (xb - xa) * pw; };
  auto Y = [&](double y) {
    const double f = (y - ya) / (yb - ya);
    return chart.y_down ? kTop + f * ph : kTop + (1.0 - f) * ph;
  };

  std::ostringstream o;
  o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
    << "\" viewBox=\"0 0 " << kWidth << ' ' << kHeight
    << "\" font-family=\"sans-serif\" font-size=\"11\">\n";
  o << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  o << "<text x=\"" << kWidth / 2 << "\" y=\"18\" text-anchor=\"middle\" font-size=\"13\">"
    << escape(chart.title) << "</text>\n";
  for (double t : xt) {
    o << "<line x1=\"" << num(X(t)) << "\" y1=\"" << num(kTop) << "\" x2=\"" << num(X(t))
      << "\" y2=\"" << num(kTop + ph) << "\" stroke=\"#ddd\"/>\n";
    o << "<text x=\"" << num(X(t)) << "\" y=\"" << num(kTop + ph + 14)
      << "\" text-anchor=\"middle\">" << label(t) << "</text>\n";
  }
  for (double t : yt) {
    o << "<line x1=\"" << num(kLeft) << "\" y1=\"" << num(Y(t)) << "\" x2=\"" << num(kLeft + pw)
      << "\" y2=\"" << num(Y(t)) << "\" stroke=\"#ddd\"/>\n";
    o << "<text x=\"" << num(kLeft - 4) << "\" y=\"" << num(Y(t) + 4) << "\" text-anchor=\"end\">"
      << label(t) << "</text>\n";
  }
  o << "<rect x=\"" << num(kLeft) << "\" y=\"" << num(kTop) << "\" width=\"" << num(pw)
    << "\" height=\"" << num(ph) << "\" fill=\"none\" stroke=\"#333\"/>\n";
  o << "<text x=\"" << num(kLeft + pw / 2) << "\" y=\"" << num(kHeight - 8)
    << "\" text-anchor=\"middle\">" << escape(chart.x_label) << "</text>\n";
  o << "<text transform=\"translate(14 " << num(kTop + ph / 2)
    << ") rotate(-90)\" text-anchor=\"middle\">" << escape(chart.y_label) << "</text>\n";

  // A bottom legend starts high enough that its last entry sits 6 pixels above the bottom of the
  // plot box.
  double legend_y = chart.legend_top
                        ? kTop + 14
                        : kTop + ph - 6 - 14.0 * static_cast<double>(chart.series.size() - 1);
  for (const Series& s : chart.series) {
    // A polyline needs at least two points; a single point shows only through its marker.
    if (s.line && s.points.size() > 1) {
      o << "<polyline fill=\"none\" stroke=\"" << s.colour << "\" stroke-width=\"1.5\""
        << (s.dashed ? " stroke-dasharray=\"5 3\"" : "") << " points=\"";
      for (const auto& [x, y] : s.points) o << num(X(x)) << ',' << num(Y(y)) << ' ';
      o << "\"/>\n";
    }
    if (s.markers) {
      for (const auto& [x, y] : s.points) {
        o << "<circle cx=\"" << num(X(x)) << "\" cy=\"" << num(Y(y)) << "\" r=\"3\" fill=\""
          << s.colour << "\"/>\n";
      }
    }
    // Legend, top right inside the plot.
    const double lx = kLeft + pw - 170;
    if (s.line) {
      o << "<line x1=\"" << num(lx) << "\" y1=\"" << num(legend_y - 4) << "\" x2=\"" << num(lx + 18)
        << "\" y2=\"" << num(legend_y - 4) << "\" stroke=\"" << s.colour
        << "\" stroke-width=\"1.5\"" << (s.dashed ? " stroke-dasharray=\"5 3\"" : "") << "/>\n";
    }
    if (s.markers) {
      o << "<circle cx=\"" << num(lx + 9) << "\" cy=\"" << num(legend_y - 4) << "\" r=\"3\" fill=\""
        << s.colour << "\"/>\n";
    }
    o << "<text x=\"" << num(lx + 24) << "\" y=\"" << num(legend_y) << "\">" << escape(s.label)
      << "</text>\n";
    // Each series' legend entry sits 14 pixels below the previous one.
    legend_y += 14;
  }
  o << "</svg>\n";
  return o.str();
}

}  // namespace kestra::validation
