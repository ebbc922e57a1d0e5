// Stiff clay below free water (IDSOIL 2). Static loading: a square-root
// curve that softens after As y50 and falls to a residual resistance beyond
// 6 As y50. Cyclic loading: a hump that peaks at Ac pu and falls to a
// residual. The resistance always uses the plain depth (the depth below the
// excavation surface on the excavation side, below the top of the wall on the
// backfill side), whatever the layers above.
#pragma once

#include "soil/model_api.h"
#include "soil/model_common.h"

namespace kestra::soil {

// The empirical coefficients at depth over width x/b: As (static), linear
// between x/b = 0 ... 5 and 0.6 beyond; Ac (cyclic), linear between
// x/b = 0 ... 3 and 0.3 beyond.
double stiff_wet_static_coefficient(double depth_over_width);
double stiff_wet_cyclic_coefficient(double depth_over_width);

struct StiffClayWetInput : SideFigures {
  double c = 0.0;      // S at the excavation-side depth
  double ca = 0.0;     // CAVG: the average strength of the layer down to that depth
  double gamma = 0.0;  // GAMMA AVG
  double e50 = 0.0;
  double ks = 0.0;  // KPY: the initial modulus caps every point at ks x y
  double x = 0.0;   // plain depth of the side
};

struct StiffClayWetCurve : StiffClayResistance {
  double As = 0.0, Ac = 0.0;
  double residual_ratio = 0.0;  // residual resistance over pu, static or cyclic
};

StiffClayWetCurve stiff_clay_free_water_curve(const StiffClayWetInput& in);

// Residual resistance over pu: 1.225 sqrt(As) - 0.411 - 0.75 As (static) or
// 0.936 Ac - 0.418 As (cyclic).
double stiff_wet_residual_ratio(double As, double Ac, bool cyclic);

}  // namespace kestra::soil
