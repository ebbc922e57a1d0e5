// The reader of free-format records of the input data file. The expected
// values of the tables are what gfortran's list-directed READ reads from the
// same inputs: tests/gen/list_reader_gen.sh makes the tables (it needs
// gfortran; these tests do not).
#include "input/list_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/errors.h"

namespace kestra::input {
namespace {

using Value = std::variant<int, double, std::string>;

Value I(long long v) { return static_cast<int>(v); }
Value R(double v) { return v; }
Value T(const char* text) { return std::string(text); }  // a text field, blank-padded
Value L(const char* text) { return std::string(text); }  // a title line

// A file read record by record. shapes: one per record, "L" for a title line,
// else a letter per field: i integer, r real, t text of 8 characters, w text
// of 80 characters.
struct ReadCase {
  const char* name;
  const char* input;
  std::vector<std::string> shapes;
  std::vector<std::vector<Value>> records;  // the values after each record
};

// A file whose last record is refused; message follows the file name.
struct ErrorCase {
  const char* name;
  const char* input;
  std::vector<std::string> shapes;
  const char* message;
};

// BEGIN GENERATED
// Made by tests/gen/list_reader_gen.sh with GNU Fortran (Debian 12.2.0-14+deb12u1) 12.2.0.
const ReadCase kReadCases[] = {
    // Separators, and records over several lines
    {"blanks_commas_tabs", "1,2\t3 ,  4\n", {"iiii"},
     {{I(1), I(2), I(3), I(4)}}},
    {"record_over_lines", "1\n\n   \n2\n3\n", {"iii"},
     {{I(1), I(2), I(3)}}},
    {"blank_lines_before_record", "\n\n5 6\n", {"ii"},
     {{I(5), I(6)}}},
    {"rest_of_line_ignored", "1 2 3 4\n9 8\n", {"ii", "i"},
     {{I(1), I(2)},
      {I(9)}}},
    {"comma_after_last_value", "1 2,\n3\n", {"ii", "i"},
     {{I(1), I(2)},
      {I(3)}}},
    {"windows_line_ends", "1 2\r\n  title  \r\n3\r\n", {"ii", "L", "i"},
     {{I(1), I(2)},
      {L("  title  ")},
      {I(3)}}},
    {"lone_carriage_return_is_blank", "1\r2\n", {"ii"},
     {{I(1), I(2)}}},
    // Null values
    {"null_between_commas", "1,,3 , ,5\n", {"iiiii"},
     {{I(1), I(92), I(3), I(94), I(5)}}},
    {"null_at_record_start", ",5\n", {"ii"},
     {{I(91), I(5)}}},
    {"null_at_record_start_after_blanks", "  ,5\n", {"ii"},
     {{I(91), I(5)}}},
    {"comma_after_blank_first_line_separates", "\n,5\n7\n", {"ii"},
     {{I(5), I(7)}}},
    {"comma_line_end_comma_is_null", "1 2,\n,4\n", {"iiii"},
     {{I(1), I(2), I(93), I(4)}}},
    {"comma_blank_line_comma_is_null", "1 2,\n\n,4\n", {"iiii"},
     {{I(1), I(2), I(93), I(4)}}},
    {"comma_after_line_end_separates", "1 2\n,4\n", {"iii"},
     {{I(1), I(2), I(4)}}},
    {"commas_ending_lines_after_line_end_separate", "1\n,\n,2\n", {"ii"},
     {{I(1), I(2)}}},
    {"second_comma_after_line_end_is_null", "1\n,\n,,2\n", {"iii"},
     {{I(1), I(92), I(2)}}},
    {"nulls_in_every_kind", ",,,2.5\n", {"irtr"},
     {{I(91), R(2.2500000000000000E+000), T("old     "), R(2.5000000000000000E+000)}}},
    {"semicolons_as_commas", "1;2;;4\n", {"iiii"},
     {{I(1), I(2), I(93), I(4)}}},
    {"semicolon_after_blanks_separates", "1 2 ;4\n", {"iii"},
     {{I(1), I(2), I(4)}}},
    {"semicolon_after_line_end_is_null", "1 2\n;4\n", {"iiii"},
     {{I(1), I(2), I(93), I(4)}}},
    // A slash ends the record
    {"slash_keeps_remaining_fields", "1 2 /5\n9\n", {"iiii", "i"},
     {{I(1), I(2), I(93), I(94)},
      {I(9)}}},
    {"slash_right_after_value", "1/\n", {"iri"},
     {{I(1), R(2.2500000000000000E+000), I(93)}}},
    {"slash_after_comma", "1,/\n", {"iii"},
     {{I(1), I(92), I(93)}}},
    {"slash_on_next_line", "1\n/\n", {"iii"},
     {{I(1), I(92), I(93)}}},
    {"slash_then_blank_at_line_start", "1\n/ 5 6\n", {"iii"},
     {{I(1), I(92), I(93)}}},
    {"slash_after_last_value", "1 2 /\n", {"ii"},
     {{I(1), I(2)}}},
    {"slash_at_record_start", "/\n", {"rr"},
     {{R(1.2500000000000000E+000), R(2.2500000000000000E+000)}}},
    // Repeats
    {"repeat_value", "3*0 5\n", {"iiii"},
     {{I(0), I(0), I(0), I(5)}}},
    {"repeat_over_line_end", "2*7\n8\n", {"iii"},
     {{I(7), I(7), I(8)}}},
    {"repeat_nulls", "1 2* 4\n", {"iiii"},
     {{I(1), I(92), I(93), I(4)}}},
    {"repeat_nulls_then_comma", "2*,5\n", {"iii"},
     {{I(91), I(92), I(5)}}},
    {"repeat_nulls_fill_record", "1 3*\n", {"iiii"},
     {{I(1), I(92), I(93), I(94)}}},
    {"repeat_nulls_then_slash", "2*/\n", {"iii"},
     {{I(91), I(92), I(93)}}},
    {"repeat_reals", "2*1.5D2 -3\n", {"rrr"},
     {{R(1.5000000000000000E+002), R(1.5000000000000000E+002), R(-3.0000000000000000E+000)}}},
    {"repeat_whole_number_in_real_fields", "2*5\n", {"rr"},
     {{R(5.0000000000000000E+000), R(5.0000000000000000E+000)}}},
    {"repeat_texts", "2*'x y' z\n", {"ttt"},
     {{T("x y     "), T("x y     "), T("z       ")}}},
    {"repeat_left_over_is_discarded", "3*7\n9\n", {"ii", "i"},
     {{I(7), I(7)},
      {I(9)}}},
    {"repeat_count_leading_zero", "03*5\n", {"ii"},
     {{I(5), I(5)}}},
    // Integers
    {"integer_forms", "+5 -5 0 -0 007\n", {"iiiii"},
     {{I(5), I(-5), I(0), I(0), I(7)}}},
    {"integer_limits", "2147483647 -2147483648\n", {"ii"},
     {{I(2147483647), I(-2147483648)}}},
    {"integer_long_leading_zeros", "00000000000000000000000002147483647\n", {"i"},
     {{I(2147483647)}}},
    // Reals
    {"real_forms", "1 1. .5 -1.5 +2 -.5\n", {"rrrrrr"},
     {{R(1.0000000000000000E+000), R(1.0000000000000000E+000), R(5.0000000000000000E-001),
       R(-1.5000000000000000E+000), R(2.0000000000000000E+000), R(-5.0000000000000000E-001)}}},
    {"real_exponents", "1.E3 1e-3 1.0D-3 1.0d+3 +.5e1 1.5q3 5.e1\n", {"rrrrrrr"},
     {{R(1.0000000000000000E+003), R(1.0000000000000000E-003), R(1.0000000000000000E-003),
       R(1.0000000000000000E+003), R(5.0000000000000000E+000), R(1.5000000000000000E+003),
       R(5.0000000000000000E+001)}}},
    {"real_exponent_without_letter", "1.0+3 1.0-3 .5-1\n", {"rrr"},
     {{R(1.0000000000000000E+003), R(1.0000000000000000E-003), R(5.0000000000000003E-002)}}},
    {"real_rounding", "0.1 0.3 123456789.123456789 1.7976931348623157e308\n", {"rrrr"},
     {{R(1.0000000000000001E-001), R(2.9999999999999999E-001), R(1.2345678912345679E+008),
       R(1.7976931348623157E+308)}}},
    {"real_many_digits_and_zero", "00001.5000000000000000000000000001 -0\n", {"rr"},
     {{R(1.5000000000000000E+000), R(-0.0000000000000000E+000)}}},
    {"real_underflow", "1e-320 5e-324 1e-400 -1e-400\n", {"rrrr"},
     {{R(9.9998886718268301E-321), R(4.9406564584124654E-324), R(0.0000000000000000E+000),
       R(-0.0000000000000000E+000)}}},
    {"real_blank_ends_value", "1.5 e3\n", {"r"},
     {{R(1.5000000000000000E+000)}}},
    // Texts
    {"text_words", "ab'cd e\"f 12ab\n", {"ttt"},
     {{T("ab'cd   "), T("e\"f     "), T("12ab    ")}}},
    {"text_numbers_as_words", "1.5 -2 2.5e3\n", {"ttt"},
     {{T("1.5     "), T("-2      "), T("2.5e3   ")}}},
    {"text_quoted", "'it''s' \"say \"\"hi\"\"\" 'a\"b'\n", {"ttt"},
     {{T("it's    "), T("say \"hi\""), T("a\"b     ")}}},
    {"text_empty_quoted", "'' x\n", {"tt"},
     {{T("        "), T("x       ")}}},
    {"text_cut_to_width", "'abcdefghijkl' abcdefghijkl\n", {"tt"},
     {{T("abcdefgh"), T("abcdefgh")}}},
    {"text_word_ends_at_comma_slash", "ab,cd/ef\n", {"ttt"},
     {{T("ab      "), T("cd      "), T("old     ")}}},
    {"text_word_ends_at_tab_semicolon", "ab\tcd;ef\n", {"ttt"},
     {{T("ab      "), T("cd      "), T("ef      ")}}},
    {"text_quoted_keeps_blanks_tabs", "'a b\tc',\"d\"\n", {"tt"},
     {{T("a b\tc   "), T("d       ")}}},
    {"text_quoted_over_lines", "'ab\ncd' 5\n", {"ti"},
     {{T("abcd    "), I(5)}}},
    {"text_doubled_quote_before_line_end", "'ab''\ncd'\n", {"t"},
     {{T("ab'cd   ")}}},
    {"text_quoted_then_line", "'ab'\n'cd'\n", {"t", "L"},
     {{T("ab      ")},
      {L("'cd'")}}},
    {"text_open_at_end_of_file", "'ab\n", {"t"},
     {{T("ab      ")}}},
    {"text_wide", "'Sheet pile wall, anchored' B\n", {"ww"},
     {{T("Sheet pile wall, anchored                                                       "),
       T("B                                                                               ")}}},
    // Title lines
    {"title_after_record_skips_rest", "1 2 extra\ntitle\n", {"ii", "L"},
     {{I(1), I(2)},
      {L("title")}}},
    {"title_after_slash", "1 /rest\nT\n", {"ii", "L"},
     {{I(1), I(92)},
      {L("T")}}},
    {"title_keeps_blanks_and_tabs", "  Wall A\t 1  \n1 2\n", {"L", "ii"},
     {{L("  Wall A\t 1  ")},
      {I(1), I(2)}}},
    {"title_then_record", "1\n2\n3\n", {"L", "ii"},
     {{L("1")},
      {I(2), I(3)}}},
    {"title_last_line_without_line_end", "x\ny", {"L", "L"},
     {{L("x")},
      {L("y")}}},
};
const ErrorCase kErrorCases[] = {
    // Wrong kind of value
    // gfortran: Bad integer for item 1 in list input
    {"integer_found_real", "2.5\n", {"i"},
     "line 1: F1 of record 1 should be an integer; found \"2.5\""},
    // gfortran: Bad integer for item 1 in list input
    {"integer_found_exponent", "5e3\n", {"i"},
     "line 1: F1 of record 1 should be an integer; found \"5e3\""},
    // gfortran: Bad integer for item 2 in list input
    {"integer_found_word", "1\nabc\n", {"ii"},
     "line 2: F2 of record 1 should be an integer; found \"abc\""},
    // gfortran: Bad integer for item 1 in list input
    {"integer_found_quoted", "'5'\n", {"i"},
     "line 1: F1 of record 1 should be an integer; found \"'5'\""},
    // gfortran: Bad integer for item 1 in list input
    {"integer_sign_alone", "- 5\n", {"i"},
     "line 1: F1 of record 1 should be an integer; found \"-\""},
    // gfortran: Bad integer for item 1 in list input
    {"integer_sign_inside", "1+3\n", {"i"},
     "line 1: F1 of record 1 should be an integer; found \"1+3\""},
    // gfortran: Bad real number in item 2 of list input
    {"real_found_word", "1 abc\n", {"rr"},
     "line 1: F2 of record 1 should be a real number; found \"abc\""},
    // gfortran: Bad real number in item 1 of list input
    {"real_exponent_without_digits", "1.5E\n", {"r"},
     "line 1: F1 of record 1 should be a real number; found \"1.5E\""},
    // gfortran: Bad real number in item 1 of list input
    {"real_exponent_sign_only", "1.5d+\n", {"r"},
     "line 1: F1 of record 1 should be a real number; found \"1.5d+\""},
    // gfortran: Bad real number in item 1 of list input
    {"real_two_points", "1.5.3\n", {"r"},
     "line 1: F1 of record 1 should be a real number; found \"1.5.3\""},
    // gfortran: Error during floating point read
    {"real_point_alone", ".\n", {"r"},
     "line 1: F1 of record 1 should be a real number; found \".\""},
    // gfortran: Bad real number in item 1 of list input
    {"real_letter_after", "1.5x\n", {"r"},
     "line 1: F1 of record 1 should be a real number; found \"1.5x\""},
    // gfortran: Bad real number in item 1 of list input
    {"real_quote_after", "1.5'\n", {"r"},
     "line 1: F1 of record 1 should be a real number; found \"1.5'\""},
    // gfortran: Bad real number in item 1 of list input
    {"real_second_exponent", "1.5e3+2\n", {"r"},
     "line 1: F1 of record 1 should be a real number; found \"1.5e3+2\""},
    // gfortran: Bad real number in item 1 of list input
    {"real_star_after_real", "1.5*2\n", {"r"},
     "line 1: F1 of record 1 should be a real number; found \"1.5*2\""},
    // gfortran: Invalid string input in item 1
    {"text_quoted_then_more", "'ab'cd 5\n", {"ti"},
     "line 1: F1 of record 1 should be a text; found \"'ab'cd\", a quoted text not followed by a "
     "blank, comma or slash"},
    // Numbers out of range
    // gfortran: Integer overflow while reading item 1
    {"integer_too_large", "2147483648\n", {"i"},
     "line 1: F1 of record 1 should be an integer; found \"2147483648\", beyond the integer range "
     "-2147483648 to 2147483647"},
    // gfortran: Integer overflow while reading item 1
    {"integer_too_small", "-2147483649\n", {"i"},
     "line 1: F1 of record 1 should be an integer; found \"-2147483649\", beyond the integer "
     "range -2147483648 to 2147483647"},
    // gfortran: Integer overflow while reading item 1
    {"integer_many_digits", "99999999999999999999\n", {"i"},
     "line 1: F1 of record 1 should be an integer; found \"99999999999999999999\", beyond the "
     "integer range -2147483648 to 2147483647"},
    // Bad repeats
    // gfortran: Zero repeat count in item 1 of list input
    {"repeat_count_zero", "0*5\n", {"ii"},
     "line 1: F1 of record 1 should be an integer; found \"0*5\", a repeat count of zero"},
    // gfortran: Repeat count overflow in item 1 of list input
    {"repeat_count_too_large", "2147483648*1\n", {"i"},
     "line 1: F1 of record 1 should be an integer; found \"2147483648*1\", a repeat count beyond "
     "2147483647"},
    // gfortran: Bad integer for item 1 in list input
    {"repeat_count_signed", "+3*5\n", {"ii"},
     "line 1: F1 of record 1 should be an integer; found \"+3*5\""},
    // gfortran: Bad integer for item 1 in list input
    {"repeat_without_count", "*5\n", {"ii"},
     "line 1: F1 of record 1 should be an integer; found \"*5\""},
    // gfortran: Bad integer for item 2 in list input
    {"repeat_count_apart", "3 *5\n", {"ii"},
     "line 1: F2 of record 1 should be an integer; found \"*5\""},
    // gfortran: Bad integer for item 1 in list input
    {"repeat_of_bad_value", "2*abc\n", {"ii"},
     "line 1: F1 of record 1 should be an integer; found \"2*abc\""},
    // gfortran: Read type INTEGER where REAL was expected for item 2
    {"repeat_integer_into_real", "2*5\n", {"ir"},
     "line 1: F2 of record 1 should be a real number; found \"2*5\", a repeat that began in a "
     "field for an integer"},
    // gfortran: Read type REAL where INTEGER was expected for item 3
    {"repeat_real_into_integer", "1\n2*5\n", {"iri"},
     "line 2: F3 of record 1 should be an integer; found \"2*5\", a repeat that began in a field "
     "for a real number"},
    // gfortran: Read type INTEGER where CHARACTER was expected for item 2
    {"repeat_integer_into_text", "2*5\n", {"it"},
     "line 1: F2 of record 1 should be a text; found \"2*5\", a repeat that began in a field for "
     "an integer"},
    // The file ends inside a record
    // gfortran: End of file
    {"end_of_empty_file", "", {"i"},
     "line 1: the file ends where F1 of record 1 should be"},
    // gfortran: End of file
    {"end_inside_record", "1 2\n", {"iii"},
     "line 1: the file ends where F3 of record 1 should be"},
    // gfortran: End of file
    {"end_after_comma", "1,\n", {"ii"},
     "line 1: the file ends where F2 of record 1 should be"},
    // gfortran: End of file
    {"end_after_blank_lines", "1\n2\n\n\n", {"iii"},
     "line 4: the file ends where F3 of record 1 should be"},
    // gfortran: End of file
    {"end_without_line_end", "5", {"ii"},
     "line 1: the file ends where F2 of record 1 should be"},
    // gfortran: End of file
    {"end_comma_after_line_end_not_null", "1 2\n,4\n", {"iiii"},
     "line 2: the file ends where F4 of record 1 should be"},
    // gfortran: End of file
    {"end_before_next_record", "1 2\n", {"ii", "i"},
     "line 1: the file ends where F1 of record 2 should be"},
    // gfortran: End of file
    {"end_after_repeat_left_over", "3*7\n", {"ii", "i"},
     "line 1: the file ends where F1 of record 2 should be"},
    // gfortran: End of file
    {"end_before_title", "1 2\n", {"ii", "L"},
     "line 1: the file ends where the title of record 2 should be"},
    // gfortran: End of file
    {"end_inside_open_quote", "'ab\n5\n", {"ti"},
     "line 2: the file ends where F2 of record 1 should be"},
};
// END GENERATED

std::string show(const Value& value) {
  if (const int* i = std::get_if<int>(&value)) return "I(" + std::to_string(*i) + ")";
  if (const double* r = std::get_if<double>(&value)) {
    char text[40];
    std::snprintf(text, sizeof text, "R(%.17g)", *r);  // %.17g tells every double apart, -0 too
    return text;
  }
  return "T(\"" + std::get<std::string>(value) + "\")";
}

std::string show(const std::vector<Value>& record) {
  std::string out;
  for (const Value& value : record) out += show(value) + " ";
  return out;
}

// Reads record n (from 1) of the given shape. Before it is read, field k
// holds what the generator puts there (integer 90+k, real k+0.25, text
// "old"), so that fields a record leaves alone show.
std::vector<Value> read_record(ListReader& reader, const std::string& shape, int n) {
  const std::string record = "record " + std::to_string(n);
  if (shape == "L") return {reader.read_line("the title of " + record)};
  reader.begin_record(record);
  std::vector<Value> values;
  for (std::size_t k = 0; k < shape.size(); ++k) {
    const std::string field = "F" + std::to_string(k + 1);
    if (shape[k] == 'i') {
      int value = 90 + static_cast<int>(k + 1);
      reader.read(value, field);
      values.emplace_back(value);
    } else if (shape[k] == 'r') {
      double value = static_cast<double>(k + 1) + 0.25;
      reader.read(value, field);
      values.emplace_back(value);
    } else {
      const std::size_t width = shape[k] == 't' ? 8 : 80;
      std::string value = "old";
      value.resize(width, ' ');
      reader.read_text(value, field, width);
      values.emplace_back(value);
    }
  }
  reader.end_record();
  return values;
}

std::vector<std::vector<Value>> read_all(ListReader& reader,
                                         const std::vector<std::string>& shapes) {
  std::vector<std::vector<Value>> records;
  for (std::size_t n = 0; n < shapes.size(); ++n) {
    records.push_back(read_record(reader, shapes[n], static_cast<int>(n + 1)));
  }
  return records;
}

// The message of the InputError that reading throws ("" if none).
std::string error_reading(const std::string& input, const std::vector<std::string>& shapes) {
  std::istringstream in(input);
  ListReader reader(in, "wall.dat");
  try {
    read_all(reader, shapes);
  } catch (const InputError& e) {
    return e.what();
  }
  return "";
}

class ListReaderReads : public testing::TestWithParam<ReadCase> {};

TEST_P(ListReaderReads, AsGfortranReads) {
  const ReadCase& c = GetParam();
  std::istringstream in(c.input);
  ListReader reader(in, "wall.dat");
  const std::vector<std::vector<Value>> records = read_all(reader, c.shapes);
  ASSERT_EQ(records.size(), c.records.size());
  for (std::size_t n = 0; n < records.size(); ++n) {
    EXPECT_EQ(show(records[n]), show(c.records[n])) << "record " << n + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Gfortran, ListReaderReads, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& param) {
                           return std::string(param.param.name);
                         });

class ListReaderRefuses : public testing::TestWithParam<ErrorCase> {};

TEST_P(ListReaderRefuses, WhatGfortranRefuses) {
  const ErrorCase& c = GetParam();
  EXPECT_EQ(error_reading(c.input, c.shapes),
            std::string("INPUT ERROR -- file \"wall.dat\", ") + c.message);
}

INSTANTIATE_TEST_SUITE_P(Gfortran, ListReaderRefuses, testing::ValuesIn(kErrorCases),
                         [](const testing::TestParamInfo<ErrorCase>& param) {
                           return std::string(param.param.name);
                         });

// The messages as a user of the engine sees them, with the names the problem
// reader gives its records and fields.
TEST(ListReaderMessages, NameTheFileLineFieldAndRecord) {
  std::istringstream in("Anchored wall, 6 m cut\n12 2.5\n");
  ListReader reader(in, "wall.dat");
  EXPECT_EQ(reader.read_line("the title of the problem"), "Anchored wall, 6 m cut");
  int nws = 0;
  int nmat = 0;
  reader.begin_record("the first control record");
  reader.read(nws, "NWS");
  EXPECT_EQ(nws, 12);
  try {
    reader.read(nmat, "NMAT");
    ADD_FAILURE() << "2.5 read as an integer";
  } catch (const InputError& e) {
    EXPECT_STREQ(e.what(),
                 "INPUT ERROR -- file \"wall.dat\", line 2: NMAT of the first control record "
                 "should be an integer; found \"2.5\"");
  }
  reader.begin_record("the second control record");
  double dh = 0.0;
  try {
    reader.read(dh, "DH");
    ADD_FAILURE() << "read past the end of the file";
  } catch (const InputError& e) {
    EXPECT_STREQ(e.what(),
                 "INPUT ERROR -- file \"wall.dat\", line 2: the file ends where DH of the second "
                 "control record should be");
  }
}

TEST(ListReaderMessages, ShowAtMostFortyCharactersOfWhatWasFound) {
  EXPECT_EQ(error_reading("1234567890abcdefghij1234567890abcdefghijXYZ\n", {"i"}),
            "INPUT ERROR -- file \"wall.dat\", line 1: F1 of record 1 should be an integer; "
            "found \"1234567890abcdefghij1234567890abcdefghij...\"");
}

// gfortran reads these as Infinity or NaN (and ".*5" as 5); the engine
// refuses them, since no wall can be analysed with them.
TEST(ListReaderDepartsFromGfortran, RefusesNonFiniteReals) {
  const std::string prefix = "INPUT ERROR -- file \"wall.dat\", line 1: F1 of record 1 ";
  for (const char* text : {"1e400", "-1.8e308", "1.0D+99999999999"}) {
    EXPECT_EQ(error_reading(std::string(text) + "\n", {"r"}),
              prefix + "should be a real number; found \"" + text +
                  "\", beyond the largest real number");
  }
  for (const char* text : {"inf", "Infinity", "-Infinity", "NaN", "nan(1)", ".*5"}) {
    EXPECT_EQ(error_reading(std::string(text) + "\n", {"r"}),
              prefix + "should be a real number; found \"" + text + "\"");
  }
}

// Faults of gfortran 12 the engine does not copy: after a line end it reads
// the value right behind a slash ("1\n/5 6" gives 1, 5), and a slash or an r*
// that ends a file without a final line end gives it End of file. The engine
// reads each such file as gfortran reads the file beside it, which is in the
// tables above.
TEST(ListReaderDepartsFromGfortran, ReadsSlashesAndNullsByTheRules) {
  struct Pair {
    const char* input;
    const char* read_as;
    const char* shape;
  };
  for (const Pair& pair : {Pair{"1\n/5 6\n", "1\n/ 5 6\n", "iii"},
                           Pair{"1 2 /", "1 2 /\n", "ii"}, Pair{"1 3*", "1 3*\n", "iiii"}}) {
    std::istringstream in(pair.input);
    std::istringstream like(pair.read_as);
    ListReader reader(in, "wall.dat");
    ListReader other(like, "wall.dat");
    EXPECT_EQ(show(read_record(reader, pair.shape, 1)), show(read_record(other, pair.shape, 1)))
        << pair.input;
  }
}

TEST(ListReaderTryReadLine, ReadsLinesUntilTheEndOfTheFile) {
  std::istringstream in("1 2 rest\r\nTitle line\r\n\nlast");
  ListReader reader(in, "wall.dat");
  EXPECT_EQ(reader.line_number(), 0);
  int a = 0;
  int b = 0;
  reader.begin_record("the first record");
  reader.read(a, "A");
  reader.read(b, "B");
  reader.end_record();
  std::string line;
  ASSERT_TRUE(reader.try_read_line(line));
  EXPECT_EQ(line, "Title line");
  ASSERT_TRUE(reader.try_read_line(line));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(reader.try_read_line(line));
  EXPECT_EQ(line, "last");
  EXPECT_EQ(reader.line_number(), 4);
  EXPECT_FALSE(reader.try_read_line(line));
  EXPECT_FALSE(reader.try_read_line(line));
  EXPECT_EQ(line, "last");
}

// Whatever the bytes, reading ends in values or an InputError: nothing else
// is thrown and nothing is read out of bounds (run under the sanitizers).
TEST(ListReaderRobustness, AnyInputGivesValuesOrAnInputError) {
  const std::string alphabet = " \t\r\n\n,,;//**''\"\"0123456789..+-eEdDqxab";
  const std::vector<std::vector<std::string>> shapes = {
      {"irt", "L", "rr"}, {"t", "iiii"}, {"w", "L", "rtir"}, {"rrrrr"}};
  std::mt19937 random(20240611);
  for (int trial = 0; trial < 20000; ++trial) {
    std::string input(random() % 24, ' ');
    for (char& c : input) c = alphabet[random() % alphabet.size()];
    std::istringstream in(input);
    ListReader reader(in, "wall.dat");
    try {
      read_all(reader, shapes[trial % shapes.size()]);
    } catch (const InputError&) {
    } catch (const std::exception& e) {
      ADD_FAILURE() << "input \"" << input << "\": " << e.what();
    }
  }
}

}  // namespace
}  // namespace kestra::input
