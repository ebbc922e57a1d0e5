#include "soil/equivalent_depth.h"

#include <cmath>

#include "core/single_precision.h"
#include "soil/sand.h"

namespace kestra::soil {

namespace sps = sp::soil;

double clay_equivalent_depth(double T, double c, double gamma, double b, bool soft_cyclic) {
  if (T == 0.0) return 0.0;
  // The integral of 3cb + gamma b x + 0.5 c x from the surface is u x + a x^2.
  const double u = 3.0 * c * b;
  const double a = 0.5 * gamma * b + 0.25 * c;
  const double denominator = gamma * b + 0.5 * c;
  const double xr = denominator > 0.0 ? 6.0 * c * b / denominator : 0.0;
  double Fr = (a * xr + u) * xr;
  double deep = 9.0 * c * b;
  if (soft_cyclic) {
    const double f = sps::kSoftClayCyclicFactor;
    Fr = f * (gamma * b * xr * xr / 3.0 + 1.5 * c * b * xr + c * xr * xr / 6.0);
    deep = f * 9.0 * c * b;
  }
  if (T <= Fr || !(deep > 0.0)) {
    if (!(a > 0.0)) return 0.0;  // no soil weight and no strength: nothing to match
    return (std::sqrt(u * u + 4.0 * a * T) - u) / (2.0 * a);
  }
  return xr + (T - Fr) / deep;
}

namespace {

// Steps down the layer's own resistance until its integral passes T.
double frictional_equivalent_depth(double T, double phi, double c, double gamma, double b,
                                   double b_table, bool cyclic, double x_loc, bool silt) {
  if (T == 0.0) return 0.0;
  const SandTerms t = sand_terms(phi);
  if (!(t.D2 > 0.0) || !(b > 0.0) || !(b_table > 0.0)) return 0.0;  // no friction: no wedge
  const double xt = (t.D3 - t.D1) * b / t.D2;
  const int steps = silt ? 50 : 100;
  const double dx = xt / steps;
  double F = 0.0;
  for (int i = 1; i <= steps && dx > 0.0; ++i) {
    const double x = i * dx;
    const double xb = x / b;
    double q = sand_coefficients(x / b_table, cyclic).A * (t.D1 * xb + t.D2 * xb * xb) * gamma * b * b;
    if (silt) q += (gamma * b + 0.5 * c) * x + 3.0 * c * b;
    const double F_next = F + q * dx;
    if (F_next > T) return x - dx * (F_next - T) / (F_next - F);
    F = F_next;
  }
  double R = sps::kDeepFlowFactor * t.D3 * gamma * b * x_loc;
  if (silt) R += 9.0 * b * c;
  if (!(R > 0.0)) return xt;
  return xt + (T - F) / R;
}

}  // namespace

double sand_equivalent_depth(double T, double phi, double gamma, double b, double b_table,
                             bool cyclic, double x_loc) {
  return frictional_equivalent_depth(T, phi, 0.0, gamma, b, b_table, cyclic, x_loc, false);
}

double silt_equivalent_depth(double T, double phi, double c, double gamma, double b,
                             double b_table, bool cyclic, double x_loc) {
  return frictional_equivalent_depth(T, phi, c, gamma, b, b_table, cyclic, x_loc, true);
}

}  // namespace kestra::soil
