#include "core/station_grid.h"

#include <algorithm>
#include <string>

#include "core/errors.h"
#include "core/fortran_format.h"
#include "core/analysis_end.h"

namespace kestra {

namespace {

using Field = double StationValues::*;
constexpr Field kFields[] = {&StationValues::EI, &StationValues::Q, &StationValues::S,
                             &StationValues::T,  &StationValues::R, &StationValues::P};

StationTable<double, kStationEntries>& table_of(StationData& st, Field f) {
  if (f == &StationValues::EI) return st.EI;
  if (f == &StationValues::Q) return st.Q;
  if (f == &StationValues::S) return st.S;
  if (f == &StationValues::T) return st.T;
  if (f == &StationValues::R) return st.R;
  return st.P;
}


}  // namespace

void distribute(TextOut& report, StationData& st, int NI, int from, int to,
                const StationValues& v_from, const StationValues& v_to) {
  if (to < from) stations_not_in_order(report);
  const int last = std::min(NI + 3, StationTable<double, kStationEntries>::last_station);
  if (from < -3 || to > last) {
    end_analysis(report, "     ERROR -- STATIONS" + fmt::I(from, 5) + " TO" + fmt::I(to, 5) +
                         " LIE OUTSIDE THE WALL (STATIONS  -3 TO" + fmt::I(last, 5) + ")");
  }
  const int L = to - from;
  for (Field f : kFields) {
    auto& t = table_of(st, f);
    const double a = v_from.*f;
    const double b = v_to.*f;
    if (L == 0) {
      t[from] += a;
      continue;
    }
    // Full interpolated value at every station of the range, then half of
    // it taken back at the two end stations.
    auto value = [&](int m) {
      return a + (b - a) * static_cast<double>(m) / static_cast<double>(L);
    };
    for (int m = 0; m <= L; ++m) t[from + m] += value(m);
    t[from] += value(0) * -0.5;
    t[to] += value(L) * -0.5;
  }
}

int RangeChain::apply(TextOut& report, StationData& st, int NI, int CONTD, int FROM, int TO,
                      const StationValues& v) {
  if (CONTD != 1 && CONTD != 2) {
    end_analysis(report, "     ERROR -- CONTINUATION CODE" + fmt::I(CONTD, 5) + " AT STATIONS" +
                         fmt::I(FROM, 5) + " TO" + fmt::I(TO, 5) + " MUST BE 1 OR 2");
  }
  const int s = CONTD + 2 * (previous_contd_ - 1);
  switch (s) {
    case 1:
      distribute(report, st, NI, FROM, TO, v, v);
      break;
    case 2:
      start_station_ = FROM;
      start_values_ = v;
      break;
    default:  // 3 and 4
      distribute(report, st, NI, start_station_, TO, start_values_, v);
      if (s == 4) {
        start_station_ = TO;
        start_values_ = v;
      }
      break;
  }
  previous_contd_ = CONTD;
  return s;
}

void RangeChain::finish(TextOut& report, const char* table_name) const {
  if (!open()) return;
  end_analysis(report, std::string("     ERROR -- THE LAST ") + table_name +
                       " RECORD HAS CONTD 2: ITS RANGE IS NEVER CLOSED");
}

}  // namespace kestra
