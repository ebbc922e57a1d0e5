// One whole analysis of an input data text held in memory, with every output
// kept in memory, and the checks that any run must pass whatever its input:
// the fuzzing harness and the regression tests of the inputs it found share
// them.
#pragma once

#include <cstddef>
#include <string>

namespace kestra::fuzz {

// Runs the input text through a fresh Engine, its scratch texts in memory
// too. Returns an empty string when the run
// behaved, else a description of the first fault found: a non-finite number
// in the results of a problem reported as converged or in the plot file, an
// exit status that does not match the outcome.
std::string run_whole_analysis(const std::string& input);

}  // namespace kestra::fuzz
