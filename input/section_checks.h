// The checks of the section groups: counts against the room of their
// tables, and indexes that must point at something that exists. A failing
// check writes its message to the report and ends the analysis (AnalysisEnd)
// before anything is stored out of place.
#pragma once

#include <cstdint>
#include <string>

#include "core/model.h"
#include "core/text_out.h"

namespace kestra::input {

// An integer as written in a sentence: no padding.
std::string integer_text(std::int64_t v);

// A count read from the input, as a number of records: a negative count
// gives no records; a count beyond the room gives the storage message with a
// line that names what overflowed.
int checked_count(TextOut& report, int count, int room, const std::string& what);

// Every wall section of the problem uses one of its cross sections 1..NCS.
void check_wall_section_indexes(TextOut& report, const ProblemData& data);

// Cross section n may be elastic: E and I of an elastic section are kept by
// section number in a table of 20 entries.
void check_elastic_number(TextOut& report, int n);

// The user-defined EI table of type-10 cross section n: one of 1..NUEI.
int checked_user_table(TextOut& report, const ProblemData& data, int n);

}  // namespace kestra::input
