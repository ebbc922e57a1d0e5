#include "core/depth_points.h"

#include <new>
#include <stdexcept>
#include <string>

namespace kestra {

int DepthPointTables::prepare(int n) {
  if (n < 0) n = 0;
  release();
  // Room for n entries is taken now, so that a reference to an entry stays
  // valid; it is cleared only as entries are written.
  for (int k = 0; k < kTables; ++k) {
    try {
      tables_[static_cast<std::size_t>(k)].reserve(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
      return k + 1;
    }
    prepared_[static_cast<std::size_t>(k)] = true;
  }
  size_ = n;
  points = 0;
  return 0;
}

int DepthPointTables::release() {
  for (int k = 0; k < kTables; ++k) {
    auto ku = static_cast<std::size_t>(k);
    if (!prepared_[ku]) continue;
    std::vector<double>().swap(tables_[ku]);
    prepared_[ku] = false;
  }
  size_ = 0;
  points = 0;
  return 0;
}

std::vector<double>& DepthPointTables::table(int k) {
  if (k < 1 || k > kTables || !prepared_[static_cast<std::size_t>(k - 1)]) {
    throw std::out_of_range("depth-point table " + std::to_string(k) + " is not prepared");
  }
  return tables_[static_cast<std::size_t>(k - 1)];
}

const std::vector<double>& DepthPointTables::table(int k) const {
  return const_cast<DepthPointTables*>(this)->table(k);
}

void DepthPointTables::check(int k, int i) const {
  table(k);
  if (i < 1 || i > size_) {
    throw std::out_of_range("depth point " + std::to_string(i) + " outside the table");
  }
}

double& DepthPointTables::at_otherwise(int k, int i) {
  check(k, i);
  std::vector<double>& t = table(k);
  const auto iu = static_cast<std::size_t>(i);
  if (iu > t.size()) t.resize(iu, 0.0);
  return t[iu - 1];
}

double DepthPointTables::at_otherwise(int k, int i) const {
  check(k, i);
  const std::vector<double>& t = table(k);
  const auto iu = static_cast<std::size_t>(i);
  return iu <= t.size() ? t[iu - 1] : 0.0;
}

}  // namespace kestra
