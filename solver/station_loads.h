// Earth pressure on the wall as concentrated loads at the stations.
//
// The depth-point tables carry the earth pressure on a fine depth grid: per
// point its depth and its load per station (pressure x width x DH). The loads
// are interpolated at the station depths j x DH and added to Q from station 1
// down to the station nearest the last depth point; station 0, at the top of
// the wall, never carries earth pressure.
#pragma once

#include <functional>
#include <vector>

#include "core/depth_points.h"
#include "core/model.h"

namespace kestra::solver {

// The earth-pressure load per station at every station 1..n_e, with n_e the
// station nearest the last depth point's depth: interpolated linearly between
// the depth points that bracket the station, the first point's value for a
// station above the first point, and for a station below the last point the
// value used for the station above it. Index j holds station j (index 0 is
// unused and 0); stations below max_station are not computed. Empty of
// stations when there is no depth point.
std::vector<double> earth_pressure_station_loads(const DepthPointTables& dp, double DH,
                                                 int max_station);

// Adds the earth-pressure loads to Q at stations 1..n_e. Stations 1 to
// skip_through receive nothing: with KEP 4 they are stations 1..n_s+1, which
// carry earth-pressure spring curves (and station n_s+1 neither) instead.
// A distribution that reaches below the last station of the grid (NI+3) is
// loaded down to NI+3 only; the check of the data beyond the wall tip then
// judges the loads below the tip like any other. Returns n_e, cut at the
// grid end (0 when there is no station to load).
int add_earth_pressure_loads(const DepthPointTables& dp, StationData& st, const ControlData& c,
                             int skip_through = 0);

// n_s: the station nearest the excavation level HW.
int excavation_station(const ControlData& c);

}  // namespace kestra::solver
