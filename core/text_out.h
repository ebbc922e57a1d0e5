// A sequential text file written record by record: the report, the plot file
// and the iteration log. A record may be built piece by piece on the current
// line (the report's append helpers) and is written when the line ends.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace kestra {

class TextOut {
 public:
  TextOut() = default;
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;

  // Opens (creates or replaces) the file. An empty path opens nothing: the
  // records are then dropped. Returns false when the file cannot be opened.
  bool open(const std::string& path);
  void close();
  bool is_open() const { return out_.is_open(); }

  // Append to the current line.
  TextOut& put(std::string_view text) {
    line_.append(text);
    return *this;
  }
  // Ends the current line (empty when nothing was appended).
  void end_line();
  // Appends text and ends the line.
  void line(std::string_view text) {
    put(text);
    end_line();
  }
  // n empty lines.
  void empty(int n = 1);

  // The helpers that build the report's tables piece by piece.
  void number(int w, int d, double v);     // adaptive number field
  void integer(int w, std::int64_t v);     // right-justified integer
  void blanks(int n);                      // n blanks, nothing for n < 1
  void text(std::string_view t) { put(t); }
  void line_end();                         // one blank, then end of line

  // The blank separator: an empty line, then a line of 20 blanks.
  void separator();

 private:
  std::ofstream out_;
  std::string line_;
};

}  // namespace kestra
