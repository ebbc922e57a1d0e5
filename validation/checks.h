// The validation suite: every row of validation/references.tsv evaluated
// against the engine, with the figures and series the report page draws.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "validation/curve_checks.h"
#include "validation/pile_inputs.h"
#include "validation/run_files.h"

namespace kestra::validation {

// A row of the references table.
struct Reference {
  std::string id;        // "lake_austin/44.5kN/max_moment"
  std::string item;      // the case in words
  std::string quantity;  // "head deflection"
  std::string unit;
  std::string published;   // a number, or the closed form the suite evaluates
  double tolerance = 0.0;  // percent
  std::string source, why;
};

// Reads the table (tab-separated, '#' starts a comment line). Throws
// std::runtime_error naming the line of a malformed row.
std::vector<Reference> read_references(const std::filesystem::path& path);

struct Comparison {
  Reference ref;
  double published = 0.0;
  double kestra = 0.0;
  std::string kestra_text;  // what the page shows when kestra is not one figure
  double difference = 0.0;  // percent: (kestra - published) / published, or the largest one
  bool pass = false;
  std::string detail;  // how the engine's value was found
};

// A pile load test: the model of its validation input and its published
// points.
struct PileTest {
  std::string id;  // "sabine_river", also the stem of its input
  std::string name;
  PileModel model;
  std::string deflection_unit, moment_unit, depth_unit;
  double deflection_scale = 1.0, moment_scale = 1.0, depth_scale = 1.0;  // engine to shown units
};
std::vector<PileTest> pile_tests();

// A long beam on linear springs (Hetényi's identities).
struct SpringBeamTest {
  std::string id;  // "hetenyi_free_head"
  SpringBeamModel model;
  double beta() const;  // (k / 4EI)^(1/4)
};
std::vector<SpringBeamTest> spring_beam_tests();

// A uniform soil analysed as one layer and split into three equal layers
// (input validation/cases/layer_splitting.dat: the two problems of each soil
// in turn). Every curve depth of the one layer is also a curve depth of the
// three, where the curves must be the same.
struct LayerSplitTest {
  std::string id;  // "soft_clay"
  std::string name;
  UniformSoil soil;
};
std::vector<LayerSplitTest> layer_split_tests();
PileModel layer_split_model(const LayerSplitTest& t, int layers);

// The largest difference between the curves of two problems at the depths
// they share, as a fraction of the larger |p| of the curve; `shared` counts
// the depths compared and `where` is the depth of the largest difference.
double curve_difference(const ProblemResult& a, const ProblemResult& b, int& shared, double& where);

// What one converged problem shows at its head and its largest moment.
struct PileAnswer {
  double load = 0.0;
  double head_deflection = 0.0;
  double head_moment = 0.0;
  double max_moment = 0.0;  // largest |M|
  double max_moment_depth = 0.0;
  // Equilibrium residuals over the whole pile, as fractions of the load
  // (force) and of load x pile length (moment about the head).
  double force_residual = 0.0;
  double moment_residual = 0.0;
};
PileAnswer pile_answer(const ProblemResult& r, double load, double DH);

// Where the validation inputs live and where the runs go.
struct Paths {
  std::filesystem::path source;  // the repository
  std::filesystem::path work;    // scratch folder for the run files (must exist)
  std::filesystem::path cases() const { return source / "validation" / "cases"; }
};

// The runs of the committed validation inputs, one per case, kept so that
// every row about a case reads the same run.
class Runs {
 public:
  explicit Runs(Paths paths) : paths_(std::move(paths)) {}
  const CaseRun& pile(const std::string& id);  // validation/cases/ID.dat, generated curves
  const CaseRun& beam(const std::string& id);  // validation/cases/ID.dat, user curves
  const Paths& paths() const { return paths_; }

 private:
  const CaseRun& run(const std::string& id, bool loading);
  Paths paths_;
  std::map<std::string, CaseRun> runs_;
};

// Evaluates one row of the references table.
Comparison evaluate(const Reference& ref, Runs& runs);

// The committed validation inputs (file name in validation/cases, text) as
// the models above write them: each case in the classic records (ID.dat) and
// as a named input (ID.toml). `make validate` writes the files; the tests
// check that the committed ones are these.
std::vector<std::pair<std::string, std::string>> case_inputs();

}  // namespace kestra::validation
