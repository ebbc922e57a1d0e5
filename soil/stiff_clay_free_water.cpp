#include "soil/stiff_clay_free_water.h"

#include <algorithm>
#include <cmath>

#include "core/single_precision.h"
#include "soil/soft_clay.h"

namespace kestra::soil {

namespace sps = sp::soil;

namespace {

// A coefficient given at x/b = 0, 1, ..., n-1: linear between the
// breakpoints, the last value beyond them.
double coefficient_at(const double* values, int n, double t) {
  if (!(t > 0.0)) return values[0];
  if (t >= n - 1) return values[n - 1];
  const int i = static_cast<int>(t);
  return values[i] + (values[i + 1] - values[i]) * (t - i);
}

}  // namespace

double stiff_wet_static_coefficient(double depth_over_width) {
  return coefficient_at(sps::kStiffWetAS, 6, depth_over_width);
}

double stiff_wet_cyclic_coefficient(double depth_over_width) {
  return coefficient_at(sps::kStiffWetAC, 4, depth_over_width);
}

double stiff_wet_residual_ratio(double As, double Ac, bool cyclic) {
  if (cyclic) return sps::kStiffWetCyclicTop * Ac - sps::kStiffWetCyclicRatio * As;
  return sps::kStiffWetResidualRoot * std::sqrt(As) - sps::kStiffWetDrop - 0.75 * As;
}

StiffClayWetCurve stiff_clay_free_water_curve(const StiffClayWetInput& in) {
  StiffClayWetCurve out;
  const double c = in.c;
  const double ca = in.ca;
  const double b = in.b;
  const double x = in.x;
  const double slope_factor = clay_slope_factor(in, sps::kStiffWetSlopeZero);

  // Ultimate resistance: a wedge near the surface, flow around the element
  // at depth; passive resistance for a continuous wall.
  out.pct = (2.0 * ca * b + in.gamma * b * x + sps::kStiffWetWedge * ca * x) * slope_factor;
  out.pcd = 11.0 * c * b;
  double pu = std::min(out.pct, out.pcd);
  if (in.continuous) pu = continuous_clay_resistance(in, c, in.gamma, x, slope_factor);
  out.pu = pu;

  // The coefficients follow the depth over the element width, also for a
  // continuous wall; only y50 takes the reference width there.
  const double y50 = in.e50 * (in.continuous ? in.b_ref : b);
  const double As = stiff_wet_static_coefficient(x / b);
  const double Ac = stiff_wet_cyclic_coefficient(x / b);
  out.y50 = y50;
  out.As = As;
  out.Ac = Ac;
  out.residual_ratio = stiff_wet_residual_ratio(As, Ac, in.cyclic);

  Samples& y = out.curve.y;
  Samples& p = out.curve.p;
  const double cap = in.ks * x;  // the initial modulus bounds every point
  if (!in.cyclic) {
    const double a = As * y50;  // end of the square-root branch
    for (int j = 1; j <= 12; ++j) y[static_cast<std::size_t>(j)] = 0.5 * j * a;
    y[13] = 10.0 * a;
    y[14] = 14.0 * a;
    y[15] = 18.0 * a;
    y[16] = 200.0 * a;
    const double top = 0.5 * std::sqrt(6.0 * As) * pu - sps::kStiffWetDrop * pu;
    for (std::size_t i = 0; i < y.size(); ++i) {
      const double yi = y[i];
      double pi = 0.0;
      if (!(y50 > 0.0)) {
        pi = 0.0;  // no strain at half strength: every sample is at zero deflection
      } else if (yi <= a) {
        pi = 0.5 * pu * std::sqrt(yi / y50);
      } else if (yi <= 6.0 * a) {
        pi = pu *
             (0.5 * std::sqrt(yi / y50) - sps::kStiffWetSoftening * std::pow(yi / a - 1.0, 1.25));
      } else if (yi <= 18.0 * a) {
        pi = top - (0.0625 / y50) * pu * (yi - 6.0 * a);
      } else {
        pi = top - 0.75 * As * pu;
      }
      p[i] = std::min(pi, cap * yi);
    }
  } else {
    const double yp = sps::kStiffWetCyclicPeak * As * y50;  // deflection of the hump's end region
    for (int j = 1; j <= 12; ++j) {
      y[static_cast<std::size_t>(j)] = j * sps::kStiffWetCyclicStep * yp;
    }
    y[13] = yp;
    y[14] = sps::kStiffWetCyclicLate1 * yp;
    y[15] = sps::kStiffWetCyclicLate2 * yp;
    y[16] = 20.0 * yp;
    const double crest = sps::kStiffWetCyclicCrest * yp;
    const double top = sps::kStiffWetCyclicTop * Ac * pu;
    for (std::size_t i = 0; i < y.size(); ++i) {
      const double yi = y[i];
      double pi = 0.0;
      if (!(y50 > 0.0)) {
        pi = 0.0;
      } else if (yi <= sps::kStiffWetCyclicEdge * yp) {
        pi = Ac * pu * (1.0 - std::pow(std::fabs((yi - crest) / crest), 2.5));
      } else if (yi <= sps::kStiffWetCyclicLate2 * yp) {
        pi = top - (sps::kStiffWetCyclicFall / y50) * pu * (yi - sps::kStiffWetCyclicEdge * yp);
      } else {
        pi = top - (sps::kStiffWetCyclicResidual / y50) * pu * yp;
      }
      p[i] = std::min(pi, cap * yi);
    }
  }
  return out;
}

void stiff_clay_free_water_layer(ModelContext& ctx, int layer) {
  const Profile& P = ctx.profile();
  const double ks = P.kpy(layer);

  // Below the first layer the average strength is the running trapezoidal
  // mean of the strength over the layer's own curve depths.
  double first_z = 0.0;
  double previous_z = 0.0;
  double previous_c = 0.0;
  double strength_area = 0.0;
  // The residual resistance of the layer, for the equivalent depth of the
  // layers below.
  LayerIntegral integral(ctx, layer);

  for (const CurvePlace& place : ctx.curves(layer)) {
    // Soil figures at the excavation-side depth, used on both sides.
    const double c = P.strength(place.x1);
    double ca = c;
    if (layer == 1) {
      ca = P.cavg(layer, place.x1);
    } else if (place.first_of_layer) {
      first_z = place.z;
      strength_area = 0.0;
    } else {
      strength_area += 0.5 * (previous_c + c) * (place.z - previous_z);
      ca = strength_area / (place.z - first_z);
    }
    const double gamma = P.gamma_avg(place.x1);
    const double e50 = P.e50(place.x1);

    for (Side side : {Side::kExcavation, Side::kBackfill}) {
      StiffClayWetInput in;
      set_side_figures(in, ctx, place, side);
      in.c = c;
      in.ca = ca;
      in.gamma = gamma;
      in.e50 = e50;
      in.ks = ks;
      in.x = plain_depth(place, side);
      const StiffClayWetCurve r = stiff_clay_free_water_curve(in);
      if (in.excavation_side) integral.add_trapezoid(place, r.pu, r.residual_ratio);

      ctx.side_title(side);
      ctx.report().empty();
      write_stiff_clay_figures(ctx, in.x, c, ca, gamma, e50);
      ctx.yp_captions(true);
      ctx.emit_side(side, place.x2, r.curve, EmitStyle{});
    }
    previous_z = place.z;
    previous_c = c;
  }
}

}  // namespace kestra::soil
