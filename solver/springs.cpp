#include "solver/springs.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/analysis_end.h"
#include "core/errors.h"
#include "core/fortran_format.h"
#include "core/single_precision.h"
#include "solver/station_loads.h"

namespace kestra::solver {

namespace {


}  // namespace

SpringCurve earth_pressure_spring(double pa, double pp, double p0, double k, double z,
                                  double WSPC, double b_ref, double r, int KUNIT) {
  const double width = r < kestra::sp::kContinuousWallRatio ? b_ref : WSPC;
  const double y_p = 3.0 * width / 80.0;
  const double y_0 = width / 10667.0;
  const double y_a = width / 357.0;
  double p_m = p0 + k * z * WSPC / 10667.0;
  const double factor = kestra::sp::pressure::kSpringPassiveFactor;
  if (p_m > pp) p_m = factor * p0;
  if (p_m <= p0) p_m = factor * p0;
  const double y_end = KUNIT == 1 ? 40.0 : 1.0;
  SpringCurve c;
  const double y[6] = {-y_end, -y_p, -y_0, 0.0, y_a, y_end};
  const double p[6] = {pp, pp, p_m, p0, pa, pa};
  std::copy(y, y + 6, c.y);
  std::copy(p, p + 6, c.p);
  return c;
}

// Every boundary, the bottom of the first layer included, belongs to the layer
// above it: a station exactly on the bottom of the first layer takes that
// layer's modulus rather than no modulus at all.
int spring_layer(const SoilData& s, double z) {
  const int NL = std::min(s.NL, kMaxSoilLayers);
  double bottom = 0.0;
  for (int m = 1; m <= NL; ++m) {
    bottom += s.layers[m].thickness;
    if (z <= bottom) return m;
  }
  return 0;
}

void build_earth_pressure_springs(RunContext& ctx) {
  ProblemData& data = ctx.data();
  ControlData& c = data.control;
  SoilData& s = data.soil;
  const DepthPointTables& dp = ctx.state.depth_points;

  s.width_ratio = std::max(1.0, s.WP > 0.0 ? s.WA / s.WP : s.width_ratio);
  const int n_s = std::max(0, excavation_station(c));
  if (n_s > c.NI) {
    end_analysis(ctx.report,
             "     ERROR -- THE EXCAVATION DEPTH HW LIES BELOW THE TIP OF THE WALL: NO EARTH-PRESSURE "
             "SPRINGS");
  }
  if (n_s > kMaxCurves) {
    write_storage_message(ctx.report);
    throw AnalysisEnd("too many earth-pressure spring curves");
  }
  const int points = dp.prepared() ? dp.points : 0;
  if (n_s > 0 && points < 2) {
    end_analysis(ctx.report,
             "     ERROR -- NO PRESSURE DISTRIBUTION FOR THE EARTH-PRESSURE SPRINGS (KEP 4)");
  }

  double k = 0.0;  // the last modulus found
  for (int j = 1; j <= n_s; ++j) {
    const double z = static_cast<double>(j) * c.DH;
    // The first depth point from the second on at or below the station; the
    // deepest point for a station below the distribution.
    int i = 2;
    while (i < points && dp.at(dp::kDepth, i) < z) ++i;
    const double pa = dp.at(3, i) + dp.at(4, i);
    const double pp = dp.at(5, i);
    const double p0 = dp.at(6, i);
    const int m = spring_layer(s, z);
    if (m > 0) k = s.layers[m].top[4];
    const SpringCurve sc = earth_pressure_spring(pa, pp, p0, std::trunc(k), z, c.WSPC,
                                                 s.reference_width, s.width_ratio, c.KUNIT);

    Curve& cv = data.curves[j];
    cv.npts = 6;
    cv.chained = 1;
    cv.first_entry = cv.last_entry = j + 4;
    GenerationCurve& g = data.generation_curves[j];
    g.station = j;
    g.npts = 6;
    for (int p = 0; p < 6; ++p) {
      cv.y[p] = g.y[p] = sc.y[p];
      cv.p[p] = g.p[p] = sc.p[p];
    }
  }
  c.NUPY = n_s;
  data.generation_curve_count = n_s;
}

}  // namespace kestra::solver
