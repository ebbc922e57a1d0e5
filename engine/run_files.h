// The run files: the names file that lists them, and the two blocks that open
// every problem in the report (the title block with the banner and the file
// names, and the time-and-date block).
#pragma once

#include <iosfwd>
#include <string>

#include "core/run_state.h"
#include "core/text_out.h"
#include "kestra/kestra.h"

namespace kestra {

inline constexpr const char* kNamesFile = "NAMES.dat";

// Reads the names file into the run strings: record 1 (first 12 characters)
// the version text, records 2 to 4 reserved, records 5 to 10 the six paths.
// A record among 5 to 10 that cannot be read stops the reading there, and
// the two-line message goes to err; a record missing at the end of the file
// leaves its path as it was. Records 1 to 4 must be there: their absence is
// a fatal input error (kestra::InputError).
void read_names_file(std::istream& in, RunStrings& strings, std::ostream& err);

// The parts of a path as the title block prints them.
struct PathParts {
  std::string drive;      // "C:" or empty
  std::string directory;  // up to and including the last separator
  std::string name;       // file name without its extension
  std::string extension;  // with its dot, at most 5 characters
};
PathParts split_path(const std::string& path);

// Title block: banner and the names of the input, report and plot files.
void write_title_block(TextOut& report, const RunStrings& strings);

// Time-and-date block.
void write_time_block(TextOut& report, const LocalTime& now);

}  // namespace kestra
