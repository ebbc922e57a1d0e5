// Ending the analysis from wherever a check fails. The message goes to the
// report after two empty lines and the run goes on to End of analysis; the
// first message line, without its indent, becomes the reason the problem
// was refused.
#pragma once

#include <initializer_list>
#include <string_view>

#include "core/text_out.h"

namespace kestra {

[[noreturn]] void end_analysis(TextOut& report, std::initializer_list<std::string_view> lines);
[[noreturn]] inline void end_analysis(TextOut& report, std::string_view message) {
  end_analysis(report, {message});
}

// "ERROR STOP -- STATIONS NOT IN ORDER", shared by every reader of station
// ranges.
[[noreturn]] void stations_not_in_order(TextOut& report);

// The storage message, between two empty lines before and two after.
void write_storage_message(TextOut& report);

}  // namespace kestra
