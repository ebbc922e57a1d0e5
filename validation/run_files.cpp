/*
 * Runs the engine on one input file, writes its outputs beside a work directory, and reads the
 * results back as text. The output paths all come from the input's stem. The report is always
 * read, and the plot file is parsed into per-problem results only when the run completed. Tokens
 * gives the parser a free-format, whitespace-separated view of the plot text. run_text first
 * writes the input as stem.dat in the work directory.
 */
#include "validation/run_files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kestra::validation {

namespace {

// A stream of blank-separated values, as a free-format read sees a file.
class Tokens {
 public:
  explicit Tokens(const std::string& text) : in_(text) {}
  // Skips blanks first, so trailing spaces or newlines count as no more data.
  bool more() {
    in_ >> std::ws;
    return in_.peek() != std::char_traits<char>::eof();
  }
  double real() {
    std::string t;
    // std::stod throws on a token that is not a number; integer() then truncates the value, so
    // "2.0" reads as 2.
    if (!(in_ >> t)) throw std::runtime_error("plot file ends early");
    return std::stod(t);
  }
  int integer() { return static_cast<int>(real()); }

 private:
  std::istringstream in_;
};

}  // namespace

// Reads problems one after another until only blanks remain, so the reads must follow the plot
// file's layout exactly. With `loading`, a count n leads each problem and 8 n values are skipped.
// A problem whose stage figure is 0 is left unconverged, and nothing after the row count is read
// for it.
std::vector<ProblemResult> read_plot_file(const std::string& text, bool loading) {
  std::vector<ProblemResult> out;
  Tokens t(text);
  while (t.more()) {
    ProblemResult r;
    if (loading) {
      const int n = t.integer();
      for (int i = 0; i < 8 * n; ++i) t.real();
    }
    r.KUNIT = t.integer();
    const int curves = t.integer();
    for (int c = 0; c < curves; ++c) {
      PlotCurve curve;
      curve.place = t.real();
      const int n = t.integer();
      for (int i = 0; i < n; ++i) {
        const double y = t.real();
        curve.points.emplace_back(y, t.real());
      }
      r.curves.push_back(std::move(curve));
    }
    const int stage = t.integer();
    const int rows = t.integer();
    t.integer();  // KUNIT
    r.converged = stage != 0;
    if (r.converged) {
      for (int i = 0; i < rows; ++i) {
        StationRow s;
        s.x = t.real();
        s.deflection = t.real();
        s.moment = t.real();
        s.shear = t.real();
        s.net = t.real();
        s.ei = t.real();
        s.soil = t.real();
        r.rows.push_back(s);
      }
      const int ties = t.integer();
      for (int i = 0; i < ties; ++i) {
        TieBackRow tb;
        t.integer();  // number
        tb.station = t.integer();
        // Each tie-back takes nine values; only its station and horizontal force are kept.
        for (int k = 0; k < 4; ++k) t.real();  // depth, spacing, area, angle
        tb.horizontal = t.real();
        for (int k = 0; k < 3; ++k) t.real();  // force, per tie-back, prestress
        r.tie_backs.push_back(tb);
      }
    }
    out.push_back(std::move(r));
  }
  return out;
}

std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

CaseRun run_input(const std::filesystem::path& input, const std::filesystem::path& work,
                  bool loading) {
  const std::string stem = input.stem().string();
  RunPaths paths;
  paths.input = input.string();
  paths.report = (work / (stem + ".out")).string();
  paths.plot = (work / (stem + ".plt")).string();
  paths.log = (work / (stem + ".log")).string();
  paths.py_curves = (work / (stem + ".pyc")).string();
  paths.pressure = (work / (stem + ".prs")).string();
  Engine engine;
  CaseRun run;
  // The engine's progress messages stay in the result, off the terminal.
  run.result = engine.run(paths, [] { return LocalTime{}; });
  run.outcome = run.result.outcome;
  run.report = read_text(paths.report);
  // For any other outcome `problems` stays empty, while the report text is still returned.
  if (run.outcome.kind == OutcomeKind::completed) {
    run.problems = read_plot_file(read_text(paths.plot), loading);
  }
  return run;
}

CaseRun run_text(const std::string& text, const std::string& stem,
                 const std::filesystem::path& work, bool loading) {
  const std::filesystem::path input = work / (stem + ".dat");
  // The temporary stream is flushed and closed at the end of this statement, before the engine
  // opens the file.
  std::ofstream(input, std::ios::binary) << text;
  return run_input(input, work, loading);
}

}  // namespace kestra::validation
