// The names of the section types and layouts as the cross-section echo
// writes them: fixed texts of the report, padded as the report has them.
#pragma once

#include "core/model.h"

namespace kestra::input {

// The type line of an elastic section, by its elastic type code; nullptr for
// a code without a name. Code 5 (an AISC shape) is named by its shape.
const char* elastic_type_caption(int type);

// The type line of an AISC elastic section, by its AISC shape code (0 W,
// 1 M, 2 S, 3 HP, 11 HSS, 12 PIPE; any other code a plain AISC SECTION).
const char* aisc_shape_caption(int code);

// The type line of a nonlinear section, by its nonlinear type (1 to 10; a
// steel H or I pile by its steel); nullptr for a type without a name.
const char* nonlinear_type_caption(const CrossSection& cs);

// The word after the layout caption of the rebars (0 circular, 1
// rectangular, 2 manual) and of the strands (0 circular, 1 square, 2
// manual); empty for any other code.
const char* rebar_layout_word(int layout);
const char* strand_layout_word(int layout);

}  // namespace kestra::input
