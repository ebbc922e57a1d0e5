// kestra check: validate an input (named or classic) without analysing it.
#include <filesystem>
#include <iostream>
#include <string>

#include "cli/cli.h"
#include "kestra/named_input.h"

namespace kestra::cli {

int check_command(const Args& args) {
  if (args.size() == 1 && args[0] == "--schema") {
    std::cout << named_input_schema();
    return std::cout.good() ? kExitOk : kExitInputError;
  }
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
    return usage_error("check needs one input file");
  }
  const std::string& input = args[0];
  std::string text;
  if (!read_input_file(input, text)) return kExitInputError;
  try {
    const CheckSummary s =
        check_input(text, std::filesystem::path(input).filename().string(), is_toml_path(input));
    std::cout << input << ": " << s.problems << (s.problems == 1 ? " problem" : " problems")
              << " in " << (s.units == "si" ? "SI" : "English")
              << " units; every record is complete and every value in range\n";
  } catch (const NamedInputError& e) {
    std::cerr << "kestra: " << e.what() << '\n';
    return kExitInputError;
  }
  return kExitOk;
}

}  // namespace kestra::cli
