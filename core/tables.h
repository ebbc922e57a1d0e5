// Tables of the problem data with a fixed capacity. Every table is indexed
// from 1, as the input records number their entries, and refuses an index
// beyond its capacity: the readers check counts before they write, and an
// index that still falls outside is a programming fault caught here, never a
// write past the end of the table.
//
// Storage follows use: a Table holds the entries up to the highest one
// written so far, and an entry never written reads as a value-initialised
// one (zero), as if the whole capacity had been cleared at the start. Most
// problems use a few of the 400 curves or 100 cross sections, so the tables
// are not cleared in full for every run. The entries live in a deque, so a
// reference to an entry stays valid while later entries are added.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <stdexcept>
#include <string>

namespace kestra {

// Thrown when a count read from the input exceeds the room of its table.
class StorageOverflow : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T, int N>
class Table {
 public:
  static constexpr int capacity = N;
  T& operator[](int i) {
    const std::size_t k = index(i);
    if (k >= v_.size()) v_.resize(k + 1);
    return v_[k];
  }
  const T& operator[](int i) const {
    const std::size_t k = index(i);
    return k < v_.size() ? v_[k] : unused();
  }
  // Entries held in storage (those up to the highest one written).
  int stored() const { return static_cast<int>(v_.size()); }

 private:
  static std::size_t index(int i) {
    if (i < 1 || i > N) {
      throw StorageOverflow("table index " + std::to_string(i) + " outside 1.." +
                            std::to_string(N));
    }
    return static_cast<std::size_t>(i - 1);
  }
  // What an entry that was never written holds.
  static const T& unused() {
    static const T value{};
    return value;
  }
  std::deque<T> v_;
};

// A per-station table: stations -3 .. NI+3 of a wall of at most 407
// increments. Entries beyond the room of the grid are refused. These stay
// whole arrays (3 KB each): every problem clears them to NI + 3 and the
// solver reads them as one run of entries.
template <class T, int Entries>
class StationTable {
 public:
  static constexpr int entries = Entries;
  static constexpr int first_station = -3;
  static constexpr int last_station = Entries - 4;
  T& operator[](int station) { return v_[index(station)]; }
  const T& operator[](int station) const { return v_[index(station)]; }
  void fill(const T& x) { v_.fill(x); }
  T* data() { return v_.data(); }
  const T* data() const { return v_.data(); }

 private:
  static std::size_t index(int station) {
    if (station < first_station || station > last_station) {
      throw StorageOverflow("station " + std::to_string(station) + " outside the grid");
    }
    return static_cast<std::size_t>(station - first_station);
  }
  std::array<T, Entries> v_{};
};

}  // namespace kestra
