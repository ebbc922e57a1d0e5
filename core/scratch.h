// The two scratch texts of an analysis: the pressure distribution and the
// p-y curves pass from the part that generates them to the part that reads
// them back as text, in the layout of the scratch files that a front end may
// read. With a path the text goes through that file; with an empty path it
// stays in the run's memory, written and read back exactly as the file would
// be, so that the report is the same either way.
#pragma once

#include <fstream>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "core/text_out.h"

namespace kestra {

// The texts kept in memory for the scratch paths that are empty.
struct ScratchStore {
  std::string pressure;
  std::string py_curves;
  // The pressure distribution kept as the values its text reads back to,
  // twelve a point, when every one of them could be found without the text
  // (pressure_direct; the text is then not written at all). Taken and reset
  // by the reading side.
  std::vector<double> pressure_values;
  bool pressure_direct = false;
  // The p-y curves kept the same way: the values their text reads back to,
  // in the order the reading side takes them (py_direct; no text written).
  std::vector<double> py_values;
  bool py_direct = false;
};

// Opens out for a scratch text: the file at path, or for an empty path the
// memory text (emptied first, then filled record by record). Returns false
// when the file cannot be opened.
bool open_scratch(TextOut& out, const std::string& path, std::string& memory);

// The reading side of a scratch text: the file at path, or for an empty path
// the memory text, which it takes over (the memory is left empty).
class ScratchIn {
 public:
  ScratchIn(const std::string& path, std::string& memory);
  ScratchIn(const ScratchIn&) = delete;
  ScratchIn& operator=(const ScratchIn&) = delete;

  bool is_open() const { return in_memory_ || file_.is_open(); }
  std::istream& stream() { return in_memory_ ? static_cast<std::istream&>(memory_) : file_; }

 private:
  bool in_memory_;
  std::ifstream file_;
  std::istringstream memory_;
};

}  // namespace kestra
