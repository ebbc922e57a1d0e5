// What every step of a run works with: the run state and the open files.
// Passed by reference to each step of the problem driver.
#pragma once

#include "core/diagnostics.h"
#include "core/run_state.h"
#include "core/text_out.h"
#include "core/list_reader.h"
#include "kestra/kestra.h"

namespace kestra {

struct RunContext {
  RunState& state;
  ListReader& in;
  TextOut& report;
  TextOut& plot;
  TextOut& log;
  const Clock& clock;
  // Where messages meant for standard error go (null: dropped).
  std::ostream* diagnostics = nullptr;

  std::ostream& err() { return diagnostics != nullptr ? *diagnostics : discard_stream(); }
  ProblemData& data() { return state.data; }
  ControlData& control() { return state.data.control; }
  const UnitLabels& labels() const { return state.labels; }
};

}  // namespace kestra
