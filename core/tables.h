// Fixed-capacity tables of the problem data. Every table is indexed from 1,
// as the input records number their entries, and refuses an index beyond its
// capacity: the readers check counts before they write, and an index that
// still falls outside is a programming fault caught here, never a write past
// the end of the table.
#pragma once

#include <array>
#include <cstddef>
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
  T& operator[](int i) { return v_[index(i)]; }
  const T& operator[](int i) const { return v_[index(i)]; }
  void fill(const T& x) { v_.fill(x); }

 private:
  static std::size_t index(int i) {
    if (i < 1 || i > N) {
      throw StorageOverflow("table index " + std::to_string(i) + " outside 1.." +
                            std::to_string(N));
    }
    return static_cast<std::size_t>(i - 1);
  }
  std::array<T, N> v_{};
};

// A per-station table: stations -3 .. NI+3 of a wall of at most 407
// increments. Entries beyond the room of the grid are refused.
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
