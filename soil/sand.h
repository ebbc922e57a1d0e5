// Sand p-y curves: an ultimate resistance from a wedge and a flow mechanism
// (or passive earth pressure for a continuous wall), scaled by empirical
// coefficients of depth over width, and a curve of an initial straight line,
// a parabola, a straight line and a plateau.
#pragma once

#include "soil/model_api.h"
#include "soil/model_common.h"

namespace kestra::soil {

// Empirical coefficients A (ultimate) and B (characteristic resistance) at
// depth over width x/b: linear between the breakpoints 0, 0.5, ... 6 and
// extrapolated beyond 6 with the last (flat) segment.
struct SandCoefficients {
  double A = 0.0;
  double B = 0.0;
};
SandCoefficients sand_coefficients(double depth_over_width, bool cyclic);

// The resistance terms of a sand at level ground, per unit weight:
// wedge = gamma b x D1 + gamma x^2 D2, flow = gamma b x D3.
struct SandTerms {
  double alpha = 0.0, beta = 0.0, Ka = 0.0;
  double D1 = 0.0, D2 = 0.0, D3 = 0.0;
};
SandTerms sand_terms(double phi);

struct SandInput : SideFigures {
  double phi = 0.0;      // radians
  double gamma = 0.0;    // GAMMA AVG
  double k = 0.0;        // KPY
  double x = 0.0;        // depth in the resistance formulas (equivalent depth below the first layer)
  double x_loc = 0.0;    // plain depth: coefficients and continuous-wall resistance
};

struct SandCurve {
  SideCurve curve;
  double pct = 0.0, pcd = 0.0;  // wedge and flow resistance
  double ps = 0.0;              // the governing one (passive for a continuous wall)
  double A = 0.0, B = 0.0;
  double pu = 0.0, pm = 0.0;    // ultimate and characteristic resistance
  double ym = 0.0, yu = 0.0, yk = 0.0;  // after the rescaling when yu < yk
  bool rescaled = false;
  bool no_resistance = false;   // friction angle of zero: a curve of zero resistance
};

SandCurve sand_curve(const SandInput& in);

}  // namespace kestra::soil
