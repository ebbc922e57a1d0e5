// Analyses the input text given as the first argument's file from memory
// and prints the status and the largest moment of its first problem.
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "kestra/kestra.h"

int main(int argc, char** argv) {
  if (argc < 2) return 3;
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  kestra::RunPaths paths;
  paths.input = argv[1];
  paths.input_text = text.str();
  kestra::Engine engine;
  const kestra::RunResult r = engine.run(paths);
  if (r.problems.empty()) return 1;
  double largest = 0.0;
  for (const kestra::StationResult& s : r.problems[0].stations) {
    if (std::fabs(s.moment) > std::fabs(largest)) largest = s.moment;
  }
  std::cout << kestra::to_string(r.problems[0].status) << ' ' << largest << '\n';
  return r.exit_code();
}
