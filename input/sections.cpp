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

void read_geometry(ListReader& in, double (&g)[8], const std::string& record) {
  static const char* const kNames[8] = {"G1 (equivalent diameter)", "G2 (internal diameter)",
                                        "G3 (external width)",      "G4 (external depth)",
                                        "G5 (internal width)",      "G6 (internal depth)",
                                        "G7 (flange thickness)",    "G8 (web thickness)"};
  in.begin_record(record);
  for (int i = 0; i < 8; ++i) in.read(g[i], kNames[i]);
  in.end_record();
}

// Ten properties and the eleventh value; the top record also carries the
// taper flag.
void read_properties(ListReader& in, double (&p)[11], int* taper, const std::string& record) {
  static const char* const kNames[11] = {"P1",
                                         "P2",
                                         "P3",
                                         "P4 (moment of inertia)",
                                         "P5",
                                         "P6",
                                         "P7",
                                         "P8",
                                         "P9 (Young modulus)",
                                         "P10",
                                         "the eleventh property value"};
  in.begin_record(record);
  for (int i = 0; i < 11; ++i) in.read(p[i], kNames[i]);
  if (taper != nullptr) in.read(*taper, "the taper flag");
  in.end_record();
}

void read_elastic(ListReader& in, CrossSection& cs, int n) {
  read_geometry(in, cs.G_top, "the geometry record" + cs_tag(n));
  read_properties(in, cs.P_top, &cs.taper, "the property record" + cs_tag(n));
  if (cs.taper > 0) {
    read_geometry(in, cs.G_bot, "the bottom geometry record" + cs_tag(n));
    read_properties(in, cs.P_bot, nullptr, "the bottom property record" + cs_tag(n));
  } else {
    std::copy(std::begin(cs.G_top), std::end(cs.G_top), std::begin(cs.G_bot));
    std::copy(std::begin(cs.P_top), std::end(cs.P_top), std::begin(cs.P_bot));
  }
  in.begin_record("the shape record" + cs_tag(n));
  in.read(cs.aisc_code, "the AISC shape code");
  in.read(cs.shape_int1, "the second value of the shape record");
  in.read(cs.shape_thickness, "the wall thickness");
  in.read(cs.diameter_selector, "the diameter selector");
  in.read(cs.shape_int2, "the fifth value of the shape record");
  in.end_record();
  in.begin_record("the shape-name record" + cs_tag(n));
  in.read_text(cs.shape_name, "the shape name", 80);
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
  double* const n1[9] = {&cs.G_top[0], &cs.P_top[10], &cs.P_top[1], &cs.P_top[2], &cs.P_top[3],
                         &cs.P_top[5], &cs.P_top[6],  &cs.P_top[7], &cs.P_top[8]};
  static const char* const kN1[9] = {"G1 (equivalent diameter)",
                                     "the eleventh property value",
                                     "P2",
                                     "P3",
                                     "P4",
                                     "P6",
                                     "P7",
                                     "P8",
                                     "P9 (equivalent Young modulus)"};
  in.begin_record("record N1" + tag);
  for (int i = 0; i < 9; ++i) in.read(*n1[i], kN1[i]);
  in.end_record();
  // A nonlinear section is not tapered: its bottom values are its top values.
  cs.taper = 0;
  std::copy(std::begin(cs.G_top), std::end(cs.G_top), std::begin(cs.G_bot));
  std::copy(std::begin(cs.P_top), std::end(cs.P_top), std::begin(cs.P_bot));

  in.begin_record("record N2" + tag);
  in.read(cs.nonlinear_type, "the nonlinear type code");
  for (int i = 0; i < 10; ++i) in.read(cs.D[i], "D" + std::to_string(i + 1));
  in.end_record();

  in.begin_record("record N3" + tag);
  for (int i = 0; i < 6; ++i) in.read(cs.M[i], "M" + std::to_string(i + 1));
  in.read(cs.N3_int[0], "the embedded-steel code");
  in.read(cs.N3_int[1], "the I/H selector");
  in.read(cs.N3_int[2], "the AISC shape code of the steel section");
  in.read(cs.N3_int[3], "the fourth integer of record N3");
  in.end_record();

  in.begin_record("the steel-name record" + tag);
  in.read_text(cs.steel_name, "the steel section name", 80);
  in.end_record();

  static const char* const kN5Int[5] = {
      "the first integer of record N5", "the reinforcement layout",
      "the third integer of record N5", "the fourth integer of record N5", "the number of rebars"};
  static const char* const kN5Real[5] = {"the rebar area", "the rebar diameter", "the cover",
                                         "the reinforcement modulus",
                                         "the reinforcement yield strength"};
  in.begin_record("record N5" + tag);
  for (int i = 0; i < 5; ++i) in.read(cs.N5_int[i], kN5Int[i]);
  for (int i = 0; i < 5; ++i) in.read(cs.N5_real[i], kN5Real[i]);
  in.read(cs.confined, "the confinement flag");
  in.end_record();

  static const char* const kN6Int[6] = {
      "the transverse reinforcement type", "the second integer of record N6",
      "the third integer of record N6",    "the number of transverse bars",
      "the number of legs in Y",           "the number of legs in Z"};
  static const char* const kN6Real[4] = {"the transverse bar area", "the transverse bar diameter",
                                         "the transverse bar spacing",
                                         "the transverse yield strength"};
  in.begin_record("record N6" + tag);
  for (int i = 0; i < 6; ++i) in.read(cs.N6_int[i], kN6Int[i]);
  for (int i = 0; i < 4; ++i) in.read(cs.N6_real[i], kN6Real[i]);
  in.end_record();

  const int bars = checked_count(report, cs.N5_int[4], kMaxSectionListEntries,
                                 "CROSS SECTION " + num(n) + ": NUMBER OF REBARS");
  cs.rebars.assign(static_cast<std::size_t>(bars), FiveReals{});
  for (int k = 1; k <= bars; ++k) {
    read_five_reals(in, cs.rebars[static_cast<std::size_t>(k - 1)],
                    "rebar record " + std::to_string(k) + tag);
  }

  static const char* const kN7Int[5] = {"the first integer of record N7",
                                        "the second integer of record N7", "the strand layout",
                                        "the fourth integer of record N7", "the number of strands"};
  static const char* const kN7Real[7] = {"the strand diameter",
                                         "the strand area",
                                         "the strand cover",
                                         "the strand ultimate strength",
                                         "the initial prestress force",
                                         "the sixth real of record N7",
                                         "the seventh real of record N7"};
  in.begin_record("record N7" + tag);
  for (int i = 0; i < 5; ++i) in.read(cs.N7_int[i], kN7Int[i]);
  for (int i = 0; i < 7; ++i) in.read(cs.N7_real[i], kN7Real[i]);
  in.end_record();

  const int strands = checked_count(report, cs.N7_int[4], kMaxSectionListEntries,
                                    "CROSS SECTION " + num(n) + ": NUMBER OF STRANDS");
  cs.strands.assign(static_cast<std::size_t>(strands), FiveReals{});
  for (int k = 1; k <= strands; ++k) {
    read_five_reals(in, cs.strands[static_cast<std::size_t>(k - 1)],
                    "strand record " + std::to_string(k) + tag);
  }

  in.begin_record("record N8" + tag);
  in.read(cs.N8_int[0], "the count of record N8");
  in.read(cs.N8_int[1], "the second integer of record N8");
  in.read(cs.N8_int[2], "the third integer of record N8");
  in.read(cs.N8_real[0], "the first real of record N8");
  in.read(cs.N8_real[1], "the second real of record N8");
  in.end_record();
  const int n8 = checked_count(report, cs.N8_int[0], kMaxSectionListEntries,
                               "CROSS SECTION " + num(n) + ": VALUES AFTER RECORD N8");
  read_single_values(in, cs.N8_values, n8, "value record after N8" + tag + ",");

  static const char* const kN9Int[7] = {"the first integer of record N9",
                                        "the second integer of record N9",
                                        "the property selector",
                                        "the NONLINEAR EI INDEX",
                                        "the equivalent-diameter selector",
                                        "the sixth integer of record N9",
                                        "the seventh integer of record N9"};
  static const char* const kN9Real[4] = {"the first real of record N9", "ESH", "ESU", "FU/FY"};
  in.begin_record("record N9" + tag);
  for (int i = 0; i < 7; ++i) in.read(cs.N9_int[i], kN9Int[i]);
  for (int i = 0; i < 4; ++i) in.read(cs.N9_real[i], kN9Real[i]);
  in.end_record();

  in.begin_record("record N10" + tag);
  in.read(cs.N10_int[0], "the strain-hardening flag");
  in.read(cs.N10_int[1], "the second integer of record N10");
  in.read(cs.N10_int[2], "the count of record N10");
  in.read(cs.N10_int[3], "the fourth integer of record N10");
  in.read(cs.N10_real[0], "the first real of record N10");
  in.read(cs.N10_real[1], "the second real of record N10");
  in.end_record();
  int n10 = 0;
  if (cs.N10_int[2] > 0 && cs.N10_int[3] > 0) {
    n10 = checked_count(report, cs.N10_int[2], kMaxSectionListEntries,
                        "CROSS SECTION " + num(n) + ": VALUES AFTER RECORD N10");
  }
  read_single_values(in, cs.N10_values, n10, "value record after N10" + tag + ",");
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
    e.I_top = cs.P_top[3];
    e.I_bot = cs.P_bot[3];
    if (KUNIT == 2) {
      e.I_top /= kMm4PerM4;
      e.I_bot /= kMm4PerM4;
    }
    e.E_top = cs.P_top[8];
    e.E_bot = cs.P_bot[8];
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
      return cs.N3_int[1] == 0 ? "STEEL I SECTION PILE" : "STEEL H SECTION PILE";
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
  auto g = [&](std::string_view cap, int i) {
    val(cap, cs.G_top[i - 1], cs.G_bot[i - 1], e.dim());
  };

  if (cs.elastic_type == 5) {
    type_line(r, aisc_type_text(cs.aisc_code));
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
      g("EQUIVALENT DIAMETER", 1);
      break;
    case 1:
      g("EXTERNAL DIAMETER", 1);
      g("INTERNAL DIAMETER", 2);
      break;
    case 2:
      g("EQUIVALENT DIAMETER", 1);
      g("EXTERNAL WIDTH", 3);
      g("EXTERNAL DEPTH", 4);
      g("INTERNAL WIDTH", 5);
      g("INTERNAL DEPTH", 6);
      break;
    case 3:
    case 4:
      g("EQUIVALENT DIAMETER", 1);
      g("EXTERNAL WIDTH", 3);
      g("EXTERNAL DEPTH", 4);
      g("FLANGE THICKNESS", 7);
      g("WEB THICKNESS", 8);
      break;
    case 5:
      e.caption_text("AISC SECTION NAME", first32(cs.shape_name));
      g(cs.diameter_selector == 0 ? "EQUIVALENT DIAMETER" : "EXTERNAL DIAMETER", 1);
      if (cs.aisc_code == 12) {
        g("INTERNAL DIAMETER", 2);
        // One thickness from the shape record serves top and bottom.
        val("THICKNESS", cs.shape_thickness, cs.shape_thickness, e.dim());
      } else {
        g("EXTERNAL WIDTH", 3);
        g("EXTERNAL DEPTH", 4);
        g("FLANGE THICKNESS", 7);
        g("WEB THICKNESS", 8);
      }
      break;
    case 6:
      e.caption_text("SECTION NAME", first32(cs.shape_name));
      g("WIDTH", 3);
      g("DEPTH", 4);
      g("WEB THICKNESS", 8);
      break;
    default:
      break;
  }
  val("YOUNG MODULUS", cs.P_top[8], cs.P_bot[8], e.modulus());
}

// Dimensions of an AISC steel section inside a nonlinear section: a pipe
// (shape code above 11) by its diameter and thickness, any other shape by
// its width, depth and plate thicknesses.
void aisc_dimensions(SectionEcho& e, const CrossSection& cs) {
  if (cs.N3_int[2] > 11) {
    e.value("DIAMETER STEEL", cs.D[9], e.dim());
    e.value("THICKNESS STEEL", cs.M[0], e.dim());
  } else {
    e.value("EXTERNAL WIDTH", cs.D[0], e.dim());
    e.value("EXTERNAL DEPTH", cs.D[1], e.dim());
    e.value("FLANGE THICKNESS", cs.D[6], e.dim());
    e.value("WEB THICKNESS", cs.D[5], e.dim());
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
      e.value("EQUIVALENT DIAMETER", cs.G_top[0], dim);
      e.value("EXTERNAL WIDTH", cs.D[0], dim);
      e.value("EXTERNAL DEPTH", cs.D[1], dim);
      break;
    case 2:
      e.value("EXTERNAL DIAMETER", cs.D[2], dim);
      break;
    case 3:
      e.value("CONCRETE DIAMETER", cs.D[2], dim);
      break;
    case 4:
      e.value("EXTERNAL DIAMETER", cs.D[2], dim);
      e.value("VOID DIAMETER", cs.D[3], dim);
      break;
    case 5:
      e.value("EQUIVALENT DIAMETER", cs.G_top[0], dim);
      e.value("EXTERNAL WIDTH", cs.D[0], dim);
      e.value("CORNER CHAMFER", cs.D[4], dim);
      e.value("VOID DIAMETER", cs.D[3], dim);
      break;
    case 6:
      e.value("EQUIVALENT DIAMETER", cs.G_top[0], dim);
      e.value("EXTERNAL WIDTH", cs.D[0], dim);
      e.value("VOID DIAMETER", cs.D[3], dim);
      break;
    default:
      break;
  }
  const bool concrete = type >= 1 && type <= 6;
  if (concrete) e.value("CONCRETE FC", cs.M[1], mod);

  // Casing and embedded steel of a round shaft.
  if (type == 3) {
    if (cs.D[7] > 0.0 && cs.D[8] > 0.0) {
      e.value("DIAMETER CASING", cs.D[7], dim);
      e.value("THICKNESS CASING", cs.D[8], dim);
      e.value("ES CASING", cs.M[2], mod);
      e.value("FY CASING", cs.M[3], mod);
    } else {
      e.caption_text("DIAMETER CASING", "NO CASING");
    }
    switch (cs.N3_int[0]) {
      case 0:
        e.caption_text("EMBEDDED STEEL SECT", "NONE");
        break;
      case 1:
        e.caption_text("EMBEDDED STEEL SECT", "PIPE");
        e.value("DIAMETER STEEL", cs.D[9], dim);
        e.value("THICKNESS STEEL", cs.M[0], dim);
        break;
      case 2:
        if (cs.N3_int[1] == 0) e.caption_text("EMBEDDED STEEL SECT", "I   ");
        if (cs.N3_int[1] == 1) e.caption_text("EMBEDDED STEEL SECT", "H   ");
        e.value("EXTERNAL WIDTH", cs.D[0], dim);
        e.value("EXTERNAL DEPTH", cs.D[1], dim);
        e.value("FLANGE THICKNESS", cs.D[6], dim);
        e.value("WEB THICKNESS", cs.D[5], dim);
        break;
      case 3:
        e.caption_text("EMBEDDED STEEL SECT", "AISC");
        e.caption_text("AISC SECTION NAME", first32(cs.steel_name));
        aisc_dimensions(e, cs);
        break;
      default:
        break;
    }
    if (cs.N3_int[0] > 0) {
      e.value("ES STEEL", cs.M[4], mod);
      e.value("FY STEEL", cs.M[5], mod);
    }
  }

  // Steel piles.
  if (type == 7) {
    e.value("DIAMETER STEEL", cs.D[9], dim);
    e.value("THICKNESS STEEL", cs.M[0], dim);
  } else if (type == 8) {
    e.value("EQUIVALENT DIAMETER", cs.G_top[0], dim);
    e.value("EXTERNAL WIDTH", cs.D[0], dim);
    e.value("EXTERNAL DEPTH", cs.D[1], dim);
    e.value("FLANGE THICKNESS", cs.D[6], dim);
    e.value("WEB THICKNESS", cs.D[5], dim);
  } else if (type == 9) {
    e.caption_text("AISC SECTION NAME", first32(cs.steel_name));
    if (cs.N9_int[4] == 0) e.value("EQUIVALENT DIAMETER", cs.G_top[0], dim);
    aisc_dimensions(e, cs);
  }
  if (type >= 7 && type <= 9) {
    e.value("ES STEEL", cs.M[4], mod);
    e.value("FY STEEL", cs.M[5], mod);
  }

  // Reinforcement of the concrete sections.
  const int layout = cs.N5_int[1];
  if (type >= 1 && type <= 3 && cs.N5_int[4] > 0) {
    e.count("NUMBER REBARS", cs.N5_int[4]);
    if (layout < 2) {
      e.value("DIAMETER REINF.", cs.N5_real[1], dim);
      e.value("AREA REINFORCEMENT", cs.N5_real[0], e.area());
    }
    e.value("ES REINFORCEMENT", cs.N5_real[3], mod);
    e.value("FY REINFORCEMENT", cs.N5_real[4], mod);
    const char* word = layout == 0   ? " CIRCULAR    "
                       : layout == 1 ? " RECTANGULAR "
                       : layout == 2 ? " MANUAL      "
                                     : "";
    e.caption_option("REINF. LAYOUT", word);
    if (layout < 2) {
      e.value("COVER", cs.N5_real[2], dim);
      e.coords_caption("REINF. COORDS");
      int k = 0;
      for (const FiveReals& bar : cs.rebars) e.coords_row(" - REBAR ", ++k, 7, bar);
    } else {
      e.manual_table("  REBAR   ", cs.rebars);
    }
  }
  if (type >= 1 && type <= 3) e.value("EQ. YOUNG MODULUS", cs.P_top[8], mod);

  // Confinement of a rectangular pile or a round shaft.
  if ((type == 1 || type == 2) && cs.confined > 0) {
    e.words(" CONFINED SECTION");
    if (type == 2) {
      // A spiral when the transverse type is 0; hoops in a rectangular
      // layout. The caption never stays open: with neither it ends alone.
      const bool spiral = cs.N6_int[0] == 0;
      const bool hoop = cs.N5_int[1] == 1;
      e.caption_option("TRANSV. REINF. TYPE", spiral ? " SPIRAL      " : hoop ? " HOOP        " : "");
      if (spiral && hoop) e.words(" HOOP        ");
    }
    e.count("NUMBER TR. REBARS", cs.N6_int[3]);
    if (type == 1) {
      e.count("NUMBER LEGS Y", cs.N6_int[4]);
      e.count("NUMBER LEGS Z", cs.N6_int[5]);
    }
    e.value("DIAMETER TR. REINF.", cs.N6_real[1], dim);
    e.value("AREA TRANSV. REINF.", cs.N6_real[0], e.area());
    e.value("SPACING TR. REINF.", cs.N6_real[2], dim);
    e.value("FY TRANSV. REINF.", cs.N6_real[3], mod);
    if (cs.N10_int[0] > 0) {
      e.words(" USE STRAIN HARDENING MODEL ");
      e.value("ESH", cs.N9_real[1], "");
      e.value("ESU", cs.N9_real[2], "");
      e.value("FU/FY", cs.N9_real[3], "");
    }
  }

  // Strands of the prestressed piles.
  if (type >= 4 && type <= 6) {
    const int strand_layout = cs.N7_int[2];
    if (cs.N7_int[4] > 0) {
      e.count("NUMBER STRANDS", cs.N7_int[4]);
      if (strand_layout < 2) {
        e.value("DIAMETER STRAND", cs.N7_real[0], dim);
        e.value("AREA STRAND", cs.N7_real[1], e.area());
      }
      e.value("FU STRAND", cs.N7_real[3], mod);
      e.value("INITIAL PRESS. FORCE", cs.N7_real[4], e.force());
      const char* word = strand_layout == 0   ? " CIRCULAR    "
                         : strand_layout == 1 ? " SQUARE      "
                         : strand_layout == 2 ? " MANUAL      "
                                              : "";
      e.caption_option("STRAND LAYOUT", word);
      if (strand_layout < 2) {
        e.value("COVER", cs.N7_real[2], dim);
        e.coords_caption("STRAND COORDS");
        int k = 0;
        for (const FiveReals& s : cs.strands) e.coords_row(" - STRAND ", ++k, 6, s);
      } else {
        e.manual_table("  STRAND  ", cs.strands);
      }
    }
    e.value("EQ. YOUNG MODULUS", cs.P_top[8], mod);
  }

  if (type == 10) {
    e.value("EQUIVALENT DIAMETER", cs.G_top[0], dim);
    e.index("NONLINEAR EI INDEX", cs.N9_int[3]);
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
      r.number(14, 5, cs.G_top[0]);
      r.number(14, 5, cs.P_top[3]);
      r.line_end();
      if (cs.taper > 0) {
        r.blanks(12);
        r.text("BOT");
        r.blanks(1);
        r.number(14, 5, cs.G_bot[0]);
        r.number(14, 5, cs.P_bot[3]);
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
      const bool show_p3 = cs.nonlinear_type == 10 && cs.N9_int[2] == 0;
      r.blanks(5);
      r.integer(5, n);
      r.blanks(5);
      r.number(14, 5, cs.G_top[0]);
      r.number(14, 5, show_p3 ? cs.P_top[2] : 0.0);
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
    const int t = cs.N9_int[3];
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
