#include "soil/curve_file.h"

#include <cmath>
#include <cstddef>

#include "core/fortran_format.h"
#include "core/model.h"

namespace kestra::soil {

namespace {

constexpr int kGeneratedPoints = 34;  // two sides of 17 points

// The value a list-directed read takes from a list-directed real: its
// seventeen significant digits, converted to the nearest double, give back
// the value itself for every normal magnitude (zero keeps its sign). Far out
// on either side the text is read instead.
bool list_read_back(double value, double& read_back) {
  const double magnitude = std::fabs(value);
  if (!(magnitude == 0.0 || (magnitude >= 1e-300 && magnitude <= 1e300))) return false;
  read_back = value;
  return true;
}

// p' and y' of a point record as they read back: 1PE10.3 keeps four
// significant digits, E10.3 three. In the rock layout a y' with a minus sign
// fills its field and joins p' into one word, which the reader refuses: that
// is left to the text.
bool point_read_back(double p, double y, FileForm form, double& p_back, double& y_back) {
  if (form == FileForm::kRock && std::signbit(y)) return false;
  const int digits = form == FileForm::kFractional ? 3 : 4;
  return fmt::E_read_back(p, digits, p_back) && fmt::E_read_back(y, digits, y_back);
}

}  // namespace

std::string point_record(int i, double p, double y, FileForm form) {
  switch (form) {
    case FileForm::kFractional:
      return fmt::I(i, 5) + "  " + fmt::E(p, 10, 3) + "  " + fmt::E(y, 10, 3);
    case FileForm::kRock:
      return fmt::I(i, 5) + " " + fmt::PE(p, 10, 3) + fmt::PE(y, 10, 3);
    case FileForm::kStandard:
      break;
  }
  return fmt::I(i, 5) + " " + fmt::PE(p, 10, 3) + " " + fmt::PE(y, 10, 3);
}

void CurveFile::count(int curves) { add({Kind::kCount, FileForm::kStandard, curves, 0.0, 0.0, 0}); }

void CurveFile::user_head(int station, int points) {
  add({Kind::kUserHead, FileForm::kStandard, station, 0.0, 0.0, points});
}

void CurveFile::user_point(int i, double p, double y) {
  add({Kind::kUserPoint, FileForm::kStandard, i, p, y, 0});
}

void CurveFile::generated_head(double depth) {
  add({Kind::kGeneratedHead, FileForm::kStandard, 0, depth, 0.0, kGeneratedPoints});
}

void CurveFile::generated_point(int i, double p, double y, FileForm form) {
  add({Kind::kGeneratedPoint, form, i, p, y, 0});
}

void CurveFile::add(const Record& r) {
  if (text_ != nullptr) {
    text_->line(text_of(r));
  } else {
    kept_.push_back(r);
  }
}

std::string CurveFile::text_of(const Record& r) const {
  fmt::ListRecord list;
  switch (r.kind) {
    case Kind::kCount:
      list << r.i;
      break;
    case Kind::kUserHead:
      list << r.i << r.n;
      break;
    case Kind::kUserPoint:
      list << r.i << r.a << r.b;
      break;
    case Kind::kGeneratedHead:
      list << r.a << r.n;
      break;
    case Kind::kGeneratedPoint:
      return point_record(r.i, r.a, r.b, r.form);
  }
  return list.str();
}

void CurveFile::write_text(TextOut& out) const {
  for (const Record& r : kept_) out.line(text_of(r));
}

bool CurveFile::read_back_values(int users, std::vector<double>& values) const {
  values.clear();
  std::size_t at = 0;
  auto next = [&](Kind kind) -> const Record* {
    if (at == kept_.size() || kept_[at].kind != kind) return nullptr;
    return &kept_[at++];
  };
  const Record* head = next(Kind::kCount);
  if (head == nullptr || head->i < 0 || head->i > kMaxCurves || users < 0 || users > head->i) {
    return false;
  }
  const int count = head->i;
  values.reserve(1 + static_cast<std::size_t>(count) * (2 + 3 * kGeneratedPoints));
  values.push_back(static_cast<double>(count));
  for (int k = 1; k <= count; ++k) {
    const bool user = k <= users;
    const Record* h = next(user ? Kind::kUserHead : Kind::kGeneratedHead);
    // The reading side stops at a point count it refuses.
    if (h == nullptr || h->n < 1 || h->n > kMaxCurvePoints) return false;
    if (!user && h->n != kGeneratedPoints) return false;
    double depth = 0.0;
    if (user) {
      values.push_back(static_cast<double>(h->i));
    } else if (list_read_back(h->a, depth)) {
      values.push_back(depth);
    } else {
      return false;
    }
    values.push_back(static_cast<double>(h->n));
    for (int i = 0; i < h->n; ++i) {
      const Record* point = next(user ? Kind::kUserPoint : Kind::kGeneratedPoint);
      double p = 0.0, y = 0.0;
      if (point == nullptr) return false;
      const bool vouched = user ? list_read_back(point->a, p) && list_read_back(point->b, y)
                                : point_read_back(point->a, point->b, point->form, p, y);
      if (!vouched) return false;
      values.push_back(static_cast<double>(point->i));
      values.push_back(p);
      values.push_back(y);
    }
  }
  return true;
}

}  // namespace kestra::soil
