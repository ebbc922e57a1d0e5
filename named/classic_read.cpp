// Classic records read as the engine reads them. The readers of the engine
// keep some values in tables that persist from problem to problem (a value
// left empty keeps the earlier one) and read others into fresh variables;
// this reader keeps the same tables, so that an empty value resolves to what
// the engine would use.
#include <memory>
#include <sstream>
#include <string>

#include "core/errors.h"
#include "core/list_reader.h"
#include "kestra/named_input.h"
#include "named/classic.h"

namespace kestra::named {

namespace {

// What the engine keeps between the problems of a run.
struct Kept {
  // Control values of the latest problem. Each problem reads into these same fields, so an empty
  // field resolves to the earlier problem's value. NWS = 0 copies its counts from here.
  ControlData c;
  // Each table is indexed from 1 and outlives the problem that filled it. A record read into entry
  // n therefore resolves empty fields from entry n of an earlier problem.
  Table<SpecifiedPoint, kMaxSpecifiedPoints> specified;
  Table<WallSection, kMaxWallSections> walls;
  Table<SectionRecord, kMaxCrossSections> sections;
  Table<UserEiTable, kMaxUserEiTables> user_ei;
  Table<TieBack, kMaxTieBacks> tie_backs;
  int reduction_option = 0;
  Table<ReductionRow, kMaxReductionRows> reductions;
  // Only the scalars of SoilRecords are kept here. Surcharges and layers persist in the two tables
  // below.
  SoilRecords soil;  // scalars
  Table<Surcharge, kMaxSurcharges> surcharges;
  Table<LayerRecord, kMaxSoilLayers> layers;
  // Set by the first problem that reads a wall (NWS > 0). A later NWS = 0 is refused until then.
  bool have_wall = false;
};

class Reader {
 public:
  // stream_ is declared before in_, so it is constructed first. This matters because in_ reads
  // from it.
  Reader(std::string_view text, const std::string& source)
      : stream_(std::string(text)), in_(stream_, source), source_(source) {}

  // Reads problems one after another: each starts with a title line and ends with its end record.
  // The loop stops when an end record is 0 or equals the problem's NSTAGE.
  Run read() {
    Run run;
    for (;;) {
      std::string title;
      // Running out of lines is an error in both cases. With no problem read, the input is empty.
      // Otherwise the previous end record asked for one more problem.
      if (!in_.try_read_line(title)) {
        if (run.problems.empty()) fail("", "the input holds no problem");
        fail("problem " + std::to_string(run.problems.size() + 1),
             "the end record of the problem before announces one more problem, but the input "
             "ends");
      }
      problem_ = static_cast<int>(run.problems.size()) + 1;
      Problem p;
      // The title is cut to 70 characters, then trailing blanks are dropped. For example, "WALL A
      // " becomes "WALL A".
      if (title.size() > 70) title.resize(70);
      while (!title.empty() && title.back() == ' ') title.pop_back();
      p.title = title;
      read_problem(p);
      // The run's unit flag comes from the first problem only.
      if (run.problems.empty()) run.KUNIT = p.KUNIT;
      run.problems.push_back(std::move(p));
      const Problem& last = run.problems.back();
      // For example, with NSTAGE 3 an end record of 3 ends the run, while 1 reads another problem.
      if (last.end_record == 0 || last.end_record == last.NSTAGE) break;
    }
    // The first problem is never long-term. A later one is long-term when its NSTAGE is 0 or 1;
    // for example, NSTAGE values 3, 3, 1 give false, false, true.
    for (std::size_t i = 0; i < run.problems.size(); ++i) {
      run.problems[i].long_term = i > 0 && run.problems[i].NSTAGE <= 1;
    }
    return run;
  }

 private:
  [[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw NamedInputError(source_, where, what);
  }
  std::string here() const {
    return "problem " + std::to_string(problem_) + ", line " + std::to_string(in_.line_number());
  }
  [[noreturn]] void fault(const std::string& what) { fail(here(), what); }
  // A count that the engine takes from 0 to `room`.
  void count(int n, int room, const std::string& what) {
    if (n < 0 || n > room) {
      fault(what + " is " + std::to_string(n) + "; it must be from 0 to " + std::to_string(room));
    }
  }

  void read_problem(Problem& p) {
    ControlData& c = k_.c;
    in_.begin_record("the first control record");
    // The twelve integers are read in this order from one record into the kept control data.
    for (int* v : {&c.KUNIT, &c.NSDS, &c.NWS, &c.NCS, &c.NPYM, &c.KEP, &c.KPYG, &c.NUPY, &c.NSTAGE,
                   &c.NUEI, &c.NTB, &c.KHINGE}) {
      in_.read(*v, "a value of the first control record");
    }
    in_.end_record();
    in_.begin_record("the second control record");
    in_.read(c.NI, "NI");
    in_.read(c.DH, "DH");
    in_.read(c.YMAX, "YMAX");
    in_.read(c.TOL, "TOL");
    in_.read(c.HW, "HW");
    in_.read(c.WSPC, "WSPC");
    in_.read(c.HT, "HT");
    in_.read(c.ITMAX, "ITMAX");
    // The two reserved values are read and kept but not copied into the problem.
    in_.read(c.reserved1, "the ninth value (reserved)");
    in_.read(c.reserved2, "the tenth value (reserved)");
    in_.end_record();
    // Copies are taken after both control records are read, so each problem holds the resolved
    // values.
    p.KUNIT = c.KUNIT;
    p.KEP = c.KEP;
    p.KPYG = c.KPYG;
    p.NSTAGE = c.NSTAGE;
    p.KHINGE = c.KHINGE;
    p.NI = c.NI;
    p.DH = c.DH;
    p.YMAX = c.YMAX;
    p.TOL = c.TOL;
    p.HW = c.HW;
    p.WSPC = c.WSPC;
    p.HT = c.HT;
    p.ITMAX = c.ITMAX;
    if (c.ITMAX < 0)
      fault("ITMAX " + std::to_string(c.ITMAX) + " ends the run before any analysis");
    // The count is checked before any record is read. Each point is stored both in the kept table
    // and, as a copy, in the problem.
    count(c.NSDS, kMaxSpecifiedPoints, "NSDS (specified deflections and slopes)");
    for (int n = 1; n <= c.NSDS; ++n) {
      SpecifiedPoint& pt = k_.specified[n];
      in_.begin_record("specified deflection and slope record " + std::to_string(n));
      in_.read(pt.CASE, "CASE");
      in_.read(pt.station, "STA");
      in_.read(pt.deflection, "the deflection");
      in_.read(pt.slope, "the slope");
      in_.end_record();
      p.points.push_back({pt.CASE, pt.station, pt.deflection, pt.slope});
    }
    // A negative NWS is refused. Zero reuses the earlier wall, taking only the counts from this
    // problem's control record. A positive value reads a whole wall.
    if (c.NWS < 0) fault("NWS " + std::to_string(c.NWS) + " ends the run before any analysis");
    if (c.NWS == 0) {
      if (!k_.have_wall) {
        fault("NWS is 0 (keep the wall of the problem before), but no problem before gives a wall");
      }
      p.reuse = true;
      p.NCS = c.NCS;
      p.NPYM = c.NPYM;
      p.NUEI = c.NUEI;
      p.NTB = c.NTB;
    } else {
      read_wall(p);
      k_.have_wall = true;
    }
    // p-y curves and the end record are read for every problem, whether or not it reuses the wall.
    read_curves(p);
    in_.begin_record("the end record");
    in_.read(p.end_record, "the end record value (NEXTPB)");
    in_.end_record();
  }

  // Reads, in order: wall sections, cross-section blocks, user EI tables, one set block per cross
  // section, distributed loads, supports, tie-backs, reduction factors, the pressure table and the
  // soil.
  void read_wall(Problem& p) {
    ControlData& c = k_.c;
    // NWS and NCS are both checked before the first wall-section record is read.
    count(c.NWS, kMaxWallSections, "NWS (wall sections)");
    count(c.NCS, kMaxCrossSections, "NCS (cross sections)");
    for (int n = 1; n <= c.NWS; ++n) {
      WallSection& ws = k_.walls[n];
      in_.begin_record("wall section record " + std::to_string(n));
      in_.read(ws.top, "the top depth");
      in_.read(ws.bottom, "the bottom depth");
      in_.read(ws.cross_section, "the cross-section index");
      in_.end_record();
      // The kept entry is copied after reading, so the problem gets any value resolved from an
      // earlier problem.
      p.wall_sections.push_back(ws);
    }
    for (int n = 1; n <= c.NCS; ++n) read_cross_section(k_.sections[n], n);
    // The count, the leading record and the tables are read only when NUEI is positive.
    if (c.NUEI > 0) {
      count(c.NUEI, kMaxUserEiTables, "NUEI (user-defined EI tables)");
      int lead = 0;
      in_.begin_record("the leading record of the user-defined EI tables");
      // The leading value is read and then dropped.
      in_.read(lead, "the leading value");
      in_.end_record();
      for (int t = 1; t <= c.NUEI; ++t) {
        UserEiTable& tab = k_.user_ei[t];
        in_.begin_record("the axial-thrust record of user-defined EI table " + std::to_string(t));
        in_.read(tab.thrust, "the axial thrust");
        in_.end_record();
        int n = 0;
        in_.begin_record("the point-count record of user-defined EI table " + std::to_string(t));
        in_.read(tab.unused, "the first value");
        in_.read(n, "the number of points");
        in_.end_record();
        count(n, kMaxUserEiPoints,
              "the number of points of user-defined EI table " + std::to_string(t));
        // Each problem gets its own copy of the thrust and points, built from the kept table
        // entry.
        UserEiRecord rec;
        rec.thrust = tab.thrust;
        for (int i = 1; i <= n; ++i) {
          MomentCurvaturePoint& pt = tab.points[i];
          in_.begin_record("a point record of user-defined EI table " + std::to_string(t));
          in_.read(pt.moment, "the moment");
          in_.read(pt.curvature, "the curvature");
          in_.end_record();
          rec.points.push_back(pt);
        }
        p.user_ei.push_back(rec);
      }
    }
    // The set blocks of all cross sections follow the user EI tables. Cross sections are copied
    // into the problem only after their sets are read, so each copy carries its sets.
    for (int n = 1; n <= c.NCS; ++n) read_sets(k_.sections[n], n);
    for (int n = 1; n <= c.NCS; ++n) p.cross_sections.push_back(k_.sections[n]);

    int loads = 0;
    in_.begin_record("the distributed-load count record");
    in_.read(loads, "the number of distributed loads");
    in_.end_record();
    // Loads and, below, supports go into fresh records that are not kept. An empty field therefore
    // gets the record's default, not an earlier problem's value.
    count(loads, 1000, "the number of distributed loads");
    for (int r = 1; r <= loads; ++r) {
      LoadRecord l;
      in_.begin_record("distributed-load record " + std::to_string(r));
      in_.read(l.CONTD, "CONTD");
      in_.read(l.FROM, "FROM");
      in_.read(l.TO, "TO");
      in_.read(l.Q, "Q");
      in_.read(l.T, "T");
      in_.read(l.P, "P");
      in_.end_record();
      p.loads.push_back(l);
    }
    int supports = 0;
    in_.begin_record("the support count record");
    in_.read(supports, "the number of supports");
    in_.end_record();
    count(supports, kMaxSupports, "the number of supports");
    for (int r = 1; r <= supports; ++r) {
      SupportRecord s;
      in_.begin_record("support record " + std::to_string(r));
      in_.read(s.FROM, "FROM");
      in_.read(s.TO, "TO");
      in_.read(s.CONTD, "CONTD");
      in_.read(s.S, "S");
      in_.read(s.R, "R");
      in_.end_record();
      p.supports.push_back(s);
    }
    // NTB is checked here, after the loads and supports have been read.
    count(c.NTB, kMaxTieBacks, "NTB (tie-backs)");
    for (int t = 1; t <= c.NTB; ++t) {
      TieBack& tb = k_.tie_backs[t];
      in_.begin_record("tie-back record " + std::to_string(t));
      in_.read(tb.depth, "the depth of the tie-back");
      in_.read(tb.area, "the area of the tendon");
      in_.read(tb.modulus, "the elastic modulus of the tendon");
      in_.read(tb.unbonded_length, "the unbonded length");
      in_.read(tb.angle, "the horizontal angle");
      in_.read(tb.spacing, "the anchor spacing");
      in_.read(tb.prestress, "the prestress force");
      in_.end_record();
      p.tie_backs.push_back(
          {tb.depth, tb.area, tb.modulus, tb.unbonded_length, tb.angle, tb.spacing, tb.prestress});
    }
    // A positive NPYM reads the option record and the rows. A negative NPYM always fails through
    // count. Zero reads nothing.
    if (c.NPYM > 0) {
      count(c.NPYM, kMaxReductionRows, "NPYM (reduction-factor rows)");
      in_.begin_record("the reduction-factor option record");
      in_.read(k_.reduction_option, "the reduction-factor option");
      in_.end_record();
      p.reduction_option = k_.reduction_option;
      for (int r = 1; r <= c.NPYM; ++r) {
        ReductionRow& row = k_.reductions[r];
        in_.begin_record("reduction-factor row " + std::to_string(r));
        in_.read(row.depth, "the depth");
        in_.read(row.p_factor, "the p-factor");
        in_.read(row.y_factor, "the y-factor");
        in_.end_record();
        p.reductions.push_back(row);
      }
    } else if (c.NPYM < 0) {
      count(c.NPYM, kMaxReductionRows, "NPYM (reduction-factor rows)");
    }
    // The pressure table is read only when p.wants_pressure_table() holds. Its points are not kept
    // between problems.
    if (p.wants_pressure_table()) {
      int n = 0;
      in_.begin_record("the specified-pressure count record");
      in_.read(n, "the number of specified-pressure points");
      in_.end_record();
      count(n, kMaxDepthPoints, "the number of specified-pressure points");
      for (int i = 1; i <= n; ++i) {
        double depth = 0.0, value = 0.0;
        in_.begin_record("specified-pressure record " + std::to_string(i));
        in_.read(depth, "the depth");
        in_.read(value, "the active earth pressure");
        in_.end_record();
        p.pressure_depth.push_back(depth);
        p.pressure_value.push_back(value);
      }
    }
    if (p.wants_soil()) read_soil(p);
  }

  void read_soil(Problem& p) {
    SoilRecords& s = k_.soil;
    const bool english = k_.c.KUNIT == 1;
    in_.begin_record("the wall record of the soil data");
    in_.read(s.H, "the free height H");
    in_.read(s.WA, "WA");
    in_.read(s.WP, "WP");
    in_.read(s.water_backfill, "the backfill water table");
    in_.read(s.water_excavation, "the excavation water table");
    in_.read(s.modification, "the modification factor");
    in_.read(s.water_flag, "the water-pressure flag");
    in_.read(s.backfill_slope, "the backfill slope");
    in_.read(s.excavation_slope, "the excavation slope");
    in_.end_record();
    in_.begin_record("the surface record");
    in_.read(s.uniform_pressure, "the uniform surface pressure");
    in_.read(s.single_distance, "the horizontal distance of the single surcharge");
    in_.read(s.single_point, "the point load of the single surcharge");
    in_.read(s.single_line, "the line load of the single surcharge");
    in_.read(s.single_strip, "the strip pressure of the single surcharge");
    in_.read(s.single_strip_width, "the strip width of the single surcharge");
    in_.end_record();
    int n = 0;
    in_.begin_record("the surcharge count record");
    in_.read(n, "the number of surcharges");
    in_.end_record();
    count(n, kMaxSurcharges, "the number of surcharges");
    // The copy is taken after the wall and surface records. Its surcharge and layer lists are
    // rebuilt from this problem's records.
    SoilRecords out = s;
    out.surcharges.clear();
    for (int i = 1; i <= n; ++i) {
      Surcharge& q = k_.surcharges[i];
      in_.begin_record("surcharge record " + std::to_string(i));
      in_.read(q.type, "the surcharge type");
      in_.read(q.magnitude, "the magnitude");
      in_.read(q.X, "the horizontal distance X");
      in_.read(q.B, "the strip width B");
      in_.read(q.V, "the vertical distance V");
      in_.read(q.factor, "the factor");
      in_.end_record();
      // The problem gets the distances as read, and only the kept entry is divided by 1000. For
      // example, X = 1500 in SI gives 1500 in the problem and 1.5 in the kept table.
      out.surcharges.push_back({q.type, q.magnitude, q.X, q.B, q.V, q.factor});
      if (!english) {  // the engine keeps metres
        q.X /= 1000.0;
        q.B /= 1000.0;
        q.V /= 1000.0;
      }
    }
    int NL = 0;
    in_.begin_record("the soil layer header record");
    in_.read(NL, "the number of soil layers");
    in_.read(s.loading, "the loading type");
    in_.read(s.cycles, "the number of load cycles");
    in_.end_record();
    count(NL, kMaxSoilLayers, "the number of soil layers");
    out.loading = s.loading;
    out.cycles = s.cycles;
    out.layers.clear();
    for (int k = 1; k <= NL; ++k) {
      LayerRecord& layer = k_.layers[k];
      in_.begin_record("the type record of soil layer " + std::to_string(k));
      in_.read(layer.IDSOIL, "IDSOIL");
      in_.read(layer.bottom, "the depth of the layer bottom");
      in_.end_record();
      // The top parameter record comes first, then the bottom one, with six values each.
      for (double* six : {layer.top, layer.bot}) {
        in_.begin_record("a parameter record of soil layer " + std::to_string(k));
        for (int i = 0; i < 6; ++i) in_.read(six[i], "a soil parameter");
        in_.end_record();
      }
      out.layers.push_back(layer);
    }
    p.has_soil = true;
    p.soil = out;
    // Building the p-y soil profile sets HW to the free height.
    if (k_.c.KPYG == 2 && k_.c.NUPY >= 0) k_.c.HW = s.H;
  }

  void read_curves(Problem& p) {
    const ControlData& c = k_.c;
    // Curves are read only when NUPY is positive, the problem wants curves, and KPYG is at most 2.
    const bool reads = c.NUPY > 0 && p.wants_curves() && !(c.KPYG > 2);
    if (c.NUPY < 0 || c.NUPY > kMaxCurves) {
      fault("NUPY " + std::to_string(c.NUPY) + ": the user p-y curves number from 0 to " +
            std::to_string(kMaxCurves));
    }
    // A nonzero NUPY that is not read is refused rather than skipped. For example, KPYG 3 with
    // NUPY 2 fails with a request to write 0.
    if (!reads) {
      if (c.NUPY != 0) {
        fault("NUPY " + std::to_string(c.NUPY) +
              " announces user p-y curves that this problem does not read (KEP " +
              std::to_string(c.KEP) + ", KPYG " + std::to_string(c.KPYG) + "); write 0");
      }
      return;
    }
    for (int k = 1; k <= c.NUPY; ++k) {
      CurveRecord cv;
      int n = 0;
      in_.begin_record("the header record of p-y curve " + std::to_string(k));
      in_.read(cv.station, "STA");
      in_.read(n, "NPTS");
      in_.read(cv.PM, "PM");
      in_.read(cv.YM, "YM");
      in_.end_record();
      // A curve needs 2 to kMaxCurvePoints points. The check comes before any point is read.
      if (n < 2 || n > kMaxCurvePoints) {
        fault("p-y curve " + std::to_string(k) + " has " + std::to_string(n) +
              " points; a curve has 2 to " + std::to_string(kMaxCurvePoints));
      }
      for (int i = 1; i <= n; ++i) {
        double y = 0.0, pv = 0.0;
        in_.begin_record("point " + std::to_string(i) + " of p-y curve " + std::to_string(k));
        in_.read(y, "y");
        in_.read(pv, "p");
        in_.end_record();
        cv.y.push_back(y);
        cv.p.push_back(pv);
      }
      // Curves are built fresh for each problem and are not kept.
      p.curves.push_back(cv);
    }
  }

  void read_geometry(double (&g)[8], const std::string& record) {
    in_.begin_record(record);
    for (double& v : g) in_.read(v, "a geometry value");
    in_.end_record();
  }
  // The eleven properties and, for the top record only, the taper flag share one record.
  void read_properties(double (&pr)[11], int* taper, const std::string& record) {
    in_.begin_record(record);
    for (double& v : pr) in_.read(v, "a property value");
    if (taper != nullptr) in_.read(*taper, "the taper flag");
    in_.end_record();
  }
  void read_five(FiveReals& r, const std::string& record) {
    in_.begin_record(record);
    for (double& v : r.v) in_.read(v, "a value");
    in_.end_record();
  }
  // Reads n records of one value each. An n of 0 reads nothing and leaves the list empty.
  void read_values(std::vector<double>& v, int n, const std::string& what) {
    v.assign(static_cast<std::size_t>(n), 0.0);
    for (double& x : v) {
      in_.begin_record(what);
      in_.read(x, "the value");
      in_.end_record();
    }
  }

  // The header and name records come first. The nonlinear flag then selects between the elastic
  // layout and records N1 to N10.
  void read_cross_section(SectionRecord& cs, int n) {
    const std::string tag = " of cross section " + std::to_string(n);
    in_.begin_record("the header record" + tag);
    in_.read(cs.header_unused1, "the first value of the header");
    in_.read(cs.header_unused2, "the second value of the header");
    in_.read(cs.elastic_type, "the elastic type code");
    in_.read(cs.nonlinear, "the nonlinear flag");
    in_.end_record();
    in_.begin_record("the name record" + tag);
    in_.read_text(cs.name, "the cross-section name", 80);
    in_.end_record();
    if (cs.nonlinear == 0) {
      // An elastic section numbered above kMaxElasticSections is refused before its geometry is
      // read.
      if (n > kMaxElasticSections) {
        fault("cross section " + std::to_string(n) + " is elastic; only cross sections 1 to " +
              std::to_string(kMaxElasticSections) + " may be elastic");
      }
      read_geometry(cs.G_top, "the geometry record" + tag);
      read_properties(cs.P_top, &cs.taper, "the property record" + tag);
      // Without a positive taper flag, the bottom geometry and properties copy the top ones, so
      // the section is uniform.
      if (cs.taper > 0) {
        read_geometry(cs.G_bot, "the bottom geometry record" + tag);
        read_properties(cs.P_bot, nullptr, "the bottom property record" + tag);
      } else {
        std::copy(std::begin(cs.G_top), std::end(cs.G_top), std::begin(cs.G_bot));
        std::copy(std::begin(cs.P_top), std::end(cs.P_top), std::begin(cs.P_bot));
      }
      in_.begin_record("the shape record" + tag);
      in_.read(cs.aisc_code, "the AISC shape code");
      in_.read(cs.shape_int1, "the second value of the shape record");
      in_.read(cs.shape_thickness, "the wall thickness");
      in_.read(cs.diameter_selector, "the diameter selector");
      in_.read(cs.shape_int2, "the fifth value of the shape record");
      in_.end_record();
      in_.begin_record("the shape-name record" + tag);
      in_.read_text(cs.shape_name, "the shape name", 80);
      in_.end_record();
      return;
    }
    // Record N1's nine values land in these slots, in this order. P_top[0], P_top[4] and P_top[9]
    // are not read here and keep their earlier values.
    double* const n1[9] = {&cs.G_top[0], &cs.P_top[10], &cs.P_top[1], &cs.P_top[2], &cs.P_top[3],
                           &cs.P_top[5], &cs.P_top[6],  &cs.P_top[7], &cs.P_top[8]};
    in_.begin_record("record N1" + tag);
    for (double* v : n1) in_.read(*v, "a value of record N1");
    in_.end_record();
    in_.begin_record("record N2" + tag);
    in_.read(cs.nonlinear_type, "the nonlinear type code");
    for (double& v : cs.D) in_.read(v, "a dimension of record N2");
    in_.end_record();
    in_.begin_record("record N3" + tag);
    for (double& v : cs.M) in_.read(v, "a value of record N3");
    for (int& v : cs.N3_int) in_.read(v, "an integer of record N3");
    in_.end_record();
    in_.begin_record("the steel-name record" + tag);
    in_.read_text(cs.steel_name, "the steel section name", 80);
    in_.end_record();
    in_.begin_record("record N5" + tag);
    for (int& v : cs.N5_int) in_.read(v, "an integer of record N5");
    for (double& v : cs.N5_real) in_.read(v, "a real of record N5");
    in_.read(cs.confined, "the confinement flag");
    in_.end_record();
    in_.begin_record("record N6" + tag);
    for (int& v : cs.N6_int) in_.read(v, "an integer of record N6");
    for (double& v : cs.N6_real) in_.read(v, "a real of record N6");
    in_.end_record();
    // The rebar count is the fifth integer of N5, from 0 to 1000. The list is refilled with
    // default values before reading, so rebars do not start from an earlier problem's entries.
    count(cs.N5_int[4], 1000, "the number of rebars" + tag);
    cs.rebars.assign(static_cast<std::size_t>(cs.N5_int[4]), FiveReals{});
    for (FiveReals& r : cs.rebars) read_five(r, "a rebar record" + tag);
    in_.begin_record("record N7" + tag);
    for (int& v : cs.N7_int) in_.read(v, "an integer of record N7");
    for (double& v : cs.N7_real) in_.read(v, "a real of record N7");
    in_.end_record();
    count(cs.N7_int[4], 1000, "the number of strands" + tag);
    cs.strands.assign(static_cast<std::size_t>(cs.N7_int[4]), FiveReals{});
    for (FiveReals& r : cs.strands) read_five(r, "a strand record" + tag);
    in_.begin_record("record N8" + tag);
    for (int& v : cs.N8_int) in_.read(v, "an integer of record N8");
    for (double& v : cs.N8_real) in_.read(v, "a real of record N8");
    in_.end_record();
    // The first integer of N8 gives how many single-value records follow N8.
    count(cs.N8_int[0], 1000, "the count of record N8" + tag);
    read_values(cs.N8_values, cs.N8_int[0], "a value record after N8" + tag);
    in_.begin_record("record N9" + tag);
    for (int& v : cs.N9_int) in_.read(v, "an integer of record N9");
    for (double& v : cs.N9_real) in_.read(v, "a real of record N9");
    in_.end_record();
    in_.begin_record("record N10" + tag);
    for (int& v : cs.N10_int) in_.read(v, "an integer of record N10");
    for (double& v : cs.N10_real) in_.read(v, "a real of record N10");
    in_.end_record();
    int n10 = 0;
    // Value records follow N10 only when both its third and fourth integers are positive. For
    // example, {., ., 5, 0} reads none.
    if (cs.N10_int[2] > 0 && cs.N10_int[3] > 0) {
      count(cs.N10_int[2], 1000, "the count of record N10" + tag);
      n10 = cs.N10_int[2];
    }
    read_values(cs.N10_values, n10, "a value record after N10" + tag);
  }

  // Reads the set-count record, then for each set a thrust record, a point-count record and its
  // points. Every list is reset before reading.
  void read_sets(SectionRecord& cs, int n) {
    const std::string tag = " of cross section " + std::to_string(n);
    int m = 0;
    in_.begin_record("the set-count record of the moment-curvature sets" + tag);
    in_.read(cs.sets_unused, "the first value");
    in_.read(m, "the number of sets");
    in_.end_record();
    count(m, kMaxMomentCurvatureSets, "the number of moment-curvature sets" + tag);
    cs.sets.assign(static_cast<std::size_t>(m), MomentCurvatureSet{});
    for (MomentCurvatureSet& set : cs.sets) {
      in_.begin_record("the axial-thrust record of a moment-curvature set" + tag);
      in_.read(set.thrust, "the axial thrust");
      in_.read(set.second, "the second value");
      in_.end_record();
      int k = 0;
      in_.begin_record("the point-count record of a moment-curvature set" + tag);
      in_.read(set.unused, "the first value");
      in_.read(k, "the number of points");
      in_.end_record();
      count(k, kMaxMomentCurvaturePoints, "the number of points of a moment-curvature set" + tag);
      set.points.assign(static_cast<std::size_t>(k), MomentCurvaturePoint{});
      for (MomentCurvaturePoint& pt : set.points) {
        in_.begin_record("a point record of a moment-curvature set" + tag);
        in_.read(pt.moment, "the moment");
        in_.read(pt.curvature, "the curvature");
        in_.end_record();
      }
    }
  }

  std::istringstream stream_;
  ListReader in_;
  std::string source_;
  int problem_ = 0;
  Kept k_;
};

}  // namespace

// Input and storage errors from the list reader are rethrown as NamedInputError with an empty
// location. Errors raised through fail already have this type and pass through.
Run read_classic(std::string_view text, const std::string& source) {
  auto reader = std::make_unique<Reader>(text, source);
  try {
    return reader->read();
  } catch (const InputError& e) {
    throw NamedInputError(source, "", e.what());
  } catch (const StorageOverflow& e) {
    throw NamedInputError(source, "", e.what());
  }
}

}  // namespace kestra::named
