#include "input/section_echo.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/fortran_format.h"
#include "input/section_types.h"

namespace kestra::input {

namespace {

std::string B(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The first 32 characters of a name, blank-padded.
std::string first32(const std::string& s) {
  // A longer name is cut at 32 characters, and a shorter one is padded. "W14X90" gives its 6
  // characters followed by 26 blanks.
  std::string out = s.substr(0, std::min<std::size_t>(s.size(), 32));
  out.resize(32, ' ');
  return out;
}

// Lines of one cross section, built piece by piece: 5 blanks, a caption of
// 23 characters, the value and its unit, one blank at the end of the line.
class SectionEcho {
 public:
  // The unit texts are built once per echo. The modulus is force, slash, short length, power, two;
  // the area is short length, power, two.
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
    // A caption longer than 20 characters is cut. With the 5 leading blanks, the blank and the ":
    // ", the value always starts after 28 characters.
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
    // Callers pass an empty word for an option code that has no name, so only the caption is
    // written.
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
  // The value takes a field 13 wide with 5 decimals. The unit follows after one blank, and nothing
  // follows when the unit is empty.
  void value(std::string_view cap, double v, std::string_view unit) {
    caption(cap);
    put_value(v, unit);
    end();
  }
  // Top and bottom of a tapered section side by side.
  void value2(std::string_view cap, double top, double bot, std::string_view unit) {
    // The bottom value starts 7 blanks after the top value's unit.
    caption(cap);
    put_value(top, unit);
    r_.blanks(7);
    put_value(bot, unit);
    end();
  }
  // count uses the same 13-wide field as value, so counts line up with the numbers; index uses a
  // narrower field of 5.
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
    // Each of the two columns gets 11 blanks and then the short length unit.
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
    // The rows are numbered from 1, with v[1]..v[4] under DIAM, AREA, COORDY and COORDZ; v[0] is
    // not written.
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
  // A taper above 0 switches every value to two columns, top and bottom, under the TAPERED SECTION
  // heading. Otherwise only the top value is written.
  const bool tapered = cs.taper > 0;
  auto val = [&](std::string_view cap, double top, double bot, const std::string& unit) {
    if (tapered) {
      e.value2(cap, top, bot, unit);
    } else {
      e.value(cap, top, unit);
    }
  };
  // The member pointer picks the same dimension from both the top and the bottom geometry, so one
  // call serves tapered and prismatic sections alike.
  auto g = [&](std::string_view cap, double SectionDimensions::*dimension) {
    val(cap, cs.top.geometry.*dimension, cs.bottom.geometry.*dimension, e.dim());
  };

  // Type 5 takes its name from the shape's AISC code. Other types take it from
  // elastic_type_caption, and a null result gives the UNKNOWN TYPE line with the code.
  if (cs.elastic_type == 5) {
    type_line(r, aisc_shape_caption(cs.shape.aisc_code));
  } else if (const char* name = elastic_type_caption(cs.elastic_type)) {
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
  // Types 3 and 4 share one list of dimensions. Type 1 prints equivalent_diameter under the
  // caption EXTERNAL DIAMETER. Any other code writes no dimension here.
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
      // A diameter selector of 0 labels the field as equivalent, and any other value labels it as
      // external.
      g(cs.shape.diameter_selector == 0 ? "EQUIVALENT DIAMETER" : "EXTERNAL DIAMETER",
        &SectionDimensions::equivalent_diameter);
      // Shape code 12 is echoed as a pipe, by inner diameter and wall thickness, and every other
      // code by width, depth and plate thicknesses.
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
  // The Young modulus is written for every elastic section, including an unknown type.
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

// Dimensions of the concrete of types 1 to 6.
void concrete_dimension_lines(SectionEcho& e, const CrossSection& cs) {
  // Types 1, 5 and 6 take the equivalent diameter from the top geometry, while the other values
  // come from the dimensions record. A type outside 1..6 writes nothing.
  const int type = cs.nonlinear_type;
  const std::string& dim = e.dim();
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
}

// Casing and embedded steel of a round shaft (type 3).
void casing_and_steel_lines(SectionEcho& e, const CrossSection& cs) {
  const std::string& dim = e.dim();
  const std::string& mod = e.modulus();
  // The casing is echoed only when both its diameter and its thickness are positive. A zero in
  // either gives the single NO CASING line.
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
  // Steel ES and FY follow only when embedded steel is selected, that is with a code above 0.
  if (cs.steel.embedded > 0) {
    e.value("ES STEEL", cs.materials.steel_modulus, mod);
    e.value("FY STEEL", cs.materials.steel_yield_strength, mod);
  }
}

// The steel of a steel pile (types 7 to 9).
void steel_pile_lines(SectionEcho& e, const CrossSection& cs) {
  const int type = cs.nonlinear_type;
  const std::string& dim = e.dim();
  const std::string& mod = e.modulus();
  // ES and FY are written after whichever branch runs, so all three steel types end with them.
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
    // The equivalent diameter line appears only with diameter selector 0, before the AISC
    // dimensions.
    if (cs.n9.diameter_selector == 0) {
      e.value("EQUIVALENT DIAMETER", cs.top.geometry.equivalent_diameter, dim);
    }
    aisc_dimensions(e, cs);
  }
  e.value("ES STEEL", cs.materials.steel_modulus, mod);
  e.value("FY STEEL", cs.materials.steel_yield_strength, mod);
}

// Longitudinal reinforcement of the concrete sections (types 1 to 3).
void reinforcement_lines(SectionEcho& e, const CrossSection& cs) {
  const std::string& dim = e.dim();
  const std::string& mod = e.modulus();
  const int layout = cs.reinforcement.layout;
  // No lines are written when the rebar count is 0 or below. Layouts 0 and 1 show one diameter and
  // area for all bars, then the cover and each bar's coordinates. Layout 2 and above shows a table
  // in which each bar carries its own diameter and area.
  if (cs.reinforcement.rebar_count > 0) {
    e.count("NUMBER REBARS", cs.reinforcement.rebar_count);
    if (layout < 2) {
      e.value("DIAMETER REINF.", cs.reinforcement.rebar_diameter, dim);
      e.value("AREA REINFORCEMENT", cs.reinforcement.rebar_area, e.area());
    }
    e.value("ES REINFORCEMENT", cs.reinforcement.modulus, mod);
    e.value("FY REINFORCEMENT", cs.reinforcement.yield_strength, mod);
    e.caption_option("REINF. LAYOUT", rebar_layout_word(layout));
    if (layout < 2) {
      e.value("COVER", cs.reinforcement.cover, dim);
      e.coords_caption("REINF. COORDS");
      int k = 0;
      for (const FiveReals& bar : cs.rebars) e.coords_row(" - REBAR ", ++k, 7, bar);
    } else {
      e.manual_table("  REBAR   ", cs.rebars);
    }
  }
}

// Confinement of a rectangular pile (type 1) or a round shaft (type 2).
void confinement_lines(SectionEcho& e, const CrossSection& cs) {
  const int type = cs.nonlinear_type;
  const std::string& dim = e.dim();
  const std::string& mod = e.modulus();
  e.words(" CONFINED SECTION");
  // A spiral (transverse type 0) fills the caption line with SPIRAL; otherwise a hoop layout (1)
  // writes HOOP there. With both, HOOP follows on its own line.
  if (type == 2) {
    // A spiral when the transverse type is 0; hoops in a rectangular
    // layout. The caption never stays open: with neither it ends alone.
    const bool spiral = cs.transverse.type == 0;
    const bool hoop = cs.reinforcement.layout == 1;
    e.caption_option("TRANSV. REINF. TYPE", spiral ? " SPIRAL      " : hoop ? " HOOP        " : "");
    if (spiral && hoop) e.words(" HOOP        ");
  }
  e.count("NUMBER TR. REBARS", cs.transverse.bar_count);
  // Only type 1 has leg counts, one for each axis.
  if (type == 1) {
    e.count("NUMBER LEGS Y", cs.transverse.legs_y);
    e.count("NUMBER LEGS Z", cs.transverse.legs_z);
  }
  e.value("DIAMETER TR. REINF.", cs.transverse.bar_diameter, dim);
  e.value("AREA TRANSV. REINF.", cs.transverse.bar_area, e.area());
  e.value("SPACING TR. REINF.", cs.transverse.spacing, dim);
  e.value("FY TRANSV. REINF.", cs.transverse.yield_strength, mod);
  // The strain-hardening values have no units, so they are written with an empty unit and nothing
  // follows the number.
  if (cs.n10.strain_hardening > 0) {
    e.words(" USE STRAIN HARDENING MODEL ");
    e.value("ESH", cs.n9.hardening_strain, "");
    e.value("ESU", cs.n9.ultimate_strain, "");
    e.value("FU/FY", cs.n9.strength_ratio, "");
  }
}

// Strands of the prestressed piles (types 4 to 6).
void strand_lines(SectionEcho& e, const CrossSection& cs) {
  const std::string& dim = e.dim();
  const std::string& mod = e.modulus();
  const int strand_layout = cs.prestressing.layout;
  // No lines are written without strands. Layouts below 2 show one diameter and area, the cover
  // and the coordinates, and the other layouts show the manual table.
  if (cs.prestressing.strand_count > 0) {
    e.count("NUMBER STRANDS", cs.prestressing.strand_count);
    if (strand_layout < 2) {
      e.value("DIAMETER STRAND", cs.prestressing.strand_diameter, dim);
      e.value("AREA STRAND", cs.prestressing.strand_area, e.area());
    }
    e.value("FU STRAND", cs.prestressing.ultimate_strength, mod);
    e.value("INITIAL PRESS. FORCE", cs.prestressing.initial_force, e.force());
    e.caption_option("STRAND LAYOUT", strand_layout_word(strand_layout));
    if (strand_layout < 2) {
      e.value("COVER", cs.prestressing.cover, dim);
      e.coords_caption("STRAND COORDS");
      int k = 0;
      for (const FiveReals& s : cs.strands) e.coords_row(" - STRAND ", ++k, 6, s);
    } else {
      e.manual_table("  STRAND  ", cs.strands);
    }
  }
}

void echo_nonlinear(TextOut& r, SectionEcho& e, const CrossSection& cs) {
  // The groups are written in a fixed order. A type-3 shaft, for example, gets its dimensions, FC,
  // casing and steel, reinforcement and the equivalent modulus. Types 7 to 9 skip FC and
  // reinforcement, and type 10 shows only its diameter and table index.
  const int type = cs.nonlinear_type;
  const std::string& mod = e.modulus();

  if (const char* name = nonlinear_type_caption(cs)) {
    type_line(r, name);
  } else {
    unknown_type_line(r, type);
  }
  concrete_dimension_lines(e, cs);
  const bool concrete = type >= 1 && type <= 6;
  if (concrete) e.value("CONCRETE FC", cs.materials.concrete_strength, mod);
  if (type == 3) casing_and_steel_lines(e, cs);
  if (type >= 7 && type <= 9) steel_pile_lines(e, cs);
  if (type >= 1 && type <= 3) {
    reinforcement_lines(e, cs);
    e.value("EQ. YOUNG MODULUS", cs.top.properties.youngs_modulus, mod);
  }
  if ((type == 1 || type == 2) && cs.confined > 0) confinement_lines(e, cs);
  if (type >= 4 && type <= 6) {
    strand_lines(e, cs);
    e.value("EQ. YOUNG MODULUS", cs.top.properties.youngs_modulus, mod);
  }
  if (type == 10) {
    e.value("EQUIVALENT DIAMETER", cs.top.geometry.equivalent_diameter, e.dim());
    e.index("NONLINEAR EI INDEX", cs.n9.nonlinear_ei_index);
  }
}

void property_columns(TextOut& r, const UnitLabels& u) {
  r.line(B(5) + "  SECT" + B(11) + "DIAM," + u.section_dim + B(5) + "  I," + u.section_dim +
         UnitLabels::power + UnitLabels::four);
}

// One moment-curvature table: its number, axial thrust, columns and points;
// EI is shown where the curvature is positive.
void echo_point_table(TextOut& r, const UnitLabels& u, int number, double thrust,
                      const MomentCurvaturePoint* points, int n) {
  // EI is moment divided by curvature: curvature 0.002 with moment 500 gives 250000. A curvature
  // of zero or below leaves the EI column empty, which also avoids dividing by zero. points is
  // read 0-based for n entries.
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
  // The table number t is used directly as a cross-section number.
  const CrossSection& cs = data.cross_sections[t];
  return cs.nonlinear == 1 && cs.nonlinear_type == 10;
}

}  // namespace

// The unit line starts after 21 blanks, and each depth unit sits over a column of depths.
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

void echo_properties(TextOut& r, const ProblemData& data, const UnitLabels& u) {
  const int NCS = data.control.NCS;
  r.empty(2);
  r.line("     * CROSS SECTIONS PROPERTIES *");

  bool any = false;
  // Each block, elastic or nonlinear, appears only when at least one section of that kind exists,
  // so empty groups leave no heading.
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
      // A prismatic section fills with 5 blanks, the same width as " TOP ". A tapered one adds a
      // second BOT row with its bottom values.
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

void echo_user_tables(TextOut& r, const ProblemData& data, const UnitLabels& u) {
  r.empty();
  r.line("     * USER DEFINED NONLINEAR EI *");
  for (int t = 1; t <= data.control.NUEI; ++t) {
    if (!table_shown(data, t)) continue;
    const UserEiTable& tab = data.user_ei[t];
    std::vector<MomentCurvaturePoint> pts;
    // The user table stores its points from index 1, so they are copied into a contiguous vector
    // for echo_point_table, which reads from index 0.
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
    // The set numbers restart at 1 for each nonlinear cross section.
    int s = 0;
    for (const MomentCurvatureSet& set : cs.sets) {
      echo_point_table(r, u, ++s, set.thrust, set.points.data(),
                       static_cast<int>(set.points.size()));
    }
  }
}

}  // namespace kestra::input
