// Classic records written from the plain records, one record per line, with
// the names of the fields after the data when asked (the engine's reader
// ignores the rest of a record's last line; a title line carries nothing but
// its title).
#include <algorithm>
#include <charconv>
#include <string>

#include "named/classic.h"

namespace kestra::named {

std::string real_text(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  if (s.find_first_of(".en") == std::string::npos) s += ".0";
  return s;
}

namespace {

constexpr std::size_t kNoteColumn = 40;

class Writer {
 public:
  explicit Writer(bool annotate) : annotate_(annotate) {}

  Writer& i(int v) {
    add(std::to_string(v));
    return *this;
  }
  Writer& r(double v) {
    add(real_text(v));
    return *this;
  }
  Writer& t(const std::string& text) {
    std::string s = text;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::string q = "'";
    for (char ch : s) q += ch == '\'' ? std::string("''") : std::string(1, ch);
    add(q + "'");
    return *this;
  }
  // Ends the record line with its field names.
  void end(const std::string& note) {
    if (annotate_ && !note.empty()) {
      line_.resize(std::max(line_.size() + 2, kNoteColumn), ' ');
      line_ += note;
    }
    out_ += line_ + "\n";
    line_.clear();
  }
  void title(const std::string& text) { out_ += text + "\n"; }
  const std::string& text() const { return out_; }

 private:
  void add(const std::string& v) {
    if (!line_.empty()) line_ += ' ';
    line_ += v;
  }
  bool annotate_;
  std::string line_;
  std::string out_;
};

std::string nth(const char* what, std::size_t k) {
  return std::string(what) + " " + std::to_string(k + 1);
}

void write_cross_section(Writer& w, const SectionRecord& cs, std::size_t n) {
  w.i(cs.header_unused1)
      .i(cs.header_unused2)
      .i(cs.elastic_type)
      .i(cs.nonlinear)
      .end(nth("cross section", n) + ": (2 unused) ELASTIC-TYPE NONLINEAR");
  w.t(cs.name).end("name");
  auto geometry = [&](const double(&g)[8], const char* where) {
    for (double v : g) w.r(v);
    w.end(std::string("G1-G8 ") + where +
          ": EQ.DIAM INT.DIAM EXT.WIDTH EXT.DEPTH INT.WIDTH INT.DEPTH FLANGE WEB");
  };
  if (cs.nonlinear == 0) {
    geometry(cs.G_top, "top");
    for (double v : cs.P_top) w.r(v);
    w.i(cs.taper).end("P1-P11 top: P4 = I, P9 = E; TAPER");
    if (cs.taper > 0) {
      geometry(cs.G_bot, "bottom");
      for (double v : cs.P_bot) w.r(v);
      w.end("P1-P11 bottom: P4 = I, P9 = E");
    }
    w.i(cs.aisc_code)
        .i(cs.shape_int1)
        .r(cs.shape_thickness)
        .i(cs.diameter_selector)
        .i(cs.shape_int2)
        .end("AISC-SHAPE (unused) THICKNESS DIAMETER-SELECTOR (unused)");
    w.t(cs.shape_name).end("shape name");
    return;
  }
  for (double v : {cs.G_top[0], cs.P_top[10], cs.P_top[1], cs.P_top[2], cs.P_top[3], cs.P_top[5],
                   cs.P_top[6], cs.P_top[7], cs.P_top[8]}) {
    w.r(v);
  }
  w.end("N1: EQ.DIAM P11 P2 P3 I P6 P7 P8 E");
  w.i(cs.nonlinear_type);
  for (double v : cs.D) w.r(v);
  w.end(
      "N2: TYPE D1-D10 (WIDTH DEPTH DIAM VOID CHAMFER WEB FLANGE CASING-DIAM CASING-T PIPE-DIAM)");
  for (double v : cs.M) w.r(v);
  for (int v : cs.N3_int) w.i(v);
  w.end("N3: PIPE-T FC ES-CASING FY-CASING ES-STEEL FY-STEEL EMBEDDED I/H AISC (unused)");
  w.t(cs.steel_name).end("steel section name");
  for (int v : cs.N5_int) w.i(v);
  for (double v : cs.N5_real) w.r(v);
  w.i(cs.confined).end("N5: (int) LAYOUT (int) (int) BARS AREA DIAM COVER ES FY CONFINED");
  for (int v : cs.N6_int) w.i(v);
  for (double v : cs.N6_real) w.r(v);
  w.end("N6: TR-TYPE (int) (int) TR-BARS LEGS-Y LEGS-Z AREA DIAM SPACING FY");
  for (std::size_t k = 0; k < cs.rebars.size(); ++k) {
    for (double v : cs.rebars[k].v) w.r(v);
    w.end(nth("rebar", k) + ": (n) DIAM AREA Y Z");
  }
  for (int v : cs.N7_int) w.i(v);
  for (double v : cs.N7_real) w.r(v);
  w.end("N7: (int) (int) LAYOUT (int) STRANDS DIAM AREA COVER FU PRESTRESS (2 reals)");
  for (std::size_t k = 0; k < cs.strands.size(); ++k) {
    for (double v : cs.strands[k].v) w.r(v);
    w.end(nth("strand", k) + ": (n) DIAM AREA Y Z");
  }
  for (int v : cs.N8_int) w.i(v);
  for (double v : cs.N8_real) w.r(v);
  w.end("N8: COUNT (2 int) (2 reals)");
  for (double v : cs.N8_values) w.r(v).end("value after N8");
  for (int v : cs.N9_int) w.i(v);
  for (double v : cs.N9_real) w.r(v);
  w.end("N9: (2 int) P3-SELECTOR EI-TABLE DIAM-SELECTOR (2 int) (real) ESH ESU FU/FY");
  for (int v : cs.N10_int) w.i(v);
  for (double v : cs.N10_real) w.r(v);
  w.end("N10: HARDENING (int) COUNT (int) (2 reals)");
  for (double v : cs.N10_values) w.r(v).end("value after N10");
}

void write_sets(Writer& w, const SectionRecord& cs, std::size_t n) {
  w.i(cs.sets_unused)
      .i(static_cast<int>(cs.sets.size()))
      .end(nth("cross section", n) + ": (unused) NUMBER OF MOMENT-CURVATURE SETS");
  for (const MomentCurvatureSet& set : cs.sets) {
    w.r(set.thrust).r(set.second).end("AXIAL THRUST (unused)");
    w.i(set.unused).i(static_cast<int>(set.points.size())).end("(unused) POINTS");
    for (const MomentCurvaturePoint& pt : set.points)
      w.r(pt.moment).r(pt.curvature).end("MOMENT CURVATURE");
  }
}

void write_problem(Writer& w, const Problem& p) {
  w.title(p.title);
  w.i(p.KUNIT)
      .i(p.NSDS())
      .i(p.NWS())
      .i(p.ncs())
      .i(p.npym())
      .i(p.KEP)
      .i(p.KPYG)
      .i(p.NUPY())
      .i(p.NSTAGE)
      .i(p.nuei())
      .i(p.ntb())
      .i(p.KHINGE)
      .end("KUNIT NSDS NWS NCS NPYM KEP KPYG NUPY NSTAGE NUEI NTB KHINGE");
  w.i(p.NI).r(p.DH).r(p.YMAX).r(p.TOL).r(p.HW).r(p.WSPC).r(p.HT).i(p.ITMAX).i(0).i(0).end(
      "NI DH YMAX TOL HW WSPC HT ITMAX (2 reserved)");
  for (const SpecifiedPointRecord& pt : p.points) {
    w.i(pt.CASE).i(pt.station).r(pt.deflection).r(pt.slope).end("CASE STA DEFLECTION SLOPE");
  }
  if (!p.reuse) {
    for (std::size_t k = 0; k < p.wall_sections.size(); ++k) {
      const WallSection& ws = p.wall_sections[k];
      w.r(ws.top)
          .r(ws.bottom)
          .i(ws.cross_section)
          .end(nth("wall section", k) + ": TOP BOTTOM CROSS-SECTION");
    }
    for (std::size_t k = 0; k < p.cross_sections.size(); ++k) {
      write_cross_section(w, p.cross_sections[k], k);
    }
    if (!p.user_ei.empty()) {
      w.i(0).end("user-defined EI tables: (unused)");
      for (std::size_t t = 0; t < p.user_ei.size(); ++t) {
        const UserEiRecord& u = p.user_ei[t];
        w.r(u.thrust).end(nth("user EI table", t) + ": AXIAL THRUST");
        w.i(0).i(static_cast<int>(u.points.size())).end("(unused) POINTS");
        for (const MomentCurvaturePoint& pt : u.points)
          w.r(pt.moment).r(pt.curvature).end("MOMENT CURVATURE");
      }
    }
    for (std::size_t k = 0; k < p.cross_sections.size(); ++k) write_sets(w, p.cross_sections[k], k);
    w.i(static_cast<int>(p.loads.size())).end("number of distributed loads");
    for (const LoadRecord& l : p.loads) {
      w.i(l.CONTD).i(l.FROM).i(l.TO).r(l.Q).r(l.T).r(l.P).end("CONTD FROM TO Q T P");
    }
    w.i(static_cast<int>(p.supports.size())).end("number of supports");
    for (const SupportRecord& s : p.supports) {
      w.i(s.FROM).i(s.TO).i(s.CONTD).r(s.S).r(s.R).end("FROM TO CONTD S R");
    }
    for (const TieBackRecord& t : p.tie_backs) {
      w.r(t.depth)
          .r(t.area)
          .r(t.modulus)
          .r(t.unbonded_length)
          .r(t.angle)
          .r(t.spacing)
          .r(t.prestress)
          .end("tie-back: DEPTH AREA MODULUS UNBONDED ANGLE SPACING PRESTRESS");
    }
    if (!p.reductions.empty()) {
      w.i(p.reduction_option).end("reduction factors: GROUP-FACTOR OPTION");
      for (const ReductionRow& row : p.reductions) {
        w.r(row.depth).r(row.p_factor).r(row.y_factor).end("DEPTH P-FACTOR Y-FACTOR");
      }
    }
    if (p.wants_pressure_table()) {
      w.i(static_cast<int>(p.pressure_depth.size())).end("number of specified-pressure points");
      for (std::size_t i = 0; i < p.pressure_depth.size(); ++i) {
        w.r(p.pressure_depth[i]).r(p.pressure_value[i]).end("DEPTH PRESSURE");
      }
    }
    if (p.wants_soil()) {
      const SoilRecords& s = p.soil;
      w.r(s.H)
          .r(s.WA)
          .r(s.WP)
          .r(s.water_backfill)
          .r(s.water_excavation)
          .r(s.modification)
          .i(s.water_flag)
          .r(s.backfill_slope)
          .r(s.excavation_slope)
          .end("H WA WP WATER-BACKFILL WATER-EXCAVATION MODIFICATION WATER-FLAG SLOPES");
      w.r(s.uniform_pressure)
          .r(s.single_distance)
          .r(s.single_point)
          .r(s.single_line)
          .r(s.single_strip)
          .r(s.single_strip_width)
          .end("UNIFORM-PRESSURE DISTANCE POINT LINE STRIP STRIP-WIDTH");
      w.i(static_cast<int>(s.surcharges.size())).end("number of surcharges");
      for (const SurchargeRecord& q : s.surcharges) {
        w.i(q.type)
            .r(q.magnitude)
            .r(q.X)
            .r(q.B)
            .r(q.V)
            .r(q.factor)
            .end("TYPE MAGNITUDE X B V FACTOR");
      }
      w.i(static_cast<int>(s.layers.size())).i(s.loading).r(s.cycles).end("NL LOADING CYCLES");
      for (std::size_t k = 0; k < s.layers.size(); ++k) {
        const LayerRecord& l = s.layers[k];
        w.i(l.IDSOIL).r(l.bottom).end(nth("layer", k) + ": IDSOIL BOTTOM");
        for (double v : l.top) w.r(v);
        w.end("top: UNIT-WEIGHT S PHI E50 KPY SIXTH");
        for (double v : l.bot) w.r(v);
        w.end("bottom: UNIT-WEIGHT S PHI E50 KPY SIXTH");
      }
    }
  }
  if (p.wants_curves()) {
    for (std::size_t k = 0; k < p.curves.size(); ++k) {
      const CurveRecord& c = p.curves[k];
      w.i(c.station)
          .i(static_cast<int>(c.y.size()))
          .r(c.PM)
          .r(c.YM)
          .end(nth("p-y curve", k) + ": STA NPTS PM YM");
      for (std::size_t i = 0; i < c.y.size(); ++i) w.r(c.y[i]).r(c.p[i]).end("Y P");
    }
  }
  w.i(p.end_record)
      .end("end record: 0 or NSTAGE ends the run, any other value announces one more problem");
}

}  // namespace

std::string write_classic(const Run& run, bool annotate) {
  Writer w(annotate);
  for (const Problem& p : run.problems) write_problem(w, p);
  return w.text();
}

}  // namespace kestra::named
