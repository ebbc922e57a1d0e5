#include "solver/stiffness.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/analysis_end.h"
#include "core/errors.h"
#include "core/fortran_format.h"

namespace kestra::solver {

namespace {

// Curvatures at or below this count as a straight wall (a single-precision
// constant).
const double kStraight = static_cast<double>(1.0e-8f);

bool is_nonlinear(const CrossSection& x) { return x.nonlinear != 0; }

[[noreturn]] void section_fault(TextOut& report, const std::string& message) {
  end_analysis(report, message);
}

}  // namespace

int wall_sections_in_use(const ProblemData& data) {
  const int n = data.control.NWS > 0 ? data.control.NWS : data.wall_section_count;
  return std::clamp(n, 0, kMaxWallSections);
}

std::span<const MomentCurvaturePoint> moment_curvature_table(const ProblemData& data, int cs) {
  if (cs < 1 || cs > kMaxCrossSections) return {};
  const CrossSection& x = data.cross_sections[cs];
  if (!x.sets.empty()) {
    const auto& pts = x.sets.front().points;
    return {pts.data(), pts.size()};
  }
  if (x.nonlinear_type == 10) {
    const int t = x.n9.nonlinear_ei_index;
    if (t >= 1 && t <= kMaxUserEiTables) {
      const UserEiTable& u = data.user_ei[t];
      const int n = std::clamp(u.n, 0, kMaxUserEiPoints);
      if (n > 0) return {&u.points[1], static_cast<std::size_t>(n)};
    }
  }
  return {};
}

double secant_ei(std::span<const MomentCurvaturePoint> table, double phi, double previous) {
  const std::size_t n = table.size();
  if (n == 0) return previous;
  if (phi <= kStraight) {
    // A straight wall takes the initial secant, that of the second point.
    if (n < 2 || table[1].curvature <= 0.0) return previous;
    return table[1].moment / table[1].curvature;
  }
  const MomentCurvaturePoint& last = table[n - 1];
  if (phi >= last.curvature) return last.moment / phi;
  if (n < 2) return previous;
  std::size_t i = 1;
  while (i < n - 1 && table[i].curvature < phi) ++i;
  const MomentCurvaturePoint& lo = table[i - 1];
  const MomentCurvaturePoint& hi = table[i];
  if (hi.curvature == lo.curvature) return hi.moment / phi;
  const double M =
      lo.moment + (phi - lo.curvature) * (hi.moment - lo.moment) / (hi.curvature - lo.curvature);
  return M / phi;
}

void check_sections(const ProblemData& data, TextOut& report) {
  const int count = wall_sections_in_use(data);
  const int defined =
      data.control.NWS > 0 ? std::min(data.control.NCS, kMaxCrossSections) : kMaxCrossSections;
  for (int k = 1; k <= count; ++k) {
    const int cs = data.wall_sections[k].cross_section;
    if (cs < 1 || cs > defined) {
      section_fault(report, "     ERROR -- WALL SECTION" + fmt::I(k, 3) + " USES CROSS SECTION" +
                                fmt::I(cs, 5) + ", WHICH IS NOT DEFINED");
    }
    const CrossSection& x = data.cross_sections[cs];
    if (!is_nonlinear(x) && cs > kMaxElasticSections) {
      section_fault(report, "     ERROR -- ELASTIC CROSS SECTION" + fmt::I(cs, 5) +
                                " IS NUMBERED ABOVE " + std::to_string(kMaxElasticSections));
    }
    if (is_nonlinear(x) && moment_curvature_table(data, cs).empty()) {
      section_fault(report, "     ERROR -- NONLINEAR CROSS SECTION" + fmt::I(cs, 5) +
                                " HAS NO MOMENT-CURVATURE TABLE");
    }
  }
}

void evaluate_stiffness(ProblemData& data) {
  const ControlData& c = data.control;
  const int count = wall_sections_in_use(data);
  if (count < 1 || c.NI < 0) return;
  StationData& st = data.stations;
  const double dh = c.DH;
  // Depths of wall sections are in feet in English units, the grid in inches.
  const double step = c.KUNIT == 1 ? dh / 12.0 : dh;
  const WallSection& first = data.wall_sections[1];
  const WallSection& last = data.wall_sections[count];

  double z = 0.0;
  for (int j = 0; j <= c.NI; ++j, z += step) {
    enum class Where { top, bottom, inside } where = Where::inside;
    int k = 1;
    if (z <= first.top) {
      where = Where::top;
    } else if (z >= last.bottom) {
      k = count;
      where = Where::bottom;
    } else {
      while (k < count && data.wall_sections[k].bottom < z) ++k;
    }
    const WallSection& ws = data.wall_sections[k];
    const int cs = ws.cross_section;
    if (cs < 1 || cs > kMaxCrossSections) continue;

    if (is_nonlinear(data.cross_sections[cs])) {
      const double phi = std::fabs(st.w[j - 1] - 2.0 * st.w[j] + st.w[j + 1]) / (dh * dh);
      st.EI[j] = secant_ei(moment_curvature_table(data, cs), phi, st.EI[j]);
      continue;
    }
    if (cs > kMaxElasticSections) continue;
    const ElasticStiffness& e = data.elastic[cs];
    const double ei_top = e.E_top * e.I_top;
    const double ei_bot = e.E_bot * e.I_bot;
    if (where == Where::top) {
      st.EI[j] = ei_top;
    } else if (where == Where::bottom) {
      st.EI[j] = ei_bot;
    } else if (ws.bottom == ws.top) {
      st.EI[j] = ei_top;
    } else {
      st.EI[j] = ei_top + (z - ws.top) * (ei_bot - ei_top) / (ws.bottom - ws.top);
    }
  }
}

}  // namespace kestra::solver
