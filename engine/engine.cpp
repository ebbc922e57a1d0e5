// The engine's entry: Engine::run opens the run files, hands over to the
// problem driver and maps the way the run ended to an Outcome; IKESTRA is the
// front end's call, a thin layer over one process-wide Engine.
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>

#include "engine/driver.h"
#include "core/errors.h"
#include "engine/run_files.h"
#include "core/run_state.h"
#include "kestra/kestra.h"

namespace kestra {

LocalTime system_local_time() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

Engine::Engine() : state_(std::make_unique<RunState>()) {}
Engine::~Engine() = default;

namespace {

// The run's files, closed in the order report, input, plot, log.
struct OpenFiles {
  std::ifstream input;
  TextOut report, plot, log;

  void close() {
    report.close();
    if (input.is_open()) input.close();
    plot.close();
    log.close();
  }
};

Outcome run_with_strings(RunState& state, const Clock& clock) {
  const RunStrings& s = state.strings;
  OpenFiles files;
  files.input.open(s.input, std::ios::in | std::ios::binary);
  const bool input_open = files.input.is_open();
  if (!files.report.open(s.report)) {
    return Outcome{OutcomeKind::input_error,
                   "INPUT ERROR -- the report file \"" + s.report + "\" cannot be written", 0};
  }
  const bool plot_ok = files.plot.open(s.plot);
  const bool log_ok = files.log.open(s.log);

  Outcome outcome;
  auto fail = [&](const std::string& message) {
    files.report.end_line();
    files.report.line(message);
    outcome = Outcome{OutcomeKind::input_error, message, 0};
  };
  if (!input_open) {
    fail("INPUT ERROR -- the input data file \"" + s.input + "\" cannot be opened");
  } else if (!plot_ok || !log_ok) {
    fail("INPUT ERROR -- the " + std::string(!plot_ok ? "plot file \"" + s.plot
                                                       : "iteration log \"" + s.log) +
         "\" cannot be written");
  } else {
    ListReader reader(files.input, s.input);
    RunContext ctx{state, reader, files.report, files.plot, files.log, clock};
    try {
      run_problems(ctx);
    } catch (const InputError& e) {
      fail(e.what());
    } catch (const StorageOverflow& e) {
      fail(std::string("INPUT ERROR -- ") + e.what());
    } catch (const RunStop& e) {
      files.report.end_line();
      outcome = Outcome{OutcomeKind::run_stop, e.what(), e.code};
    } catch (const std::exception& e) {
      fail(std::string("INTERNAL ERROR -- the analysis could not go on: ") + e.what());
    }
  }
  state.depth_points.release();
  files.close();
  return outcome;
}

}  // namespace

Outcome Engine::run(const RunPaths& paths, const Clock& clock) {
  RunStrings& s = state_->strings;
  s.version = paths.version.substr(0, 12);
  s.version.resize(12, ' ');
  s.input = paths.input;
  s.report = paths.report;
  s.plot = paths.plot;
  s.log = paths.log;
  s.py_curves = paths.py_curves;
  s.pressure = paths.pressure;
  return run_with_strings(*state_, clock);
}

Outcome Engine::run_from_names_file(const Clock& clock) {
  std::ifstream names(kNamesFile, std::ios::in | std::ios::binary);
  if (!names.is_open()) {
    std::cerr << " PLEASE CREATE AN INPUT DATA FILE AND SAVE IT\n";
    std::cerr << " BEFORE COMPUTATION.  TRY IT AGAIN!\n";
    return Outcome{OutcomeKind::input_error,
                   std::string("INPUT ERROR -- the names file ") + kNamesFile +
                       " cannot be opened in the working directory",
                   0};
  }
  try {
    read_names_file(names, state_->strings, std::cerr);
  } catch (const InputError& e) {
    return Outcome{OutcomeKind::input_error, e.what(), 0};
  }
  names.close();
  return run_with_strings(*state_, clock);
}

}  // namespace kestra

extern "C" KESTRA_API std::int32_t IKESTRA(std::int32_t guard1, std::int32_t guard2) {
  if (guard1 != KESTRA_GUARD_CODE_1 || guard2 != KESTRA_GUARD_CODE_2) return 1;
  // The front end's engine lives as long as the process, so that the tables of
  // one run are there for the next.
  static kestra::Engine engine;
  static std::mutex one_run_at_a_time;
  std::lock_guard<std::mutex> lock(one_run_at_a_time);
  try {
    kestra::Outcome outcome = engine.run_from_names_file();
    if (outcome.kind != kestra::OutcomeKind::completed) std::cerr << outcome.message << '\n';
  } catch (...) {
    // Nothing may escape to the front end.
  }
  return 0;
}
