#include "input/deflections.h"

#include <string>

#include "core/analysis_end.h"
#include "core/fortran_format.h"

namespace kestra::input {

void write_specified_heading(TextOut& report, const UnitLabels& u) {
  const std::string rule = std::string(6, ' ') + std::string(50, '*');
  report.empty(2);
  report.line(rule);
  report.line("      *        SPECIFIED DEFLECTIONS AND SLOPES        *");
  report.line(rule);
  report.empty();
  report.line("          STA      CASE       DEFLECTION        SLOPE");
  // The deflections are in the length unit of the grid (inches or metres).
  report.line(std::string(33, ' ') + u.length_short + std::string(14, ' ') + "RAD");
}

namespace {

[[noreturn]] void point_fault(TextOut& report, const std::string& line1, const std::string& line2) {
  end_analysis(report, {line1, line2});
}

// The stations whose equations a point replaces: its own for a deflection,
// the stations above and below it for a slope (with or without deflection).
int first_held(const SpecifiedPoint& p) { return p.CASE >= 2 ? p.station - 1 : p.station; }
int last_held(const SpecifiedPoint& p) { return p.CASE >= 2 ? p.station + 1 : p.station; }
int case_of(const SpecifiedPoint& p) { return p.CASE <= 1 ? 1 : (p.CASE >= 3 ? 3 : 2); }

// A point given twice, with the same case and values, holds the wall once.
bool repeats(const SpecifiedPoint& a, const SpecifiedPoint& b) {
  return a.station == b.station && case_of(a) == case_of(b) && a.deflection == b.deflection &&
         a.slope == b.slope;
}

// The held equations of two points must not meet: a later point's boundary
// code would replace an earlier one's, and the wall would be solved with
// one point's values at another's station.
void check_clear_of(TextOut& report, const SpecifiedPoint& before, const SpecifiedPoint& pt) {
  if (first_held(pt) > last_held(before) || repeats(before, pt)) return;
  const std::string line1 = "     ERROR -- SPECIFIED POINTS AT STATIONS" +
                            fmt::I(before.station, 5) + " AND" + fmt::I(pt.station, 5) +
                            " HOLD THE SAME STATIONS";
  if (before.station == pt.station) {
    point_fault(report, line1,
                "     ONE STATION IS GIVEN TWICE WITH DIFFERENT CASES OR VALUES;"
                " USE CASE 3 FOR A DEFLECTION AND A SLOPE");
  }
  point_fault(report, line1,
              "     A SPECIFIED SLOPE ALSO HOLDS THE STATIONS JUST ABOVE AND BELOW ITS POINT");
}

}  // namespace

void read_specified_points(ListReader& in, TextOut& report, ProblemData& data) {
  ControlData& c = data.control;
  StationData& st = data.stations;
  data.specified_count = c.NSDS;
  for (int n = 1; n <= c.NSDS; ++n) {
    SpecifiedPoint& pt = data.specified[n];
    in.begin_record("specified deflection and slope record " + std::to_string(n));
    in.read(pt.CASE, "CASE");
    in.read(pt.station, "STA");
    in.read(pt.deflection, "the deflection");
    in.read(pt.slope, "the slope");
    in.end_record();

    const int sta = pt.station;
    const bool in_order = n == 1 ? sta >= -1 : sta >= data.specified[n - 1].station;
    if (!in_order) stations_not_in_order(report);
    // A slope needs the stations on both sides; a point below the first
    // fictitious station under the tip has no equation to hold it.
    if (sta > c.NI + 1) {
      end_analysis(report, "     ERROR -- SPECIFIED POINT AT STATION " + std::to_string(sta) +
                               " LIES BELOW THE WALL TIP");
    }
    // A slope is held by the equations of the stations on both sides of its
    // point, which must both be solved: stations 0 to NI.
    if (pt.CASE >= 2 && (sta < 0 || sta > c.NI)) {
      point_fault(report,
                  "     ERROR -- SLOPE SPECIFIED AT STATION" + fmt::I(sta, 5) +
                      ": SLOPES CAN BE SPECIFIED AT STATIONS 0 TO" + fmt::I(c.NI, 5),
                  "     (THE STATIONS ABOVE AND BELOW THE POINT MUST LIE ON THE SOLVED WALL)");
    }
    if (n > 1) check_clear_of(report, data.specified[n - 1], pt);

    std::string row = std::string(10, ' ') + fmt::I(sta, 3) + std::string(7, ' ') +
                      fmt::I(pt.CASE, 2);
    if (pt.CASE == 2) {
      st.code[sta - 1] = 3;
      st.code[sta + 1] = 5;
      row += std::string(11, ' ') + "NONE" + std::string(8, ' ') + fmt::E(pt.slope, 10, 3);
    } else if (pt.CASE >= 3) {
      st.code[sta - 1] = 3;
      st.code[sta] = 4;
      st.code[sta + 1] = 5;
      row += std::string(3, ' ') + std::string(5, ' ') + fmt::E(pt.deflection, 10, 3) +
             std::string(5, ' ') + fmt::E(pt.slope, 10, 3);
    } else {
      st.code[sta] = 2;
      row += std::string(8, ' ') + fmt::E(pt.deflection, 10, 3) + std::string(9, ' ') + "NONE";
    }
    report.line(row);
  }
}

}  // namespace kestra::input
