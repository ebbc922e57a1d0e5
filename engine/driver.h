// The problem driver: the body of one run. It reads the input data file
// problem by problem and calls every step of the analysis in its fixed order,
// writes the headings that separate problems and construction stages, and
// ends the run at "END OF ANALYSIS".
#pragma once

#include "core/run_context.h"

namespace kestra {

// Runs every problem of the input data file. Returns normally at End of
// analysis; a fatal input error (InputError) or a run stop (RunStop) passes
// through to the caller, which closes the files.
void run_problems(RunContext& ctx);

// The stage heading of the current problem (report or iteration log).
void write_stage_heading(TextOut& out, const RunState& st);

}  // namespace kestra
