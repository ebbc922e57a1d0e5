// p-y curve generation (KPYG 2): the soil below the excavation becomes p-y
// curves on both sides of the wall, listed in the report under "P-Y CURVES
// DATA", written with the user's curves to the p-y curve file (or, without a
// path, to the run's memory in the same layout) and read back into the
// solver's curve table.
#pragma once

#include <ostream>

#include "core/run_context.h"
#include "soil/model_api.h"

namespace kestra::soil {

// Writes the p-y curve file (user curves first, then 5 curve depths per p-y
// layer, 34 points each) with the report listings under "P-Y CURVES DATA".
// Sets HW to the free height of the wall record. The progress line goes to
// err. Run stops of the depth lookups pass through as RunStop.
void generate_curves(RunContext& ctx, std::ostream& err);
void generate_curves(RunContext& ctx);  // err: the run's diagnostics sink

// Reads the p-y curve file back into the solver's curve table (33-point
// joined curves at the nearest station; user curves alongside), writes the
// curve records to the plot file and multiplies p by DH. More than 400
// curves writes the storage message and throws AnalysisEnd. The curve count
// goes to err.
void read_back_curves(RunContext& ctx, std::ostream& err);
void read_back_curves(RunContext& ctx);

// The width ratio WA/WP of the problem (at least 1; kept from before when
// WP is not positive), stored in data.soil.width_ratio.
double update_width_ratio(SoilData& soil);

// What the models see of the problem's tables.
ModelSetup model_setup(const RunState& state, double width_ratio);

// The joined curve of one curve depth: backfill points 17..1 with y negated,
// then excavation points 2..17 with p negated (33 points).
struct JoinedCurve {
  double y[33] = {};
  double p[33] = {};
};
JoinedCurve join_sides(const double excavation_p[17], const double excavation_y[17],
                       const double backfill_p[17], const double backfill_y[17]);

}  // namespace kestra::soil
