// Input data files of the validation cases, written from their physical
// description: a single pile loaded at its head at the ground line in a
// uniform soil with generated p-y curves, and a long beam on linear springs
// (straight user p-y curves). Several loads make several problems of one
// run, one load each.
#pragma once

#include <string>
#include <vector>

namespace kestra::validation {

struct UniformSoil {
  int IDSOIL = 1;
  double gamma = 0.0;  // effective unit weight (lb/in3, kN/m3)
  double S = 0.0;      // strength (psi, kPa)
  double PHI = 0.0;    // degrees
  double E50 = 0.0;
  double KPY = 0.0;
  double RQD = 0.0;  // the sixth figure
};

// A single pile: its head at the ground line (free height 0), the width for
// soil resistance the diameter and the width for earth pressure four
// diameters, so that the pile is neither part of a continuous wall (width
// ratio 1.1 or less) nor of a group (below 3.1). The water table lies far
// below the pile: the unit weight given is the effective one.
struct PileModel {
  std::string title;      // at most 60 characters; the load is added
  int KUNIT = 1;          // 1 English (in, lb), 2 SI (m, kN)
  double length = 0.0;    // ft or m
  double diameter = 0.0;  // in or m
  double I = 0.0;         // in4 or mm4
  double E = 0.0;         // psi or kN/m2
  int NI = 100;           // increments along the pile
  UniformSoil soil;
  int layers = 1;   // the soil split into this many equal layers
  int loading = 1;  // 1 static, 0 cyclic
  double cycles = 0.0;
  bool fixed_head = false;    // head held against rotation
  std::vector<double> loads;  // lateral loads at the head (lb or kN), one problem each
  std::string load_unit() const { return KUNIT == 1 ? "lb" : "kN"; }
  double DH() const;  // increment length (in or m)
};

// One problem per load of the model.
std::string pile_input(const PileModel& m);

// One problem per (model, load), in order: different piles or soils in one run.
struct PileProblem {
  PileModel model;
  double load = 0.0;
};
std::string pile_input(const std::vector<PileProblem>& problems);

// A long beam on a uniform bed of linear springs of modulus k (force per
// length per unit deflection), given as a straight user p-y curve at every
// `curve_step`-th station, loaded at the head; free head or held against
// rotation. SI units.
struct SpringBeamModel {
  std::string title;
  double length = 0.0;  // m
  int NI = 360;
  int curve_step = 4;
  double EI = 0.0;  // kN m2 (given as E = EI / 1 m4 and I = 1e12 mm4)
  double k = 0.0;   // kN/m2
  double load = 0.0;
  bool fixed_head = false;
};

std::string spring_beam_input(const SpringBeamModel& m);

}  // namespace kestra::validation
