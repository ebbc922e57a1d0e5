// Specified deflections and slopes: points of the wall held at a given
// deflection, slope or both, turned into boundary codes of the stations.
#pragma once

#include "core/text_out.h"
#include "core/units.h"
#include "core/list_reader.h"
#include "core/model.h"

namespace kestra::input {

// Framed heading and column captions of the specified deflections.
void write_specified_heading(TextOut& report, const UnitLabels& u);

// Reads NSDS records (CASE, STA, deflection, slope), checks that the stations
// do not decrease, sets the boundary codes and echoes each point. Stations
// out of order write the order message and throw AnalysisEnd; so do, each
// with its own message, a point below station NI + 1, a slope outside
// stations 0..NI, and a point whose held stations (its own, or for a slope
// those above and below it) meet an earlier point's, unless it repeats that
// point exactly.
void read_specified_points(ListReader& in, TextOut& report, ProblemData& data);

}  // namespace kestra::input
