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

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

namespace kestra::fmt {
namespace {

// 128-bit integers (a GCC and Clang extension).
__extension__ typedef unsigned __int128 Wide;

// The powers of ten that a double holds exactly.
constexpr int kLargestExactPower = 22;
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The same powers as 128-bit integers: their products with a 53-bit
// significand stay below 2^127.
constexpr std::array<Wide, kLargestExactPower + 1> kTen = [] {
  std::array<Wide, kLargestExactPower + 1> v{};
  Wide x = 1;
  for (auto& p : v) {
    p = x;
    x *= 10;
  }
  return v;
}();

// The smallest double not below 10^-j, j from 1 to 22: a double reaches
// 10^-j exactly when it is at least this one. No negative power of ten is a
// double, so it is the nearest double to 10^-j or the next one up, told
// apart by comparing the exact integers significand x 10^j and 2^-exponent.
constexpr std::array<double, kLargestExactPower + 1> kTenthsFloor = [] {
  std::array<double, kLargestExactPower + 1> v{};
  v[0] = 1.0;
  for (int j = 1; j <= kLargestExactPower; ++j) {
    const double t = 1.0 / kExactPowers[j];  // the nearest double to 10^-j
    const auto bits = std::bit_cast<std::uint64_t>(t);
    const Wide significand = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = 1075 - static_cast<int>(bits >> 52);  // t = significand / 2^shift
    const bool below = significand * kTen[static_cast<std::size_t>(j)] < (Wide{1} << shift);
    v[static_cast<std::size_t>(j)] = below ? std::bit_cast<double>(bits + 1) : t;
  }
  return v;
}();

// A double as significand x 2^binary. Zero, subnormal and non-finite
// magnitudes have no such form here.
struct Binary {
  std::uint64_t significand = 0;
  int binary = 0;
  int biased = 0;  // the stored exponent, 1023 for [1, 2)
};

bool normal_parts(double magnitude, Binary& b) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  b.biased = static_cast<int>(bits >> 52);
  if (b.biased == 0 || b.biased >= 0x7ff) return false;
  b.significand = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  b.binary = b.biased - 1075;
  return true;
}

// The exact quotient and remainder of magnitude x 10^p = num / den, with
// den < 2^126 so that twice the remainder fits. False where the integers
// would not fit (|p| beyond 22, magnitudes far from 1).
bool scaled(const Binary& b, int p, Wide& q, Wide& rem, Wide& den) {
  if (p > kLargestExactPower || p < -kLargestExactPower) return false;
  if (p >= 0) {
    const Wide num = Wide{b.significand} * kTen[static_cast<std::size_t>(p)];
    if (b.binary >= 0) {
      if (b.binary >= 127 || (num >> (127 - b.binary)) != 0) return false;
      q = num << b.binary;  // a whole number: nothing dropped
      rem = 0;
      den = 1;
      return true;
    }
    const int shift = -b.binary;
    if (shift > 125) return false;
    den = Wide{1} << shift;
    q = num >> shift;
    rem = num & (den - 1);
    return true;
  }
  Wide num = b.significand;
  den = kTen[static_cast<std::size_t>(-p)];  // below 2^74
  if (b.binary >= 0) {
    if (b.binary > 74) return false;
    num <<= b.binary;
  } else {
    if (-b.binary > 51) return false;
    den <<= -b.binary;
  }
  // Values of a few significant digits above 10^digits (forces, moments)
  // fit 64 bits, where the division is a single instruction.
  if ((num >> 64) == 0 && (den >> 64) == 0) {
    const auto n = static_cast<std::uint64_t>(num);
    const auto d = static_cast<std::uint64_t>(den);
    q = n / d;
    rem = n % d;
  } else {
    q = num / den;
    rem = num % den;
  }
  return true;
}

// To nearest, an exact tie going to the even integer.
Wide rounded(Wide q, Wide rem, Wide den) {
  const Wide twice = rem * 2;
  return (twice > den || (twice == den && (q & 1) != 0)) ? q + 1 : q;
}

// The decimal exponent of the first digit of a normal magnitude:
// floor(log10(magnitude)), exact wherever the threshold power of ten is in
// the tables, else possibly one low.
int first_digit_exponent(double magnitude, int biased) {
  // floor(log10(2^k)) for the magnitude's power of two, in integers
  // (78913 / 2^18 is log10(2) closely enough for every exponent of a
  // double); the magnitude is below 2^(k+1), so its exponent is this or the
  // next one.
  const int e = ((biased - 1023) * 78913) >> 18;
  const int next = e + 1;
  if (next >= 0 && next <= kLargestExactPower) {
    return magnitude >= kExactPowers[next] ? next : e;
  }
  if (next < 0 && next >= -kLargestExactPower) {
    return magnitude >= kTenthsFloor[static_cast<std::size_t>(-next)] ? next : e;
  }
  return e;
}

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
  Binary b;
  if (!normal_parts(magnitude, b)) return false;
  int e = first_digit_exponent(magnitude, b.biased);
  const Wide low = kTen[static_cast<std::size_t>(digits - 1)];
  const Wide high = kTen[static_cast<std::size_t>(digits)];
  // One pass where the exponent is exact; a second one corrects it beyond
  // the tables.
  for (int attempt = 0; attempt < 3; ++attempt) {
    Wide q = 0, rem = 0, den = 1;
    if (!scaled(b, digits - 1 - e, q, rem, den)) return false;
    if (q >= high) {
      ++e;
      continue;
    }
    if (q < low) {
      --e;
      continue;
    }
    q = rounded(q, rem, den);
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

// Writes the `count` decimal digits of n, leading zeros included, ending
// just before `end`.
void write_digits(std::uint64_t n, char* end, int count) {
  for (int i = 0; i < count; ++i, n /= 10) *--end = static_cast<char>('0' + n % 10);
}

// The mantissa of an exponent form keeping `significant` digits of
// |value|: writes the digits at `out` and returns the exponent of the
// fractional form 0.ddd (0 for a zero).
int mantissa(double magnitude, int significant, char* out) {
  const auto count = static_cast<std::size_t>(significant);
  if (magnitude == 0.0) {
    std::fill_n(out, count, '0');
    return 0;
  }
  std::uint64_t kept = 0;
  int leading = 0;
  if (round_wide(magnitude, significant, kept, leading)) {
    write_digits(kept, out + count, significant);
    return leading + 1;
  }
  // d.ddde+XX with significant digits, rounded from the exact binary value
  // (a carry such as 9.9996 -> 1.000e+01 is already in the text).
  const std::size_t need = 16 + count;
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
  out[0] = text[0];
  if (e > 2) std::copy(text.data() + 2, text.data() + e, out + 1);
  int exponent = 0;
  std::from_chars(text.data() + e + 2, text.data() + text.size(), exponent);
  if (text[e + 1] == '-') exponent = -exponent;
  return exponent + 1;
}

// |value| rounded to `decimals` decimals, as a whole number of units of
// 10^-decimals, exactly and with a tie to the even unit. False where it
// would take more than 19 digits or the integers would not fit: the caller
// then rounds through std::to_chars.
bool fixed_units(double magnitude, int decimals, std::uint64_t& units) {
  if (magnitude == 0.0) {
    units = 0;
    return true;
  }
  if (decimals > kLargestExactPower) return false;
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  // Below 2^-75 (subnormals too) even 10^22 times the magnitude stays below
  // one half: no digit is kept and nothing rounds up.
  if ((bits >> 52) < 1023 - 75) {
    units = 0;
    return true;
  }
  Binary b;
  if (!normal_parts(magnitude, b)) return false;
  Wide q = 0, rem = 0, den = 1;
  if (!scaled(b, decimals, q, rem, den)) return false;
  q = rounded(q, rem, den);
  if (q >= kTen[19]) return false;
  units = static_cast<std::uint64_t>(q);
  return true;
}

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
  std::string out(static_cast<std::size_t>(w), ' ');
  text.copy(out.data() + out.size() - text.size(), text.size());
  return out;
}

// Appends sign and body in w characters. When zero_optional the body starts
// with a "0" that may be left out if that is what makes the field fit.
void append_placed(std::string& out, bool negative, std::string_view body, bool zero_optional,
                   int w) {
  const std::size_t width = static_cast<std::size_t>(w);
  const std::size_t sign = negative ? 1 : 0;
  if (zero_optional && sign + body.size() == width + 1) body.remove_prefix(1);
  if (sign + body.size() > width) {
    out.append(width, '*');
    return;
  }
  out.append(width - sign - body.size(), ' ');
  if (negative) out.push_back('-');
  out.append(body);
}

std::string place(bool negative, std::string_view body, bool zero_optional, int w) {
  const std::size_t width = static_cast<std::size_t>(w);
  const std::size_t sign = negative ? 1 : 0;
  if (zero_optional && sign + body.size() == width + 1) body.remove_prefix(1);
  // One string, blank-filled at its width, then sign and body at its end;
  // every return gives back `out`, so it is built where the caller keeps it.
  std::string out;
  if (sign + body.size() > width) {
    out.assign(width, '*');
    return out;
  }
  out.assign(width, ' ');
  char* p = out.data() + (width - sign - body.size());
  if (negative) *p++ = '-';
  body.copy(p, body.size());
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

// The four exponent characters at `out`: E+dd / E-dd, or +ddd / -ddd from
// 100 on. Beyond three digits (no double gets there) the field cannot be
// written.
bool exponent_text(int exponent, char* out) {
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude > 999) return false;
  if (magnitude <= 99) *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  if (magnitude > 99) *out++ = static_cast<char>('0' + magnitude / 100);
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out = static_cast<char>('0' + magnitude % 10);
  return true;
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

void append_list_real(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += non_finite(value, kListWidth);
    return;
  }
  const bool negative = std::signbit(value);
  std::array<char, kListDigits> digits;
  int exponent = mantissa(std::fabs(value), kListDigits, digits.data());
  if (digits[0] == '0') exponent = 1;  // zero reads as 0.000...
  // The body is built in place: at most 17 digits, a point and a
  // five-character exponent.
  std::array<char, 32> body;
  std::size_t n = 0;
  const bool fixed = exponent >= 0 && exponent <= kListDigits;
  if (fixed) {
    // Fixed form for 0.1 <= |v| < 1e17, decimals after the leading digits.
    const auto before = static_cast<std::size_t>(exponent);
    if (before == 0) body[n++] = '0';
    for (std::size_t i = 0; i < before; ++i) body[n++] = digits[i];
    body[n++] = '.';
    for (std::size_t i = before; i < digits.size(); ++i) body[n++] = digits[i];
  } else {
    body[n++] = digits[0];
    body[n++] = '.';
    for (std::size_t i = 1; i < digits.size(); ++i) body[n++] = digits[i];
    body[n++] = 'E';
    const int scaled_exponent = exponent - 1;
    body[n++] = scaled_exponent < 0 ? '-' : '+';
    const int magnitude = scaled_exponent < 0 ? -scaled_exponent : scaled_exponent;
    body[n++] = static_cast<char>('0' + magnitude / 100);
    body[n++] = static_cast<char>('0' + magnitude / 10 % 10);
    body[n++] = static_cast<char>('0' + magnitude % 10);
  }
  const std::string_view text(body.data(), n);
  if (!fixed) {
    append_placed(out, negative, text, false, kListWidth);
    return;
  }
  // The fixed form in 20 characters, then five blanks.
  const std::size_t sign = negative ? 1 : 0;
  if (sign + n > static_cast<std::size_t>(kListFixedWidth)) {
    out.append(static_cast<std::size_t>(kListFixedWidth), '*');
  } else {
    out.append(static_cast<std::size_t>(kListFixedWidth) - sign - n, ' ');
    if (negative) out.push_back('-');
    out.append(text);
  }
  out.append(5, ' ');
}

// An exponent form in w characters: the sign, then "0." and d digits (Ew.d,
// whose zero may be left out) or a digit, "." and d digits (1PEw.d), then
// the four exponent characters. The length of the body does not depend on
// the digits, so a field too narrow for it is known before any rounding.
std::string exponent_field(double value, int w, int d, bool scaled_form) {
  const bool negative = std::signbit(value);
  const std::size_t width = static_cast<std::size_t>(w);
  const std::size_t sign = negative ? 1 : 0;
  std::size_t body = static_cast<std::size_t>(d) + 6;
  if (!scaled_form && sign + body == width + 1) --body;  // 0.ddd loses its zero
  // Every return gives back `out`, so that it is built in the caller's
  // string and never moved.
  std::string out;
  if (sign + body > width) {
    out.assign(width, '*');
    return out;
  }
  out.assign(width, ' ');
  char* p = out.data() + (width - body - sign);
  if (negative) *p++ = '-';
  const double magnitude = std::fabs(value);
  int exponent = 0;
  if (scaled_form) {
    // d + 1 digits written one place to the right, the first then moved
    // before the point.
    exponent = mantissa(magnitude, d + 1, p + 1);
    p[0] = p[1];
    p[1] = '.';
    exponent = p[0] == '0' ? 0 : exponent - 1;
    p += d + 2;
  } else {
    if (body == static_cast<std::size_t>(d) + 6) *p++ = '0';
    *p++ = '.';
    exponent = mantissa(magnitude, d, p);
    p += d;
  }
  if (!exponent_text(exponent, p)) out.assign(width, '*');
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
  const double magnitude = std::fabs(value);
  std::uint64_t units = 0;
  if (fixed_units(magnitude, d, units)) {
    // The units' digits from the last, the point before the last d of them,
    // and at least one digit before the point ("0.05", "0.").
    std::array<char, 48> body;
    char* const end = body.data() + body.size();
    char* p = end;
    for (int i = 0; i < d; ++i, units /= 10) *--p = static_cast<char>('0' + units % 10);
    *--p = '.';
    do {
      *--p = static_cast<char>('0' + units % 10);
      units /= 10;
    } while (units != 0);
    const std::string_view text(p, static_cast<std::size_t>(end - p));
    return place(negative, text, d > 0 && text[0] == '0', w);
  }
  return with_fixed_text(magnitude, d, [&](std::string_view digits) {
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
  return exponent_field(value, w, d, false);
}

std::string PE(double value, int w, int d) {
  if (w < 1) return {};
  if (!std::isfinite(value)) return non_finite(value, w);
  if (d < 1) return stars(w);
  return exponent_field(value, w, d, true);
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
  append_list_real(text_, value);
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
