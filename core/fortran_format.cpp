// Fixed-layout number fields of the report, plot file and iteration log.
//
// A real field is built in two steps: the digits the field keeps, rounded
// from the exact binary value (to nearest, an exact tie going to the even
// digit, as the Fortran runtime's printf does) by std::to_chars at the
// field's own precision, and the layout of the field with its blanks, sign,
// optional leading zero and exponent.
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
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>

namespace kestra::fmt {
namespace {

// The digits of |value| rounded to `decimals` decimals in plain notation
// ("123.46", "0.50", "3" for no decimals). std::to_chars rounds the exact
// binary value to nearest, an exact tie going to the even digit, as the
// Fortran runtime does, without expanding the value to all its digits.
// The widest text is that of the largest double (309 digits before the
// point); the callers' decimals stay far below the room left here, and a
// larger request goes through a buffer of its own.
constexpr std::size_t kFixedRoom = 512;

template <class Use>
auto with_fixed_text(double magnitude, int decimals, Use use) {
  const std::size_t need = 312 + static_cast<std::size_t>(decimals);
  if (need <= kFixedRoom) {
    std::array<char, kFixedRoom> buf;
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                   std::chars_format::fixed, decimals);
    return use(std::string_view(buf.data(), static_cast<std::size_t>(res.ptr - buf.data())));
  }
  std::string buf(need, '\0');
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                 std::chars_format::fixed, decimals);
  return use(std::string_view(buf.data(), static_cast<std::size_t>(res.ptr - buf.data())));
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

// The powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactPower = 22;

// 128-bit integers (a GCC and Clang extension).
__extension__ typedef unsigned __int128 Wide;

// 10^k as a 128-bit integer, k from 0 to 38.
Wide power_of_ten(int k) {
  Wide x = 1;
  for (int i = 0; i < k; ++i) x *= 10;
  return x;
}

// The powers of ten up to 10^22 (whose products with a 53-bit significand
// and the largest binary scales below stay within 128 bits).
struct TenPowers {
  Wide v[kLargestExactPower + 1];
  TenPowers() {
    for (int k = 0; k <= kLargestExactPower; ++k) v[k] = power_of_ten(k);
  }
};
const TenPowers kTen;

// A positive finite magnitude rounded to `digits` significant decimal
// digits (at most 19): the digits as the integer kept
// (10^(digits-1) <= kept < 10^digits) and the decimal exponent of the first
// of them. The magnitude is its 53-bit significand times a power of two;
// scaled by a power of ten it is a quotient of two 128-bit integers, so the
// digits and the part dropped are exact and the rounding is to nearest with
// a tie to the even digit, as std::to_chars rounds the exact binary value.
// False where the integers would not fit (magnitudes beyond about 1e-18 to
// 1e22, subnormals): the caller then rounds through std::to_chars.
bool round_wide(double magnitude, int digits, std::uint64_t& kept, int& exponent) {
  if (digits < 1 || digits > 19) return false;
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0 || biased >= 0x7ff) return false;
  const std::uint64_t significand =
      (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int binary = biased - 1075;  // magnitude = significand x 2^binary
  // A lower bound of the decimal exponent of the first digit, at most one
  // below it.
  int e = static_cast<int>(std::floor((biased - 1023) * 0.30102999566398120));
  const Wide low = kTen.v[digits - 1];
  const Wide high = kTen.v[digits];
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int p = digits - 1 - e;  // the scale: magnitude x 10^p
    if (p > kLargestExactPower || p < -kLargestExactPower) return false;
    // magnitude x 10^p = num / den, with num < 2^128 and den < 2^126 (so
    // that twice the remainder fits).
    Wide num = significand;  // below 2^53; x 10^22 stays below 2^127
    Wide q = 0, rem = 0, den = 1;
    if (p >= 0) {
      num *= kTen.v[p];
      if (binary >= 0) {
        if (binary >= 127 || (num >> (127 - binary)) != 0) return false;
        q = num << binary;  // a whole number: nothing dropped
      } else {
        const int shift = -binary;
        if (shift > 125) return false;
        den = Wide{1} << shift;
        q = num >> shift;
        rem = num & (den - 1);
      }
    } else {
      den = kTen.v[-p];  // below 2^74
      if (binary >= 0) {
        if (binary > 74) return false;
        num <<= binary;
      } else {
        if (-binary > 51) return false;
        den <<= -binary;
      }
      q = num / den;
      rem = num % den;
    }
    if (q >= high) {
      ++e;
      continue;
    }
    if (q < low) {
      --e;
      continue;
    }
    const Wide twice = rem * 2;
    if (twice > den || (twice == den && (q & 1) != 0)) ++q;
    if (q == high) {  // 9.99996 to five digits: 10.000
      q = low;
      ++e;
    }
    kept = static_cast<std::uint64_t>(q);
    exponent = e;
    return true;
  }
  return false;
}

// The same rounding through std::to_chars, which rounds the exact binary
// value (a tie to the even digit) at any precision; for up to 17 digits.
bool round_exact(double magnitude, int digits, std::uint64_t& kept, int& exponent) {
  if (digits < 1 || digits > 17) return false;
  std::array<char, 48> buf;
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                 std::chars_format::scientific, digits - 1);
  const std::string_view text(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  const std::size_t e = text.find('e');
  std::uint64_t k = 0;
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] != '.') k = k * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  int x = 0;
  std::from_chars(text.data() + e + 2, text.data() + text.size(), x);
  kept = k;
  exponent = text[e + 1] == '-' ? -x : x;
  return true;
}

Mantissa mantissa(double value, int significant) {
  Mantissa m;
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) {
    m.digits.assign(static_cast<std::size_t>(significant), '0');
    m.exponent = 0;
    return m;
  }
  std::uint64_t kept = 0;
  int leading = 0;
  if (round_wide(magnitude, significant, kept, leading)) {
    m.digits.assign(static_cast<std::size_t>(significant), '0');
    for (std::size_t i = m.digits.size(); i-- > 0; kept /= 10) {
      m.digits[i] = static_cast<char>('0' + kept % 10);
    }
    m.exponent = leading + 1;
    return m;
  }
  // d.ddde+XX with significant digits, rounded from the exact binary value
  // (a carry such as 9.9996 -> 1.000e+01 is already in the text).
  const std::size_t need = 16 + static_cast<std::size_t>(significant);
  std::array<char, 64> small;
  std::string large;
  char* first = small.data();
  char* last = small.data() + small.size();
  if (need > small.size()) {
    large.assign(need, '\0');
    first = large.data();
    last = large.data() + large.size();
  }
  const auto res =
      std::to_chars(first, last, magnitude, std::chars_format::scientific, significant - 1);
  const std::string_view text(first, static_cast<std::size_t>(res.ptr - first));
  const std::size_t e = text.find('e');
  m.digits.reserve(static_cast<std::size_t>(significant));
  m.digits.push_back(text[0]);
  if (e > 2) m.digits.append(text.substr(2, e - 2));
  int exponent = 0;
  std::from_chars(text.data() + e + 2, text.data() + text.size(), exponent);
  if (text[e + 1] == '-') exponent = -exponent;
  m.exponent = exponent + 1;
  return m;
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
  // The body is built in place: at most 17 digits, a point and a
  // five-character exponent.
  std::array<char, 32> body;
  std::size_t n = 0;
  const bool fixed = m.exponent >= 0 && m.exponent <= kListDigits;
  if (fixed) {
    // Fixed form for 0.1 <= |v| < 1e17, decimals after the leading digits.
    const auto before = static_cast<std::size_t>(m.exponent);
    if (before == 0) body[n++] = '0';
    for (std::size_t i = 0; i < before; ++i) body[n++] = m.digits[i];
    body[n++] = '.';
    for (std::size_t i = before; i < m.digits.size(); ++i) body[n++] = m.digits[i];
  } else {
    body[n++] = m.digits[0];
    body[n++] = '.';
    for (std::size_t i = 1; i < m.digits.size(); ++i) body[n++] = m.digits[i];
    body[n++] = 'E';
    const int exponent = m.exponent - 1;
    body[n++] = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    body[n++] = static_cast<char>('0' + magnitude / 100);
    body[n++] = static_cast<char>('0' + magnitude / 10 % 10);
    body[n++] = static_cast<char>('0' + magnitude % 10);
  }
  const std::string_view text(body.data(), n);
  if (!fixed) return place(negative, text, false, kListWidth);
  // The fixed form in 20 characters, then five blanks.
  const std::size_t sign = negative ? 1 : 0;
  if (sign + n > static_cast<std::size_t>(kListFixedWidth)) {
    return stars(kListFixedWidth) + std::string(5, ' ');
  }
  std::string out;
  out.reserve(static_cast<std::size_t>(kListWidth));
  out.append(static_cast<std::size_t>(kListFixedWidth) - sign - n, ' ');
  if (negative) out.push_back('-');
  out.append(text);
  out.append(5, ' ');
  return out;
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
  const bool negative = std::signbit(value);
  return with_fixed_text(std::fabs(value), d, [&](std::string_view digits) {
    // The zero before the point is optional only for a value below one with
    // decimals after the point.
    const bool zero_optional = d > 0 && digits[0] == '0';
    if (d > 0) return place(negative, digits, zero_optional, w);
    std::string body(digits);
    body.push_back('.');
    return place(negative, body, false, w);
  });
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

bool E_read_back(double value, int d, double& read_back) {
  // Up to 15 digits the kept digits are an exact double.
  if (!std::isfinite(value) || d < 1 || d > 15) return false;
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) {  // 0.00000E+00 reads as a zero of the same sign
    read_back = negative ? -0.0 : 0.0;
    return true;
  }
  std::uint64_t kept = 0;
  int first = 0;
  if (!round_wide(magnitude, d, kept, first) && !round_exact(magnitude, d, kept, first)) {
    return false;
  }
  // The text reads as kept x 10^scale; kept and the power are exact, so one
  // rounded operation gives the nearest double, as the reader's conversion
  // does.
  const int scale = first - (d - 1);
  if (scale > kLargestExactPower || scale < -kLargestExactPower) return false;
  const double k = static_cast<double>(kept);
  const double x = scale >= 0 ? k * kExactPowers[scale] : k / kExactPowers[-scale];
  read_back = negative ? -x : x;
  return true;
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
