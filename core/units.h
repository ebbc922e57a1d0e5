// Unit labels of the report, chosen once per problem from the unit system:
// English (inches, feet, pounds), SI (metres, millimetres for section
// dimensions, kilonewtons) or a neutral set (L, F) for any other unit code.
#pragma once

#include <string>

namespace kestra {

struct UnitLabels {
  std::string length = "   ";         // 3 characters: " IN", "  M", "  L"
  std::string force = "    ";         // 4 characters: " LBS", "  KN", "   F"
  std::string length_short = "  ";    // 2 characters: "IN", " M", " L"
  std::string force_short = "   ";    // 3 characters: "LBS", " KN", "  F"
  std::string depth = "        ";     // 8 characters, printed as its first 3
  std::string depth_short = "        ";  // 8 characters, printed as its first 2
  std::string section_dim = "  ";     // 2 characters: "IN", "MM", " L"
  std::string section_force = "   ";  // 3 characters: "LBS", " KN", "  F"

  // Fixed pieces of composite units such as LBS-IN**2.
  static constexpr const char* slash = "/";
  static constexpr const char* hyphen = "-";
  static constexpr const char* power = "**";
  static constexpr const char* two = "2";
  static constexpr const char* three = "3  ";
  static constexpr const char* four = "4";
  static constexpr const char* rad = "RAD";

  std::string depth3() const { return depth.substr(0, 3); }
  std::string depth2() const { return depth_short.substr(0, 2); }
};

// sign > 0: English; sign < 0: SI; 0: the neutral set.
UnitLabels unit_labels(int sign);

// The label routine's argument for a unit code: +1 English, -1 SI, 0 other.
int unit_sign(int KUNIT);

}  // namespace kestra
