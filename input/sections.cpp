#include "input/sections.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/fortran_format.h"
#include "core/report_warning.h"
#include "input/section_checks.h"
#include "input/section_echo.h"

namespace kestra::input {

namespace {

// Section dimensions are read in millimetres in SI; the moment of inertia
// becomes metres to the fourth power through this factor, held in single
// precision as the program always had it (999999995904).
const double kMm4PerM4 = static_cast<double>(1.0e12f);

// Record-label suffix; for example, cs_tag(3) gives " of cross section 3".
std::string cs_tag(int n) { return " of cross section " + std::to_string(n); }

// Fills wall sections from index 1, reading top depth, bottom depth and cross-section index from
// one record each.
void read_wall_sections(ListReader& in, ProblemData& data) {
  for (int n = 1; n <= data.control.NWS; ++n) {
    WallSection& ws = data.wall_sections[n];
    in.begin_record("wall section record " + std::to_string(n));
    in.read(ws.top, "the top depth");
    in.read(ws.bottom, "the bottom depth");
    in.read(ws.cross_section, "the cross-section index");
    in.end_record();
  }
}

void read_geometry(ListReader& in, SectionDimensions& g, const std::string& record) {
  // The member-pointer table fixes the order of the eight values, G1 to G8; reordering it would
  // put input values into the wrong fields.
  static constexpr struct {
    double SectionDimensions::*field;
    const char* name;
  } kFields[8] = {{&SectionDimensions::equivalent_diameter, "G1 (equivalent diameter)"},
                  {&SectionDimensions::internal_diameter, "G2 (internal diameter)"},
                  {&SectionDimensions::external_width, "G3 (external width)"},
                  {&SectionDimensions::external_depth, "G4 (external depth)"},
                  {&SectionDimensions::internal_width, "G5 (internal width)"},
                  {&SectionDimensions::internal_depth, "G6 (internal depth)"},
                  {&SectionDimensions::flange_thickness, "G7 (flange thickness)"},
                  {&SectionDimensions::web_thickness, "G8 (web thickness)"}};
  in.begin_record(record);
  for (const auto& f : kFields) in.read(g.*f.field, f.name);
  in.end_record();
}

// Ten properties and the eleventh value; the top record also carries the
// taper flag.
void read_properties(ListReader& in, SectionProperties& p, int* taper, const std::string& record) {
  static constexpr struct {
    double SectionProperties::*field;
    const char* name;
  } kFields[11] = {{&SectionProperties::p1, "P1"},
                   {&SectionProperties::p2, "P2"},
                   {&SectionProperties::p3, "P3"},
                   {&SectionProperties::moment_of_inertia, "P4 (moment of inertia)"},
                   {&SectionProperties::p5, "P5"},
                   {&SectionProperties::p6, "P6"},
                   {&SectionProperties::p7, "P7"},
                   {&SectionProperties::p8, "P8"},
                   {&SectionProperties::youngs_modulus, "P9 (Young modulus)"},
                   {&SectionProperties::p10, "P10"},
                   {&SectionProperties::p11, "the eleventh property value"}};
  in.begin_record(record);
  for (const auto& f : kFields) in.read(p.*f.field, f.name);
  // A null pointer skips the taper flag, which only the top record carries.
  if (taper != nullptr) in.read(*taper, "the taper flag");
  in.end_record();
}

void read_elastic(ListReader& in, CrossSection& cs, int n) {
  read_geometry(in, cs.top.geometry, "the geometry record" + cs_tag(n));
  read_properties(in, cs.top.properties, &cs.taper, "the property record" + cs_tag(n));
  // A positive taper flag brings a second geometry and property pair for the bottom; otherwise the
  // bottom is a copy of the top, so later code can always read bottom values.
  if (cs.taper > 0) {
    read_geometry(in, cs.bottom.geometry, "the bottom geometry record" + cs_tag(n));
    read_properties(in, cs.bottom.properties, nullptr, "the bottom property record" + cs_tag(n));
  } else {
    cs.bottom = cs.top;
  }
  // The shape record and the shape-name record follow for every elastic section, tapered or not.
  in.begin_record("the shape record" + cs_tag(n));
  in.read(cs.shape.aisc_code, "the AISC shape code");
  in.read(cs.shape.second_integer, "the second value of the shape record");
  in.read(cs.shape.wall_thickness, "the wall thickness");
  in.read(cs.shape.diameter_selector, "the diameter selector");
  in.read(cs.shape.fifth_integer, "the fifth value of the shape record");
  in.end_record();
  in.begin_record("the shape-name record" + cs_tag(n));
  in.read_text(cs.shape.name, "the shape name", 80);
  in.end_record();
}

void read_five_reals(ListReader& in, FiveReals& r, const std::string& record) {
  in.begin_record(record);
  for (int i = 0; i < 5; ++i) in.read(r.v[i], "value " + std::to_string(i + 1));
  in.end_record();
}

void read_single_values(ListReader& in, std::vector<double>& values, int count,
                        const std::string& what) {
  // assign sizes the vector to exactly count zeros, so a count of 0 reads no records and empties
  // the list; records are labelled from 1.
  values.assign(static_cast<std::size_t>(count), 0.0);
  for (int k = 1; k <= count; ++k) {
    in.begin_record(what + " " + std::to_string(k));
    in.read(values[static_cast<std::size_t>(k - 1)], "the value");
    in.end_record();
  }
}

// Record N1 goes to the places of the elastic values. A nonlinear section is
// not tapered: its bottom values are its top values.
void read_n1(ListReader& in, CrossSection& cs, const std::string& tag) {
  SectionProperties& p = cs.top.properties;
  // N1 holds nine values, stored over the elastic fields in this order. P1, P5, P10 and the bottom
  // geometry's other fields are not read here.
  const struct {
    double* field;
    const char* name;
  } n1[9] = {{&cs.top.geometry.equivalent_diameter, "G1 (equivalent diameter)"},
             {&p.p11, "the eleventh property value"},
             {&p.p2, "P2"},
             {&p.p3, "P3"},
             {&p.moment_of_inertia, "P4"},
             {&p.p6, "P6"},
             {&p.p7, "P7"},
             {&p.p8, "P8"},
             {&p.youngs_modulus, "P9 (equivalent Young modulus)"}};
  in.begin_record("record N1" + tag);
  for (const auto& f : n1) in.read(*f.field, f.name);
  in.end_record();
  // Setting taper to 0 and copying the top last makes the bottom carry the N1 values just read.
  cs.taper = 0;
  cs.bottom = cs.top;
}

// The type code and dimensions (N2), the materials and the steel (N3) and
// the name of the steel section.
void read_dimensions_and_steel(ListReader& in, CrossSection& cs, const std::string& tag) {
  NonlinearDimensions& d = cs.dimensions;
  in.begin_record("record N2" + tag);
  // The type code leads N2, and section_geometry and the captions later switch on it (7 pipe, 8 H
  // or I, 9 AISC, 10 user EI).
  in.read(cs.nonlinear_type, "the nonlinear type code");
  in.read(d.external_width, "D1");
  in.read(d.external_depth, "D2");
  in.read(d.external_diameter, "D3");
  in.read(d.void_diameter, "D4");
  in.read(d.corner_chamfer, "D5");
  in.read(d.steel_web_thickness, "D6");
  in.read(d.steel_flange_thickness, "D7");
  in.read(d.casing_diameter, "D8");
  in.read(d.casing_thickness, "D9");
  in.read(d.steel_pipe_diameter, "D10");
  in.end_record();

  NonlinearMaterials& m = cs.materials;
  in.begin_record("record N3" + tag);
  in.read(m.steel_pipe_thickness, "M1");
  in.read(m.concrete_strength, "M2");
  in.read(m.casing_modulus, "M3");
  in.read(m.casing_yield_strength, "M4");
  in.read(m.steel_modulus, "M5");
  in.read(m.steel_yield_strength, "M6");
  // In section_geometry, this AISC code from N3, not the elastic shape record's, chooses between
  // the pipe and flanged branches for type 9.
  in.read(cs.steel.embedded, "the embedded-steel code");
  in.read(cs.steel.i_or_h, "the I/H selector");
  in.read(cs.steel.aisc_code, "the AISC shape code of the steel section");
  in.read(cs.steel.fourth_integer, "the fourth integer of record N3");
  in.end_record();

  in.begin_record("the steel-name record" + tag);
  in.read_text(cs.steel.name, "the steel section name", 80);
  in.end_record();
}

// Rebar or strand records, as many as their count says.
void read_bar_records(ListReader& in, std::vector<FiveReals>& list, int count,
                      const std::string& what, const std::string& tag) {
  // The list is sized before reading so that each record is written in place; a count of 0 leaves
  // it empty.
  list.assign(static_cast<std::size_t>(count), FiveReals{});
  for (int k = 1; k <= count; ++k) {
    read_five_reals(in, list[static_cast<std::size_t>(k - 1)],
                    what + " record " + std::to_string(k) + tag);
  }
}

// The longitudinal (N5) and transverse (N6) reinforcement, then the rebars.
void read_reinforcement(ListReader& in, TextOut& report, CrossSection& cs, int n,
                        const std::string& tag) {
  Reinforcement& bars = cs.reinforcement;
  in.begin_record("record N5" + tag);
  in.read(bars.first_integer, "the first integer of record N5");
  in.read(bars.layout, "the reinforcement layout");
  in.read(bars.third_integer, "the third integer of record N5");
  in.read(bars.fourth_integer, "the fourth integer of record N5");
  in.read(bars.rebar_count, "the number of rebars");
  in.read(bars.rebar_area, "the rebar area");
  in.read(bars.rebar_diameter, "the rebar diameter");
  in.read(bars.cover, "the cover");
  in.read(bars.modulus, "the reinforcement modulus");
  in.read(bars.yield_strength, "the reinforcement yield strength");
  in.read(cs.confined, "the confinement flag");
  in.end_record();

  TransverseReinforcement& tr = cs.transverse;
  in.begin_record("record N6" + tag);
  in.read(tr.type, "the transverse reinforcement type");
  in.read(tr.second_integer, "the second integer of record N6");
  in.read(tr.third_integer, "the third integer of record N6");
  in.read(tr.bar_count, "the number of transverse bars");
  in.read(tr.legs_y, "the number of legs in Y");
  in.read(tr.legs_z, "the number of legs in Z");
  in.read(tr.bar_area, "the transverse bar area");
  in.read(tr.bar_diameter, "the transverse bar diameter");
  in.read(tr.spacing, "the transverse bar spacing");
  in.read(tr.yield_strength, "the transverse yield strength");
  in.end_record();

  // The rebar records come after both N5 and N6, and the value returned by checked_count, not the
  // raw count, sets how many are read.
  const int rebars = checked_count(report, bars.rebar_count, kMaxSectionListEntries,
                                   "CROSS SECTION " + integer_text(n) + ": NUMBER OF REBARS");
  read_bar_records(in, cs.rebars, rebars, "rebar", tag);
}

// The prestressing strands (N7), then one record per strand.
void read_prestressing(ListReader& in, TextOut& report, CrossSection& cs, int n,
                       const std::string& tag) {
  Prestressing& ps = cs.prestressing;
  in.begin_record("record N7" + tag);
  in.read(ps.first_integer, "the first integer of record N7");
  in.read(ps.second_integer, "the second integer of record N7");
  in.read(ps.layout, "the strand layout");
  in.read(ps.fourth_integer, "the fourth integer of record N7");
  in.read(ps.strand_count, "the number of strands");
  in.read(ps.strand_diameter, "the strand diameter");
  in.read(ps.strand_area, "the strand area");
  in.read(ps.cover, "the strand cover");
  in.read(ps.ultimate_strength, "the strand ultimate strength");
  in.read(ps.initial_force, "the initial prestress force");
  in.read(ps.sixth_real, "the sixth real of record N7");
  in.read(ps.seventh_real, "the seventh real of record N7");
  in.end_record();

  // As with the rebars, the checked strand count sets the number of strand records read after N7.
  const int strands = checked_count(report, ps.strand_count, kMaxSectionListEntries,
                                    "CROSS SECTION " + integer_text(n) + ": NUMBER OF STRANDS");
  read_bar_records(in, cs.strands, strands, "strand", tag);
}

// Records N8 to N10 and the single values that follow N8 and N10.
void read_records_n8_to_n10(ListReader& in, TextOut& report, CrossSection& cs, int n,
                            const std::string& tag) {
  SectionRecordN8& n8 = cs.n8;
  in.begin_record("record N8" + tag);
  in.read(n8.value_count, "the count of record N8");
  in.read(n8.second_integer, "the second integer of record N8");
  in.read(n8.third_integer, "the third integer of record N8");
  in.read(n8.first_real, "the first real of record N8");
  in.read(n8.second_real, "the second real of record N8");
  in.end_record();
  const int n8_count =
      checked_count(report, n8.value_count, kMaxSectionListEntries,
                    "CROSS SECTION " + integer_text(n) + ": VALUES AFTER RECORD N8");
  // The N8 values sit between record N8 and record N9, so they must be read before N9.
  read_single_values(in, n8.values, n8_count, "value record after N8" + tag + ",");

  SectionRecordN9& n9 = cs.n9;
  in.begin_record("record N9" + tag);
  in.read(n9.first_integer, "the first integer of record N9");
  in.read(n9.second_integer, "the second integer of record N9");
  in.read(n9.property_selector, "the property selector");
  in.read(n9.nonlinear_ei_index, "the NONLINEAR EI INDEX");
  in.read(n9.diameter_selector, "the equivalent-diameter selector");
  in.read(n9.sixth_integer, "the sixth integer of record N9");
  in.read(n9.seventh_integer, "the seventh integer of record N9");
  in.read(n9.first_real, "the first real of record N9");
  in.read(n9.hardening_strain, "ESH");
  in.read(n9.ultimate_strain, "ESU");
  in.read(n9.strength_ratio, "FU/FY");
  in.end_record();

  SectionRecordN10& n10 = cs.n10;
  in.begin_record("record N10" + tag);
  in.read(n10.strain_hardening, "the strain-hardening flag");
  in.read(n10.second_integer, "the second integer of record N10");
  in.read(n10.value_count, "the count of record N10");
  in.read(n10.fourth_integer, "the fourth integer of record N10");
  in.read(n10.first_real, "the first real of record N10");
  in.read(n10.second_real, "the second real of record N10");
  in.end_record();
  int n10_count = 0;
  // Values after N10 are read only when both its count and its fourth integer are positive;
  // otherwise none are read and the list is emptied.
  if (n10.value_count > 0 && n10.fourth_integer > 0) {
    n10_count = checked_count(report, n10.value_count, kMaxSectionListEntries,
                              "CROSS SECTION " + integer_text(n) + ": VALUES AFTER RECORD N10");
  }
  read_single_values(in, n10.values, n10_count, "value record after N10" + tag + ",");
}

// The records are read in sequence, so this call order must match the input's record order, or
// every later value lands in the wrong field.
void read_nonlinear(ListReader& in, TextOut& report, CrossSection& cs, int n) {
  const std::string tag = cs_tag(n);
  read_n1(in, cs, tag);
  read_dimensions_and_steel(in, cs, tag);
  read_reinforcement(in, report, cs, n, tag);
  read_prestressing(in, report, cs, n, tag);
  read_records_n8_to_n10(in, report, cs, n, tag);
}

void read_cross_sections(ListReader& in, TextOut& report, ProblemData& data) {
  const int KUNIT = data.control.KUNIT;
  for (int n = 1; n <= data.control.NCS; ++n) {
    CrossSection& cs = data.cross_sections[n];
    in.begin_record("the header record" + cs_tag(n));
    in.read(cs.header_unused1, "the first value of the header");
    in.read(cs.header_unused2, "the second value of the header");
    in.read(cs.elastic_type, "the elastic type code");
    in.read(cs.nonlinear, "the nonlinear flag");
    in.end_record();
    in.begin_record("the name record" + cs_tag(n));
    in.read_text(cs.name, "the cross-section name", 80);
    in.end_record();

    // A nonlinear section skips check_elastic_number and never writes data.elastic[n].
    if (cs.nonlinear != 0) {
      read_nonlinear(in, report, cs, n);
      continue;
    }
    check_elastic_number(report, n);
    read_elastic(in, cs, n);
    ElasticStiffness& e = data.elastic[n];
    e.I_top = cs.top.properties.moment_of_inertia;
    e.I_bot = cs.bottom.properties.moment_of_inertia;
    // In SI, P4 is read in mm^4; for example, 8.0e9 divided by about 1e12 gives about 0.008 m^4.
    if (KUNIT == 2) {
      e.I_top /= kMm4PerM4;
      e.I_bot /= kMm4PerM4;
    }
    e.E_top = cs.top.properties.youngs_modulus;
    e.E_bot = cs.bottom.properties.youngs_modulus;
  }
}

// The first value is stored through the reference only; the point count alone drives the reading
// that follows.
void read_point_count(ListReader& in, int& unused, int& count, const std::string& what) {
  in.begin_record("the point-count record of " + what);
  in.read(unused, "the first value");
  in.read(count, "the number of points");
  in.end_record();
}

void read_point(ListReader& in, MomentCurvaturePoint& pt, const std::string& record) {
  in.begin_record(record);
  in.read(pt.moment, "the moment");
  in.read(pt.curvature, "the curvature");
  in.end_record();
}

void read_user_tables(ListReader& in, TextOut& report, ProblemData& data) {
  const int NUEI = data.control.NUEI;
  checked_count(report, NUEI, kMaxUserEiTables, "USER DEFINED NONLINEAR EI TABLES");
  // One leading record comes before all the tables. Each table then has a thrust record, a
  // point-count record and its points, stored from index 1.
  in.begin_record("the leading record of the user-defined EI tables");
  in.read(data.user_ei_unused, "the leading value");
  in.end_record();
  for (int t = 1; t <= NUEI; ++t) {
    UserEiTable& tab = data.user_ei[t];
    const std::string what = "user-defined EI table " + std::to_string(t);
    in.begin_record("the axial-thrust record of " + what);
    in.read(tab.thrust, "the axial thrust");
    in.end_record();
    int count = 0;
    read_point_count(in, tab.unused, count, what);
    // tab.n keeps the checked count, and both the loop below and attach_user_tables use it.
    tab.n =
        checked_count(report, count, kMaxUserEiPoints,
                      "USER DEFINED NONLINEAR EI TABLE " + integer_text(t) + ": NUMBER OF POINTS");
    for (int k = 1; k <= tab.n; ++k) {
      read_point(in, tab.points[k], "point record " + std::to_string(k) + " of " + what);
    }
  }
}

// Every cross section, elastic or nonlinear, has a set-count record. m is replaced by its checked
// value before the vector is sized.
void read_sets(ListReader& in, TextOut& report, ProblemData& data) {
  for (int n = 1; n <= data.control.NCS; ++n) {
    CrossSection& cs = data.cross_sections[n];
    const std::string sec = "cross section " + std::to_string(n);
    int m = 0;
    in.begin_record("the set-count record of the moment-curvature sets of " + sec);
    in.read(cs.sets_unused, "the first value");
    in.read(m, "the number of sets");
    in.end_record();
    m = checked_count(report, m, kMaxMomentCurvatureSets,
                      "CROSS SECTION " + integer_text(n) + ": NUMBER OF MOMENT-CURVATURE SETS");
    cs.sets.assign(static_cast<std::size_t>(m), MomentCurvatureSet{});
    for (int s = 1; s <= m; ++s) {
      MomentCurvatureSet& set = cs.sets[static_cast<std::size_t>(s - 1)];
      const std::string what = "moment-curvature set " + std::to_string(s) + " of " + sec;
      in.begin_record("the axial-thrust record of " + what);
      in.read(set.thrust, "the axial thrust");
      in.read(set.second, "the second value");
      in.end_record();
      int k = 0;
      read_point_count(in, set.unused, k, what);
      // The point count of each set is checked separately and then sizes that set's points vector.
      k = checked_count(
          report, k, kMaxMomentCurvaturePoints,
          "CROSS SECTION " + integer_text(n) + ", SET " + integer_text(s) + ": NUMBER OF POINTS");
      set.points.assign(static_cast<std::size_t>(k), MomentCurvaturePoint{});
      for (int p = 1; p <= k; ++p) {
        read_point(in, set.points[static_cast<std::size_t>(p - 1)],
                   "point record " + std::to_string(p) + " of " + what);
      }
    }
  }
}

// A type-10 section is analysed with its user table as its only set.
void attach_user_tables(TextOut& report, ProblemData& data) {
  for (int n = 1; n <= data.control.NCS; ++n) {
    CrossSection& cs = data.cross_sections[n];
    // Only nonlinear sections of type 10 are changed; the other sections keep the sets read for
    // them.
    if (cs.nonlinear == 0 || cs.nonlinear_type != 10) continue;
    // checked_user_table gives the table index used for section n; its table replaces any sets
    // read for this section.
    const UserEiTable& tab = data.user_ei[checked_user_table(report, data, n)];
    MomentCurvatureSet set;
    set.thrust = tab.thrust;
    set.unused = tab.unused;
    // Table points start at index 1, while the set's vector starts at 0, so point k lands at
    // position k - 1.
    for (int k = 1; k <= tab.n; ++k) set.points.push_back(tab.points[k]);
    cs.sets.assign(1, set);
  }
}

}  // namespace

// Each group is echoed right after it is read. The sets are echoed before attach_user_tables, so
// the report shows the sets as read.
void read_sections(ListReader& in, TextOut& report, ProblemData& data, const UnitLabels& u) {
  const ControlData& c = data.control;

  checked_count(report, c.NWS, kMaxWallSections, "NUMBER OF WALL SECTIONS");
  read_wall_sections(in, data);
  echo_wall_sections(report, data, u);
  check_wall_section_indexes(report, data);

  checked_count(report, c.NCS, kMaxCrossSections, "NUMBER OF CROSS SECTIONS");
  read_cross_sections(in, report, data);
  echo_cross_sections(report, data, u);
  echo_properties(report, data, u);

  // The user tables precede the sets in the input and are read only when NUEI is positive; the
  // sets are read only when there are cross sections.
  if (c.NUEI > 0) {
    read_user_tables(in, report, data);
    echo_user_tables(report, data, u);
  }
  if (c.NCS > 0) {
    read_sets(in, report, data);
    echo_sets(report, data, u);
  }
  // This must come after read_sets, which reassigns every section's sets and would otherwise
  // overwrite the attached table.
  attach_user_tables(report, data);
}

// Returns the runs of consecutive grid stations 0..NI that no wall section covers, as first and
// last station pairs; at most kMaxWallSections sections are tested.
std::vector<StationRun> stations_without_section(const ProblemData& data) {
  const ControlData& c = data.control;
  std::vector<StationRun> runs;
  const int count = std::min(c.NWS, kMaxWallSections);
  if (count < 1 || c.NI < 0) return runs;
  // Depths of wall sections are in feet in English units, the grid in inches.
  const double step = c.KUNIT == 1 ? c.DH / 12.0 : c.DH;
  // The tolerance grows with the grid's total depth, with a floor of 1e-6, so a station on a
  // section end still counts after rounding. Example: NI 100 and step 0.5 give 1e-6 * 50 = 5e-5.
  const double tol = 1e-6 * std::max(1.0, std::fabs(c.NI * step));
  for (int j = 0; j <= c.NI; ++j) {
    const double z = j * step;
    bool covered = false;
    for (int k = 1; k <= count && !covered; ++k) {
      const WallSection& ws = data.wall_sections[k];
      // Both ends are inclusive within the tolerance, and the sections need not be in order or
      // free of overlap.
      covered = z >= ws.top - tol && z <= ws.bottom + tol;
    }
    if (covered) continue;
    // A station extends the last run only when it directly follows it; for example, uncovered
    // stations 3, 4 and 7 give runs 3-4 and 7-7.
    if (!runs.empty() && runs.back().last == j - 1) {
      runs.back().last = j;
    } else {
      runs.push_back(StationRun{j, j});
    }
  }
  return runs;
}

// Writes one warning block per uncovered run, first to the report and then as a plain message.
void check_wall_sections(TextOut& report, const ProblemData& data, const UnitLabels& u) {
  const ControlData& c = data.control;
  // Depths use the wall sections' unit. Example in English units: DH 6 in gives a step of 0.5 ft,
  // so stations 4 to 6 are reported as 2.00 to 3.00 ft.
  const double step = c.KUNIT == 1 ? c.DH / 12.0 : c.DH;
  const std::string unit = c.KUNIT == 1 ? u.depth3() : u.length;
  for (const StationRun& run : stations_without_section(data)) {
    const double from = run.first * step, to = run.last * step;
    write_warning_block(
        report,
        {"NO WALL SECTION COVERS STATIONS" + fmt::I(run.first, 5) + " TO" + fmt::I(run.last, 5) +
             " (" + fmt::F(from, 8, 2) + " TO" + fmt::F(to, 8, 2) + unit + ")",
         "THEY TAKE THE EI OF THE FIRST SECTION AT ITS TOP (ABOVE IT), OF THE LAST",
         "SECTION AT ITS BOTTOM (BELOW IT), OR OF THE SECTION REACHING BELOW THEM,",
         "EXTENDED (BETWEEN SECTIONS)"},
        "no wall section covers stations " + std::to_string(run.first) + " to " +
            std::to_string(run.last) + " (" + plain_number(from) + " to " + plain_number(to) +
            "): they take the EI of the first section's top above it, of the last section's "
            "bottom below it, or of the section reaching below them, extended");
  }
}

}  // namespace kestra::input
