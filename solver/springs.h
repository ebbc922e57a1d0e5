// Earth-pressure springs above the excavation (KEP 4).
//
// Instead of a fixed earth pressure, the retained soil acts on every station
// from station 1 down to the excavation level through a six-point curve of
// pressure against the wall's deflection: the passive pressure when the wall
// is pushed into the soil (negative deflections), the at-rest pressure at
// zero deflection and the active pressure when the wall moves away from it.
// The curves take the place of user-specified p-y curves, ahead of the
// curves generated for the soil below the excavation.
//
// The loads of the stations below are added as usual, skipping the stations
// that carry springs and the one below them:
//   solver::add_earth_pressure_loads(dp, stations, control, solver::excavation_station(control) + 1);
#pragma once

#include "core/run_context.h"
#include "core/model.h"

namespace kestra::solver {

// One earth-pressure spring curve, in ascending deflection.
struct SpringCurve {
  double y[6] = {0, 0, 0, 0, 0, 0};
  double p[6] = {0, 0, 0, 0, 0, 0};
};

// The curve at depth z from the pressures times width at that depth: pa
// active (with surcharges), pp passive and p0 at rest; k the modulus of
// subgrade reaction (already truncated), WSPC the width one wall element
// represents, b_ref the reference width (12 in, 0.3048 m) and r the width
// ratio WA/WP. A continuous wall (r below 1.1) scales the characteristic
// deflections by b_ref, spaced elements by WSPC. The deflection toward the
// soil y0 carries p0 + k z WSPC / 10667, or 1.5 p0 when that exceeds the
// passive pressure or does not exceed p0.
SpringCurve earth_pressure_spring(double pa, double pp, double p0, double k, double z,
                                  double WSPC, double b_ref, double r, int KUNIT);

// The user soil layer whose KPY applies at depth z below the top of the wall:
// the layer that contains z, a depth on a boundary belonging to the layer
// above it. 0 when z lies below the deepest layer.
int spring_layer(const SoilData& s, double z);

// Builds the curves of stations 1..n_s, n_s the station nearest HW, into the
// curve table (6 points, chained, p as pressure x width, not yet x DH) and
// into the tables that carry user curves to the p-y curve generation; NUPY
// becomes n_s and the width ratio max(1, WA/WP) is kept for the generation.
// An excavation below the wall tip, more curves than the curve table holds
// or a missing pressure distribution ends the analysis with a message.
void build_earth_pressure_springs(RunContext& ctx);

}  // namespace kestra::solver
