// Pieces of the earth-pressure report shared by its blocks: the framed
// banners, the unit labels composed from the pieces of the unit system, and
// the conversion of depths to the report's depth unit.
#pragma once

#include <string>
#include <string_view>

#include "core/text_out.h"
#include "core/units.h"

namespace kestra::pressure {

inline const std::string kIndent6(6, ' ');

// Three lines indented 6: a rule of 50 asterisks, the framed caption, the rule.
inline void banner(TextOut& out, std::string_view caption) {
  const std::string rule = kIndent6 + std::string(50, '*');
  out.line(rule);
  out.line(kIndent6 + std::string(caption));
  out.line(rule);
}

// Force per length ("LBS/IN"), 7 characters.
inline std::string force_per_length(const UnitLabels& u) {
  return u.force + UnitLabels::slash + u.length_short;
}

// Force per length squared (" LBS/IN**2"), 10 characters.
inline std::string force_per_area(const UnitLabels& u) {
  return force_per_length(u) + UnitLabels::power + UnitLabels::two;
}

// Force per length cubed (" LBS/IN**3  ").
inline std::string force_per_volume(const UnitLabels& u) {
  return force_per_length(u) + UnitLabels::power + UnitLabels::three;
}

// A depth of the grid's length unit in the report's depth unit: feet in
// English units (inches / 12), unchanged otherwise.
inline double report_depth(double depth, int KUNIT) { return KUNIT == 1 ? depth / 12.0 : depth; }

}  // namespace kestra::pressure
