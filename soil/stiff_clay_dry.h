// Stiff clay above free water (IDSOIL 3): a fourth-root curve that reaches
// the ultimate resistance at 16 y50. Cyclic loading stretches the curve in
// deflection by 1 + 0.6 log10 N for N load cycles.
#pragma once

#include "soil/model_api.h"
#include "soil/model_common.h"

namespace kestra::soil {

struct StiffClayDryInput : SideFigures {
  double c = 0.0;      // S at the excavation-side depth
  double ca = 0.0;     // CAVG: the average strength of the layer down to that depth
  double gamma = 0.0;  // GAMMA AVG
  double e50 = 0.0;
  double cycles = 1.0;  // N under cyclic loading
  double x = 0.0;       // depth in the wedge resistance (equivalent depth below the first layer)
  double x_loc = 0.0;   // plain depth of the side: the continuous-wall resistance of side 1
};

struct StiffClayDryCurve : StiffClayResistance {
  double stretch = 1.0;  // 1 + 0.6 log10 N (1 under static loading)
  double y_last = 0.0;   // the last sample deflection
};

StiffClayDryCurve stiff_clay_dry_curve(const StiffClayDryInput& in);

}  // namespace kestra::soil
