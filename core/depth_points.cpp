#include "core/depth_points.h"

#include <new>
#include <stdexcept>
#include <string>

namespace kestra {

int DepthPointTables::prepare(int n) {
  if (n < 0) n = 0;
  release();
  for (int k = 0; k < kTables; ++k) {
    try {
      tables_[static_cast<std::size_t>(k)].assign(static_cast<std::size_t>(n), 0.0);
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

double& DepthPointTables::at(int k, int i) {
  auto& t = table(k);
  if (i < 1 || i > static_cast<int>(t.size())) {
    throw std::out_of_range("depth point " + std::to_string(i) + " outside the table");
  }
  return t[static_cast<std::size_t>(i - 1)];
}

double DepthPointTables::at(int k, int i) const {
  return const_cast<DepthPointTables*>(this)->at(k, i);
}

}  // namespace kestra
