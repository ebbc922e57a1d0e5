// Specified deflections and slopes: points of the wall held at a given
// deflection, slope or both, turned into boundary codes of the stations.
#pragma once

#include "engine/text_out.h"
#include "engine/units.h"
#include "input/list_reader.h"
#include "input/model.h"

namespace kestra::input {

// Framed heading and column captions of the specified deflections.
void write_specified_heading(TextOut& report, const UnitLabels& u);

// Reads NSDS records (CASE, STA, deflection, slope), checks that the stations
// do not decrease, sets the boundary codes and echoes each point. Stations
// out of order write the order message and throw AnalysisEnd.
void read_specified_points(ListReader& in, TextOut& report, ProblemData& data);

// The order message, shared by every reader of station ranges.
[[noreturn]] void stations_not_in_order(TextOut& report);

}  // namespace kestra::input
