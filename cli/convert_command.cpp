// kestra convert: classic records to the named (TOML) input and back.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/cli.h"
#include "kestra/named_input.h"

namespace fs = std::filesystem;

namespace kestra::cli {

bool is_toml_path(const std::string& path) { return fs::path(path).extension() == ".toml"; }

bool read_text_file(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return !in.bad();
}

bool read_input_file(const std::string& path, std::string& text) {
  std::string why = path_problem(path, false);
  if (why.empty() && read_text_file(path, text)) return true;
  if (why.empty()) why = "it cannot be opened";
  std::cerr << "kestra: the input file \"" << path << "\" cannot be read: " << why << '\n';
  return false;
}

int convert_command(const Args& args) {
  std::string input, output;
  if (const int status = parse_input_and_output(args, input, output); status != kExitOk) {
    return status;
  }
  if (input.empty()) return usage_error("convert needs an input file");
  const bool from_toml = is_toml_path(input);
  if (output.empty()) {
    output = fs::path(input).replace_extension(from_toml ? ".dat" : ".toml").string();
    // The file beside the input may be the user's own (a named input written
    // by hand, with its comments): only an output named with -o replaces it.
    std::error_code ec;
    if (fs::exists(output, ec) || ec) {
      std::cerr << "kestra: \"" << output << "\" exists and is kept: name the output with -o (-o "
                << output << " replaces it)\n";
      return kExitUsage;
    }
  }
  std::error_code same_ec;
  if (output != "-" && fs::equivalent(output, input, same_ec) && !same_ec) {
    return usage_error("convert would write over its input \"" + input + "\"");
  }
  std::string text;
  if (!read_input_file(input, text)) return kExitInputError;
  const std::string source = fs::path(input).filename().string();
  std::string result;
  try {
    if (from_toml) {
      result = is_toml_path(output) ? text : toml_to_classic(text, source);
    } else {
      result =
          is_toml_path(output) ? classic_to_toml(text, source) : annotate_classic(text, source);
    }
  } catch (const NamedInputError& e) {
    std::cerr << "kestra: " << e.what() << '\n';
    return kExitInputError;
  }
  if (output == "-") {
    std::cout << result;
    return std::cout.flush().good() ? kExitOk : kExitOutputError;
  }
  return write_checked(output, result) ? kExitOk : kExitOutputError;
}

}  // namespace kestra::cli
