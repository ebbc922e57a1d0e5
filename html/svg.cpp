/*
 * Builds the SVG markup and number text for an HTML chart report. render takes a Chart, finds the
 * data bounds of its lines and band, picks axis ticks with nice_ticks, maps values to pixels, and
 * emits in order the grid, envelope, stage levels, zero line, result lines with markers, note and
 * axes. Tick and value text goes through tick_label or number, which use group_thousands for comma
 * grouping, and every user string passes through escape. LabelLayout keeps the boxes of labels it
 * has placed in boxes_, so each place call is checked against all earlier calls on the same
 * object.
 */
#include "html/svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kestra::html {

// Replaces the five markup characters with entities, so the text cannot end an element or a
// single- or double-quoted attribute value; the reserve is only a lower bound, since each entity
// grows the output.
std::string escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

namespace {

// Inserts commas into the integer part, counting from its right end: "-1234567.25" gives start 1,
// dot 8, whole "1234567", and the result "-1,234,567.25". The input must not be empty, since
// digits[0] is read.
std::string group_thousands(const std::string& digits) {
  // digits: an optional '-', integer digits, optional fraction.
  std::size_t start = digits[0] == '-' ? 1 : 0;
  std::size_t dot = digits.find('.');
  if (dot == std::string::npos) dot = digits.size();
  std::string out = digits.substr(0, start);
  const std::string whole = digits.substr(start, dot - start);
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma goes before position i when the digits left are a multiple of three: with 7 digits,
    // i=1 leaves 6 and i=4 leaves 3.
    if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  return out + digits.substr(dot);
}

}  // namespace

// Formats v to sig significant digits; sig is clamped to 1..17, and zero prints as fixed zeros,
// e.g. "0.00" for sig 3.
std::string number(double v, int sig) {
  if (!std::isfinite(v)) return "n/a";
  sig = std::clamp(sig, 1, 17);
  char buf[64];
  if (v == 0.0) {
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(sig - 1, 0, 16), 0.0);
    return buf;
  }
  // Round to the significant digits first, then choose the notation.
  std::snprintf(buf, sizeof buf, "%.*E", std::clamp(sig - 1, 0, 16), v);
  // Reading the rounded text back gives the exponent after rounding: 999.96 at sig 3 becomes
  // "1.00E+03", so the exponent is 3, not 2.
  const double rounded = std::strtod(buf, nullptr);
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
  // Exponents below -3 or from 9 upward keep the scientific text, e.g. "1.23E-04".
  if (exponent < -3 || exponent >= 9) return buf;
  // Decimals needed to show sig digits: 0.012345 at sig 3 has exponent -2, so 3-1+2=4 and
  // "0.0123"; for 1000 the result is -1, clamped to 0, giving "1,000".
  const int decimals = std::clamp(sig - 1 - exponent, 0, 20);
  std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
  return group_thousands(buf);
}

// Short form with up to six significant digits and no grouping; "-0" is folded to "0".
std::string plain(double v) {
  if (!std::isfinite(v)) return "n/a";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  std::string s = buf;
  if (s == "-0") s = "0";
  return s;
}

Ticks nice_ticks(double lo, double hi, int target) {
  Ticks t;
  if (!std::isfinite(lo) || !std::isfinite(hi)) lo = 0.0, hi = 1.0;
  if (lo > hi) std::swap(lo, hi);
  // A range that is empty relative to its size gets widened: lo=hi=5 opens to 2.5..7.5, and all
  // zero opens to -1..1, so the step below is never zero.
  if (hi - lo <= std::max(std::fabs(lo), std::fabs(hi)) * 1e-12) {
    // A flat range (all zero, or one value): open it around the value.
    const double m = std::fabs(lo) > 0 ? std::fabs(lo) * 0.5 : 1.0;
    lo -= m;
    hi += m;
  }
  // The step is the first of 1, 2, 2.5, 5 or 10 times the power of ten of range/target that
  // reaches it: 0..37 with target 4 gives raw 9.25, mag 1, step 10, ticks 0,10,20,30,40.
  const double raw = (hi - lo) / std::max(1, target);
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  double step = mag;
  for (double f : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    step = f * mag;
    if (step >= raw) break;
  }
  t.step = step;
  // The small epsilons keep a bound that is already a multiple of the step, give or take rounding
  // error, from being pushed out one step further.
  t.lo = std::floor(lo / step + 1e-9) * step;
  t.hi = std::ceil(hi / step - 1e-9) * step;
  const int n = static_cast<int>(std::lround((t.hi - t.lo) / step));
  for (int i = 0; i <= n; ++i) {
    double v = t.lo + i * step;
    // Snaps floating residue near zero to exactly 0 so that tick prints as 0.
    if (std::fabs(v) < step * 1e-9) v = 0.0;
    t.values.push_back(v);
  }
  return t;
}

std::string tick_label(double v, double step) {
  int decimals = 0;
  const double a = std::fabs(step);
  // Decimals follow the step's power of ten: 0.2 needs 1 and 0.05 needs 2; the epsilon keeps 0.1
  // at 1 when log10 lands just past -1.
  if (a > 0 && a < 1) decimals = static_cast<int>(std::ceil(-std::log10(a) - 1e-9));
  // 2.5, 0.25: one more decimal than the power of ten.
  const double scaled = a * std::pow(10.0, decimals);
  if (std::fabs(scaled - std::round(scaled)) > 1e-6) ++decimals;
  // Very large or very small nonzero values use two significant digits, e.g. 2500000 becomes
  // "2.5e+06".
  if (std::fabs(v) >= 1e6 || (std::fabs(v) > 0 && std::fabs(v) < 1e-4)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2g", v);
    return buf;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", std::min(decimals, 6), v);
  return group_thousands(buf);
}

LineStyle stage_style(int k) {
  // A palette that keeps apart for colour-blind readers; dashes and markers
  // keep the stages apart on a black-and-white print.
  static const char* const colors[] = {"#0072B2", "#D55E00", "#009E73", "#CC79A7",
                                       "#E69F00", "#56B4E9", "#000000", "#8C564B"};
  static const char* const dashes[] = {"", "7 3", "2 2.5", "9 3 2 3"};
  static const char markers[] = {'o', 's', '^', 'd', 'v', 'x', '+', '*'};
  // The double modulo maps negative k into 0..7, e.g. -1 to 7. Colour and marker cycle every 8
  // stages and dash every 4, so the full style repeats every 8.
  const int i = ((k % 8) + 8) % 8;
  return LineStyle{colors[i], dashes[((k % 4) + 4) % 4], markers[i]};
}

namespace {

// Formats every SVG coordinate and length with one decimal.
std::string c(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// A marker as a path segment (closed shapes filled white so that the line
// style shows).
std::string marker_d(char shape, double x, double y, double r) {
  switch (shape) {
    case 's':
      return "M" + c(x - r) + " " + c(y - r) + "h" + c(2 * r) + "v" + c(2 * r) + "h" + c(-2 * r) +
             "Z";
    case '^':
      return "M" + c(x) + " " + c(y - r * 1.2) + "L" + c(x + r * 1.1) + " " + c(y + r * 0.8) + "L" +
             c(x - r * 1.1) + " " + c(y + r * 0.8) + "Z";
    case 'v':
      return "M" + c(x) + " " + c(y + r * 1.2) + "L" + c(x + r * 1.1) + " " + c(y - r * 0.8) + "L" +
             c(x - r * 1.1) + " " + c(y - r * 0.8) + "Z";
    case 'd':
      return "M" + c(x) + " " + c(y - r * 1.3) + "L" + c(x + r) + " " + c(y) + "L" + c(x) + " " +
             c(y + r * 1.3) + "L" + c(x - r) + " " + c(y) + "Z";
    case 'x':
      return "M" + c(x - r) + " " + c(y - r) + "L" + c(x + r) + " " + c(y + r) + "M" + c(x - r) +
             " " + c(y + r) + "L" + c(x + r) + " " + c(y - r);
    case '+':
      return "M" + c(x - r * 1.2) + " " + c(y) + "H" + c(x + r * 1.2) + "M" + c(x) + " " +
             c(y - r * 1.2) + "V" + c(y + r * 1.2);
    case '*':
      return marker_d('x', x, y, r) + marker_d('+', x, y, r);
    // 'o' and any other character draw a circle as two half arcs, left point to right and back,
    // because a single arc whose ends coincide draws nothing.
    default:
      return "M" + c(x - r) + " " + c(y) + "a" + c(r) + " " + c(r) + " 0 1 0 " + c(2 * r) + " 0a" +
             c(r) + " " + c(r) + " 0 1 0 " + c(-2 * r) + " 0Z";
  }
}

std::string stroke_attrs(const LineStyle& s, double width) {
  std::string a =
      " fill=\"none\" stroke=\"" + std::string(s.color) + "\" stroke-width=\"" + c(width) + "\"";
  // Adds a dash array only for a non-empty dash text; dash must not be null, since it is
  // dereferenced.
  if (*s.dash != '\0') a += " stroke-dasharray=\"" + std::string(s.dash) + "\"";
  return a;
}

}  // namespace

// A 44 by 14 legend sample: the styled line across, with its marker at the centre; faint dims only
// the line, not the marker.
std::string style_swatch(const LineStyle& s, bool faint) {
  std::string out =
      "<svg class=\"swatch\" width=\"44\" height=\"14\" viewBox=\"0 0 44 14\" "
      "aria-hidden=\"true\">";
  out += "<path d=\"M2 7H42\"" + stroke_attrs(s, 2.0) + (faint ? " opacity=\"0.6\"" : "") + "/>";
  out += "<path d=\"" + marker_d(s.marker, 22, 7, 3.2) + "\" fill=\"#fff\" stroke=\"" + s.color +
         "\" stroke-width=\"1.3\"/>";
  return out + "</svg>";
}

std::string render(const Chart& ch) {
  const double left = 50, right = 18;
  // With depth running downward the x axis sits on top, so the top margin takes the tick labels
  // and axis title and the bottom margin shrinks.
  const double top = ch.depth_down ? 58 : 28;
  const double bottom = ch.depth_down ? 10 : 44;
  const double pw = ch.width - left - right, ph = ch.height - top - bottom;

  // Bounds start empty at plus and minus infinity; non-finite points are skipped, and if nothing
  // finite is seen the range falls back to 0..1.
  double xlo = std::numeric_limits<double>::infinity(), xhi = -xlo;
  double ylo = xlo, yhi = -xlo;
  auto see = [&](double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    xlo = std::min(xlo, x), xhi = std::max(xhi, x);
    ylo = std::min(ylo, y), yhi = std::max(yhi, y);
  };
  for (const ChartLine& l : ch.lines) {
    for (const XY& p : l.points) see(p.x, p.y);
  }
  // band_min and band_max are indexed by band_y's size, so both must be at least that long.
  for (std::size_t i = 0; i < ch.band_y.size(); ++i) {
    see(ch.band_min[i], ch.band_y[i]);
    see(ch.band_max[i], ch.band_y[i]);
  }
  if (!std::isfinite(xlo)) xlo = 0, xhi = 1, ylo = 0, yhi = 1;
  if (ch.zero_in_x) xlo = std::min(xlo, 0.0), xhi = std::max(xhi, 0.0);
  // A fixed y range maps exactly y_lo..y_hi instead of the rounded tick range, and ticks outside
  // it are skipped in the grid and on the axis.
  if (ch.fixed_y) ylo = ch.y_lo, yhi = ch.y_hi;
  // About one x tick per 62 pixels, at least 3: a 620 pixel plot asks for 10.
  const Ticks tx = nice_ticks(xlo, xhi, std::max(3, static_cast<int>(pw / 62)));
  const Ticks ty = ch.fixed_y && ch.depth_down
                       ? nice_ticks(ylo, yhi, std::max(4, static_cast<int>(ph / 45)))
                       : nice_ticks(ylo, yhi, std::max(4, static_cast<int>(ph / 45)));
  const double y0 = ch.fixed_y ? ylo : ty.lo, y1 = ch.fixed_y ? yhi : ty.hi;
  auto X = [&](double v) { return left + (v - tx.lo) / (tx.hi - tx.lo) * pw; };
  auto Y = [&](double v) {
    const double t = (v - y0) / (y1 - y0);
    // Downward depth maps y0 to the top edge: with y0=0, y1=20, top 58 and ph 200, depth 5 lands
    // at 58+0.25*200=108.
    return ch.depth_down ? top + t * ph : top + (1 - t) * ph;
  };

  std::string o = "<svg class=\"chart\" data-chart=\"" + escape(ch.id) + "\" viewBox=\"0 0 " +
                  c(ch.width) + " " + c(ch.height) + "\" role=\"img\" aria-label=\"" +
                  escape(ch.title) + "\">";
  o += "<title>" + escape(ch.title) + "</title>";
  o += "<text class=\"ctitle\" x=\"" + c(left + pw / 2) + "\" y=\"14\">" + escape(ch.title) +
       "</text>";
  // Grid.
  o += "<g class=\"grid\">";
  for (double v : tx.values)
    o += "<path d=\"M" + c(X(v)) + " " + c(top) + "V" + c(top + ph) + "\"/>";
  for (double v : ty.values) {
    if (v < y0 - 1e-9 || v > y1 + 1e-9) continue;
    o += "<path d=\"M" + c(left) + " " + c(Y(v)) + "H" + c(left + pw) + "\"/>";
  }
  o += "</g>";
  // Envelope.
  if (!ch.band_y.empty()) {
    std::string d;
    for (std::size_t i = 0; i < ch.band_y.size(); ++i) {
      // The envelope goes along band_max in order and back along band_min in reverse, closing a
      // polygon that fills the area between them.
      d += (i == 0 ? "M" : "L") + c(X(ch.band_max[i])) + " " + c(Y(ch.band_y[i]));
    }
    for (std::size_t i = ch.band_y.size(); i-- > 0;) {
      d += "L" + c(X(ch.band_min[i])) + " " + c(Y(ch.band_y[i]));
    }
    o += "<path class=\"envelope\" d=\"" + d + "Z\"/>";
  }
  // Levels (the excavation of each stage), over the envelope and under the
  // lines of the results.
  for (const Chart::Level& lv : ch.levels) {
    if (!std::isfinite(lv.depth) || lv.depth < y0 || lv.depth > y1) continue;
    o += "<path class=\"level\" data-key=\"" + escape(lv.key) + "\" d=\"M" + c(left) + " " +
         c(Y(lv.depth)) + "H" + c(left + pw) + "\"" + stroke_attrs(lv.style, 1.0) +
         " opacity=\"0.85\"><title>" + escape(lv.label) + "</title></path>";
  }
  // Zero line.
  if (tx.lo < 0 && tx.hi > 0) {
    o += "<path class=\"zero\" d=\"M" + c(X(0)) + " " + c(top) + "V" + c(top + ph) + "\"/>";
  }
  // Lines, each one path, with a few markers along it.
  o += "<g class=\"lines\">";
  for (const ChartLine& l : ch.lines) {
    std::string d;
    bool pen = false;
    for (const XY& p : l.points) {
      // A non-finite point lifts the pen, so the next finite point starts a new subpath with M,
      // leaving a gap.
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        pen = false;
        continue;
      }
      d += (pen ? "L" : "M") + c(X(p.x)) + " " + c(Y(p.y));
      pen = true;
    }
    // A line with no finite point still gets a path value.
    if (d.empty()) d = "M0 0";
    // The last iteration of a failed problem is not a solution: drawn thin,
    // broken and faint.
    LineStyle style = l.style;
    if (l.cls == "failed") style.dash = "5 4";
    const double width = l.cls == "failed" ? 1.6 : 2.0;
    o += "<path class=\"" + l.cls + "\" data-key=\"" + escape(l.key) + "\" d=\"" + d + "\"" +
         stroke_attrs(style, width) + (l.cls == "failed" ? " opacity=\"0.75\"" : "") + "><title>" +
         escape(l.label) + "</title></path>";
    std::string m;
    const std::size_t n = l.points.size();
    // Aims at about six markers per line. The start is shifted by the marker's character code:
    // with n=60 and every=10, 's' (115) starts at 0 and 'o' (111) at 6.
    const std::size_t every = std::max<std::size_t>(1, n / 6);
    // Offset by style so that markers of stages that coincide do not cover
    // each other.
    for (std::size_t i = (every / 2 + static_cast<std::size_t>(l.style.marker) % every) % every;
         i < n; i += every) {
      const XY& p = l.points[i];
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      m += marker_d(l.style.marker, X(p.x), Y(p.y), 3.0);
    }
    if (!m.empty()) {
      o += "<path class=\"marker\" d=\"" + m + "\" fill=\"#fff\" stroke=\"" + l.style.color +
           "\" stroke-width=\"1.2\"/>";
    }
  }
  o += "</g>";
  if (!ch.note.empty()) {
    o += "<text class=\"note\" x=\"" + c(left + pw / 2) + "\" y=\"" + c(top + ph / 2) + "\">" +
         escape(ch.note) + "</text>";
  }
  // Axes: the value axis on top when depth runs downward.
  const double xa = ch.depth_down ? top : top + ph;
  o += "<g class=\"axis x\"><path d=\"M" + c(left) + " " + c(xa) + "H" + c(left + pw) + "\"/>";
  for (double v : tx.values) {
    // Tick marks point away from the plot: upward when the axis is on top.
    const double tick = ch.depth_down ? -4 : 4;
    o += "<path d=\"M" + c(X(v)) + " " + c(xa) + "v" + c(tick) + "\"/>";
    o += "<text class=\"tick\" x=\"" + c(X(v)) + "\" y=\"" + c(ch.depth_down ? xa - 7 : xa + 15) +
         "\">" + escape(tick_label(v, tx.step)) + "</text>";
  }
  o += "<text class=\"label\" x=\"" + c(left + pw / 2) + "\" y=\"" +
       c(ch.depth_down ? 32 : ch.height - 6) + "\">" + escape(ch.x_label) + "</text></g>";
  o += "<g class=\"axis y\"><path d=\"M" + c(left) + " " + c(top) + "V" + c(top + ph) + "\"/>";
  for (double v : ty.values) {
    if (v < y0 - 1e-9 || v > y1 + 1e-9) continue;
    o += "<path d=\"M" + c(left) + " " + c(Y(v)) + "h-4\"/>";
    o += "<text class=\"tick y\" x=\"" + c(left - 6) + "\" y=\"" + c(Y(v) + 4) + "\">" +
         escape(tick_label(v, ty.step)) + "</text>";
  }
  // The y title is rotated to read bottom to top, centred on the plot height at x=13.
  o += "<text class=\"label\" transform=\"translate(13 " + c(top + ph / 2) + ") rotate(-90)\">" +
       escape(ch.y_label) + "</text></g>";
  return o + "</svg>";
}

// Estimates the text box: characters times 0.62 times font size, e.g. 7 characters at 12 px is
// 52.08 wide, plus one pixel each side. With end_anchor the text ends at x.
LabelLayout::Box LabelLayout::box(const std::string& text, double x, double y, double font_px,
                                  bool end_anchor) {
  // Width from the count of characters (UTF-8 continuation bytes do not
  // count) at a generous average advance of the sans-serif face.
  std::size_t chars = 0;
  for (unsigned char ch : text) chars += (ch & 0xC0) != 0x80 ? 1 : 0;
  const double w = static_cast<double>(chars) * 0.62 * font_px;
  const double x0 = end_anchor ? x - w : x;
  // Ascent and descent of the face: the box a browser gives the text.
  return Box{x0 - 1, y - 0.93 * font_px, x0 + w + 1, y + 0.24 * font_px};
}

bool LabelLayout::overlap(const Box& a, const Box& b) {
  // Strict comparisons, so boxes that only share an edge do not count as overlapping.
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Tries the baselines in order and keeps the first whose box overlaps no placed box. If every one
// overlaps, the first baseline is used and recorded anyway; an empty list returns 0 and records
// nothing.
double LabelLayout::place(const std::string& text, double x, double font_px, bool end_anchor,
                          const std::vector<double>& baselines) {
  if (baselines.empty()) return 0;
  for (double y : baselines) {
    const Box b = box(text, x, y, font_px, end_anchor);
    bool free = true;
    for (const Box& other : boxes_) free = free && !overlap(b, other);
    if (free) {
      boxes_.push_back(b);
      return y;
    }
  }
  boxes_.push_back(box(text, x, baselines.front(), font_px, end_anchor));
  return baselines.front();
}

}  // namespace kestra::html
