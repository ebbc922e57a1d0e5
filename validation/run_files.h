// Running a validation input through the engine's public interface and
// reading back what a front end reads: the plot file's p-y curves and
// per-station results, and the restraint and node tables of the report.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kestra/kestra.h"
#include "kestra/result.h"

namespace kestra::validation {

struct StationRow {
  double x = 0.0;  // depth in the unit of DH
  double deflection = 0.0, moment = 0.0, shear = 0.0, net = 0.0, ei = 0.0;
  double soil = 0.0;  // soil reaction per unit length of wall, as weighted at the station
};

struct PlotCurve {
  double place = 0.0;  // depth of a generated curve, station of a user curve
  std::vector<std::pair<double, double>> points;  // (y, p), p per unit length
};

struct TieBackRow {
  int station = 0;
  double horizontal = 0.0;  // HOR.FORCE/STA.
};

struct ProblemResult {
  int KUNIT = 0;
  std::vector<PlotCurve> curves;
  bool converged = false;
  std::vector<StationRow> rows;  // stations 0 .. NI
  std::vector<TieBackRow> tie_backs;
};

// The records of every problem of a plot file. `loading` says whether the
// problems carry loading records (earth pressure, or generated curves).
std::vector<ProblemResult> read_plot_file(const std::string& text, bool loading);

struct CaseRun {
  RunResult result;  // the engine's result value
  Outcome outcome;
  std::string report;
  std::vector<ProblemResult> problems;
};

// Runs the input in a fresh engine, writing the run files into `work` (which
// must exist), and reads the plot file back.
CaseRun run_input(const std::filesystem::path& input, const std::filesystem::path& work,
                  bool loading);

// The same for an input given as text (written to work/STEM.dat first).
CaseRun run_text(const std::string& text, const std::string& stem,
                 const std::filesystem::path& work, bool loading);

// Reads a whole file; empty when it cannot be read.
std::string read_text(const std::filesystem::path& p);

}  // namespace kestra::validation
