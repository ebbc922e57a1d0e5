#include "engine/run_files.h"

#include <array>
#include <istream>
#include <ostream>

#include "core/errors.h"
#include "core/fortran_format.h"
#include "core/list_reader.h"

namespace kestra {

namespace {

std::string fixed_width(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string trim_right(const std::string& text) {
  auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

void read_names_file(std::istream& in, RunStrings& strings, std::ostream& err) {
  ListReader reader(in, kNamesFile);
  strings.version = fixed_width(reader.read_line("the version text (record 1)"), 12);
  reader.read_line("record 2");
  reader.read_line("record 3");
  int reserved = 0;
  reader.begin_record("record 4");
  reader.read(reserved, "the integer");
  reader.end_record();

  // Records 5 to 10: a missing record at the end of the file leaves the path
  // as the previous run set it; a record that cannot be read stops here.
  std::array<std::string*, 6> paths = {&strings.input, &strings.report, &strings.plot,
                                       &strings.log,   &strings.py_curves, &strings.pressure};
  for (std::string* path : paths) {
    std::string line;
    if (reader.try_read_line(line)) {
      if (line.size() > 255) line.resize(255);
      *path = trim_right(line);
    } else if (in.bad()) {
      err << " PLEASE CREATE AN INPUT DATA FILE AND SAVE IT\n";
      err << " BEFORE COMPUTATION.  TRY IT AGAIN!\n";
      return;
    }
  }
}

PathParts split_path(const std::string& path) {
  PathParts parts;
  std::string rest = path;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
    parts.drive = rest.substr(0, 2);
    rest = rest.substr(2);
  }
  auto slash = rest.find_last_of("/\\");
  std::string file = rest;
  if (slash != std::string::npos) {
    parts.directory = rest.substr(0, slash + 1);
    file = rest.substr(slash + 1);
  }
  auto dot = file.find_last_of('.');
  if (dot != std::string::npos) {
    parts.name = file.substr(0, dot);
    parts.extension = file.substr(dot);
  } else {
    parts.name = file;
  }
  if (parts.extension.size() > 5) parts.extension.resize(5);
  return parts;
}

void write_title_block(TextOut& report, const RunStrings& strings) {
  const std::string rule = "     " + std::string(73, '=');
  const std::string indent(20, ' ');
  report.empty(2);
  report.line(rule);
  report.empty();
  report.line(indent + "  KESTRA for Windows, Version " + fixed_width(strings.version, 12));
  report.empty();
  report.line(indent + "   A Program for the Analysis of ");
  report.line(indent + "   Flexible Retaining Walls ");
  report.empty();
  report.line(rule);
  report.empty(2);

  PathParts in = split_path(strings.input);
  report.line("     Path to file locations      : " + in.drive + in.directory);
  report.line("     Name of input data file     : " + in.name + in.extension);
  PathParts out = split_path(strings.report);
  report.line("     Name of output file         : " + out.name + out.extension);
  PathParts plot = split_path(strings.plot);
  report.line("     Name of plot output file    : " + plot.name + plot.extension);
  report.empty();
}

void write_time_block(TextOut& report, const LocalTime& now) {
  static const char* const kMonths[] = {"January", "February", "March",     "April",
                                        "May",     "June",     "July",      "August",
                                        "September", "October", "November", "December"};
  const std::string rule = "     " + std::string(73, '-');
  report.line(rule);
  report.line(std::string(26, ' ') + "Time and Date of Analysis");
  report.line(rule);
  report.empty();
  int month = now.month >= 1 && now.month <= 12 ? now.month : 1;
  auto two = [](int v) {
    std::string s = fmt::I(v, 2);
    if (s[0] == ' ') s[0] = '0';
    return s;
  };
  report.line(std::string(15, ' ') + "Date:  " + kMonths[month - 1] + " " + two(now.day) + ", " +
              fmt::I(now.year, 4) + "     Time:  " + two(now.hour) + ":" + two(now.minute) + ":" +
              two(now.second));
}

}  // namespace kestra
