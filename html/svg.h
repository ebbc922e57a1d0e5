// A small SVG chart writer: nice axis ticks, number text, stage styles that
// stay apart in black-and-white print, and charts of lines against depth
// (depth downward) or of one quantity against another.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestra::html {

// Text for HTML and SVG: & < > " ' escaped.
std::string escape(std::string_view text);

// A number rounded to `sig` significant digits, written in plain notation
// with thousands separators ("-162,300", "0.03141") when that reads well,
// else in exponent form ("1.234E-07"). Not finite: "n/a".
std::string number(double v, int sig);
// The shortest text that gives the value back to 6 significant digits.
std::string plain(double v);

struct Ticks {
  double lo = 0.0, hi = 1.0, step = 1.0;  // lo and hi are multiples of step
  std::vector<double> values;
};
// Ticks on 1, 2, 5 x 10^n steps covering [lo, hi], about `target` of them.
Ticks nice_ticks(double lo, double hi, int target);
// The label of a tick, with as many decimals as the step needs.
std::string tick_label(double v, double step);

// How stage k (from 0) is drawn: colour, dash pattern and marker, so that
// stages differ in colour on screen and in dash and marker in print.
struct LineStyle {
  const char* color;
  const char* dash;  // stroke-dasharray, "" for solid
  char marker;       // 'o' circle, 's' square, '^' triangle, 'd' diamond, 'x' cross, 'v', '+', '*'
};
LineStyle stage_style(int k);
// A small SVG sample of a style for legends.
std::string style_swatch(const LineStyle& s, bool faint = false);

struct XY {
  double x = 0.0, y = 0.0;
};

struct ChartLine {
  std::string cls = "stage";  // class of its path: "stage", "failed", "part", "curve"
  std::string key;            // data-key: the stage or part it shows
  LineStyle style{"#000", "", 'o'};
  std::vector<XY> points;
  std::string label;  // drawn at the end of the line when not empty
};

struct Chart {
  std::string id;  // data-chart
  std::string title;
  std::string x_label;  // with its unit
  std::string y_label;
  double width = 240, height = 560;
  bool depth_down = true;  // y is depth, increasing downward; x axis on top
  bool fixed_y = false;    // take y_lo..y_hi as given (a shared depth axis)
  double y_lo = 0, y_hi = 1;
  bool zero_in_x = true;  // the x range always holds 0
  std::vector<ChartLine> lines;
  // Shaded envelope: for each y (depth), the least and greatest x.
  std::vector<double> band_y, band_min, band_max;
  std::string note;  // shown in the plot area (e.g. why it is empty)
  // Thin horizontal lines across the plot in a stage's style, e.g. the
  // excavation level of each stage; the label is their tooltip.
  struct Level {
    double depth = 0.0;
    std::string key, label;
    LineStyle style{"#000", "", 'o'};
  };
  std::vector<Level> levels;
};

std::string render(const Chart& c);

// One-line labels laid out so that none covers another: each goes to the
// first of its candidate baselines where its box is free.
class LabelLayout {
 public:
  struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  // The box of `text` at baseline y: start-anchored at x, or ending at x.
  static Box box(const std::string& text, double x, double y, double font_px, bool end_anchor);
  static bool overlap(const Box& a, const Box& b);
  // Something already drawn that labels must keep off.
  void block(const Box& b) { boxes_.push_back(b); }
  // The first candidate baseline where the label is free (the first one
  // when none is); the label's box is kept.
  double place(const std::string& text, double x, double font_px, bool end_anchor,
               const std::vector<double>& baselines);

 private:
  std::vector<Box> boxes_;
};

}  // namespace kestra::html
