// Kestra: analysis of flexible retaining walls (sheet-pile, soldier-pile and
// anchored walls) as a beam-column on nonlinear soil springs.
//
// The C++ interface runs one analysis from explicit file paths and returns
// how it ended. An Engine keeps the problem tables between its runs, as the
// front end's entry point does: a record group that a run omits is analysed
// with what the previous run of the same Engine stored. Independent Engines
// share nothing and may run in parallel threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#if defined(_WIN32)
#define KESTRA_API __declspec(dllexport)
#else
#define KESTRA_API __attribute__((visibility("default")))
#endif

namespace kestra {

// The six files of a run. The two scratch files carry generated p-y curves
// and the pressure distribution between the parts of the analysis.
struct RunPaths {
  std::string input;          // input data file (read)
  std::string report;         // report file
  std::string plot;           // plot file for the front end's graphs
  std::string log;            // iteration log
  std::string py_curves;      // scratch: generated p-y curves
  std::string pressure;       // scratch: pressure distribution
  std::string version = "";   // version text printed in the banner (first 12 characters)
};

// Local date and time printed in every problem's time-and-date block.
struct LocalTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
using Clock = std::function<LocalTime()>;

// The machine's local time.
KESTRA_API LocalTime system_local_time();

// How a run ended.
enum class OutcomeKind {
  completed,    // the run reached its end ("END OF ANALYSIS")
  input_error,  // a fatal input error: the message says where and what
  run_stop,     // a check stopped the run at once; stop_code says which
};

struct Outcome {
  OutcomeKind kind = OutcomeKind::completed;
  std::string message;  // one line; empty for a completed run
  int stop_code = 0;    // for run_stop: the stop code (0 when the check gives none)
};

struct RunState;

class KESTRA_API Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Analyse every problem of paths.input, writing the report, plot file and
  // iteration log. The date and time come from clock (the machine's local
  // time when empty).
  Outcome run(const RunPaths& paths, const Clock& clock = {});

  // The front end's call: read the names file NAMES.dat of the working
  // directory for the paths, then run.
  Outcome run_from_names_file(const Clock& clock = {});

 private:
  std::unique_ptr<RunState> state_;
};

}  // namespace kestra

// Guard codes of the entry point. The front end passes them by value; any
// other pair makes the call return 1 without reading or writing any file.
inline constexpr std::int32_t KESTRA_GUARD_CODE_1 = 20261214;
inline constexpr std::int32_t KESTRA_GUARD_CODE_2 = 73519;

// The front end's entry point: one call is one run, driven by NAMES.dat in
// the working directory. Returns 1 when the guard codes do not match, else 0
// once the run has ended, whatever the outcome of the analysis.
extern "C" KESTRA_API std::int32_t IKESTRA(std::int32_t guard1, std::int32_t guard2);
