#include "input/deflections.h"

#include <string>

#include "engine/errors.h"
#include "engine/fortran_format.h"

namespace kestra::input {

void stations_not_in_order(TextOut& report) {
  report.empty(2);
  report.line("     ERROR STOP -- STATIONS NOT IN ORDER");
  throw AnalysisEnd("stations not in order");
}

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
      report.empty(2);
      report.line("     ERROR -- SPECIFIED POINT AT STATION " + std::to_string(sta) +
                  " LIES BELOW THE WALL TIP");
      throw AnalysisEnd("specified point below the wall tip");
    }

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
