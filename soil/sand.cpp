#include "soil/sand.h"

#include <algorithm>
#include <cmath>

#include "engine/fortran_format.h"
#include "engine/single_precision.h"

namespace kestra::soil {

namespace sps = sp::soil;

SandCoefficients sand_coefficients(double depth_over_width, bool cyclic) {
  const double* A = cyclic ? sps::kSandACyclic : sps::kSandAStatic;
  const double* B = cyclic ? sps::kSandBCyclic : sps::kSandBStatic;
  const double* r = sps::kSandRatios;
  const double t = depth_over_width;
  int i = 0;  // segment i .. i+1; the last segment carries the extrapolation
  while (i < 8 && t > r[i + 1]) ++i;
  const double f = (t - r[i]) / (r[i + 1] - r[i]);
  return {A[i] + (A[i + 1] - A[i]) * f, B[i] + (B[i + 1] - B[i]) * f};
}

SandTerms sand_terms(double phi) {
  SandTerms t;
  const double K0 = sps::kSandK0;
  t.alpha = phi / 2.0;
  t.beta = sp::kPi / 4.0 + phi / 2.0;
  t.Ka = std::pow(std::tan(sp::kPi / 4.0 - phi / 2.0), 2);
  const double tb = std::tan(t.beta);
  const double ta = std::tan(t.alpha);
  const double tf = std::tan(phi);
  t.D1 = tb * tb - t.Ka;
  t.D2 = tb * (tb * tb * ta + K0 * (tf * std::sin(t.beta) * (1.0 + 1.0 / std::cos(t.alpha)) - ta));
  t.D3 = std::pow(tb, 4) * (tb * tb + K0 * tf) - t.Ka;
  return t;
}

double sand_offset(double active_load) {
  const double offset = std::max(0.0, active_load);
  return offset < sps::kSandOffsetZero ? 0.0 : offset;
}

SandCurve sand_curve(const SandInput& in) {
  SandCurve out;
  const double phi = in.phi;
  const double g = in.gamma;
  const double x = in.x;
  const double b = in.b;
  const double K0 = sps::kSandK0;
  const double alpha = phi / 2.0;
  const double beta = sp::kPi / 4.0 + phi / 2.0;
  const double Ka = std::pow(std::tan(sp::kPi / 4.0 - phi / 2.0), 2);
  const double tb = std::tan(beta);
  const double ta = std::tan(alpha);
  const double tf = std::tan(phi);
  const double tbf = std::tan(beta - phi);
  const double theta = std::fabs(in.slope_deg / sp::kDegreesPerRadian);
  const bool sloped = in.excavation_side && theta > sps::kSandSlopeZero;

  // Wedge near the surface, flow around the wall at depth.
  if (!sloped) {
    out.pct = g * x *
              (K0 * x * tf * std::sin(beta) / (tbf * std::cos(alpha)) +
               (tb / tbf) * (b + x * tb * ta) + K0 * x * tb * (tf * std::sin(beta) - ta) - Ka * b);
  } else {
    const double t = std::tan(theta);
    const double s = 1.0 / (1.0 + t * tb);
    const double D = t * tb * s;
    const double F = 4.0 * D * D * D - 3.0 * D * D + 1.0;
    out.pct = g * x *
              ((tb / tbf) * (x * tb * ta * s + b) * s - Ka * b +
               F * K0 * x * tf * std::sin(beta) / (tbf * std::cos(alpha)) +
               F * K0 * x * tb * (tf * std::sin(beta) - ta));
  }
  out.pcd = (Ka * (std::pow(tb, 8) - 1.0) + K0 * tf * std::pow(tb, 4)) * b * g * x;
  out.ps = std::min(out.pct, out.pcd);
  if (in.continuous) {
    // Passive earth pressure with wall friction phi/2.
    const double delta = phi / 2.0;
    const double th = sloped ? theta : 0.0;
    const double root = std::sqrt(std::max(
        0.0, std::sin(phi + delta) * std::sin(phi - th) / (std::cos(delta) * std::cos(th))));
    const double Kp = std::pow(std::cos(phi), 2) / std::cos(delta) / std::pow(1.0 - root, 2);
    out.ps = in.excavation_side ? g * in.x_loc * b * Kp : in.sigma2 * b * Kp;
  }

  const double bt = in.continuous ? in.b_ref : b;
  const SandCoefficients AB = sand_coefficients(in.x_loc / bt, in.cyclic);
  out.A = AB.A;
  out.B = AB.B;
  const double pu = AB.A * out.ps;
  const double pm = AB.B * out.ps;
  double ym = bt / 60.0;
  double yu = 3.0 * bt / 80.0;
  const double kx = in.k * x;
  out.pu = pu;
  out.pm = pm;

  if (!(phi > 0.0) || !(out.ps > 0.0) || !(kx > 0.0) || !(bt > 0.0)) {
    // No friction, no weight or no modulus: a curve without resistance on the
    // usual deflections.
    out.no_resistance = true;
    out.ym = ym;
    out.yu = yu;
    const double ys = ym / 10.0;
    const double y[kSamplePoints] = {0.0, ys / 2.0, ys, 0, 0, 0, 0, 0, 0, 0, 0, 0, ym,
                                     (yu + 2.0 * ym) / 3.0, (2.0 * yu + ym) / 3.0, yu,
                                     sps::kSandLastSample * yu};
    for (int i = 0; i < kSamplePoints; ++i) {
      const auto iu = static_cast<std::size_t>(i);
      out.curve.y[iu] = (i >= 3 && i <= 11) ? ys + (ym - ys) * (i - 2) / 10.0 : y[i];
      out.curve.p[iu] = 0.0;
    }
    return out;
  }

  // Straight line to the ultimate resistance, a parabola through the
  // characteristic point, and the initial line that meets the parabola.
  const double m = (pu - pm) / (yu - ym);
  const double n = pm / (m * ym);
  const double C = pm / std::pow(ym, 1.0 / n);
  double yk = std::pow(C / kx, n / (n - 1.0));
  if (yu < yk) {
    // The initial line reaches pu before the curve does.
    out.rescaled = true;
    ym = (ym / yu) * (pu / kx);
    yk = ym / 10.0;
    yu = pu / kx;
  }
  out.ym = ym;
  out.yu = yu;
  out.yk = yk;
  const double ys = (ym < yk || ym / 5.0 < yk) ? ym / 10.0 : yk;

  Samples& y = out.curve.y;
  y[0] = 0.0;
  y[1] = ys / 2.0;
  y[2] = ys;
  for (int j = 1; j <= 9; ++j) y[static_cast<std::size_t>(j + 2)] = ys + (ym - ys) * j / 10.0;
  y[12] = ym;
  y[13] = (yu + 2.0 * ym) / 3.0;
  y[14] = (2.0 * yu + ym) / 3.0;
  y[15] = yu;
  y[16] = sps::kSandLastSample * yu;
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double yi = y[i];
    double p = 0.0;
    if (yi <= yk && yi < ym) {
      p = kx * yi;
    } else if (yi >= ym) {
      p = yi < yu ? pm + (yi - ym) * m : pu;
    } else {
      p = C * std::pow(yi, 1.0 / n);
    }
    out.curve.p[i] = std::min(p, kx * yi);
  }
  return out;
}

void sand_layer(ModelContext& ctx, int layer) {
  const Profile& P = ctx.profile();
  const PyLayer& L = ctx.layer(layer);
  const UnitLabels& u = ctx.labels();
  TextOut& report = ctx.report();
  const double b = ctx.b();
  const bool continuous = ctx.continuous();
  double previous_z = 0.0;
  double previous_pu = 0.0;

  for (const CurvePlace& place : ctx.curves(layer)) {
    const double phi = P.phi(place.x1);
    const double gamma = P.gamma_avg(place.x1);
    const double k = P.kpy(layer);
    if (place.first_of_layer) {
      ctx.integral(layer) = 0.0;
      ctx.equivalent_depth(layer, {0.0, gamma, phi, place.x1});
    }
    const double xeq = ctx.xeq(layer);
    const double offset = sand_offset(ctx.active_load(place.x2));

    for (Side side : {Side::kExcavation, Side::kBackfill}) {
      const bool one = side == Side::kExcavation;
      SandInput in;
      in.phi = phi;
      in.gamma = gamma;
      in.k = k;
      in.b = b;
      in.b_ref = ctx.b_ref();
      in.continuous = continuous;
      in.cyclic = ctx.cyclic();
      in.excavation_side = one;
      in.x = ((one ? place.x1 : place.x2) - L.top) + xeq;
      in.x_loc = one ? place.x1 : place.x2;
      in.slope_deg = ctx.excavation_slope();
      if (!one && continuous) in.sigma2 = P.backfill_overburden(place.x2);
      const SandCurve r = sand_curve(in);

      if (one) {
        double& F = ctx.integral(layer);
        if (!place.first_of_layer) F += (previous_pu + r.pu) / 2.0 * (place.z - previous_z);
        if (place.last_of_layer) F += (L.strength_bottom - place.z) * r.pu;
        previous_pu = r.pu;
      }

      ctx.side_title(side);
      report.empty();
      std::vector<Column> captions = {{"DEPTH BELOW GS", 10}, {"DIAM", 7}, {"PHI", 7},
                                      {"GAMMA AVG", 9},       {"A", 5},    {"B", 5}};
      std::vector<Column> units = {{u.depth3(), 10}, {u.length, 7}, {"DEG", 7},
                                   {unit_per_volume(u), 9}, {"", 5}, {"", 5}};
      std::string values = std::string(5, ' ') +
                           fmt::F(ctx.report_depth(in.x_loc), 10, 2) + fmt::F(b, 7, 2) +
                           fmt::F(phi * 180.0 / sp::kPi, 7, 2) + fmt::PE(gamma, 9, 2) +
                           fmt::F(r.A, 5, 2) + fmt::F(r.B, 5, 2);
      if (continuous) {
        captions.push_back({"PC ", 9});
        units.push_back({unit_per_length(u), 9});
        values += fmt::PE(r.ps, 9, 2);
      } else {
        captions.push_back({"PCT", 9});
        captions.push_back({"PCD", 9});
        units.push_back({unit_per_length(u), 9});
        units.push_back({unit_per_length(u), 9});
        values += fmt::PE(r.pct, 9, 2) + fmt::PE(r.pcd, 9, 2);
      }
      report.line(header_row(5, captions));
      report.line(header_row(5, units));
      report.line(values);
      if (r.no_resistance) {
        report.line(std::string(29, ' ') + "**** WARNING ****");
        report.line(std::string(5, ' ') +
                    "FRICTION ANGLE, UNIT WEIGHT OR KPY IS ZERO: THE SAND OFFERS NO RESISTANCE");
      }
      ctx.yp_captions(false);  // "Y" and "P" without the commas of the clay blocks
      ctx.emit_side(side, place.x2, r.curve, offset, EmitStyle{});
    }
    previous_z = place.z;
  }
}

}  // namespace kestra::soil
