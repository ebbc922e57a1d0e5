// The p-y curve records kept in memory: the values passed without a text
// must be bit for bit what the list-directed reader takes from the text the
// same records write, and whatever cannot be vouched for must go through
// that text.
#include "soil/curve_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/list_reader.h"
#include "core/model.h"
#include "core/text_out.h"

namespace kestra::soil {
namespace {

// The text of the records, written line by line as a scratch path gets it.
struct Streamed {
  std::string text;
  TextOut out;
  CurveFile records{&out};
  Streamed() { out.capture(&text); }
};

// The curves as a test builds them, fed to both kinds of CurveFile.
struct Curves {
  int count = 0;
  struct User {
    int station;
    std::vector<double> p, y;
  };
  struct Generated {
    double depth;
    FileForm form;
    double p[34], y[34];
  };
  std::vector<User> users;
  std::vector<Generated> generated;

  void feed(CurveFile& f) const {
    f.count(count);
    for (const User& u : users) {
      f.user_head(u.station, static_cast<int>(u.p.size()));
      for (std::size_t i = 0; i < u.p.size(); ++i)
        f.user_point(static_cast<int>(i) + 1, u.p[i], u.y[i]);
    }
    for (const Generated& g : generated) {
      f.generated_head(g.depth);
      for (int i = 0; i < 34; ++i) f.generated_point(i % 17 + 1, g.p[i], g.y[i], g.form);
    }
  }
};

// The text read back in the order the reading side takes it.
std::vector<double> read_text(const std::string& text, int users) {
  std::istringstream in(text);
  ListReader reader(in, "the p-y curves");
  std::vector<double> values;
  auto record = [&](int ints_first, int reals_after) {
    reader.begin_record("a record");
    for (int i = 0; i < ints_first; ++i) {
      int v = 0;
      reader.read(v, "an integer");
      values.push_back(v);
    }
    for (int i = 0; i < reals_after; ++i) {
      double v = 0.0;
      reader.read(v, "a real");
      values.push_back(v);
    }
    reader.end_record();
  };
  record(1, 0);
  const int count = static_cast<int>(values[0]);
  for (int k = 1; k <= count; ++k) {
    if (k <= users) {
      record(2, 0);
    } else {
      reader.begin_record("a generated header");
      double depth = 0.0;
      int n = 0;
      reader.read(depth, "the depth");
      reader.read(n, "the point count");
      reader.end_record();
      values.push_back(depth);
      values.push_back(n);
    }
    const int n = static_cast<int>(values.back());
    for (int i = 0; i < n; ++i) record(1, 2);
  }
  return values;
}

void expect_same_bits(const std::vector<double>& direct, const std::vector<double>& text,
                      const std::string& where) {
  ASSERT_EQ(direct.size(), text.size()) << where;
  for (std::size_t i = 0; i < direct.size(); ++i) {
    if (std::bit_cast<std::uint64_t>(direct[i]) != std::bit_cast<std::uint64_t>(text[i])) {
      ADD_FAILURE() << where << ", value " << i << ": " << std::hexfloat << direct[i] << " against "
                    << text[i];
      return;
    }
  }
}

// A p or y of a curve: ordinary magnitudes, decimal near-ties at the third
// and fourth digit, zeros of either sign, very small and very large values.
double random_value(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
  const double sign = (rng() & 1) != 0 ? -1.0 : 1.0;
  const double scale = std::pow(10.0, std::uniform_int_distribution<int>(-14, 23)(rng));
  double v = (1.0 + 9.0 * unit(rng)) * scale;
  if (kind <= 2) {  // a decimal tie at the last kept digit, as near as a double gets
    const int digits = kind == 0 ? 3 : 4;
    const double step = std::pow(10.0, std::floor(std::log10(v)) - digits + 1);
    v = (std::floor(v / step) + 0.5) * step;
  } else if (kind == 3) {
    v = 0.0;
  } else if (kind == 4) {
    v = 0.0625 * std::uniform_int_distribution<int>(0, 4000)(rng);  // binary ties
  }
  return sign * v;
}

TEST(CurveFile, KeptValuesAreWhatTheirTextReadsBackTo) {
  std::mt19937_64 rng(20261215);
  const FileForm forms[] = {FileForm::kStandard, FileForm::kFractional, FileForm::kRock};
  int direct_sets = 0;
  for (int set = 0; set < 400; ++set) {
    Curves c;
    const int users = std::uniform_int_distribution<int>(0, 3)(rng);
    const int generated = std::uniform_int_distribution<int>(0, 12)(rng);
    c.count = users + generated;
    for (int k = 0; k < users; ++k) {
      Curves::User u{std::uniform_int_distribution<int>(-3, 200)(rng), {}, {}};
      const int n = std::uniform_int_distribution<int>(1, kMaxCurvePoints)(rng);
      for (int i = 0; i < n; ++i) {
        u.p.push_back(random_value(rng));
        u.y.push_back(random_value(rng));
      }
      c.users.push_back(u);
    }
    for (int k = 0; k < generated; ++k) {
      Curves::Generated g{};
      g.depth = std::uniform_real_distribution<double>(0.0, 400.0)(rng) / 3.0;
      g.form = forms[std::uniform_int_distribution<int>(0, 2)(rng)];
      for (int i = 0; i < 34; ++i) {
        g.p[i] = random_value(rng);
        // The rock layout has no blank before y': its deflections are not
        // negative.
        g.y[i] = g.form == FileForm::kRock ? std::fabs(random_value(rng)) : random_value(rng);
      }
      c.generated.push_back(g);
    }
    const std::string where = "set " + std::to_string(set);

    CurveFile kept(nullptr);
    c.feed(kept);
    Streamed streamed;
    c.feed(streamed.records);
    // Where the values are not vouched for, the kept records become the very
    // text a scratch path gets.
    std::string rewritten;
    TextOut out;
    out.capture(&rewritten);
    kept.write_text(out);
    ASSERT_EQ(rewritten, streamed.text) << where;

    std::vector<double> direct;
    if (!kept.read_back_values(users, direct)) continue;  // a value beyond the exact scales
    ++direct_sets;
    expect_same_bits(direct, read_text(streamed.text, users), where);
  }
  EXPECT_GT(direct_sets, 200);  // the random magnitudes mostly lie within the exact scales
}

TEST(CurveFile, WhatCannotBeVouchedForGoesThroughTheText) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  auto one_curve = [](double p, double y, FileForm form) {
    Curves c;
    c.count = 1;
    Curves::Generated g{};
    g.depth = 2.5;
    g.form = form;
    for (int i = 0; i < 34; ++i) g.y[i] = g.p[i] = 0.01 * i;
    g.p[20] = p;
    g.y[20] = y;
    c.generated.push_back(g);
    return c;
  };
  struct Case {
    const char* what;
    Curves curves;
    int users;
  };
  Curves fewer = one_curve(1.0, 1.0, FileForm::kStandard);
  fewer.count = 2;  // a second curve counted but never written
  Curves too_many = one_curve(1.0, 1.0, FileForm::kStandard);
  too_many.count = kMaxCurves + 1;
  Curves empty_user;
  empty_user.count = 1;
  empty_user.users.push_back({3, {}, {}});
  Curves user_nan;
  user_nan.count = 1;
  user_nan.users.push_back({3, {kNaN}, {0.5}});
  const Case cases[] = {
      {"p not a number", one_curve(kNaN, 1.0, FileForm::kStandard), 0},
      {"y infinite", one_curve(1.0, kInf, FileForm::kFractional), 0},
      {"p beyond the exact scales", one_curve(3.0e30, 1.0, FileForm::kStandard), 0},
      {"y below them", one_curve(1.0, 2.0e-300, FileForm::kStandard), 0},
      {"rock: a negative y joins p", one_curve(1.0, -0.5, FileForm::kRock), 0},
      {"rock: so does -0", one_curve(1.0, -0.0, FileForm::kRock), 0},
      {"a counted curve missing", fewer, 0},
      {"more curves than the tables", too_many, 0},
      {"a user curve without points", empty_user, 1},
      {"a user curve value not a number", user_nan, 1},
      {"a user curve expected where a generated one lies", one_curve(1.0, 1.0, FileForm::kStandard),
       1},
  };
  for (const Case& c : cases) {
    CurveFile kept(nullptr);
    c.curves.feed(kept);
    std::vector<double> values;
    EXPECT_FALSE(kept.read_back_values(c.users, values)) << c.what;
  }
  // The same curve with ordinary values passes directly.
  CurveFile kept(nullptr);
  one_curve(-1.0, 0.5, FileForm::kFractional).feed(kept);
  std::vector<double> values;
  EXPECT_TRUE(kept.read_back_values(0, values));
}

}  // namespace
}  // namespace kestra::soil
