// The named input written from plain records: every key the reader knows,
// a value only where it differs from the key's default, so that a file shows
// what matters. Codes that the named input does not write are refused with a
// message that names the problem and says what to write instead.
#include <cmath>
#include <string>

#include "kestra/named_input.h"
#include "named/classic.h"
#include "named/toml_layout.h"

namespace kestra::named {

namespace {

std::string quoted(const std::string& text) {
  std::string s = text;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 32 || c == 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X",
                    static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Drops trailing spaces only; leading spaces stay. Used to test for blank text and to compare
// cross-section names.
std::string trimmed(const std::string& s) {
  std::string t = s;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// Accumulates the whole output text in order. The unit system chosen at construction picks every
// key's unit suffix through unit_key, and the source name is carried into every refusal. Callers
// must write a table's keys right after its header, because each key lands under the last header
// written.
class Out {
 public:
  Out(bool si, std::string source) : si_(si), source_(std::move(source)) {}

  // With no argument this writes an empty line.
  void line(const std::string& s = "") { text_ += s + "\n"; }
  // Puts a blank line before each table header so tables stand apart.
  void header(const std::string& h) { text_ += "\n" + h + "\n"; }
  void real(std::string_view base, Unit u, double v) { kv(unit_key(base, u, si_), real_text(v)); }
  // Writes only when the value differs from its default. The sign-bit test makes -0.0 count as
  // different from a 0.0 default even though the two compare equal. A NaN also compares unequal,
  // so it is written.
  void real_if(std::string_view base, Unit u, double v, double def = 0.0) {
    if (v != def || std::signbit(v) != std::signbit(def)) real(base, u, v);
  }
  void integer(std::string_view key, int v) { kv(std::string(key), std::to_string(v)); }
  void flag_if(std::string_view key, bool v) {
    if (v) kv(std::string(key), "true");
  }
  void text(std::string_view key, const std::string& v) { kv(std::string(key), quoted(v)); }
  void text_if(std::string_view key, const std::string& v) {
    if (!trimmed(v).empty()) text(key, v);
  }
  // Writes one array on a single line; an empty vector gives "[]".
  void reals(std::string_view base, Unit u, const std::vector<double>& v) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + real_text(v[i]);
    kv(unit_key(base, u, si_), s + "]");
  }
  // Skips the key when both ends are +0.0, writes one number when the ends are equal, and writes a
  // two-element array otherwise, e.g. top 100 and bottom 120 give "[100, 120]".
  void top_bottom(std::string_view base, Unit u, double top, double bottom) {
    if (top == 0.0 && bottom == 0.0 && !std::signbit(top) && !std::signbit(bottom)) return;
    if (top == bottom) {
      real(base, u, top);
    } else {
      kv(unit_key(base, u, si_), "[" + real_text(top) + ", " + real_text(bottom) + "]");
    }
  }
  // Looks up the name for a code; an unnamed code throws before anything is written, so text is
  // never called with a null name.
  void choice(std::string_view key, const std::vector<Choice>& choices, int code,
              const std::string& where, const std::string& what) {
    const char* name = choice_name(choices, code);
    if (name == nullptr) refuse(where, what + " " + std::to_string(code) + " has no named form");
    text(key, name);
  }
  // Throws NamedInputError carrying the source, the place and the problem, so text built so far is
  // never returned.
  [[noreturn]] void refuse(const std::string& where, const std::string& what) const {
    throw NamedInputError(source_, where, what);
  }
  // Writes the value verbatim, so callers must pass text that is already quoted or formatted.
  void kv(const std::string& key, const std::string& value) { text_ += key + " = " + value + "\n"; }
  bool si() const { return si_; }
  const std::string& text() const { return text_; }

 private:
  bool si_;
  std::string source_;
  std::string text_;
};

// Accepts only 0 or 1 and refuses anything else, e.g. 2 gives "... 2: write 0 or 1".
void need_flag(const Out& o, int v, const std::string& where, const std::string& what) {
  if (v != 0 && v != 1) o.refuse(where, what + " " + std::to_string(v) + ": write 0 or 1");
}

// Load and support ranges accept only 1 or 2; 2 is later written as continues = true.
void need_contd(const Out& o, int v, const std::string& where) {
  if (v != 1 && v != 2) {
    o.refuse(where, "CONTD " + std::to_string(v) + " of a load or support range: write 1 or 2");
  }
}

// The eight geometry values are written only when nonzero, while moment of inertia (p[3]) and
// Young's modulus (p[8]) are always written.
void write_elastic_geometry(Out& o, const double (&g)[8], const double (&p)[11]) {
  static const char* const kG[8] = {"equivalent_diameter", "internal_diameter", "external_width",
                                    "external_depth",      "internal_width",    "internal_depth",
                                    "flange_thickness",    "web_thickness"};
  for (int i = 0; i < 8; ++i) o.real_if(kG[i], Unit::kSection, g[i]);
  o.real("moment_of_inertia", Unit::kInertia, p[3]);
  o.real("youngs_modulus", Unit::kStress, p[8]);
}

// Opens a new cross-section table and writes either the elastic or the nonlinear keys, then the
// moment-curvature sets of either kind. Each refusal names the problem and cross section through
// where.
void write_cross_section(Out& o, const SectionRecord& cs, const std::string& where) {
  o.header("[[stage.cross_sections]]");
  o.text("name", cs.name);
  need_flag(o, cs.nonlinear, where, "the nonlinear flag");
  // The nonlinear flag was checked just above, so 0 here means elastic and every other accepted
  // value means nonlinear.
  if (cs.nonlinear == 0) {
    o.choice("type", kSectionTypes, cs.elastic_type, where, "elastic type code");
    // The name lookup runs first, so a code that has a name but lies outside 0 to 6 is still
    // refused here.
    if (cs.elastic_type < 0 || cs.elastic_type > 6) {
      o.refuse(where,
               "elastic type code " + std::to_string(cs.elastic_type) + " has no named form");
    }
    write_elastic_geometry(o, cs.G_top, cs.P_top);
    // A zero AISC code means no shape, so no key is written.
    if (cs.aisc_code != 0)
      o.choice("aisc_shape", kAiscShapes, cs.aisc_code, where, "AISC shape code");
    o.real_if("wall_thickness", Unit::kSection, cs.shape_thickness);
    need_flag(o, cs.diameter_selector, where, "the diameter selector");
    o.flag_if("diameter_is_external", cs.diameter_selector == 1);
    o.text_if("shape_name", cs.shape_name);
    // The bottom subtable follows the top geometry and attaches to the cross section just opened;
    // it is written only for a positive taper.
    if (cs.taper > 0) {
      o.header("[stage.cross_sections.bottom]");
      write_elastic_geometry(o, cs.G_bot, cs.P_bot);
    }
  } else {
    // Nonlinear codes 1 to 10 share the section-type table with elastic codes by being offset by
    // 100, so type 3 is looked up as 103.
    if (cs.nonlinear_type < 1 || cs.nonlinear_type > 10) {
      o.refuse(where,
               "nonlinear type code " + std::to_string(cs.nonlinear_type) + " has no named form");
    }
    o.choice("type", kSectionTypes, cs.nonlinear_type + 100, where, "nonlinear type code");
    // Unlike the elastic branch, the nonlinear branch writes inertia and modulus only when they
    // are nonzero.
    o.real_if("equivalent_diameter", Unit::kSection, cs.G_top[0]);
    o.real_if("moment_of_inertia", Unit::kInertia, cs.P_top[3]);
    o.real_if("table_moment_of_inertia", Unit::kInertia, cs.P_top[2]);
    o.real_if("youngs_modulus", Unit::kStress, cs.P_top[8]);
    static const char* const kD[10] = {
        "external_width",         "external_depth",  "diameter",
        "void_diameter",          "corner_chamfer",  "steel_web_thickness",
        "steel_flange_thickness", "casing_diameter", "casing_thickness",
        "pipe_diameter"};
    for (int i = 0; i < 10; ++i) o.real_if(kD[i], Unit::kSection, cs.D[i]);
    // M[0] is the pipe thickness and M[1] to M[5] are the five strengths below, hence the i + 1
    // offset.
    o.real_if("pipe_thickness", Unit::kSection, cs.M[0]);
    static const char* const kM[5] = {"concrete_strength", "casing_modulus", "casing_yield",
                                      "steel_modulus", "steel_yield"};
    for (int i = 0; i < 5; ++i) o.real_if(kM[i], Unit::kStress, cs.M[i + 1]);
    // Each zero selector means none and writes no key; nonzero codes must have a name or are
    // refused.
    if (cs.N3_int[0] != 0)
      o.choice("embedded_steel", kEmbeddedSteel, cs.N3_int[0], where, "embedded-steel code");
    if (cs.N3_int[1] != 0)
      o.choice("steel_shape", kSteelShape, cs.N3_int[1], where, "I/H selector");
    if (cs.N3_int[2] != 0)
      o.choice("steel_aisc_shape", kAiscShapes, cs.N3_int[2], where, "AISC shape code");
    o.text_if("steel_name", cs.steel_name);
    if (cs.N5_int[1] != 0)
      o.choice("rebar_layout", kLayouts, cs.N5_int[1], where, "reinforcement layout");
    static const char* const kN5[5] = {"rebar_area", "rebar_diameter", "cover", "rebar_modulus",
                                       "rebar_yield"};
    static const Unit kN5Unit[5] = {Unit::kArea, Unit::kSection, Unit::kSection, Unit::kStress,
                                    Unit::kStress};
    for (int i = 0; i < 5; ++i) o.real_if(kN5[i], kN5Unit[i], cs.N5_real[i]);
    // The confinement flag must be 0 or 1; only 1 writes a key.
    need_flag(o, cs.confined, where, "the confinement flag");
    o.flag_if("confined", cs.confined == 1);
    // Negative counts and types are refused; zero writes nothing and positive values are written
    // as integers.
    if (cs.N6_int[0] < 0)
      o.refuse(where, "a negative transverse reinforcement type has no named form");
    if (cs.N6_int[0] != 0) o.integer("transverse_type", cs.N6_int[0]);
    static const char* const kN6i[3] = {"transverse_bars", "legs_y", "legs_z"};
    // The three counts are read from N6_int[3] to N6_int[5].
    for (int i = 0; i < 3; ++i) {
      if (cs.N6_int[i + 3] < 0) o.refuse(where, std::string(kN6i[i]) + " is negative");
      if (cs.N6_int[i + 3] != 0) o.integer(kN6i[i], cs.N6_int[i + 3]);
    }
    static const char* const kN6[4] = {"transverse_area", "transverse_diameter",
                                       "transverse_spacing", "transverse_yield"};
    static const Unit kN6Unit[4] = {Unit::kArea, Unit::kSection, Unit::kSection, Unit::kStress};
    for (int i = 0; i < 4; ++i) o.real_if(kN6[i], kN6Unit[i], cs.N6_real[i]);
    if (cs.N7_int[2] != 0)
      o.choice("strand_layout", kStrandLayouts, cs.N7_int[2], where, "strand layout");
    static const char* const kN7[5] = {"strand_diameter", "strand_area", "strand_cover",
                                       "strand_ultimate", "strand_prestress"};
    static const Unit kN7Unit[5] = {Unit::kSection, Unit::kArea, Unit::kSection, Unit::kStress,
                                    Unit::kForce};
    for (int i = 0; i < 5; ++i) o.real_if(kN7[i], kN7Unit[i], cs.N7_real[i]);
    // Selectors in N9 and N10 must be 0 or 1, and only 1 writes a true key.
    need_flag(o, cs.N9_int[2], where, "the property selector of record N9");
    o.flag_if("hide_table_moment_of_inertia", cs.N9_int[2] == 1);
    if (cs.N9_int[3] < 0) o.refuse(where, "a negative NONLINEAR EI INDEX has no named form");
    if (cs.N9_int[3] != 0) o.integer("ei_table", cs.N9_int[3]);
    need_flag(o, cs.N9_int[4], where, "the equivalent-diameter selector of record N9");
    o.flag_if("hide_equivalent_diameter", cs.N9_int[4] == 1);
    need_flag(o, cs.N10_int[0], where, "the strain-hardening flag");
    o.flag_if("strain_hardening", cs.N10_int[0] == 1);
    o.real_if("esh", Unit::kNone, cs.N9_real[1]);
    o.real_if("esu", Unit::kNone, cs.N9_real[2]);
    o.real_if("fu_over_fy", Unit::kNone, cs.N9_real[3]);
    // Writes each bar as an inline table on its own line inside a multi-line array, using v[1] to
    // v[4]; v[0] is not written, and an empty list writes no key.
    auto bars = [&](const char* key, const std::vector<FiveReals>& list) {
      if (list.empty()) return;
      o.line(std::string(key) + " = [");
      for (const FiveReals& b : list) {
        o.line("  { " + unit_key("diameter", Unit::kSection, o.si()) + " = " + real_text(b.v[1]) +
               ", " + unit_key("area", Unit::kArea, o.si()) + " = " + real_text(b.v[2]) + ", " +
               unit_key("y", Unit::kSection, o.si()) + " = " + real_text(b.v[3]) + ", " +
               unit_key("z", Unit::kSection, o.si()) + " = " + real_text(b.v[4]) + " },");
      }
      o.line("]");
    };
    bars("rebars", cs.rebars);
    bars("strands", cs.strands);
  }
  // Moment-curvature sets follow both branches and each header attaches to the cross section just
  // written; moment and curvature become two parallel arrays of the same length.
  for (const MomentCurvatureSet& set : cs.sets) {
    o.header("[[stage.cross_sections.moment_curvature]]");
    o.real_if("axial_thrust", Unit::kForce, set.thrust);
    std::vector<double> m, c;
    for (const MomentCurvaturePoint& pt : set.points) {
      m.push_back(pt.moment);
      c.push_back(pt.curvature);
    }
    o.reals("moment", Unit::kMoment, m);
    o.reals("curvature", Unit::kCurvature, c);
  }
}

// Writes one soil layer; the bottom depth is always written, and each property goes through
// top_bottom so a constant property is one number and a varying one is a pair.
void write_layer(Out& o, const LayerRecord& l, const std::string& where) {
  o.header("[[stage.soil.layers]]");
  o.choice("model", kSoilModels, l.IDSOIL, where, "soil code IDSOIL");
  o.real("bottom", Unit::kGrid, l.bottom);
  o.top_bottom("unit_weight", Unit::kUnitWeight, l.top[0], l.bot[0]);
  o.top_bottom("strength", Unit::kStress, l.top[1], l.bot[1]);
  o.top_bottom("friction_angle", Unit::kDegrees, l.top[2], l.bot[2]);
  // For soil code 7 the last three property columns take different keys and units; every other
  // code keeps the same columns.
  const bool weak_rock = l.IDSOIL == 7;
  o.top_bottom(weak_rock ? "krm" : "e50", Unit::kNone, l.top[3], l.bot[3]);
  o.top_bottom(weak_rock ? "rock_modulus" : "subgrade_modulus",
               weak_rock ? Unit::kStress : Unit::kUnitWeight, l.top[4], l.bot[4]);
  o.top_bottom(weak_rock ? "rqd" : "earth_coefficient", weak_rock ? Unit::kPercent : Unit::kNone,
               l.top[5], l.bot[5]);
}

// Writes one problem as a stage. where is the 1-based problem number used in every refusal, e.g.
// index 0 gives "problem 1".
void write_stage(Out& o, const Run& run, std::size_t index) {
  const Problem& p = run.problems[index];
  const std::string where = "problem " + std::to_string(index + 1);
  o.header("[[stage]]");
  o.text("title", p.title);
  o.flag_if("long_term", p.long_term);
  // Stage count and end record are written only when they differ from the defaults computed from
  // the run and the problem's position.
  if (p.NSTAGE != default_stage_count(run, index)) o.integer("stage_count", p.NSTAGE);
  if (p.end_record != default_end_record(run, index)) o.integer("end_record", p.end_record);
  o.choice("earth_pressure", kEarthPressure, p.KEP, where, "KEP");
  o.choice("soil_resistance", kSoilResistance, p.KPYG, where, "KPYG (write 0, 2 or 3)");
  o.flag_if("reuse_previous", p.reuse);
  // A unit system that differs from the run's is refused; the keys already written are lost with
  // the throw, since no text is returned.
  if (p.KUNIT != run.KUNIT) {
    o.refuse(where, "KUNIT " + std::to_string(p.KUNIT) +
                        " differs from the first problem's; a named input keeps one unit system");
  }

  o.header("[stage.wall]");
  o.integer("increments", p.NI);
  o.real("increment_length", Unit::kGrid, p.DH);
  // Height defaults to increments times increment length, e.g. NI = 40 and DH = 0.5 give 20, so a
  // height of 20 is omitted.
  o.real_if("height", Unit::kGrid, p.HT, p.NI * p.DH);
  o.real("excavation_depth", Unit::kGrid, p.HW);
  o.real("element_width", Unit::kGrid, p.WSPC);
  need_flag(o, p.KHINGE, where, "KHINGE");
  o.flag_if("hinges_at_tiebacks", p.KHINGE == 1);
  // Names are trimmed so that trailing spaces do not make two names differ.
  std::vector<std::string> names;
  for (const SectionRecord& cs : p.cross_sections) names.push_back(trimmed(cs.name));
  for (const WallSection& ws : p.wall_sections) {
    o.header("[[stage.wall.sections]]");
    o.real("top", Unit::kDepth, ws.top);
    o.real("bottom", Unit::kDepth, ws.bottom);
    const int i = ws.cross_section;
    // A section is referred to by name only when its 1-based index is in range, its name is not
    // blank and no other cross section has the same trimmed name; otherwise the index is written.
    // With names A, B, A, index 1 collides with index 3 and is written as 1.
    bool by_name = i >= 1 && i <= static_cast<int>(names.size()) && !names[i - 1].empty();
    for (std::size_t k = 0; by_name && k < names.size(); ++k) {
      if (static_cast<int>(k) + 1 != i && names[k] == names[i - 1]) by_name = false;
    }
    if (by_name) {
      o.text("cross_section", names[i - 1]);
    } else {
      o.integer("cross_section", i);
    }
  }

  o.header("[stage.solution]");
  o.real("max_deflection", Unit::kGrid, p.YMAX);
  o.real("tolerance", Unit::kGrid, p.TOL);
  o.integer("max_iterations", p.ITMAX);

  for (const SpecifiedPointRecord& pt : p.points) {
    // CASE 1 writes deflection only, 2 writes slope only and 3 writes both; any other value is
    // refused.
    if (pt.CASE < 1 || pt.CASE > 3) {
      o.refuse(where, "CASE " + std::to_string(pt.CASE) +
                          " of a specified point: write 1 (deflection), 2 (slope) or 3 (both)");
    }
    o.header("[[stage.specified]]");
    o.integer("station", pt.station);
    if (pt.CASE != 2) o.real("deflection", Unit::kGrid, pt.deflection);
    if (pt.CASE != 1) o.real("slope", Unit::kRadians, pt.slope);
  }
  // A reused problem ends here, so none of its cross sections, tables, loads, supports, tiebacks
  // or soil are written.
  if (p.reuse) return;

  for (std::size_t k = 0; k < p.cross_sections.size(); ++k) {
    // Each cross section gets its own 1-based number in the place used for refusals.
    write_cross_section(o, p.cross_sections[k], where + ", cross section " + std::to_string(k + 1));
  }
  for (const UserEiRecord& u : p.user_ei) {
    o.header("[[stage.user_ei_tables]]");
    o.real_if("axial_thrust", Unit::kForce, u.thrust);
    std::vector<double> m, c;
    for (const MomentCurvaturePoint& pt : u.points) {
      m.push_back(pt.moment);
      c.push_back(pt.curvature);
    }
    o.reals("moment", Unit::kMoment, m);
    o.reals("curvature", Unit::kCurvature, c);
  }
  for (const LoadRecord& l : p.loads) {
    // The CONTD check runs before the header, so a bad range throws before any of its keys are
    // written.
    need_contd(o, l.CONTD, where);
    o.header("[[stage.loads]]");
    o.integer("from_station", l.FROM);
    // The end station is omitted when the range covers one station.
    if (l.TO != l.FROM) o.integer("to_station", l.TO);
    o.flag_if("continues", l.CONTD == 2);
    o.real_if("load", Unit::kForce, l.Q);
    o.real_if("torque", Unit::kMoment, l.T);
    o.real_if("axial", Unit::kForce, l.P);
  }
  for (const SupportRecord& s : p.supports) {
    need_contd(o, s.CONTD, where);
    o.header("[[stage.supports]]");
    o.integer("from_station", s.FROM);
    if (s.TO != s.FROM) o.integer("to_station", s.TO);
    o.flag_if("continues", s.CONTD == 2);
    o.real_if("stiffness", Unit::kLineLoad, s.S);
    o.real_if("rotational_stiffness", Unit::kRotation, s.R);
  }
  for (const TieBackRecord& t : p.tie_backs) {
    o.header("[[stage.tiebacks]]");
    o.real("depth", Unit::kDepth, t.depth);
    o.real("area", Unit::kArea, t.area);
    o.real("modulus", Unit::kStress, t.modulus);
    o.real("unbonded_length", Unit::kDepth, t.unbonded_length);
    o.real("angle", Unit::kDegrees, t.angle);
    o.real("spacing", Unit::kDepth, t.spacing);
    o.real("prestress", Unit::kForce, t.prestress);
  }
  // The option is checked only when reduction rows exist; the rows become three parallel arrays.
  if (!p.reductions.empty()) {
    need_flag(o, p.reduction_option, where, "the reduction-factor option");
    o.header("[stage.reduction_factors]");
    o.flag_if("with_group_factor", p.reduction_option == 1);
    std::vector<double> d, pf, yf;
    for (const ReductionRow& r : p.reductions) {
      d.push_back(r.depth);
      pf.push_back(r.p_factor);
      yf.push_back(r.y_factor);
    }
    o.reals("depth", Unit::kGrid, d);
    o.reals("p_factor", Unit::kNone, pf);
    o.reals("y_factor", Unit::kNone, yf);
  }
  if (p.wants_pressure_table()) {
    o.header("[stage.specified_pressure]");
    o.reals("depth", Unit::kGrid, p.pressure_depth);
    o.reals("pressure", Unit::kLineLoad, p.pressure_value);
  }
  if (p.wants_soil()) {
    const SoilRecords& s = p.soil;
    o.header("[stage.soil]");
    // The soil excavation depth defaults to the wall's excavation depth.
    o.real_if("excavation_depth", Unit::kGrid, s.H, p.HW);
    o.real("width_for_earth_pressure", Unit::kGrid, s.WA);
    o.real("width_for_soil_resistance", Unit::kGrid, s.WP);
    o.real("water_table_backfill", Unit::kGrid, s.water_backfill);
    o.real("water_table_excavation", Unit::kGrid, s.water_excavation);
    // The active-pressure factor defaults to 1, not 0.
    o.real_if("active_pressure_factor", Unit::kNone, s.modification, 1.0);
    need_flag(o, s.water_flag, where, "the water-pressure flag");
    o.flag_if("water_pressure", s.water_flag == 1);
    o.real_if("backfill_slope", Unit::kDegrees, s.backfill_slope);
    o.real_if("excavation_slope", Unit::kDegrees, s.excavation_slope);
    o.real_if("uniform_surcharge", Unit::kStress, s.uniform_pressure);
    need_flag(o, s.loading, where, "the loading type");
    // Loading 0 is written as "cyclic"; 1, the only other accepted value, writes nothing.
    if (s.loading == 0) o.text("loading", "cyclic");
    o.real_if("cycles", Unit::kNone, s.cycles);
    // The single-surcharge table appears only when at least one of its five values is nonzero, and
    // within it each value is still written only when nonzero.
    const bool single = s.single_distance != 0.0 || s.single_point != 0.0 || s.single_line != 0.0 ||
                        s.single_strip != 0.0 || s.single_strip_width != 0.0;
    if (single) {
      o.header("[stage.soil.single_surcharge]");
      o.real_if("distance", Unit::kGrid, s.single_distance);
      o.real_if("point_load", Unit::kForce, s.single_point);
      o.real_if("line_load", Unit::kLineLoad, s.single_line);
      o.real_if("strip_pressure", Unit::kStress, s.single_strip);
      o.real_if("strip_width", Unit::kGrid, s.single_strip_width);
    }
    for (const SurchargeRecord& q : s.surcharges) {
      o.header("[[stage.soil.surcharges]]");
      // Types 1 and 2 both write load, in force and line-load units, while type 3 writes a
      // pressure and a width.
      o.choice("type", kSurchargeTypes, q.type, where, "surcharge type");
      if (q.type == 1) o.real("load", Unit::kForce, q.magnitude);
      if (q.type == 2) o.real("load", Unit::kLineLoad, q.magnitude);
      if (q.type == 3) {
        o.real("pressure", Unit::kStress, q.magnitude);
        o.real("width", Unit::kSurcharge, q.B);
      }
      o.real("distance", Unit::kSurcharge, q.X);
      o.real_if("depth", Unit::kSurcharge, q.V);
      // A surcharge factor of 1 is the default and is omitted.
      o.real_if("factor", Unit::kNone, q.factor, 1.0);
    }
    for (std::size_t k = 0; k < s.layers.size(); ++k) {
      write_layer(o, s.layers[k], where + ", soil layer " + std::to_string(k + 1));
    }
  }
  for (const CurveRecord& c : p.curves) {
    o.header("[[stage.py_curves]]");
    o.integer("station", c.station);
    // Both curve multipliers default to 1; the y and p points are written as parallel arrays.
    o.real_if("p_multiplier", Unit::kNone, c.PM, 1.0);
    o.real_if("y_multiplier", Unit::kNone, c.YM, 1.0);
    o.reals("y", Unit::kGrid, c.y);
    o.reals("p", Unit::kLineLoad, c.p);
  }
}

}  // namespace

// Checks the unit system before writing anything, writes a comment header and the units key, then
// one stage for each problem in order. A refusal in any problem throws, so no text is returned.
std::string write_toml(const Run& run, const std::string& source) {
  // Code 2 selects SI suffixes and code 1 English suffixes.
  const bool si = run.KUNIT == 2;
  if (run.KUNIT != 1 && run.KUNIT != 2) {
    throw NamedInputError(source, "problem 1",
                          "KUNIT " + std::to_string(run.KUNIT) + ": write 1 (English) or 2 (SI)");
  }
  Out o(si, source);
  o.line("# Kestra named input (docs/input.md). Every key ends in its unit:");
  o.line(si ? "# _m metres, _mm millimetres, _kn kilonewtons, _kpa kN/m2, _kn_per_m3 kN/m3,"
            : "# _in inches, _ft feet, _lb pounds, _psi lb/in2, _pci lb/in3, _lb_per_in lb/in,");
  o.line(si ? "# _kn_per_m kN per metre, _kn_m kN-m." : "# _lb_in lb-in.");
  // The value is a literal already quoted, so it goes through kv rather than text.
  o.kv("units", si ? "\"si\"" : "\"english\"");
  for (std::size_t i = 0; i < run.problems.size(); ++i) write_stage(o, run, i);
  return o.text();
}

}  // namespace kestra::named
