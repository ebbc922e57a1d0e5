// Stiff clay above free water (IDSOIL 3): a fourth-root curve that reaches
// the ultimate resistance at 16 y50. Cyclic loading stretches the curve in
// deflection by 1 + 0.6 log10 N for N load cycles.
#pragma once

#include "soil/model_api.h"

namespace kestra::soil {

struct StiffClayDryInput {
  double c = 0.0;      // S at the excavation-side depth
  double ca = 0.0;     // CAVG: the average strength of the layer down to that depth
  double gamma = 0.0;  // GAMMA AVG
  double e50 = 0.0;
  double b = 0.0;  // WP
  double b_ref = 0.0;
  bool continuous = false;
  bool cyclic = false;
  double cycles = 1.0;  // N under cyclic loading
  bool excavation_side = true;
  double x = 0.0;          // depth in the wedge resistance (equivalent depth below the first layer)
  double x_loc = 0.0;      // plain excavation-side depth x1 (continuous wall, side 1)
  double slope_deg = 0.0;  // excavation ground slope, degrees (side 1 only)
  double sigma2 = 0.0;     // backfill overburden at x2 (continuous wall, side 2)
};

struct StiffClayDryCurve {
  SideCurve curve;
  // Wedge and flow-around resistance of spaced elements; the passive
  // resistance of a continuous wall takes the place of their minimum in pu.
  double pct = 0.0, pcd = 0.0;
  double pu = 0.0;
  double y50 = 0.0;
  double stretch = 1.0;  // 1 + 0.6 log10 N (1 under static loading)
  double y_last = 0.0;   // the last sample deflection
};

StiffClayDryCurve stiff_clay_dry_curve(const StiffClayDryInput& in);

}  // namespace kestra::soil
