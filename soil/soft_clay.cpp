#include "soil/soft_clay.h"

#include <algorithm>
#include <cmath>

#include "core/fortran_format.h"
#include "core/single_precision.h"

namespace kestra::soil {

namespace sps = sp::soil;

SoftClayCurve soft_clay_curve(const SoftClayInput& in) {
  SoftClayCurve out;
  const double c = in.c;
  const double b = in.b;
  const double x = in.x;
  const double beta = in.slope_deg / sp::kDegreesPerRadian;
  const bool sloped = in.excavation_side && beta > 0.0;
  const double slope_factor = sloped ? 1.0 / (1.0 + std::tan(beta)) : 1.0;

  // Ultimate resistance: a bearing factor that grows with depth up to 9.
  double Np = c > 0.0 ? 3.0 + in.gamma * x / c + 0.5 * x / b : 0.0;
  Np *= slope_factor;
  double pu = Np > 9.0 ? 9.0 * c * b : Np * c * b;
  if (in.continuous) pu = continuous_clay_resistance(in, c, in.gamma, in.x_loc, slope_factor);
  out.Np = Np;
  out.pu = pu;

  const double y50 = 2.5 * in.e50 * (in.continuous ? in.b_ref : b);
  double xr = 6.0 * c * b / (in.gamma * b + 0.5 * c);
  if (!(xr >= sps::kZeroDepth)) xr = b;
  const double yt = sps::kSoftClaySmallDeflection;
  const double k0 = y50 > 0.0 ? 0.5 * pu * std::pow(y50 / yt, sps::kTwoThirds) / y50 : 0.0;
  const double plateau = sps::kSoftClayCyclicFactor * pu;
  const double residual = x < xr ? plateau * x / xr : plateau;
  out.y50 = y50;
  out.xr = xr;
  out.k0 = k0;
  out.residual = residual;

  for (int i = 0; i < kSamplePoints; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    double factor = sps::kSoftClaySamples[i];
    if (in.cyclic && i >= kSamplePoints - 2) {
      factor = sps::kSoftClayCyclicLastSamples[i - (kSamplePoints - 2)];
    }
    const double y = 8.0 * y50 * factor;
    double p = 0.0;
    if (y < yt) {
      p = k0 * y;
    } else if (y <= 3.0 * y50) {
      p = 0.5 * pu * std::pow(y / y50, sps::kOneThird);
    } else if (!in.cyclic) {
      p = y <= 8.0 * y50 ? 0.5 * pu * std::pow(y / y50, sps::kOneThird) : pu;
    } else if (x < xr) {
      p = y <= 15.0 * y50 ? plateau + (y - 3.0 * y50) * (residual - plateau) / (12.0 * y50)
                          : residual;
    } else {
      p = plateau;
    }
    out.curve.y[iu] = y;
    out.curve.p[iu] = p;
    out.below_limit[iu] = i > 0 && y < yt;
  }
  return out;
}

void soft_clay_layer(ModelContext& ctx, int layer) {
  const Profile& P = ctx.profile();
  const UnitLabels& u = ctx.labels();
  TextOut& report = ctx.report();
  const double b = ctx.b();

  for (const CurvePlace& place : ctx.curves(layer)) {
    // Soil figures at the excavation-side depth, used on both sides.
    const double c = P.strength(place.x1);
    const double gamma = P.gamma_avg(place.x1);
    const double e50 = P.e50(place.x1);
    if (place.first_of_layer) ctx.equivalent_depth(layer, {c, gamma, 0.0});

    for (Side side : {Side::kExcavation, Side::kBackfill}) {
      SoftClayInput in;
      set_side_figures(in, ctx, place, side);
      in.c = c;
      in.gamma = gamma;
      in.e50 = e50;
      in.x_loc = plain_depth(place, side);
      in.x = resistance_depth(ctx, layer, place, side);
      const SoftClayCurve r = soft_clay_curve(in);

      ctx.side_title(side);
      report.empty();
      report.line(header_row(5, {{"DEPTH BELOW GS", 10}, {"DIAM", 10}, {"C", 11},
                                 {"GAMMA AVG", 11}, {"E50", 12}}));
      report.line(header_row(5, {{u.depth3(), 10}, {u.length, 10}, {unit_per_area(u), 11},
                                 {unit_per_volume(u), 11}}));
      report.line(std::string(5, ' ') + fmt::F(ctx.report_depth(in.x_loc), 10, 2) +
                  fmt::F(b, 10, 3) + fmt::PE(c, 11, 4) + fmt::PE(gamma, 11, 4) +
                  fmt::PE(e50, 12, 4));
      ctx.yp_captions(true);
      ctx.emit_side(side, place.x2, r.curve, EmitStyle{}, [&](int i) {
        if (!r.below_limit[static_cast<std::size_t>(i - 1)]) return;
        write_warning(report, {"DEFLECTION IS LESS THAN 1.0E-14.  THE PROGRAM",
                               "USED A SOIL MODULUS OF " + fmt::PE(r.k0, 12, 4)});
      });
    }
  }
  // The resistance of the layer, for the equivalent depth of the layers below.
  ctx.integrate_layer(layer);
}

}  // namespace kestra::soil
