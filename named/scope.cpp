#include "named/scope.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "kestra/named_input.h"
#include "named/classic.h"

namespace kestra::named {

namespace {

std::string json_string(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

std::string number_text(double v) {
  if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  return real_text(v);
}

// A value as the message shows what was found.
std::string found(const toml::node& n) {
  if (auto s = n.as_string()) return json_string(s->get());
  if (auto i = n.as_integer()) return std::to_string(i->get());
  if (auto f = n.as_floating_point()) return real_text(f->get());
  if (auto b = n.as_boolean()) return b->get() ? "true" : "false";
  if (n.is_array()) return "an array";
  if (n.is_table()) return "a table";
  return "a date or time";
}

std::string range_words(Range r, bool whole) {
  const std::string what = whole ? "a whole number" : "a number";
  const bool lo = std::isfinite(r.lo), hi = std::isfinite(r.hi);
  if (lo && hi) return what + " from " + number_text(r.lo) + " to " + number_text(r.hi);
  if (lo) {
    return what + (r.lo_open ? " greater than " : " of at least ") + number_text(r.lo);
  }
  if (hi) return what + " of at most " + number_text(r.hi);
  return what;
}

bool in_range(double v, Range r) {
  if (r.lo_open ? !(v > r.lo) : !(v >= r.lo)) return false;
  return v <= r.hi;
}

std::string range_json(Range r) {
  std::string out;
  if (std::isfinite(r.lo)) {
    out +=
        std::string(r.lo_open ? ", \"exclusiveMinimum\": " : ", \"minimum\": ") + number_text(r.lo);
  }
  if (std::isfinite(r.hi)) out += ", \"maximum\": " + number_text(r.hi);
  return out;
}

// Edits (a letter put in, left out, changed, or two swapped) that turn a
// into b, counted up to 3.
int edits(std::string_view a, std::string_view b) {
  if (a.size() > b.size() + 3 || b.size() > a.size() + 3) return 3;
  std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const int change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return std::min(d[a.size()][b.size()], 3);
}

std::string doc_with_unit(std::string_view doc, Unit u, bool si) {
  std::string d(doc);
  if (u != Unit::kNone && u != Unit::kDegrees && u != Unit::kRadians && u != Unit::kPercent) {
    d += " (" + std::string(unit_words(u, si)) + ")";
  }
  return d;
}

}  // namespace

struct SchemaNode {
  struct Prop {
    std::string key;
    std::string json;  // a value's schema, or empty for a child
    std::shared_ptr<SchemaNode> child;
    bool array = false;
    std::size_t min_items = 0, max_items = 0;
    std::string doc;
  };
  std::vector<Prop> props;
  std::vector<std::string> required;
  std::string doc;

  bool knows(const std::string& key) const {
    for (const Prop& p : props) {
      if (p.key == key) return true;
    }
    return false;
  }

  std::string json(int indent) const {
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    std::string out =
        "{\n" + pad + "  \"type\": \"object\",\n" + pad + "  \"additionalProperties\": false,\n";
    if (!doc.empty()) out += pad + "  \"description\": " + json_string(doc) + ",\n";
    if (!required.empty()) {
      out += pad + "  \"required\": [";
      for (std::size_t i = 0; i < required.size(); ++i) {
        out += (i ? ", " : "") + json_string(required[i]);
      }
      out += "],\n";
    }
    out += pad + "  \"properties\": {";
    for (std::size_t i = 0; i < props.size(); ++i) {
      const Prop& p = props[i];
      out += (i ? ",\n" : "\n") + pad + "    " + json_string(p.key) + ": ";
      if (!p.child) {
        out += p.json;
        continue;
      }
      const std::string inner = p.child->json(indent + 4);
      if (p.array) {
        out += "{\"type\": \"array\", \"description\": " + json_string(p.doc);
        if (p.min_items) out += ", \"minItems\": " + std::to_string(p.min_items);
        if (p.max_items) out += ", \"maxItems\": " + std::to_string(p.max_items);
        out += ", \"items\": " + inner + "}";
      } else {
        out += inner;
      }
    }
    out += "\n" + pad + "  }\n" + pad + "}";
    return out;
  }
};

Scope::Scope(const toml::table* t, std::string path, std::string source, bool si)
    : table_(t), path_(std::move(path)), source_(std::move(source)), si_(si) {}
Scope::Scope(bool si) : si_(si), node_(std::make_shared<SchemaNode>()) {}
Scope::~Scope() = default;
Scope::Scope(Scope&&) noexcept = default;
Scope& Scope::operator=(Scope&&) noexcept = default;

std::string Scope::child_path(std::string_view key) const {
  return path_.empty() ? std::string(key) : path_ + " > " + std::string(key);
}

void Scope::fail(std::string_view key, const std::string& message) const {
  throw NamedInputError(source_, key.empty() ? path_ : child_path(key), message);
}

const toml::node* Scope::find(std::string_view key) {
  asked_.emplace_back(key);
  if (table_ == nullptr) return nullptr;
  return table_->get(key);
}

bool Scope::has(std::string_view base, Unit u) const {
  if (table_ == nullptr) return false;
  if (u == Unit::kNone) return table_->contains(base);
  return table_->contains(unit_key(base, u, si_)) || table_->contains(unit_key(base, u, !si_));
}

const toml::node* Scope::value_node(std::string_view base, Unit u, Need need, std::string_view doc,
                                    const std::string& type_json, std::string* key_out) {
  const std::string key = unit_key(base, u, si_);
  *key_out = key;
  if (node_) {
    if (node_->knows(key)) return nullptr;
    node_->props.push_back(
        {key,
         "{" + type_json + ", \"description\": " + json_string(doc_with_unit(doc, u, si_)) + "}",
         nullptr, false, 0, 0, ""});
    if (need == Need::kRequired) node_->required.push_back(key);
    return nullptr;
  }
  const toml::node* n = find(key);
  if (u != Unit::kNone) unit_keys_.push_back({key, std::string(base), u});
  if (n == nullptr && u != Unit::kNone && unit_suffix(u, si_) != unit_suffix(u, !si_)) {
    const std::string other = unit_key(base, u, !si_);
    if (table_->contains(other)) {
      fail(other, std::string("this input is in ") + (si_ ? "SI" : "English") + " units: give " +
                      key + " (" + std::string(unit_words(u, si_)) + ")");
    }
  }
  if (n == nullptr && need == Need::kRequired) {
    // A value given in another unit of this system (the excavation depth in
    // feet, where the grid is in inches) is named, not reported missing.
    if (u != Unit::kNone) {
      const std::string given = misplaced_unit_key(base, key);
      if (!given.empty()) fail_unit(given, key, u);
    }
    fail(key, "missing: expected " + doc_with_unit(doc, u, si_) + misspelt(key));
  }
  return n;
}

std::string Scope::misspelt(std::string_view wanted) const {
  if (table_ == nullptr || wanted.size() < 4) return {};
  for (const auto& [k, value] : *table_) {
    const std::string_view name = k.str();
    if (name == wanted || std::find(asked_.begin(), asked_.end(), name) != asked_.end()) continue;
    if (edits(name, wanted) <= 2) {
      return "; " + (path_.empty() ? std::string("the top level") : path_) + " has " +
             json_string(name) + ", which is not one of its keys";
    }
  }
  return {};
}

std::string Scope::misplaced_unit_key(std::string_view base, const std::string& wanted) const {
  if (table_ == nullptr) return {};
  const std::string prefix = std::string(base) + "_";
  for (const auto& [k, value] : *table_) {
    const std::string_view name = k.str();
    if (name == wanted || name.rfind(prefix, 0) != 0) continue;
    if (is_unit_suffix(name.substr(prefix.size()))) return std::string(name);
  }
  return {};
}

void Scope::fail_unit(const std::string& given, const std::string& wanted, Unit u) const {
  fail(given, "not in the unit this value is read in: give " + wanted + " (" +
                  std::string(unit_words(u, si_)) + "); a value is never converted");
}

double Scope::real(std::string_view base, Unit u, Need need, Range range, double def,
                   std::string_view doc) {
  std::string key;
  const toml::node* n =
      value_node(base, u, need, doc, "\"type\": \"number\"" + range_json(range), &key);
  if (n == nullptr) return def;
  double v = 0.0;
  if (auto f = n->as_floating_point()) {
    v = f->get();
  } else if (auto i = n->as_integer()) {
    v = static_cast<double>(i->get());
  } else {
    fail(key, "expected " + range_words(range, false) + ", found " + found(*n));
  }
  if (!std::isfinite(v) || !in_range(v, range)) {
    fail(key, "expected " + range_words(range, false) + ", found " + found(*n));
  }
  return v;
}

int Scope::integer(std::string_view base, Need need, Range range, int def, std::string_view doc) {
  std::string key;
  const toml::node* n =
      value_node(base, Unit::kNone, need, doc, "\"type\": \"integer\"" + range_json(range), &key);
  if (n == nullptr) return def;
  auto i = n->as_integer();
  if (!i || !in_range(static_cast<double>(i->get()), range) ||
      std::llabs(i->get()) > 1000000000LL) {
    fail(key, "expected " + range_words(range, true) + ", found " + found(*n));
  }
  return static_cast<int>(i->get());
}

bool Scope::flag(std::string_view base, bool def, std::string_view doc) {
  std::string key;
  const toml::node* n =
      value_node(base, Unit::kNone, Need::kOptional, doc, "\"type\": \"boolean\"", &key);
  if (n == nullptr) return def;
  auto b = n->as_boolean();
  if (!b) fail(key, "expected true or false, found " + found(*n));
  return b->get();
}

int Scope::choice(std::string_view base, const std::vector<Choice>& choices, Need need, int def,
                  std::string_view doc) {
  std::string names;
  std::string json = "\"enum\": [";
  for (std::size_t i = 0; i < choices.size(); ++i) {
    names +=
        (i == 0 ? "" : (i + 1 == choices.size() ? " or " : ", ")) + json_string(choices[i].name);
    json += (i ? ", " : "") + json_string(choices[i].name);
  }
  json += "]";
  std::string key;
  const toml::node* n = value_node(base, Unit::kNone, need, doc, json, &key);
  if (n == nullptr) return def;
  if (auto s = n->as_string()) {
    for (const Choice& c : choices) {
      if (s->get() == c.name) return c.code;
    }
  }
  fail(key, "expected one of " + names + ", found " + found(*n));
}

std::string Scope::text(std::string_view base, std::size_t max_length, Need need,
                        std::string_view doc) {
  std::string key;
  const toml::node* n =
      value_node(base, Unit::kNone, need, doc,
                 "\"type\": \"string\", \"maxLength\": " + std::to_string(max_length), &key);
  if (n == nullptr) return {};
  auto s = n->as_string();
  if (!s) fail(key, "expected a text, found " + found(*n));
  const std::string& v = s->get();
  if (v.size() > max_length) {
    fail(key, "expected a text of at most " + std::to_string(max_length) +
                  " characters, found one of " + std::to_string(v.size()));
  }
  for (char c : v) {
    if (c == '\n' || c == '\r') fail(key, "expected a text on one line");
  }
  return v;
}

std::vector<double> Scope::reals(std::string_view base, Unit u, Need need, std::size_t min_count,
                                 std::size_t max_count, Range range, std::string_view doc) {
  std::string key;
  const std::string json = "\"type\": \"array\", \"minItems\": " + std::to_string(min_count) +
                           ", \"maxItems\": " + std::to_string(max_count) +
                           ", \"items\": {\"type\": \"number\"" + range_json(range) + "}";
  const toml::node* n = value_node(base, u, need, doc, json, &key);
  std::vector<double> out;
  if (n == nullptr) return out;
  auto a = n->as_array();
  if (!a) fail(key, "expected an array of numbers, found " + found(*n));
  if (a->size() < min_count || a->size() > max_count) {
    fail(key, "expected " + std::to_string(min_count) + " to " + std::to_string(max_count) +
                  " numbers, found " + std::to_string(a->size()));
  }
  for (std::size_t i = 0; i < a->size(); ++i) {
    const toml::node& e = *a->get(i);
    double v = 0.0;
    if (auto f = e.as_floating_point()) {
      v = f->get();
    } else if (auto iv = e.as_integer()) {
      v = static_cast<double>(iv->get());
    } else {
      fail(key + "[" + std::to_string(i) + "]",
           "expected " + range_words(range, false) + ", found " + found(e));
    }
    if (!std::isfinite(v) || !in_range(v, range)) {
      fail(key + "[" + std::to_string(i) + "]",
           "expected " + range_words(range, false) + ", found " + found(e));
    }
    out.push_back(v);
  }
  return out;
}

std::pair<double, double> Scope::top_bottom(std::string_view base, Unit u, Range range,
                                            std::string_view doc) {
  std::string key;
  const std::string number = "{\"type\": \"number\"" + range_json(range) + "}";
  const toml::node* n = value_node(
      base, u, Need::kOptional,
      std::string(doc) + "; one number for the whole layer, or [top, bottom]",
      "\"oneOf\": [" + number + ", {\"type\": \"array\", \"minItems\": 2, \"maxItems\": 2, " +
          "\"items\": " + number + "}]",
      &key);
  if (n == nullptr) return {0.0, 0.0};
  auto one = [&](const toml::node& e, const std::string& k) {
    double v = 0.0;
    if (auto f = e.as_floating_point()) {
      v = f->get();
    } else if (auto iv = e.as_integer()) {
      v = static_cast<double>(iv->get());
    } else {
      fail(k, "expected " + range_words(range, false) + " or [top, bottom], found " + found(e));
    }
    if (!std::isfinite(v) || !in_range(v, range)) {
      fail(k, "expected " + range_words(range, false) + ", found " + found(e));
    }
    return v;
  };
  if (auto a = n->as_array()) {
    if (a->size() != 2) {
      fail(key, "expected one number or two ([top, bottom]), found " + std::to_string(a->size()));
    }
    return {one(*a->get(0), key + "[0]"), one(*a->get(1), key + "[1]")};
  }
  const double v = one(*n, key);
  return {v, v};
}

int Scope::index_or_name(std::string_view base, const std::vector<std::string>& names, Need need,
                         std::string_view doc) {
  std::string key;
  const toml::node* n = value_node(
      base, Unit::kNone, need, doc,
      "\"oneOf\": [{\"type\": \"integer\", \"minimum\": 1}, {\"type\": \"string\"}]", &key);
  if (n == nullptr) return 0;
  if (auto i = n->as_integer()) {
    if (i->get() >= 1 && i->get() <= static_cast<long long>(names.size())) {
      return static_cast<int>(i->get());
    }
    fail(key, "expected a cross-section number from 1 to " + std::to_string(names.size()) +
                  " or a cross-section name, found " + found(*n));
  }
  if (auto s = n->as_string()) {
    int hit = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (names[k] == s->get()) {
        if (hit != 0) fail(key, "two cross sections are named " + found(*n) + "; give the number");
        hit = static_cast<int>(k) + 1;
      }
    }
    if (hit != 0) return hit;
  }
  fail(key, "expected the number or the name of a cross section of this stage, found " + found(*n));
}

std::optional<Scope> Scope::table(std::string_view base, Need need, std::string_view doc) {
  if (node_) {
    Scope child(si_);
    child.node_->doc = std::string(doc);
    node_->props.push_back({std::string(base), "", child.node_, false, 0, 0, std::string(doc)});
    if (need == Need::kRequired) node_->required.emplace_back(base);
    return child;
  }
  const toml::node* n = find(base);
  if (n == nullptr) {
    if (need == Need::kRequired) {
      fail(base, "missing: expected a table of " + std::string(doc) + misspelt(base));
    }
    return std::nullopt;
  }
  auto t = n->as_table();
  if (!t) fail(base, "expected a table, found " + found(*n));
  return Scope(t, child_path(base), source_, si_);
}

std::vector<Scope> Scope::tables(std::string_view base, Need need, std::size_t min_count,
                                 std::size_t max_count, std::string_view doc) {
  std::vector<Scope> out;
  if (node_) {
    Scope child(si_);
    node_->props.push_back(
        {std::string(base), "", child.node_, true, min_count, max_count, std::string(doc)});
    if (need == Need::kRequired) node_->required.emplace_back(base);
    out.push_back(std::move(child));
    return out;
  }
  const toml::node* n = find(base);
  if (n == nullptr) {
    if (need == Need::kRequired)
      fail(base, "missing: expected " + std::string(doc) + misspelt(base));
    return out;
  }
  auto a = n->as_array();
  if (!a) fail(base, "expected an array of tables, found " + found(*n));
  if (a->size() < min_count || a->size() > max_count) {
    fail(base, "expected " + std::to_string(min_count) + " to " + std::to_string(max_count) +
                   " entries, found " + std::to_string(a->size()));
  }
  const bool stages = base == "stage" && path_.empty();
  for (std::size_t i = 0; i < a->size(); ++i) {
    const std::string name = stages ? "stage " + std::to_string(i + 1)
                                    : std::string(base) + "[" + std::to_string(i) + "]";
    auto t = a->get(i)->as_table();
    if (!t) fail(name, "expected a table, found " + found(*a->get(i)));
    out.emplace_back(t, child_path(name), source_, si_);
  }
  return out;
}

void Scope::finish() {
  if (table_ == nullptr) return;
  for (const auto& [key, value] : *table_) {
    const std::string_view k = key.str();
    if (std::find(asked_.begin(), asked_.end(), k) == asked_.end()) {
      for (const UnitKey& asked : unit_keys_) {
        if (k.rfind(asked.base + "_", 0) == 0 && is_unit_suffix(k.substr(asked.base.size() + 1))) {
          fail_unit(std::string(k), asked.key, asked.unit);
        }
      }
      std::string known;
      for (const std::string& a : asked_) known += (known.empty() ? "" : ", ") + a;
      fail(k, "unknown key here; the keys of this table are " + known);
    }
  }
}

std::string Scope::schema_json(int indent) const {
  return node_ ? node_->json(indent) : std::string("{}");
}

}  // namespace kestra::named
