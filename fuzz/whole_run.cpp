#include "whole_run.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "kestra/kestra.h"

namespace kestra::fuzz {

namespace {

// A whitespace-separated token as the formatter writes numbers: a sign,
// digits with an optional point, then an optional exponent (E+01, or +100
// when three digits leave no room for the letter).
bool is_number(std::string_view t) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i - from;
  };
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < t.size() && t[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i == t.size()) return true;
  if (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd') ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  return digits() > 0 && i == t.size();
}

// The first token of the text that is not a number, if any.
std::string first_non_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const std::size_t from = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > from && !is_number(text.substr(from, i - from))) {
      return std::string(text.substr(from, i - from));
    }
  }
  return {};
}

// The RESULTS blocks of a report: from each RESULTS heading to what follows
// the tables.
std::string results_blocks(const std::string& report) {
  std::string blocks;
  for (std::size_t at = report.find("\n     RESULTS\n"); at != std::string::npos;
       at = report.find("\n     RESULTS\n", at + 1)) {
    // The block ends where the next problem's title block, a message or the
    // end of the analysis begins (a message may quote the input as written).
    std::size_t end = std::string::npos;
    for (const char* next : {"\n     =====", "\nINPUT ERROR", "\n     END OF ANALYSIS",
                             "\n     ERROR", "\nOUTPUT ERROR"}) {
      end = std::min(end, report.find(next, at + 1));
    }
    blocks += report.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
  return blocks;
}

// A word that the formatter prints for a number that is not finite.
bool has_non_finite_word(const std::string& text) {
  for (const char* word : {" NaN", " Inf", " -Inf", "-NaN", " Infinity", " -Infinity"}) {
    if (text.find(word) != std::string::npos) return true;
  }
  return false;
}

bool finite(const StationResult& s) {
  for (double v :
       {s.depth, s.deflection, s.slope, s.moment, s.shear, s.soil_reaction, s.net_force, s.ei}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace

std::string run_whole_analysis(const std::string& input) {
  RunPaths paths;
  paths.input = "fuzz.dat";
  paths.input_text = input;
  paths.version = "fuzz";
  RunOptions options;
  options.keep_text = true;
  Engine engine;
  const RunResult r = engine.run(
      paths, [] { return LocalTime{2026, 1, 2, 3, 4, 5}; }, options);

  for (const ProblemResult& p : r.problems) {
    if (p.status != ProblemStatus::converged) continue;
    for (const StationResult& s : p.stations) {
      if (!finite(s)) {
        return "problem " + std::to_string(p.index) +
               " converged with a non-finite result at station " + std::to_string(s.station);
      }
    }
  }
  if (has_non_finite_word(results_blocks(r.report_text))) {
    return "the results in the report hold a number that is not finite";
  }
  if (const std::string bad = first_non_number(r.plot_text); !bad.empty()) {
    return "the plot file holds \"" + bad.substr(0, 40) + "\", which is not a number";
  }
  const int code = r.exit_code();
  if (r.outcome.kind == OutcomeKind::completed &&
      (code == 0) != (r.status == ProblemStatus::converged)) {
    return "exit status " + std::to_string(code) + " does not match the problems' status";
  }
  if (r.outcome.kind == OutcomeKind::io_error) return "an in-memory run reported an output error";
  return {};
}

}  // namespace kestra::fuzz
