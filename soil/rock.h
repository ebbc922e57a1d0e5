// Rock p-y curves (IDSOIL 6): two straight branches rising to the strength of
// the rock, b su, then a residual resistance of half the overburden. Static
// and cyclic loading alike; no equivalent depth.
#pragma once

#include <array>
#include <string>

#include "soil/model_api.h"

namespace kestra::soil {

struct RockInput {
  double S = 0.0;      // rock strength at the excavation-side depth
  double gamma = 0.0;  // GAMMA AVG at the excavation-side depth
  double b = 0.0;      // WP, also for a continuous wall
  double x = 0.0;      // x1 on the excavation side, x2 on the backfill side
  double pm = 1.0;     // p-multiplier: applied to the rising branches only
};

struct RockCurve {
  SideCurve curve;     // p with the p-multiplier already applied where it applies
  double su = 0.0;     // S / 2
  double k1 = 0.0;     // modulus of the first branch, 2000 su
  double y1 = 0.0, p1 = 0.0;  // end of the first branch
  double y2 = 0.0;     // the second branch reaches b su
  double residual = 0.0;  // 0.5 gamma b x
};

// True when the strength is too small for a rock curve (it leaves y2
// undefined).
bool rock_strength_missing(double S);

RockCurve rock_curve(const RockInput& in);

// The message of a rock or weak-rock layer without strength: "THE COHESIVE
// STRENGTH IS 0 FOR ROCK ..." in three lines, each indented 7.
const std::array<std::string, 3>& zero_rock_strength_lines();

}  // namespace kestra::soil
