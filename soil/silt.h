// Silt p-y curves (IDSOIL 5): a soil with both cohesion and friction. The
// frictional resistance follows the sand's wedge and flow mechanisms (or
// passive pressure with 10 degrees of wall friction for a continuous wall),
// the cohesive resistance follows the clay's bearing factor, and the two
// build a curve of the sand family whose shape is one of three:
//   1. initial line, parabola, straight line and plateau (as the sand);
//   2. initial line, then the straight line to the ultimate resistance;
//   3. initial line straight to the plateau.
#pragma once

#include "soil/model_api.h"
#include "soil/model_common.h"

namespace kestra::soil {

// The excavation ground slope (slope_deg) is signed: a rising slope takes
// the sloped wedge.
struct SiltInput : SideFigures {
  double phi = 0.0;      // radians
  double c = 0.0;        // S
  double gamma = 0.0;    // GAMMA AVG
  double k = 0.0;        // KPY
  double x = 0.0;        // depth below the layer top plus the equivalent depth
  double x_loc = 0.0;    // plain depth: continuous-wall resistance
};

enum class SiltShape {
  kNone = 0,      // no resistance: no modulus, or neither strength nor friction
  kParabola = 1,  // initial line, parabola, straight line, plateau
  kLine = 2,      // initial line, straight line, plateau
  kPlateau = 3,   // initial line, plateau
};

struct SiltCurve {
  SideCurve curve;
  double Ka0 = 0.0, Kas = 0.0;  // active coefficient, level and sloping ground
  double Kp = 0.0;              // passive coefficient (continuous wall)
  double pct = 0.0, pcd = 0.0;  // wedge and flow resistance
  double p_phi = 0.0;           // frictional resistance
  double pc = 0.0;              // cohesive resistance
  double A = 0.0, B = 0.0;
  double pu = 0.0, pm = 0.0;    // A p_phi at yu; 1.5 p_phi + pc at ym
  double ym = 0.0, yu = 0.0;    // after the rescaling of the parabola shape
  double m = 0.0, n = 0.0, C = 0.0, yk = 0.0;
  double yi = 0.0;              // initial line meets the straight line
  double yp = 0.0;              // initial line reaches pu
  SiltShape shape = SiltShape::kNone;
  bool rescaled = false;
};

SiltCurve silt_curve(const SiltInput& in);

// Level-ground active coefficient tan^2(pi/4 - phi/2), pi at full precision.
double silt_active_coefficient(double phi);

}  // namespace kestra::soil
