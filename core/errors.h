// The three ways a run can end early. They are thrown where the condition is
// found (a reader, a depth lookup, a range check) and caught once, by the
// problem driver, which writes what is left to write and closes the files.
#pragma once

#include <stdexcept>
#include <string>

namespace kestra {

// A fatal input error: the input data file ends inside a record, a field does
// not hold a number of the right kind, or a file cannot be opened. The message
// names the file, the line, the field expected and what was found.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A check that ends the analysis through End of analysis ("END OF ANALYSIS"
// in the report and the iteration log, closing plot records, files closed).
// The message, if any, has already been written to the report.
class AnalysisEnd : public std::runtime_error {
 public:
  explicit AnalysisEnd(const std::string& why) : std::runtime_error(why) {}
};

// A run stop: the run ends at once after the stopping check's own message,
// with no end-of-analysis lines. code is the stop code (0 when the check
// gives none).
class RunStop : public std::runtime_error {
 public:
  RunStop(int stop_code, const std::string& why) : std::runtime_error(why), code(stop_code) {}
  int code;
};

}  // namespace kestra
