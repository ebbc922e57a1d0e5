// The result of a run as JSON (STEM.json) and the station rows of a problem
// as CSV (STEM.stageK.csv). The layout is documented in docs/results.md;
// schema_version changes whenever a key changes meaning or goes away.
#pragma once

#include <string>
#include <string_view>

#include "kestra/kestra.h"

namespace kestra {

inline constexpr int kResultSchemaVersion = 1;

// The whole result, indented by `indent` spaces per level (-1: one line).
KESTRA_API std::string to_json(const RunResult& result, const std::string& version, int indent = 1);

// Reads a result written by to_json back (for writers that work from a
// stored result). Throws std::runtime_error naming what is wrong.
KESTRA_API RunResult result_from_json(std::string_view text);
// The same, and the version of the engine that wrote it.
KESTRA_API RunResult result_from_json(std::string_view text, std::string& engine_version);

// The station rows of one problem: a header line of names with their units,
// then one line per station.
KESTRA_API std::string stations_csv(const ProblemResult& problem);

}  // namespace kestra
