#include "support/test_support.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace kestra::test {

ScratchDir::ScratchDir() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() /
                     ("kestra-test-" + std::to_string(rd()) + std::to_string(attempt));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a scratch folder");
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

TextSink::TextSink() { out.open((dir_ / "out.txt").string()); }

std::string TextSink::text() {
  out.close();
  return read_file(dir_ / "out.txt");
}

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::vector<std::vector<double>> numbers_per_line(const std::string& text) {
  std::vector<std::vector<double>> out;
  for (const std::string& line : split_lines(text)) {
    std::istringstream ss(line);
    std::vector<double> v;
    double x = 0.0;
    while (ss >> x) v.push_back(x);
    out.push_back(v);
  }
  return out;
}

std::string first_difference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return {};
  auto e = split_lines(expected);
  auto a = split_lines(actual);
  std::size_t n = std::max(e.size(), a.size());
  for (std::size_t i = 0; i < n; ++i) {
    std::string el = i < e.size() ? e[i] : "<no line>";
    std::string al = i < a.size() ? a[i] : "<no line>";
    if (el != al) {
      return "line " + std::to_string(i + 1) + "\n  expected: [" + el + "]\n  actual:   [" + al +
             "]";
    }
  }
  return "files differ in their line ends";
}

std::filesystem::path source_path(const std::string& relative) {
  return std::filesystem::path(KESTRA_SOURCE_DIR) / relative;
}

RunResult run_example_result(const std::string& name) {
  ScratchDir dir;
  RunPaths paths;
  paths.input = source_path("examples/" + name + ".dat").string();
  paths.py_curves = (dir / "py.tmp").string();
  paths.pressure = (dir / "pressure.tmp").string();
  paths.version = "0.1.0";
  Engine engine;
  return engine.run(paths, [] { return LocalTime{2026, 3, 7, 9, 5, 3}; });
}

}  // namespace kestra::test
