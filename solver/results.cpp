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

namespace {

// A held point: its station and what it holds.
struct Hold {
  int number = 0;
  int station = 0;
  bool deflection = false;
  bool slope = false;
};

// The held points in station order, one per station, as the solution takes
// them: CASE 2 holds the slope, CASE 3 and above both, any other the
// deflection.
std::vector<Hold> holds_of(const ProblemData& data) {
  std::vector<Hold> holds;
  for (int n = 1; n <= std::min(data.specified_count, kMaxSpecifiedPoints); ++n) {
    const SpecifiedPoint& sp = data.specified[n];
    if (!holds.empty() && holds.back().station == sp.station) continue;
    holds.push_back(Hold{n, sp.station, sp.CASE != 2, sp.CASE >= 2});
  }
  return holds;
}

// The support records as the range rule distributed them: each record that
// closes a range (CONTD 1 after 1, or the end of a continued range) lists
// the stations of that range with the share of S and R each received.
template <typename Row>
void support_shares(const ProblemData& data, Row&& row) {
  int previous = 1;
  int start = 0;
  double start_S = 0.0, start_R = 0.0;
  auto range = [&](int from, int to, double S0, double R0, double S1, double R1) {
    if (to < from) return;
    const int L = to - from;
    for (int m = 0; m <= L; ++m) {
      const double f = L == 0 ? 0.0 : static_cast<double>(m) / L;
      const double end = L > 0 && (m == 0 || m == L) ? 0.5 : 1.0;
      row(from + m, end * (S0 + (S1 - S0) * f), end * (R0 + (R1 - R0) * f));
    }
  };
  for (int k = 1; k <= std::min(data.support_count, kMaxSupports); ++k) {
    const Support& sp = data.supports[k];
    const int contd = sp.contd == 2 ? 2 : 1;
    const int s = contd + 2 * (previous - 1);
    if (s == 1) {
      range(sp.from, sp.to, sp.S, sp.R, sp.S, sp.R);
    } else if (s == 2) {
      start = sp.from;
      start_S = sp.S;
      start_R = sp.R;
    } else {
      range(start, sp.to, start_S, start_R, sp.S, sp.R);
      if (s == 4) {
        start = sp.to;
        start_S = sp.S;
        start_R = sp.R;
      }
    }
    previous = contd;
  }
}

}  // namespace

WallResults compute_results(const ProblemData& data, std::span<const double> soil_reaction,
                            std::span<const double> working_Q, std::span<const double> working_S) {
  const ControlData& c = data.control;
  const StationData& st = data.stations;
  const int N = c.NI;
  const double h = c.DH;
  const std::size_t n_entries = static_cast<std::size_t>(N + 7);
  const std::span<const double> w(st.w.data(), n_entries);
  const std::span<const double> EI(st.EI.data(), n_entries);
  auto on_grid = [&](int s) { return s >= -3 && s <= N + 3; };
  auto soil_at = [&](int s) { return at(s) < soil_reaction.size() ? soil_reaction[at(s)] : 0.0; };

  // The reactions of the held points: what the equations that a hold
  // replaced leave unbalanced. A held deflection replaced the equation of
  // its station; a held slope those of the stations beside it, whose
  // unbalanced forces are the two forces of its couple.
  const BeamTables tables{
      EI,
      working_Q.size() >= n_entries ? working_Q : std::span<const double>(st.Q.data(), n_entries),
      working_S.size() >= n_entries ? working_S : std::span<const double>(st.S.data(), n_entries),
      std::span<const double>(st.T.data(), n_entries),
      std::span<const double>(st.R.data(), n_entries),
      std::span<const double>(st.P.data(), n_entries),
      std::span<const int>(st.code.data(), n_entries)};
  auto solved_row = [&](int k) { return k >= -1 && k <= N + 1; };
  WallResults r;
  for (const Hold& hold : holds_of(data)) {
    const int s = hold.station;
    HeldReactionRow row{hold.number, s, report_position(s, c), 0.0, 0.0};
    if (hold.deflection && solved_row(s)) row.force = row_residual(tables, h, w, s) / (h * h * h);
    if (hold.slope && solved_row(s - 1) && solved_row(s + 1)) {
      row.couple = 2.0 * row_residual(tables, h, w, s - 1) / (h * h);
    }
    r.held.push_back(row);
  }

  // The torque list belongs to the distributed-load records of this problem:
  // a problem that reads no wall data (NWS 0) has none, whatever an earlier
  // problem left in the list (its torques are not in this problem's tables).
  // The couples of the held slopes join them: like a torque they act on the
  // wall as two opposite forces on the stations beside the held one.
  std::vector<TorqueEntry> couples;
  if (c.NWS > 0) couples = data.torques;
  for (const HeldReactionRow& row : r.held) {
    if (row.couple != 0.0) couples.push_back(TorqueEntry{row.station, row.couple / (2.0 * h)});
  }
  DerivedQuantities d = derive_quantities(w, EI, N, h, couples);

  // At a held station the moment jumps by the couple and the shear by the
  // net force there; the station shows the wall beside it.
  for (const HeldReactionRow& row : r.held) {
    const int s = row.station;
    if (s < 0 || s > N) continue;
    auto beside = [&](double above, double below) {
      if (s == 0) return below;
      if (s == N) return above;
      return std::fabs(above) >= std::fabs(below) ? above : below;
    };
    const double M = d.moment[at(s)];
    d.moment[at(s)] = beside(M - row.couple / 2.0, M + row.couple / 2.0);
    const double V = d.shear[at(s)];
    const double NET = d.net[at(s)];
    d.shear[at(s)] = beside(V - NET / 2.0, V + NET / 2.0);
  }

  // At the head the shear jumps from nothing above the wall to what the wall
  // carries below it: a load at the head (a pile's lateral load, a tie-back
  // at the top) would show at half its value as the mean of the two sides,
  // so the head shows the wall below it, as a held head does. (The tip keeps
  // the mean: what is lumped there is soil resistance spread over the last
  // increment, and the true shear falls to nothing at a free tip.)
  const bool head_held = std::any_of(r.held.begin(), r.held.end(),
                                     [](const HeldReactionRow& row) { return row.station == 0; });
  if (!head_held) d.shear[at(0)] += d.net[at(0)] / 2.0;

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

  support_shares(data, [&](int s, double S, double R) {
    if (!on_grid(s)) return;
    r.restraints.push_back(
        RestraintRow{s, report_position(s, c), S * w[at(s)], R * d.slope[at(s)]});
  });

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
