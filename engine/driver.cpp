#include "engine/driver.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/analysis_end.h"
#include "core/errors.h"
#include "core/report_warning.h"
#include "core/fortran_format.h"
#include "engine/problem_record.h"
#include "engine/run_files.h"
#include "input/control.h"
#include "input/deflections.h"
#include "input/design_trial.h"
#include "input/loads.h"
#include "input/sections.h"
#include "input/soil_records.h"
#include "output/plot_file.h"
#include "output/results_report.h"
#include "pressure/distribution.h"
#include "pressure/surcharge.h"
#include "pressure/working_layers.h"
#include "soil/generation.h"
#include "solver/iteration.h"
#include "solver/springs.h"
#include "solver/station_loads.h"

namespace kestra {

namespace {

std::string first70(const std::string& title) { return title.substr(0, 70); }

// A negative count ends the run where it is read, with no message in the
// report: the problem is not analysed.
[[noreturn]] void end_before_analysis(ProblemResult& record, const char* why) {
  record.status = ProblemStatus::not_analysed;
  record.message = why;
  throw AnalysisEnd(why);
}

// Ends the analysis of the run: the end-of-analysis lines, the run's closing
// plot records, the depth-point tables released.
void end_of_analysis(RunContext& ctx) {
  const std::string words = "     END OF ANALYSIS" + std::string(49 - 20, ' ');
  for (TextOut* out : {&ctx.report, &ctx.log}) {
    out->empty(2);
    out->line(words);
  }
  output::write_closing_records(ctx, ctx.control().NSTAGE);
  ctx.state.depth_points.release();
}

// One WARNING line per column of the problem's report whose field printed a
// number as asterisks (the layout of the tables is kept as it is).
void report_overflowed_fields(TextOut& report) {
  const std::vector<TextOut::Overflow> overflows = report.take_overflows();
  if (overflows.empty()) return;
  report.empty();
  for (const TextOut::Overflow& o : overflows) {
    report.line("     **** WARNING: A NUMBER TOO WIDE FOR ITS FIELD IS PRINTED AS ASTERISKS IN " +
                o.column + " (" + std::to_string(o.rows) + (o.rows == 1 ? " ROW)" : " ROWS)"));
    report.warning("column \"" + o.column + "\": " + std::to_string(o.rows) +
                   (o.rows == 1 ? " number is" : " numbers are") +
                   " too wide for the field and printed as asterisks in the report");
  }
  report.take_overflows();  // the warning lines themselves are no table
}

// Grid reset: boundary code 1 at every entry the problem uses.
void reset_codes(StationData& st, int NI) {
  for (int j = -3; j <= NI + 3; ++j) st.code[j] = 1;
}

// Stiffness and load tables start from zero with every problem.
void reset_station_tables(StationData& st, int NI) {
  for (int j = -3; j <= NI + 3; ++j) {
    st.EI[j] = st.Q[j] = st.S[j] = st.T[j] = st.R[j] = st.P[j] = 0.0;
  }
  st.w[NI + 2] = st.w[NI + 3] = 0.0;
}

// Checks of the second control record that keep the wall on the station
// grid: 1 to 407 increments of a positive length.
void check_grid(RunContext& ctx) {
  const ControlData& c = ctx.control();
  std::string message;
  if (c.NI < 1 || c.NI > kMaxIncrements) {
    message =
        "     ERROR -- NUMBER OF INCREMENTS MUST BE FROM 1 TO " + std::to_string(kMaxIncrements);
  } else if (!(c.DH > 0.0)) {
    message = "     ERROR -- INCREMENT LENGTH MUST BE GREATER THAN ZERO";
  }
  if (!message.empty()) end_analysis(ctx.report, message);
}

// A design trial that lengthens or shortens the wall moves its tip as soon as
// the grid is known, so that the echo shows the wall that is analysed.
void move_tip(RunContext& ctx) {
  ControlData& c = ctx.control();
  ctx.state.given_NI = c.NI;
  const int k = ctx.state.trial.tip_increments;
  if (k == 0) return;
  c.NI += k;
  c.wall_length = c.NI * c.DH;
}

// The wall sections follow a moved tip.
void sections_follow_tip(RunContext& ctx) {
  ProblemData& d = ctx.data();
  const int given = ctx.state.given_NI;
  if (d.control.NI == given) return;
  const int changed = input::follow_tip(d, given);
  if (d.control.NWS == 0) {
    end_analysis(ctx.report, "     ERROR -- NO WALL SECTION LIES ABOVE THE TIP OF THE SHORTENED WALL");
  }
  const std::string line = "     **** DESIGN TRIAL: WALL TIP MOVED BY" +
                           fmt::I(d.control.NI - given, 5) + " INCREMENTS TO STATION" +
                           fmt::I(d.control.NI, 5) + " ****";
  ctx.report.empty();
  ctx.report.line(line);
  ctx.report.warning("design trial: the wall tip moved by " + std::to_string(d.control.NI - given) +
                     " increments to station " + std::to_string(d.control.NI) + "; " +
                     std::to_string(changed) + " wall section(s) changed to follow it");
}

// The soil layers of a trial: from the layers as read (continued down to a
// moved tip), with the strengths divided by the problem's factor. Without a
// strength reduction the layers stay exactly as read.
void reduce_soil_strengths(RunContext& ctx) {
  RunState& st = ctx.state;
  if (st.trial.strength_reduction.empty()) return;
  SoilData& soil = st.data.soil;
  const double F = st.strength_factor();
  if (!(F > 0.0) || !std::isfinite(F)) {
    end_analysis(ctx.report, "     ERROR -- A STRENGTH REDUCTION FACTOR MUST BE A POSITIVE NUMBER");
  }
  soil.NL = st.layers_as_read_count;
  for (int k = 1; k <= std::min(soil.NL, kMaxSoilLayers); ++k) {
    soil.layers[k] = st.layers_as_read[k];
    input::reduce_strength(soil.layers[k], F);
  }
  ProblemResult* pr = st.current();
  if (pr == nullptr || pr->strength_reduction == F) return;
  pr->strength_reduction = F;
  ctx.report.empty();
  ctx.report.line("     **** DESIGN TRIAL: SOIL STRENGTHS DIVIDED BY F =" + fmt::F(F, 8, 4) +
                  " (TAN PHI AND S OF EVERY LAYER) ****");
  ctx.report.warning("design trial: tan PHI and S of every soil layer divided by F = " +
                     fmt::F(F, 6, 4));
}

// Soil records just read: a moved tip gets soil down to it, the layers are
// kept as read, and a trial's reduction is applied.
void soil_as_read(RunContext& ctx) {
  RunState& st = ctx.state;
  SoilData& soil = st.data.soil;
  const ControlData& c = st.data.control;
  if (c.NI != st.given_NI && input::continue_soil_to(soil, c.NI * c.DH)) {
    ctx.report.warning("design trial: the deepest soil layer continued down to the moved tip");
  }
  st.layers_as_read_count = soil.NL;
  for (int k = 1; k <= std::min(soil.NL, kMaxSoilLayers); ++k) {
    st.layers_as_read[k] = soil.layers[k];
  }
  reduce_soil_strengths(ctx);
}

// The lateral pressure of the surcharges added to a specified active earth
// pressure.
void add_surcharge_pressure(RunContext& ctx) { pressure::add_surcharge_to_specified(ctx); }

// The earth pressure generated from the soil layers: coefficients, layer
// forces and the distribution, read back into the depth-point tables.
void generate_earth_pressure(RunContext& ctx) {
  pressure::START(ctx);
  pressure::read_back_distribution(ctx);
}

// KEP 4: spring curves for the stations down to the excavation level.
void build_earth_pressure_springs(RunContext& ctx) { solver::build_earth_pressure_springs(ctx); }

// The p-y curves of the soil below the excavation: generated into the p-y
// curve file with the user curves, then read back into the curve table.
void generate_py_curves(RunContext& ctx) {
  soil::generate_curves(ctx);
  soil::read_back_curves(ctx);
}

// Earth pressure of the problem: a specified active pressure (KEP 1) or a
// distribution generated from the soil layers (KEP 2 to 5); the soil and
// surcharge records come with either when the p-y curves are generated.
void earth_pressure_input(RunContext& ctx) {
  ProblemData& d = ctx.data();
  const ControlData& c = d.control;
  if (c.KEP == 1) {
    input::read_specified_pressure(ctx.in, ctx.report, d, ctx.state.depth_points, ctx.labels());
    if (c.KPYG == 2) {
      input::read_soil_and_surcharges(ctx.in, ctx.report, d);
      soil_as_read(ctx);
    }
    add_surcharge_pressure(ctx);
  } else if (c.KEP >= 2) {
    input::read_soil_and_surcharges(ctx.in, ctx.report, d);
    soil_as_read(ctx);
    generate_earth_pressure(ctx);
  } else if (c.KPYG == 2) {
    input::read_soil_and_surcharges(ctx.in, ctx.report, d);
    soil_as_read(ctx);
  }
  if (c.KEP >= 2 || c.KPYG == 2) input::check_free_height(ctx.report, d, ctx.labels());
}

// The earth pressure becomes loads at the stations (or, with KEP 4, spring
// curves down to the excavation level and loads below it).
void earth_pressure_loads(RunContext& ctx) {
  ProblemData& d = ctx.data();
  const ControlData& c = d.control;
  if (c.KEP <= 0 && c.KPYG != 2) return;
  output::write_loading_records(ctx);
  int skip_through = 0;
  if (c.KEP == 4) {
    // The spring curves travel with the generated p-y curves; with user
    // curves they would be replaced by curves read from the input.
    if (c.KPYG != 2) {
      end_analysis(
          ctx.report,
          "     ERROR -- EARTH-PRESSURE SPRINGS (KEP = 4) NEED GENERATED P-Y CURVES (KPYG = 2)");
    }
    build_earth_pressure_springs(ctx);
    skip_through = solver::excavation_station(c) + 1;
  }
  if (ctx.state.depth_points.prepared()) {
    solver::add_earth_pressure_loads(ctx.state.depth_points, d.stations, c, skip_through);
  }
  if (ProblemResult* pr = ctx.state.current()) record_pressure(*pr, ctx.state.depth_points);
}

// Nothing may load or stiffen the wall below its tip: every table must be
// empty at the first fictitious station under the tip, and EI, torque,
// torsional restraint and axial load at the second.
void check_beyond_tip(RunContext& ctx) {
  const StationData& st = ctx.data().stations;
  const int NI = ctx.control().NI;
  const int e5 = NI + 1;
  const int e6 = NI + 2;
  const double sum = st.EI[e5] + st.Q[e5] + st.S[e5] + st.T[e5] + st.R[e5] + st.P[e5] + st.EI[e6] +
                     st.T[e6] + st.R[e6] + st.P[e6];
  if (sum != 0.0) end_analysis(ctx.report, "     ERROR -- NON-ZERO TABLE 4 DATA BEYOND END");
}

// Wall, sections, loads, supports, tie-backs, reduction factors and the earth
// pressure of a problem that describes its wall (NWS above 0).
void wall_data(RunContext& ctx) {
  ProblemData& d = ctx.data();
  input::read_sections(ctx.in, ctx.report, d, ctx.labels());
  sections_follow_tip(ctx);
  input::check_wall_sections(ctx.report, d, ctx.labels());
  input::read_stiffness_and_loads(ctx.in, ctx.report, d, ctx.labels());
  if (d.control.NPYM > 0) input::read_reduction_factors(ctx.in, ctx.report, d);
  earth_pressure_input(ctx);
  earth_pressure_loads(ctx);
  check_beyond_tip(ctx);
}

void soil_resistance(RunContext& ctx) {
  ProblemData& d = ctx.data();
  const ControlData& c = d.control;
  d.curve_count = 0;
  if (c.KPYG == 2) {
    if (c.NUPY < 0) return;
    if (c.NUPY > 0 && c.KEP != 4) {
      input::read_user_curves(ctx.in, ctx.report, ctx.plot, d, ctx.labels());
    }
    // A problem without soil records of its own reuses the layers stored
    // before: it takes its own strength reduction.
    reduce_soil_strengths(ctx);
    generate_py_curves(ctx);
    return;
  }
  if (c.KPYG > 2) return;
  if (c.KPYG == 0 && c.NUPY == 0) output::write_no_curves_record(ctx);
  if (c.NUPY > 0) {
    if (c.NUPY > kMaxCurves) {
      write_storage_message(ctx.report);
      throw AnalysisEnd("too many p-y curves");
    }
    input::read_user_curves(ctx.in, ctx.report, ctx.plot, d, ctx.labels());
  }
}

// The nonlinear solution of the problem and its results.
void solve(RunContext& ctx) {
  ProblemData& d = ctx.data();
  // A wall whose sections were never given has no stiffness: there is
  // nothing to solve, and zeros would pass for results.
  ProblemResult* pr = ctx.state.current();
  if (pr != nullptr) record_input(*pr, d);
  if (d.control.NWS <= 0 && d.wall_section_count == 0) {
    for (TextOut* out : {&ctx.report, &ctx.log}) {
      out->empty(2);
      out->line("     ***** NO WALL SECTIONS GIVEN: THE WALL IS NOT ANALYSED *****");
    }
    ctx.state.driver.deflection_limit_flag = 1;
    if (pr != nullptr) {
      pr->status = ProblemStatus::not_analysed;
      pr->message = "no wall sections given: the wall is not analysed";
    }
    return;
  }
  if (pr != nullptr) {
    record_springs(*pr, d);
    record_wall(*pr, ctx.state);
  }
  solver::SolutionSummary summary = solver::iterate(d, ctx.report, ctx.log);
  solver::WallResults computed;
  const bool failed = output::write_results(summary, d, ctx.state.results, ctx.report, ctx.log,
                                            ctx.labels(), &computed);
  ctx.state.driver.deflection_limit_flag = failed ? 1 : 0;
  // A converged solution fails only when its results are not finite.
  if (failed && summary.outcome == IterationOutcome::converged) {
    summary.outcome = IterationOutcome::not_finite;
  }
  if (pr != nullptr) record_solution(*pr, summary, failed ? nullptr : &computed, d);
}

// One problem, from its title record to its end record. Returns true when
// the end record announces a further problem.
bool run_problem(RunContext& ctx) {
  RunState& st = ctx.state;
  DriverState& drv = st.driver;
  ControlData& c = ctx.control();

  drv.title = input::read_title(ctx.in);
  drv.problem_counter += 1;
  ProblemResult& record = begin_problem_record(st, ctx.report);
  if (drv.problem_counter == 1) drv.first_title = drv.title;
  drv.NEXTPB = 0;
  // Until its solution succeeds, a problem counts as failed: one that ends
  // before it is analysed must not close its plot records as a success.
  drv.deflection_limit_flag = 1;
  input::read_first_control(ctx.in, c);

  write_title_block(ctx.report, st.strings);
  const LocalTime now = ctx.clock ? ctx.clock() : system_local_time();
  if (!st.analysed) st.analysed = now;
  write_time_block(ctx.report, now);
  for (TextOut* out : {&ctx.report, &ctx.log}) {
    out->empty();
    write_stage_heading(*out, st);
  }
  st.labels = unit_labels(unit_sign(c.KUNIT));
  drv.ep_echo_flag = c.KEP >= 2 ? 1 : 0;
  drv.py_echo_flag = c.KPYG == 2 ? 1 : 0;
  input::write_control_echo(ctx.report, c, drv.ep_echo_flag, drv.py_echo_flag);

  input::read_second_control(ctx.in, c);
  move_tip(ctx);
  record_identity(record, st);
  input::write_second_control_echo(ctx.report, c, st.labels);
  if (c.ITMAX < 0)
    end_before_analysis(record, "ITMAX is negative: the run ends before the analysis");
  check_grid(ctx);
  input::check_control(ctx.report, c, st.given_NI, st.labels);

  reset_codes(st.data.stations, c.NI);
  if (c.NSDS > 0) {
    input::write_specified_heading(ctx.report, st.labels);
  } else if (c.NSDS == 0) {
    ctx.report.separator();
  }
  if (c.NSDS < 0) end_before_analysis(record, "NSDS is negative: the run ends before the analysis");
  if (c.NSDS > kMaxSpecifiedPoints) {
    write_storage_message(ctx.report);
    throw AnalysisEnd("too many specified points");
  }
  input::read_specified_points(ctx.in, ctx.report, st.data);
  reset_station_tables(st.data.stations, c.NI);

  if (c.NWS < 0) end_before_analysis(record, "NWS is negative: the run ends before the analysis");
  if (c.NWS == 0) {
    ctx.report.separator();
    // The stations start from zero and no wall data is read: earth pressure
    // asked for here never reaches the wall.
    if (c.KEP != 0) {
      write_warning_block(
          ctx.report,
          {"NWS = 0: THE WALL, SECTIONS AND SOIL OF THE PROBLEM BEFORE ARE KEPT, BUT",
           "NO EARTH PRESSURE, LOAD OR TIE-BACK IS READ OR APPLIED IN THIS PROBLEM"},
          "NWS is 0 with KEP " + std::to_string(c.KEP) +
              ": no earth pressure, load or tie-back acts in this problem (its stations start "
              "from zero); give the wall data again to load the wall");
    }
  } else {
    wall_data(ctx);
  }

  soil_resistance(ctx);

  write_stage_heading(ctx.report, st);
  solve(ctx);
  report_overflowed_fields(ctx.report);

  drv.NEXTPB = input::read_end_record(ctx.in);
  if (drv.NEXTPB == c.NSTAGE || drv.NEXTPB == 0) return false;
  output::write_closing_records(ctx, drv.NEXTPB == 9 ? 2 : c.NSTAGE);
  st.depth_points.release();
  return true;
}

}  // namespace

void write_stage_heading(TextOut& out, const RunState& st) {
  const DriverState& drv = st.driver;
  out.empty();
  if (st.data.control.NSTAGE >= 2) {
    out.line("      Stage No :" + fmt::I(drv.problem_counter, 2) + "  " + first70(drv.first_title));
  } else if (drv.problem_counter <= 1) {
    out.line("      " + first70(drv.title));
  } else {
    out.line("      Long Term :  " + first70(drv.first_title));
  }
}

void run_problems(RunContext& ctx) {
  DriverState& drv = ctx.state.driver;
  drv.problem_counter = 0;
  drv.ep_echo_flag = 0;
  drv.py_echo_flag = 0;
  try {
    while (run_problem(ctx)) {
    }
  } catch (const AnalysisEnd& e) {
    // A check refused the problem (its message is in the report), unless
    // the problem had already been given its status.
    ProblemResult* pr = ctx.state.current();
    if (pr != nullptr && pr->status == ProblemStatus::not_analysed && pr->message.empty()) {
      pr->status = ProblemStatus::refused;
      pr->message = e.what();
    }
    report_overflowed_fields(ctx.report);
  }
  end_of_analysis(ctx);
}

}  // namespace kestra
