// Records of the plot file that the front end reads to draw its graphs.
#pragma once

#include "core/run_context.h"

namespace kestra::output {

// Loading records of the problem's earth pressure: the number of depth points
// written, then one record per written point (point 1, every k-th point
// after it and the last point; k is 6 in English and 4 in SI units when there
// are more than 50 points, else 1) with eight E12.5 fields: the depth, the
// pressure per unit length of wall that loads the stations (twice), and the
// soil part, uniform-surcharge part, envelope pressure, surcharge pressure and
// net water pressure of the point. Without depth points the count is 0.
void write_loading_records(RunContext& ctx);

// The record that marks a problem without soil springs: KUNIT and 0 curves.
void write_no_curves_record(RunContext& ctx);

// Closing records of a problem (after its end record) or of the run (after
// "END OF ANALYSIS"): the stage value, the station rows and the tie-backs of
// a successful analysis, or a single record beginning with 0 after a failed
// one. stage_value is NSTAGE, or 2 for a stage followed by an end record of 9.
void write_closing_records(RunContext& ctx, int stage_value);

}  // namespace kestra::output
