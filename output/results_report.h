// The results of one solved problem in the report: the RESULTS heading with
// the iteration count, then either the warning of a failed iteration (also
// written to the iteration log) or the per-station results table followed by
// the restraint, tie-back and node-reaction tables that the problem has.
#pragma once

#include "core/text_out.h"
#include "core/units.h"
#include "core/model.h"
#include "solver/iteration.h"
#include "solver/results.h"

namespace kestra::output {

// Writes the results of one solved problem; returns true when the analysis
// failed (deflection limit, not closed, or not finite: a converged solution
// whose results hold a number that is not finite fails too, with the
// SOLUTION NOT FINITE warning). A converged solution also fills
// the results store (stations 0..NI+1 and the tie-back forces) and each
// tie-back's computed force (the force per tie-back).
// The results it computed are also handed back through *computed when
// given (left as they were after a failed iteration).
bool write_results(const solver::SolutionSummary& s, ProblemData& data, ResultsStore& store,
                   TextOut& report, TextOut& log, const UnitLabels& u,
                   solver::WallResults* computed = nullptr);

// The tables themselves, for results already computed.
void write_station_table(TextOut& report, const solver::WallResults& r, const UnitLabels& u);
void write_restraint_table(TextOut& report, const solver::WallResults& r, const UnitLabels& u);
void write_tie_back_table(TextOut& report, const solver::WallResults& r, const UnitLabels& u);
void write_node_table(TextOut& report, const solver::WallResults& r, const UnitLabels& u);
// The force and couple that each held point exerts on the wall.
void write_held_table(TextOut& report, const solver::WallResults& r, const UnitLabels& u);

}  // namespace kestra::output
