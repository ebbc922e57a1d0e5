// Whole numbers taken from reals of the input: station numbers from depths,
// counts of depth steps from thicknesses. A real is range-checked before it
// becomes an int, so that no later sum, product or index of it can leave the
// int range: a depth of 1E+29 ft is refused with its field named, not turned
// into a station number that wraps around.
#pragma once

#include <optional>
#include <string_view>

#include "core/text_out.h"

namespace kestra {

// No station this far from the top of the wall can lie on any wall (the grid
// has at most 407 increments); the margin keeps the messages that name
// stations just outside the wall.
inline constexpr int kStationLimit = 100000;

// The nearest whole number of x (halves away from zero) when it lies within
// -limit .. limit; nothing for NaN or a value beyond.
std::optional<int> nint_within(double x, int limit);

// The station number nearest to `steps` (a depth over the increment
// length). Beyond kStationLimit the analysis ends with
// "ERROR -- <what> LIES MORE THAN 100000 INCREMENTS FROM THE TOP OF THE WALL".
int station_number(TextOut& report, double steps, std::string_view what);

}  // namespace kestra
