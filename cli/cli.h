// The kestra command: one function per sub-command, sharing the helpers
// below. Each returns the process exit status.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "kestra/design.h"
#include "kestra/kestra.h"

namespace kestra::cli {

using Args = std::vector<std::string>;

inline constexpr const char* kNamesFileName = "NAMES.dat";

// Exit statuses of the command (README).
inline constexpr int kExitOk = 0;
inline constexpr int kExitInputError = 1;
inline constexpr int kExitRunStop = 2;
inline constexpr int kExitUsage = 3;
inline constexpr int kExitProblemFailed = 4;
inline constexpr int kExitOutputError = 5;

// The date and time of the report: SOURCE_DATE_EPOCH when set, so that a
// report can be reproduced byte for byte; else the machine's local time.
Clock report_clock();

// Prints the one-line reason of a run that did not end normally, and one
// line per problem that did not converge, to standard error, and returns the
// exit status of the run. `name` names the input in those lines.
int exit_status(const RunResult& result, const std::string& name);
// The same, with the lines written to err.
int exit_status(const RunResult& result, const std::string& name, std::ostream& err);

// A usage error: the message, and where the usage is, on standard error.
int usage_error(const std::string& message);

// INPUT [-o OUTPUT]: one input and at most one output, in any order.
// Returns kExitOk or the usage error's status.
int parse_input_and_output(const Args& args, std::string& input, std::string& output);

// Writes text to path; false (with a message on standard error that says
// why, when the folder is the reason) when it cannot be written completely.
bool write_checked(const std::filesystem::path& path, const std::string& text);

// Why a path cannot serve as an input file (want_folder false) or an output
// folder (true), as the file system says it; empty when it can. Never
// throws: a symbolic-link loop or a name too long is an answer too.
std::string path_problem(const std::filesystem::path& path, bool want_folder);

// The options of the design commands.
struct DesignRequest {
  std::string input;
  std::string out_dir;
  double target = 0.0;        // embed: the factor of safety to reach
  double yield_stress = 0.0;  // --fy: for the utilisation of the section
  SearchOptions search;
};
// INPUT [-o DIR] [--jobs N] [--fy FY] [--upper F], and --fos F when
// `needs_target`. Returns kExitOk or the usage error's status.
int parse_design_args(const Args& args, DesignRequest& request, bool needs_target);
// The input must exist and the output folder too.
int check_design_paths(const DesignRequest& request);
// The input of a design command: a named input (.toml) is handed over as
// the classic records it stands for, as `kestra run` does. Returns kExitOk,
// or kExitInputError after its message on standard error.
int design_input(const DesignRequest& request, DesignInput& input);
// DIR/STEM + suffix (DIR: beside INPUT by default).
std::filesystem::path output_path(const DesignRequest& request, const std::string& suffix);

// kestra run INPUT... [-j N] [-o DIR] [--csv] [--keep-scratch DIR] ...
int run_command(const Args& args);
// kestra fos INPUT
int fos_command(const Args& args);
// kestra embed INPUT --fos F
int embed_command(const Args& args);
// kestra convert INPUT [-o OUTPUT]: classic records <-> named input (.toml).
int convert_command(const Args& args);
// kestra check INPUT: validate without analysing.
int check_command(const Args& args);

// Whether a path names a named input (.toml).
bool is_toml_path(const std::string& path);
// A whole file; false when it cannot be read.
bool read_text_file(const std::string& path, std::string& text);
// The same, with a message on standard error that says why it cannot.
bool read_input_file(const std::string& path, std::string& text);

// kestra html STEM.json [-o FILE]
int html_command(const Args& args);

// The date and time of the report clock as "YYYY-MM-DD HH:MM".
std::string clock_text(const Clock& clock);
// A date and time as "2026-03-07 09:05".
std::string time_text(const LocalTime& t);

// kestra (no arguments): the files named by NAMES.dat in the working folder.
int names_file_command();

}  // namespace kestra::cli
