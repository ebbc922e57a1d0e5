#include "input/loads.h"

#include <cmath>
#include <string>

#include "core/analysis_end.h"
#include "core/errors.h"
#include "core/fortran_format.h"
#include "core/report_warning.h"
#include "core/single_precision.h"
#include "core/station_grid.h"
#include "core/whole_numbers.h"

namespace kestra::input {

namespace {

const std::string kRule = std::string(6, ' ') + std::string(50, '*');

void framed_heading(TextOut& report, const char* caption) {
  report.line(kRule);
  report.line(std::string(6, ' ') + caption);
  report.line(kRule);
}

// A count record: one integer. A negative count ends the analysis.
int read_count(ListReader& in, TextOut& report, const char* record, const char* what) {
  int n = 0;
  in.begin_record(record);
  in.read(n, what);
  in.end_record();
  if (n < 0) {
    end_analysis(report,
                 std::string("     ERROR -- NEGATIVE NUMBER OF ") + what + ":" + fmt::I(n, 6));
  }
  return n;
}

// The station columns of a row of the stiffness and load table (and of the
// user curves): s = 1 FROM, TO and CONTD; s = 2 FROM and CONTD; s = 3 or 4
// TO and CONTD; anything else as s = 1.
std::string station_columns(int s, int FROM, int TO, int CONTD) {
  switch (s) {
    case 2:
      return std::string(5, ' ') + fmt::I(FROM, 4) + std::string(4, ' ') + fmt::I(CONTD, 3);
    case 3:
    case 4:
      return std::string(9, ' ') + fmt::I(TO, 4) + fmt::I(CONTD, 3);
    default:
      return std::string(5, ' ') + fmt::I(FROM, 4) + fmt::I(TO, 4) + fmt::I(CONTD, 3);
  }
}

void table_row(TextOut& report, int s, int FROM, int TO, int CONTD, const StationValues& v) {
  std::string row = station_columns(s, FROM, TO, CONTD) + " ";
  for (double x : {v.EI, v.Q, v.S, v.T, v.R, v.P}) row += fmt::PE(x, 10, 3);
  report.line(row);
}

// EI already distributed at a station; 0 for a station off the wall.
double ei_at(const StationData& st, int NI, int station) {
  if (station < -3 || station > NI + 3) return 0.0;
  return st.EI[station];
}

void stiffness_heading(TextOut& report, const UnitLabels& u) {
  const std::string six(6, ' ');
  report.empty(3);
  framed_heading(report, "*        STIFFNESS AND LOAD DATA                 *");
  report.empty();
  report.line(six + "EI - FLEXURAL RIGIDITY,  Q - TRANSVERSE LOAD,");
  report.line(six + "S - STIFFNESS OF TRANSVERSE RESISTANCE,");
  report.line(six + "T - TORQUE,              P - AXIAL LOAD,");
  report.line(six + "R - STIFFNESS OF TORSIONAL RESISTANCE.");
  report.empty(2);
  report.line(std::string("     FROM TO CONTD     EI         Q        S") +
              "        T         R         P");
  const std::string moment = u.length + UnitLabels::hyphen + u.force_short;
  report.line(std::string(18, ' ') + u.force + UnitLabels::hyphen + u.length_short +
              UnitLabels::power + UnitLabels::two + std::string(4, ' ') + u.force +
              std::string(4, ' ') + u.force + UnitLabels::slash + u.length_short +
              std::string(3, ' ') + moment + std::string(2, ' ') + moment + std::string(4, ' ') +
              u.force);
}

// Two rows per wall section: EI at its top (CONTD 2) and at its bottom
// (CONTD 1), spread linearly over the stations between.
void wall_section_rows(TextOut& report, ProblemData& data) {
  const ControlData& c = data.control;
  if (c.NWS > kMaxWallSections) storage_exceeded(report, "WALL SECTIONS", c.NWS, kMaxWallSections);
  RangeChain chain;
  for (int k = 1; k <= c.NWS; ++k) {
    const WallSection& ws = data.wall_sections[k];
    ElasticStiffness e;
    if (ws.cross_section >= 1 && ws.cross_section <= kMaxElasticSections) {
      e = data.elastic[ws.cross_section];
    }
    const std::string section = "WALL SECTION" + fmt::I(k, 3);
    const int top = station_of_depth(report, ws.top, c, "THE TOP OF " + section);
    const int bottom = station_of_depth(report, ws.bottom, c, "THE BOTTOM OF " + section);
    StationValues v;
    v.EI = e.E_top * e.I_top;
    int s = chain.apply(report, data.stations, c.NI, 2, top, top, v);
    table_row(report, s, top, top, 2, v);
    v.EI = e.E_bot * e.I_bot;
    s = chain.apply(report, data.stations, c.NI, 1, top, bottom, v);
    table_row(report, s, top, bottom, 1, v);
  }
}

void distributed_loads(ListReader& in, TextOut& report, ProblemData& data) {
  const ControlData& c = data.control;
  StationData& st = data.stations;
  const int n =
      read_count(in, report, "the distributed-load count record", "DISTRIBUTED LOAD RECORDS");
  data.torques.clear();
  data.distributed_loads.clear();
  RangeChain chain;
  for (int r = 1; r <= n; ++r) {
    int CONTD = 0, FROM = 0, TO = 0;
    double Q = 0.0, T = 0.0, P = 0.0;
    in.begin_record("distributed-load record " + std::to_string(r));
    in.read(CONTD, "CONTD");
    in.read(FROM, "FROM");
    in.read(TO, "TO");
    in.read(Q, "Q (transverse load)");
    in.read(T, "T (torque)");
    in.read(P, "P (axial load)");
    in.end_record();
    StationValues v;
    v.Q = Q;
    v.T = T;
    v.P = -P;  // the table holds the axial load with its sign reversed
    data.torques.push_back(TorqueEntry{FROM, T / (2.0 * c.DH)});
    data.distributed_loads.push_back(DistributedLoad{CONTD, FROM, TO, Q, T, P});
    const int s = chain.apply(report, st, c.NI, CONTD, FROM, TO, v);
    v.EI = ei_at(st, c.NI, FROM);
    v.P = P;
    table_row(report, s, FROM, TO, CONTD, v);
  }
  chain.finish(report, "DISTRIBUTED LOAD");
  // An axial load bends the wall only at the stations it acts at (P-delta
  // there): at one station alone it changes nothing, while a load on a pile
  // head is carried down the pile. Say so rather than analyse as if it acted.
  int axial_stations = 0, axial_at = 0;
  for (int i = 0; i <= c.NI; ++i) {
    if (st.P[i] != 0.0) {
      ++axial_stations;
      axial_at = i;
    }
  }
  if (axial_stations == 1) {
    write_warning_block(
        report,
        {"AN AXIAL LOAD IS GIVEN AT STATION " + std::to_string(axial_at) +
             " ONLY. IT ACTS IN THE BENDING OF THE STATIONS IT IS GIVEN AT, SO",
         "AT ONE STATION IT CHANGES NOTHING. A LOAD ON THE HEAD OF A PILE IS CARRIED",
         "DOWN IT: GIVE IT OVER EVERY STATION THAT CARRIES IT (FROM 0 TO THE TIP)."},
        "an axial load is given at station " + std::to_string(axial_at) +
            " only, where it changes nothing: give it over every station that carries it");
  }
}

void supports(ListReader& in, TextOut& report, ProblemData& data) {
  const ControlData& c = data.control;
  StationData& st = data.stations;
  const int n = read_count(in, report, "the support count record", "SUPPORT RECORDS");
  if (n > kMaxSupports) storage_exceeded(report, "SUPPORT RECORDS", n, kMaxSupports);
  data.support_count = n;
  RangeChain chain;
  for (int r = 1; r <= n; ++r) {
    Support sp;
    int CONTD = 0;
    in.begin_record("support record " + std::to_string(r));
    in.read(sp.from, "FROM");
    in.read(sp.to, "TO");
    in.read(CONTD, "CONTD");
    in.read(sp.S, "S (stiffness of transverse resistance)");
    in.read(sp.R, "R (stiffness of torsional resistance)");
    in.end_record();
    StationValues v;
    v.S = sp.S;
    v.R = sp.R;
    const int s = chain.apply(report, st, c.NI, CONTD, sp.from, sp.to, v);
    sp.contd = CONTD;
    data.supports[r] = sp;
    v.EI = ei_at(st, c.NI, sp.from);
    table_row(report, s, sp.from, sp.to, CONTD, v);
  }
  chain.finish(report, "SUPPORT");
}

// Each tie-back is a linear spring with a prestress load at its station,
// both per analysed wall element (WSPC over the anchor spacing).
void tie_backs(ListReader& in, TextOut& report, ProblemData& data) {
  const ControlData& c = data.control;
  StationData& st = data.stations;
  if (c.NTB > kMaxTieBacks) storage_exceeded(report, "TIE BACKS", c.NTB, kMaxTieBacks);
  const bool english = c.KUNIT == 1;
  const double pi = sp::kPi;  // 3.1416 held in single precision
  for (int t = 1; t <= c.NTB; ++t) {
    TieBack& tb = data.tie_backs[t];
    in.begin_record("tie-back record " + std::to_string(t));
    in.read(tb.depth, "the depth of the tie-back");
    in.read(tb.area, "the area of the tendon");
    in.read(tb.modulus, "the elastic modulus of the tendon");
    in.read(tb.unbonded_length, "the unbonded length");
    in.read(tb.angle, "the horizontal angle");
    in.read(tb.spacing, "the anchor spacing");
    in.read(tb.prestress, "the prestress force");
    in.end_record();
    if (!(tb.spacing > 0.0) || !(tb.unbonded_length > 0.0)) {
      end_analysis(report, "     ERROR -- TIE BACK" + fmt::I(t, 3) +
                               " NEEDS A POSITIVE ANCHOR SPACING AND UNBONDED LENGTH");
    }
    // The spring and the prestress are shared out by WSPC over the anchor
    // spacing: without a width of wall per element the anchor would silently
    // vanish from the analysis.
    if (!(c.WSPC > 0.0)) {
      end_analysis(report, "     ERROR -- TIE BACK" + fmt::I(t, 3) +
                               " NEEDS A POSITIVE WIDTH OF WALL PER ELEMENT (WSPC)");
    }
    tb.station = station_of_depth(report, tb.depth, c, "TIE BACK" + fmt::I(t, 3));
    const double cs = std::cos(tb.angle * pi / 180.0);
    if (english) {
      tb.stiffness =
          tb.area * tb.modulus * cs / ((12.0 * tb.spacing / c.WSPC) * (12.0 * tb.unbonded_length));
      tb.prestress_load = -(c.WSPC / (12.0 * tb.spacing)) * tb.prestress * cs;
    } else {
      tb.stiffness = tb.area * tb.modulus * cs / ((tb.spacing / c.WSPC) * tb.unbonded_length);
      tb.prestress_load = -(c.WSPC / tb.spacing) * tb.prestress * cs;
    }
    StationValues v;
    v.Q = tb.prestress_load;
    v.S = tb.stiffness;
    distribute(report, st, c.NI, tb.station, tb.station, v, v);
    v.EI = ei_at(st, c.NI, tb.station);
    table_row(report, 1, tb.station, tb.station, 1, v);
  }
}

void tie_back_table(TextOut& report, const ProblemData& data, const UnitLabels& u) {
  const std::string six(6, ' ');
  report.empty(3);
  framed_heading(report, "*                  TIE BACK DATA                 *");
  report.empty();
  report.line(six + "   DEPTH      AREA    ELASTIC   UNBONDED   HORIZ.  " + "  ANCHOR  PRESTRESS.");
  report.line(six + "                      MODULUS    LENGTH    ANGLE   " + " SPACING    FORCE");
  report.line(six + std::string(4, ' ') + u.depth2() + std::string(7, ' ') + u.length_short +
              UnitLabels::power + UnitLabels::two + std::string(2, ' ') + u.force +
              UnitLabels::slash + u.length_short + UnitLabels::power + UnitLabels::two +
              std::string(5, ' ') + u.depth2() + std::string(7, ' ') + "DEG" + std::string(7, ' ') +
              u.depth2() + std::string(6, ' ') + u.force);
  for (int t = 1; t <= data.control.NTB; ++t) {
    const TieBack& tb = data.tie_backs[t];
    std::string row = six;
    for (double x :
         {tb.depth, tb.area, tb.modulus, tb.unbonded_length, tb.angle, tb.spacing, tb.prestress}) {
      row += fmt::PE(x, 10, 3);
    }
    report.line(row);
  }
}

// Echo of one user curve's header row. s = 1 + flag + 2 x previous flag.
std::string curve_row(int s, int STA, int flag, double PM, double YM, int NPTS) {
  if (s < 2 || s > 4) {
    return station_columns(1, STA, STA, flag) + std::string(5, ' ') + fmt::E(PM, 14, 3) +
           fmt::E(YM, 14, 3) + std::string(8, ' ') + fmt::I(NPTS, 4);
  }
  return station_columns(s, STA, STA, flag) + std::string(5, ' ') + fmt::PE(PM, 14, 3) +
         fmt::PE(YM, 14, 3) + std::string(10, ' ') + fmt::I(NPTS, 3);
}

void curve_point_heading(TextOut& report, const UnitLabels& u) {
  const std::string b18(18, ' ');
  report.line(b18 + "    Y    " + std::string(12, ' ') + "   P    ");
  report.line(b18 + std::string(2, ' ') + u.length + std::string(16, ' ') + u.force +
              UnitLabels::slash + u.length_short);
  report.line(b18 + "---------" + std::string(12, ' ') + "--------");
}

}  // namespace

void storage_exceeded(TextOut& report, std::string_view what, int count, int capacity) {
  write_storage_message(report);
  report.line("     " + std::string(what) + ":" + fmt::I(count, 6) + ", AT MOST" +
              fmt::I(capacity, 5));
  throw AnalysisEnd(std::string(what) + " exceed the available storage");
}

int station_of_depth(double depth, const ControlData& c) {
  return fmt::nint(c.KUNIT == 1 ? 12.0 * depth / c.DH : depth / c.DH);
}

int station_of_depth(TextOut& report, double depth, const ControlData& c, std::string_view what) {
  const double steps = c.KUNIT == 1 ? 12.0 * depth / c.DH : depth / c.DH;
  return station_number(report, steps, what);
}

void read_stiffness_and_loads(ListReader& in, TextOut& report, ProblemData& data,
                              const UnitLabels& u) {
  stiffness_heading(report, u);
  wall_section_rows(report, data);
  distributed_loads(in, report, data);
  supports(in, report, data);
  tie_backs(in, report, data);
  if (data.control.NTB > 0) tie_back_table(report, data, u);
}

void read_specified_pressure(ListReader& in, TextOut& report, ProblemData& data,
                             DepthPointTables& dp, const UnitLabels& u) {
  const int status = dp.prepare(kMaxDepthPoints);
  if (status != 0) throw RunStop(status, "the depth-point tables cannot be prepared");

  const std::string eight(8, ' ');
  report.empty(2);
  framed_heading(report, "*        SPECIFIED ACTIVE EARTH PRESSURE         *");
  report.empty(2);
  report.line(eight + " DEPTH         ACTIVE EARTH PRESSURE");
  report.line(eight + " " + u.length + std::string(17, ' ') + u.force + UnitLabels::slash +
              u.length_short);
  report.line(eight + "--------" + std::string(7, ' ') + "------------------------");

  const int n =
      read_count(in, report, "the specified-pressure count record", "SPECIFIED PRESSURE POINTS");
  if (n > kMaxDepthPoints)
    storage_exceeded(report, "SPECIFIED PRESSURE POINTS", n, kMaxDepthPoints);
  const double DH = data.control.DH;
  for (int i = 1; i <= n; ++i) {
    double depth = 0.0, pressure = 0.0;
    in.begin_record("specified-pressure record " + std::to_string(i));
    in.read(depth, "the depth");
    in.read(pressure, "the active earth pressure");
    in.end_record();
    report.line(std::string(5, ' ') + fmt::PE(depth, 12, 5) + eight + fmt::PE(pressure, 12, 5));
    dp.at(dp::kDepth, i) = depth;
    dp.at(dp::kLoadPerLength, i) = pressure;
    dp.at(dp::kLoad, i) = pressure * DH;
  }
  dp.points = n;
  data.specified_pressure_count = n;
}

void read_user_curves(ListReader& in, TextOut& report, TextOut& plot, ProblemData& data,
                      const UnitLabels& u) {
  const ControlData& c = data.control;
  const int n = c.NUPY;
  if (n <= 0) return;
  if (n > kMaxCurves) storage_exceeded(report, "P-Y CURVES", n, kMaxCurves);
  const bool generated = c.KPYG == 2;

  report.empty(2);
  framed_heading(report, "*     INPUTTED  SOIL RESISTANCE (P-Y) CURVES     *");
  report.empty();
  if (!generated) {
    fmt::ListRecord head;
    head << c.KUNIT << n;
    plot.line(head.str());
  }

  int previous_flag = 0;
  for (int k = 1; k <= n; ++k) {
    int STA = 0, NPTS = 0;
    double PM = 0.0, YM = 0.0;
    in.begin_record("the header record of p-y curve " + std::to_string(k));
    in.read(STA, "STA");
    in.read(NPTS, "NPTS (number of points)");
    in.read(PM, "PM (p-multiplier)");
    in.read(YM, "YM (y-multiplier)");
    in.end_record();
    if (NPTS > kMaxCurvePoints) {
      storage_exceeded(report, "POINTS OF P-Y CURVE AT STATION" + fmt::I(STA, 5), NPTS,
                       kMaxCurvePoints);
    }
    if (NPTS < 2) {
      end_analysis(report, "     ERROR -- P-Y CURVE AT STATION" + fmt::I(STA, 5) + " HAS" +
                               fmt::I(NPTS, 4) + " POINTS: AT LEAST 2 ARE NEEDED");
    }
    if (STA < 0) {
      end_analysis(report, "     ERROR -- P-Y CURVE AT STATION" + fmt::I(STA, 5) +
                               " LIES ABOVE THE TOP OF THE WALL");
    }
    if (STA > kStationLimit) {
      end_analysis(report, "     ERROR -- STA OF P-Y CURVE" + fmt::I(k, 4) + " (" +
                               std::to_string(STA) + ") LIES MORE THAN " +
                               std::to_string(kStationLimit) +
                               " INCREMENTS FROM THE TOP OF THE WALL");
    }

    Curve& cv = data.curves[k];
    int s = 3;
    int flag = 0;
    if (generated) {
      // The read-back of the generated curve file makes every user curve a
      // chained one; the echo shows that flag.
      cv.chained = 1;
      flag = cv.chained;
    } else {
      flag = static_cast<double>(STA) * c.DH >= c.HW ? 1 : 0;
      s = 1 + flag + 2 * previous_flag;
      previous_flag = flag;
      cv.chained = flag;
    }
    cv.npts = NPTS;
    cv.first_entry = cv.last_entry = STA + 4;

    report.empty(2);
    report.line(std::string("     FROM TO CONTD      P-MULTIPLIER  Y-MULTIPLIER") +
                "      POINTS     ");
    report.line(curve_row(s, STA, flag, PM, YM, NPTS));
    curve_point_heading(report, u);

    if (!generated) {
      fmt::ListRecord r;
      r << STA << NPTS;
      plot.line(r.str());
    }
    GenerationCurve* g = generated ? &data.generation_curves[k] : nullptr;
    if (g != nullptr) {
      g->station = STA;
      g->npts = NPTS;
    }
    for (int i = 1; i <= NPTS; ++i) {
      double y = 0.0, p = 0.0;
      in.begin_record("point " + std::to_string(i) + " of p-y curve " + std::to_string(k));
      in.read(y, "y (deflection)");
      in.read(p, "p (soil resistance)");
      in.end_record();
      const double ym = y * YM;
      const double pm = p * PM;
      report.line(std::string(17, ' ') + fmt::PE(ym, 10, 3) + std::string(10, ' ') +
                  fmt::PE(pm, 10, 3));
      const auto iu = static_cast<std::size_t>(i - 1);
      if (generated) {
        cv.y[iu] = y;
        cv.p[iu] = p;
        g->y[iu] = ym;
        g->p[iu] = pm;
      } else {
        cv.y[iu] = ym;
        cv.p[iu] = pm * c.DH;
        fmt::ListRecord r;
        r << ym << pm;
        plot.line(r.str());
      }
    }
  }
  if (generated) {
    data.generation_curve_count = n;
  } else {
    data.curve_count = n;
  }
}

}  // namespace kestra::input
