// One table of a named input, read key by key. Each read names the key, its
// unit, whether it must be there and its range; a value of the wrong type,
// out of range or missing stops the reading with one message that names the
// key path ("stage 2 > tiebacks[0] > angle_deg"). finish() refuses the keys
// that no read asked for.
//
// The same reading code describes the layout: a Scope made without a table
// records every key it is asked for (with its type, unit, range and text)
// and returns the defaults, and the records become the JSON Schema of the
// input. Code that reads a key only under a condition reads it whenever
// describing() is true, so that the schema holds every key.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "named/units.h"

namespace toml {
inline namespace v3 {
class table;
class node;
}  // namespace v3
}  // namespace toml

namespace kestra::named {

struct Choice {
  const char* name;
  int code;
};

struct Range {
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
  bool lo_open = false;  // lo itself is outside
  static Range any() { return {}; }
  static Range at_least(double v) { return {v, std::numeric_limits<double>::infinity(), false}; }
  static Range above(double v) { return {v, std::numeric_limits<double>::infinity(), true}; }
  static Range from_to(double a, double b) { return {a, b, false}; }
};

enum class Need { kOptional, kRequired };

struct SchemaNode;

class Scope {
 public:
  // Reading: t is the table, path its key path ("" at the top).
  Scope(const toml::table* t, std::string path, std::string source, bool si);
  // Describing.
  explicit Scope(bool si);
  ~Scope();
  Scope(Scope&&) noexcept;
  Scope& operator=(Scope&&) noexcept;

  bool describing() const { return node_ != nullptr; }
  bool si() const { return si_; }
  const std::string& path() const { return path_; }

  // Whether the key is there (with any unit suffix when unit is given).
  bool has(std::string_view base, Unit u = Unit::kNone) const;

  double real(std::string_view base, Unit u, Need need, Range range, double def,
              std::string_view doc);
  int integer(std::string_view base, Need need, Range range, int def, std::string_view doc);
  bool flag(std::string_view base, bool def, std::string_view doc);
  int choice(std::string_view base, const std::vector<Choice>& choices, Need need, int def,
             std::string_view doc);
  std::string text(std::string_view base, std::size_t max_length, Need need, std::string_view doc);
  std::vector<double> reals(std::string_view base, Unit u, Need need, std::size_t min_count,
                            std::size_t max_count, Range range, std::string_view doc);
  // A value that may differ at the top and the bottom of a layer: one number
  // for both, or [top, bottom].
  std::pair<double, double> top_bottom(std::string_view base, Unit u, Range range,
                                       std::string_view doc);
  // An integer, or a text naming one of `names` (returned as its index + 1).
  int index_or_name(std::string_view base, const std::vector<std::string>& names, Need need,
                    std::string_view doc);

  std::optional<Scope> table(std::string_view base, Need need, std::string_view doc);
  std::vector<Scope> tables(std::string_view base, Need need, std::size_t min_count,
                            std::size_t max_count, std::string_view doc);

  // Refuses every key that was not asked for.
  void finish();
  [[noreturn]] void fail(std::string_view key, const std::string& message) const;

  // Describing: the JSON Schema of what was described.
  std::string schema_json(int indent) const;

 private:
  const toml::node* find(std::string_view key);
  const toml::node* value_node(std::string_view base, Unit u, Need need, std::string_view doc,
                               const std::string& type_json, std::string* key_out);
  std::string child_path(std::string_view key) const;
  // A key of the table that gives the value `base` in a unit it is not read
  // in (excavation_depth_ft where excavation_depth_in is read); empty if none.
  std::string misplaced_unit_key(std::string_view base, const std::string& wanted) const;
  // For a missing key: the words that name a key of the table a letter or
  // two away from it, which no read has asked for (a misspelling); empty if
  // none.
  std::string misspelt(std::string_view wanted) const;
  [[noreturn]] void fail_unit(const std::string& given, const std::string& wanted, Unit u) const;

  const toml::table* table_ = nullptr;
  std::string path_;
  std::string source_;
  bool si_ = false;
  std::vector<std::string> asked_;
  struct UnitKey {
    std::string key, base;
    Unit unit;
  };
  std::vector<UnitKey> unit_keys_;  // the keys asked for that carry a unit
  std::shared_ptr<SchemaNode> node_;
};

}  // namespace kestra::named
