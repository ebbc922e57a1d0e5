// The unit of each named value: the key of a value carries its unit as a
// suffix (excavation_depth_in, excavation_depth_m), always the unit in which
// the classic records give it, so that no value is ever converted.
#pragma once

#include <string>
#include <string_view>

namespace kestra::named {

enum class Unit {
  kNone,
  kGrid,        // in | m: grid, deflections, soil depths and widths
  kDepth,       // ft | m: wall sections and tie-backs
  kSection,     // in | mm: cross-section dimensions
  kSurcharge,   // in | mm: distances of the listed surcharges
  kArea,        // in2 | m2
  kInertia,     // in4 | mm4
  kStress,      // psi | kpa
  kUnitWeight,  // pci | kn_per_m3
  kForce,       // lb | kn
  kLineLoad,    // lb_per_in | kn_per_m
  kMoment,      // lb_in | kn_m
  kRotation,    // lb_in_per_rad | kn_m_per_rad
  kCurvature,   // rad_per_in | rad_per_m
  kDegrees,     // deg
  kRadians,     // rad
  kPercent,     // percent
};

// The key suffix of a unit ("" for kNone).
std::string_view unit_suffix(Unit u, bool si);
// The unit in words, for messages and the schema ("inches", "kN/m").
std::string_view unit_words(Unit u, bool si);
// Whether text is the key suffix of some unit, in either system ("ft", "kpa").
bool is_unit_suffix(std::string_view text);
// The key of a value: base, an underscore and the suffix.
std::string unit_key(std::string_view base, Unit u, bool si);

}  // namespace kestra::named
