// Free-format records of the input data file, read the way a Fortran
// list-directed READ reads them (gfortran's reading is the reference: the
// expected values of the tests come from it).
//
// How a record is scanned:
//   - blanks, tabs and lone carriage returns are blanks; a line end is a blank
//     too, except in the rules for commas below;
//   - a comma (or a semicolon) after a value, with blanks or line ends before
//     it, only separates; a comma after a comma, or at the start of the record
//     on its first line, gives a null value. After a line end the commas that
//     each end their line all only separate ("1\n,\n,2" is two values), while
//     a semicolon there gives a null value;
//   - a slash ends the record: the fields left keep their values;
//   - r*v gives r copies of v, which all go to fields of the kind of the field
//     where the repeat began; r* gives r null values;
//   - a quoted text runs over line ends (which are dropped) up to its closing
//     quote; a text left open at the end of the file is taken as it stands.
// Where gfortran 12 strays from these rules the reader keeps to them: gfortran
// reads the value right behind a slash that begins a line ("1\n/5" gives 1, 5),
// and stops with End of file at a slash or an r* that ends a file with no final
// line end. Numbers that overflow a real and the words Infinity and NaN, which
// gfortran reads, are refused: no wall can be analysed with them. A reader may
// also be told the range of magnitudes its reals must keep to
// (limit_reals): the input data file is read so, and so every value that
// reaches the analysis is a finite number it can represent.
//
// Lines are read in bounded memory: only the first kMaxLine characters of a
// line are kept, the rest is skipped unread. A title uses only its first 70
// characters anyway; a record whose values go on beyond the kept part is
// refused rather than read from a line cut in two.
#include "core/list_reader.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <streambuf>
#include <string>
#include <utility>

#include "core/errors.h"

namespace kestra {

namespace {

constexpr std::size_t kMaxLine = std::size_t{1} << 20;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// A character that ends an unquoted value.
bool ends_value(char c) { return is_blank(c) || c == ',' || c == ';' || c == '/'; }

// A value as written, made safe for a one-line message.
std::string shown(std::string_view text) {
  constexpr std::size_t kMax = 40;
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < kMax; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    out += (c < 32 || c == 127) ? '?' : text[i];
  }
  if (text.size() > kMax) out += "...";
  return out;
}

}  // namespace

struct ListReader::Impl {
  static const char* kind_name(Kind kind) {
    switch (kind) {
      case Kind::kInteger:
        return "an integer";
      case Kind::kReal:
        return "a real number";
      case Kind::kText:
        return "a text";
    }
    return "a value";
  }

  static std::string field_name(const ListReader& r, std::string_view field) {
    std::string out(field);
    if (!r.record_name_.empty()) out += " of " + r.record_name_;
    return out;
  }

  static InputError error_at(const ListReader& r, int line, const std::string& text,
                             const std::string& field = {}) {
    const int shown_line = line < 1 ? 1 : line;
    return InputError("INPUT ERROR -- file \"" + r.file_name_ + "\", line " +
                          std::to_string(shown_line) + ": " + text,
                      r.file_name_, shown_line, field);
  }

  static InputError file_ends(const ListReader& r, const std::string& what) {
    return error_at(r, r.line_no_, "the file ends where " + what + " should be", what);
  }

  // "<field> should be <kind>; found "<token>"[, <why>]" at the token's line.
  static InputError wrong_value(const ListReader& r, std::string_view field, Kind kind,
                                const std::string& why = {}) {
    std::string text = field_name(r, field) + " should be " + kind_name(kind) + "; found \"" +
                       shown(r.token_) + "\"";
    if (!why.empty()) text += ", " + why;
    return error_at(r, r.token_line_, text, field_name(r, field));
  }

  // The next line of the file into line_ (its first kMaxLine characters);
  // false at the end of the file.
  static bool next_line(ListReader& r) {
    using traits = std::char_traits<char>;
    r.line_.clear();
    r.pos_ = 0;
    r.line_cut_ = false;
    std::streambuf* in = r.in_.good() ? r.in_.rdbuf() : nullptr;
    int c = in != nullptr ? in->sbumpc() : traits::eof();
    if (c == traits::eof()) {
      r.in_.setstate(std::ios::eofbit | std::ios::failbit);
      return false;
    }
    for (; c != traits::eof() && c != '\n'; c = in->sbumpc()) {
      if (r.line_.size() == kMaxLine) {
        // The rest of the line is skipped without being kept.
        r.line_cut_ = true;
        r.in_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        break;
      }
      r.line_.push_back(traits::to_char_type(c));
    }
    if (c == traits::eof()) r.in_.setstate(std::ios::eofbit);
    if (!r.line_cut_ && !r.line_.empty() && r.line_.back() == '\r') r.line_.pop_back();
    ++r.line_no_;
    r.have_line_ = true;
    return true;
  }

  // A scan has reached the end of the kept part of the line: if the line
  // went on, what follows was never read.
  static void check_not_cut(const ListReader& r) {
    if (!r.line_cut_) return;
    throw error_at(r, r.line_no_,
                   "the line is longer than " + std::to_string(kMaxLine) +
                       " characters and the record goes on beyond them");
  }

  // Position just past the unquoted value starting at from.
  static std::size_t value_end(const ListReader& r, std::size_t from) {
    while (from < r.line_.size() && !ends_value(r.line_[from])) ++from;
    if (from == r.line_.size()) check_not_cut(r);
    return from;
  }

  // Scans one value starting at pos_ (a quoted text for a text field, else a
  // word) into text; token_ gets it as written. Moves past it.
  static void scan_value(ListReader& r, Kind kind, std::string_view field, std::string& text) {
    const char quote = r.line_[r.pos_];
    if (kind != Kind::kText || (quote != '\'' && quote != '"')) {
      const std::size_t end = value_end(r, r.pos_);
      text = r.line_.substr(r.pos_, end - r.pos_);
      r.token_ += text;
      r.pos_ = end;
      return;
    }
    text.clear();
    r.token_ += quote;
    ++r.pos_;
    for (;;) {
      if (r.pos_ == r.line_.size()) {
        check_not_cut(r);
        if (!next_line(r)) return;  // left open at the end of the file: taken as it stands
        continue;                   // the line end itself is dropped
      }
      const char c = r.line_[r.pos_++];
      r.token_ += c;
      if (c != quote) {
        text += c;
      } else if (r.pos_ < r.line_.size() && r.line_[r.pos_] == quote) {
        text += quote;  // a doubled quote stands for one
        r.token_ += quote;
        ++r.pos_;
      } else {
        break;
      }
    }
    if (r.pos_ < r.line_.size() && !ends_value(r.line_[r.pos_])) {
      const std::size_t end = value_end(r, r.pos_);
      r.token_ += r.line_.substr(r.pos_, end - r.pos_);
      throw wrong_value(r, field, kind, "a quoted text not followed by a blank, comma or slash");
    }
  }

  // The next value of the record for a field of the given kind. Returns false
  // for a null value or after a slash (the field keeps its value).
  static bool next_value(ListReader& r, Kind kind, std::string_view field, std::string& text) {
    if (!r.record_open_) r.begin_record(r.record_name_);
    if (r.slash_seen_) return false;
    if (r.repeat_left_ > 0) {
      --r.repeat_left_;
      if (r.repeat_null_) return false;
      r.token_ = r.repeat_token_;
      r.token_line_ = r.repeat_line_;
      if (kind != r.repeat_kind_) {
        throw wrong_value(
            r, field, kind,
            std::string("a repeat that began in a field for ") + kind_name(r.repeat_kind_));
      }
      text = r.repeat_value_;
      return true;
    }
    if (!r.have_line_) {
      if (!next_line(r)) throw file_ends(r, field_name(r, field));
      r.gap_ = Gap::kStart;
    }
    for (;;) {
      while (r.pos_ < r.line_.size() && is_blank(r.line_[r.pos_])) ++r.pos_;
      if (r.pos_ == r.line_.size()) {
        check_not_cut(r);
        if (!next_line(r)) throw file_ends(r, field_name(r, field));
        if (r.gap_ != Gap::kComma) r.gap_ = Gap::kLineEnd;
        continue;
      }
      const char c = r.line_[r.pos_];
      if (c == '/') {
        r.slash_seen_ = true;
        return false;
      }
      if (c != ',' && c != ';') break;
      ++r.pos_;
      const bool after_line_end = r.gap_ == Gap::kLineEnd && c == ',';
      const bool separates = after_line_end || r.gap_ == Gap::kBlank;
      r.gap_ = after_line_end ? Gap::kLineEndComma : Gap::kComma;
      if (!separates) return false;
    }

    // A value, perhaps after a repeat count.
    r.token_.clear();
    r.token_line_ = r.line_no_;
    r.gap_ = Gap::kBlank;
    std::size_t star = r.pos_;
    while (star < r.line_.size() && is_digit(r.line_[star])) ++star;
    if (star == r.line_.size()) check_not_cut(r);
    if (star == r.pos_ || star == r.line_.size() || r.line_[star] != '*') {
      scan_value(r, kind, field, text);
      return true;
    }
    long long count = 0;
    for (std::size_t i = r.pos_; i < star; ++i) {
      count = count * 10 + (r.line_[i] - '0');
      if (count > INT_MAX) break;
    }
    r.token_ = r.line_.substr(r.pos_, star + 1 - r.pos_);
    r.pos_ = star + 1;
    if (count > INT_MAX || count == 0) {
      r.token_ += r.line_.substr(r.pos_, value_end(r, r.pos_) - r.pos_);
      throw wrong_value(r, field, kind,
                        count == 0 ? "a repeat count of zero"
                                   : "a repeat count beyond " + std::to_string(INT_MAX));
    }
    r.repeat_left_ = static_cast<int>(count) - 1;
    if (r.pos_ == r.line_.size() || ends_value(r.line_[r.pos_])) {
      r.repeat_null_ = true;
      return false;
    }
    scan_value(r, kind, field, text);
    r.repeat_null_ = false;
    r.repeat_kind_ = kind;
    r.repeat_value_ = text;
    r.repeat_token_ = r.token_;
    r.repeat_line_ = r.token_line_;
    return true;
  }

  static int to_int(const ListReader& r, const std::string& text, std::string_view field) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++i;
    if (i == text.size()) throw wrong_value(r, field, Kind::kInteger);
    long long magnitude = 0;
    for (; i < text.size(); ++i) {
      if (!is_digit(text[i])) throw wrong_value(r, field, Kind::kInteger);
      if (magnitude <= 1LL + INT_MAX) magnitude = magnitude * 10 + (text[i] - '0');
    }
    if (magnitude > (negative ? 1LL + INT_MAX : INT_MAX)) {
      throw wrong_value(
          r, field, Kind::kInteger,
          "beyond the integer range " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX));
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
  }

  // Reals: [sign] digits [. [digits]] or [sign] . digits, then an optional
  // exponent: a letter E, D or Q with an optional sign, or a sign alone,
  // followed by digits (1.5E3, 1.5D+3, 1.5+3).
  static double to_real(const ListReader& r, const std::string& text, std::string_view field) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    const bool negative = n > 0 && text[0] == '-';
    if (n > 0 && (text[0] == '+' || text[0] == '-')) ++i;
    std::string digits;  // of the mantissa, without its decimal point
    long long exponent = 0;
    bool any_digit = false;
    for (; i < n && is_digit(text[i]); ++i) {
      digits += text[i];
      any_digit = true;
    }
    if (i < n && text[i] == '.') {
      for (++i; i < n && is_digit(text[i]); ++i) {
        digits += text[i];
        --exponent;
        any_digit = true;
      }
    }
    if (!any_digit) throw wrong_value(r, field, Kind::kReal);
    if (i < n) {
      const char c = text[i];
      const bool letter = c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q';
      if (!letter && c != '+' && c != '-') throw wrong_value(r, field, Kind::kReal);
      if (letter) ++i;
      bool exponent_negative = false;
      if (i < n && (text[i] == '+' || text[i] == '-')) exponent_negative = text[i++] == '-';
      if (i == n) throw wrong_value(r, field, Kind::kReal);
      long long e = 0;
      for (; i < n; ++i) {
        if (!is_digit(text[i])) throw wrong_value(r, field, Kind::kReal);
        if (e < 1000000) e = e * 10 + (text[i] - '0');
      }
      exponent += exponent_negative ? -e : e;
    }
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return negative ? -0.0 : 0.0;
    digits.erase(0, first);
    // The value is 0.<digits> times ten to the power magnitude.
    const long long magnitude = exponent + static_cast<long long>(digits.size());
    const double zero = negative ? -0.0 : 0.0;
    const char* const too_large = "beyond the largest real number";
    if (magnitude > 400) throw wrong_value(r, field, Kind::kReal, too_large);
    if (magnitude < -400) return zero;
    // Up to 15 digits and a power of ten up to 10^22 both are exact doubles:
    // one rounded multiplication or division gives the nearest double, the
    // value the general conversion below finds (the fields of the scratch
    // texts and nearly every input value are of this kind).
    static constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (digits.size() <= 15 && exponent >= -22 && exponent <= 22) {
      std::uint64_t whole = 0;
      for (const char c : digits) whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
      const double m = static_cast<double>(whole);
      const double power =
          kExactPowers[static_cast<std::size_t>(exponent < 0 ? -exponent : exponent)];
      const double value = exponent < 0 ? m / power : m * power;
      return negative ? -value : value;
    }
    const std::string normal = digits + "e" + std::to_string(exponent);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
      if (magnitude > 0) throw wrong_value(r, field, Kind::kReal, too_large);
      return zero;
    }
    if (ec != std::errc() || !std::isfinite(value)) {
      throw wrong_value(r, field, Kind::kReal, too_large);
    }
    return negative ? -value : value;
  }
};

ListReader::ListReader(std::istream& in, std::string file_name)
    : in_(in), file_name_(std::move(file_name)) {}

std::string ListReader::read_line(std::string_view what) {
  std::string line;
  if (!try_read_line(line)) throw Impl::file_ends(*this, std::string(what));
  return line;
}

bool ListReader::try_read_line(std::string& line) {
  if (record_open_) end_record();
  have_line_ = false;
  if (!Impl::next_line(*this)) return false;
  have_line_ = false;  // the line is taken whole: the next record begins after it
  line = line_;
  return true;
}

void ListReader::begin_record(std::string_view record_name) {
  if (record_open_) end_record();
  record_name_ = std::string(record_name);
  record_open_ = true;
  have_line_ = false;
  slash_seen_ = false;
  repeat_left_ = 0;
  gap_ = Gap::kStart;
}

void ListReader::read(int& value, std::string_view field) {
  std::string text;
  if (Impl::next_value(*this, Kind::kInteger, field, text)) {
    value = Impl::to_int(*this, text, field);
  }
}

void ListReader::read(double& value, std::string_view field) {
  std::string text;
  if (Impl::next_value(*this, Kind::kReal, field, text)) {
    const double v = Impl::to_real(*this, text, field);
    const double magnitude = std::fabs(v);
    if (magnitude > largest_real_ || (magnitude != 0.0 && magnitude < smallest_real_)) {
      char range[64];
      std::snprintf(range, sizeof range, "%.1E to %.1E", smallest_real_, largest_real_);
      throw Impl::wrong_value(
          *this, field, Kind::kReal,
          std::string("outside the magnitudes the analysis can represent (") + range + ")");
    }
    value = v;
  }
}

void ListReader::read_text(std::string& value, std::string_view field, std::size_t width) {
  std::string text;
  if (!Impl::next_value(*this, Kind::kText, field, text)) return;
  text.resize(width, ' ');
  value = std::move(text);
}

void ListReader::end_record() {
  // The rest of the record's last line is not read.
  record_open_ = false;
  have_line_ = false;
  slash_seen_ = false;
  repeat_left_ = 0;
}

}  // namespace kestra
