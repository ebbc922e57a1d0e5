// kestra run: one input data file (classic records, or a named input .toml),
// outputs beside it or in -o DIR: the report, plot file and iteration log,
// and the result as JSON (and CSV).
//
// The command never ends on an exception: every question put to the file
// system takes an error code, and its answer names the path. Each output is
// written under a temporary name in its folder and renamed into place when
// the run ends; SIGINT and SIGTERM delete the temporary files before the
// process ends.
#include <glob.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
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

// One input, as a single run does it. Messages go to err; the engine's
// progress lines go there too when `chatter`, else they are shown only for a
// run that did not end well.
int run_file(const RunRequest& request, std::ostream& err, bool chatter) {
  const std::string& input = request.input;
  const std::string& out_dir = request.out_dir;
  const fs::path in(input);
  if (const std::string why = path_problem(in, false); !why.empty()) {
    err << "kestra: the input data file \"" << input << "\" cannot be read: " << why << '\n';
    return kExitInputError;
  }
  const fs::path dir = out_dir.empty() ? in.parent_path() : fs::path(out_dir);
  if (!dir.empty()) {
    if (const std::string why = path_problem(dir, true); !why.empty()) {
      err << "kestra: the output folder \"" << dir.string() << "\" cannot be used: " << why << '\n';
      return kExitInputError;
    }
  }
  const fs::path scratch_dir(request.scratch_dir);
  if (!request.scratch_dir.empty()) {
    if (const std::string why = path_problem(scratch_dir, true); !why.empty()) {
      err << "kestra: the scratch folder \"" << request.scratch_dir << "\" cannot be used: " << why
          << '\n';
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
      err << "kestra: the input data file \"" << input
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
      err << "kestra: the input file \"" << input << "\" cannot be read\n";
      return kExitInputError;
    }
    try {
      paths.input_text = toml_to_classic(text, in.filename().string());
    } catch (const NamedInputError& e) {
      err << "kestra: " << e.what() << '\n';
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
  if (chatter) options.diagnostics = &err;
  const Clock clock = report_clock();
  RunResult result = engine.run(paths, clock, options);
  if (!chatter && result.exit_code() != kExitOk) err << result.diagnostics;
  int status = exit_status(result, input, err);
  // A warning of the report changes what the numbers mean: a single run
  // says so where the user looks, not only deep in the report.
  if (chatter) {
    for (const ProblemResult& p : result.problems) {
      for (const std::string& w : p.warnings) {
        err << "kestra: " << input << ": problem " << p.index << ": WARNING: " << w << '\n';
      }
    }
  }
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
    page.date = result.analysed ? "analysed " + time_text(*result.analysed)
                                : "nothing analysed; page written " + clock_text(clock);
    page.source = in.filename().string();
    written = write_checked(dir / (stem + ".html"), to_html(result, page)) && written;
  }
  if (!written && status != kExitOutputError) status = kExitOutputError;
  return status;
}

// The input files an argument stands for: the .dat and .toml files directly
// in a folder (in name order), the files a pattern with * ? or [ matches (when
// no file has that very name), or else the argument itself.
bool expand_input(const std::string& arg, std::vector<std::string>& inputs, bool& many) {
  std::error_code ec;
  if (fs::is_directory(arg, ec)) {
    std::vector<std::string> found;
    for (const fs::directory_entry& e : fs::directory_iterator(arg, ec)) {
      const std::string ext = e.path().extension().string();
      if ((ext == ".dat" || ext == ".toml") && e.is_regular_file(ec)) {
        found.push_back(e.path().string());
      }
    }
    if (ec) return false;
    std::sort(found.begin(), found.end());
    inputs.insert(inputs.end(), found.begin(), found.end());
    many = true;
    return true;
  }
  if (arg.find_first_of("*?[") != std::string::npos && !fs::exists(arg, ec)) {
    glob_t g{};
    const int rc = glob(arg.c_str(), 0, nullptr, &g);
    if (rc == 0) {
      for (std::size_t k = 0; k < g.gl_pathc; ++k) inputs.emplace_back(g.gl_pathv[k]);
    }
    globfree(&g);
    many = true;
    return rc == 0;
  }
  inputs.push_back(arg);
  return true;
}

// How bad an exit status is, for the worst of a batch: every problem
// converged, then a problem that did not, an input error, a run stop, and an
// output that could not be written.
int severity(int status) {
  switch (status) {
    case kExitOk:
      return 0;
    case kExitProblemFailed:
      return 1;
    case kExitInputError:
      return 2;
    case kExitRunStop:
      return 3;
    case kExitOutputError:
      return 4;
  }
  return 2;
}

const char* status_words(int status) {
  switch (status) {
    case kExitOk:
      return "every problem converged";
    case kExitProblemFailed:
      return "a problem refused, failed or not analysed";
    case kExitInputError:
      return "input error";
    case kExitRunStop:
      return "run stopped";
    case kExitOutputError:
      return "output not written";
  }
  return "other";
}

struct BatchItem {
  std::string input;
  int status = kExitOk;
  double seconds = 0.0;
};

// Many inputs in one process: `jobs` threads take the inputs in turn, each
// analysed by a fresh engine (an engine keeps its tables between runs) with
// the outputs of a single run. A terminal gets a progress line; the end a
// summary on standard output. Returns the worst exit status.
int run_batch(const RunRequest& base, const std::vector<std::string>& inputs, int jobs) {
  // Two inputs whose outputs share a name would overwrite each other.
  std::map<std::string, std::string> owners;
  for (const std::string& input : inputs) {
    const fs::path in(input);
    const fs::path dir = base.out_dir.empty() ? in.parent_path() : fs::path(base.out_dir);
    const std::string key = (dir / in.stem()).lexically_normal().string();
    const auto [at, fresh] = owners.emplace(key, input);
    if (!fresh) {
      std::cerr << "kestra: \"" << at->second << "\" and \"" << input
                << "\" would write the same outputs (" << key
                << ".*): rename one, or run them apart with -o\n";
      return kExitUsage;
    }
  }
  watch_termination_signals();  // before any other thread exists

  std::vector<BatchItem> items(inputs.size());
  for (std::size_t k = 0; k < inputs.size(); ++k) items[k].input = inputs[k];
  std::atomic<std::size_t> next{0}, done{0}, failed{0};
  std::mutex err_lock;
  const bool terminal = isatty(STDERR_FILENO) != 0;
  bool progress_shown = false;  // guarded by err_lock
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };

  auto worker = [&] {
    for (;;) {
      const std::size_t k = next.fetch_add(1);
      if (k >= items.size()) return;
      RunRequest request = base;
      request.input = items[k].input;
      std::ostringstream err;
      const auto t0 = std::chrono::steady_clock::now();
      items[k].status = run_file(request, err, false);
      items[k].seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (items[k].status != kExitOk) failed.fetch_add(1);
      const std::string text = err.str();
      if (!text.empty()) {
        std::lock_guard<std::mutex> lock(err_lock);
        if (progress_shown) std::cerr << "\r\033[K";
        progress_shown = false;
        std::cerr << text << std::flush;
      }
      done.fetch_add(1);
    }
  };
  const int threads = std::max(1, std::min<int>(jobs, static_cast<int>(items.size())));
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(threads));
  for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
  while (terminal && done.load() < items.size()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::size_t n = done.load();
    const double s = elapsed();
    std::lock_guard<std::mutex> lock(err_lock);
    std::cerr << "\r\033[Kkestra: " << n << "/" << items.size() << " analysed, "
              << static_cast<long>(s > 0.0 ? static_cast<double>(n) / s : 0.0) << "/s, "
              << failed.load() << " not converged or failed" << std::flush;
    progress_shown = true;
  }
  for (std::thread& t : pool) t.join();
  if (progress_shown) std::cerr << "\r\033[K" << std::flush;

  const double total = elapsed();
  std::map<int, std::size_t> counts;
  int worst = kExitOk;
  const BatchItem* slowest = nullptr;
  for (const BatchItem& item : items) {
    ++counts[item.status];
    if (severity(item.status) > severity(worst)) worst = item.status;
    if (slowest == nullptr || item.seconds > slowest->seconds) slowest = &item;
  }
  char line[160];
  std::snprintf(line, sizeof line,
                "kestra: %zu inputs in %.2f s with %d threads (%.1f analyses/s)\n", items.size(),
                total, threads, total > 0.0 ? static_cast<double>(items.size()) / total : 0.0);
  std::cout << line;
  for (const auto& [status, n] : counts) {
    std::snprintf(line, sizeof line, "  %6zu  exit %d: %s\n", n, status, status_words(status));
    std::cout << line;
  }
  if (slowest != nullptr) {
    std::snprintf(line, sizeof line, "  slowest: %.3f s  ", slowest->seconds);
    std::cout << line << slowest->input << '\n';
  }
  std::cout << std::flush;
  return worst;
}

}  // namespace

int run_command(const Args& args) {
  RunRequest request;
  std::vector<std::string> inputs;
  bool many = false;
  int jobs = static_cast<int>(std::thread::hardware_concurrency());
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
    } else if (args[i] == "-j" || args[i] == "--jobs" || args[i].rfind("-j", 0) == 0) {
      std::string text = args[i].size() > 2 && args[i][1] == 'j' ? args[i].substr(2) : "";
      if (text.empty()) {
        if (i + 1 >= args.size()) return usage_error(args[i] + " needs a number of threads");
        text = args[++i];
      }
      char* end = nullptr;
      const long n = std::strtol(text.c_str(), &end, 10);
      if (end == nullptr || *end != '\0' || n < 1 || n > 4096) {
        return usage_error("-j needs a number of threads from 1 to 4096");
      }
      jobs = static_cast<int>(n);
    } else if (!args[i].empty() && args[i][0] != '-') {
      const std::size_t before = inputs.size();
      if (!expand_input(args[i], inputs, many) || inputs.size() == before) {
        std::cerr << "kestra: \"" << args[i]
                  << "\" names no input data file (a folder is searched for .dat and .toml "
                     "files)\n";
        return kExitInputError;
      }
      if (inputs.size() > 1) many = true;
    } else {
      return usage_error("unexpected argument \"" + args[i] + "\"");
    }
  }
  if (inputs.empty()) return usage_error("run needs an input data file");
  if (!many) {
    request.input = inputs.front();
    return run_file(request, std::cerr, true);
  }
  return run_batch(request, inputs, std::max(jobs, 1));
}

int names_file_command() {
  Engine engine;
  RunOptions options;
  options.diagnostics = &std::cerr;
  const int status =
      exit_status(engine.run_from_names_file(report_clock(), options), kNamesFileName);
  // Typed alone, the command does what the front end's call does; a user
  // without a NAMES.dat most likely wanted a sub-command.
  std::error_code ec;
  if (status != kExitOk && !fs::exists(kNamesFileName, ec)) {
    std::cerr << "kestra: to analyse an input file: kestra run INPUT (kestra --help shows the "
                 "usage)\n";
  }
  return status;
}

}  // namespace kestra::cli
