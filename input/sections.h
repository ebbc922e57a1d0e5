// Wall sections, cross sections and the nonlinear EI tables of the wall.
//
// The wall is a stack of wall sections, each spanning a depth range and
// pointing to one cross section. A cross section is elastic (E and I given,
// optionally tapered from its top to its bottom) or nonlinear (its EI follows
// the bending moment through moment-curvature tables supplied by the front
// end). This module reads the four record groups that describe them, stores
// every value with its cross section, fills the table of E and I of the
// elastic sections, and echoes each group in the report.
#pragma once

#include <vector>

#include "core/list_reader.h"
#include "core/model.h"
#include "core/text_out.h"
#include "core/units.h"

namespace kestra::input {

// Room for the lists of one nonlinear cross section: rebars, strands and the
// single-value records that follow records N8 and N10.
inline constexpr int kMaxSectionListEntries = 1000;

// Wall sections (NWS records), cross-section blocks (NCS), user-defined
// nonlinear EI tables (when NUEI > 0) and the moment-curvature sets (one
// block per cross section when NCS > 0), each group followed by its echo as
// the report lays it out; then a type-10 section takes its user table as its
// only moment-curvature set.
//
// A count beyond the room of its table, an elastic cross section numbered
// above 20, a wall section whose cross section is not one of 1..NCS and a
// type-10 section whose table is not one of 1..NUEI write their message to
// the report and throw AnalysisEnd before anything is stored out of place.
void read_sections(ListReader& in, TextOut& report, ProblemData& data, const UnitLabels& u);

// The stations of the wall (0..NI) whose depth lies in none of the wall
// sections, as runs of consecutive stations.
struct StationRun {
  int first = 0;
  int last = 0;
};
std::vector<StationRun> stations_without_section(const ProblemData& data);

// A warning for each run of stations that no wall section covers: such a
// station still gets an EI (above the first section its top EI, below the
// last section its bottom EI, between sections that of the first section
// reaching below it, extended), which the wall's cross sections may not
// have.
void check_wall_sections(TextOut& report, const ProblemData& data, const UnitLabels& u);

}  // namespace kestra::input
