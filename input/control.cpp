#include "input/control.h"

#include <algorithm>
#include <cmath>

#include "core/analysis_end.h"
#include "core/fortran_format.h"
#include "core/report_warning.h"

namespace kestra::input {

namespace {
const std::string kIndent(6, ' ');
}

std::string read_title(ListReader& in) {
  std::string title = in.read_line("the title record");
  if (title.size() > 70) title.resize(70);
  title.resize(80, ' ');
  return title;
}

void read_first_control(ListReader& in, ControlData& c) {
  in.begin_record("the first control record");
  in.read(c.KUNIT, "KUNIT");
  in.read(c.NSDS, "NSDS");
  in.read(c.NWS, "NWS");
  in.read(c.NCS, "NCS");
  in.read(c.NPYM, "NPYM");
  in.read(c.KEP, "KEP");
  in.read(c.KPYG, "KPYG");
  in.read(c.NUPY, "NUPY");
  in.read(c.NSTAGE, "NSTAGE");
  in.read(c.NUEI, "NUEI");
  in.read(c.NTB, "NTB");
  in.read(c.KHINGE, "KHINGE");
  in.end_record();
}

void write_control_echo(TextOut& report, const ControlData& c, int ep_echo_flag,
                        int py_echo_flag) {
  const std::string rule = kIndent + std::string(50, '*');
  report.empty(2);
  report.line(rule);
  report.line(kIndent + "*        PROGRAM CONTROL PARAMETERS              *");
  report.line(rule);
  report.empty();
  auto count = [&](const char* caption, int value) {
    report.line(kIndent + caption + fmt::I(value, 2));
  };
  count("NO OF POINTS FOR SPECIFIED DEFLECTIONS AND SLOPES  = ", c.NSDS);
  count("NO OF WALL SECTIONS                                = ", c.NWS);
  count("NO OF CROSS SECTIONS                               = ", c.NCS);
  count("GENERATE EARTH PRESSURE INTERNALLY                 = ", ep_echo_flag);
  count("GENERATE SOIL RESISTANCE (P-Y) CURVES INTERNALLY   = ", py_echo_flag);
  count("NO OF P-Y MODIFICATION FACTORS FOR GEN. P-Y CURVES = ", c.NPYM);
  count("NO OF USER-SPECIFIED SOIL RESISTANCE (P-Y) CURVES  = ", c.NUPY);
  count("NO OF TIE BACKS                                    = ", c.NTB);
  if (c.NTB < 1) {
    report.empty();
  } else if (c.KHINGE == 1) {
    report.line(kIndent + "CONSIDER ZERO MOMENT (AASHTO HINGE MODEL) IN WALL");
    report.line(kIndent + "AT TIE BACK LOCATIONS EXCEPT TOP ONE");
    report.empty();
  }
}

void read_second_control(ListReader& in, ControlData& c) {
  in.begin_record("the second control record");
  in.read(c.NI, "NI");
  in.read(c.DH, "DH");
  in.read(c.YMAX, "YMAX");
  in.read(c.TOL, "TOL");
  in.read(c.HW, "HW");
  in.read(c.WSPC, "WSPC");
  in.read(c.HT, "HT");
  in.read(c.ITMAX, "ITMAX");
  in.read(c.reserved1, "the ninth value (reserved)");
  in.read(c.reserved2, "the tenth value (reserved)");
  in.end_record();
  c.wall_length = c.NI * c.DH;
}

void write_second_control_echo(TextOut& report, const ControlData& c, const UnitLabels& u) {
  report.empty();
  const bool english = c.KUNIT == 1;
  // English heights are given in inches and shown in feet.
  const double height = english ? c.HT / 12.0 : c.HT;
  const std::string height_label = english ? u.depth3() : u.length;
  report.line(kIndent + "HEIGHT OF WALL                                     = " +
              fmt::F(height, 10, 3) + height_label);
  report.line(kIndent + "NUMBER OF INCREMENTS                               = " +
              fmt::I(c.NI, 10));
  report.line(kIndent + "INCREMENT LENGTH                                   = " +
              fmt::F(c.DH, 10, 3) + u.length);
  if (c.ITMAX > 0) {
    report.line(kIndent + "MAXIMUM ALLOWABLE DEFLECTION                       = " +
                fmt::F(c.YMAX, 10, 3) + u.length);
    report.line(kIndent + "DEFLECTION CLOSURE TOLERANCE                       = " +
                fmt::PE(c.TOL, 10, 3) + u.length);
    report.line(kIndent + "MAXIMUM NUMBER OF ITERATIONS                       = " +
                fmt::I(c.ITMAX, 10));
  }
}

void check_control(TextOut& report, const ControlData& c, int NI_as_given, const UnitLabels& u) {
  const bool generated = c.KEP >= 2 || c.KPYG == 2;
  if (generated && c.KUNIT != 1 && c.KUNIT != 2) {
    end_analysis(report, {"     ERROR -- KUNIT =" + fmt::I(c.KUNIT, 4) +
                              ": EARTH PRESSURE AND P-Y CURVES GENERATED FROM SOIL LAYERS NEED",
                          "     ENGLISH UNITS (KUNIT 1) OR SI UNITS (KUNIT 2)"});
  }
  const double length = NI_as_given * c.DH;
  if (std::fabs(c.HT - length) > 1e-4 * std::max(std::fabs(length), 1e-9)) {
    // Heights are shown in feet in English units, as the echo shows HT.
    const double scale = c.KUNIT == 1 ? 12.0 : 1.0;
    const std::string unit = c.KUNIT == 1 ? u.depth3() : u.length;
    write_warning_block(report,
                        {"THE HEIGHT OF WALL HT =" + fmt::F(c.HT / scale, 10, 3) + unit +
                             " DIFFERS FROM NI x DH =" + fmt::F(length / scale, 10, 3) + unit,
                         "THE WALL IS ANALYSED WITH NI x DH; HT IS ONLY SHOWN"},
                        "the height of wall HT " + plain_number(c.HT / scale) +
                            " differs from NI x DH " + plain_number(length / scale) +
                            ": the wall is analysed " + plain_number(length / scale) +
                            " long (NI x DH)");
  }
  if (c.ITMAX > kMaxIterations) {
    write_warning_block(report,
                        {"MAXIMUM NUMBER OF ITERATIONS ITMAX =" + fmt::I(c.ITMAX, 11) +
                             " IS MORE THAN" + fmt::I(kMaxIterations, 6),
                         "AT MOST" + fmt::I(kMaxIterations, 6) + " ITERATIONS ARE RUN"},
                        "ITMAX " + std::to_string(c.ITMAX) + " is more than " +
                            std::to_string(kMaxIterations) + ": at most " +
                            std::to_string(kMaxIterations) + " iterations are run");
  }
}

int read_end_record(ListReader& in) {
  int value = 0;
  in.begin_record("the end record");
  in.read(value, "the end record value (NEXTPB)");
  in.end_record();
  return value;
}

}  // namespace kestra::input
