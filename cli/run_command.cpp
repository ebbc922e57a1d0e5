// kestra run: one input data file (classic records, or a named input .toml),
// outputs beside it or in -o DIR: the report, plot file and iteration log,
// and the result as JSON (and CSV).
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "kestra/json.h"
#include "kestra/named_input.h"

namespace fs = std::filesystem;

namespace kestra::cli {

namespace {

// A private folder for the two scratch files, removed when the run is over.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "kestra-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) != nullptr) path_ = buf.data();
  }
  ~ScratchFolder() {
    if (!path_.empty()) {
      std::error_code ec;
      fs::remove_all(path_, ec);
    }
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct RunRequest {
  std::string input;
  std::string out_dir;
  bool csv = false;
};

int run_file(const RunRequest& request) {
  const std::string& input = request.input;
  const std::string& out_dir = request.out_dir;
  fs::path in(input);
  if (!fs::is_regular_file(in)) {
    std::cerr << "kestra: the input data file \"" << input << "\" does not exist\n";
    return kExitInputError;
  }
  fs::path dir = out_dir.empty() ? in.parent_path() : fs::path(out_dir);
  if (!dir.empty() && !fs::is_directory(dir)) {
    std::cerr << "kestra: the output folder \"" << dir.string() << "\" does not exist\n";
    return kExitInputError;
  }
  ScratchFolder scratch;
  if (scratch.path().empty()) {
    std::cerr << "kestra: cannot create a folder for the scratch files\n";
    return kExitInputError;
  }
  const std::string stem = in.stem().string();
  RunPaths paths;
  paths.input = input;
  if (is_toml_path(input)) {
    // A named input reaches the engine as the classic records it stands
    // for; the report names the file the user gave.
    std::string text;
    if (!read_text_file(input, text)) {
      std::cerr << "kestra: the input file \"" << input << "\" cannot be read\n";
      return kExitInputError;
    }
    try {
      paths.input_text = toml_to_classic(text, in.filename().string());
    } catch (const NamedInputError& e) {
      std::cerr << "kestra: " << e.what() << '\n';
      return kExitInputError;
    }
  }
  paths.report = (dir / (stem + ".out")).string();
  paths.plot = (dir / (stem + ".plt")).string();
  paths.log = (dir / (stem + ".log")).string();
  paths.py_curves = (scratch.path() / "pycurves.tmp").string();
  paths.pressure = (scratch.path() / "pressure.tmp").string();
  paths.version = KESTRA_VERSION_TEXT;
  Engine engine;
  RunOptions options;
  options.diagnostics = &std::cerr;
  const RunResult result = engine.run(paths, report_clock(), options);
  int status = exit_status(result, input);
  bool written = write_checked(dir / (stem + ".json"), to_json(result, KESTRA_VERSION_TEXT));
  if (request.csv) {
    for (const ProblemResult& p : result.problems) {
      if (p.stations.empty()) continue;
      written = write_checked(dir / (stem + ".stage" + std::to_string(p.index) + ".csv"),
                              stations_csv(p)) &&
                written;
    }
  }
  if (!written && status != kExitOutputError) status = kExitOutputError;
  return status;
}

}  // namespace

int run_command(const Args& args) {
  RunRequest request;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if ((args[i] == "-o" || args[i] == "--output") && i + 1 < args.size()) {
      request.out_dir = args[++i];
    } else if (args[i] == "--csv") {
      request.csv = true;
    } else if (request.input.empty() && !args[i].empty() && args[i][0] != '-') {
      request.input = args[i];
    } else {
      return usage_error("unexpected argument \"" + args[i] + "\"");
    }
  }
  if (request.input.empty()) return usage_error("run needs an input data file");
  return run_file(request);
}

int names_file_command() {
  Engine engine;
  RunOptions options;
  options.diagnostics = &std::cerr;
  return exit_status(engine.run_from_names_file(report_clock(), options), kNamesFileName);
}

}  // namespace kestra::cli
