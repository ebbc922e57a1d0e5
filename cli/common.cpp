#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "cli/cli.h"

namespace kestra::cli {

Clock report_clock() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (epoch == nullptr || *epoch == '\0') return {};
  char* end = nullptr;
  long long seconds = std::strtoll(epoch, &end, 10);
  if (*end != '\0') return {};
  return [seconds]() {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour,        tm.tm_min,     tm.tm_sec};
  };
}

std::string clock_text(const Clock& clock) {
  const LocalTime t = clock ? clock() : system_local_time();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  return buf;
}

int exit_status(const RunResult& result, const std::string& name) {
  return exit_status(result, name, std::cerr);
}

int exit_status(const RunResult& result, const std::string& name, std::ostream& err) {
  for (const ProblemResult& p : result.problems) {
    if (p.status == ProblemStatus::converged) continue;
    err << "kestra: " << name << ": problem " << p.index << " (" << p.title
        << "): " << to_string(p.status);
    if (!p.message.empty()) err << ": " << p.message;
    err << '\n';
  }
  const Outcome& outcome = result.outcome;
  switch (outcome.kind) {
    case OutcomeKind::completed:
      break;
    case OutcomeKind::input_error:
    case OutcomeKind::io_error:
      err << "kestra: " << outcome.message << '\n';
      break;
    case OutcomeKind::run_stop:
      err << "kestra: run stopped (stop code " << outcome.stop_code << "): " << outcome.message
          << '\n';
      break;
  }
  return result.exit_code();
}

}  // namespace kestra::cli
