/*
 * Checks the counts and indexes read for the section groups, and stops the analysis at the first
 * bad value. A count beyond its table's room goes through too_much, which frames the storage
 * message and its detail line with two empty lines on each side and throws AnalysisEnd. A bad
 * index goes through input_fault, which hands an "ERROR --" line to end_analysis. integer_text
 * builds the unpadded numbers used inside these sentences.
 */
#include "input/section_checks.h"

#include <algorithm>

#include "core/analysis_end.h"
#include "core/errors.h"
#include "core/fortran_format.h"

namespace kestra::input {

namespace {

// A count beyond the room of its table: the storage message, with a line
// that names what overflowed, and the end of the analysis.
[[noreturn]] void too_much(TextOut& report, const std::string& what) {
  report.empty(2);
  report.line("     TOO MUCH DATA FOR AVAILABLE STORAGE");
  report.line("     " + what);
  report.empty(2);
  throw AnalysisEnd("too much data: " + what);
}

// An input value that points nowhere: its message and the end of the analysis.
[[noreturn]] void input_fault(TextOut& report, const std::string& what) {
  end_analysis(report, "     ERROR -- " + what);
}

}  // namespace

// The width counts one digit, plus one slot for a minus sign, plus one for each further power of
// ten. For -345 that is w = 2, then 3 and 4, which gives "-345" with no padding.
std::string integer_text(std::int64_t v) {
  int w = v < 0 ? 2 : 1;
  for (std::int64_t m = v < 0 ? -v : v; m >= 10; m /= 10) ++w;
  return fmt::I(v, w);
}

// A count equal to the room is accepted. A count of 25 against room 20 stops with "<what>: 25; AT
// MOST 20". A negative count comes back as 0 records.
int checked_count(TextOut& report, int count, int room, const std::string& what) {
  if (count > room) {
    too_much(report, what + ": " + integer_text(count) + "; AT MOST " + integer_text(room));
  }
  return std::max(count, 0);
}

// Wall sections are numbered from 1 to NWS, and each one's cross_section must lie in 1..NCS. The
// message changes when NCS is 0, since then no valid range exists to name.
void check_wall_section_indexes(TextOut& report, const ProblemData& data) {
  const ControlData& c = data.control;
  for (int n = 1; n <= c.NWS; ++n) {
    const int index = data.wall_sections[n].cross_section;
    if (index < 1 || index > c.NCS) {
      input_fault(report,
                  "WALL SECTION " + integer_text(n) + " USES CROSS SECTION " + integer_text(index) +
                      (c.NCS > 0 ? "; THE CROSS SECTIONS ARE NUMBERED 1 TO " + integer_text(c.NCS)
                                 : "; NO CROSS SECTION IS GIVEN"));
    }
  }
}

// Only a number above kMaxElasticSections is reported here.
void check_elastic_number(TextOut& report, int n) {
  if (n > kMaxElasticSections) {
    input_fault(report, "CROSS SECTION " + integer_text(n) +
                            " IS ELASTIC; ONLY CROSS SECTIONS 1 TO " +
                            integer_text(kMaxElasticSections) + " MAY BE ELASTIC");
  }
}

// On success the table number t is returned as read, already known to lie in 1..NUEI.
int checked_user_table(TextOut& report, const ProblemData& data, int n) {
  const int NUEI = data.control.NUEI;
  const int t = data.cross_sections[n].n9.nonlinear_ei_index;
  if (t < 1 || t > NUEI) {
    input_fault(report, "CROSS SECTION " + integer_text(n) + " USES NONLINEAR EI TABLE " +
                            integer_text(t) +
                            (NUEI > 0 ? "; THE TABLES ARE NUMBERED 1 TO " + integer_text(NUEI)
                                      : "; NO USER DEFINED NONLINEAR EI TABLE IS GIVEN"));
  }
  return t;
}

}  // namespace kestra::input
