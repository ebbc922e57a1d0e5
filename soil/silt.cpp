#include "soil/silt.h"

#include <algorithm>
#include <cmath>

#include "engine/fortran_format.h"
#include "engine/single_precision.h"
#include "soil/sand.h"

namespace kestra::soil {

namespace sps = sp::soil;

namespace {

// The silt model takes pi at full precision (the sand takes 3.1416).
constexpr double kSiltPi = 3.141592653589793;

// The sample deflections of the parabola shape, as the sand samples them.
void parabola_samples(Samples& y, double ys, double ym, double yu) {
  y[0] = 0.0;
  y[1] = ys / 2.0;
  y[2] = ys;
  for (int j = 1; j <= 9; ++j) y[static_cast<std::size_t>(j + 2)] = ys + (ym - ys) * j / 10.0;
  y[12] = ym;
  y[13] = (yu + 2.0 * ym) / 3.0;
  y[14] = (2.0 * yu + ym) / 3.0;
  y[15] = yu;
  y[16] = sps::kSandLastSample * yu;
}

}  // namespace

double silt_active_coefficient(double phi) {
  return std::pow(std::tan(kSiltPi / 4.0 - phi / 2.0), 2);
}

double silt_offset(double c, double Ka0, double b, double active_load) {
  const double cohesion = 2.0 * c * std::sqrt(Ka0) * b;
  const double offset = std::max(-cohesion, active_load - cohesion);
  return offset < sps::kSiltOffsetZero ? 0.0 : offset;
}

SiltCurve silt_curve(const SiltInput& in) {
  SiltCurve out;
  const double phi = in.phi;
  const double c = in.c;
  const double g = in.gamma;
  const double x = in.x;
  const double b = in.b;
  const double K0 = sps::kSandK0;
  const double alpha = phi / 2.0;
  const double beta = kSiltPi / 4.0 + phi / 2.0;
  const double tb = std::tan(beta);
  const double ta = std::tan(alpha);
  const double tf = std::tan(phi);
  const double tbf = std::tan(beta - phi);
  const double theta = in.slope_deg / sp::kDegreesPerRadian;  // signed
  const double abs_theta = std::fabs(theta);
  const bool one = in.excavation_side;

  // Active coefficients: level ground, and the sloping excavation ground.
  // A slope at least as steep as the friction angle takes the limit of the
  // sloping-ground value, cos(theta).
  out.Ka0 = silt_active_coefficient(phi);
  out.Kas = out.Ka0;
  if (abs_theta > sps::kSiltSlopeActive) {
    const double ct = std::cos(abs_theta);
    const double cf = std::cos(phi);
    const double root = std::sqrt(std::max(0.0, ct * ct - cf * cf));
    out.Kas = ct * (ct - root) / (ct + root);
  }
  const double Kas = out.Kas;

  // Frictional resistance: the wedge near the surface (on a rising
  // excavation slope the sloped wedge), the flow around the wall at depth.
  if (one && theta > sps::kSiltSlopeWedge) {
    const double t = std::tan(theta);
    const double s = 1.0 / (1.0 + t * tb);
    const double D = t * tb * s;
    const double F = 4.0 * D * D * D - 3.0 * D * D + 1.0;
    out.pct = g * x *
              ((tb / tbf) * (x * tb * ta * s + b) * s - Kas * b +
               F * K0 * x * tf * std::sin(beta) / (tbf * std::cos(alpha)) +
               F * K0 * x * tb * (tf * std::sin(beta) - ta));
  } else {
    out.pct = g * x *
              (K0 * x * tf * std::sin(beta) / (tbf * std::cos(alpha)) +
               (tb / tbf) * (b + x * tb * ta) + K0 * x * tb * (tf * std::sin(beta) - ta) - Kas * b);
  }
  out.pcd = (out.Ka0 * (std::pow(tb, 8) - 1.0) + K0 * tf * std::pow(tb, 4)) * b * g * x;
  out.p_phi = std::min(out.pct, out.pcd);

  const double slope_factor =
      one && abs_theta > sps::kSiltSlopeClay ? 1.0 / (1.0 + std::tan(abs_theta)) : 1.0;
  if (in.continuous) {
    // Passive earth pressure with a wall friction of 10 degrees.
    const double delta = sps::kSiltWallFriction;
    const double th = one ? abs_theta : 0.0;
    const double root = std::sqrt(std::max(
        0.0, std::sin(phi + delta) * std::sin(phi - th) / (std::cos(delta) * std::cos(th))));
    out.Kp = std::pow(std::cos(phi), 2) / std::cos(delta) / std::pow(1.0 - root, 2);
    out.p_phi = one ? g * in.x_loc * b * out.Kp : in.sigma2 * b * out.Kp;
    // Cohesion against a continuous wall.
    out.pc = c > 0.0 ? 2.0 * c * std::sqrt(out.Kp) * b * slope_factor : 0.0;
  } else if (c > 0.0) {
    // The clay's bearing factor, at most 9. Without cohesion the factor is
    // unbounded and the cohesive resistance 9 x 0 x b is nothing.
    const double Np = (g * x / c + 3.0 + 0.5 * x / b) * slope_factor;
    out.pc = Np >= 9.0 ? 9.0 * c * b : Np * c * b;
  }

  const double bt = in.continuous ? in.b_ref : b;
  const SandCoefficients AB = sand_coefficients(x / bt, in.cyclic);
  out.A = AB.A;
  out.B = AB.B;
  const double pu = AB.A * out.p_phi;
  const double pm = sps::kSiltCharacteristicFactor * out.p_phi + out.pc;
  double ym = bt / 60.0;
  double yu = 3.0 * bt / 80.0;
  const double kx = in.k * x;
  out.pu = pu;
  out.pm = pm;
  out.ym = ym;
  out.yu = yu;

  Samples& y = out.curve.y;
  Samples& p = out.curve.p;
  if (!(x > 0.0) || !(kx > 0.0) || !(pm > 0.0) || !(bt > 0.0)) {
    // No initial modulus, or neither cohesion nor friction: a curve without
    // resistance on the usual deflections.
    parabola_samples(y, ym / 10.0, ym, yu);
    p.fill(0.0);
    return out;
  }

  // The straight line through (ym, pm) and (yu, pu), a parabola C y^(1/n)
  // through (ym, pm), and the initial line k x y that meets the parabola at yk.
  const double m = (pu - pm) / (yu - ym);
  const double n = pm / (std::fabs(m) * ym);
  const double C = pm / std::pow(ym, 1.0 / n);
  // n/(n-1) tends to 1 when the line is level (n unbounded).
  const double yk_exponent = std::isinf(n) ? 1.0 : n / (n - 1.0);
  double yk = std::pow(C / kx, yk_exponent);
  out.m = m;
  out.n = n;
  out.C = C;

  if (yk >= 0.0 && yk < ym) {
    out.shape = SiltShape::kParabola;
  } else {
    out.yi = (pm - ym * m) / (kx - m);
    if (ym <= out.yi && out.yi < yu) {
      out.shape = SiltShape::kLine;
    } else {
      out.yp = pu / kx;
      out.shape = yu <= out.yp ? SiltShape::kPlateau : SiltShape::kParabola;
    }
  }

  switch (out.shape) {
    case SiltShape::kParabola: {
      if (yu < yk) {
        // The initial line reaches pu before the curve does.
        out.rescaled = true;
        ym = (ym / yu) * (pu / kx);
        yk = ym / 10.0;
        yu = pu / kx;
      }
      const double ys = (ym < yk || ym / 5.0 < yk) ? ym / 10.0 : yk;
      parabola_samples(y, ys, ym, yu);
      for (std::size_t i = 0; i < y.size(); ++i) {
        const double yi = y[i];
        double v = pu;
        if (yi <= yk) {
          v = kx * yi;
        } else if (yi <= ym) {
          v = C * std::pow(yi, 1.0 / n);
        } else if (yi <= yu) {
          v = pm + (yi - ym) * m;
        }
        p[i] = std::min(v, kx * yi);
      }
      break;
    }
    case SiltShape::kLine: {
      const double y_i = out.yi;
      y[0] = 0.0;
      for (std::size_t j = 0; j < 8; ++j) y[j + 1] = sps::kSiltLineSamples[j] * y_i;
      for (int j = 1; j <= 5; ++j) y[static_cast<std::size_t>(j + 8)] = y_i + (yu - y_i) * j / 6.0;
      y[14] = yu;
      y[15] = sps::kSiltLineBeyond * yu;
      y[16] = sps::kSandLastSample * yu;
      for (std::size_t i = 0; i < y.size(); ++i) {
        const double yi = y[i];
        double v = pu;
        if (yi <= y_i) {
          v = kx * yi;
        } else if (yi <= yu) {
          v = y_i * kx + (yi - y_i) * m;
        }
        p[i] = std::min(v, kx * yi);
      }
      break;
    }
    case SiltShape::kPlateau: {
      const double yp = out.yp;
      y[0] = 0.0;
      for (int j = 1; j <= 12; ++j) y[static_cast<std::size_t>(j)] = yp * j / 12.0;
      for (std::size_t j = 0; j < 4; ++j) y[j + 13] = sps::kSiltPlateauSamples[j] * yp;
      for (std::size_t i = 0; i < y.size(); ++i) {
        const double v = y[i] <= yp ? kx * y[i] : pu;
        p[i] = std::min(v, kx * y[i]);
      }
      break;
    }
    case SiltShape::kNone: break;
  }
  out.ym = ym;
  out.yu = yu;
  out.yk = yk;
  return out;
}

void silt_layer(ModelContext& ctx, int layer) {
  const Profile& P = ctx.profile();
  const PyLayer& L = ctx.layer(layer);
  const UnitLabels& u = ctx.labels();
  TextOut& report = ctx.report();
  const double b = ctx.b();
  const bool continuous = ctx.continuous();
  double previous_z = 0.0;
  double previous_pu = 0.0;

  for (const CurvePlace& place : ctx.curves(layer)) {
    // Soil figures at the excavation-side depth, used on both sides.
    const double phi = P.phi(place.x1);
    const double c = P.strength(place.x1);
    const double gamma = P.gamma_avg(place.x1);
    const double k = P.kpy(layer);
    if (place.first_of_layer) {
      ctx.integral(layer) = 0.0;
      ctx.equivalent_depth(layer, {c, gamma, phi, place.x1});
    }
    const double xeq = ctx.xeq(layer);
    const double offset =
        silt_offset(c, silt_active_coefficient(phi), b, ctx.active_load(place.x2));

    for (Side side : {Side::kExcavation, Side::kBackfill}) {
      const bool one = side == Side::kExcavation;
      SiltInput in;
      in.phi = phi;
      in.c = c;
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
      const SiltCurve r = silt_curve(in);

      if (one) {
        // Integral of the ultimate resistance A p_phi over the layer.
        double& F = ctx.integral(layer);
        if (!place.first_of_layer) F += (previous_pu + r.pu) / 2.0 * (place.z - previous_z);
        if (place.last_of_layer) F += (L.strength_bottom - place.z) * r.pu;
        previous_pu = r.pu;
      }

      ctx.side_title(side);
      report.empty();
      report.line(header_row(5, {{"DEPTH", 10}, {"DIAM", 10}, {"PHI", 10}, {"GAMMA AVG", 10},
                                 {"A", 10}, {"B", 10}, {"Puc", 10}, {"Pu\xED", 10}}));
      report.line(header_row(5, {{u.depth3(), 10}, {u.length, 10}, {"DEG", 10},
                                 {unit_per_volume(u), 10}, {"", 10}, {"", 10},
                                 {unit_per_length(u), 10}, {unit_per_length(u), 10}}));
      report.line(std::string(5, ' ') + fmt::F(ctx.report_depth(in.x_loc), 10, 2) +
                  fmt::F(b, 10, 2) + fmt::F(phi * 180.0 / sp::kPi, 10, 1) +
                  fmt::PE(gamma, 10, 3) + fmt::F(r.A, 10, 2) + fmt::F(r.B, 10, 2) +
                  fmt::PE(r.pc, 10, 3) + fmt::PE(r.p_phi, 10, 3));
      if (r.shape == SiltShape::kNone) {
        report.line(std::string(29, ' ') + "**** WARNING ****");
        report.line(std::string(5, ' ') +
                    "KPY IS ZERO, OR THE SILT HAS NEITHER COHESION NOR FRICTION: NO RESISTANCE");
      }
      ctx.yp_captions(false);
      EmitStyle style;
      style.rows = RowForm::kFractional3;
      style.file = FileForm::kFractional;
      ctx.emit_side(side, place.x2, r.curve, offset, style);
    }
    previous_z = place.z;
  }
}

}  // namespace kestra::soil
