#include "soil/weak_rock.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/fortran_format.h"
#include "core/single_precision.h"
#include "soil/model_common.h"
#include "soil/rock.h"

namespace kestra::soil {

namespace sps = sp::soil;

double depth_below_rock_top(const Profile& profile, int k, double x) {
  double xr = (x - profile.layer(k).top) + sps::kWeakRockDepthOffset;
  for (int j = k - 1; j >= 1; --j) {
    const PyLayer& above = profile.layer(j);
    if (above.IDSOIL != 6 && above.IDSOIL != 7) break;
    xr += above.bottom - above.top;
  }
  return xr;
}

double weak_rock_average_strength(const Profile& profile, int k, double x1) {
  if (k == 1) return profile.cavg(k, x1);
  return (profile.strength(profile.layer(k).top + sps::kWeakRockDepthOffset) + profile.strength(x1)) /
         2.0;
}

WeakRockCurve weak_rock_curve(const WeakRockInput& in) {
  WeakRockCurve out;
  const double b = in.b;
  const double xr = in.xr;
  out.alpha = 1.0 - in.rqd / sps::kWeakRockRqdDivisor;
  // Ultimate resistance and initial modulus grow with depth down to 3b.
  if (xr <= 3.0 * b) {
    out.pur = out.alpha * in.qa * (b + sps::kWeakRockDepthFactor * xr);
    out.kir = sps::kWeakRockModulusTop + sps::kWeakRockModulusGrowth * xr / (3.0 * b);
  } else {
    out.pur = sps::kWeakRockDeepFactor * out.alpha * in.qa * b;
    out.kir = sps::kWeakRockModulusDeep;
  }
  out.Kir = out.kir * in.Eir;
  out.yrm = in.krm * b;
  // The initial line K y meets the fourth-root branch (pur/2)(y/yrm)^0.25 at yA.
  out.yA = std::pow(out.pur / (2.0 * std::pow(out.yrm, sps::kWeakRockQuarter) * out.Kir),
                    sps::kWeakRockFourThirds);
  out.no_resistance = !(out.yrm > 0.0) || !(out.Kir > 0.0);
  for (int i = 0; i < kSamplePoints; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    const double y = out.yrm * sps::kWeakRockSamples[i];
    double p = 0.0;
    if (out.no_resistance) {
      p = 0.0;
    } else if (y < out.yA) {
      p = out.Kir * y;
    } else {
      p = std::min(out.pur, out.pur / 2.0 * std::pow(y / out.yrm, sps::kWeakRockQuarter));
    }
    out.curve.y[iu] = y;
    out.curve.p[iu] = p;
  }
  return out;
}

void weak_rock_layer(ModelContext& ctx, int layer) {
  const Profile& P = ctx.profile();
  const UnitLabels& u = ctx.labels();
  TextOut& report = ctx.report();
  const double b = ctx.b();
  ctx.integral(layer) = 0.0;  // weak rock adds nothing to the resistance of the layers below

  for (const CurvePlace& place : ctx.curves(layer)) {
    // Rock figures at the excavation-side depth, used on both sides.
    const double qu = P.strength(place.x1);
    if (qu < sps::kWeakRockZeroStrength) {
      // Checked at every curve depth, the first of the layer included, so
      // that no curve is written from a rock without strength.
      for (const std::string& line : zero_rock_strength_lines()) ctx.err() << line << '\n';
      ctx.err().flush();
      throw RunStop(0, "STOP -- the weak-rock strength is 0 at depth " +
                           fmt::PE(place.x1, 10, 3) + " below the excavation");
    }
    const double qa = weak_rock_average_strength(P, layer, place.x1);
    const double Eir = P.kpy(layer);
    const double krm = P.e50(place.x1);
    const double rqd = P.rqd(place.x1);
    const double gamma = P.gamma_avg(place.x1);

    for (Side side : {Side::kExcavation, Side::kBackfill}) {
      const bool one = side == Side::kExcavation;
      const double x = one ? place.x1 : place.x2;
      // A continuous wall: the backfill side must lie within the soil layers.
      if (!one && ctx.continuous()) P.check_within_input_layers(place.x2);
      const WeakRockCurve r = weak_rock_curve({qa, Eir, krm, rqd, b, depth_below_rock_top(P, layer, x)});

      ctx.side_title(side);
      report.empty();
      report.line(header_row(5, {{"DEPTH", 10}, {"DIAM", 10}, {"Qu", 10}, {" Eu ", 10},
                                 {"GAMMA AVG", 10}, {"E50", 12}, {"RQD", 9}}));
      report.line(header_row(5, {{u.depth3(), 10}, {u.length, 10}, {unit_per_area(u), 10},
                                 {unit_per_area(u), 10}, {unit_per_volume(u), 10}, {"", 12},
                                 {"%", 9}}));
      report.line(std::string(5, ' ') + fmt::F(ctx.report_depth(x), 10, 2) + fmt::F(b, 10, 3) +
                  fmt::PE(qu, 10, 2) + fmt::PE(Eir, 10, 2) + fmt::PE(gamma, 10, 2) +
                  fmt::PE(krm, 12, 3) + fmt::F(rqd, 9, 3));
      if (r.no_resistance) {
        write_warning(report, {"E50 OR KPY IS ZERO: THE WEAK ROCK OFFERS NO RESISTANCE"});
      }
      ctx.yp_captions(false);
      EmitStyle style;
      style.rows = RowForm::kFractional3;
      style.file = FileForm::kFractional;
      style.multiplier_line = false;
      ctx.emit_side(side, place.x2, r.curve, style);
    }
  }
}

}  // namespace kestra::soil
