// A WARNING block of the report: "**** WARNING ****" indented 29, then the
// lines of the message indented 5; the one-line summary (what was found and
// what was assumed) goes to the run's warnings as data.
#pragma once

#include <initializer_list>
#include <string>

#include "core/text_out.h"

namespace kestra {

void write_warning_block(TextOut& report, std::initializer_list<std::string> lines,
                         std::string summary);

// A number as a summary line writes it: at most six significant digits, no
// padding.
std::string plain_number(double value);

}  // namespace kestra
