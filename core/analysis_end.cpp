#include "core/analysis_end.h"

#include <string>

#include "core/errors.h"

namespace kestra {

void end_analysis(TextOut& report, std::initializer_list<std::string_view> lines) {
  report.empty(2);
  for (std::string_view l : lines) report.line(l);
  std::string_view first = lines.size() > 0 ? *lines.begin() : std::string_view();
  const std::size_t start = first.find_first_not_of(' ');
  throw AnalysisEnd(std::string(start == std::string_view::npos ? std::string_view() : first.substr(start)));
}

void stations_not_in_order(TextOut& report) {
  end_analysis(report, "     ERROR STOP -- STATIONS NOT IN ORDER");
}

void write_storage_message(TextOut& report) {
  report.empty(2);
  report.line("     TOO MUCH DATA FOR AVAILABLE STORAGE");
  report.empty(2);
}

}  // namespace kestra
