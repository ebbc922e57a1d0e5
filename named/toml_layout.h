// The layout of the named input, read into plain records (and, describing,
// turned into its JSON Schema), and written from them.
#pragma once

#include <string>
#include <string_view>

#include "named/records.h"
#include "named/scope.h"

namespace kestra::named {

// Reads a whole input from its top scope. In a describing scope it records
// the layout and returns nothing of use.
Run read_layout(Scope& top);

// Parses TOML text and reads it. Throws NamedInputError.
Run read_toml(std::string_view text, const std::string& source);

// The JSON Schema of one stage, in English or SI units.
std::string stage_schema(bool si, int indent);

// The named input of the records.
std::string write_toml(const Run& run, const std::string& source);

// The code tables shared by reading and writing.
extern const std::vector<Choice> kEarthPressure, kSoilResistance, kSectionTypes, kSoilModels,
    kSurchargeTypes, kAiscShapes, kEmbeddedSteel, kSteelShape, kLayouts, kStrandLayouts, kLoading;

// The name of a code, or nullptr.
const char* choice_name(const std::vector<Choice>& choices, int code);

}  // namespace kestra::named
