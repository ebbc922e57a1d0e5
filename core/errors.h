// The three ways a run can end early. They are thrown where the condition is
// found (a reader, a depth lookup, a range check) and caught once, by the
// problem driver, which writes what is left to write and closes the files.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace kestra {

// A fatal input error: the input data file ends inside a record, a field does
// not hold a number of the right kind, or a file cannot be opened. The message
// names the file, the line, the field expected and what was found.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  InputError(const std::string& message, std::string file_name, int line_number,
             std::string field_name)
      : std::runtime_error(message),
        file(std::move(file_name)),
        line(line_number),
        field(std::move(field_name)) {}
  // Where it was found, when known: the file, its line (from 1; 0 unknown)
  // and the field that was expected (empty when none).
  std::string file;
  int line = 0;
  std::string field;
};

// An output file that could not be written (or completed): the disk is
// full, the file system went away, a file could not be created.
class OutputError : public std::runtime_error {
 public:
  explicit OutputError(std::string file_path)
      : std::runtime_error("OUTPUT ERROR -- the file \"" + file_path + "\" could not be written"),
        path(std::move(file_path)) {}
  std::string path;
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
