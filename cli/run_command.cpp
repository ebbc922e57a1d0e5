// kestra run: one input data file, outputs beside it or in -o DIR.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <stdlib.h>

#include "cli/cli.h"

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

int run_file(const std::string& input, const std::string& out_dir) {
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
  paths.report = (dir / (stem + ".out")).string();
  paths.plot = (dir / (stem + ".plt")).string();
  paths.log = (dir / (stem + ".log")).string();
  paths.py_curves = (scratch.path() / "pycurves.tmp").string();
  paths.pressure = (scratch.path() / "pressure.tmp").string();
  paths.version = KESTRA_VERSION_TEXT;
  Engine engine;
  return exit_status(engine.run(paths, report_clock()));
}

}  // namespace

int run_command(const Args& args) {
  std::string input, out_dir;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if ((args[i] == "-o" || args[i] == "--output") && i + 1 < args.size()) {
      out_dir = args[++i];
    } else if (input.empty() && !args[i].empty() && args[i][0] != '-') {
      input = args[i];
    } else {
      return usage_error("unexpected argument \"" + args[i] + "\"");
    }
  }
  if (input.empty()) return usage_error("run needs an input data file");
  return run_file(input, out_dir);
}

int names_file_command() {
  Engine engine;
  return exit_status(engine.run_from_names_file(report_clock()));
}

}  // namespace kestra::cli
