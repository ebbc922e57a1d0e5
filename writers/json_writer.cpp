// The result of a run as JSON, and back. Large per-station tables are
// written by column (one array per quantity), so that a reader gets arrays
// it can plot or load into a table directly; short lists are arrays of
// objects.
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kestra/json.h"

namespace kestra {

namespace {

using nlohmann::ordered_json;

const char* kind_name(OutcomeKind k) {
  switch (k) {
    case OutcomeKind::completed:
      return "completed";
    case OutcomeKind::input_error:
      return "input_error";
    case OutcomeKind::run_stop:
      return "run_stop";
    case OutcomeKind::io_error:
      return "io_error";
  }
  return "completed";
}

OutcomeKind kind_from(const std::string& s) {
  if (s == "completed") return OutcomeKind::completed;
  if (s == "input_error") return OutcomeKind::input_error;
  if (s == "run_stop") return OutcomeKind::run_stop;
  if (s == "io_error") return OutcomeKind::io_error;
  throw std::runtime_error("unknown outcome kind \"" + s + "\"");
}

ProblemStatus status_from(const std::string& s) {
  for (ProblemStatus st :
       {ProblemStatus::converged, ProblemStatus::deflection_limit, ProblemStatus::not_closed,
        ProblemStatus::not_finite, ProblemStatus::refused, ProblemStatus::not_analysed}) {
    if (s == to_string(st)) return st;
  }
  throw std::runtime_error("unknown problem status \"" + s + "\"");
}

// The result is written as it is walked, without building a document first:
// a whole staged run holds some twenty thousand numbers, and a tree of them
// cost more than the analysis. The text is the one the JSON library writes
// for the same document (its layout, its escapes, its shortest round-trip
// numbers), so results written before and after read the same, byte for
// byte.
class JsonOut {
 public:
  // indent < 0: one line; otherwise one value per line, indent spaces a level.
  explicit JsonOut(int indent) : indent_(indent) { text_.reserve(1 << 16); }

  std::string take() { return std::move(text_); }

  template <typename Body>
  void object(Body body) {
    open('{');
    body();
    close('}');
  }
  template <typename Body>
  void array(Body body) {
    open('[');
    body();
    close(']');
  }

  // The key of the next value of the object being written.
  void key(std::string_view k) {
    element();
    quoted(k);
    text_ += indent_ >= 0 ? ": " : ":";
    after_key_ = true;
  }

  void value(std::nullptr_t) {
    element();
    text_ += "null";
  }
  void value(bool b) {
    element();
    text_ += b ? "true" : "false";
  }
  void value(int v) {
    element();
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    text_.append(buf, r.ptr);
  }
  // A number JSON can hold: non-finite values are written as null.
  void value(double v) {
    element();
    if (!std::isfinite(v)) {
      text_ += "null";
      return;
    }
    // The library's own shortest round-trip digits and layout ("12.0",
    // "1e-07"), so that every number reads as it did from the tree.
    std::array<char, 64> buf;
    const char* end = nlohmann::detail::to_chars(buf.data(), buf.data() + buf.size(), v);
    text_.append(buf.data(), static_cast<std::size_t>(end - buf.data()));
  }
  void value(std::string_view s) {
    element();
    quoted(s);
  }
  void value(const std::string& s) { value(std::string_view(s)); }
  void value(const char* s) { value(std::string_view(s)); }
  void value(const std::vector<int>& v) {
    array([&] {
      for (int x : v) value(x);
    });
  }
  void value(const std::vector<std::string>& v) {
    array([&] {
      for (const std::string& x : v) value(x);
    });
  }

  template <typename T>
  void field(std::string_view k, const T& v) {
    key(k);
    value(v);
  }
  template <typename Body>
  void object_field(std::string_view k, Body body) {
    key(k);
    object(body);
  }
  template <typename Body>
  void array_field(std::string_view k, Body body) {
    key(k);
    array(body);
  }
  // One value per row: an array of the quantity get picks from each row.
  template <typename Row, typename Get>
  void column(std::string_view k, const std::vector<Row>& rows, Get get) {
    key(k);
    array([&] {
      for (const Row& r : rows) value(get(r));
    });
  }

 private:
  // Before a value: after a key nothing more, else the separator and the
  // indentation of a new element of the enclosing container.
  void element() {
    if (after_key_) {
      after_key_ = false;
      return;
    }
    if (open_.empty()) return;
    if (open_.back()) text_ += ',';
    open_.back() = true;
    if (indent_ >= 0) {
      text_ += '\n';
      text_.append(static_cast<std::size_t>(indent_) * open_.size(), ' ');
    }
  }
  void open(char bracket) {
    element();
    text_ += bracket;
    open_.push_back(false);
  }
  void close(char bracket) {
    const bool any = open_.back();
    open_.pop_back();
    if (any && indent_ >= 0) {
      text_ += '\n';
      text_.append(static_cast<std::size_t>(indent_) * open_.size(), ' ');
    }
    text_ += bracket;
  }
  // A string between quotes. Plain printable ASCII (keys, names, most
  // titles) goes as it is; anything else takes the library's escapes, with
  // a byte that is not UTF-8 replaced as the tree's writer replaced it.
  void quoted(std::string_view s) {
    bool plain = true;
    for (const char c : s) {
      if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') {
        plain = false;
        break;
      }
    }
    if (plain) {
      text_ += '"';
      text_.append(s);
      text_ += '"';
      return;
    }
    text_ +=
        ordered_json(std::string(s)).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  }

  int indent_;
  std::string text_;
  std::vector<bool> open_;  // per open container: an element written yet
  bool after_key_ = false;
};

void write_units(JsonOut& w, const UnitNames& u) {
  w.object([&] {
    w.field("depth", u.depth);
    w.field("length", u.length);
    w.field("force", u.force);
    w.field("moment", u.moment);
    w.field("stiffness", u.stiffness);
    w.field("line_load", u.line_load);
    w.field("pressure", u.pressure);
    w.field("area", u.area);
    w.field("unit_weight", u.unit_weight);
  });
}

void write_soil_properties(JsonOut& w, const SoilProperties& p) {
  w.object([&] {
    w.field("unit_weight", p.unit_weight);
    w.field("strength", p.strength);
    w.field("friction_angle", p.friction_angle);
    w.field("E50", p.E50);
    w.field("KPY", p.KPY);
    w.field("sixth", p.sixth);
  });
}

void write_input(JsonOut& w, const ProblemInput& in) {
  w.object([&] {
    w.field("given", in.given);
    w.object_field("control", [&] {
      w.field("NSDS", in.NSDS);
      w.field("NWS", in.NWS);
      w.field("NCS", in.NCS);
      w.field("NPYM", in.NPYM);
      w.field("KEP", in.KEP);
      w.field("KPYG", in.KPYG);
      w.field("NUPY", in.NUPY);
      w.field("NUEI", in.NUEI);
      w.field("NTB", in.NTB);
      w.field("KHINGE", in.KHINGE);
    });
    w.object_field("grid", [&] {
      w.field("NI", in.NI);
      w.field("DH", in.DH);
      w.field("YMAX", in.YMAX);
      w.field("TOL", in.TOL);
      w.field("HW", in.HW);
      w.field("HT", in.HT);
      w.field("ITMAX", in.ITMAX);
      w.field("wall_length", in.wall_length);
    });
    w.array_field("wall_sections", [&] {
      for (const WallSectionInput& x : in.wall_sections) {
        w.object([&] {
          w.field("number", x.number);
          w.field("top", x.top);
          w.field("bottom", x.bottom);
          w.field("cross_section", x.cross_section);
          w.field("name", x.name);
          w.field("nonlinear", x.nonlinear);
          w.field("EI_top", x.EI_top);
          w.field("EI_bottom", x.EI_bottom);
        });
      }
    });
    w.array_field("loads", [&] {
      for (const DistributedLoadInput& q : in.loads) {
        w.object([&] {
          w.field("number", q.number);
          w.field("CONTD", q.CONTD);
          w.field("from_station", q.from_station);
          w.field("to_station", q.to_station);
          w.field("top", q.top);
          w.field("bottom", q.bottom);
          w.field("Q", q.Q);
          w.field("T", q.T);
          w.field("P", q.P);
        });
      }
    });
    w.array_field("supports", [&] {
      for (const SupportInput& x : in.supports) {
        w.object([&] {
          w.field("number", x.number);
          w.field("from_station", x.from_station);
          w.field("to_station", x.to_station);
          w.field("top", x.top);
          w.field("bottom", x.bottom);
          w.field("S", x.S);
          w.field("R", x.R);
        });
      }
    });
    w.array_field("tiebacks", [&] {
      for (const TieBackInput& t : in.tiebacks) {
        w.object([&] {
          w.field("number", t.number);
          w.field("station", t.station);
          w.field("depth", t.depth);
          w.field("area", t.area);
          w.field("modulus", t.modulus);
          w.field("unbonded_length", t.unbonded_length);
          w.field("angle", t.angle);
          w.field("spacing", t.spacing);
          w.field("prestress", t.prestress);
          w.field("stiffness", t.stiffness);
        });
      }
    });
    w.array_field("held_points", [&] {
      for (const HeldPointInput& h : in.held_points) {
        w.object([&] {
          w.field("number", h.number);
          w.field("station", h.station);
          w.field("depth", h.depth);
          w.field("CASE", h.CASE);
          w.field("deflection", h.deflection);
          w.field("slope", h.slope);
        });
      }
    });
    const SoilInput& s = in.soil;
    w.object_field("soil", [&] {
      w.field("given", s.given);
      w.field("excavation", s.excavation);
      w.field("WA", s.WA);
      w.field("WP", s.WP);
      w.field("water_backfill", s.water_backfill);
      w.field("water_excavation", s.water_excavation);
      w.field("water_pressure", s.water_pressure);
      w.field("modification", s.modification);
      w.field("backfill_slope", s.backfill_slope);
      w.field("excavation_slope", s.excavation_slope);
      w.field("uniform_pressure", s.uniform_pressure);
      w.array_field("surcharges", [&] {
        for (const SurchargeInput& q : s.surcharges) {
          w.object([&] {
            w.field("type", q.type);
            w.field("magnitude", q.magnitude);
            w.field("distance", q.distance);
            w.field("width", q.width);
            w.field("level", q.level);
            w.field("factor", q.factor);
          });
        }
      });
      w.field("cyclic", s.cyclic);
      w.field("cycles", s.cycles);
      w.array_field("layers", [&] {
        for (const SoilLayerInput& l : s.layers) {
          w.object([&] {
            w.field("number", l.number);
            w.field("soil_code", l.soil_code);
            w.field("soil", l.soil);
            w.field("top", l.top);
            w.field("bottom", l.bottom);
            w.key("at_top");
            write_soil_properties(w, l.at_top);
            w.key("at_bottom");
            write_soil_properties(w, l.at_bottom);
          });
        }
      });
    });
    w.field("reduction_option", in.reduction_option);
    w.array_field("reduction", [&] {
      for (const ReductionRowInput& r : in.reduction) {
        w.object([&] {
          w.field("depth", r.depth);
          w.field("p_factor", r.p_factor);
          w.field("y_factor", r.y_factor);
        });
      }
    });
  });
}

void write_section(JsonOut& w, const WallSectionResult& x) {
  w.object([&] {
    w.field("number", x.number);
    w.field("top", x.top);
    w.field("bottom", x.bottom);
    w.field("cross_section", x.cross_section);
    w.field("name", x.name);
    w.field("type", x.type);
    w.field("elastic", x.elastic);
    w.field("E", x.E);
    w.field("I_top", x.I_top);
    w.field("I_bottom", x.I_bottom);
    w.field("fibre_top", x.fibre_top);
    w.field("fibre_bottom", x.fibre_bottom);
    w.field("modulus_top", x.modulus_top);
    w.field("modulus_bottom", x.modulus_bottom);
    w.field("yield_stress", x.yield_stress);
    w.field("no_modulus", x.no_modulus);
  });
}

void write_utilisation(JsonOut& w, const std::optional<SectionUtilisation>& u) {
  if (!u) {
    w.value(nullptr);
    return;
  }
  w.object([&] {
    w.field("moment", u->moment);
    w.field("depth", u->depth);
    w.field("wall_section", u->wall_section);
    w.field("section_name", u->section_name);
    w.field("has_modulus", u->has_modulus);
    w.field("section_modulus", u->section_modulus);
    w.field("stress", u->stress);
    w.field("yield_stress", u->yield_stress);
    w.field("utilisation", u->utilisation);
    w.field("max_stress", u->max_stress);
    w.field("max_stress_depth", u->max_stress_depth);
    w.field("max_utilisation", u->max_utilisation);
    w.field("note", u->note);
  });
}

void write_extremes(JsonOut& w, const WallExtremes& e) {
  w.object([&] {
    w.field("converged", e.converged);
    w.field("deflection", e.deflection);
    w.field("deflection_depth", e.deflection_depth);
    w.field("moment", e.moment);
    w.field("moment_depth", e.moment_depth);
  });
}

void write_safety(JsonOut& w, const std::optional<SafetyResult>& s) {
  if (!s) {
    w.value(nullptr);
    return;
  }
  w.object([&] {
    w.field("method", s->method);
    w.field("tolerance", s->tolerance);
    w.field("lower", s->lower);
    w.field("upper", s->upper);
    w.field("governing", s->governing);
    w.field("factor", s->factor);
    w.field("runs", s->runs);
    w.array_field("stages", [&] {
      for (const StageSafety& x : s->stages) {
        w.object([&] {
          w.field("problem", x.problem);
          w.field("title", x.title);
          w.field("bound", to_string(x.bound));
          w.field("factor", x.factor);
          w.field("failing_factor", x.failing_factor);
          w.field("status_at_one", to_string(x.status_at_one));
          w.field("failing_status", to_string(x.failing_status));
          w.field("failing_tieback", x.failing_tieback);
          w.key("at_one");
          write_extremes(w, x.at_one);
          w.key("at_factor");
          write_extremes(w, x.at_factor);
          w.field("note", x.note);
        });
      }
    });
  });
}

void write_embedment(JsonOut& w, const std::optional<EmbedmentResult>& e) {
  if (!e) {
    w.value(nullptr);
    return;
  }
  w.object([&] {
    w.field("method", e->method);
    w.field("target", e->target);
    w.field("found", e->found);
    w.field("note", e->note);
    w.field("tip_increments", e->tip_increments);
    w.field("given_length", e->given_length);
    w.field("wall_length", e->wall_length);
    w.field("excavation_depth", e->excavation_depth);
    w.field("embedment", e->embedment);
    w.field("shorter_length", e->shorter_length);
    w.field("runs", e->runs);
  });
}

double same(double v) { return v; }

void write_problem(JsonOut& w, const ProblemResult& p) {
  w.object([&] {
    w.field("index", p.index);
    w.field("title", p.title);
    w.field("NSTAGE", p.NSTAGE);
    w.field("stage", p.stage);
    w.field("long_term", p.long_term);
    w.field("KUNIT", p.KUNIT);
    w.key("units");
    write_units(w, p.units);
    w.field("WSPC", p.WSPC);
    w.field("status", to_string(p.status));
    w.field("message", p.message);
    w.field("iterations", p.iterations);
    w.field("warnings", p.warnings);

    const auto& s = p.stations;
    w.object_field("stations", [&] {
      w.column("station", s, [](const StationResult& r) { return r.station; });
      w.column("depth", s, [](const StationResult& r) { return r.depth; });
      w.column("deflection", s, [](const StationResult& r) { return r.deflection; });
      w.column("slope", s, [](const StationResult& r) { return r.slope; });
      w.column("moment", s, [](const StationResult& r) { return r.moment; });
      w.column("shear", s, [](const StationResult& r) { return r.shear; });
      w.column("soil_reaction", s, [](const StationResult& r) { return r.soil_reaction; });
      w.column("net_force", s, [](const StationResult& r) { return r.net_force; });
      w.column("ei", s, [](const StationResult& r) { return r.ei; });
    });
    w.column("last_deflection", p.last_deflection, same);

    w.array_field("tiebacks", [&] {
      for (const TieBackResult& t : p.tiebacks) {
        w.object([&] {
          w.field("number", t.number);
          w.field("station", t.station);
          w.field("depth", t.depth);
          w.field("angle", t.angle);
          w.field("spacing", t.spacing);
          w.field("prestress", t.prestress);
          w.field("horizontal_force", t.horizontal_force);
          w.field("force", t.force);
          w.field("force_per_anchor", t.force_per_anchor);
        });
      }
    });
    w.array_field("restraints", [&] {
      for (const RestraintResult& r : p.restraints) {
        w.object([&] {
          w.field("station", r.station);
          w.field("depth", r.depth);
          w.field("force", r.force);
          w.field("moment", r.moment);
        });
      }
    });
    w.array_field("node_reactions", [&] {
      for (const NodeReaction& n : p.node_reactions) {
        w.object([&] {
          w.field("number", n.number);
          w.field("station", n.station);
          w.field("depth", n.depth);
          w.field("force", n.force);
        });
      }
    });
    w.array_field("held_reactions", [&] {
      for (const HeldReaction& h : p.held_reactions) {
        w.object([&] {
          w.field("number", h.number);
          w.field("station", h.station);
          w.field("depth", h.depth);
          w.field("force", h.force);
          w.field("couple", h.couple);
        });
      }
    });

    const auto& q = p.pressure;
    w.object_field("pressure", [&] {
      w.column("depth", q, [](const PressurePoint& r) { return r.depth; });
      w.column("load", q, [](const PressurePoint& r) { return r.load; });
      w.column("soil", q, [](const PressurePoint& r) { return r.soil; });
      w.column("uniform_surcharge", q, [](const PressurePoint& r) { return r.uniform_surcharge; });
      w.column("envelope", q, [](const PressurePoint& r) { return r.envelope; });
      w.column("surcharge", q, [](const PressurePoint& r) { return r.surcharge; });
      w.column("water", q, [](const PressurePoint& r) { return r.water; });
    });

    w.array_field("springs", [&] {
      for (const SpringCurve& c : p.springs) {
        w.object([&] {
          w.field("first_station", c.first_station);
          w.field("last_station", c.last_station);
          w.field("chained", c.chained);
          w.column("y", c.y, same);
          w.column("p", c.p, same);
        });
      }
    });
    w.array_field("pressure_layers", [&] {
      for (const PressureLayer& l : p.pressure_layers) {
        w.object([&] {
          w.field("number", l.number);
          w.field("soil_code", l.soil_code);
          w.field("top", l.top);
          w.field("bottom", l.bottom);
          w.field("Ka", l.Ka);
          w.field("Kp", l.Kp);
          w.field("K0", l.K0);
          w.field("optional_coefficient", l.optional_coefficient);
        });
      }
    });
    w.array_field("py_layers", [&] {
      for (const PyLayer& l : p.py_layers) {
        w.object([&] {
          w.field("number", l.number);
          w.field("soil_code", l.soil_code);
          w.field("model", l.model);
          w.field("top", l.top);
          w.field("bottom", l.bottom);
          w.field("equivalent_depth", l.equivalent_depth);
        });
      }
    });
    w.array_field("history", [&] {
      for (const IterationRecord& r : p.history) {
        w.object([&] {
          w.field("iteration", r.iteration);
          w.field("stations_over_tolerance", r.stations_over_tolerance);
          w.field("max_change", r.max_change);
          w.array_field("deflection", [&] {
            for (int k = 0; k < 4; ++k) w.value(r.deflection[static_cast<std::size_t>(k)]);
          });
        });
      }
    });
    w.key("input");
    write_input(w, p.input);

    w.array_field("sections", [&] {
      for (const WallSectionResult& x : p.sections) write_section(w, x);
    });
    w.field("strength_reduction", p.strength_reduction);
    w.field("tip_increments", p.tip_increments);
    w.key("utilisation");
    write_utilisation(w, p.utilisation);
  });
}

double as_number(const ordered_json& j) { return j.is_null() ? std::nan("") : j.get<double>(); }

// Reading back.

SoilProperties soil_properties_from(const ordered_json& j) {
  return SoilProperties{as_number(j.at("unit_weight")),
                        as_number(j.at("strength")),
                        as_number(j.at("friction_angle")),
                        as_number(j.at("E50")),
                        as_number(j.at("KPY")),
                        as_number(j.at("sixth"))};
}

ProblemInput input_from(const ordered_json& j) {
  ProblemInput in;
  in.given = j.at("given").get<bool>();
  const ordered_json& c = j.at("control");
  in.NSDS = c.at("NSDS").get<int>();
  in.NWS = c.at("NWS").get<int>();
  in.NCS = c.at("NCS").get<int>();
  in.NPYM = c.at("NPYM").get<int>();
  in.KEP = c.at("KEP").get<int>();
  in.KPYG = c.at("KPYG").get<int>();
  in.NUPY = c.at("NUPY").get<int>();
  in.NUEI = c.at("NUEI").get<int>();
  in.NTB = c.at("NTB").get<int>();
  in.KHINGE = c.at("KHINGE").get<int>();
  const ordered_json& g = j.at("grid");
  in.NI = g.at("NI").get<int>();
  in.DH = as_number(g.at("DH"));
  in.YMAX = as_number(g.at("YMAX"));
  in.TOL = as_number(g.at("TOL"));
  in.HW = as_number(g.at("HW"));
  in.HT = as_number(g.at("HT"));
  in.ITMAX = g.at("ITMAX").get<int>();
  in.wall_length = as_number(g.at("wall_length"));
  for (const ordered_json& w : j.at("wall_sections")) {
    in.wall_sections.push_back(WallSectionInput{
        w.at("number").get<int>(), as_number(w.at("top")), as_number(w.at("bottom")),
        w.at("cross_section").get<int>(), w.at("name").get<std::string>(),
        w.at("nonlinear").get<bool>(), as_number(w.at("EI_top")), as_number(w.at("EI_bottom"))});
  }
  // Results written before the loads were kept have none.
  if (j.contains("loads")) {
    for (const ordered_json& q : j.at("loads")) {
      in.loads.push_back(DistributedLoadInput{
          q.at("number").get<int>(), q.at("CONTD").get<int>(), q.at("from_station").get<int>(),
          q.at("to_station").get<int>(), as_number(q.at("top")), as_number(q.at("bottom")),
          as_number(q.at("Q")), as_number(q.at("T")), as_number(q.at("P"))});
    }
  }
  for (const ordered_json& x : j.at("supports")) {
    in.supports.push_back(SupportInput{x.at("number").get<int>(), x.at("from_station").get<int>(),
                                       x.at("to_station").get<int>(), as_number(x.at("top")),
                                       as_number(x.at("bottom")), as_number(x.at("S")),
                                       as_number(x.at("R"))});
  }
  for (const ordered_json& t : j.at("tiebacks")) {
    in.tiebacks.push_back(TieBackInput{
        t.at("number").get<int>(), t.at("station").get<int>(), as_number(t.at("depth")),
        as_number(t.at("area")), as_number(t.at("modulus")), as_number(t.at("unbonded_length")),
        as_number(t.at("angle")), as_number(t.at("spacing")), as_number(t.at("prestress")),
        as_number(t.at("stiffness"))});
  }
  for (const ordered_json& h : j.at("held_points")) {
    in.held_points.push_back(HeldPointInput{
        h.at("number").get<int>(), h.at("station").get<int>(), as_number(h.at("depth")),
        h.at("CASE").get<int>(), as_number(h.at("deflection")), as_number(h.at("slope"))});
  }
  const ordered_json& s = j.at("soil");
  SoilInput& soil = in.soil;
  soil.given = s.at("given").get<bool>();
  soil.excavation = as_number(s.at("excavation"));
  soil.WA = as_number(s.at("WA"));
  soil.WP = as_number(s.at("WP"));
  soil.water_backfill = as_number(s.at("water_backfill"));
  soil.water_excavation = as_number(s.at("water_excavation"));
  soil.water_pressure = s.at("water_pressure").get<bool>();
  soil.modification = as_number(s.at("modification"));
  soil.backfill_slope = as_number(s.at("backfill_slope"));
  soil.excavation_slope = as_number(s.at("excavation_slope"));
  soil.uniform_pressure = as_number(s.at("uniform_pressure"));
  for (const ordered_json& q : s.at("surcharges")) {
    soil.surcharges.push_back(SurchargeInput{q.at("type").get<int>(), as_number(q.at("magnitude")),
                                             as_number(q.at("distance")), as_number(q.at("width")),
                                             as_number(q.at("level")), as_number(q.at("factor"))});
  }
  soil.cyclic = s.at("cyclic").get<bool>();
  soil.cycles = as_number(s.at("cycles"));
  for (const ordered_json& l : s.at("layers")) {
    soil.layers.push_back(SoilLayerInput{
        l.at("number").get<int>(), l.at("soil_code").get<int>(), l.at("soil").get<std::string>(),
        as_number(l.at("top")), as_number(l.at("bottom")), soil_properties_from(l.at("at_top")),
        soil_properties_from(l.at("at_bottom"))});
  }
  in.reduction_option = j.at("reduction_option").get<int>();
  for (const ordered_json& r : j.at("reduction")) {
    in.reduction.push_back(ReductionRowInput{as_number(r.at("depth")), as_number(r.at("p_factor")),
                                             as_number(r.at("y_factor"))});
  }
  return in;
}

std::string text_or(const ordered_json& j, const char* key, const char* fallback) {
  return j.contains(key) ? j.at(key).get<std::string>() : std::string(fallback);
}

std::vector<double> numbers(const ordered_json& a) {
  std::vector<double> v;
  for (const ordered_json& x : a) v.push_back(as_number(x));
  return v;
}

std::size_t column_size(const ordered_json& table, const char* key) { return table.at(key).size(); }

SafetyBound bound_from(const std::string& s) {
  for (SafetyBound b :
       {SafetyBound::found, SafetyBound::at_least, SafetyBound::below, SafetyBound::not_defined}) {
    if (s == to_string(b)) return b;
  }
  throw std::runtime_error("unknown safety bound \"" + s + "\"");
}

WallExtremes extremes_from(const ordered_json& j) {
  return WallExtremes{j.at("converged").get<bool>(), as_number(j.at("deflection")),
                      as_number(j.at("deflection_depth")), as_number(j.at("moment")),
                      as_number(j.at("moment_depth"))};
}

// The keys of the wall as analysed and of the design answers came later than
// the rest: a result written before them still reads.
void design_keys_from(const ordered_json& j, ProblemResult& p) {
  if (!j.contains("sections")) return;
  for (const ordered_json& w : j.at("sections")) {
    WallSectionResult s;
    s.number = w.at("number").get<int>();
    s.top = as_number(w.at("top"));
    s.bottom = as_number(w.at("bottom"));
    s.cross_section = w.at("cross_section").get<int>();
    s.name = w.at("name").get<std::string>();
    s.type = w.at("type").get<std::string>();
    s.elastic = w.at("elastic").get<bool>();
    s.E = as_number(w.at("E"));
    s.I_top = as_number(w.at("I_top"));
    s.I_bottom = as_number(w.at("I_bottom"));
    s.fibre_top = as_number(w.at("fibre_top"));
    s.fibre_bottom = as_number(w.at("fibre_bottom"));
    s.modulus_top = as_number(w.at("modulus_top"));
    s.modulus_bottom = as_number(w.at("modulus_bottom"));
    s.yield_stress = as_number(w.at("yield_stress"));
    s.no_modulus = w.at("no_modulus").get<std::string>();
    p.sections.push_back(std::move(s));
  }
  p.strength_reduction = as_number(j.at("strength_reduction"));
  p.tip_increments = j.at("tip_increments").get<int>();
  const ordered_json& u = j.at("utilisation");
  if (!u.is_null()) {
    SectionUtilisation x;
    x.moment = as_number(u.at("moment"));
    x.depth = as_number(u.at("depth"));
    x.wall_section = u.at("wall_section").get<int>();
    x.section_name = u.at("section_name").get<std::string>();
    x.has_modulus = u.at("has_modulus").get<bool>();
    x.section_modulus = as_number(u.at("section_modulus"));
    x.stress = as_number(u.at("stress"));
    x.yield_stress = as_number(u.at("yield_stress"));
    x.utilisation = as_number(u.at("utilisation"));
    x.max_stress = as_number(u.at("max_stress"));
    x.max_stress_depth = as_number(u.at("max_stress_depth"));
    x.max_utilisation = as_number(u.at("max_utilisation"));
    x.note = u.at("note").get<std::string>();
    p.utilisation = x;
  }
}

void answers_from(const ordered_json& j, RunResult& r) {
  if (j.contains("envelopes")) {
    for (const ordered_json& e : j.at("envelopes")) {
      StageEnvelope s;
      s.quantity = e.at("quantity").get<std::string>();
      s.problems = e.at("problems").get<std::vector<int>>();
      const std::size_t n = e.at("depth").size();
      for (std::size_t i = 0; i < n; ++i) {
        s.points.push_back(
            StageEnvelopePoint{as_number(e.at("depth").at(i)), as_number(e.at("min").at(i)),
                               as_number(e.at("max").at(i)), e.at("min_problem").at(i).get<int>(),
                               e.at("max_problem").at(i).get<int>()});
      }
      r.envelopes.push_back(std::move(s));
    }
  }
  if (j.contains("safety") && !j.at("safety").is_null()) {
    const ordered_json& s = j.at("safety");
    SafetyResult x;
    x.method = s.at("method").get<std::string>();
    x.tolerance = as_number(s.at("tolerance"));
    x.lower = as_number(s.at("lower"));
    x.upper = as_number(s.at("upper"));
    x.governing = s.at("governing").get<int>();
    x.factor = as_number(s.at("factor"));
    x.runs = s.at("runs").get<int>();
    for (const ordered_json& g : s.at("stages")) {
      StageSafety st;
      st.problem = g.at("problem").get<int>();
      st.title = g.at("title").get<std::string>();
      st.bound = bound_from(g.at("bound").get<std::string>());
      st.factor = as_number(g.at("factor"));
      st.failing_factor = as_number(g.at("failing_factor"));
      st.status_at_one = status_from(g.at("status_at_one").get<std::string>());
      st.failing_status = status_from(g.at("failing_status").get<std::string>());
      st.failing_tieback = g.value("failing_tieback", 0);  // absent in older results
      st.at_one = extremes_from(g.at("at_one"));
      st.at_factor = extremes_from(g.at("at_factor"));
      st.note = g.at("note").get<std::string>();
      x.stages.push_back(std::move(st));
    }
    r.safety = std::move(x);
  }
  if (j.contains("embedment") && !j.at("embedment").is_null()) {
    const ordered_json& e = j.at("embedment");
    EmbedmentResult x;
    x.method = e.at("method").get<std::string>();
    x.target = as_number(e.at("target"));
    x.found = e.at("found").get<bool>();
    x.note = e.at("note").get<std::string>();
    x.tip_increments = e.at("tip_increments").get<int>();
    x.given_length = as_number(e.at("given_length"));
    x.wall_length = as_number(e.at("wall_length"));
    x.excavation_depth = as_number(e.at("excavation_depth"));
    x.embedment = as_number(e.at("embedment"));
    x.shorter_length = as_number(e.at("shorter_length"));
    x.runs = e.at("runs").get<int>();
    r.embedment = std::move(x);
  }
}

ProblemResult problem_from(const ordered_json& j) {
  ProblemResult p;
  p.index = j.at("index").get<int>();
  p.title = j.at("title").get<std::string>();
  p.NSTAGE = j.at("NSTAGE").get<int>();
  p.stage = j.at("stage").get<int>();
  p.long_term = j.at("long_term").get<bool>();
  p.KUNIT = j.at("KUNIT").get<int>();
  const ordered_json& u = j.at("units");
  // Results written before the area and unit-weight names were kept lack
  // them; the unit system gives them.
  const bool english = p.KUNIT == 1, si = p.KUNIT == 2;
  p.units = UnitNames{u.at("depth"),
                      u.at("length"),
                      u.at("force"),
                      u.at("moment"),
                      u.at("stiffness"),
                      u.at("line_load"),
                      u.at("pressure"),
                      text_or(u, "area",
                              english ? "in^2"
                              : si    ? "m^2"
                                      : "L^2"),
                      text_or(u, "unit_weight",
                              english ? "lb/in^3"
                              : si    ? "kN/m^3"
                                      : "F/L^3")};
  p.WSPC = as_number(j.at("WSPC"));
  p.status = status_from(j.at("status").get<std::string>());
  p.message = j.at("message").get<std::string>();
  p.iterations = j.at("iterations").get<int>();
  p.warnings = j.at("warnings").get<std::vector<std::string>>();

  const ordered_json& s = j.at("stations");
  const std::size_t n = column_size(s, "station");
  for (std::size_t i = 0; i < n; ++i) {
    p.stations.push_back(
        StationResult{s.at("station").at(i).get<int>(), as_number(s.at("depth").at(i)),
                      as_number(s.at("deflection").at(i)), as_number(s.at("slope").at(i)),
                      as_number(s.at("moment").at(i)), as_number(s.at("shear").at(i)),
                      as_number(s.at("soil_reaction").at(i)), as_number(s.at("net_force").at(i)),
                      as_number(s.at("ei").at(i))});
  }
  p.last_deflection = numbers(j.at("last_deflection"));
  for (const ordered_json& t : j.at("tiebacks")) {
    p.tiebacks.push_back(TieBackResult{
        t.at("number").get<int>(), t.at("station").get<int>(), as_number(t.at("depth")),
        as_number(t.at("angle")), as_number(t.at("spacing")), as_number(t.at("prestress")),
        as_number(t.at("horizontal_force")), as_number(t.at("force")),
        as_number(t.at("force_per_anchor"))});
  }
  for (const ordered_json& r : j.at("restraints")) {
    p.restraints.push_back(RestraintResult{r.at("station").get<int>(), as_number(r.at("depth")),
                                           as_number(r.at("force")), as_number(r.at("moment"))});
  }
  for (const ordered_json& r : j.at("node_reactions")) {
    p.node_reactions.push_back(NodeReaction{r.at("number").get<int>(), r.at("station").get<int>(),
                                            as_number(r.at("depth")), as_number(r.at("force"))});
  }
  // Absent in results written before the reactions of held points were kept.
  if (j.contains("held_reactions")) {
    for (const ordered_json& r : j.at("held_reactions")) {
      p.held_reactions.push_back(HeldReaction{r.at("number").get<int>(), r.at("station").get<int>(),
                                              as_number(r.at("depth")), as_number(r.at("force")),
                                              as_number(r.at("couple"))});
    }
  }
  const ordered_json& q = j.at("pressure");
  const std::size_t m = column_size(q, "depth");
  for (std::size_t i = 0; i < m; ++i) {
    p.pressure.push_back(
        PressurePoint{as_number(q.at("depth").at(i)), as_number(q.at("load").at(i)),
                      as_number(q.at("soil").at(i)), as_number(q.at("uniform_surcharge").at(i)),
                      as_number(q.at("envelope").at(i)), as_number(q.at("surcharge").at(i)),
                      as_number(q.at("water").at(i))});
  }
  for (const ordered_json& c : j.at("springs")) {
    SpringCurve sc;
    sc.first_station = c.at("first_station").get<int>();
    sc.last_station = c.at("last_station").get<int>();
    sc.chained = c.at("chained").get<bool>();
    sc.y = numbers(c.at("y"));
    sc.p = numbers(c.at("p"));
    p.springs.push_back(std::move(sc));
  }
  for (const ordered_json& l : j.at("pressure_layers")) {
    p.pressure_layers.push_back(PressureLayer{
        l.at("number").get<int>(), l.at("soil_code").get<int>(), as_number(l.at("top")),
        as_number(l.at("bottom")), as_number(l.at("Ka")), as_number(l.at("Kp")),
        as_number(l.at("K0")), as_number(l.at("optional_coefficient"))});
  }
  for (const ordered_json& l : j.at("py_layers")) {
    p.py_layers.push_back(PyLayer{l.at("number").get<int>(), l.at("soil_code").get<int>(),
                                  l.at("model").get<std::string>(), as_number(l.at("top")),
                                  as_number(l.at("bottom")), as_number(l.at("equivalent_depth"))});
  }
  for (const ordered_json& r : j.at("history")) {
    IterationRecord rec;
    rec.iteration = r.at("iteration").get<int>();
    rec.stations_over_tolerance = r.at("stations_over_tolerance").get<int>();
    rec.max_change = as_number(r.at("max_change"));
    const ordered_json& d = r.at("deflection");
    for (std::size_t k = 0; k < 4 && k < d.size(); ++k) rec.deflection[k] = as_number(d.at(k));
    p.history.push_back(rec);
  }
  // Results written before the problem's input was kept have none.
  if (j.contains("input")) p.input = input_from(j.at("input"));
  design_keys_from(j, p);
  return p;
}

// A CSV field: the shortest text that reads back as the same double.
std::string csv_number(double v) {
  if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The analysis date and time as ISO 8601 local time ("2026-03-07T09:05:03").
std::string time_text(const LocalTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return buf;
}

std::optional<LocalTime> time_from(const ordered_json& j) {
  if (!j.is_string()) return std::nullopt;
  LocalTime t;
  char tail = 0;
  const std::string s = j.get<std::string>();
  if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                  &t.minute, &t.second, &tail) != 6 ||
      t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 ||
      t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 60) {
    throw std::runtime_error("\"analysed\" is not a date and time: " + s);
  }
  return t;
}

}  // namespace

std::string to_json(const RunResult& result, const std::string& version, int indent) {
  JsonOut w(indent);
  w.object([&] {
    w.field("schema_version", kResultSchemaVersion);
    w.object_field("engine", [&] {
      w.field("name", "kestra");
      w.field("version", version);
    });
    w.key("analysed");
    if (result.analysed) {
      w.value(time_text(*result.analysed));
    } else {
      w.value(nullptr);
    }
    w.object_field("outcome", [&] {
      w.field("kind", kind_name(result.outcome.kind));
      w.field("message", result.outcome.message);
      w.field("stop_code", result.outcome.stop_code);
      w.field("file", result.outcome.file);
      w.field("line", result.outcome.line);
      w.field("field", result.outcome.field);
    });
    w.field("status", to_string(result.status));
    w.field("exit_code", result.exit_code());
    w.array_field("problems", [&] {
      for (const ProblemResult& p : result.problems) write_problem(w, p);
    });
    w.key("safety");
    write_safety(w, result.safety);
    w.key("embedment");
    write_embedment(w, result.embedment);
    w.array_field("envelopes", [&] {
      for (const StageEnvelope& e : result.envelopes) {
        const auto& pts = e.points;
        w.object([&] {
          w.field("quantity", e.quantity);
          w.field("problems", e.problems);
          w.column("depth", pts, [](const StageEnvelopePoint& x) { return x.depth; });
          w.column("min", pts, [](const StageEnvelopePoint& x) { return x.min; });
          w.column("max", pts, [](const StageEnvelopePoint& x) { return x.max; });
          w.column("min_problem", pts, [](const StageEnvelopePoint& x) { return x.min_problem; });
          w.column("max_problem", pts, [](const StageEnvelopePoint& x) { return x.max_problem; });
        });
      }
    });
  });
  std::string text = w.take();
  text += '\n';
  return text;
}

RunResult result_from_json(std::string_view text) {
  std::string version;
  return result_from_json(text, version);
}

RunResult result_from_json(std::string_view text, std::string& engine_version) {
  ordered_json j;
  try {
    j = ordered_json::parse(text);
  } catch (const ordered_json::exception& e) {
    throw std::runtime_error(std::string("not a JSON document: ") + e.what());
  }
  try {
    const int version = j.at("schema_version").get<int>();
    if (version != kResultSchemaVersion) {
      throw std::runtime_error("schema_version " + std::to_string(version) + " is not " +
                               std::to_string(kResultSchemaVersion));
    }
    RunResult r;
    engine_version = j.contains("engine") ? j.at("engine").value("version", "") : "";
    // Absent in results written before the date was kept.
    if (j.contains("analysed")) r.analysed = time_from(j.at("analysed"));
    const ordered_json& o = j.at("outcome");
    r.outcome.kind = kind_from(o.at("kind").get<std::string>());
    r.outcome.message = o.at("message").get<std::string>();
    r.outcome.stop_code = o.at("stop_code").get<int>();
    r.outcome.file = o.at("file").get<std::string>();
    r.outcome.line = o.at("line").get<int>();
    r.outcome.field = o.at("field").get<std::string>();
    r.status = status_from(j.at("status").get<std::string>());
    for (const ordered_json& p : j.at("problems")) r.problems.push_back(problem_from(p));
    answers_from(j, r);
    return r;
  } catch (const ordered_json::exception& e) {
    throw std::runtime_error(std::string("not a Kestra result: ") + e.what());
  }
}

std::string stations_csv(const ProblemResult& p) {
  const UnitNames& u = p.units;
  std::string out = "station,depth (" + u.depth + "),deflection (" + u.length +
                    "),slope (rad),moment (" + u.moment + "),shear (" + u.force +
                    "),soil_reaction (" + u.line_load + "),net_force (" + u.force + "),ei (" +
                    u.stiffness + ")\n";
  for (const StationResult& s : p.stations) {
    out += std::to_string(s.station);
    for (double v :
         {s.depth, s.deflection, s.slope, s.moment, s.shear, s.soil_reaction, s.net_force, s.ei}) {
      out += ',' + csv_number(v);
    }
    out += '\n';
  }
  return out;
}

}  // namespace kestra
