#include "soil/stiff_clay_dry.h"

#include <algorithm>
#include <cmath>

#include "core/single_precision.h"
#include "soil/soft_clay.h"

namespace kestra::soil {

namespace sps = sp::soil;

StiffClayDryCurve stiff_clay_dry_curve(const StiffClayDryInput& in) {
  StiffClayDryCurve out;
  const double c = in.c;
  const double ca = in.ca;
  const double b = in.b;
  const double x = in.x;
  const double slope_factor = clay_slope_factor(in, sps::kStiffDrySlopeZero);

  // Ultimate resistance: a wedge near the surface, flow around the element
  // at depth; passive resistance for a continuous wall.
  out.pct = (3.0 * ca * b + 0.5 * ca * x + in.gamma * b * x) * slope_factor;
  out.pcd = 9.0 * c * b;
  double pu = std::min(out.pct, out.pcd);
  if (in.continuous) pu = continuous_clay_resistance(in, c, in.gamma, in.x_loc, slope_factor);
  out.pu = pu;

  const double y50 = 2.5 * in.e50 * (in.continuous ? in.b_ref : b);
  out.y50 = y50;
  // Repeated loading only ever softens the clay: fewer than one cycle is
  // taken as one, which keeps the cyclic curve from turning stiffer than
  // the static one and its last deflections from falling back below 16 y50.
  const double log_cycles = in.cyclic ? std::log10(std::max(in.cycles, 1.0)) : 0.0;
  out.stretch = 1.0 + sps::kStiffDryCycleStretch * log_cycles;
  const double L = 16.0 + sps::kStiffDryCycleLength * log_cycles;
  out.y_last = in.cyclic ? 1.25 * y50 * L : 20.0 * y50;

  Samples& y = out.curve.y;
  Samples& p = out.curve.p;
  const double reach = 16.0 * y50;  // the static curve reaches pu here
  for (std::size_t i = 0; i < 15; ++i) y[i] = reach * sps::kStiffDrySamples[i];
  y[15] = (reach + out.y_last) / 2.0;
  y[16] = out.y_last;
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double yi = y[i];
    if (!(yi > 0.0)) {
      p[i] = 0.0;  // no deflection, no resistance (also when y50 is 0)
    } else if (!in.cyclic) {
      p[i] = yi <= reach ? 0.5 * pu * std::pow(yi / y50, 0.25) : pu;
    } else {
      p[i] = std::min(pu, 0.5 * pu * std::pow(yi / (out.stretch * y50), 0.25));
    }
  }
  return out;
}

void stiff_clay_dry_layer(ModelContext& ctx, int layer) {
  const Profile& P = ctx.profile();

  for (const CurvePlace& place : ctx.curves(layer)) {
    // Soil figures at the excavation-side depth, used on both sides.
    const double c = P.strength(place.x1);
    const double ca = P.cavg(layer, place.x1);
    const double gamma = P.gamma_avg(place.x1);
    const double e50 = P.e50(place.x1);
    if (place.first_of_layer) ctx.equivalent_depth(layer, {c, gamma, 0.0});

    for (Side side : {Side::kExcavation, Side::kBackfill}) {
      StiffClayDryInput in;
      set_side_figures(in, ctx, place, side);
      in.c = c;
      in.ca = ca;
      in.gamma = gamma;
      in.e50 = e50;
      in.cycles = ctx.cycles();
      in.x_loc = plain_depth(place, side);
      in.x = resistance_depth(ctx, layer, place, side);
      const StiffClayDryCurve r = stiff_clay_dry_curve(in);

      ctx.side_title(side);
      ctx.report().empty();
      write_stiff_clay_figures(ctx, in.x_loc, c, ca, gamma, e50);
      ctx.yp_captions(false);
      EmitStyle style;
      style.rows = RowForm::kFixed5;  // five decimals: the rows start at 1e-5 of 16 y50
      ctx.emit_side(side, place.x2, r.curve, style);
    }
  }
  // The resistance of the layer, for the equivalent depth of the layers below.
  ctx.integrate_layer(layer);
}

}  // namespace kestra::soil
