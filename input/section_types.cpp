/*
 * Maps the input's integer codes to the fixed caption texts printed by the cross-section echo.
 * Each function is a stateless switch that returns string literals, so the pointers stay valid for
 * the whole run.
 */
#include "input/section_types.h"

namespace kestra::input {

// Code 5, and any code above 6, falls to nullptr, which the caller must check before printing.
const char* elastic_type_caption(int type) {
  switch (type) {
    case 0:
      return "GENERAL SECTION";
    case 1:
      return "CIRCULAR PIPE";
    case 2:
      return "RECTANGULAR PIPE";
    case 3:
      return "I SECTION";
    case 4:
      return "H SECTION";
    case 6:
      return "SHEET PILING";
    default:
      return nullptr;
  }
}

const char* aisc_shape_caption(int code) {
  switch (code) {
    case 0:
      return " AISC SECTION (W) ";
    case 1:
      return " AISC SECTION (M) ";
    case 2:
      return " AISC SECTION (S) ";
    case 3:
      return " AISC SECTION (HP)";
    case 11:
      return " AISC SECTION (HSS) ";
    case 12:
      return " AISC SECTION (PIPE)";
    default:
      return " AISC SECTION       ";
  }
}

const char* nonlinear_type_caption(const CrossSection& cs) {
  switch (cs.nonlinear_type) {
    case 1:
      return "RECTANGULAR CONCRETE PILE";
    case 2:
      return "ROUND CONCRETE SHAFT";
    case 3:
      return "ROUND CONC. SHAFT, CASING (AND STEEL SECTION)";
    case 4:
      return "ROUND PRESTRESSED PILE";
    case 5:
      return "SQUARE PRESTRESSED PILE";
    case 6:
      return "OCTOGONAL PRESTRESSED PILE";
    case 7:
      return "STEEL PIPE PILE";
    case 8:
      return cs.steel.i_or_h == 0 ? "STEEL I SECTION PILE" : "STEEL H SECTION PILE";
    case 9:
      return "STEEL AISC SECTION PILE";
    case 10:
      return "USER DEFINED EI";
    default:
      return nullptr;
  }
}

// Unlike the caption functions, both layout functions return an empty string, not nullptr, for an
// unknown code, so the result can be printed without a check.
const char* rebar_layout_word(int layout) {
  switch (layout) {
    case 0:
      return " CIRCULAR    ";
    case 1:
      return " RECTANGULAR ";
    case 2:
      return " MANUAL      ";
    default:
      return "";
  }
}

const char* strand_layout_word(int layout) {
  switch (layout) {
    case 0:
      return " CIRCULAR    ";
    case 1:
      return " SQUARE      ";
    case 2:
      return " MANUAL      ";
    default:
      return "";
  }
}

}  // namespace kestra::input
