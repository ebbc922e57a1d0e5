// Lateral pressure on the wall from loads on the backfill surface: point
// loads, line loads and strip loads, by the elastic solutions that depend on
// how far the load stands from the wall compared with the free height H.
//
// Notation of every function: H the free height (excavation depth), X the
// horizontal distance from the wall to the load (to the middle of a strip),
// z the depth below the level of the load, m = X/H and n = z/H. A load with
// m <= 0.4 stands close to the wall and takes the near formula.
#pragma once

#include <functional>

#include "core/run_context.h"
#include "core/model.h"

namespace kestra::pressure {

// Point load Q: 0.28 Q n^2 / (H^2 (0.16 + n^2)^3) near the wall,
// 1.77 Q m^2 n^2 / (H^2 (m^2 + n^2)^3) farther away.
double point_load_pressure(double Q, double X, double z, double H);

// Line load q: 0.203 q n / (H (0.16 + n^2)^2) near the wall,
// k q m^2 n / (H (m^2 + n^2)^2) farther away; k is 4/3.1416 for the pressure
// along the wall and 1.273 for the per-layer resultants.
double line_load_pressure(double q, double X, double z, double H, double k);
double line_far_factor();  // 4/3.1416

// Strip pressure p of width B: (2p/3.1416) (d - sin d cos(a1 + a2)) with
// a1 = atan((X + B/2)/z), a2 = atan((X - B/2)/z), d = a1 - a2.
double strip_load_pressure(double p, double X, double B, double z);

// The same strip load as the per-layer resultants write it: the angles from
// the ratios (m +- B/(2H))/n and the factor 0.6366 for 2/pi.
double strip_load_pressure_layer(double p, double X, double B, double z, double H);

// The current surcharge: one load of each kind at one distance. Filled from
// the single surcharge of the surface record and then, while the echo walks
// the surcharge list, from each entry in turn.
struct CurrentSurcharge {
  double X = 0.0;      // horizontal distance
  double point = 0.0;  // point load
  double line = 0.0;   // line load
  double strip = 0.0;  // strip pressure
  double B = 0.0;      // strip width
};

// The single surcharge of the surface record.
CurrentSurcharge single_surcharge(const SoilData& s);

// Loads one entry of the surcharge list into the current surcharge: its
// distance, its magnitude (without the factor) in the field of its type, 0 in
// the other two, and for a strip its width. An entry of unknown type leaves
// the current surcharge as it was.
void load_current(CurrentSurcharge& current, const Surcharge& entry);

// Summed lateral pressure of all listed surcharges at depth d below the top
// of the wall (force per area; the caller multiplies by the wall width). Each
// entry is evaluated on a grid of 200 depths over the wall length Lw, at the
// deepest grid depth above V + d; 0 when there is none, and 0 for an empty
// list.
double surcharge_pressure_at(const SoilData& s, double Lw, double d);

// True when the problem's free height is zero (below 1e-6) while the
// surcharge list has entries: their pressures cannot be formed then.
bool surcharges_need_free_height(const SoilData& s);

// Writes the message for a zero free height with listed surcharges and ends
// the analysis (AnalysisEnd).
[[noreturn]] void reject_zero_free_height(TextOut& report);

// KEP 1: adds the pressure of the listed surcharges, times the wall width WA,
// to the specified active earth pressure at every depth point (per length and
// per station). Nothing happens without listed surcharges; a zero free height
// with listed surcharges ends the analysis with a message.
// KEP 1 with surcharges: adds to every specified depth point the lateral
// pressure of the surcharges at its depth (surcharge_pressure(depth), force
// per area) times the wall width WA, both to the pressure per unit length
// and to the load per station, which becomes (pressure + surcharge x WA) x DH.
void add_surcharge_to_specified_pressure(DepthPointTables& dp, double WA, double DH,
                                         const std::function<double(double)>& surcharge_pressure);

void add_surcharge_to_specified(RunContext& ctx);

}  // namespace kestra::pressure
