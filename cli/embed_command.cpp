// kestra embed: the shortest wall whose every stage reaches a target factor
// of safety by strength reduction.
#include <filesystem>
#include <iostream>
#include <string>

#include "cli/cli.h"
#include "kestra/design.h"
#include "kestra/json.h"

namespace fs = std::filesystem;

namespace kestra::cli {

int embed_command(const Args& args) {
  DesignRequest request;
  if (const int bad = parse_design_args(args, request, true); bad != kExitOk) return bad;
  if (const int bad = check_design_paths(request); bad != kExitOk) return bad;
  DesignInput input;
  if (const int bad = design_input(request, input); bad != kExitOk) return bad;
  RunResult result = required_embedment(input, request.target, request.search);
  add_section_utilisation(result, request.yield_stress);
  if (result.outcome.kind != OutcomeKind::completed) return exit_status(result, request.input);
  std::cout << embedment_summary(result);
  const std::string util = utilisation_summary(result);
  if (!util.empty()) std::cout << "\nThe required wall at F = 1:\n" << util;
  const fs::path json = output_path(request, ".embed.json");
  if (!write_checked(json, to_json(result, KESTRA_VERSION_TEXT))) return kExitOutputError;
  return result.embedment && result.embedment->found ? kExitOk : kExitProblemFailed;
}

}  // namespace kestra::cli
