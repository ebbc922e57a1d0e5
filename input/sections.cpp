#include "input/sections.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/analysis_end.h"
#include "core/errors.h"
#include "core/fortran_format.h"

namespace kestra::input {

namespace {

// Section dimensions are read in millimetres in SI; the moment of inertia
// becomes metres to the fourth power through this factor, held in single
// precision as the program always had it (999999995904).
const double kMm4PerM4 = static_cast<double>(1.0e12f);

// ---------------------------------------------------------------------------
// Messages

// An integer as written in a sentence: no padding.
std::string num(std::int64_t v) {
  int w = v < 0 ? 2 : 1;
  for (std::int64_t m = v < 0 ? -v : v; m >= 10; m /= 10) ++w;
  return fmt::I(v, w);
}

// A count beyond the room of its table: the storage message, with a line
// that names what overflowed, and the end of the analysis.
[[noreturn]] void too_much(TextOut& report, const std::string& what) {
  report.empty(2);
  report.line("     TOO MUCH DATA FOR AVAILABLE STORAGE");
  report.line("     " + what);
  report.empty(2);
  throw AnalysisEnd("too much data: " + what);
}

// An input value that points nowhere: its message and the end of the analysis.
[[noreturn]] void input_fault(TextOut& report, const std::string& what) {
  end_analysis(report, "     ERROR -- " + what);
}

// A count read from the input, as a number of records: a negative count
// gives no records; a count beyond the room gives the storage message.
int checked_count(TextOut& report, int count, int room, const std::string& what) {
  if (count > room) {
    too_much(report, what + ": " + num(count) + "; AT MOST " + num(room));
  }
  return std::max(count, 0);
}

// ---------------------------------------------------------------------------
// Reading

std::string cs_tag(int n) { return " of cross section " + std::to_string(n); }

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
  if (taper != nullptr) in.read(*taper, "the taper flag");
  in.end_record();
}

void read_elastic(ListReader& in, CrossSection& cs, int n) {
  read_geometry(in, cs.top.geometry, "the geometry record" + cs_tag(n));
  read_properties(in, cs.top.properties, &cs.taper, "the property record" + cs_tag(n));
  if (cs.taper > 0) {
    read_geometry(in, cs.bottom.geometry, "the bottom geometry record" + cs_tag(n));
    read_properties(in, cs.bottom.properties, nullptr, "the bottom property record" + cs_tag(n));
  } else {
    cs.bottom = cs.top;
  }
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
  values.assign(static_cast<std::size_t>(count), 0.0);
  for (int k = 1; k <= count; ++k) {
    in.begin_record(what + " " + std::to_string(k));
    in.read(values[static_cast<std::size_t>(k - 1)], "the value");
    in.end_record();
  }
}

void read_nonlinear(ListReader& in, TextOut& report, CrossSection& cs, int n) {
  const std::string tag = cs_tag(n);
  // N1 goes to the places of the elastic values.
  SectionProperties& p = cs.top.properties;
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
  // A nonlinear section is not tapered: its bottom values are its top values.
  cs.taper = 0;
  cs.bottom = cs.top;

  NonlinearDimensions& d = cs.dimensions;
  in.begin_record("record N2" + tag);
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
  in.read(cs.steel.embedded, "the embedded-steel code");
  in.read(cs.steel.i_or_h, "the I/H selector");
  in.read(cs.steel.aisc_code, "the AISC shape code of the steel section");
  in.read(cs.steel.fourth_integer, "the fourth integer of record N3");
  in.end_record();

  in.begin_record("the steel-name record" + tag);
  in.read_text(cs.steel.name, "the steel section name", 80);
  in.end_record();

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

  const int rebars = checked_count(report, bars.rebar_count, kMaxSectionListEntries,
                                   "CROSS SECTION " + num(n) + ": NUMBER OF REBARS");
  cs.rebars.assign(static_cast<std::size_t>(rebars), FiveReals{});
  for (int k = 1; k <= rebars; ++k) {
    read_five_reals(in, cs.rebars[static_cast<std::size_t>(k - 1)],
                    "rebar record " + std::to_string(k) + tag);
  }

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

  const int strands = checked_count(report, ps.strand_count, kMaxSectionListEntries,
                                    "CROSS SECTION " + num(n) + ": NUMBER OF STRANDS");
  cs.strands.assign(static_cast<std::size_t>(strands), FiveReals{});
  for (int k = 1; k <= strands; ++k) {
    read_five_reals(in, cs.strands[static_cast<std::size_t>(k - 1)],
                    "strand record " + std::to_string(k) + tag);
  }

  SectionRecordN8& n8 = cs.n8;
  in.begin_record("record N8" + tag);
  in.read(n8.value_count, "the count of record N8");
  in.read(n8.second_integer, "the second integer of record N8");
  in.read(n8.third_integer, "the third integer of record N8");
  in.read(n8.first_real, "the first real of record N8");
  in.read(n8.second_real, "the second real of record N8");
  in.end_record();
  const int n8_count = checked_count(report, n8.value_count, kMaxSectionListEntries,
                                     "CROSS SECTION " + num(n) + ": VALUES AFTER RECORD N8");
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
  if (n10.value_count > 0 && n10.fourth_integer > 0) {
    n10_count = checked_count(report, n10.value_count, kMaxSectionListEntries,
                              "CROSS SECTION " + num(n) + ": VALUES AFTER RECORD N10");
  }
  read_single_values(in, n10.values, n10_count, "value record after N10" + tag + ",");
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

    if (cs.nonlinear != 0) {
      read_nonlinear(in, report, cs, n);
      continue;
    }
    // E and I of an elastic section are kept by section number in a table of
    // 20 entries.
    if (n > kMaxElasticSections) {
      input_fault(report, "CROSS SECTION " + num(n) + " IS ELASTIC; ONLY CROSS SECTIONS 1 TO " +
                              num(kMaxElasticSections) + " MAY BE ELASTIC");
    }
    read_elastic(in, cs, n);
    ElasticStiffness& e = data.elastic[n];
    e.I_top = cs.top.properties.moment_of_inertia;
    e.I_bot = cs.bottom.properties.moment_of_inertia;
    if (KUNIT == 2) {
      e.I_top /= kMm4PerM4;
      e.I_bot /= kMm4PerM4;
    }
    e.E_top = cs.top.properties.youngs_modulus;
    e.E_bot = cs.bottom.properties.youngs_modulus;
  }
}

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
    tab.n = checked_count(report, count, kMaxUserEiPoints,
                          "USER DEFINED NONLINEAR EI TABLE " + num(t) + ": NUMBER OF POINTS");
    for (int k = 1; k <= tab.n; ++k) {
      read_point(in, tab.points[k], "point record " + std::to_string(k) + " of " + what);
    }
  }
}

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
                      "CROSS SECTION " + num(n) + ": NUMBER OF MOMENT-CURVATURE SETS");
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
      k = checked_count(report, k, kMaxMomentCurvaturePoints,
                        "CROSS SECTION " + num(n) + ", SET " + num(s) + ": NUMBER OF POINTS");
      set.points.assign(static_cast<std::size_t>(k), MomentCurvaturePoint{});
      for (int p = 1; p <= k; ++p) {
        read_point(in, set.points[static_cast<std::size_t>(p - 1)],
                   "point record " + std::to_string(p) + " of " + what);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Echo

std::string B(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The first 32 characters of a name, blank-padded.
std::string first32(const std::string& s) {
  std::string out = s.substr(0, std::min<std::size_t>(s.size(), 32));
  out.resize(32, ' ');
  return out;
}

const char* elastic_type_name(int type) {
  switch (type) {
    case 0:
      return "GENERAL SECTION";
    case 1:
      return "CIRCULAR PIPE";
    case 2:
      return "RECTANGULAR PIPE";
    case 3:
      return "I SECTION";
    case 4:
      return "H SECTION";
    case 6:
      return "SHEET PILING";
    default:
      return nullptr;
  }
}

// The type line of an AISC elastic section names the shape.
const char* aisc_type_text(int code) {
  switch (code) {
    case 0:
      return " AISC SECTION (W) ";
    case 1:
      return " AISC SECTION (M) ";
    case 2:
      return " AISC SECTION (S) ";
    case 3:
      return " AISC SECTION (HP)";
    case 11:
      return " AISC SECTION (HSS) ";
    case 12:
      return " AISC SECTION (PIPE)";
    default:
      return " AISC SECTION       ";
  }
}

const char* nonlinear_type_name(const CrossSection& cs) {
  switch (cs.nonlinear_type) {
    case 1:
      return "RECTANGULAR CONCRETE PILE";
    case 2:
      return "ROUND CONCRETE SHAFT";
    case 3:
      return "ROUND CONC. SHAFT, CASING (AND STEEL SECTION)";
    case 4:
      return "ROUND PRESTRESSED PILE";
    case 5:
      return "SQUARE PRESTRESSED PILE";
    case 6:
      return "OCTOGONAL PRESTRESSED PILE";
    case 7:
      return "STEEL PIPE PILE";
    case 8:
      return cs.steel.i_or_h == 0 ? "STEEL I SECTION PILE" : "STEEL H SECTION PILE";
    case 9:
      return "STEEL AISC SECTION PILE";
    case 10:
      return "USER DEFINED EI";
    default:
      return nullptr;
  }
}

// Lines of one cross section, built piece by piece: 5 blanks, a caption of
// 23 characters, the value and its unit, one blank at the end of the line.
class SectionEcho {
 public:
  SectionEcho(TextOut& r, const UnitLabels& u)
      : r_(r),
        dim_(u.section_dim),
        modulus_(u.force + UnitLabels::slash + u.length_short + UnitLabels::power +
                 UnitLabels::two),
        area_(u.length_short + UnitLabels::power + UnitLabels::two),
        force_(u.section_force),
        length_short_(u.length_short) {}

  const std::string& dim() const { return dim_; }
  const std::string& modulus() const { return modulus_; }
  const std::string& area() const { return area_; }
  const std::string& force() const { return force_; }

  // 5 blanks and " CAPTION...........: " (the caption in 20 characters).
  void caption(std::string_view text) {
    std::string c(text);
    c.resize(20, ' ');
    r_.blanks(5);
    r_.text(" " + c + ": ");
  }
  void end() { r_.line_end(); }

  // A caption followed by a text on the same line.
  void caption_text(std::string_view cap, std::string_view text) {
    caption(cap);
    r_.text(text);
    end();
  }
  // A caption followed by the line that names an option: 5 blanks and the
  // word, written on the caption's line. An unknown option code leaves the
  // caption alone on its line.
  void caption_option(std::string_view cap, std::string_view word) {
    caption(cap);
    if (!word.empty()) {
      r_.blanks(5);
      r_.text(word);
    }
    end();
  }
  // A line of its own: 5 blanks and the text.
  void words(std::string_view text) {
    r_.blanks(5);
    r_.text(text);
    end();
  }
  void value(std::string_view cap, double v, std::string_view unit) {
    caption(cap);
    put_value(v, unit);
    end();
  }
  // Top and bottom of a tapered section side by side.
  void value2(std::string_view cap, double top, double bot, std::string_view unit) {
    caption(cap);
    put_value(top, unit);
    r_.blanks(7);
    put_value(bot, unit);
    end();
  }
  void count(std::string_view cap, int n) {
    caption(cap);
    r_.integer(13, n);
    end();
  }
  void index(std::string_view cap, int n) {
    caption(cap);
    r_.integer(5, n);
    end();
  }
  // The coordinates caption: the units of the two coordinate columns.
  void coords_caption(std::string_view cap) {
    caption(cap);
    for (int i = 0; i < 2; ++i) {
      r_.blanks(10);
      r_.blanks(1);
      r_.text(length_short_);
    }
    end();
  }
  // One bar or strand of a generated layout: its number and its coordinates.
  void coords_row(std::string_view label, int k, int gap, const FiveReals& rec) {
    r_.blanks(5);
    r_.text(label);
    r_.integer(4, k);
    r_.blanks(gap);
    r_.text(" : ");
    r_.number(13, 5, rec.v[2]);
    r_.number(13, 5, rec.v[3]);
    end();
  }
  // The table of bars or strands of a manual layout.
  void manual_table(std::string_view head, const std::vector<FiveReals>& list) {
    r_.blanks(5);
    r_.text(head);
    r_.blanks(9);
    r_.text("DIAM");
    r_.blanks(9);
    r_.text("AREA");
    r_.blanks(7);
    r_.text("COORDY");
    r_.blanks(7);
    r_.text("COORDZ");
    end();
    int k = 0;
    for (const FiveReals& rec : list) {
      r_.blanks(5);
      r_.integer(5, ++k);
      r_.blanks(5);
      for (int i = 1; i < 5; ++i) r_.number(13, 5, rec.v[i]);
      end();
    }
  }

 private:
  void put_value(double v, std::string_view unit) {
    r_.number(13, 5, v);
    if (!unit.empty()) {
      r_.blanks(1);
      r_.text(unit);
    }
  }

  TextOut& r_;
  std::string dim_, modulus_, area_, force_, length_short_;
};

void type_line(TextOut& r, std::string_view text) {
  r.blanks(5);
  r.text(" CROSS SECTION TYPE  :");
  r.text(text);
  r.line_end();
}

// The type line of a section whose type code has no name.
void unknown_type_line(TextOut& r, int code) {
  r.blanks(5);
  r.text(" CROSS SECTION TYPE  : UNKNOWN TYPE");
  r.integer(5, code);
  r.line_end();
}

void echo_elastic(TextOut& r, SectionEcho& e, const CrossSection& cs) {
  const bool tapered = cs.taper > 0;
  auto val = [&](std::string_view cap, double top, double bot, const std::string& unit) {
    if (tapered) {
      e.value2(cap, top, bot, unit);
    } else {
      e.value(cap, top, unit);
    }
  };
  auto g = [&](std::string_view cap, double SectionDimensions::*dimension) {
    val(cap, cs.top.geometry.*dimension, cs.bottom.geometry.*dimension, e.dim());
  };

  if (cs.elastic_type == 5) {
    type_line(r, aisc_type_text(cs.shape.aisc_code));
  } else if (const char* name = elastic_type_name(cs.elastic_type)) {
    type_line(r, name);
  } else {
    unknown_type_line(r, cs.elastic_type);
  }
  if (tapered) {
    r.blanks(5);
    r.text(" TAPERED SECTION       ");
    r.text("         TOP                  BOTTOM");
    r.line_end();
  }
  switch (cs.elastic_type) {
    case 0:
      g("EQUIVALENT DIAMETER", &SectionDimensions::equivalent_diameter);
      break;
    case 1:
      g("EXTERNAL DIAMETER", &SectionDimensions::equivalent_diameter);
      g("INTERNAL DIAMETER", &SectionDimensions::internal_diameter);
      break;
    case 2:
      g("EQUIVALENT DIAMETER", &SectionDimensions::equivalent_diameter);
      g("EXTERNAL WIDTH", &SectionDimensions::external_width);
      g("EXTERNAL DEPTH", &SectionDimensions::external_depth);
      g("INTERNAL WIDTH", &SectionDimensions::internal_width);
      g("INTERNAL DEPTH", &SectionDimensions::internal_depth);
      break;
    case 3:
    case 4:
      g("EQUIVALENT DIAMETER", &SectionDimensions::equivalent_diameter);
      g("EXTERNAL WIDTH", &SectionDimensions::external_width);
      g("EXTERNAL DEPTH", &SectionDimensions::external_depth);
      g("FLANGE THICKNESS", &SectionDimensions::flange_thickness);
      g("WEB THICKNESS", &SectionDimensions::web_thickness);
      break;
    case 5:
      e.caption_text("AISC SECTION NAME", first32(cs.shape.name));
      g(cs.shape.diameter_selector == 0 ? "EQUIVALENT DIAMETER" : "EXTERNAL DIAMETER",
        &SectionDimensions::equivalent_diameter);
      if (cs.shape.aisc_code == 12) {
        g("INTERNAL DIAMETER", &SectionDimensions::internal_diameter);
        // One thickness from the shape record serves top and bottom.
        val("THICKNESS", cs.shape.wall_thickness, cs.shape.wall_thickness, e.dim());
      } else {
        g("EXTERNAL WIDTH", &SectionDimensions::external_width);
        g("EXTERNAL DEPTH", &SectionDimensions::external_depth);
        g("FLANGE THICKNESS", &SectionDimensions::flange_thickness);
        g("WEB THICKNESS", &SectionDimensions::web_thickness);
      }
      break;
    case 6:
      e.caption_text("SECTION NAME", first32(cs.shape.name));
      g("WIDTH", &SectionDimensions::external_width);
      g("DEPTH", &SectionDimensions::external_depth);
      g("WEB THICKNESS", &SectionDimensions::web_thickness);
      break;
    default:
      break;
  }
  val("YOUNG MODULUS", cs.top.properties.youngs_modulus, cs.bottom.properties.youngs_modulus,
      e.modulus());
}

// Dimensions of an AISC steel section inside a nonlinear section: a pipe
// (shape code above 11) by its diameter and thickness, any other shape by
// its width, depth and plate thicknesses.
void aisc_dimensions(SectionEcho& e, const CrossSection& cs) {
  if (cs.steel.aisc_code > 11) {
    e.value("DIAMETER STEEL", cs.dimensions.steel_pipe_diameter, e.dim());
    e.value("THICKNESS STEEL", cs.materials.steel_pipe_thickness, e.dim());
  } else {
    e.value("EXTERNAL WIDTH", cs.dimensions.external_width, e.dim());
    e.value("EXTERNAL DEPTH", cs.dimensions.external_depth, e.dim());
    e.value("FLANGE THICKNESS", cs.dimensions.steel_flange_thickness, e.dim());
    e.value("WEB THICKNESS", cs.dimensions.steel_web_thickness, e.dim());
  }
}

void echo_nonlinear(TextOut& r, SectionEcho& e, const CrossSection& cs) {
  const int type = cs.nonlinear_type;
  const std::string& dim = e.dim();
  const std::string& mod = e.modulus();

  if (const char* name = nonlinear_type_name(cs)) {
    type_line(r, name);
  } else {
    unknown_type_line(r, type);
  }

  // Dimensions of the concrete.
  switch (type) {
    case 1:
      e.value("EQUIVALENT DIAMETER", cs.top.geometry.equivalent_diameter, dim);
      e.value("EXTERNAL WIDTH", cs.dimensions.external_width, dim);
      e.value("EXTERNAL DEPTH", cs.dimensions.external_depth, dim);
      break;
    case 2:
      e.value("EXTERNAL DIAMETER", cs.dimensions.external_diameter, dim);
      break;
    case 3:
      e.value("CONCRETE DIAMETER", cs.dimensions.external_diameter, dim);
      break;
    case 4:
      e.value("EXTERNAL DIAMETER", cs.dimensions.external_diameter, dim);
      e.value("VOID DIAMETER", cs.dimensions.void_diameter, dim);
      break;
    case 5:
      e.value("EQUIVALENT DIAMETER", cs.top.geometry.equivalent_diameter, dim);
      e.value("EXTERNAL WIDTH", cs.dimensions.external_width, dim);
      e.value("CORNER CHAMFER", cs.dimensions.corner_chamfer, dim);
      e.value("VOID DIAMETER", cs.dimensions.void_diameter, dim);
      break;
    case 6:
      e.value("EQUIVALENT DIAMETER", cs.top.geometry.equivalent_diameter, dim);
      e.value("EXTERNAL WIDTH", cs.dimensions.external_width, dim);
      e.value("VOID DIAMETER", cs.dimensions.void_diameter, dim);
      break;
    default:
      break;
  }
  const bool concrete = type >= 1 && type <= 6;
  if (concrete) e.value("CONCRETE FC", cs.materials.concrete_strength, mod);

  // Casing and embedded steel of a round shaft.
  if (type == 3) {
    if (cs.dimensions.casing_diameter > 0.0 && cs.dimensions.casing_thickness > 0.0) {
      e.value("DIAMETER CASING", cs.dimensions.casing_diameter, dim);
      e.value("THICKNESS CASING", cs.dimensions.casing_thickness, dim);
      e.value("ES CASING", cs.materials.casing_modulus, mod);
      e.value("FY CASING", cs.materials.casing_yield_strength, mod);
    } else {
      e.caption_text("DIAMETER CASING", "NO CASING");
    }
    switch (cs.steel.embedded) {
      case 0:
        e.caption_text("EMBEDDED STEEL SECT", "NONE");
        break;
      case 1:
        e.caption_text("EMBEDDED STEEL SECT", "PIPE");
        e.value("DIAMETER STEEL", cs.dimensions.steel_pipe_diameter, dim);
        e.value("THICKNESS STEEL", cs.materials.steel_pipe_thickness, dim);
        break;
      case 2:
        if (cs.steel.i_or_h == 0) e.caption_text("EMBEDDED STEEL SECT", "I   ");
        if (cs.steel.i_or_h == 1) e.caption_text("EMBEDDED STEEL SECT", "H   ");
        e.value("EXTERNAL WIDTH", cs.dimensions.external_width, dim);
        e.value("EXTERNAL DEPTH", cs.dimensions.external_depth, dim);
        e.value("FLANGE THICKNESS", cs.dimensions.steel_flange_thickness, dim);
        e.value("WEB THICKNESS", cs.dimensions.steel_web_thickness, dim);
        break;
      case 3:
        e.caption_text("EMBEDDED STEEL SECT", "AISC");
        e.caption_text("AISC SECTION NAME", first32(cs.steel.name));
        aisc_dimensions(e, cs);
        break;
      default:
        break;
    }
    if (cs.steel.embedded > 0) {
      e.value("ES STEEL", cs.materials.steel_modulus, mod);
      e.value("FY STEEL", cs.materials.steel_yield_strength, mod);
    }
  }

  // Steel piles.
  if (type == 7) {
    e.value("DIAMETER STEEL", cs.dimensions.steel_pipe_diameter, dim);
    e.value("THICKNESS STEEL", cs.materials.steel_pipe_thickness, dim);
  } else if (type == 8) {
    e.value("EQUIVALENT DIAMETER", cs.top.geometry.equivalent_diameter, dim);
    e.value("EXTERNAL WIDTH", cs.dimensions.external_width, dim);
    e.value("EXTERNAL DEPTH", cs.dimensions.external_depth, dim);
    e.value("FLANGE THICKNESS", cs.dimensions.steel_flange_thickness, dim);
    e.value("WEB THICKNESS", cs.dimensions.steel_web_thickness, dim);
  } else if (type == 9) {
    e.caption_text("AISC SECTION NAME", first32(cs.steel.name));
    if (cs.n9.diameter_selector == 0) {
      e.value("EQUIVALENT DIAMETER", cs.top.geometry.equivalent_diameter, dim);
    }
    aisc_dimensions(e, cs);
  }
  if (type >= 7 && type <= 9) {
    e.value("ES STEEL", cs.materials.steel_modulus, mod);
    e.value("FY STEEL", cs.materials.steel_yield_strength, mod);
  }

  // Reinforcement of the concrete sections.
  const int layout = cs.reinforcement.layout;
  if (type >= 1 && type <= 3 && cs.reinforcement.rebar_count > 0) {
    e.count("NUMBER REBARS", cs.reinforcement.rebar_count);
    if (layout < 2) {
      e.value("DIAMETER REINF.", cs.reinforcement.rebar_diameter, dim);
      e.value("AREA REINFORCEMENT", cs.reinforcement.rebar_area, e.area());
    }
    e.value("ES REINFORCEMENT", cs.reinforcement.modulus, mod);
    e.value("FY REINFORCEMENT", cs.reinforcement.yield_strength, mod);
    const char* word = layout == 0   ? " CIRCULAR    "
                       : layout == 1 ? " RECTANGULAR "
                       : layout == 2 ? " MANUAL      "
                                     : "";
    e.caption_option("REINF. LAYOUT", word);
    if (layout < 2) {
      e.value("COVER", cs.reinforcement.cover, dim);
      e.coords_caption("REINF. COORDS");
      int k = 0;
      for (const FiveReals& bar : cs.rebars) e.coords_row(" - REBAR ", ++k, 7, bar);
    } else {
      e.manual_table("  REBAR   ", cs.rebars);
    }
  }
  if (type >= 1 && type <= 3) e.value("EQ. YOUNG MODULUS", cs.top.properties.youngs_modulus, mod);

  // Confinement of a rectangular pile or a round shaft.
  if ((type == 1 || type == 2) && cs.confined > 0) {
    e.words(" CONFINED SECTION");
    if (type == 2) {
      // A spiral when the transverse type is 0; hoops in a rectangular
      // layout. The caption never stays open: with neither it ends alone.
      const bool spiral = cs.transverse.type == 0;
      const bool hoop = cs.reinforcement.layout == 1;
      e.caption_option("TRANSV. REINF. TYPE", spiral ? " SPIRAL      "
                                              : hoop ? " HOOP        "
                                                     : "");
      if (spiral && hoop) e.words(" HOOP        ");
    }
    e.count("NUMBER TR. REBARS", cs.transverse.bar_count);
    if (type == 1) {
      e.count("NUMBER LEGS Y", cs.transverse.legs_y);
      e.count("NUMBER LEGS Z", cs.transverse.legs_z);
    }
    e.value("DIAMETER TR. REINF.", cs.transverse.bar_diameter, dim);
    e.value("AREA TRANSV. REINF.", cs.transverse.bar_area, e.area());
    e.value("SPACING TR. REINF.", cs.transverse.spacing, dim);
    e.value("FY TRANSV. REINF.", cs.transverse.yield_strength, mod);
    if (cs.n10.strain_hardening > 0) {
      e.words(" USE STRAIN HARDENING MODEL ");
      e.value("ESH", cs.n9.hardening_strain, "");
      e.value("ESU", cs.n9.ultimate_strain, "");
      e.value("FU/FY", cs.n9.strength_ratio, "");
    }
  }

  // Strands of the prestressed piles.
  if (type >= 4 && type <= 6) {
    const int strand_layout = cs.prestressing.layout;
    if (cs.prestressing.strand_count > 0) {
      e.count("NUMBER STRANDS", cs.prestressing.strand_count);
      if (strand_layout < 2) {
        e.value("DIAMETER STRAND", cs.prestressing.strand_diameter, dim);
        e.value("AREA STRAND", cs.prestressing.strand_area, e.area());
      }
      e.value("FU STRAND", cs.prestressing.ultimate_strength, mod);
      e.value("INITIAL PRESS. FORCE", cs.prestressing.initial_force, e.force());
      const char* word = strand_layout == 0   ? " CIRCULAR    "
                         : strand_layout == 1 ? " SQUARE      "
                         : strand_layout == 2 ? " MANUAL      "
                                              : "";
      e.caption_option("STRAND LAYOUT", word);
      if (strand_layout < 2) {
        e.value("COVER", cs.prestressing.cover, dim);
        e.coords_caption("STRAND COORDS");
        int k = 0;
        for (const FiveReals& s : cs.strands) e.coords_row(" - STRAND ", ++k, 6, s);
      } else {
        e.manual_table("  STRAND  ", cs.strands);
      }
    }
    e.value("EQ. YOUNG MODULUS", cs.top.properties.youngs_modulus, mod);
  }

  if (type == 10) {
    e.value("EQUIVALENT DIAMETER", cs.top.geometry.equivalent_diameter, dim);
    e.index("NONLINEAR EI INDEX", cs.n9.nonlinear_ei_index);
  }
}

void echo_wall_sections(TextOut& r, const ProblemData& data, const UnitLabels& u) {
  r.empty();
  r.line("     * WALL SECTIONS *");
  r.empty();
  r.line(B(5) + "  SECT" + B(9) + " TOP " + B(7) + "BOTTOM" + B(5) + "SECTION");
  r.line(B(5 + 6 + 9 + 1) + u.depth2() + B(12) + u.depth2());
  for (int n = 1; n <= data.control.NWS; ++n) {
    const WallSection& ws = data.wall_sections[n];
    r.blanks(5);
    r.integer(5, n);
    r.blanks(1);
    r.number(14, 5, ws.top);
    r.number(14, 5, ws.bottom);
    r.blanks(3);
    r.integer(5, ws.cross_section);
    r.line_end();
  }
  r.line_end();
}

void echo_cross_sections(TextOut& r, const ProblemData& data, const UnitLabels& u) {
  SectionEcho e(r, u);
  r.empty();
  r.line("     * CROSS SECTIONS *");
  for (int n = 1; n <= data.control.NCS; ++n) {
    const CrossSection& cs = data.cross_sections[n];
    r.empty();
    e.caption("CROSS SECTION");
    r.integer(5, n);
    e.end();
    e.caption_text("SECTION NAME", first32(cs.name));
    e.caption_text("TYPE", cs.nonlinear == 0 ? " ELASTIC" : " NONLINEAR");
    if (cs.nonlinear == 0) {
      echo_elastic(r, e, cs);
    } else {
      echo_nonlinear(r, e, cs);
    }
  }
}

void property_columns(TextOut& r, const UnitLabels& u) {
  r.line(B(5) + "  SECT" + B(11) + "DIAM," + u.section_dim + B(5) + "  I," + u.section_dim +
         UnitLabels::power + UnitLabels::four);
}

void echo_properties(TextOut& r, const ProblemData& data, const UnitLabels& u) {
  const int NCS = data.control.NCS;
  r.empty(2);
  r.line("     * CROSS SECTIONS PROPERTIES *");

  bool any = false;
  for (int n = 1; n <= NCS; ++n) any = any || data.cross_sections[n].nonlinear == 0;
  if (any) {
    r.empty();
    r.line(B(5) + "         ELASTIC SECTIONS         ");
    property_columns(r, u);
    for (int n = 1; n <= NCS; ++n) {
      const CrossSection& cs = data.cross_sections[n];
      if (cs.nonlinear != 0) continue;
      r.blanks(5);
      r.integer(5, n);
      if (cs.taper > 0) {
        r.blanks(1);
        r.text("TOP");
        r.blanks(1);
      } else {
        r.blanks(5);
      }
      r.number(14, 5, cs.top.geometry.equivalent_diameter);
      r.number(14, 5, cs.top.properties.moment_of_inertia);
      r.line_end();
      if (cs.taper > 0) {
        r.blanks(12);
        r.text("BOT");
        r.blanks(1);
        r.number(14, 5, cs.bottom.geometry.equivalent_diameter);
        r.number(14, 5, cs.bottom.properties.moment_of_inertia);
        r.line_end();
      }
    }
  }

  any = false;
  for (int n = 1; n <= NCS; ++n) any = any || data.cross_sections[n].nonlinear == 1;
  if (any) {
    r.empty();
    r.line(B(5) + "         NONLINEAR SECTIONS       ");
    property_columns(r, u);
    for (int n = 1; n <= NCS; ++n) {
      const CrossSection& cs = data.cross_sections[n];
      if (cs.nonlinear != 1) continue;
      const bool show_p3 = cs.nonlinear_type == 10 && cs.n9.property_selector == 0;
      r.blanks(5);
      r.integer(5, n);
      r.blanks(5);
      r.number(14, 5, cs.top.geometry.equivalent_diameter);
      r.number(14, 5, show_p3 ? cs.top.properties.p3 : 0.0);
      r.line_end();
    }
  }
}

// One moment-curvature table: its number, axial thrust, columns and points;
// EI is shown where the curvature is positive.
void echo_point_table(TextOut& r, const UnitLabels& u, int number, double thrust,
                      const MomentCurvaturePoint* points, int n) {
  r.line(B(5) + "   SET          =  " + fmt::I(number, 5));
  r.line(B(5) + "   AXIAL THRUST =  " + fmt::F(thrust, 10, 4) + B(2) + u.force);
  r.line("   N  " + B(9) + " CURVATURE " + B(7) + " MOMENT " + B(7) + "   EI   ");
  // Units under the three columns of numbers.
  r.line(B(16) + UnitLabels::rad + UnitLabels::slash + u.length_short + B(11) + u.force +
         UnitLabels::hyphen + u.length_short + B(8) + u.force + UnitLabels::hyphen +
         u.length_short + UnitLabels::power + UnitLabels::two);
  for (int k = 1; k <= n; ++k) {
    const MomentCurvaturePoint& p = points[k - 1];
    r.blanks(5);
    r.integer(5, k);
    r.blanks(4);
    r.number(14, 5, p.curvature);
    r.blanks(4);
    r.number(14, 5, p.moment);
    if (p.curvature > 0.0) {
      r.blanks(4);
      r.number(14, 5, p.moment / p.curvature);
    }
    r.line_end();
  }
}

// User table t is shown when cross section t is a nonlinear section of
// type 10 (the front end numbers the table of a type-10 section after it).
bool table_shown(const ProblemData& data, int t) {
  const CrossSection& cs = data.cross_sections[t];
  return cs.nonlinear == 1 && cs.nonlinear_type == 10;
}

void echo_user_tables(TextOut& r, const ProblemData& data, const UnitLabels& u) {
  r.empty();
  r.line("     * USER DEFINED NONLINEAR EI *");
  for (int t = 1; t <= data.control.NUEI; ++t) {
    if (!table_shown(data, t)) continue;
    const UserEiTable& tab = data.user_ei[t];
    std::vector<MomentCurvaturePoint> pts;
    for (int k = 1; k <= tab.n; ++k) pts.push_back(tab.points[k]);
    echo_point_table(r, u, t, tab.thrust, pts.data(), tab.n);
  }
}

void echo_sets(TextOut& r, const ProblemData& data, const UnitLabels& u) {
  r.empty();
  r.line("     * INTERNALLY GENERATED NONLINEAR EI *");
  for (int n = 1; n <= data.control.NCS; ++n) {
    const CrossSection& cs = data.cross_sections[n];
    if (cs.nonlinear != 1) continue;
    int s = 0;
    for (const MomentCurvatureSet& set : cs.sets) {
      echo_point_table(r, u, ++s, set.thrust, set.points.data(),
                       static_cast<int>(set.points.size()));
    }
  }
}

// A type-10 section is analysed with its user table as its only set.
void attach_user_tables(TextOut& report, ProblemData& data) {
  const int NUEI = data.control.NUEI;
  for (int n = 1; n <= data.control.NCS; ++n) {
    CrossSection& cs = data.cross_sections[n];
    if (cs.nonlinear == 0 || cs.nonlinear_type != 10) continue;
    const int t = cs.n9.nonlinear_ei_index;
    if (t < 1 || t > NUEI) {
      input_fault(report, "CROSS SECTION " + num(n) + " USES NONLINEAR EI TABLE " + num(t) +
                              (NUEI > 0 ? "; THE TABLES ARE NUMBERED 1 TO " + num(NUEI)
                                        : "; NO USER DEFINED NONLINEAR EI TABLE IS GIVEN"));
    }
    const UserEiTable& tab = data.user_ei[t];
    MomentCurvatureSet set;
    set.thrust = tab.thrust;
    set.unused = tab.unused;
    for (int k = 1; k <= tab.n; ++k) set.points.push_back(tab.points[k]);
    cs.sets.assign(1, set);
  }
}

}  // namespace

void read_sections(ListReader& in, TextOut& report, ProblemData& data, const UnitLabels& u) {
  const ControlData& c = data.control;

  checked_count(report, c.NWS, kMaxWallSections, "NUMBER OF WALL SECTIONS");
  read_wall_sections(in, data);
  echo_wall_sections(report, data, u);
  for (int n = 1; n <= c.NWS; ++n) {
    const int index = data.wall_sections[n].cross_section;
    if (index < 1 || index > c.NCS) {
      input_fault(report, "WALL SECTION " + num(n) + " USES CROSS SECTION " + num(index) +
                              (c.NCS > 0 ? "; THE CROSS SECTIONS ARE NUMBERED 1 TO " + num(c.NCS)
                                         : "; NO CROSS SECTION IS GIVEN"));
    }
  }

  checked_count(report, c.NCS, kMaxCrossSections, "NUMBER OF CROSS SECTIONS");
  read_cross_sections(in, report, data);
  echo_cross_sections(report, data, u);
  echo_properties(report, data, u);

  if (c.NUEI > 0) {
    read_user_tables(in, report, data);
    echo_user_tables(report, data, u);
  }
  if (c.NCS > 0) {
    read_sets(in, report, data);
    echo_sets(report, data, u);
  }
  attach_user_tables(report, data);
}

}  // namespace kestra::input
