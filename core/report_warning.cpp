#include "core/report_warning.h"

#include <cstdio>
#include <utility>

namespace kestra {

void write_warning_block(TextOut& report, std::initializer_list<std::string> lines,
                         std::string summary) {
  report.empty();
  report.line(std::string(29, ' ') + "**** WARNING ****");
  for (const std::string& line : lines) report.line(std::string(5, ' ') + line);
  report.warning(std::move(summary));
}

std::string plain_number(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", value);
  return buf;
}

}  // namespace kestra
