// The result of a run as JSON, and back. Large per-station tables are
// written by column (one array per quantity), so that a reader gets arrays
// it can plot or load into a table directly; short lists are arrays of
// objects.
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>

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

// A number JSON can hold: non-finite values become null.
ordered_json number(double v) { return std::isfinite(v) ? ordered_json(v) : ordered_json(nullptr); }

double as_number(const ordered_json& j) { return j.is_null() ? std::nan("") : j.get<double>(); }

template <typename Row, typename Get>
ordered_json column(const std::vector<Row>& rows, Get get) {
  ordered_json a = ordered_json::array();
  for (const Row& r : rows) {
    if constexpr (std::is_integral_v<decltype(get(r))>) {
      a.push_back(get(r));
    } else {
      a.push_back(number(get(r)));
    }
  }
  return a;
}

ordered_json units_json(const UnitNames& u) {
  return ordered_json{
      {"depth", u.depth},       {"length", u.length},       {"force", u.force},
      {"moment", u.moment},     {"stiffness", u.stiffness}, {"line_load", u.line_load},
      {"pressure", u.pressure}, {"area", u.area},           {"unit_weight", u.unit_weight}};
}

ordered_json soil_properties_json(const SoilProperties& p) {
  return ordered_json{{"unit_weight", number(p.unit_weight)},
                      {"strength", number(p.strength)},
                      {"friction_angle", number(p.friction_angle)},
                      {"E50", number(p.E50)},
                      {"KPY", number(p.KPY)},
                      {"sixth", number(p.sixth)}};
}

ordered_json input_json(const ProblemInput& in) {
  ordered_json j;
  j["given"] = in.given;
  j["control"] =
      ordered_json{{"NSDS", in.NSDS}, {"NWS", in.NWS},      {"NCS", in.NCS},   {"NPYM", in.NPYM},
                   {"KEP", in.KEP},   {"KPYG", in.KPYG},    {"NUPY", in.NUPY}, {"NUEI", in.NUEI},
                   {"NTB", in.NTB},   {"KHINGE", in.KHINGE}};
  j["grid"] = ordered_json{{"NI", in.NI},
                           {"DH", number(in.DH)},
                           {"YMAX", number(in.YMAX)},
                           {"TOL", number(in.TOL)},
                           {"HW", number(in.HW)},
                           {"HT", number(in.HT)},
                           {"ITMAX", in.ITMAX},
                           {"wall_length", number(in.wall_length)}};
  ordered_json ws = ordered_json::array();
  for (const WallSectionInput& w : in.wall_sections) {
    ws.push_back({{"number", w.number},
                  {"top", number(w.top)},
                  {"bottom", number(w.bottom)},
                  {"cross_section", w.cross_section},
                  {"name", w.name},
                  {"nonlinear", w.nonlinear},
                  {"EI_top", number(w.EI_top)},
                  {"EI_bottom", number(w.EI_bottom)}});
  }
  j["wall_sections"] = ws;
  ordered_json dl = ordered_json::array();
  for (const DistributedLoadInput& q : in.loads) {
    dl.push_back({{"number", q.number},
                  {"CONTD", q.CONTD},
                  {"from_station", q.from_station},
                  {"to_station", q.to_station},
                  {"top", number(q.top)},
                  {"bottom", number(q.bottom)},
                  {"Q", number(q.Q)},
                  {"T", number(q.T)},
                  {"P", number(q.P)}});
  }
  j["loads"] = dl;
  ordered_json sp = ordered_json::array();
  for (const SupportInput& x : in.supports) {
    sp.push_back({{"number", x.number},
                  {"from_station", x.from_station},
                  {"to_station", x.to_station},
                  {"top", number(x.top)},
                  {"bottom", number(x.bottom)},
                  {"S", number(x.S)},
                  {"R", number(x.R)}});
  }
  j["supports"] = sp;
  ordered_json tb = ordered_json::array();
  for (const TieBackInput& t : in.tiebacks) {
    tb.push_back({{"number", t.number},
                  {"station", t.station},
                  {"depth", number(t.depth)},
                  {"area", number(t.area)},
                  {"modulus", number(t.modulus)},
                  {"unbonded_length", number(t.unbonded_length)},
                  {"angle", number(t.angle)},
                  {"spacing", number(t.spacing)},
                  {"prestress", number(t.prestress)},
                  {"stiffness", number(t.stiffness)}});
  }
  j["tiebacks"] = tb;
  ordered_json hp = ordered_json::array();
  for (const HeldPointInput& h : in.held_points) {
    hp.push_back({{"number", h.number},
                  {"station", h.station},
                  {"depth", number(h.depth)},
                  {"CASE", h.CASE},
                  {"deflection", number(h.deflection)},
                  {"slope", number(h.slope)}});
  }
  j["held_points"] = hp;
  const SoilInput& s = in.soil;
  ordered_json soil{{"given", s.given},
                    {"excavation", number(s.excavation)},
                    {"WA", number(s.WA)},
                    {"WP", number(s.WP)},
                    {"water_backfill", number(s.water_backfill)},
                    {"water_excavation", number(s.water_excavation)},
                    {"water_pressure", s.water_pressure},
                    {"modification", number(s.modification)},
                    {"backfill_slope", number(s.backfill_slope)},
                    {"excavation_slope", number(s.excavation_slope)},
                    {"uniform_pressure", number(s.uniform_pressure)}};
  ordered_json sc = ordered_json::array();
  for (const SurchargeInput& q : s.surcharges) {
    sc.push_back({{"type", q.type},
                  {"magnitude", number(q.magnitude)},
                  {"distance", number(q.distance)},
                  {"width", number(q.width)},
                  {"level", number(q.level)},
                  {"factor", number(q.factor)}});
  }
  soil["surcharges"] = sc;
  soil["cyclic"] = s.cyclic;
  soil["cycles"] = number(s.cycles);
  ordered_json layers = ordered_json::array();
  for (const SoilLayerInput& l : s.layers) {
    layers.push_back({{"number", l.number},
                      {"soil_code", l.soil_code},
                      {"soil", l.soil},
                      {"top", number(l.top)},
                      {"bottom", number(l.bottom)},
                      {"at_top", soil_properties_json(l.at_top)},
                      {"at_bottom", soil_properties_json(l.at_bottom)}});
  }
  soil["layers"] = layers;
  j["soil"] = soil;
  j["reduction_option"] = in.reduction_option;
  ordered_json rr = ordered_json::array();
  for (const ReductionRowInput& r : in.reduction) {
    rr.push_back({{"depth", number(r.depth)},
                  {"p_factor", number(r.p_factor)},
                  {"y_factor", number(r.y_factor)}});
  }
  j["reduction"] = rr;
  return j;
}

ordered_json section_json(const WallSectionResult& w) {
  return ordered_json{{"number", w.number},
                      {"top", number(w.top)},
                      {"bottom", number(w.bottom)},
                      {"cross_section", w.cross_section},
                      {"name", w.name},
                      {"type", w.type},
                      {"elastic", w.elastic},
                      {"E", number(w.E)},
                      {"I_top", number(w.I_top)},
                      {"I_bottom", number(w.I_bottom)},
                      {"fibre_top", number(w.fibre_top)},
                      {"fibre_bottom", number(w.fibre_bottom)},
                      {"modulus_top", number(w.modulus_top)},
                      {"modulus_bottom", number(w.modulus_bottom)},
                      {"yield_stress", number(w.yield_stress)},
                      {"no_modulus", w.no_modulus}};
}

ordered_json utilisation_json(const std::optional<SectionUtilisation>& u) {
  if (!u) return nullptr;
  return ordered_json{{"moment", number(u->moment)},
                      {"depth", number(u->depth)},
                      {"wall_section", u->wall_section},
                      {"section_name", u->section_name},
                      {"has_modulus", u->has_modulus},
                      {"section_modulus", number(u->section_modulus)},
                      {"stress", number(u->stress)},
                      {"yield_stress", number(u->yield_stress)},
                      {"utilisation", number(u->utilisation)},
                      {"max_stress", number(u->max_stress)},
                      {"max_stress_depth", number(u->max_stress_depth)},
                      {"max_utilisation", number(u->max_utilisation)},
                      {"note", u->note}};
}

ordered_json extremes_json(const WallExtremes& e) {
  return ordered_json{{"converged", e.converged},
                      {"deflection", number(e.deflection)},
                      {"deflection_depth", number(e.deflection_depth)},
                      {"moment", number(e.moment)},
                      {"moment_depth", number(e.moment_depth)}};
}

ordered_json safety_json(const std::optional<SafetyResult>& s) {
  if (!s) return nullptr;
  ordered_json stages = ordered_json::array();
  for (const StageSafety& x : s->stages) {
    stages.push_back({{"problem", x.problem},
                      {"title", x.title},
                      {"bound", to_string(x.bound)},
                      {"factor", number(x.factor)},
                      {"failing_factor", number(x.failing_factor)},
                      {"status_at_one", to_string(x.status_at_one)},
                      {"failing_status", to_string(x.failing_status)},
                      {"at_one", extremes_json(x.at_one)},
                      {"at_factor", extremes_json(x.at_factor)},
                      {"note", x.note}});
  }
  return ordered_json{{"method", s->method},       {"tolerance", number(s->tolerance)},
                      {"lower", number(s->lower)}, {"upper", number(s->upper)},
                      {"governing", s->governing}, {"factor", number(s->factor)},
                      {"runs", s->runs},           {"stages", stages}};
}

ordered_json embedment_json(const std::optional<EmbedmentResult>& e) {
  if (!e) return nullptr;
  return ordered_json{{"method", e->method},
                      {"target", number(e->target)},
                      {"found", e->found},
                      {"note", e->note},
                      {"tip_increments", e->tip_increments},
                      {"given_length", number(e->given_length)},
                      {"wall_length", number(e->wall_length)},
                      {"excavation_depth", number(e->excavation_depth)},
                      {"embedment", number(e->embedment)},
                      {"shorter_length", number(e->shorter_length)},
                      {"runs", e->runs}};
}

ordered_json problem_json(const ProblemResult& p) {
  ordered_json j;
  j["index"] = p.index;
  j["title"] = p.title;
  j["NSTAGE"] = p.NSTAGE;
  j["stage"] = p.stage;
  j["long_term"] = p.long_term;
  j["KUNIT"] = p.KUNIT;
  j["units"] = units_json(p.units);
  j["WSPC"] = number(p.WSPC);
  j["status"] = to_string(p.status);
  j["message"] = p.message;
  j["iterations"] = p.iterations;
  j["warnings"] = p.warnings;

  const auto& s = p.stations;
  j["stations"] = ordered_json{
      {"station", column(s, [](const StationResult& r) { return r.station; })},
      {"depth", column(s, [](const StationResult& r) { return r.depth; })},
      {"deflection", column(s, [](const StationResult& r) { return r.deflection; })},
      {"slope", column(s, [](const StationResult& r) { return r.slope; })},
      {"moment", column(s, [](const StationResult& r) { return r.moment; })},
      {"shear", column(s, [](const StationResult& r) { return r.shear; })},
      {"soil_reaction", column(s, [](const StationResult& r) { return r.soil_reaction; })},
      {"net_force", column(s, [](const StationResult& r) { return r.net_force; })},
      {"ei", column(s, [](const StationResult& r) { return r.ei; })}};
  j["last_deflection"] = column(p.last_deflection, [](double v) { return v; });

  ordered_json tb = ordered_json::array();
  for (const TieBackResult& t : p.tiebacks) {
    tb.push_back({{"number", t.number},
                  {"station", t.station},
                  {"depth", number(t.depth)},
                  {"angle", number(t.angle)},
                  {"spacing", number(t.spacing)},
                  {"prestress", number(t.prestress)},
                  {"horizontal_force", number(t.horizontal_force)},
                  {"force", number(t.force)},
                  {"force_per_anchor", number(t.force_per_anchor)}});
  }
  j["tiebacks"] = tb;
  ordered_json rs = ordered_json::array();
  for (const RestraintResult& r : p.restraints) {
    rs.push_back({{"station", r.station},
                  {"depth", number(r.depth)},
                  {"force", number(r.force)},
                  {"moment", number(r.moment)}});
  }
  j["restraints"] = rs;
  ordered_json nr = ordered_json::array();
  for (const NodeReaction& n : p.node_reactions) {
    nr.push_back({{"number", n.number},
                  {"station", n.station},
                  {"depth", number(n.depth)},
                  {"force", number(n.force)}});
  }
  j["node_reactions"] = nr;
  ordered_json hr = ordered_json::array();
  for (const HeldReaction& h : p.held_reactions) {
    hr.push_back({{"number", h.number},
                  {"station", h.station},
                  {"depth", number(h.depth)},
                  {"force", number(h.force)},
                  {"couple", number(h.couple)}});
  }
  j["held_reactions"] = hr;

  const auto& q = p.pressure;
  j["pressure"] = ordered_json{
      {"depth", column(q, [](const PressurePoint& r) { return r.depth; })},
      {"load", column(q, [](const PressurePoint& r) { return r.load; })},
      {"soil", column(q, [](const PressurePoint& r) { return r.soil; })},
      {"uniform_surcharge", column(q, [](const PressurePoint& r) { return r.uniform_surcharge; })},
      {"envelope", column(q, [](const PressurePoint& r) { return r.envelope; })},
      {"surcharge", column(q, [](const PressurePoint& r) { return r.surcharge; })},
      {"water", column(q, [](const PressurePoint& r) { return r.water; })}};

  ordered_json sp = ordered_json::array();
  for (const SpringCurve& c : p.springs) {
    sp.push_back({{"first_station", c.first_station},
                  {"last_station", c.last_station},
                  {"chained", c.chained},
                  {"y", column(c.y, [](double v) { return v; })},
                  {"p", column(c.p, [](double v) { return v; })}});
  }
  j["springs"] = sp;
  ordered_json pl = ordered_json::array();
  for (const PressureLayer& l : p.pressure_layers) {
    pl.push_back({{"number", l.number},
                  {"soil_code", l.soil_code},
                  {"top", number(l.top)},
                  {"bottom", number(l.bottom)},
                  {"Ka", number(l.Ka)},
                  {"Kp", number(l.Kp)},
                  {"K0", number(l.K0)},
                  {"optional_coefficient", number(l.optional_coefficient)}});
  }
  j["pressure_layers"] = pl;
  ordered_json yl = ordered_json::array();
  for (const PyLayer& l : p.py_layers) {
    yl.push_back({{"number", l.number},
                  {"soil_code", l.soil_code},
                  {"model", l.model},
                  {"top", number(l.top)},
                  {"bottom", number(l.bottom)},
                  {"equivalent_depth", number(l.equivalent_depth)}});
  }
  j["py_layers"] = yl;
  ordered_json h = ordered_json::array();
  for (const IterationRecord& r : p.history) {
    h.push_back({{"iteration", r.iteration},
                 {"stations_over_tolerance", r.stations_over_tolerance},
                 {"max_change", number(r.max_change)},
                 {"deflection",
                  {number(r.deflection[0]), number(r.deflection[1]), number(r.deflection[2]),
                   number(r.deflection[3])}}});
  }
  j["history"] = h;
  j["input"] = input_json(p.input);

  ordered_json ws = ordered_json::array();
  for (const WallSectionResult& w : p.sections) ws.push_back(section_json(w));
  j["sections"] = ws;
  j["strength_reduction"] = number(p.strength_reduction);
  j["tip_increments"] = p.tip_increments;
  j["utilisation"] = utilisation_json(p.utilisation);
  return j;
}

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
  for (SafetyBound b : {SafetyBound::found, SafetyBound::at_least, SafetyBound::below,
                        SafetyBound::not_defined}) {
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
        s.points.push_back(StageEnvelopePoint{
            as_number(e.at("depth").at(i)), as_number(e.at("min").at(i)),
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

}  // namespace

std::string to_json(const RunResult& result, const std::string& version, int indent) {
  ordered_json j;
  j["schema_version"] = kResultSchemaVersion;
  j["engine"] = ordered_json{{"name", "kestra"}, {"version", version}};
  j["outcome"] = ordered_json{{"kind", kind_name(result.outcome.kind)},
                              {"message", result.outcome.message},
                              {"stop_code", result.outcome.stop_code},
                              {"file", result.outcome.file},
                              {"line", result.outcome.line},
                              {"field", result.outcome.field}};
  j["status"] = to_string(result.status);
  j["exit_code"] = result.exit_code();
  ordered_json problems = ordered_json::array();
  for (const ProblemResult& p : result.problems) problems.push_back(problem_json(p));
  j["problems"] = problems;
  j["safety"] = safety_json(result.safety);
  j["embedment"] = embedment_json(result.embedment);
  ordered_json env = ordered_json::array();
  for (const StageEnvelope& e : result.envelopes) {
    const auto& pts = e.points;
    env.push_back(
        {{"quantity", e.quantity},
         {"problems", e.problems},
         {"depth", column(pts, [](const StageEnvelopePoint& x) { return x.depth; })},
         {"min", column(pts, [](const StageEnvelopePoint& x) { return x.min; })},
         {"max", column(pts, [](const StageEnvelopePoint& x) { return x.max; })},
         {"min_problem", column(pts, [](const StageEnvelopePoint& x) { return x.min_problem; })},
         {"max_problem", column(pts, [](const StageEnvelopePoint& x) { return x.max_problem; })}});
  }
  j["envelopes"] = env;
  return j.dump(indent, ' ', false, ordered_json::error_handler_t::replace) + "\n";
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
