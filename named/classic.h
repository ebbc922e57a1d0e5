// Classic records to and from the plain records of named/records.h.
#pragma once

#include <string>
#include <string_view>

#include "named/records.h"

namespace kestra::named {

// Reads every problem of classic records the way the engine reads them: a
// value left empty keeps what the engine's table held before (an earlier
// problem of the same input). Throws NamedInputError.
Run read_classic(std::string_view text, const std::string& source);

// Writes the records, with the field names after the data of each record line
// when annotate is set.
std::string write_classic(const Run& run, bool annotate);

// Checks what the engine would refuse, or analyse with nothing to show for it
// (the same checks as the named input makes). Throws NamedInputError naming
// the problem.
void check_run(const Run& run, const std::string& source);

// Shortest text that reads back as the same double ("240.0", "2.9e+07").
std::string real_text(double v);

}  // namespace kestra::named
