// The linear solution of the wall as a beam-column on the station grid: the
// five-diagonal finite-difference equations of flexural rigidity EI,
// transverse springs S, rotational restraints R and axial loads P, loaded by
// transverse loads Q and torques T, with the specified deflections and
// slopes held inside the recursion. Also the slope, moment, shear and net
// force that the results report derives from the final deflections.
//
// Everything here works on plain arrays indexed by station: element 0 holds
// station -3, element N+3 station N (the tip), element N+6 station N+3.
#pragma once

#include <span>
#include <vector>

#include "core/model.h"

namespace kestra::solver {

// A point of the wall held at a deflection, a slope or both, in input order.
struct HeldPoint {
  int station = 0;
  double deflection = 0.0;
  double slope = 0.0;
};

// The tables of one linear solution, each of N+7 entries from station -3.
// Q and S are the working load and spring (soil springs already added).
struct BeamTables {
  std::span<const double> EI, Q, S, T, R, P;
  std::span<const int> code;  // 1 ordinary, 2..5 held deflections and slopes
};

// The difference equation of station k: a w(k-2) + b w(k-1) + c w(k) +
// d w(k+1) + e w(k+2) = f, h^3 times the balance of the forces at the
// station (the beam's shears, the spring, the load and the couples of the
// torques beside it).
struct RowCoefficients {
  double a = 0.0, b = 0.0, c = 0.0, d = 0.0, e = 0.0, f = 0.0;
};
RowCoefficients row_coefficients(const BeamTables& t, double h, int k);

// What the equation of station k, as it stands before any held point
// replaces it, leaves unbalanced with the deflections w: h^3 times the force
// that must act at the station for it to balance. Zero at every station
// whose equation the solution satisfied; at a held deflection it is the
// reaction of the hold, beside a held slope the two forces of its couple.
double row_residual(const BeamTables& t, double h, std::span<const double> w, int k);

// What a solution tells the iteration, over the wall stations 0..N.
struct SolveFigures {
  double largest_change = 0.0;  // largest |w_new - w_old|
  int changed = 0;              // stations that moved more than TOL
  int exceeded = 0;             // stations deflected more than YMAX
  int not_finite = 0;           // stations -1..N+1 whose deflection is not a finite number
};

// The recursion coefficients, kept between solutions so that the
// iteration does not allocate for every one.
struct FdWorkspace {
  std::vector<double> A, B, C;
};

// Solves for the deflections of stations -1..N+1. w (N+7 entries) holds the
// deflections of the previous solution on entry, which the figures compare
// with; stations -3, -2, N+2 and N+3 are set to zero.
SolveFigures solve_beam(const BeamTables& t, int N, double h, std::span<const HeldPoint> points,
                        double TOL, double YMAX, std::span<double> w, FdWorkspace& ws);
SolveFigures solve_beam(const BeamTables& t, int N, double h, std::span<const HeldPoint> points,
                        double TOL, double YMAX, std::span<double> w);

// Slope, bending moment, shear and net force per station (N+7 entries each,
// meaningful for stations -1..N+1), with the shear and net force corrected
// for the couples of the torque list.
struct DerivedQuantities {
  std::vector<double> slope, moment, shear, net;
};

DerivedQuantities derive_quantities(std::span<const double> w, std::span<const double> EI, int N,
                                    double h, std::span<const TorqueEntry> torques);

}  // namespace kestra::solver
