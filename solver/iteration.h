// The nonlinear iteration of one problem: the wall is solved again and again,
// every p-y curve replaced by the straight line of the curve segment in which
// its station's current deflection lies, and the EI of nonlinear sections
// updated from the current curvature, until two successive solutions agree
// within the closure tolerance TOL. It stops early when a deflection exceeds
// YMAX, damps an iteration that alternates between two states by blending,
// and writes one monitoring row per iteration to the iteration log.
#pragma once

#include <span>
#include <vector>

#include "core/text_out.h"
#include "core/model.h"
#include "solver/results.h"
#include "kestra/result.h"

namespace kestra::solver {

struct SolutionSummary {
  IterationOutcome outcome = IterationOutcome::converged;
  int iterations = 0;  // the count the report shows
  int exceeded = 0;    // stations beyond YMAX when the deflection limit stopped it
  // Soil reaction per unit length of the last p-y update, stations -3..NI+3.
  std::vector<double> soil_reaction;
  // One record per iteration, as the iteration log shows them.
  std::vector<IterationRecord> history;
  // The transverse loads and springs the last linear solution stood on: Q
  // and S with the soil springs of the last p-y update added (stations
  // -3..NI+3). The reactions of the held points come from them.
  std::vector<double> working_Q, working_S;
};

// Runs the whole iteration of the problem in `data` (station tables, curve
// table and sections complete). The final deflections are left in
// data.stations.w and the final EI in data.stations.EI.
SolutionSummary iterate(ProblemData& data, TextOut& report, TextOut& log);

// The straight line of a p-y curve at deflection y: its slope k, its value
// p(y) and its intercept p0 at y = 0. Beyond either end of the curve its end
// segment is extended while it rises away from zero; one that falls toward
// zero gives way to the end value, level, so that no curve changes sign
// beyond its points.
struct CurveLine {
  double k = 0.0;
  double p = 0.0;
  double p0 = 0.0;
};
CurveLine curve_line(const Curve& curve, double y);

// Adds the soil springs of the curve table, linearised at the deflections w,
// to the working spring Sw and load Qw and sets the soil reaction per unit
// length (all station tables of NI+7 entries from station -3). Chained curves
// are interpolated between their stations with half weight at the ends of a
// chain; a curve that is not chained, or a chained one with no curve to pair
// with, acts alone at its station. Soil below the tip is left out. Curves
// out of station order write "ERROR STOP -- STATIONS NOT IN ORDER" to the
// report and throw AnalysisEnd.
void add_soil_springs(const ProblemData& data, std::span<const double> w, std::span<double> Qw,
                      std::span<double> Sw, std::span<double> soil, TextOut& report);

// Blending weight of the c-th blending (c from 0) of an alternating
// iteration: 0.5, 0.25, 0.75, 0.125, 0.375, ... the midpoints of ever finer
// halvings of the interval (0, 1).
double blending_weight(int c);

}  // namespace kestra::solver
