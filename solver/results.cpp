#include "solver/results.h"

#include <algorithm>
#include <cmath>

#include "core/single_precision.h"
#include "core/model.h"
#include "solver/fd_solver.h"

namespace kestra::solver {

namespace {

inline std::size_t at(int station) { return static_cast<std::size_t>(station + 3); }

// Station position in the report's unit: feet in English units.
double report_position(int station, const ControlData& c) {
  const double x = station * c.DH;
  return c.KUNIT == 1 ? x / 12.0 : x;
}

}  // namespace

WallResults compute_results(const ProblemData& data, std::span<const double> soil_reaction) {
  const ControlData& c = data.control;
  const StationData& st = data.stations;
  const int N = c.NI;
  const std::size_t n_entries = static_cast<std::size_t>(N + 7);
  const std::span<const double> w(st.w.data(), n_entries);
  const std::span<const double> EI(st.EI.data(), n_entries);
  // The torque list belongs to the distributed-load records of this problem:
  // a problem that reads no wall data (NWS 0) has none, whatever an earlier
  // problem left in the list (its torques are not in this problem's tables).
  const std::span<const TorqueEntry> torques =
      c.NWS > 0 ? std::span<const TorqueEntry>(data.torques) : std::span<const TorqueEntry>();
  const DerivedQuantities d = derive_quantities(w, EI, N, c.DH, torques);
  auto on_grid = [&](int s) { return s >= -3 && s <= N + 3; };
  auto soil_at = [&](int s) { return at(s) < soil_reaction.size() ? soil_reaction[at(s)] : 0.0; };

  WallResults r;
  for (int i = 0; i <= N + 1; ++i) {
    StationRow row;
    row.station = i;
    row.X = report_position(i, c);
    row.DEFL = w[at(i)];
    row.SLOPE = d.slope[at(i)];
    row.MOMENT = d.moment[at(i)];
    row.SHEAR = d.shear[at(i)];
    row.SOIL_REACT = soil_at(i);
    row.NET = d.net[at(i)];
    row.EI = EI[at(i)];
    r.stations.push_back(row);
  }

  // Every station of a support range carries the record's full S and R.
  for (int k = 1; k <= std::min(data.support_count, kMaxSupports); ++k) {
    const Support& sp = data.supports[k];
    if (sp.to < sp.from) continue;
    for (int s = sp.from; s <= sp.to; ++s) {
      if (!on_grid(s)) continue;
      r.restraints.push_back(
          RestraintRow{s, report_position(s, c), sp.S * w[at(s)], sp.R * d.slope[at(s)]});
    }
  }

  const double pi = sp::kPi;  // 3.1416 held in single precision
  for (int t = 1; t <= std::min(c.NTB, kMaxTieBacks); ++t) {
    const TieBack& tb = data.tie_backs[t];
    const double y = on_grid(tb.station) ? w[at(tb.station)] : 0.0;
    TieBackRow row;
    row.number = t;
    row.station = tb.station;
    row.X = tb.depth;
    row.forces.horizontal = tb.prestress_load - tb.stiffness * y;
    row.forces.force = row.forces.horizontal / std::cos(tb.angle * pi / 180.0);
    // Per anchor: the element carries WSPC of wall, the anchors are spaced
    // at `spacing` (feet in English units, WSPC in inches).
    row.forces.per_tie = c.KUNIT == 1 ? row.forces.force * 12.0 * tb.spacing / c.WSPC
                                      : row.forces.force * tb.spacing / c.WSPC;
    r.tie_backs.push_back(row);
  }

  for (int n = 1; n <= std::min(data.specified_count, kMaxSpecifiedPoints); ++n) {
    const int s = data.specified[n].station;
    const double force = (s >= -1 && s <= N + 1) ? d.net[at(s)] : 0.0;
    r.nodes.push_back(NodeRow{n, s, report_position(s, c), force});
  }
  return r;
}

void store_results(const WallResults& r, const ProblemData& data, ResultsStore& store) {
  store.rows.clear();
  for (const StationRow& row : r.stations) {
    StoredRow s;
    s.X = row.station * data.control.DH;
    s.DEFL = row.DEFL;
    s.MOMENT = row.MOMENT;
    s.SHEAR = row.SHEAR;
    s.NET = row.NET;
    s.EI = row.EI;
    s.SOIL_REACT = row.SOIL_REACT;
    store.rows.push_back(s);
  }
  store.tie_backs.clear();
  for (const TieBackRow& t : r.tie_backs) store.tie_backs.push_back(t.forces);
}

}  // namespace kestra::solver
