// The forward recursion and back-substitution of the wall solver checked
// against an independent solution of the same difference equations: the
// rows are assembled into a full matrix, changed for the held deflections
// and slopes exactly as the equations say, and solved by Gaussian
// elimination with partial pivoting.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "solver/fd_solver.h"

namespace kestra::solver {
namespace {

struct Wall {
  int N = 0;
  double h = 0.0;
  std::vector<double> EI, Q, S, T, R, P;
  std::vector<int> code;
  std::vector<HeldPoint> held;
  std::size_t idx(int station) const { return static_cast<std::size_t>(station + 3); }
};

// Dense reference: unknowns w(-1) .. w(N+1); w(-3), w(-2), w(N+2), w(N+3) are 0.
std::vector<double> dense_solution(const Wall& wl) {
  const int N = wl.N;
  const double h = wl.h;
  const int n = N + 3;
  auto col = [&](int station) { return station + 1; };  // station -1 -> column 0
  std::vector<std::vector<double>> M(static_cast<std::size_t>(n),
                                     std::vector<double>(static_cast<std::size_t>(n), 0.0));
  std::vector<double> f(static_cast<std::size_t>(n), 0.0);
  auto F = [&](int s) { return wl.EI[wl.idx(s)]; };
  auto Rr = [&](int s) { return wl.R[wl.idx(s)]; };
  auto Pp = [&](int s) { return wl.P[wl.idx(s)]; };
  auto Tt = [&](int s) { return wl.T[wl.idx(s)]; };
  // Row k of the beam-column equations.
  auto row = [&](int k, std::vector<double>& r, double& rhs) {
    r.assign(static_cast<std::size_t>(n), 0.0);
    const double a = F(k - 1) - h / 4 * (Rr(k - 1) + h * Pp(k - 1));
    const double b = -2 * (F(k - 1) + F(k));
    const double c = F(k - 1) + 4 * F(k) + F(k + 1) + h * h * h * wl.S[wl.idx(k)] +
                     h / 4 * (Rr(k - 1) + Rr(k + 1) + h * (Pp(k - 1) + Pp(k + 1)));
    const double d = -2 * (F(k) + F(k + 1));
    const double e = F(k + 1) - h / 4 * (Rr(k + 1) + h * Pp(k + 1));
    const double coef[5] = {a, b, c, d, e};
    for (int m = -2; m <= 2; ++m) {
      const int s = k + m;
      if (s >= -1 && s <= N + 1) r[static_cast<std::size_t>(col(s))] += coef[m + 2];
    }
    rhs = h * h * h * wl.Q[wl.idx(k)] - h * h / 2 * (Tt(k - 1) - Tt(k + 1));
  };
  for (int k = -1; k <= N + 1; ++k)
    row(k, M[static_cast<std::size_t>(col(k))], f[static_cast<std::size_t>(col(k))]);
  for (const HeldPoint& p : wl.held) {
    const int s = p.station;
    const int code = wl.code[wl.idx(s)];
    if (code == 2 || code == 4) {
      auto& r = M[static_cast<std::size_t>(col(s))];
      r.assign(static_cast<std::size_t>(n), 0.0);
      r[static_cast<std::size_t>(col(s))] = 1.0;
      f[static_cast<std::size_t>(col(s))] = p.deflection;
    }
    if (wl.code[wl.idx(s - 1)] == 3 && wl.code[wl.idx(s + 1)] == 5) {
      std::vector<double> above, below;
      double fa = 0, fb = 0;
      row(s - 1, above, fa);
      row(s + 1, below, fb);
      auto& ra = M[static_cast<std::size_t>(col(s - 1))];
      ra.assign(static_cast<std::size_t>(n), 0.0);
      ra[static_cast<std::size_t>(col(s + 1))] = 1.0;
      ra[static_cast<std::size_t>(col(s - 1))] = -1.0;
      f[static_cast<std::size_t>(col(s - 1))] = 2 * h * p.slope;
      auto& rb = M[static_cast<std::size_t>(col(s + 1))];
      for (std::size_t j = 0; j < rb.size(); ++j) rb[j] = above[j] + below[j];
      f[static_cast<std::size_t>(col(s + 1))] = fa + fb;
    }
  }
  // Gaussian elimination with partial pivoting.
  for (int i = 0; i < n; ++i) {
    int piv = i;
    for (int r = i + 1; r < n; ++r) {
      if (std::fabs(M[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)]) >
          std::fabs(M[static_cast<std::size_t>(piv)][static_cast<std::size_t>(i)]))
        piv = r;
    }
    std::swap(M[static_cast<std::size_t>(i)], M[static_cast<std::size_t>(piv)]);
    std::swap(f[static_cast<std::size_t>(i)], f[static_cast<std::size_t>(piv)]);
    for (int r = i + 1; r < n; ++r) {
      const double m = M[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)] /
                       M[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)];
      if (m == 0.0) continue;
      for (int j = i; j < n; ++j) {
        M[static_cast<std::size_t>(r)][static_cast<std::size_t>(j)] -=
            m * M[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      }
      f[static_cast<std::size_t>(r)] -= m * f[static_cast<std::size_t>(i)];
    }
  }
  std::vector<double> x(static_cast<std::size_t>(n), 0.0);
  for (int i = n - 1; i >= 0; --i) {
    double s = f[static_cast<std::size_t>(i)];
    for (int j = i + 1; j < n; ++j) {
      s -= M[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] *
           x[static_cast<std::size_t>(j)];
    }
    x[static_cast<std::size_t>(i)] =
        s / M[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)];
  }
  return x;
}

// A wall with varying stiffness, springs, loads, couples, rotational
// restraints and axial load, held at the stations that case gives.
Wall random_wall(unsigned seed, int N, const std::vector<std::pair<int, int>>& holds) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Wall wl;
  wl.N = N;
  wl.h = 0.5;
  const std::size_t size = static_cast<std::size_t>(N + 7);
  wl.EI.assign(size, 0.0);
  wl.Q.assign(size, 0.0);
  wl.S.assign(size, 0.0);
  wl.T.assign(size, 0.0);
  wl.R.assign(size, 0.0);
  wl.P.assign(size, 0.0);
  wl.code.assign(size, 1);
  for (int j = 0; j <= N; ++j) {
    wl.EI[wl.idx(j)] = 1.0e4 * (1.0 + u(gen));
    wl.Q[wl.idx(j)] = 10.0 * (u(gen) - 0.5);
    wl.S[wl.idx(j)] = j > N / 2 ? 500.0 * u(gen) : 0.0;
    wl.T[wl.idx(j)] = j % 5 == 0 ? 20.0 * (u(gen) - 0.5) : 0.0;
    wl.R[wl.idx(j)] = j % 7 == 0 ? 100.0 * u(gen) : 0.0;
    wl.P[wl.idx(j)] = -50.0 * u(gen);
  }
  for (auto [CASE, sta] : holds) {
    const double d = 0.01 * (u(gen) - 0.5);
    const double s = 0.002 * (u(gen) - 0.5);
    if (CASE == 2) {
      wl.code[wl.idx(sta - 1)] = 3;
      wl.code[wl.idx(sta + 1)] = 5;
    } else if (CASE == 3) {
      wl.code[wl.idx(sta - 1)] = 3;
      wl.code[wl.idx(sta)] = 4;
      wl.code[wl.idx(sta + 1)] = 5;
    } else {
      wl.code[wl.idx(sta)] = 2;
    }
    wl.held.push_back(HeldPoint{sta, d, s});
  }
  return wl;
}

TEST(FdDenseCheck, RecursionAgreesWithAFullMatrixSolution) {
  struct Case {
    int N;
    std::vector<std::pair<int, int>> holds;  // (CASE, STA)
  };
  const Case cases[] = {
      {20, {}},                          // springs alone hold the wall
      {20, {{1, 0}}},                    // deflection at the top
      {24, {{3, 0}}},                    // fixed top: deflection and slope
      {24, {{2, 0}, {1, 24}}},           // slope at the top, deflection at the tip
      {30, {{1, 0}, {2, 12}, {3, 30}}},  // a slope inside the wall, fixed tip
      {40, {{3, 0}, {1, 15}, {2, 25}, {1, 40}}},
  };
  unsigned seed = 7;
  for (const Case& c : cases) {
    Wall wl = random_wall(seed++, c.N, c.holds);
    std::vector<double> w(static_cast<std::size_t>(c.N + 7), 0.0);
    BeamTables t{wl.EI, wl.Q, wl.S, wl.T, wl.R, wl.P, wl.code};
    solve_beam(t, c.N, wl.h, wl.held, 1e-12, 1e30, w);
    const std::vector<double> ref = dense_solution(wl);
    double scale = 0.0;
    for (double v : ref) scale = std::max(scale, std::fabs(v));
    for (int s = -1; s <= c.N + 1; ++s) {
      EXPECT_NEAR(w[wl.idx(s)], ref[static_cast<std::size_t>(s + 1)], 1e-9 * scale)
          << "N = " << c.N << ", station " << s;
    }
    // The held values are met as the equations state them.
    for (const HeldPoint& p : wl.held) {
      const int code = wl.code[wl.idx(p.station)];
      if (code == 2 || code == 4) {
        EXPECT_NEAR(w[wl.idx(p.station)], p.deflection, 1e-12);
      }
      if (wl.code[wl.idx(p.station - 1)] == 3) {
        EXPECT_NEAR(w[wl.idx(p.station + 1)] - w[wl.idx(p.station - 1)], 2 * wl.h * p.slope, 1e-12);
      }
    }
  }
}

}  // namespace
}  // namespace kestra::solver
