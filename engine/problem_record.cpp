#include "engine/problem_record.h"

#include <algorithm>

namespace kestra {

UnitNames unit_names(int KUNIT) {
  if (KUNIT == 1) return {"ft", "in", "lb", "lb-in", "lb-in^2", "lb/in", "lb/in^2"};
  if (KUNIT == 2) return {"m", "m", "kN", "kN-m", "kN-m^2", "kN/m", "kN/m^2"};
  return {"L", "L", "F", "F-L", "F-L^2", "F/L", "F/L^2"};
}

ProblemResult& begin_problem_record(RunState& st, TextOut& report) {
  st.problems.emplace_back();
  ProblemResult& pr = st.problems.back();
  pr.index = static_cast<int>(st.problems.size());
  report.set_warning_list(&pr.warnings);
  return pr;
}

void record_identity(ProblemResult& pr, const RunState& st) {
  const ControlData& c = st.data.control;
  std::string title = st.driver.title.substr(0, 70);
  title.erase(title.find_last_not_of(' ') + 1);
  pr.title = title;
  pr.NSTAGE = c.NSTAGE;
  pr.stage = st.driver.problem_counter;
  pr.long_term = c.NSTAGE < 2 && st.driver.problem_counter > 1;
  pr.KUNIT = c.KUNIT;
  pr.units = unit_names(c.KUNIT);
  pr.WSPC = c.WSPC;
}

void record_pressure(ProblemResult& pr, const DepthPointTables& dp) {
  pr.pressure.clear();
  if (!dp.prepared()) return;
  for (int i = 1; i <= std::min(dp.points, dp.size()); ++i) {
    // Columns 7 to 11 of the distribution: soil, net water, uniform
    // surcharge, point/line/strip surcharges and the envelope pressure.
    pr.pressure.push_back(PressurePoint{dp.at(dp::kDepth, i), dp.at(dp::kLoadPerLength, i),
                                        dp.at(7, i), dp.at(9, i), dp.at(11, i), dp.at(10, i),
                                        dp.at(8, i)});
  }
}

void record_springs(ProblemResult& pr, const ProblemData& data) {
  pr.springs.clear();
  const double DH = data.control.DH;
  for (int k = 1; k <= std::min(data.curve_count, kMaxCurves); ++k) {
    const Curve& cv = data.curves[k];
    SpringCurve s;
    s.first_station = cv.first_entry - 4;
    s.last_station = cv.last_entry - 4;
    s.chained = cv.chained == 1;
    const int n = std::clamp(cv.npts, 0, kMaxCurvePoints);
    for (int i = 0; i < n; ++i) {
      s.y.push_back(cv.y[i]);
      // The table holds p as a force per station (p x DH).
      s.p.push_back(DH != 0.0 ? cv.p[i] / DH : 0.0);
    }
    pr.springs.push_back(std::move(s));
  }
}

void record_solution(ProblemResult& pr, const solver::SolutionSummary& s,
                     const solver::WallResults* r, const ProblemData& data) {
  pr.iterations = s.iterations;
  pr.history = s.history;
  switch (s.outcome) {
    case IterationOutcome::converged:
      pr.status = ProblemStatus::converged;
      pr.message.clear();
      break;
    case IterationOutcome::deflection_exceeded:
      pr.status = ProblemStatus::deflection_limit;
      pr.message = "maximum allowable deflection exceeded at " + std::to_string(s.exceeded) +
                   " stations";
      break;
    case IterationOutcome::not_closed:
      pr.status = ProblemStatus::not_closed;
      pr.message = "solution not closed within the tolerance after " +
                   std::to_string(s.iterations) + " iterations";
      break;
  }
  const int N = data.control.NI;
  if (pr.status != ProblemStatus::converged) {
    pr.last_deflection.clear();
    for (int j = 0; j <= N; ++j) pr.last_deflection.push_back(data.stations.w[j]);
    return;
  }
  if (r == nullptr) return;
  for (const solver::StationRow& row : r->stations) {
    if (row.station > N) break;
    pr.stations.push_back(StationResult{row.station, row.X, row.DEFL, row.SLOPE, row.MOMENT,
                                        row.SHEAR, row.SOIL_REACT, row.NET, row.EI});
  }
  for (const solver::TieBackRow& t : r->tie_backs) {
    const TieBack& tb = data.tie_backs[t.number];
    pr.tiebacks.push_back(TieBackResult{t.number, t.station, t.X, tb.angle, tb.spacing,
                                        tb.prestress, t.forces.horizontal, t.forces.force,
                                        t.forces.per_tie});
  }
  for (const solver::RestraintRow& x : r->restraints) {
    pr.restraints.push_back(RestraintResult{x.station, x.X, x.force, x.moment});
  }
  for (const solver::NodeRow& n : r->nodes) {
    pr.node_reactions.push_back(NodeReaction{n.number, n.station, n.X, n.force});
  }
}

}  // namespace kestra
