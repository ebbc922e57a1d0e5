#include "solver/fd_solver.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace kestra::solver {

namespace {

// Element of station k in a table that starts at station -3.
inline std::size_t at(int k) { return static_cast<std::size_t>(k + 3); }

void require(std::size_t have, int N, const char* what) {
  if (have < static_cast<std::size_t>(N + 7)) {
    throw std::invalid_argument(std::string("wall solution: the ") + what +
                                " table is shorter than the station grid");
  }
}

}  // namespace

RowCoefficients row_coefficients(const BeamTables& t, double h, int k) {
  const std::size_t km = at(k - 1), kk = at(k), kp = at(k + 1);
  const auto& F = t.EI;
  const auto& R = t.R;
  const auto& P = t.P;
  const double hq = h / 4.0;
  RowCoefficients r;
  r.a = F[km] - hq * (R[km] + h * P[km]);
  r.b = -2.0 * (F[km] + F[kk]);
  r.c = F[km] + 4.0 * F[kk] + F[kp] + h * h * h * t.S[kk] +
        hq * (R[km] + R[kp] + h * (P[km] + P[kp]));
  r.d = -2.0 * (F[kk] + F[kp]);
  r.e = F[kp] - hq * (R[kp] + h * P[kp]);
  r.f = h * h * h * t.Q[kk] - h * h / 2.0 * (t.T[km] - t.T[kp]);
  return r;
}

double row_residual(const BeamTables& t, double h, std::span<const double> w, int k) {
  const RowCoefficients r = row_coefficients(t, h, k);
  return r.a * w[at(k - 2)] + r.b * w[at(k - 1)] + r.c * w[at(k)] + r.d * w[at(k + 1)] +
         r.e * w[at(k + 2)] - r.f;
}

SolveFigures solve_beam(const BeamTables& t, int N, double h, std::span<const HeldPoint> points,
                        double TOL, double YMAX, std::span<double> w, FdWorkspace& ws) {
  if (N < 0) throw std::invalid_argument("wall solution: negative number of increments");
  require(t.EI.size(), N, "EI");
  require(t.Q.size(), N, "Q");
  require(t.S.size(), N, "S");
  require(t.T.size(), N, "T");
  require(t.R.size(), N, "R");
  require(t.P.size(), N, "P");
  require(t.code.size(), N, "boundary code");
  require(w.size(), N, "deflection");

  const std::size_t n_entries = static_cast<std::size_t>(N + 7);
  ws.A.assign(n_entries, 0.0);
  ws.B.assign(n_entries, 0.0);
  ws.C.assign(n_entries, 0.0);
  std::vector<double>& A = ws.A;
  std::vector<double>& B = ws.B;
  std::vector<double>& C = ws.C;

  // The row held for a specified slope, from the station above it until the
  // station below it.
  double As = 0.0, Bs = 0.0, Cs = 0.0, Xs = 0.0;
  bool row_saved = false;
  std::size_t n = 0;  // next specified point (0-based)
  const std::size_t n_points = points.size();

  for (int k = -1; k <= N + 1; ++k) {
    const std::size_t km = at(k - 1), kk = at(k);
    const RowCoefficients r = row_coefficients(t, h, k);
    const double a = r.a, b = r.b, c = r.c, d = r.d, e = r.e, f = r.f;

    const std::size_t k2 = at(k - 2);
    const double E = b + a * B[k2];
    const double D = c + a * C[k2] + E * B[km];
    const double X = D == 0.0 ? 0.0 : -1.0 / D;
    C[kk] = X * e;
    B[kk] = X * (d + E * C[km]);
    A[kk] = X * (a * A[k2] + E * A[km] - f);

    switch (t.code[kk]) {
      case 2:
        if (n < n_points) {
          A[kk] = points[n].deflection;
          B[kk] = C[kk] = 0.0;
          ++n;
        }
        break;
      case 4:
        if (n < n_points) {
          A[kk] = points[n].deflection;
          B[kk] = C[kk] = 0.0;
        }
        break;
      case 3:
        if (n < n_points) {
          As = A[kk];
          Bs = B[kk];
          Cs = C[kk];
          Xs = X;
          row_saved = true;
          A[kk] = -2.0 * h * points[n].slope;
          B[kk] = 0.0;
          C[kk] = 1.0;
        }
        break;
      case 5:
        if (n < n_points) {
          // The equation of the station below a held slope is the sum of its
          // own and that of the station above, so that the couple holding
          // the slope drops out. Without a held row above (the slope lies
          // off the grid) or with a singular one there is nothing to add.
          const double rho = (row_saved && Xs != 0.0) ? X / Xs : 0.0;
          const double G = 1.0 / (1.0 - (Cs - 1.0 + B[km] * Bs) * rho);
          const double slope_term = row_saved ? 2.0 * h * points[n].slope : 0.0;
          C[kk] = G * C[kk];
          B[kk] = G * (B[kk] + rho * Bs * C[km]);
          A[kk] = G * (A[kk] + rho * (As + slope_term + Bs * A[km]));
          row_saved = false;
          ++n;
        }
        break;
      default:
        break;
    }
  }

  SolveFigures fig;
  w[at(N + 3)] = 0.0;
  w[at(N + 2)] = 0.0;
  for (int k = N + 1; k >= -1; --k) {
    const std::size_t kk = at(k);
    const double wn = A[kk] + B[kk] * w[at(k + 1)] + C[kk] * w[at(k + 2)];
    if (!std::isfinite(wn)) ++fig.not_finite;
    if (k >= 0 && k <= N) {
      const double change = std::fabs(wn - w[kk]);
      if (change > fig.largest_change) fig.largest_change = change;
      if (change > TOL) ++fig.changed;
      if (std::fabs(wn) > YMAX) ++fig.exceeded;
    }
    w[kk] = wn;
  }
  w[at(-2)] = 0.0;
  w[at(-3)] = 0.0;
  return fig;
}

SolveFigures solve_beam(const BeamTables& t, int N, double h, std::span<const HeldPoint> points,
                        double TOL, double YMAX, std::span<double> w) {
  FdWorkspace ws;
  return solve_beam(t, N, h, points, TOL, YMAX, w, ws);
}

DerivedQuantities derive_quantities(std::span<const double> w, std::span<const double> EI, int N,
                                    double h, std::span<const TorqueEntry> torques) {
  if (N < 0) throw std::invalid_argument("wall results: negative number of increments");
  require(w.size(), N, "deflection");
  require(EI.size(), N, "EI");
  const std::size_t n_entries = static_cast<std::size_t>(N + 7);

  // One more station extrapolated at each end.
  std::vector<double> y(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(n_entries));
  y[at(-2)] = 2.0 * y[at(-1)] - y[at(0)];
  y[at(N + 2)] = 2.0 * y[at(N + 1)] - y[at(N)];

  DerivedQuantities q;
  q.slope.assign(n_entries, 0.0);
  q.moment.assign(n_entries, 0.0);
  q.shear.assign(n_entries, 0.0);
  q.net.assign(n_entries, 0.0);

  // The moment is zero at station -1 and above it (no wall there).
  const double h2 = h * h;
  for (int i = 0; i <= N + 2; ++i) {
    q.moment[at(i)] = EI[at(i)] * (y[at(i - 1)] - 2.0 * y[at(i)] + y[at(i + 1)]) / h2;
  }
  auto M = [&](int i) { return q.moment[at(i)]; };
  for (int i = -1; i <= N + 1; ++i) {
    q.slope[at(i)] = (y[at(i + 1)] - y[at(i - 1)]) / (2.0 * h);
    double V = (M(i + 1) - M(i - 1)) / (2.0 * h);
    double NET = (M(i - 1) - 2.0 * M(i) + M(i + 1)) / h;
    // A couple enters the equations as two opposite forces on the stations
    // beside it; they are not shear or net load of the wall.
    for (const TorqueEntry& tr : torques) {
      if (tr.station == i) V -= tr.value;
      if (tr.station == i - 1 || tr.station == i + 1) V -= tr.value / 2.0;
      if (tr.station == i - 1) NET += tr.value;
      if (tr.station == i + 1) NET -= tr.value;
    }
    q.shear[at(i)] = V;
    q.net[at(i)] = NET;
  }
  return q;
}

}  // namespace kestra::solver
