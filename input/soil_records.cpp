/*
 * Fills the soil and reduction-factor tables of ProblemData from list records and compares two
 * free-height values read in different record groups. read_reduction_factors takes its row count
 * from data.control.NPYM, so the control records must be read before it. check_free_height reads
 * data.control.HW and data.soil.H, so it is useful only after both groups are read. Counts are
 * checked before their table is touched. A negative count ends the analysis through
 * negative_count, and a count above the table's room ends it through storage_exceeded. Rows,
 * surcharges and layers are stored from index 1 up to the count.
 */
#include "input/soil_records.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/analysis_end.h"
#include "core/errors.h"
#include "core/fortran_format.h"
#include "core/report_warning.h"
#include "input/loads.h"

namespace kestra::input {

namespace {

// The message ends with the count in a six-wide integer field. The function relies on end_analysis
// not returning, as [[noreturn]] requires.
[[noreturn]] void negative_count(TextOut& report, const std::string& what, int n) {
  end_analysis(report, "     ERROR -- NEGATIVE NUMBER OF " + what + ":" + fmt::I(n, 6));
}

// Reads one record of six values, in this fixed order, into v[0]..v[5]. The text in where names
// the record and each value in the reader's messages.
void read_six(ListReader& in, double (&v)[6], const std::string& where) {
  in.begin_record("the " + where + " record");
  in.read(v[0], "the total unit weight at the " + where);
  in.read(v[1], "the strength S at the " + where);
  in.read(v[2], "the friction angle PHI at the " + where);
  in.read(v[3], "E50 (or the rock constant) at the " + where);
  in.read(v[4], "KPY at the " + where);
  in.read(v[5], "the sixth soil parameter at the " + where);
  in.end_record();
}

}  // namespace

void read_reduction_factors(ListReader& in, TextOut& report, ProblemData& data) {
  const int n = data.control.NPYM;
  // The room is checked before any row is written. No negative check is made here: with n below 1
  // the loop reads no rows.
  if (n > kMaxReductionRows)
    storage_exceeded(report, "REDUCTION-FACTOR ROWS", n, kMaxReductionRows);
  data.reduction_rows = n;
  // Both row counts receive the same n.
  data.reduction_rows2 = n;
  in.begin_record("the reduction-factor option record");
  in.read(data.reduction_option, "the reduction-factor option");
  in.end_record();
  for (int r = 1; r <= n; ++r) {
    ReductionRow& row = data.reduction[r];
    in.begin_record("reduction-factor row " + std::to_string(r));
    in.read(row.depth, "the depth");
    in.read(row.p_factor, "the p-factor");
    in.read(row.y_factor, "the y-factor");
    in.end_record();
  }
}

void read_soil_and_surcharges(ListReader& in, TextOut& report, ProblemData& data) {
  SoilData& s = data.soil;
  const bool english = data.control.KUNIT == 1;

  in.begin_record("the wall record of the soil data");
  in.read(s.H, "the free height H");
  in.read(s.WA, "WA (width for earth pressure)");
  in.read(s.WP, "WP (width for soil resistance)");
  in.read(s.water_backfill, "the backfill water table");
  in.read(s.water_excavation, "the excavation water table");
  in.read(s.modification, "the modification factor for active earth pressure");
  in.read(s.water_flag, "the water-pressure flag");
  in.read(s.backfill_slope, "the backfill slope");
  in.read(s.excavation_slope, "the excavation slope");
  in.end_record();
  // The wall width takes WA. The reference width depends only on KUNIT: 12.0 when KUNIT is 1, and
  // 0.3048 for any other value.
  s.wall_width = s.WA;
  s.reference_width = english ? 12.0 : 0.3048;
  s.soil_records_read = 1;

  in.begin_record("the surface record");
  in.read(s.uniform_pressure, "the uniform surface pressure");
  in.read(s.single_distance, "the horizontal distance of the single surcharge");
  in.read(s.single_point, "the point load of the single surcharge");
  in.read(s.single_line, "the line load of the single surcharge");
  in.read(s.single_strip, "the strip pressure of the single surcharge");
  in.read(s.single_strip_width, "the strip width of the single surcharge");
  in.end_record();

  int count = 0;
  in.begin_record("the surcharge count record");
  in.read(count, "the number of surcharges");
  in.end_record();
  // A negative count is reported before the room check, and both come before surcharge_count or
  // any surcharge is stored.
  if (count < 0) negative_count(report, "SURCHARGES", count);
  if (count > kMaxSurcharges) storage_exceeded(report, "SURCHARGES", count, kMaxSurcharges);
  s.surcharge_count = count;
  for (int i = 1; i <= count; ++i) {
    Surcharge& q = s.surcharges[i];
    in.begin_record("surcharge record " + std::to_string(i));
    in.read(q.type, "the surcharge type");
    in.read(q.magnitude, "the magnitude");
    in.read(q.X, "the horizontal distance X");
    in.read(q.B, "the strip width B");
    in.read(q.V, "the vertical distance V");
    in.read(q.factor, "the factor for the surcharge load");
    in.end_record();
    // For example, X = 1500 read in SI is stored as 1.5. English input is kept as read.
    if (!english) {  // read in millimetres
      q.X /= 1000.0;
      q.B /= 1000.0;
      q.V /= 1000.0;
    }
  }

  int NL = 0;
  in.begin_record("the soil layer header record");
  in.read(NL, "NL (number of soil layers)");
  in.read(s.loading, "the loading type");
  in.read(s.cycles, "the number of load cycles");
  in.end_record();
  // Same order of checks as for the surcharges: negative first, then room, before NL or any layer
  // is stored.
  if (NL < 0) negative_count(report, "SOIL LAYERS", NL);
  if (NL > kMaxSoilLayers) storage_exceeded(report, "SOIL LAYERS", NL, kMaxSoilLayers);
  s.NL = NL;
  for (int k = 1; k <= NL; ++k) {
    SoilLayer& layer = s.layers[k];
    const std::string name = "soil layer " + std::to_string(k);
    in.begin_record("the type record of " + name);
    in.read(layer.IDSOIL, "IDSOIL (soil type code)");
    in.read(layer.bottom, "the depth of the layer bottom");
    in.end_record();
    // The first layer runs from depth 0 to its bottom, and each later layer from the bottom
    // before. For example, bottoms 3.0 and 7.5 give thicknesses 3.0 and 4.5. Bottoms out of order
    // give a negative thickness, which is not checked here.
    layer.thickness = k == 1 ? layer.bottom : layer.bottom - s.layers[k - 1].bottom;
    // Each layer is three records: the type record, then six parameters at its top, then six at
    // its bottom.
    read_six(in, layer.top, "top of " + name);
    read_six(in, layer.bot, "bottom of " + name);
  }
}

void check_free_height(TextOut& report, const ProblemData& data, const UnitLabels& u) {
  const double HW = data.control.HW, H = data.soil.H;
  // The tolerance is relative to H but never below 1e-6. For example, H = 20 allows a difference
  // of up to 2e-5 without a warning. A NaN difference also returns here, because the comparison is
  // false.
  if (!(std::fabs(HW - H) > 1e-6 * std::max(1.0, std::fabs(H)))) return;
  // The warning is given in two forms: as fixed report lines with formatted numbers and the unit
  // label, and as one sentence with plain numbers.
  write_warning_block(
      report,
      {"THE EXCAVATION DEPTH HW =" + fmt::F(HW, 10, 3) + u.length +
           " OF THE CONTROL RECORD DIFFERS FROM",
       "THE FREE HEIGHT OF WALL =" + fmt::F(H, 10, 3) + u.length + " OF THE WALL RECORD.",
       "THE EARTH PRESSURE CHANGES FROM WA TO WP (AND EARTH-PRESSURE SPRINGS END) AT HW;",
       "THE SOIL LAYERS AND THE P-Y CURVES TAKE THE EXCAVATION AT THE FREE HEIGHT"},
      "the excavation depth HW " + plain_number(HW) +
          " of the control record differs from the free height " + plain_number(H) +
          " of the wall record: the earth pressure changes from WA to WP (and earth-pressure "
          "springs end) at HW, the soil layers and p-y curves take the excavation at the free "
          "height");
}

}  // namespace kestra::input
