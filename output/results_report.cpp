#include "output/results_report.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "core/fortran_format.h"
#include "core/report_warning.h"

namespace kestra::output {

namespace {

using fmt::I;
using fmt::PE;

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

std::string trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') + 1 - a);
}

void write_heading(TextOut& report, int iterations) {
  report.empty(2);
  report.line("     RESULTS");
  report.line("     -------");
  report.put("     NUMBER OF ITERATIONS : ").put(I(iterations, 3)).end_line();
}

// The warning that takes the place of the results, in the report and the log.
void write_warning(TextOut& out, const solver::SolutionSummary& s) {
  out.empty();
  if (s.outcome == IterationOutcome::not_finite) {
    out.line("     ***** SOLUTION NOT FINITE *****");
    out.line("     ***** A DEFLECTION OR A RESULT IS NOT A FINITE NUMBER:" +
             std::string(" CHECK THE STIFFNESS, SPRINGS AND LOADS *****"));
  } else if (s.outcome == IterationOutcome::deflection_exceeded) {
    out.put("     ***** MAX ALLOWABLE DEFLECTION EXCEEDED AT ***")
        .put(I(s.exceeded, 4))
        .put("  *** STATIONS *****")
        .end_line();
  } else {
    out.line("     ***** MAXIMUM NUMBER OF ITERATIONS  REACHED *****");
    out.put("     ***** SOLUTION NOT CLOSED WITHIN SPECIFIED").put(" TOLERANCE *****").end_line();
  }
}

// Every number of the results tables is finite.
bool all_finite(const solver::WallResults& r) {
  auto finite = [](std::initializer_list<double> values) {
    for (double v : values) {
      if (!std::isfinite(v)) return false;
    }
    return true;
  };
  for (const solver::StationRow& s : r.stations) {
    if (!finite({s.X, s.DEFL, s.SLOPE, s.MOMENT, s.SHEAR, s.SOIL_REACT, s.NET, s.EI})) return false;
  }
  for (const solver::RestraintRow& s : r.restraints) {
    if (!finite({s.X, s.force, s.moment})) return false;
  }
  for (const solver::TieBackRow& t : r.tie_backs) {
    if (!finite({t.X, t.forces.horizontal, t.forces.force, t.forces.per_tie})) return false;
  }
  for (const solver::NodeRow& n : r.nodes) {
    if (!finite({n.X, n.force})) return false;
  }
  for (const solver::HeldReactionRow& h : r.held) {
    if (!finite({h.X, h.force, h.couple})) return false;
  }
  return true;
}

}  // namespace

void write_station_table(TextOut& report, const solver::WallResults& r, const UnitLabels& u) {
  report.empty();
  report.put("   STA I      X         DEFL.       SLOPE     ")
      .put(" MOMENT      SHEAR    SOIL_REACT NET_FORCE/STA ")
      .put("   EI")
      .end_line();
  report.put(blanks(12)).put(u.depth3()).put(blanks(9)).put(u.length);
  report.put(blanks(10)).put(UnitLabels::rad);
  report.put(blanks(6)).put(u.force_short).put(UnitLabels::hyphen).put(u.length_short);
  report.put(blanks(7)).put(u.force);
  report.put(blanks(7)).put(u.force_short).put(UnitLabels::slash).put(u.length_short);
  report.put(blanks(7)).put(u.force);
  report.put(blanks(6)).put(u.force_short).put(UnitLabels::hyphen).put(u.length_short);
  report.put(UnitLabels::power).put(UnitLabels::two).end_line();
  report.put("   ------    ----        ----       -----     ")
      .put(" ------      ------    ---------   ---------   ")
      .put("---------")
      .end_line();
  // The rows of the wall itself: stations 0 to the tip.
  for (std::size_t k = 0; k + 1 < r.stations.size(); ++k) {
    const solver::StationRow& s = r.stations[k];
    report.put("  ").put(I(s.station, 4)).put("  ").put(PE(s.X, 10, 3));
    for (double v : {s.DEFL, s.SLOPE, s.MOMENT, s.SHEAR, s.SOIL_REACT, s.NET, s.EI}) {
      report.put(PE(v, 12, 3));
    }
    report.end_line();
  }
}

void write_restraint_table(TextOut& report, const solver::WallResults& r, const UnitLabels& u) {
  report.empty(2);
  report.line("     LATERAL AND ROTATIONAL RESTRAINT RESULTS");
  report.line("     ----------------------------------------");
  report.empty();
  report.line("     STA         X             FORCE           MOMENT");
  report.put(blanks(15)).put(u.depth3()).put(blanks(14)).put(u.force_short);
  report.put(blanks(11)).put(u.force_short).put(UnitLabels::hyphen).put(u.length).end_line();
  report.line("    -----    ---------       ---------       ---------");
  for (const solver::RestraintRow& s : r.restraints) {
    report.put(blanks(3)).put(I(s.station, 5)).put("  ").put(PE(s.X, 12, 3));
    report.put("  ").put(PE(s.force, 15, 4)).put("  ").put(PE(s.moment, 15, 4)).end_line();
  }
}

void write_tie_back_table(TextOut& report, const solver::WallResults& r, const UnitLabels& u) {
  report.empty(2);
  report.line("     TIE BACK RESULTS");
  report.line("     ----------------");
  report.empty();
  report.put("     N     STA         X       ")
      .put(" HOR.FORCE/STA.     FORCE/STA.     FORCE/TIE BACK")
      .end_line();
  report.put(blanks(21)).put(u.depth3()).put(blanks(12)).put(u.force_short);
  report.put(blanks(15)).put(u.force_short).put(blanks(15)).put(u.force_short).end_line();
  report.put("   -----  -----    --------    ")
      .put(" --------------   --------------   --------------")
      .end_line();
  for (const solver::TieBackRow& t : r.tie_backs) {
    report.put(" ").put(I(t.number, 5)).put("  ").put(I(t.station, 5));
    report.put("  ").put(PE(t.X, 12, 3));
    for (double v : {t.forces.horizontal, t.forces.force, t.forces.per_tie}) {
      report.put("  ").put(PE(v, 15, 4));
    }
    report.end_line();
  }
  // A tendon pulls the wall back (a negative force) or goes slack; it cannot
  // push. A solution in which one pushes is not the wall as built: say so.
  double scale = 0.0;
  for (const solver::TieBackRow& t : r.tie_backs)
    scale = std::max(scale, std::fabs(t.forces.per_tie));
  for (const solver::StationRow& st : r.stations) scale = std::max(scale, std::fabs(st.SHEAR));
  for (const solver::TieBackRow& t : r.tie_backs) {
    if (!(t.forces.per_tie > 1e-6 * scale)) continue;
    const std::string force = trimmed(u.force_short);
    write_warning_block(
        report,
        {"TIE BACK " + std::to_string(t.number) + " AT X = " + plain_number(t.X) +
             " PUSHES ON THE WALL WITH " + plain_number(t.forces.per_tie) + " " + force +
             " PER TIE BACK.",
         "A TENDON CANNOT PUSH: IN THE WALL AS BUILT IT GOES SLACK, AND THIS SOLUTION",
         "DOES NOT HOLD. CHECK THE PRESTRESS AND THE EMBEDMENT; A STRUT IS A SUPPORT."},
        "tie-back " + std::to_string(t.number) + " at " + plain_number(t.X) +
            " pushes on the wall (" + plain_number(t.forces.per_tie) + " " + force +
            " per tie-back): a tendon cannot push, so this solution is not the wall as built");
  }
}

void write_node_table(TextOut& report, const solver::WallResults& r, const UnitLabels& u) {
  report.empty(2);
  report.line("     NODE REACTIONS");
  report.line("     --------------");
  report.empty();
  report.line("     N     STA         X            FORCE    ");
  report.put(blanks(21)).put(u.depth3()).put(blanks(12)).put(u.force_short).end_line();
  report.line("   -----  -----    --------    --------------");
  for (const solver::NodeRow& n : r.nodes) {
    report.put(" ").put(I(n.number, 5)).put("  ").put(I(n.station, 5));
    report.put("  ").put(PE(n.X, 12, 3)).put("  ").put(PE(n.force, 15, 4)).end_line();
  }
}

void write_held_table(TextOut& report, const solver::WallResults& r, const UnitLabels& u) {
  report.empty(2);
  report.line("     REACTIONS AT SPECIFIED DEFLECTIONS AND SLOPES");
  report.line("     ---------------------------------------------");
  report.empty();
  report.line("     N     STA         X            FORCE           COUPLE");
  report.put(blanks(21)).put(u.depth3()).put(blanks(12)).put(u.force_short);
  report.put(blanks(12)).put(u.force_short).put(UnitLabels::hyphen).put(u.length).end_line();
  report.line("   -----  -----    --------    --------------   --------------");
  for (const solver::HeldReactionRow& h : r.held) {
    report.put(" ").put(I(h.number, 5)).put("  ").put(I(h.station, 5));
    report.put("  ").put(PE(h.X, 12, 3)).put("  ").put(PE(h.force, 15, 4));
    report.put("  ").put(PE(h.couple, 15, 4)).end_line();
  }
}

bool write_results(const solver::SolutionSummary& s, ProblemData& data, ResultsStore& store,
                   TextOut& report, TextOut& log, const UnitLabels& u,
                   solver::WallResults* computed) {
  write_heading(report, s.iterations);
  if (s.outcome != IterationOutcome::converged) {
    write_warning(report, s);
    write_warning(log, s);
    return true;
  }
  const ControlData& c = data.control;
  const solver::WallResults r =
      solver::compute_results(data, s.soil_reaction, s.working_Q, s.working_S);
  if (!all_finite(r)) {
    // Finite deflections whose moments or forces overflow: no results either.
    solver::SolutionSummary shown = s;
    shown.outcome = IterationOutcome::not_finite;
    write_warning(report, shown);
    write_warning(log, shown);
    return true;
  }
  write_station_table(report, r, u);
  solver::store_results(r, data, store);
  if (data.support_count > 0) write_restraint_table(report, r, u);
  if (c.NTB > 0) {
    write_tie_back_table(report, r, u);
    for (const solver::TieBackRow& t : r.tie_backs) {
      data.tie_backs[t.number].computed_force = t.forces.per_tie;
    }
  }
  if (c.NSDS > 0) {
    write_node_table(report, r, u);
    write_held_table(report, r, u);
  }
  if (computed != nullptr) *computed = r;
  return false;
}

}  // namespace kestra::output
