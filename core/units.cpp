#include "core/units.h"

namespace kestra {

UnitLabels unit_labels(int sign) {
  UnitLabels u;
  if (sign > 0) {
    u.length = " IN";
    u.force = " LBS";
    u.length_short = "IN";
    u.force_short = "LBS";
    u.depth = " FT     ";
    u.depth_short = "FT      ";
    u.section_dim = "IN";
    u.section_force = "LBS";
  } else if (sign < 0) {
    u.length = "  M";
    u.force = "  KN";
    u.length_short = " M";
    u.force_short = " KN";
    u.depth = "  M     ";
    u.depth_short = " M      ";
    u.section_dim = "MM";
    u.section_force = " KN";
  } else {
    u.length = "  L";
    u.force = "   F";
    u.length_short = " L";
    u.force_short = "  F";
    u.depth = "  L     ";
    u.depth_short = " L      ";
    u.section_dim = " L";
    u.section_force = "  F";
  }
  return u;
}

int unit_sign(int KUNIT) {
  if (KUNIT == 1) return 1;
  if (KUNIT == 2) return -1;
  return 0;
}

}  // namespace kestra
