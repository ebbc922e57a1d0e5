/*
 * Builds the soil-curve checks. Each check takes one soil setting, runs the engine's curve
 * function for it, and records every engine point beside the published equation's value at the
 * same y, keeping the published function for later sampling. CurveCheck reduces a check in one of
 * three ways: a largest difference scaled by the published value with a floor of 1% of a
 * resistance scale, a largest gap between straight segments through the engine points and the
 * published curve, or a sampled published curve. curve_checks gathers the checks in a fixed order:
 * soft clay, sand, stiff clay with and without free water, rock and weak rock.
 */
#include "validation/curve_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/single_precision.h"
#include "soil/rock.h"
#include "soil/sand.h"
#include "soil/soft_clay.h"
#include "soil/stiff_clay_dry.h"
#include "soil/stiff_clay_free_water.h"
#include "soil/weak_rock.h"
#include "validation/published_py.h"

namespace kestra::validation {

namespace {

// Formats one double with a printf format; snprintf truncates anything longer than the buffer.
std::string fmt(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

// The engine's side figures of a single pile (not a continuous wall) on the
// excavation side of a level excavation, in SI.
template <typename In>
In pile_side(double b, bool cyclic) {
  // Fills only the fields shared by the soil inputs; each caller then sets the soil's own figures
  // and depth.
  In in;
  in.b = b;
  in.b_ref = 0.3048;
  in.continuous = false;
  in.cyclic = cyclic;
  in.excavation_side = true;
  return in;
}

// Degrees as the engine's soil profile turns them into radians.
double engine_radians(double degrees) { return degrees * sp::kPi / 180.0; }

// Each engine point is paired with published(y) at the same y and marked as compared. pu becomes
// the scale floor that max_difference and max_chord_gap use.
CurveCheck make(std::string id, std::string model, std::string source, std::string setting,
                const soil::SideCurve& curve, std::function<double(double)> published, double pu) {
  CurveCheck c;
  c.id = std::move(id);
  c.model = std::move(model);
  c.source = std::move(source);
  c.setting = std::move(setting);
  c.y_unit = "m";
  c.p_unit = "kN/m";
  c.published = std::move(published);
  c.pu = pu;
  for (std::size_t i = 0; i < curve.y.size(); ++i) {
    c.points.push_back({curve.y[i], curve.p[i], c.published(curve.y[i]), true});
  }
  return c;
}

void soft_clay(std::vector<CurveCheck>& out) {
  struct Row {
    const char* id;
    double x;
    bool cyclic;
  };
  // c = 20 kPa, γ' = 8 kN/m³, ε50 = 0.01, b = 0.5 m: the transition depth
  // xr = 6cb/(g'b + 0.5c) = 4.29 m; at 2 m Np = 5.8, at 6 m it is capped at 9.
  const Row rows[] = {{"soft_clay_static_2m", 2.0, false},
                      {"soft_clay_static_6m", 6.0, false},
                      {"soft_clay_cyclic_2m", 2.0, true},
                      {"soft_clay_cyclic_6m", 6.0, true}};
  for (const Row& r : rows) {
    // x and x_loc both take the row's depth, so the curve is evaluated at that depth.
    auto in = pile_side<soil::SoftClayInput>(0.5, r.cyclic);
    in.c = 20.0;
    in.gamma = 8.0;
    in.e50 = 0.01;
    in.x = r.x;
    in.x_loc = r.x;
    const soil::SoftClayCurve k = soil::soft_clay_curve(in);
    // The published model gets the same figures as the engine input, so only the two formulas
    // differ.
    published::SoftClay pub{20.0, 8.0, 0.01, 0.5, r.x, r.cyclic};
    out.push_back(make(
        r.id, r.cyclic ? "Soft clay, cyclic" : "Soft clay, static", "Matlock (1970), OTC 1204",
        "c = 20 kPa, γ' = 8 kN/m³, ε50 = 0.01, b = 0.5 m, x = " + fmt("%g", r.x) + " m", k.curve,
        [pub](double y) { return pub.p(y); }, pub.pu()));
  }
}

void sand(std::vector<CurveCheck>& out) {
  struct Row {
    const char* id;
    double x;
    bool cyclic;
  };
  // φ = 35°, γ' = 10 kN/m³, k = 24,400 kN/m³ (medium dense below
  // water), b = 0.6 m: wedge resistance near the surface, flow deeper.
  const Row rows[] = {{"sand_static_1m", 1.0, false},
                      {"sand_static_5m", 5.0, false},
                      {"sand_cyclic_1m", 1.0, true},
                      {"sand_cyclic_5m", 5.0, true}};
  for (const Row& r : rows) {
    auto in = pile_side<soil::SandInput>(0.6, r.cyclic);
    // The engine takes φ in radians, while the published model below takes it in degrees.
    in.phi = engine_radians(35.0);
    in.gamma = 10.0;
    in.k = 24400.0;
    in.x = r.x;
    in.x_loc = r.x;
    const soil::SandCurve k = soil::sand_curve(in);
    published::Sand pub{35.0, 10.0, 24400.0, 0.6, r.x, r.cyclic};
    out.push_back(make(
        r.id, r.cyclic ? "Sand, cyclic" : "Sand, static", "Reese, Cox & Koop (1974), OTC 2080",
        "φ = 35°, γ' = 10 kN/m³, k = 24,400 kN/m³, b = 0.6 m, x = " + fmt("%g", r.x) + " m",
        k.curve, [pub](double y) { return pub.p(y); }, pub.pu()));
  }
}

void stiff_clay_free_water(std::vector<CurveCheck>& out) {
  struct Row {
    const char* id;
    double x;
    bool cyclic;
  };
  // c = 100 kPa, γ' = 9 kN/m³, ε50 = 0.005, ks = 135,000 kN/m³, b = 0.6 m.
  const Row rows[] = {{"stiff_clay_wet_static_1m", 1.0, false},
                      {"stiff_clay_wet_static_4m", 4.0, false},
                      {"stiff_clay_wet_cyclic_1m", 1.0, true},
                      {"stiff_clay_wet_cyclic_4m", 4.0, true}};
  for (const Row& r : rows) {
    auto in = pile_side<soil::StiffClayWetInput>(0.6, r.cyclic);
    in.c = 100.0;
    in.ca = 100.0;
    in.gamma = 9.0;
    in.e50 = 0.005;
    in.ks = 135000.0;
    in.x = r.x;
    const soil::StiffClayWetCurve k = soil::stiff_clay_free_water_curve(in);
    published::StiffClayFreeWater pub{100.0, 100.0, 9.0, 0.005, 135000.0, 0.6, r.x, r.cyclic};
    out.push_back(make(
        r.id,
        r.cyclic ? "Stiff clay with free water, cyclic" : "Stiff clay with free water, static",
        "Reese, Cox & Koop (1975), OTC 2312",
        "c = 100 kPa, γ' = 9 kN/m³, ε50 = 0.005, ks = 135,000 kN/m³, b = 0.6 m, "
        "x = " +
            fmt("%g", r.x) + " m",
        k.curve, [pub](double y) { return pub.p(y); }, pub.pc()));
  }
}

void stiff_clay_no_free_water(std::vector<CurveCheck>& out) {
  struct Row {
    const char* id;
    double x;
    bool cyclic;
  };
  // c = 100 kPa, γ = 19 kN/m³, ε50 = 0.005, b = 0.6 m; 100 cycles.
  const Row rows[] = {{"stiff_clay_dry_static_1m", 1.0, false},
                      {"stiff_clay_dry_static_6m", 6.0, false},
                      {"stiff_clay_dry_cyclic_1m", 1.0, true}};
  for (const Row& r : rows) {
    auto in = pile_side<soil::StiffClayDryInput>(0.6, r.cyclic);
    in.c = 100.0;
    in.ca = 100.0;
    in.gamma = 19.0;
    in.e50 = 0.005;
    // Both models get the same cycle count: 100 when cyclic, 1 when static.
    in.cycles = r.cyclic ? 100.0 : 1.0;
    in.x = r.x;
    in.x_loc = r.x;
    const soil::StiffClayDryCurve k = soil::stiff_clay_dry_curve(in);
    published::StiffClayNoFreeWater pub{100.0, 100.0, 19.0,     0.005,
                                        0.6,   r.x,   r.cyclic, r.cyclic ? 100.0 : 1.0};
    out.push_back(make(
        r.id,
        r.cyclic ? "Stiff clay without free water, cyclic (N = 100)"
                 : "Stiff clay without free water, static",
        "Welch & Reese (1972), report 3-5-65-89",
        "c = 100 kPa, γ = 19 kN/m³, ε50 = 0.005, b = 0.6 m, x = " + fmt("%g", r.x) + " m", k.curve,
        [pub](double y) { return pub.p(y); }, pub.pu()));
  }
}

void rock(std::vector<CurveCheck>& out) {
  // qu = 20 MPa (su = 10 MPa), b = 0.6 m, at 1 m under 20 kN/m³ of rock.
  soil::RockInput in;
  in.S = 20000.0;
  in.gamma = 20.0;
  in.b = 0.6;
  in.x = 1.0;
  const soil::RockCurve k = soil::rock_curve(in);
  published::StrongRock pub{20000.0, 0.6};
  CurveCheck c = make(
      "rock_1m", "Rock", "Reese & Nyman (1978), as given by Reese (1997)",
      "qu = 20 MPa, b = 0.6 m, x = 1 m", k.curve, [pub](double y) { return pub.p(y); },
      pub.b * pub.su());
  for (CurvePoint& p : c.points) {
    // Points past the break are left out of both measures. The 1e-9 relative slack keeps a point
    // that lies exactly at the break compared.
    if (p.y > pub.y_break() * (1.0 + 1e-9)) p.compared = false;
  }
  c.note =
      "Beyond 0.0024 b the rock breaks: the criterion gives no resistance there; the "
      "engine keeps a residual of half the overburden (not compared).";
  out.push_back(std::move(c));
}

void weak_rock(std::vector<CurveCheck>& out) {
  struct Row {
    const char* id;
    double xr;
  };
  // qur = 3 MPa, Eir = 300 MPa, krm = 0.0005, RQD = 40 %, b = 0.6 m:
  // inside the upper 3 b of the rock and below it.
  const Row rows[] = {{"weak_rock_0.6m", 0.6}, {"weak_rock_3m", 3.0}};
  // Two depths in the rock, each with the same rock figures.
  for (const Row& r : rows) {
    soil::WeakRockInput in;
    in.qa = 3000.0;
    in.Eir = 300000.0;
    in.krm = 0.0005;
    in.rqd = 40.0;
    in.b = 0.6;
    in.xr = r.xr;
    const soil::WeakRockCurve k = soil::weak_rock_curve(in);
    published::WeakRock pub{3000.0, 300000.0, 0.0005, 40.0, 0.6, r.xr};
    out.push_back(make(
        r.id, "Weak rock", "Reese (1997), J. Geotech. Geoenviron. Eng. 123(11)",
        "qur = 3 MPa, Eir = 300 MPa, krm = 0.0005, RQD = 40 %, b = 0.6 m, "
        "depth in rock " +
            fmt("%g", r.xr) + " m",
        k.curve, [pub](double y) { return pub.p(y); }, pub.pur()));
  }
}

}  // namespace

// Skips points that are not compared. With published 2, pu 400 and engine 3, the scale is max(2,
// 4) = 4, giving 0.25.
double CurveCheck::max_difference() const {
  double worst = 0.0;
  for (const CurvePoint& p : points) {
    if (!p.compared) continue;
    const double scale = std::max(std::fabs(p.p_published), 0.01 * pu);
    worst = std::max(worst, std::fabs(p.p_kestra - p.p_published) / scale);
  }
  return worst;
}

// Walks each segment between neighbouring compared points whose y increases and tests its 19
// interior points against the published curve. The gap is divided by pu alone, with no floor.
double CurveCheck::max_chord_gap() const {
  double worst = 0.0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const CurvePoint& a = points[i - 1];
    const CurvePoint& b = points[i];
    if (!a.compared || !b.compared || b.y <= a.y) continue;
    for (int j = 1; j < 20; ++j) {
      const double y = a.y + (b.y - a.y) * j / 20.0;
      const double chord = a.p_kestra + (b.p_kestra - a.p_kestra) * j / 20.0;
      worst = std::max(worst, std::fabs(chord - published(y)) / pu);
    }
  }
  return worst;
}

// Returns samples + 1 evenly spaced points from 0 to y_max, both ends included.
std::vector<std::pair<double, double>> CurveCheck::published_curve(double y_max,
                                                                   int samples) const {
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i <= samples; ++i) {
    const double y = y_max * i / samples;
    out.emplace_back(y, published(y));
  }
  return out;
}

std::vector<CurveCheck> curve_checks() {
  std::vector<CurveCheck> out;
  soft_clay(out);
  sand(out);
  stiff_clay_free_water(out);
  stiff_clay_no_free_water(out);
  rock(out);
  weak_rock(out);
  return out;
}

}  // namespace kestra::validation
