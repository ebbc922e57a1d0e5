// Fixed-layout number fields of the report, plot file and iteration log.
//
// Every number that the engine writes goes through this module, so that the
// text is the same, character for character, as the Fortran edit descriptors
// that describe the report layout:
//   Iw      integer, right-justified
//   Fw.d    fixed point with d decimals
//   Ew.d    fractional exponent form 0.dddE+xx
//   1PEw.d  scaled exponent form d.dddE+xx
// Exponents take four characters: the letter E, a sign and two digits, or a
// sign and three digits when the exponent needs three (1.000+120). A value
// that does not fit its field prints as w asterisks. Rounding is to the
// nearest decimal of the exact binary value, as gfortran prints it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestra::fmt {

// Iw: integer right-justified in w characters; asterisks when it does not fit.
std::string I(std::int64_t value, int w);

// Fw.d: fixed point, d decimals, right-justified in w characters.
std::string F(double value, int w, int d);

// Ew.d: fractional exponent form (0.12340E+03), right-justified.
std::string E(double value, int w, int d);

// 1PEw.d: scaled exponent form (1.234E+02), right-justified.
std::string PE(double value, int w, int d);

// Aw: a text in w characters: its first w characters when longer, else
// right-justified with leading blanks.
std::string A(std::string_view text, int w);

// The adaptive number field of the report helpers: fixed notation whose
// decimals follow the magnitude of the value, or the scaled exponent form
// with d decimals for very large or very small magnitudes; zero (or a
// magnitude below 1e-50) prints as zero with d decimals.
std::string number_field(double value, int w, int d);

// Free-format (list-directed) output as the Fortran runtime writes it: each
// item is appended to a record in the layout gfortran uses for a WRITE(u,*)
// of default integers and double-precision reals.
class ListRecord {
 public:
  ListRecord& operator<<(int value);
  ListRecord& operator<<(double value);
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

// The value a list-directed read takes from an Ew.d field wide enough for
// it: the exact binary value rounded to d significant decimal digits, then
// the nearest double to that decimal. It is the value a scratch text in
// this layout reads back to, found without writing and scanning the text.
// Returns false (read_back untouched) where this short way cannot vouch for
// the result: a value that is not finite or lies beyond about 1e-15 to 1e25
// in magnitude, or more than fifteen digits; the caller then goes through
// the text.
bool E_read_back(double value, int d, double& read_back);

// Nearest integer with halves rounded away from zero (Fortran NINT).
int nint(double value);

}  // namespace kestra::fmt
