#include "pressure/surcharge.h"

#include <cmath>
#include <string>

#include "core/analysis_end.h"
#include "core/errors.h"
#include "core/single_precision.h"

namespace kestra::pressure {

namespace sp = kestra::sp::pressure;

namespace {
constexpr int kSurchargeGrid = 200;  // grid depths over the wall length
}  // namespace

double point_load_pressure(double Q, double X, double z, double H) {
  const double m = X / H;
  const double n = z / H;
  const double n2 = n * n;
  if (m <= sp::kNearRatio) {
    const double d = sp::kNearSquare + n2;
    return sp::kPointNear * Q * n2 / (H * H * (d * d * d));
  }
  const double m2 = m * m;
  const double d = m2 + n2;
  return sp::kPointFar * Q * m2 * n2 / (H * H * (d * d * d));
}

double line_load_pressure(double q, double X, double z, double H, double k) {
  const double m = X / H;
  const double n = z / H;
  const double n2 = n * n;
  if (m <= sp::kNearRatio) {
    const double d = sp::kNearSquare + n2;
    return sp::kLineNear * q * n / (H * (d * d));
  }
  const double m2 = m * m;
  const double d = m2 + n2;
  return k * q * m2 * n / (H * (d * d));
}

double line_far_factor() { return 4.0 / kestra::sp::kPi; }

double strip_load_pressure(double p, double X, double B, double z) {
  const double a1 = std::atan((X + B / 2.0) / z);
  const double a2 = std::atan((X - B / 2.0) / z);
  const double d = a1 - a2;
  return 2.0 * p / kestra::sp::kPi * (d - std::sin(d) * std::cos(a1 + a2));
}

double strip_load_pressure_layer(double p, double X, double B, double z, double H) {
  const double m = X / H;
  const double n = z / H;
  const double half = B / (2.0 * H);
  const double a1 = std::atan((m + half) / n);
  const double a2 = std::atan((m - half) / n);
  const double d = a1 - a2;
  return sp::kStripLayer * p * (d - std::sin(d) * std::cos(a1 + a2));
}

CurrentSurcharge single_surcharge(const SoilData& s) {
  CurrentSurcharge c;
  c.X = s.single_distance;
  c.point = s.single_point;
  c.line = s.single_line;
  c.strip = s.single_strip;
  c.B = s.single_strip_width;
  return c;
}

void load_current(CurrentSurcharge& current, const Surcharge& entry) {
  if (entry.type < 1 || entry.type > 3) return;
  current.X = entry.X;
  current.point = entry.type == 1 ? entry.magnitude : 0.0;
  current.line = entry.type == 2 ? entry.magnitude : 0.0;
  current.strip = entry.type == 3 ? entry.magnitude : 0.0;
  if (entry.type == 3) current.B = entry.B;
}

double surcharge_pressure_at(const SoilData& s, double Lw, double d) {
  const int count = s.surcharge_count;
  if (count <= 0) return 0.0;
  const double H = s.H;
  const double dz = Lw / kSurchargeGrid;
  double total = 0.0;
  for (int i = 1; i <= count && i <= kMaxSurcharges; ++i) {
    const Surcharge& e = s.surcharges[i];
    const double load = e.magnitude * e.factor;
    const double zlim = e.V + d;
    // The deepest grid depth above zlim.
    int deepest = 0;
    for (int j = 1; j <= kSurchargeGrid; ++j) {
      if (static_cast<double>(j) * dz < zlim) deepest = j;
    }
    if (deepest == 0) continue;
    const double z = static_cast<double>(deepest) * dz;
    switch (e.type) {
      case 1:
        total += point_load_pressure(load, e.X, z, H);
        break;
      case 2:
        total += line_load_pressure(load, e.X, z, H, line_far_factor());
        break;
      case 3:
        total += strip_load_pressure(load, e.X, e.B, z);
        break;
      default:
        break;
    }
  }
  return total;
}

bool surcharges_need_free_height(const SoilData& s) {
  return s.surcharge_count > 0 && s.H < sp::kFreeHeightFloor;
}

void reject_zero_free_height(TextOut& report) {
  end_analysis(report, {"     ERROR -- FREE HEIGHT OF WALL IS ZERO OR NEGATIVE",
                        "              THE LATERAL PRESSURE OF POINT, LINE AND STRIP SURCHARGES",
                        "              IS SCALED BY THE FREE HEIGHT: GIVE A FREE HEIGHT ABOVE ZERO"});
}

void add_surcharge_to_specified_pressure(DepthPointTables& dp, double WA, double DH,
                                         const std::function<double(double)>& surcharge_pressure) {
  if (!surcharge_pressure) return;
  for (int i = 1; i <= dp.points; ++i) {
    double& per_length = dp.at(dp::kLoadPerLength, i);
    per_length += surcharge_pressure(dp.at(dp::kDepth, i)) * WA;
    dp.at(dp::kLoad, i) = per_length * DH;
  }
}

void add_surcharge_to_specified(RunContext& ctx) {
  const SoilData& s = ctx.data().soil;
  if (s.surcharge_count <= 0) return;
  if (surcharges_need_free_height(s)) reject_zero_free_height(ctx.report);
  const ControlData& c = ctx.control();
  const double Lw = static_cast<double>(c.NI) * c.DH;
  add_surcharge_to_specified_pressure(
      ctx.state.depth_points, s.wall_width, c.DH,
      [&s, Lw](double z) { return surcharge_pressure_at(s, Lw, z); });
}

}  // namespace kestra::pressure
