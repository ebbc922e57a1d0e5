// The kestra command: analyse one input data file, or do what the front
// end's call does (NAMES.dat in the working directory).
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "kestra/kestra.h"

namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "usage: kestra run INPUT [-o DIR]   analyse the input data file INPUT; write STEM.out\n"
    "                                   (report), STEM.plt (plot file) and STEM.log\n"
    "                                   (iteration log) in DIR (default: beside INPUT)\n"
    "       kestra                      run as the front end does: the files named by\n"
    "                                   NAMES.dat in the working directory\n"
    "       kestra --help | --version\n"
    "\n"
    "SOURCE_DATE_EPOCH, when set, fixes the date and time printed in the report (UTC).\n"
    "Exit status: 0 the analysis ran to its end; 1 input error; 2 run stop; 3 usage.\n";

// The date and time of the report: SOURCE_DATE_EPOCH when set, so that a
// report can be reproduced byte for byte; else the machine's local time.
kestra::Clock report_clock() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (epoch == nullptr || *epoch == '\0') return {};
  char* end = nullptr;
  long long seconds = std::strtoll(epoch, &end, 10);
  if (*end != '\0') return {};
  return [seconds]() {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return kestra::LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                             tm.tm_hour,        tm.tm_min,     tm.tm_sec};
  };
}

int exit_status(const kestra::Outcome& outcome) {
  switch (outcome.kind) {
    case kestra::OutcomeKind::completed:
      return 0;
    case kestra::OutcomeKind::input_error:
      std::cerr << "kestra: " << outcome.message << '\n';
      return 1;
    case kestra::OutcomeKind::run_stop:
      std::cerr << "kestra: run stopped (stop code " << outcome.stop_code
                << "): " << outcome.message << '\n';
      return 2;
  }
  return 1;
}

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
    return 1;
  }
  fs::path dir = out_dir.empty() ? in.parent_path() : fs::path(out_dir);
  if (!dir.empty() && !fs::is_directory(dir)) {
    std::cerr << "kestra: the output folder \"" << dir.string() << "\" does not exist\n";
    return 1;
  }
  ScratchFolder scratch;
  if (scratch.path().empty()) {
    std::cerr << "kestra: cannot create a folder for the scratch files\n";
    return 1;
  }
  const std::string stem = in.stem().string();
  kestra::RunPaths paths;
  paths.input = input;
  paths.report = (dir / (stem + ".out")).string();
  paths.plot = (dir / (stem + ".plt")).string();
  paths.log = (dir / (stem + ".log")).string();
  paths.py_curves = (scratch.path() / "pycurves.tmp").string();
  paths.pressure = (scratch.path() / "pressure.tmp").string();
  paths.version = KESTRA_VERSION_TEXT;
  kestra::Engine engine;
  return exit_status(engine.run(paths, report_clock()));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    kestra::Engine engine;
    return exit_status(engine.run_from_names_file(report_clock()));
  }
  if (args[0] == "--help" || args[0] == "-h") {
    std::cout << kUsage;
    return 0;
  }
  if (args[0] == "--version") {
    std::cout << "kestra " << KESTRA_VERSION_TEXT << '\n';
    return 0;
  }
  if (args[0] == "run") {
    std::string input, out_dir;
    for (std::size_t i = 1; i < args.size(); ++i) {
      if ((args[i] == "-o" || args[i] == "--output") && i + 1 < args.size()) {
        out_dir = args[++i];
      } else if (input.empty() && !args[i].empty() && args[i][0] != '-') {
        input = args[i];
      } else {
        std::cerr << "kestra: unexpected argument \"" << args[i] << "\"\n" << kUsage;
        return 3;
      }
    }
    if (input.empty()) {
      std::cerr << "kestra: run needs an input data file\n" << kUsage;
      return 3;
    }
    return run_file(input, out_dir);
  }
  std::cerr << "kestra: unknown command \"" << args[0] << "\"\n" << kUsage;
  return 3;
}
