// The records that open every problem: the title, the two control records
// and the end record, with the echo of the control parameters.
#pragma once

#include <string>

#include "core/text_out.h"
#include "core/units.h"
#include "core/list_reader.h"
#include "core/model.h"

namespace kestra::input {

// The title record: the first 70 characters of the line, blank-padded to 80.
std::string read_title(ListReader& in);

// First control record: KUNIT NSDS NWS NCS NPYM KEP KPYG NUPY NSTAGE NUEI NTB KHINGE.
void read_first_control(ListReader& in, ControlData& c);

// "PROGRAM CONTROL PARAMETERS" block.
void write_control_echo(TextOut& report, const ControlData& c, int ep_echo_flag,
                        int py_echo_flag);

// Second control record: NI DH YMAX TOL HW WSPC HT ITMAX and two reserved
// integers; sets the wall length.
void read_second_control(ListReader& in, ControlData& c);

// Height, increments, increment length and, when ITMAX is positive, the
// iteration parameters.
void write_second_control_echo(TextOut& report, const ControlData& c, const UnitLabels& u);

// Checks of the control records once both are read. Earth pressure or p-y
// curves generated from soil layers need English (KUNIT 1) or SI (KUNIT 2)
// units: their formulas hold constants with units (the unit weight of water,
// the reference width, the edge offsets of the curve depths), so any other
// code refuses the problem with a message (AnalysisEnd). A height of wall HT
// other than NI x DH (NI as the input gave it: a design trial may move the
// tip) writes a warning: the wall analysed is NI x DH long.
void check_control(TextOut& report, const ControlData& c, int NI_as_given, const UnitLabels& u);

// End record: one integer.
int read_end_record(ListReader& in);

}  // namespace kestra::input
