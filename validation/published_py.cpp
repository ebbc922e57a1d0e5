/*
 * Evaluates the published p-y criteria directly from their equations, as a reference independent
 * of the engine's soil models. Each criterion struct holds plain inputs, and its p(y) combines
 * helper methods such as the ultimate resistance and y50. Those helpers recompute from the fields
 * on every call, so nothing is cached and the fields may be changed between calls. Depth-dependent
 * coefficients come from digitised tables through chart, with the depth ratio x/b as the abscissa.
 */
#include "validation/published_py.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestra::validation::published {

namespace {

constexpr double kPi = std::numbers::pi;
double deg(double d) { return d * kPi / 180.0; }

// The sand coefficients of Reese, Cox & Koop (1974), read from their charts
// at x/b = 0, 0.5, 1, 1.5, 2, 2.5, 3, 4, 5; constant below 5 diameters.
constexpr double kSandDepths[] = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0};
// Each sand table must keep one value per entry of kSandDepths, because A() and B() pass the count
// 9.
constexpr double kSandAStatic[] = {2.83, 2.48, 2.11, 1.76, 1.48, 1.23, 1.06, 0.90, 0.88};
constexpr double kSandBStatic[] = {2.14, 1.83, 1.54, 1.27, 1.05, 0.86, 0.71, 0.53, 0.50};
constexpr double kSandACyclic[] = {0.75, 0.93, 1.07, 1.11, 1.03, 0.98, 0.94, 0.90, 0.88};
constexpr double kSandBCyclic[] = {0.53, 0.72, 0.83, 0.86, 0.82, 0.77, 0.70, 0.55, 0.55};

// The stiff-clay coefficients of Reese, Cox & Koop (1975) against x/b.
constexpr double kClayDepths[] = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0};
// Six entries each, matching kClayDepths and the count 6 passed by As() and Ac().
constexpr double kClayAs[] = {0.223, 0.46, 0.55, 0.59, 0.60, 0.60};
constexpr double kClayAc[] = {0.20, 0.29, 0.30, 0.30, 0.30, 0.30};

}  // namespace

// The abscissae must ascend. Below the first one the first value holds. Otherwise the segment that
// brackets `at` is interpolated linearly: static sand A at x/b = 0.25 gives 2.83 + (2.48 - 2.83) *
// 0.25 / 0.5 = 2.655.
double chart(const double* x, const double* v, int n, double at) {
  if (at <= x[0]) return v[0];
  for (int i = 1; i < n; ++i) {
    if (at <= x[i]) return v[i - 1] + (v[i] - v[i - 1]) * (at - x[i - 1]) / (x[i] - x[i - 1]);
  }
  return v[n - 1];
}

// ---- Soft clay ---------------------------------------------------------------

double SoftClay::pu() const {
  const double Np = std::min(3.0 + gamma * x / c + J * x / b, 9.0);
  return Np * c * b;
}
double SoftClay::y50() const { return 2.5 * e50 * b; }
double SoftClay::xr() const { return 6.0 * c * b / (gamma * b + J * c); }

double SoftClay::p(double y) const {
  const double u = pu(), y5 = y50();
  // The cube-root curve reaches exactly u at 8 y50, since cbrt(8) = 2, so the static curve has no
  // step where it turns flat. On the cyclic path y never exceeds 3 y50 here.
  if (!cyclic || y <= 3.0 * y5) return y >= 8.0 * y5 ? u : 0.5 * u * std::cbrt(y / y5);
  if (x >= xr()) return 0.72 * u;
  // The residual scales with x / xr, so x = xr / 2 gives 0.36 pu. Between 3 y50 and 15 y50 a
  // straight line over 12 y50 joins 0.72 pu to it.
  const double residual = 0.72 * u * x / xr();
  if (y >= 15.0 * y5) return residual;
  return 0.72 * u + (residual - 0.72 * u) * (y - 3.0 * y5) / (12.0 * y5);
}

// ---- Sand --------------------------------------------------------------------

double Sand::wedge() const {
  const double f = deg(phi_deg), a = f / 2.0, bt = kPi / 4.0 + f / 2.0, K0 = 0.4;
  const double Ka = std::pow(std::tan(kPi / 4.0 - f / 2.0), 2);
  return gamma * x *
         (K0 * x * std::tan(f) * std::sin(bt) / (std::tan(bt - f) * std::cos(a)) +
          std::tan(bt) / std::tan(bt - f) * (b + x * std::tan(bt) * std::tan(a)) +
          K0 * x * std::tan(bt) * (std::tan(f) * std::sin(bt) - std::tan(a)) - Ka * b);
}

double Sand::flow() const {
  const double f = deg(phi_deg), bt = kPi / 4.0 + f / 2.0, K0 = 0.4;
  const double Ka = std::pow(std::tan(kPi / 4.0 - f / 2.0), 2);
  return Ka * b * gamma * x * (std::pow(std::tan(bt), 8) - 1.0) +
         K0 * b * gamma * x * std::tan(f) * std::pow(std::tan(bt), 4);
}

double Sand::ps() const { return std::min(wedge(), flow()); }
double Sand::A() const {
  return chart(kSandDepths, cyclic ? kSandACyclic : kSandAStatic, 9, x / b);
}
double Sand::B() const {
  return chart(kSandDepths, cyclic ? kSandBCyclic : kSandBStatic, 9, x / b);
}
double Sand::pu() const { return A() * ps(); }
double Sand::pm() const { return B() * ps(); }
double Sand::ym() const { return b / 60.0; }
double Sand::yu() const { return 3.0 * b / 80.0; }

double Sand::yk() const {
  // m is the slope of the line from (ym, pm) to (yu, pu). Since the slope of C y^(1/n) at ym is pm
  // / (n ym), setting n = pm / (m ym) makes the two slopes meet, and C puts the parabola through
  // (ym, pm).
  const double m = (pu() - pm()) / (yu() - ym());
  const double n = pm() / (m * ym());
  const double C = pm() / std::pow(ym(), 1.0 / n);
  // Setting k x y = C y^(1/n) gives y^(1 - 1/n) = C / (k x), hence the exponent n / (n - 1).
  return std::pow(C / (k * x), n / (n - 1.0));
}

double Sand::p(double y) const {
  const double m = (pu() - pm()) / (yu() - ym());
  const double n = pm() / (m * ym());
  const double C = pm() / std::pow(ym(), 1.0 / n);
  // The branches are tested in this order, so each segment applies from the previous limit up to
  // its own.
  if (y <= yk()) return k * x * y;
  if (y <= ym()) return C * std::pow(y, 1.0 / n);
  if (y <= yu()) return pm() + m * (y - ym());
  return pu();
}

// ---- Stiff clay with free water ----------------------------------------------

double StiffClayFreeWater::As() const { return chart(kClayDepths, kClayAs, 6, x / b); }
double StiffClayFreeWater::Ac() const { return chart(kClayDepths, kClayAc, 6, x / b); }
double StiffClayFreeWater::pc() const {
  return std::min(2.0 * ca * b + gamma * b * x + 2.83 * ca * x, 11.0 * c * b);
}
double StiffClayFreeWater::y50() const { return e50 * b; }

double StiffClayFreeWater::p(double y) const {
  const double P = pc(), y5 = y50(), as = As();
  double p = 0.0;
  if (!cyclic) {
    if (y <= as * y5) {
      p = 0.5 * P * std::sqrt(y / y5);
    } else if (y <= 6.0 * as * y5) {
      // At 6 As y50 the subtracted term is 0.055 * 5^1.25 pc, about 0.411 pc, which is where the
      // next segment starts.
      p = 0.5 * P * std::sqrt(y / y5) - 0.055 * P * std::pow((y - as * y5) / (as * y5), 1.25);
    } else if (y <= 18.0 * as * y5) {
      p = 0.5 * P * std::sqrt(6.0 * as) - 0.411 * P - 0.0625 / y5 * P * (y - 6.0 * as * y5);
    } else {
      // The line below, taken at 18 As y50, gives 0.5 sqrt(6 As) - 0.411 - 0.75 As, which is this
      // residual, because 0.5 sqrt(6) is about 1.225.
      p = P * (1.225 * std::sqrt(as) - 0.75 * as - 0.411);
    }
  } else {
    const double yp = 4.1 * as * y5, ac = Ac();
    if (y <= 0.6 * yp) {
      // The hump peaks at Ac pc at 0.45 yp. At 0.6 yp, (1/3)^2.5 is about 0.064, giving the 0.936
      // Ac pc at which the fall starts.
      p = ac * P * (1.0 - std::pow(std::fabs((y - 0.45 * yp) / (0.45 * yp)), 2.5));
    } else if (y <= 1.8 * yp) {
      p = 0.936 * ac * P - 0.085 / y5 * P * (y - 0.6 * yp);
    } else {
      // The fall, taken at 1.8 yp, drops 0.085 * 1.2 = 0.102 pc yp / y50, so the residual
      // continues it.
      p = 0.936 * ac * P - 0.102 / y5 * P * yp;
    }
  }
  return std::min(p, ks * x * y);
}

// ---- Stiff clay without free water -------------------------------------------

double StiffClayNoFreeWater::pu() const {
  return std::min((3.0 + gamma * x / ca + 0.5 * x / b) * ca * b, 9.0 * c * b);
}
double StiffClayNoFreeWater::y50() const { return 2.5 * e50 * b; }

double StiffClayNoFreeWater::p(double y) const {
  // The static curve gives y = 16 y50 (p/pu)^4; cycling adds 9.6 (p/pu)^4
  // y50 log10 N, so a deflection y is reached at (p/pu)^4 = y / (y50 (16 +
  // 9.6 log10 N)).
  const double spread = 16.0 + (cyclic ? 9.6 * std::log10(cycles) : 0.0);
  // Capped at pu once y reaches y50 * spread. Static loading gives 16 y50; 100 cycles give 16 +
  // 9.6 * 2 = 35.2 y50.
  return pu() * std::min(1.0, std::pow(y / (y50() * spread), 0.25));
}

// ---- Rock --------------------------------------------------------------------

double StrongRock::su() const { return qu / 2.0; }
double StrongRock::y_break() const { return 0.0024 * b; }

double StrongRock::p(double y) const {
  const double s = su();
  if (y <= 0.0004 * b) return 2000.0 * s * y;
  // The first segment ends at 0.8 b su. A slope of 100 su then needs a further 0.002 b to reach b
  // su, which puts the cap at 0.0024 b.
  return std::min(2000.0 * s * 0.0004 * b + 100.0 * s * (y - 0.0004 * b), b * s);
}

// RQD 100 gives 1/3 and RQD 0 gives 1.
double WeakRock::alpha() const { return 1.0 - 2.0 / 3.0 * rqd / 100.0; }
double WeakRock::pur() const {
  // Both branches give 5.2 alpha qur b at xr = 3b, since 1 + 1.4 * 3 = 5.2. Kir likewise meets 500
  // Eir there.
  return xr <= 3.0 * b ? alpha() * qur * b * (1.0 + 1.4 * xr / b) : 5.2 * alpha() * qur * b;
}
double WeakRock::Kir() const {
  return (xr <= 3.0 * b ? 100.0 + 400.0 * xr / (3.0 * b) : 500.0) * Eir;
}
double WeakRock::yrm() const { return krm * b; }
double WeakRock::yA() const {
  // Where Kir y equals (pur / 2)(y / yrm)^0.25, which gives y^0.75 = pur / (2 yrm^0.25 Kir).
  return std::pow(pur() / (2.0 * std::pow(yrm(), 0.25) * Kir()), 4.0 / 3.0);
}
double WeakRock::p(double y) const {
  if (y <= yA()) return Kir() * y;
  return std::min(pur(), pur() / 2.0 * std::pow(y / yrm(), 0.25));
}

}  // namespace kestra::validation::published
