#include "core/text_out.h"

#include "core/fortran_format.h"

namespace kestra {

bool TextOut::open(const std::string& path) {
  line_.clear();
  if (path.empty()) return true;
  out_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
  return out_.is_open();
}

void TextOut::close() {
  if (!line_.empty()) end_line();
  if (out_.is_open()) out_.close();
}

void TextOut::end_line() {
  if (out_.is_open()) {
    line_.push_back('\n');
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
  }
  line_.clear();
}

void TextOut::empty(int n) {
  for (int i = 0; i < n; ++i) line("");
}

void TextOut::number(int w, int d, double v) { put(fmt::number_field(v, w, d)); }

void TextOut::integer(int w, std::int64_t v) { put(fmt::I(v, w)); }

void TextOut::blanks(int n) {
  if (n > 0) line_.append(static_cast<std::size_t>(n), ' ');
}

void TextOut::line_end() {
  put(" ");
  end_line();
}

void TextOut::separator() {
  empty();
  line(std::string(20, ' '));
}

}  // namespace kestra
