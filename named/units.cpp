#include "named/units.h"

namespace kestra::named {

namespace {
struct UnitNames {
  const char* suffix[2];
  const char* words[2];
};
constexpr UnitNames kNames[] = {
    {{"", ""}, {"", ""}},
    {{"in", "m"}, {"inches", "metres"}},
    {{"ft", "m"}, {"feet", "metres"}},
    {{"in", "mm"}, {"inches", "millimetres"}},
    {{"in", "mm"}, {"inches", "millimetres"}},
    {{"in2", "m2"}, {"square inches", "square metres"}},
    {{"in4", "mm4"}, {"inches to the fourth power", "millimetres to the fourth power"}},
    {{"psi", "kpa"}, {"lb/in2", "kN/m2"}},
    {{"pci", "kn_per_m3"}, {"lb/in3", "kN/m3"}},
    {{"lb", "kn"}, {"pounds", "kilonewtons"}},
    {{"lb_per_in", "kn_per_m"}, {"lb/in", "kN/m"}},
    {{"lb_in", "kn_m"}, {"lb-in", "kN-m"}},
    {{"lb_in_per_rad", "kn_m_per_rad"}, {"lb-in per radian", "kN-m per radian"}},
    {{"rad_per_in", "rad_per_m"}, {"radians per inch", "radians per metre"}},
    {{"deg", "deg"}, {"degrees", "degrees"}},
    {{"rad", "rad"}, {"radians", "radians"}},
    {{"percent", "percent"}, {"percent", "percent"}},
};
}  // namespace

std::string_view unit_suffix(Unit u, bool si) { return kNames[static_cast<int>(u)].suffix[si]; }
std::string_view unit_words(Unit u, bool si) { return kNames[static_cast<int>(u)].words[si]; }

bool is_unit_suffix(std::string_view text) {
  if (text.empty()) return false;
  for (const UnitNames& n : kNames) {
    if (text == n.suffix[0] || text == n.suffix[1]) return true;
  }
  return false;
}

std::string unit_key(std::string_view base, Unit u, bool si) {
  std::string key(base);
  if (u != Unit::kNone) {
    key += '_';
    key += unit_suffix(u, si);
  }
  return key;
}

}  // namespace kestra::named
