// Soft clay p-y curves (IDSOIL 1, and any soil code the engine does not
// know): a cube-root curve up to the ultimate resistance, static, or under
// cyclic loading a plateau of 0.72 pu that falls off above the transition
// depth.
#pragma once

#include <array>

#include "soil/model_api.h"
#include "soil/model_common.h"

namespace kestra::soil {

struct SoftClayInput : SideFigures {
  double c = 0.0;      // undrained strength S
  double gamma = 0.0;  // GAMMA AVG
  double e50 = 0.0;
  double x = 0.0;      // depth in the bearing factor (equivalent depth below the first layer)
  double x_loc = 0.0;  // plain depth of the side: the continuous-wall resistance of side 1
};

struct SoftClayCurve {
  SideCurve curve;
  double Np = 0.0;
  double pu = 0.0;
  double y50 = 0.0;
  double xr = 0.0;        // transition depth
  double k0 = 0.0;        // modulus of the first, tiny deflections
  double residual = 0.0;  // 0.72 pu x/xr above xr, else 0.72 pu
  std::array<bool, kSamplePoints> below_limit{};  // sample (after the first) below 1e-14
};

SoftClayCurve soft_clay_curve(const SoftClayInput& in);

}  // namespace kestra::soil
