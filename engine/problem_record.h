// The problem's result as data: the driver fills the current ProblemResult
// of the run state step by step, from the same tables and values that the
// report and the plot file are written from.
#pragma once

#include "core/run_state.h"
#include "solver/iteration.h"
#include "solver/results.h"

namespace kestra {

// The names of the units of a unit system (KUNIT 1 English, 2 SI, any other
// code the neutral names).
UnitNames unit_names(int KUNIT);

// A new record for the problem that begins; the report's warnings go to it.
ProblemResult& begin_problem_record(RunState& st, TextOut& report);

// Title, stage heading and units, once both control records are read.
void record_identity(ProblemResult& pr, const RunState& st);

// The earth-pressure distribution that loads the wall (the depth-point
// tables as read back), when the problem has one.
void record_pressure(ProblemResult& pr, const DepthPointTables& dp);

// The spring curves of the curve table, as the iteration uses them.
void record_springs(ProblemResult& pr, const ProblemData& data);

// What the problem was given (wall, supports, tie-backs, held points,
// soil), once its input is complete.
void record_input(ProblemResult& pr, const ProblemData& data);

// The wall sections as analysed,
// with what their cross sections tell about bending stress, and the design
// trial it belongs to.
void record_wall(ProblemResult& pr, const RunState& st);

// The outcome of the iteration and, for a converged one, its results.
void record_solution(ProblemResult& pr, const solver::SolutionSummary& s,
                     const solver::WallResults* r, const ProblemData& data);

}  // namespace kestra
