#include "input/section_geometry.h"

#include <cmath>

namespace kestra::input {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Display names for the elastic type codes; an unknown code gets a generic name, never nullptr.
const char* elastic_type_name(int type) {
  switch (type) {
    case 0:
      return "general section";
    case 1:
      return "circular pipe";
    case 2:
      return "rectangular pipe";
    case 3:
      return "I section";
    case 4:
      return "H section";
    case 5:
      return "AISC section";
    case 6:
      return "sheet piling";
    default:
      return "elastic section";
  }
}

const char* nonlinear_type_name(int type) {
  switch (type) {
    case 1:
      return "rectangular concrete pile";
    case 2:
      return "round concrete shaft";
    case 3:
      return "round concrete shaft with casing";
    case 4:
      return "round prestressed pile";
    case 5:
      return "square prestressed pile";
    case 6:
      return "octagonal prestressed pile";
    case 7:
      return "steel pipe pile";
    case 8:
      return "steel H or I section pile";
    case 9:
      return "steel AISC section pile";
    case 10:
      return "user-defined EI";
    default:
      return "nonlinear section";
  }
}

// Half the depth in the plane of bending of an elastic section (input
// dimension units), 0 when the input does not give it.
double elastic_half_depth(const CrossSection& cs, const SectionDimensions& g) {
  // Codes 2, 3, 4 and 6 share the external depth. Under code 5 (AISC), shape code 12 takes its
  // radius from the equivalent diameter when the diameter selector is nonzero, and otherwise from
  // the internal radius plus the wall thickness.
  switch (cs.elastic_type) {
    case 1:
      return g.equivalent_diameter / 2.0;  // the external diameter of a pipe
    case 2:
    case 3:
    case 4:
    case 6:
      return g.external_depth / 2.0;
    case 5:
      if (cs.shape.aisc_code == 12) {
        if (cs.shape.diameter_selector != 0) return g.equivalent_diameter / 2.0;
        // Example: internal diameter 10 and wall 0.5 give 5 + 0.5 = 5.5; if either is missing, 0
        // marks the depth as unknown.
        if (g.internal_diameter > 0.0 && cs.shape.wall_thickness > 0.0) {
          return g.internal_diameter / 2.0 + cs.shape.wall_thickness;
        }
        return 0.0;
      }
      return g.external_depth / 2.0;
    default:
      return 0.0;  // a general section has only an equivalent diameter
  }
}

double pipe_inertia(double D, double t) {
  const double d = D - 2.0 * t;
  return kPi / 64.0 * (std::pow(D, 4) - std::pow(d > 0.0 ? d : 0.0, 4));
}

// Two flanges of width b and thickness tf at the faces of depth d, joined by
// a web of thickness tw.
double flanged_inertia(double b, double d, double tf, double tw) {
  // The full rectangle b·d³ less the two voids beside the web, (b - tw)·(d - 2tf)³, all over 12;
  // flanges that meet leave no void. Example: b 10, d 10, tf 1, tw 1 gives (10000 - 9·512)/12 ≈
  // 449.33.
  const double inner = d - 2.0 * tf;
  return (b * d * d * d - (b - tw) * (inner > 0.0 ? inner * inner * inner : 0.0)) / 12.0;
}

}  // namespace

SectionGeometry section_geometry(const ProblemData& data, int n) {
  SectionGeometry g;
  // An index out of range returns the default geometry (elastic, all zeros) with only the reason
  // set.
  if (n < 1 || n > kMaxCrossSections) {
    g.no_modulus = "no cross section";
    return g;
  }
  const CrossSection& cs = data.cross_sections[n];
  const bool si = data.control.KUNIT == 2;
  // Only lengths are scaled; E and the yield stress pass through in the input's stress unit.
  const double to_length = si ? 1.0e-3 : 1.0;  // millimetres to metres in SI
  if (cs.nonlinear == 0) {
    g.type = elastic_type_name(cs.elastic_type);
    if (n <= kMaxElasticSections) {
      const ElasticStiffness& e = data.elastic[n];
      g.E = e.E_top;
      g.I_top = e.I_top;
      g.I_bottom = e.I_bot;
    }
    g.fibre_top = elastic_half_depth(cs, cs.top.geometry) * to_length;
    g.fibre_bottom = elastic_half_depth(cs, cs.bottom.geometry) * to_length;
    // A general or unknown type is reported first, then a shaped section lacking either half
    // depth. The negated comparisons also treat NaN as missing.
    if (cs.elastic_type == 0 || cs.elastic_type > 6) {
      g.no_modulus = "a general section gives no depth, only an equivalent diameter";
    } else if (!(g.fibre_top > 0.0) || !(g.fibre_bottom > 0.0)) {
      g.no_modulus = "the input gives no depth (or diameter) of the section";
    }
  } else {
    g.elastic = false;
    const int type = cs.nonlinear_type;
    g.type = nonlinear_type_name(type);
    // For type 9, an AISC code above 11 counts as a pipe and any other code as flanged; type 8 is
    // always flanged.
    const bool pipe = type == 7 || (type == 9 && cs.steel.aisc_code > 11);
    const bool flanged = type == 8 || (type == 9 && !pipe);
    if (pipe || flanged) {
      const double D10 = cs.dimensions.steel_pipe_diameter;
      const double t = cs.materials.steel_pipe_thickness;
      const double b = cs.dimensions.external_width, d = cs.dimensions.external_depth;
      const double tf = cs.dimensions.steel_flange_thickness;
      const double tw = cs.dimensions.steel_web_thickness;
      double I = 0.0;
      double c = 0.0;
      if (pipe && D10 > 0.0 && t > 0.0) {
        I = pipe_inertia(D10, t);
        c = D10 / 2.0;
      } else if (flanged && b > 0.0 && d > 0.0 && tf > 0.0 && tw > 0.0) {
        I = flanged_inertia(b, d, tf, tw);
        c = d / 2.0;
      }
      // SI example: 1 mm^4 becomes 1e-12 m^4, and a 100 mm fibre becomes 0.1 m.
      const double scale4 = to_length * to_length * to_length * to_length;
      g.I_top = g.I_bottom = I * scale4;
      g.fibre_top = g.fibre_bottom = c * to_length;
      g.E = cs.materials.steel_modulus;
      const double fy = cs.materials.steel_yield_strength;
      // A non-positive yield strength is stored as 0.
      g.yield_stress = fy > 0.0 ? fy : 0.0;
      if (!(c > 0.0)) g.no_modulus = "the input gives no complete dimensions of the steel";
    } else {
      g.no_modulus =
          "a concrete or user-defined section: its capacity is in its moment-curvature table";
    }
  }
  return g;
}

}  // namespace kestra::input
