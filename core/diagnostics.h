// Messages meant for the standard error stream (progress counts, the
// warnings some checks print before they stop the run) go to one sink that
// the caller owns: the front end's entry point passes the process's standard
// error, other callers a stream of their own. Without a sink they are
// dropped.
#pragma once

#include <ostream>

namespace kestra {

// A stream that accepts and drops everything.
std::ostream& discard_stream();

}  // namespace kestra
