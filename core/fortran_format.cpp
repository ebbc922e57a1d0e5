// Fixed-layout number fields of the report, plot file and iteration log.
//
// A real field is built in three steps: the exact decimal expansion of the
// binary value, rounding to the digits the field keeps (to nearest, an exact
// tie going to the even digit, as the Fortran runtime's printf does), and the
// layout of the field with its blanks, sign, optional leading zero and
// exponent.
//
// Layout rules of the gfortran runtime kept here:
//   - a negative value, or negative zero, keeps its minus sign even when it
//     rounds to zero (-0.001 in F5.2 is "-0.00");
//   - in Fw.d and Ew.d the zero before the decimal point is dropped when the
//     field is exactly one character too narrow for it (0.5 in F3.2 is ".50"),
//     but never when no digit would be left (0.4 in F1.0 is "*");
//   - the scaled form 1PEw.d has no optional zero (0.0 in 1PE8.3 is asterisks);
//   - infinity prints as "Infinity" when the field holds it, else "Inf", with
//     the minus sign counted; NaN prints as "NaN"; fields narrower than three
//     characters print asterisks.
//
// Choices of this module where the Fortran runtime has no answer (its format
// would be rejected or its result undefined):
//   - a field width w < 1 gives an empty field;
//   - Ew.0 and 1PEw.0 print w asterisks (the runtime stops on them);
//   - a negative number of decimals counts as zero decimals;
//   - nint of NaN is 0 (as gfortran returns) and a value outside the int
//     range saturates at the nearest int limit;
//   - number_field of NaN prints NaN as its scaled exponent form would.
#include "core/fortran_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>

namespace kestra::fmt {
namespace {

// Significant digits that hold the exact decimal expansion of any double
// (the longest, for subnormal values, has 767).
constexpr int kExactDigits = 780;

// |value| = 0.digits x 10^point. Zero has no digits. The first digit is never
// zero and trailing zeros are dropped.
struct Decimal {
  std::string digits;
  int point = 0;
};

Decimal exact_decimal(double magnitude) {
  Decimal dec;
  if (magnitude == 0.0) return dec;
  std::array<char, kExactDigits + 16> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                 std::chars_format::scientific, kExactDigits - 1);
  // The text is d.ddd...de+XX (or e-XX).
  const std::string_view text(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  const std::size_t e = text.find('e');
  dec.digits.push_back(text[0]);
  dec.digits.append(text.substr(2, e - 2));
  dec.digits.erase(dec.digits.find_last_not_of('0') + 1);
  int exponent = 0;
  std::from_chars(text.data() + e + 2, text.data() + text.size(), exponent);
  if (text[e + 1] == '-') exponent = -exponent;
  dec.point = exponent + 1;
  return dec;
}

// The first n (>= 0) digits of dec rounded to nearest, an exact tie going to
// the even digit. The result has n digits, or n + 1 when the rounding carried
// into a new leading digit (9.9996 kept to four digits is 10000).
std::string rounded(const Decimal& dec, int n) {
  const std::size_t keep = static_cast<std::size_t>(n);
  std::string kept = dec.digits.substr(0, keep);
  kept.resize(keep, '0');
  if (keep >= dec.digits.size()) return kept;
  const char next = dec.digits[keep];
  bool up = next > '5';
  if (next == '5') {
    const bool beyond_half = dec.digits.find_first_not_of('0', keep + 1) != std::string::npos;
    up = beyond_half || (keep > 0 && (kept[keep - 1] - '0') % 2 == 1);
  }
  if (!up) return kept;
  for (std::size_t i = keep; i-- > 0;) {
    if (kept[i] != '9') {
      ++kept[i];
      return kept;
    }
    kept[i] = '0';
  }
  kept.insert(kept.begin(), '1');
  return kept;
}

std::string stars(int w) { return std::string(static_cast<std::size_t>(w), '*'); }

std::string right_justified(std::string_view text, int w) {
  std::string out(static_cast<std::size_t>(w) - text.size(), ' ');
  out.append(text);
  return out;
}

// Places sign and body in w characters. When zero_optional the body starts
// with a "0" that may be left out if that is what makes the field fit.
std::string place(bool negative, std::string_view body, bool zero_optional, int w) {
  const std::size_t width = static_cast<std::size_t>(w);
  const std::size_t sign = negative ? 1 : 0;
  if (zero_optional && sign + body.size() == width + 1) body.remove_prefix(1);
  if (sign + body.size() > width) return stars(w);
  std::string out(width - sign - body.size(), ' ');
  if (negative) out.push_back('-');
  out.append(body);
  return out;
}

// Infinity and NaN in a real field of any form.
std::string non_finite(double value, int w) {
  if (w < 3) return stars(w);
  if (std::isnan(value)) return right_justified("NaN", w);
  const bool negative = std::signbit(value);
  const int sign = negative ? 1 : 0;
  if (w >= 8 + sign) return right_justified(negative ? "-Infinity" : "Infinity", w);
  if (w >= 3 + sign) return right_justified(negative ? "-Inf" : "Inf", w);
  return stars(w);
}

// The four exponent characters: E+dd / E-dd, or +ddd / -ddd from 100 on.
// Beyond three digits (no double gets there) the field cannot be written.
bool exponent_text(int exponent, std::string& out) {
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude > 999) return false;
  if (magnitude <= 99) out.push_back('E');
  out.push_back(exponent < 0 ? '-' : '+');
  if (magnitude > 99) out.push_back(static_cast<char>('0' + magnitude / 100));
  out.push_back(static_cast<char>('0' + magnitude / 10 % 10));
  out.push_back(static_cast<char>('0' + magnitude % 10));
  return true;
}

// Mantissa digits and exponent of an exponent form keeping `significant`
// digits, the exponent being that of 0.ddd (the fractional form).
struct Mantissa {
  std::string digits;
  int exponent = 0;
};

Mantissa mantissa(double value, int significant) {
  Mantissa m;
  const Decimal dec = exact_decimal(std::fabs(value));
  if (dec.digits.empty()) {
    m.digits.assign(static_cast<std::size_t>(significant), '0');
    m.exponent = 0;
    return m;
  }
  m.digits = rounded(dec, significant);
  m.exponent = dec.point;
  if (m.digits.size() > static_cast<std::size_t>(significant)) {
    m.digits.pop_back();
    ++m.exponent;
  }
  return m;
}

// The digits of |value| rounded to d decimals, as the integer |value| x 10^d
// (empty for zero).
std::string fixed_digits(double value, int d) {
  const Decimal dec = exact_decimal(std::fabs(value));
  if (dec.digits.empty()) return {};
  const long keep = static_cast<long>(dec.point) + d;
  if (keep < 0) return {};
  return rounded(dec, static_cast<int>(keep));
}

// The single-precision power the Fortran runtime computes for REAL**INTEGER
// (binary powering with a final reciprocal for a negative power).
float power_of(float x, int m) {
  unsigned n = m < 0 ? 0u - static_cast<unsigned>(m) : static_cast<unsigned>(m);
  float y = (n % 2 != 0) ? x : 1.0f;
  while ((n >>= 1) != 0) {
    x = x * x;
    if (n % 2 != 0) y = y * x;
  }
  return m < 0 ? 1.0f / y : y;
}

// List-directed field of a double: width 25, 17 significant digits.
constexpr int kListWidth = 25;
constexpr int kListDigits = 17;
constexpr int kListFixedWidth = 20;  // the fixed form, then five blanks

std::string list_real(double value) {
  if (!std::isfinite(value)) return non_finite(value, kListWidth);
  const bool negative = std::signbit(value);
  Mantissa m = mantissa(value, kListDigits);
  if (m.digits.front() == '0') m.exponent = 1;  // zero reads as 0.000...
  std::string body;
  if (m.exponent >= 0 && m.exponent <= kListDigits) {
    // Fixed form for 0.1 <= |v| < 1e17, decimals after the leading digits.
    const std::size_t before = static_cast<std::size_t>(m.exponent);
    body = before == 0 ? "0" : m.digits.substr(0, before);
    body += '.';
    body += m.digits.substr(before);
    return place(negative, body, false, kListFixedWidth) + std::string(5, ' ');
  }
  body.push_back(m.digits[0]);
  body.push_back('.');
  body.append(m.digits, 1);
  body.push_back('E');
  const int exponent = m.exponent - 1;
  body.push_back(exponent < 0 ? '-' : '+');
  const int magnitude = exponent < 0 ? -exponent : exponent;
  body.push_back(static_cast<char>('0' + magnitude / 100));
  body.push_back(static_cast<char>('0' + magnitude / 10 % 10));
  body.push_back(static_cast<char>('0' + magnitude % 10));
  return place(negative, body, false, kListWidth);
}

}  // namespace

std::string I(std::int64_t value, int w) {
  if (w < 1) return {};
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::array<char, 24> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude);
  const std::string_view digits(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  return place(negative, digits, false, w);
}

std::string F(double value, int w, int d) {
  if (w < 1) return {};
  if (!std::isfinite(value)) return non_finite(value, w);
  if (d < 0) d = 0;
  const std::string digits = fixed_digits(value, d);
  const std::size_t decimals = static_cast<std::size_t>(d);
  std::string body;
  if (digits.size() <= decimals) {
    body = "0.";
    body.append(decimals - digits.size(), '0');
    body += digits;
  } else {
    body = digits.substr(0, digits.size() - decimals);
    body += '.';
    body.append(digits, digits.size() - decimals);
  }
  const bool zero_optional = digits.size() <= decimals && d > 0;
  return place(std::signbit(value), body, zero_optional, w);
}

std::string E(double value, int w, int d) {
  if (w < 1) return {};
  if (!std::isfinite(value)) return non_finite(value, w);
  if (d < 1) return stars(w);
  const Mantissa m = mantissa(value, d);
  std::string body = "0.";
  body += m.digits;
  if (!exponent_text(m.exponent, body)) return stars(w);
  return place(std::signbit(value), body, true, w);
}

std::string PE(double value, int w, int d) {
  if (w < 1) return {};
  if (!std::isfinite(value)) return non_finite(value, w);
  if (d < 1) return stars(w);
  const Mantissa m = mantissa(value, d + 1);
  std::string body;
  body.push_back(m.digits[0]);
  body.push_back('.');
  body.append(m.digits, 1);
  const int exponent = m.digits[0] == '0' ? 0 : m.exponent - 1;
  if (!exponent_text(exponent, body)) return stars(w);
  return place(std::signbit(value), body, false, w);
}

std::string A(std::string_view text, int w) {
  if (w < 1) return {};
  const std::size_t width = static_cast<std::size_t>(w);
  if (text.size() >= width) return std::string(text.substr(0, width));
  return right_justified(text, w);
}

std::string number_field(double value, int w, int d) {
  const double s = std::fabs(value);
  if (value == 0.0 || s < 1e-50) return F(0.0, w, d);
  if (std::isnan(s)) return PE(value, w, d);
  // The limits are single precision, as the report helpers always had them;
  // 0.0001 with five decimals therefore stays above the lower limit.
  const double lo = static_cast<double>(power_of(10.0f, 1 - d));
  const double hi = static_cast<double>(power_of(10.0f, d));
  if (s <= lo || s >= hi) return PE(value, w, d);
  const double lg = std::log10(s);
  long k = static_cast<long>(lg);  // |lg| < 400 here: s is finite and non-zero
  if (lg < 0.0) --k;
  const long decimals = d - k;
  if (decimals > static_cast<long>(d) + 2) return PE(value, w, d);
  return F(value, w, static_cast<int>(decimals));
}

ListRecord& ListRecord::operator<<(int value) {
  text_ += ' ';
  text_ += I(value, 11);
  return *this;
}

ListRecord& ListRecord::operator<<(double value) {
  text_ += ' ';
  text_ += list_real(value);
  return *this;
}

int nint(double value) {
  if (std::isnan(value)) return 0;
  const double r = std::round(value);
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(r);
}

}  // namespace kestra::fmt
