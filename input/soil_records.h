// Soil, surcharge and reduction-factor records. They only fill the tables;
// the earth-pressure computation and the p-y curve generation echo and use
// them.
#pragma once

#include "core/list_reader.h"
#include "core/model.h"
#include "core/text_out.h"
#include "core/units.h"

namespace kestra::input {

// Reduction factors for closely spaced wall elements: the option record, then
// NPYM rows of depth, p-factor and y-factor. NPYM above 51 writes the storage
// message and throws AnalysisEnd before anything is stored.
void read_reduction_factors(ListReader& in, TextOut& report, ProblemData& data);

// The wall record, the surface record, the surcharges and the soil layers
// into data.soil. In SI the surcharge distances X, B and V are read in
// millimetres and stored in metres. More than 20 surcharges or 21 layers
// writes the storage message and throws AnalysisEnd before the table is
// written; a negative count ends the analysis with a message.
void read_soil_and_surcharges(ListReader& in, TextOut& report, ProblemData& data);

// The excavation depth HW of the second control record against the free
// height of the wall record: when they differ, a warning says which parts of
// the analysis take which (the earth pressure changes from WA to WP, and the
// earth-pressure springs end, at HW; the soil layers and the p-y curves take
// the excavation at the free height).
void check_free_height(TextOut& report, const ProblemData& data, const UnitLabels& u);

}  // namespace kestra::input
