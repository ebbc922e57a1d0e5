// Free-format (list-directed) records of the input data file.
//
// A record begins on a new line and takes as many values as it has fields.
// Values are separated by blanks, commas or line ends, so a record may run
// over several lines; whatever follows the record's last value on its line is
// ignored and the next record begins on the next line. r*v repeats a value
// r times, r* gives r null values; a null value (nothing between two commas)
// and the fields after a slash keep what they held before the record was read.
// Reals take every usual form (1, 1., .5, 1.E3, 1.0D-3); integers have no
// decimal point. Texts are one word or any text between apostrophes or
// quotation marks (a doubled quote inside stands for one).
//
// Every failure throws kestra::InputError with a message that names the file,
// the line, the field expected (for example "NWS of the first control
// record") and what was found.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

namespace kestra {

class ListReader {
 public:
  // file_name is used in messages only.
  ListReader(std::istream& in, std::string file_name);

  // A record read by columns (a title): the next whole line, without its line
  // end (a trailing carriage return is dropped). Throws at the end of the file.
  std::string read_line(std::string_view what);

  // The same, but returns false at the end of the file instead of throwing.
  bool try_read_line(std::string& line);

  // Reals of a magnitude beyond `largest`, or not zero and below `smallest`,
  // are refused like a value that is not a number (the message names the
  // field and the range). By default every finite double is taken.
  void limit_reals(double smallest, double largest) {
    smallest_real_ = smallest;
    largest_real_ = largest;
  }

  // One list-directed record: begin_record, one read per field, end_record.
  // record_name is used in messages ("the first control record").
  void begin_record(std::string_view record_name);
  void read(int& value, std::string_view field);
  void read(double& value, std::string_view field);
  // A text value, stored left-justified and blank-padded to width characters
  // (cut to width when longer).
  void read_text(std::string& value, std::string_view field, std::size_t width = 80);
  void end_record();

  // Line number (from 1) of the line read last; 0 before the first.
  int line_number() const { return line_no_; }
  const std::string& file_name() const { return file_name_; }

 private:
  struct Impl;  // the scanning and conversion helpers (list_reader.cpp)
  enum class Kind : unsigned char { kInteger, kReal, kText };
  // What lies between the last value (or the start of the record) and the next
  // character: it decides whether a comma there is a separator or a null value.
  enum class Gap : unsigned char {
    kStart,         // start of the record, still on its first line
    kLineEnd,       // a line end (after blanks or blank lines) since the last value
    kLineEndComma,  // a line end, then a comma, since the last value
    kBlank,         // only blanks since the last value, on its line
    kComma,         // a comma (or semicolon) after the last value
  };

  std::istream& in_;
  std::string file_name_;
  int line_no_ = 0;
  // State of the record being read.
  std::string line_;        // current line, without its line end
  std::size_t pos_ = 0;     // next character of line_
  bool have_line_ = false;  // line_ belongs to the current record
  bool record_open_ = false;
  bool slash_seen_ = false;  // a slash ended the record: remaining fields keep their values
  Gap gap_ = Gap::kStart;
  int repeat_left_ = 0;                // values left in an r*v or r* repeat
  bool repeat_null_ = false;           // the repeat is r* (null values)
  Kind repeat_kind_ = Kind::kInteger;  // kind of the field where an r*v began
  std::string repeat_value_;           // the repeated value (a text already without its quotes)
  std::string repeat_token_;           // the repeat as written ("3*0"), for messages
  int repeat_line_ = 0;
  std::string token_;  // the value being converted as written, for messages
  int token_line_ = 0;
  std::string record_name_;
  double smallest_real_ = 0.0;
  double largest_real_ = 1.7976931348623157e308;
  // The longest line kept: see kMaxLine in list_reader.cpp.
  bool line_cut_ = false;  // line_ holds only the start of a longer line
};

}  // namespace kestra
