#include "engine/driver.h"

#include <string>

#include "engine/errors.h"
#include "engine/fortran_format.h"
#include "engine/run_files.h"
#include "input/control.h"
#include "input/deflections.h"
#include "output/plot_file.h"

namespace kestra {

namespace {

std::string first70(const std::string& title) { return title.substr(0, 70); }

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
    message = "     ERROR -- NUMBER OF INCREMENTS MUST BE FROM 1 TO " +
              std::to_string(kMaxIncrements);
  } else if (!(c.DH > 0.0)) {
    message = "     ERROR -- INCREMENT LENGTH MUST BE GREATER THAN ZERO";
  }
  if (message.empty()) return;
  ctx.report.empty(2);
  ctx.report.line(message);
  throw AnalysisEnd(message);
}

void wall_data(RunContext& /*ctx*/) {
  throw InputError("INPUT ERROR -- wall, section and load records (NWS above 0) cannot be "
                   "analysed by this build yet");
}

void soil_resistance(RunContext& ctx) {
  const ControlData& c = ctx.control();
  if (c.KPYG == 2) {
    if (c.NUPY < 0) return;
    throw InputError("INPUT ERROR -- generated p-y curves (KPYG 2) cannot be analysed by this "
                     "build yet");
  }
  if (c.KPYG > 2) return;
  if (c.KPYG == 0 && c.NUPY == 0) output::write_no_curves_record(ctx);
  if (c.NUPY > 0) {
    if (c.NUPY > kMaxCurves) {
      write_storage_message(ctx.report);
      throw AnalysisEnd("too many p-y curves");
    }
    throw InputError("INPUT ERROR -- user-specified p-y curves cannot be analysed by this "
                     "build yet");
  }
}

// One problem, from its title record to its end record. Returns true when
// the end record announces a further problem.
bool run_problem(RunContext& ctx) {
  RunState& st = ctx.state;
  DriverState& drv = st.driver;
  ControlData& c = ctx.control();

  drv.title = input::read_title(ctx.in);
  drv.problem_counter += 1;
  if (drv.problem_counter == 1) drv.first_title = drv.title;
  drv.NEXTPB = 0;
  input::read_first_control(ctx.in, c);

  write_title_block(ctx.report, st.strings);
  write_time_block(ctx.report, ctx.clock ? ctx.clock() : system_local_time());
  for (TextOut* out : {&ctx.report, &ctx.log}) {
    out->empty();
    write_stage_heading(*out, st);
  }
  st.labels = unit_labels(unit_sign(c.KUNIT));
  drv.ep_echo_flag = c.KEP >= 2 ? 1 : 0;
  drv.py_echo_flag = c.KPYG == 2 ? 1 : 0;
  input::write_control_echo(ctx.report, c, drv.ep_echo_flag, drv.py_echo_flag);

  input::read_second_control(ctx.in, c);
  input::write_second_control_echo(ctx.report, c, st.labels);
  if (c.ITMAX < 0) throw AnalysisEnd("ITMAX negative");
  check_grid(ctx);

  reset_codes(st.data.stations, c.NI);
  if (c.NSDS > 0) {
    input::write_specified_heading(ctx.report, st.labels);
  } else if (c.NSDS == 0) {
    ctx.report.separator();
  }
  if (c.NSDS < 0) throw AnalysisEnd("NSDS negative");
  if (c.NSDS > kMaxSpecifiedPoints) {
    write_storage_message(ctx.report);
    throw AnalysisEnd("too many specified points");
  }
  input::read_specified_points(ctx.in, ctx.report, st.data);
  reset_station_tables(st.data.stations, c.NI);

  if (c.NWS < 0) throw AnalysisEnd("NWS negative");
  if (c.NWS == 0) {
    ctx.report.separator();
  } else {
    wall_data(ctx);
  }

  soil_resistance(ctx);

  write_stage_heading(ctx.report, st);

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

void write_storage_message(TextOut& report) {
  report.empty(2);
  report.line("     TOO MUCH DATA FOR AVAILABLE STORAGE");
  report.empty(2);
}

void run_problems(RunContext& ctx) {
  DriverState& drv = ctx.state.driver;
  drv.problem_counter = 0;
  drv.ep_echo_flag = 0;
  drv.py_echo_flag = 0;
  try {
    while (run_problem(ctx)) {
    }
  } catch (const AnalysisEnd&) {
  }
  end_of_analysis(ctx);
}

}  // namespace kestra
