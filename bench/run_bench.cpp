// Timing of whole analyses: the wall solver against a minimal serial kernel
// of the same recursion, one in-process run of the demo and of the staged
// example, the whole command against a program that only writes the same
// bytes, and the throughput of many inputs in one process at 1, 2, 4 and 8
// threads (and against one process per input). The ratios are the counters
// of each benchmark.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kestra/kestra.h"
#include "solver/fd_solver.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path example(const std::string& name) {
  return fs::path(KESTRA_SOURCE_DIR) / "examples" / (name + ".dat");
}

// Runs a program and waits for it; its output streams go to /dev/null.
int run_program(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The recursion of the wall solver with nothing else: five-diagonal rows
// built from EI, S, R, P, Q and T, eliminated downward, deflections
// recovered upward. No held points, no figures.
void reference_kernel(const std::vector<double>& F, const std::vector<double>& S,
                      const std::vector<double>& Q, const std::vector<double>& T,
                      const std::vector<double>& R, const std::vector<double>& P, int N, double h,
                      std::vector<double>& A, std::vector<double>& B, std::vector<double>& C,
                      std::vector<double>& w) {
  const double h3 = h * h * h, h2half = h * h / 2.0, hq = h / 4.0;
  for (int j = 2; j <= N + 4; ++j) {  // stations -1 .. N+1
    const int km = j - 1, kp = j + 1, k2 = j - 2;
    const double a = F[km] - hq * (R[km] + h * P[km]);
    const double b = -2.0 * (F[km] + F[j]);
    const double c =
        F[km] + 4.0 * F[j] + F[kp] + h3 * S[j] + hq * (R[km] + R[kp] + h * (P[km] + P[kp]));
    const double d = -2.0 * (F[j] + F[kp]);
    const double e = F[kp] - hq * (R[kp] + h * P[kp]);
    const double f = h3 * Q[j] - h2half * (T[km] - T[kp]);
    const double E = b + a * B[k2];
    const double D = c + a * C[k2] + E * B[km];
    const double X = -1.0 / D;
    C[j] = X * e;
    B[j] = X * (d + E * C[km]);
    A[j] = X * (a * A[k2] + E * A[km] - f);
  }
  w[N + 6] = w[N + 5] = 0.0;
  for (int j = N + 4; j >= 2; --j) w[j] = A[j] + B[j] * w[j + 1] + C[j] * w[j + 2];
}

// A wall of 407 increments on springs, as the solver benchmark builds it.
void BM_SolverAgainstReferenceKernel(benchmark::State& state) {
  const int N = 407;
  const std::size_t n = N + 7;
  std::vector<double> EI(n, 0.0), Q(n, 0.0), S(n, 0.0), T(n, 0.0), R(n, 0.0), P(n, 0.0);
  std::vector<int> code(n, 1);
  for (int j = 0; j <= N; ++j) {
    EI[static_cast<std::size_t>(j + 3)] = 2.0e10;
    S[static_cast<std::size_t>(j + 3)] = 500.0;
    Q[static_cast<std::size_t>(j + 3)] = 100.0;
  }
  std::vector<double> w(n, 0.0), w_ref(n, 0.0), A(n, 0.0), B(n, 0.0), C(n, 0.0);
  kestra::solver::FdWorkspace ws;
  const kestra::solver::BeamTables t{EI, Q, S, T, R, P, code};
  double solver_s = 0.0, reference_s = 0.0;
  constexpr int kRepeat = 200;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int r = 0; r < kRepeat; ++r) {
      auto f = kestra::solver::solve_beam(t, N, 6.0, {}, 1e-6, 1e9, w, ws);
      benchmark::DoNotOptimize(f);
    }
    solver_s += seconds_since(t0);
    t0 = Clock::now();
    for (int r = 0; r < kRepeat; ++r) {
      reference_kernel(EI, S, Q, T, R, P, N, 6.0, A, B, C, w_ref);
      benchmark::DoNotOptimize(w_ref.data());
    }
    reference_s += seconds_since(t0);
  }
  double largest = 0.0;
  for (std::size_t j = 2; j < n - 2; ++j) largest = std::fmax(largest, std::fabs(w[j] - w_ref[j]));
  const double iters = static_cast<double>(state.iterations()) * kRepeat;
  state.counters["solver_us"] = 1e6 * solver_s / iters;
  state.counters["reference_us"] = 1e6 * reference_s / iters;
  state.counters["ratio"] = solver_s / reference_s;
  state.counters["largest_difference"] = largest;
}
BENCHMARK(BM_SolverAgainstReferenceKernel)->Unit(benchmark::kMillisecond);

// One whole analysis in the process: input from memory, every text kept in
// memory, scratch texts in memory.
void in_process_run(benchmark::State& state, const std::string& name) {
  const std::string input = read_file(example(name));
  kestra::RunOptions options;
  options.keep_text = true;
  std::ostringstream sink;
  options.diagnostics = &sink;
  for (auto _ : state) {
    kestra::RunPaths paths;
    paths.input = name + ".dat";
    paths.input_text = input;
    kestra::Engine engine;
    kestra::RunResult r = engine.run(
        paths, [] { return kestra::LocalTime{}; }, options);
    benchmark::DoNotOptimize(r);
    sink.str("");
  }
}
void BM_InProcessDemo(benchmark::State& state) { in_process_run(state, "traced_anchored_english"); }
void BM_InProcessStaged(benchmark::State& state) {
  in_process_run(state, "staged_excavation_english");
}
BENCHMARK(BM_InProcessDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InProcessStaged)->Unit(benchmark::kMillisecond);

// The whole command (process start to end, files written) against a program
// that only writes the same bytes, in turn.
void command_against_writing(benchmark::State& state, const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("kestra-bench-" + std::to_string(getpid()));
  fs::create_directories(dir / "run");
  fs::create_directories(dir / "copy");
  const std::vector<std::string> command = {KESTRA_CLI_PATH, "run", example(name).string(), "-o",
                                            (dir / "run").string()};
  run_program(command);
  std::vector<std::string> writer = {KESTRA_WRITE_ONLY_PATH, (dir / "copy").string()};
  for (const char* ext : {".out", ".plt", ".log", ".json", ".summary.txt"}) {
    const fs::path p = dir / "run" / (name + ext);
    if (fs::exists(p)) writer.push_back(p.string());
  }
  double command_s = 0.0, writer_s = 0.0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    run_program(command);
    command_s += seconds_since(t0);
    t0 = Clock::now();
    run_program(writer);
    writer_s += seconds_since(t0);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["command_ms"] = 1e3 * command_s / n;
  state.counters["write_only_ms"] = 1e3 * writer_s / n;
  state.counters["ratio"] = command_s / writer_s;
  fs::remove_all(dir);
}
void BM_CommandDemo(benchmark::State& state) {
  command_against_writing(state, "traced_anchored_english");
}
void BM_CommandStaged(benchmark::State& state) {
  command_against_writing(state, "staged_excavation_english");
}
BENCHMARK(BM_CommandDemo)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_CommandStaged)->Unit(benchmark::kMillisecond)->Iterations(40);

// A study folder of `count` inputs: copies of the shipped examples that
// converge, in turn.
fs::path make_study(int count) {
  const fs::path dir = fs::temp_directory_path() /
                       ("kestra-study-" + std::to_string(getpid()) + "-" + std::to_string(count));
  fs::create_directories(dir / "in");
  fs::create_directories(dir / "out");
  const char* const names[] = {"traced_anchored_english", "staged_excavation_english",
                               "sand_over_soft_clay_si",  "earth_pressure_springs_english",
                               "cantilever_user_py_si",   "two_tiebacks_envelope_si"};
  for (int k = 0; k < count; ++k) {
    char file[32];
    std::snprintf(file, sizeof file, "variant_%05d.dat", k);
    fs::copy_file(example(names[static_cast<std::size_t>(k) % std::size(names)]), dir / "in" / file,
                  fs::copy_options::overwrite_existing);
  }
  return dir;
}

// An empty output folder before each timed run, so that every run creates its
// files: writing over the files of an earlier run costs the file system more
// (the old files are deleted), and the runs compared must do the same work.
void fresh_folder(const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
}

// Analyses per second of `kestra run FOLDER -j T`, T = 1, 2, 4, 8, and the
// efficiency rate(T) / (T rate(1)).
void BM_BatchThreads(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const fs::path dir = make_study(count);
  double rate1 = 0.0;
  for (auto _ : state) {
    for (int threads : {1, 2, 4, 8}) {
      fresh_folder(dir / "out");
      const auto t0 = Clock::now();
      run_program({KESTRA_CLI_PATH, "run", (dir / "in").string(), "-o", (dir / "out").string(),
                   "-j", std::to_string(threads)});
      const double rate = count / seconds_since(t0);
      if (threads == 1) rate1 = rate;
      state.counters["per_s_" + std::to_string(threads)] = rate;
      state.counters["efficiency_" + std::to_string(threads)] = rate / (threads * rate1);
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_BatchThreads)->Arg(400)->Unit(benchmark::kSecond)->Iterations(1);

// The study in one process on 8 threads against one process per input, 8 at
// a time.
void BM_StudyOneProcessAgainstOnePerInput(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const fs::path dir = make_study(count);
  constexpr int kThreads = 8;
  for (auto _ : state) {
    fresh_folder(dir / "out");
    auto t0 = Clock::now();
    run_program({KESTRA_CLI_PATH, "run", (dir / "in").string(), "-o", (dir / "out").string(), "-j",
                 std::to_string(kThreads)});
    const double batch_s = seconds_since(t0);
    std::vector<fs::path> inputs;
    for (const auto& e : fs::directory_iterator(dir / "in")) inputs.push_back(e.path());
    fresh_folder(dir / "out");
    t0 = Clock::now();
    std::vector<pid_t> running;
    for (const fs::path& in : inputs) {
      if (running.size() == kThreads) {
        int status = 0;
        const pid_t done = wait(&status);
        std::erase(running, done);
      }
      const std::string a0 = KESTRA_CLI_PATH, a1 = "run", a2 = in.string(), a3 = "-o",
                        a4 = (dir / "out").string();
      char* args[] = {const_cast<char*>(a0.c_str()), const_cast<char*>(a1.c_str()),
                      const_cast<char*>(a2.c_str()), const_cast<char*>(a3.c_str()),
                      const_cast<char*>(a4.c_str()), nullptr};
      posix_spawn_file_actions_t fa;
      posix_spawn_file_actions_init(&fa);
      posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
      pid_t pid = 0;
      if (posix_spawn(&pid, args[0], &fa, nullptr, args, environ) == 0) running.push_back(pid);
      posix_spawn_file_actions_destroy(&fa);
    }
    for (pid_t pid : running) waitpid(pid, nullptr, 0);
    const double per_process_s = seconds_since(t0);
    state.counters["one_process_per_s"] = count / batch_s;
    state.counters["process_per_input_per_s"] = count / per_process_s;
    state.counters["ratio"] = per_process_s / batch_s;
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_StudyOneProcessAgainstOnePerInput)->Arg(2000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
