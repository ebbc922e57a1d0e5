// Equivalent depth of a layer below the first: the depth at which the
// ultimate resistance of the layer's own soil, integrated from the surface,
// equals the total ultimate resistance T of the layers above it.
//
// One function of depth stands for a soil's ultimate resistance per unit
// depth, q(x), and serves both ways: a layer's resistance is the integral of
// q over its own depths (its equivalent depth at its top, plus the depth
// below its top), and its equivalent depth is the depth where the integral
// of q from the surface reaches T. A layer under layers of the same soil
// therefore gets its true depth as its equivalent depth, and splitting a
// soil into layers changes nothing but the number of curves.
//
// q(x), on level ground, for a wall element of width b (the empirical
// coefficients of a continuous wall read at x over the reference width):
//   soft clay, and stiff clay without free water: the bearing resistance
//     min(3 c b + gamma b x + 0.5 c x, 9 c b) (0 without cohesion); a soft
//     clay under cyclic loading its residual, 0.72 of it times x / xr above
//     the transition depth xr = 6 c b / (gamma b + 0.5 c), 0.72 below;
//   sand: A(x/b) times the smaller of the wedge and the flow resistance;
//   silt: the sand's term plus the clay's bearing resistance.
// Stiff clay with free water, rock and weak rock have no equivalent depth.
#pragma once

#include <functional>

#include "soil/model_common.h"

namespace kestra::soil {

struct ResistanceSoil {
  int IDSOIL = 1;        // 1 soft clay (and unknown codes), 3 stiff clay, 4 sand, 5 silt
  double c = 0.0;        // S
  double gamma = 0.0;    // GAMMA AVG
  double phi = 0.0;      // radians
  double b = 0.0;        // WP
  double b_table = 0.0;  // width of the empirical coefficients (b_ref for a continuous wall)
  bool cyclic = false;
};

// Whether the model of a soil code reads the equivalent depth.
bool uses_equivalent_depth(int IDSOIL);

// q(x): the ultimate resistance per unit depth at depth x (force per length).
double ultimate_resistance(const ResistanceSoil& s, double x);

// The same over the depths of one layer, whose figures change with depth:
// the wedge and active coefficient of a friction angle, which depend on the
// angle alone, are worked out once while the angle stays the same.
class LayerResistance {
 public:
  double operator()(const ResistanceSoil& s, double x);

 private:
  bool known_ = false;
  double phi_ = 0.0, pi_ = 0.0;
  Wedge wedge_;
  double Ka_ = 0.0;
};

// The integral of q from x0 to x1.
double resistance_integral(const ResistanceSoil& s, double x0, double x1);

// The integral of f from a to b, by three Gauss points on each of 400 equal
// pieces: exact for polynomials up to the fifth degree on a piece, close
// (about 1e-5) where f has a kink, and never evaluated at a or b, where a
// depth lookup would give the neighbouring layer's figures.
double gauss_integral(const std::function<double(double)>& f, double a, double b);

// The depth X at which the integral of q from 0 reaches T (0 when T is not
// positive or the soil offers no resistance).
double equivalent_depth(const ResistanceSoil& s, double T);

}  // namespace kestra::soil
