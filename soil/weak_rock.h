// Weak rock p-y curves (IDSOIL 7): a straight initial branch, a fourth-root
// branch and a plateau at the ultimate resistance of the rock mass, reduced
// by the rock quality designation. Static and cyclic loading alike; no
// equivalent depth.
#pragma once

#include "soil/model_api.h"

namespace kestra::soil {

struct WeakRockInput {
  double qa = 0.0;   // average strength of the rock from the layer top
  double Eir = 0.0;  // initial modulus of the rock mass (KPY)
  double krm = 0.0;  // strain factor (E50)
  double rqd = 0.0;  // rock quality designation, percent
  double b = 0.0;    // WP, also for a continuous wall
  double xr = 0.0;   // depth below the top of the rock
};

struct WeakRockCurve {
  SideCurve curve;
  double alpha = 0.0;  // strength reduction 1 - RQD/150
  double pur = 0.0;    // ultimate resistance
  double kir = 0.0;    // dimensionless initial modulus, 100 to 500
  double Kir = 0.0;    // initial modulus kir Eir
  double yrm = 0.0;    // krm b
  double yA = 0.0;     // end of the initial branch
  bool no_resistance = false;  // no modulus or no deflection scale
};

WeakRockCurve weak_rock_curve(const WeakRockInput& in);

// Average strength of the rock from the top of p-y layer k down to the
// excavation-side depth x1: on the first layer the average strength in the
// layer of the profile, below it the mean of the strength just below the
// layer top and at x1.
double weak_rock_average_strength(const Profile& profile, int k, double x1);

// Depth below the top of the rock at depth x of p-y layer k: the depth below
// the layer top (plus 1e-8) and the thicknesses of the rock and weak-rock
// layers directly above.
double depth_below_rock_top(const Profile& profile, int k, double x);

}  // namespace kestra::soil
