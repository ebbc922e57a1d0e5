#include "core/text_out.h"

#include "core/errors.h"
#include "core/fortran_format.h"
#include "core/partial_files.h"

namespace kestra {

TextOut::~TextOut() { discard(); }

bool TextOut::open(const std::string& path) {
  line_.clear();
  path_ = path;
  if (path.empty()) return true;
  temp_path_ = partial_files::create_beside(path);
  if (temp_path_.empty()) return false;
  out_.open(temp_path_, std::ios::out | std::ios::trunc | std::ios::binary);
  if (out_.is_open()) return true;
  partial_files::discard(temp_path_);
  temp_path_.clear();
  return false;
}

void TextOut::close() {
  finish();
  commit();
}

void TextOut::finish() {
  if (!line_.empty()) end_line();
  if (!out_.is_open()) return;
  out_.flush();
  const bool written = static_cast<bool>(out_);
  out_.close();
  if (!written || out_.fail()) {
    discard();
    throw OutputError(path_);
  }
}

void TextOut::commit() {
  if (temp_path_.empty() || out_.is_open()) return;
  const std::string temp = std::move(temp_path_);
  temp_path_.clear();
  if (!partial_files::commit(temp, path_)) throw OutputError(path_);
}

void TextOut::discard() {
  if (out_.is_open()) out_.close();
  if (temp_path_.empty()) return;
  partial_files::discard(temp_path_);
  temp_path_.clear();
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
