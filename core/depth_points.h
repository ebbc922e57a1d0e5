// The depth-point tables: 17 tables over one fine depth grid (1 inch or
// 5 cm) that carry the earth-pressure distribution along the wall, or the
// user's specified active earth pressure. They exist between a prepare and
// the next release; the driver releases them at the end of every problem.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace kestra {

// Which table holds what. Tables 1 to 12 hold the twelve columns of the
// pressure distribution (column 1 the depth, column 12 the pressure that loads
// the wall); a specified active earth pressure uses the depth and load tables.
namespace dp {
inline constexpr int kDepth = 1;
inline constexpr int kLoadingPressure = 12;
inline constexpr int kLoad = 13;           // load per station (pressure x width x DH)
inline constexpr int kLoadPerLength = 14;  // the same before its multiplication by DH
}  // namespace dp

class DepthPointTables {
 public:
  static constexpr int kTables = 17;

  // Creates the 17 tables of n entries each (n below 0 counts as 0). Returns
  // 0 on success, else the status of the failing table; the tables after it
  // stay unprepared. The room is reserved, not cleared: an entry is cleared
  // when it or a later one is first written (one not yet written reads as
  // zero), so a distribution of a few hundred points does not clear room
  // for thousands.
  int prepare(int n);
  // Frees the prepared tables; a table that is not prepared is skipped.
  // Returns 0 on success.
  int release();

  bool prepared() const { return prepared_[0]; }
  // Depth points in use (at most size()); set by whoever fills the tables.
  int points = 0;
  int size() const { return size_; }

  // Table k (1..17), entry i (1..size). An entry already in use is reached
  // here; the rest (clearing room, refusing a table or an entry outside)
  // in the out-of-line part.
  double& at(int k, int i) {
    const auto ku = static_cast<std::size_t>(k) - 1;
    const auto iu = static_cast<std::size_t>(i);
    if (ku < kTables && prepared_[ku] && i >= 1 && i <= size_ && iu <= tables_[ku].size()) {
      return tables_[ku][iu - 1];
    }
    return at_otherwise(k, i);
  }
  double at(int k, int i) const {
    const auto ku = static_cast<std::size_t>(k) - 1;
    const auto iu = static_cast<std::size_t>(i);
    if (ku < kTables && prepared_[ku] && i >= 1 && i <= size_ && iu <= tables_[ku].size()) {
      return tables_[ku][iu - 1];
    }
    return at_otherwise(k, i);
  }

 private:
  double& at_otherwise(int k, int i);
  double at_otherwise(int k, int i) const;
  // The prepared table k, or out_of_range.
  std::vector<double>& table(int k);
  const std::vector<double>& table(int k) const;
  void check(int k, int i) const;

  std::array<std::vector<double>, kTables> tables_;
  std::array<bool, kTables> prepared_{};
  int size_ = 0;
};

}  // namespace kestra
