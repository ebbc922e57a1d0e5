// kestra fos: the factor of safety of every stage by strength reduction.
#include <filesystem>
#include <iostream>
#include <string>

#include "cli/cli.h"
#include "kestra/design.h"
#include "kestra/json.h"

namespace fs = std::filesystem;

namespace kestra::cli {

int fos_command(const Args& args) {
  DesignRequest request;
  if (const int bad = parse_design_args(args, request, false); bad != kExitOk) return bad;
  if (const int bad = check_design_paths(request); bad != kExitOk) return bad;
  DesignInput input;
  if (const int bad = design_input(request, input); bad != kExitOk) return bad;
  RunResult result = factor_of_safety(input, request.search);
  add_section_utilisation(result, request.yield_stress);
  if (result.outcome.kind != OutcomeKind::completed) return exit_status(result, request.input);
  std::cout << safety_summary(result);
  const std::string util = utilisation_summary(result);
  if (!util.empty()) std::cout << "\nAt F = 1:\n" << util;
  const fs::path json = output_path(request, ".fos.json");
  if (!write_checked(json, to_json(result, KESTRA_VERSION_TEXT))) return kExitOutputError;
  // The answer is given; the exit status says whether every stage has one.
  for (const StageSafety& s : result.safety->stages) {
    if (s.bound == SafetyBound::not_defined) return kExitProblemFailed;
  }
  return kExitOk;
}

}  // namespace kestra::cli
