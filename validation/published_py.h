// The published p-y criteria, written here from the papers' own equations
// and independent of the engine's soil models, so that the validation suite
// can put the engine's curve points next to what the authors published.
// Every function takes plain physical inputs (consistent units: force and
// length of one system) and returns the resistance p (force per length of
// pile, positive) at a deflection y (positive).
#pragma once

#include <string>

namespace kestra::validation::published {

// Matlock (1970), OTC 1204: soft clay below water. pu = min(3 + g x / c +
// J x / b, 9) c b with J = 0.5; y50 = 2.5 e50 b. Static: 0.5 pu (y/y50)^(1/3)
// up to 8 y50, then pu. Cyclic: as static up to 3 y50; then 0.72 pu below the
// transition depth xr = 6 c b / (g b + J c), and above it a fall from 0.72 pu
// at 3 y50 to 0.72 pu x / xr at 15 y50, constant beyond.
struct SoftClay {
  double c = 0.0, gamma = 0.0, e50 = 0.0, b = 0.0, x = 0.0;
  bool cyclic = false;
  double J = 0.5;
  double pu() const;
  double y50() const;
  double xr() const;
  double p(double y) const;
};

// Reese, Cox & Koop (1974), OTC 2080: sand. Ultimate resistance the smaller
// of the wedge and the flow-around resistance (K0 = 0.4, alpha = phi/2,
// beta = 45 deg + phi/2, Ka = tan^2(45 deg - phi/2)); pu = A ps at
// yu = 3b/80, pm = B ps at ym = b/60; a straight line between them, a
// parabola C y^(1/n) through (ym, pm) with the line's slope there, and the
// initial line k x y up to its crossing yk with the parabola. A and B from
// the authors' charts (static or cyclic) against x/b.
struct Sand {
  double phi_deg = 0.0, gamma = 0.0, k = 0.0, b = 0.0, x = 0.0;
  bool cyclic = false;
  double wedge() const;  // pst
  double flow() const;   // psd
  double ps() const;
  double A() const;
  double B() const;
  double pu() const;
  double pm() const;
  double ym() const;
  double yu() const;
  double yk() const;
  double p(double y) const;
};

// Reese, Cox & Koop (1975), OTC 2312: stiff clay with free water. pc = min(
// 2 ca b + g b x + 2.83 ca x, 11 c b); y50 = e50 b; As, Ac from the charts.
// Static: 0.5 pc (y/y50)^0.5 to As y50, less 0.055 pc ((y - As y50)/(As
// y50))^1.25 to 6 As y50, a straight fall of slope 0.0625 pc / y50 to
// 18 As y50, then the residual pc (1.225 sqrt(As) - 0.75 As - 0.411).
// Cyclic: a hump Ac pc (1 - |(y - 0.45 yp)/(0.45 yp)|^2.5) to 0.6 yp
// (yp = 4.1 As y50), a fall of slope 0.085 pc / y50 to 1.8 yp, then the
// residual 0.936 Ac pc - 0.102 pc yp / y50. Every point is held below the
// initial line ks x y.
struct StiffClayFreeWater {
  double c = 0.0, ca = 0.0, gamma = 0.0, e50 = 0.0, ks = 0.0, b = 0.0, x = 0.0;
  bool cyclic = false;
  double As() const;
  double Ac() const;
  double pc() const;
  double y50() const;
  double p(double y) const;
};

// Welch & Reese (1972), report 3-5-65-89: stiff clay without free water.
// pu = min((3 + g x / ca + J x / b) ca b, 9 c b), J = 0.5; y50 = 2.5 e50 b;
// static p = 0.5 pu (y/y50)^0.25 up to 16 y50, pu beyond. Under N cycles a
// point of the static curve at (ys, p) moves to yc = ys + 9.6 (p/pu)^4 y50
// log10 N.
struct StiffClayNoFreeWater {
  double c = 0.0, ca = 0.0, gamma = 0.0, e50 = 0.0, b = 0.0, x = 0.0;
  bool cyclic = false;
  double cycles = 1.0;
  double pu() const;
  double y50() const;
  double p(double y) const;
};

// Reese & Nyman (1978), the strong rock of the Islamorada shafts: su = qu/2,
// p = 2000 su y up to y = 0.0004 b, then a line of slope 100 su up to the
// strength of the rock b su (reached at 0.0024 b). Beyond it the rock breaks
// in a brittle way; the criterion gives no resistance there.
struct StrongRock {
  double qu = 0.0, b = 0.0;
  double su() const;
  double y_break() const;  // 0.0024 b
  double p(double y) const;
};

// Reese (1997), J. Geotech. Geoenviron. Eng. 123(11): weak rock. Strength
// reduction ar = 1 - (2/3) RQD/100; pur = ar qur b (1 + 1.4 xr/b) to
// xr = 3b, 5.2 ar qur b beyond; Kir = kir Eir with kir = 100 + 400 xr/(3b)
// to 3b, 500 beyond; yrm = krm b; p = Kir y to yA = (pur / (2 yrm^0.25
// Kir))^(4/3), then (pur/2)(y/yrm)^0.25 up to pur.
struct WeakRock {
  double qur = 0.0, Eir = 0.0, krm = 0.0, rqd = 0.0, b = 0.0, xr = 0.0;
  double alpha() const;
  double pur() const;
  double Kir() const;
  double yrm() const;
  double yA() const;
  double p(double y) const;
};

// Linear interpolation in a chart digitised at the given abscissae; the last
// value holds beyond the last abscissa.
double chart(const double* x, const double* v, int n, double at);

}  // namespace kestra::validation::published
