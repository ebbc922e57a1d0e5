// Envelopes over the stages of a wall: at every depth, the least and the
// greatest value that any of the chosen problems (construction stages and the
// long-term case) gives, and which problem gives it. A wall must be designed
// for the worst stage at each depth, not for the worst stage as a whole.
#pragma once

#include <vector>

#include "kestra/kestra.h"

namespace kestra {

// A quantity along the wall. The station quantities are those of
// StationResult; pressure_load is PressurePoint::load, the earth pressure
// per unit length that loads the wall.
enum class Quantity { deflection, slope, moment, shear, soil_reaction, pressure_load };

// "deflection", "slope", "moment", "shear", "soil_reaction", "pressure_load".
KESTRA_API const char* to_string(Quantity q);

// A quantity of one problem along the wall: depths increasing downward (a
// depth may appear twice where the quantity jumps), one value per depth.
struct Series {
  int problem = 0;  // ProblemResult::index
  std::vector<double> depth;
  std::vector<double> value;
};

struct EnvelopePoint {
  double depth = 0.0;
  double min = 0.0;
  double max = 0.0;
  int min_problem = 0;  // the problem that gives min (its index)
  int max_problem = 0;
};

struct Envelope {
  std::vector<int> problems;          // the problems it is taken over, in input order
  std::vector<EnvelopePoint> points;  // depth increasing downward
};

// The envelope of any series. Where every series has the same depths it is
// taken point by point; otherwise at the union of their depths, each series
// interpolated linearly between its own points and left out where the depth
// lies beyond its ends (a shorter wall says nothing below its tip). At a
// depth where a series jumps, both sides count. Non-finite values are left
// out. No series: an empty envelope.
KESTRA_API Envelope envelope(const std::vector<Series>& series);

// A quantity of one problem as a series, depths in the problem's depth unit
// (ft or m; pressure depths are converted from the grid's length unit). Empty
// for a problem without results of that quantity.
KESTRA_API Series series_of(const ProblemResult& problem, Quantity q);

// The envelope of a quantity over the problems of a run. `problems` lists
// the indices to take; empty takes every converged problem that has the unit
// system of the first converged one. Problems that did not converge have no
// results and are never taken. Depths in the depth unit (ft or m), values in
// the units of the results (per analysed wall element).
KESTRA_API Envelope stage_envelope(const RunResult& result, Quantity q,
                                   const std::vector<int>& problems = {});

}  // namespace kestra
