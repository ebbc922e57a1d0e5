#include "core/whole_numbers.h"

#include <cmath>
#include <string>

#include "core/analysis_end.h"

namespace kestra {

std::optional<int> nint_within(double x, int limit) {
  if (!(std::fabs(x) <= static_cast<double>(limit))) return std::nullopt;
  return static_cast<int>(std::round(x));
}

int station_number(TextOut& report, double steps, std::string_view what) {
  if (const std::optional<int> n = nint_within(steps, kStationLimit)) return *n;
  end_analysis(report, "     ERROR -- " + std::string(what) + " LIES MORE THAN " +
                           std::to_string(kStationLimit) + " INCREMENTS FROM THE TOP OF THE WALL");
}

}  // namespace kestra
