// What a cross section tells about bending stress: the distance from the
// neutral axis to the extreme fibre and the elastic section modulus I / c,
// where the input gives the dimensions that fix them. Bending is taken in the
// plane of the section's external depth (of its diameter for a pipe), the
// plane in which the wall deflects.
#pragma once

#include <string>

#include "core/model.h"

namespace kestra::input {

struct SectionGeometry {
  std::string type;  // "circular pipe", "sheet piling", ...
  bool elastic = true;
  double E = 0.0;                              // Young modulus at the top (stress unit)
  double I_top = 0.0, I_bottom = 0.0;          // in^4 or m^4
  double fibre_top = 0.0, fibre_bottom = 0.0;  // in or m; 0 when unknown
  double yield_stress = 0.0;  // the section's own yield strength (steel of a nonlinear section)
  std::string no_modulus;     // why there is no section modulus; empty when there is one
};

// The geometry of cross section n of the problem's tables. Dimensions are
// inches (English) or millimetres (SI, returned in metres); I is the one the
// analysis uses for an elastic section, and the one of the steel's own
// dimensions for a nonlinear steel pile (pipe, H or I, AISC section).
SectionGeometry section_geometry(const ProblemData& data, int n);

}  // namespace kestra::input
