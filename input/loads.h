// Stiffness and load data of the wall (EI rows of the wall sections,
// distributed loads, supports, tie-backs), the specified active earth
// pressure and the user's soil resistance (p-y) curves, with their echo.
#pragma once

#include <string_view>

#include "core/depth_points.h"
#include "core/text_out.h"
#include "core/units.h"
#include "core/list_reader.h"
#include "core/model.h"

namespace kestra::input {

// "STIFFNESS AND LOAD DATA": heading, the two EI rows of each wall section,
// the distributed loads (count + records), the supports (count + records) and
// the NTB tie-backs, each applied to the station tables as it is read; then
// "TIE BACK DATA" when NTB > 0. A negative count, more than 20 supports or
// tie-backs, a bad continuation code, a range out of order or off the wall,
// or a tie-back without spacing, free length or width per element (WSPC)
// writes its message and throws AnalysisEnd.
void read_stiffness_and_loads(ListReader& in, TextOut& report, ProblemData& data,
                              const UnitLabels& u);

// "SPECIFIED ACTIVE EARTH PRESSURE" (KEP 1): prepares the depth-point tables
// for 2000 points, reads and echoes the points. Each point keeps its depth,
// its pressure per unit length of wall and that pressure times DH (the load
// per station). More than 2000 points ends the analysis with the storage
// message; tables that cannot be prepared stop the run (RunStop).
void read_specified_pressure(ListReader& in, TextOut& report, ProblemData& data,
                             DepthPointTables& dp, const UnitLabels& u);

// "INPUTTED  SOIL RESISTANCE (P-Y) CURVES": NUPY curve blocks. With KPYG
// below 2 each curve goes to the curve table (points times the multipliers,
// p also times DH) and to the plot file; with KPYG 2 the curve table takes the
// points as read and the generation tables the multiplied points. A curve of
// fewer than 2 or more than 34 points, a station above the top of the wall or
// more than 400 curves ends the analysis with a message.
void read_user_curves(ListReader& in, TextOut& report, TextOut& plot, ProblemData& data,
                      const UnitLabels& u);

// The storage message for a table that cannot hold count entries, followed
// by a line naming the table and its room; throws AnalysisEnd.
[[noreturn]] void storage_exceeded(TextOut& report, std::string_view what, int count, int capacity);

// The station nearest a depth given by the user (feet in English units,
// metres in SI): depth / DH rounded half away from zero, 12 x depth / DH in
// English units. A depth more than kStationLimit increments from the top of
// the wall ends the analysis with a message naming `what`.
int station_of_depth(TextOut& report, double depth, const ControlData& c, std::string_view what);
// The same for comparisons only: no message, and a depth beyond the int
// range saturates at its limits.
int station_of_depth(double depth, const ControlData& c);

}  // namespace kestra::input
