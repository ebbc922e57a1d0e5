// The report's echo of the section groups: the wall sections, every cross
// section with the lines of its type, the table of section properties, the
// user-defined nonlinear EI tables and the moment-curvature sets. Each writes
// its group as it stands in the problem's tables after it has been read.
#pragma once

#include "core/model.h"
#include "core/text_out.h"
#include "core/units.h"

namespace kestra::input {

void echo_wall_sections(TextOut& r, const ProblemData& data, const UnitLabels& u);
void echo_cross_sections(TextOut& r, const ProblemData& data, const UnitLabels& u);
// Diameter and I of the elastic sections (top and bottom of a tapered one)
// and of the sections whose nonlinear flag is 1.
void echo_properties(TextOut& r, const ProblemData& data, const UnitLabels& u);
// Table t is shown when cross section t is a nonlinear section of type 10.
void echo_user_tables(TextOut& r, const ProblemData& data, const UnitLabels& u);
// The sets of every section whose nonlinear flag is 1.
void echo_sets(TextOut& r, const ProblemData& data, const UnitLabels& u);

}  // namespace kestra::input
