#include "solver/station_loads.h"

#include <algorithm>

#include "core/fortran_format.h"

namespace kestra::solver {

std::vector<double> earth_pressure_station_loads(const DepthPointTables& dp, double DH,
                                                 int max_station) {
  const int n = dp.points;
  std::vector<double> loads(1, 0.0);
  if (n < 1) return loads;
  const int n_e = std::min(fmt::nint(dp.at(dp::kDepth, n) / DH), max_station);
  if (n_e < 1) return loads;
  loads.resize(static_cast<std::size_t>(n_e) + 1, 0.0);

  double previous = dp.at(dp::kLoad, n);  // below the last point with no station above it
  for (int j = 1; j <= n_e; ++j) {
    const double z = static_cast<double>(j) * DH;
    double a = previous;
    if (z <= dp.at(dp::kDepth, 1)) {
      a = dp.at(dp::kLoad, 1);
    } else {
      for (int i = 2; i <= n; ++i) {
        const double z1 = dp.at(dp::kDepth, i);
        if (z1 < z) continue;
        // z lies in (z0, z1]: the point before i is above the station.
        const double z0 = dp.at(dp::kDepth, i - 1);
        const double a0 = dp.at(dp::kLoad, i - 1);
        const double a1 = dp.at(dp::kLoad, i);
        a = a0 + (a1 - a0) * (z - z0) / (z1 - z0);
        break;
      }
    }
    loads[static_cast<std::size_t>(j)] = a;
    previous = a;
  }
  return loads;
}

int add_earth_pressure_loads(const DepthPointTables& dp, StationData& st, const ControlData& c,
                             int skip_through) {
  const int grid_end = std::min(c.NI + 3, StationTable<double, kStationEntries>::last_station);
  const std::vector<double> loads = earth_pressure_station_loads(dp, c.DH, grid_end);
  const int last = static_cast<int>(loads.size()) - 1;
  for (int j = std::max(1, skip_through + 1); j <= last; ++j) {
    st.Q[j] += loads[static_cast<std::size_t>(j)];
  }
  return std::max(last, 0);
}

int excavation_station(const ControlData& c) { return fmt::nint(c.HW / c.DH); }

}  // namespace kestra::solver
