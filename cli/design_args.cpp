// The options shared by the design commands (fos, embed), and the checked
// writing of an output file.
#include <charconv>
#include <fstream>
#include <iostream>
#include <string>

#include "cli/cli.h"
#include "kestra/named_input.h"

namespace fs = std::filesystem;

namespace kestra::cli {

namespace {

bool parse_number(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value);
  return r.ec == std::errc() && r.ptr == end;
}

bool parse_count(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value);
  return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

bool write_checked(const fs::path& path, const std::string& text) {
  // Through a temporary file in the folder, renamed into place when whole.
  if (write_file_atomically(path.string(), text)) return true;
  std::cerr << "kestra: OUTPUT ERROR -- the file \"" << path.string() << "\" could not be written";
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  if (const std::string why = path_problem(folder, true); !why.empty()) {
    std::cerr << ": its folder \"" << folder.string() << "\" cannot be used: " << why;
  }
  std::cerr << '\n';
  return false;
}

std::string path_problem(const fs::path& path, bool want_folder) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) return ec.message();
  if (!fs::exists(st)) return "it does not exist";
  if (want_folder && !fs::is_directory(st)) return "it is not a folder";
  if (!want_folder && fs::is_directory(st)) return "it is a folder";
  return {};
}

int parse_design_args(const Args& args, DesignRequest& request, bool needs_target) {
  bool has_target = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    if ((a == "-o" || a == "--output") && has_value) {
      request.out_dir = args[++i];
    } else if (a == "--jobs" && has_value) {
      if (!parse_count(args[++i], request.search.jobs) || request.search.jobs < 1) {
        return usage_error("--jobs needs a whole number of at least 1");
      }
    } else if (a == "--fy" && has_value) {
      if (!parse_number(args[++i], request.yield_stress) || !(request.yield_stress > 0.0)) {
        return usage_error("--fy needs a positive yield stress");
      }
    } else if (a == "--upper" && has_value) {
      if (!parse_number(args[++i], request.search.upper) || !(request.search.upper > 1.0)) {
        return usage_error("--upper needs a factor above 1");
      }
    } else if (needs_target && a == "--fos" && has_value) {
      if (!parse_number(args[++i], request.target) || !(request.target > 0.0)) {
        return usage_error("--fos needs a positive factor of safety");
      }
      has_target = true;
    } else if (request.input.empty() && !a.empty() && a[0] != '-') {
      request.input = a;
    } else {
      return usage_error("unexpected argument \"" + a + "\"");
    }
  }
  if (request.input.empty()) return usage_error("an input data file is needed");
  if (needs_target && !has_target) return usage_error("embed needs --fos F, the target factor");
  return kExitOk;
}

int check_design_paths(const DesignRequest& request) {
  if (const std::string why = path_problem(request.input, false); !why.empty()) {
    std::cerr << "kestra: the input data file \"" << request.input << "\" cannot be read: " << why
              << '\n';
    return kExitInputError;
  }
  if (request.out_dir.empty()) return kExitOk;
  if (const std::string why = path_problem(request.out_dir, true); !why.empty()) {
    std::cerr << "kestra: the output folder \"" << request.out_dir << "\" cannot be used: " << why
              << '\n';
    return kExitInputError;
  }
  return kExitOk;
}

int design_input(const DesignRequest& request, DesignInput& input) {
  input = DesignInput{request.input, std::nullopt, KESTRA_VERSION_TEXT, report_clock()};
  if (!is_toml_path(request.input)) return kExitOk;
  std::string text;
  if (!read_input_file(request.input, text)) return kExitInputError;
  try {
    input.input_text = toml_to_classic(text, fs::path(request.input).filename().string());
  } catch (const NamedInputError& e) {
    std::cerr << "kestra: " << e.what() << '\n';
    return kExitInputError;
  }
  return kExitOk;
}

fs::path output_path(const DesignRequest& request, const std::string& suffix) {
  const fs::path in(request.input);
  const fs::path dir = request.out_dir.empty() ? in.parent_path() : fs::path(request.out_dir);
  return dir / (in.stem().string() + suffix);
}

}  // namespace kestra::cli
