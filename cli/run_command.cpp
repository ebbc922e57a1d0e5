// kestra run: one input data file (classic records, or a named input .toml),
// outputs beside it or in -o DIR: the report, plot file and iteration log,
// and the result as JSON (and CSV).
//
// The command never ends on an exception: every question put to the file
// system takes an error code, and its answer names the path. Each output is
// written under a temporary name in its folder and renamed into place when
// the run ends; SIGINT and SIGTERM delete the temporary files before the
// process ends.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/cli.h"
#include "kestra/html.h"
#include "kestra/json.h"
#include "kestra/named_input.h"

namespace fs = std::filesystem;

namespace kestra::cli {

namespace {

// SIGINT and SIGTERM are taken by a thread of their own (sigwait), where the
// cleanup may use the file system freely: it deletes the partial outputs,
// then ends the process by the signal's own action.
void watch_termination_signals() {
  static std::once_flag once;
  std::call_once(once, [] {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // Blocked here, before any other thread exists, so every thread inherits
    // the mask and only the watcher receives them.
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
    std::thread([set] {
      int sig = 0;
      if (sigwait(&set, &sig) != 0) return;
      discard_partial_outputs();
      signal(sig, SIG_DFL);
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, sig);
      pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
      raise(sig);
      _exit(128 + sig);
    }).detach();
  });
}

// True when the two paths name one file (the second need not exist).
bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

struct RunRequest {
  std::string input;
  std::string out_dir;
  std::string scratch_dir;  // --keep-scratch: write the scratch files here
  bool csv = false;
  double yield_stress = 0.0;  // --fy
  bool html = false;
};

int run_file(const RunRequest& request) {
  const std::string& input = request.input;
  const std::string& out_dir = request.out_dir;
  const fs::path in(input);
  if (const std::string why = path_problem(in, false); !why.empty()) {
    std::cerr << "kestra: the input data file \"" << input << "\" cannot be read: " << why << '\n';
    return kExitInputError;
  }
  const fs::path dir = out_dir.empty() ? in.parent_path() : fs::path(out_dir);
  if (!dir.empty()) {
    if (const std::string why = path_problem(dir, true); !why.empty()) {
      std::cerr << "kestra: the output folder \"" << dir.string() << "\" cannot be used: " << why
                << '\n';
      return kExitInputError;
    }
  }
  const fs::path scratch_dir(request.scratch_dir);
  if (!request.scratch_dir.empty()) {
    if (const std::string why = path_problem(scratch_dir, true); !why.empty()) {
      std::cerr << "kestra: the scratch folder \"" << request.scratch_dir
                << "\" cannot be used: " << why << '\n';
      return kExitInputError;
    }
  }
  const std::string stem = in.stem().string();
  std::vector<fs::path> outputs;
  for (const char* suffix : {".out", ".plt", ".log", ".json", ".summary.txt"}) {
    outputs.push_back(dir / (stem + suffix));
  }
  if (!request.scratch_dir.empty()) {
    outputs.push_back(scratch_dir / (stem + ".pycurves.tmp"));
    outputs.push_back(scratch_dir / (stem + ".pressure.tmp"));
  }
  for (const fs::path& out : outputs) {
    if (same_file(in, out)) {
      std::cerr << "kestra: the input data file \"" << input
                << "\" is also an output of the run: rename it, or write the outputs to "
                   "another folder with -o\n";
      return kExitInputError;
    }
  }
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
  // The scratch texts stay in memory unless they are asked for.
  if (!request.scratch_dir.empty()) {
    paths.py_curves = (scratch_dir / (stem + ".pycurves.tmp")).string();
    paths.pressure = (scratch_dir / (stem + ".pressure.tmp")).string();
  }
  paths.version = KESTRA_VERSION_TEXT;
  watch_termination_signals();
  Engine engine;
  RunOptions options;
  options.diagnostics = &std::cerr;
  const Clock clock = report_clock();
  RunResult result = engine.run(paths, clock, options);
  int status = exit_status(result, input);
  // Envelopes and the bending stress of the section go to the JSON and to a
  // summary beside the report, whose fixed layout stays as it is.
  add_stage_envelopes(result);
  add_section_utilisation(result, request.yield_stress);
  bool written = write_checked(dir / (stem + ".json"), to_json(result, KESTRA_VERSION_TEXT));
  std::string summary = envelope_summary(result);
  const std::string util = utilisation_summary(result);
  if (!util.empty()) summary += (summary.empty() ? "" : "\n") + util;
  if (!summary.empty()) written = write_checked(dir / (stem + ".summary.txt"), summary) && written;
  if (request.csv) {
    for (const ProblemResult& p : result.problems) {
      if (p.stations.empty()) continue;
      written = write_checked(dir / (stem + ".stage" + std::to_string(p.index) + ".csv"),
                              stations_csv(p)) &&
                written;
    }
  }
  if (request.html) {
    HtmlOptions page;
    page.version = KESTRA_VERSION_TEXT;
    page.date = "analysed " + clock_text(clock);
    page.source = in.filename().string();
    written = write_checked(dir / (stem + ".html"), to_html(result, page)) && written;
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
    } else if (args[i] == "--keep-scratch" && i + 1 < args.size()) {
      request.scratch_dir = args[++i];
    } else if (args[i] == "--csv") {
      request.csv = true;
    } else if (args[i] == "--fy" && i + 1 < args.size()) {
      char* end = nullptr;
      request.yield_stress = std::strtod(args[++i].c_str(), &end);
      if (end == nullptr || *end != '\0' || !(request.yield_stress > 0.0)) {
        return usage_error("--fy needs a positive yield stress");
      }
    } else if (args[i] == "--html") {
      request.html = true;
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
