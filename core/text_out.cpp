#include "core/text_out.h"

#include "core/errors.h"
#include "core/fortran_format.h"

namespace kestra {

bool TextOut::open(const std::string& path) {
  line_.clear();
  path_ = path;
  if (path.empty()) return true;
  out_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
  return out_.is_open();
}

void TextOut::close() {
  if (!line_.empty()) end_line();
  if (!out_.is_open()) return;
  out_.flush();
  const bool written = static_cast<bool>(out_);
  out_.close();
  if (!written || out_.fail()) throw OutputError(path_);
}

void TextOut::end_line() {
  line_.push_back('\n');
  if (capture_ != nullptr) capture_->append(line_);
  if (out_.is_open()) {
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
    if (!out_) {
      line_.clear();
      throw OutputError(path_);
    }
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
