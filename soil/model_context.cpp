// What every soil model shares: multipliers, equivalent depth
// and the writing of one side of a curve depth.
#include <algorithm>
#include <cmath>

#include "core/fortran_format.h"
#include "core/single_precision.h"
#include "soil/equivalent_depth.h"
#include "soil/model_api.h"

namespace kestra::soil {

namespace sps = sp::soil;

std::string unit_per_length(const UnitLabels& u) {
  return u.force_short + UnitLabels::slash + u.length_short;
}
std::string unit_per_area(const UnitLabels& u) {
  return unit_per_length(u) + UnitLabels::power + UnitLabels::two;
}
std::string unit_per_volume(const UnitLabels& u) {
  return unit_per_length(u) + UnitLabels::power + "3";
}

std::string header_row(int indent, const std::vector<Column>& columns) {
  std::string line(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  std::size_t end = line.size();
  for (const Column& c : columns) {
    end += static_cast<std::size_t>(std::max(c.width, 0));
    if (c.caption.empty()) continue;
    std::size_t start = end >= c.caption.size() ? end - c.caption.size() : 0;
    const std::size_t taken = line.find_last_not_of(' ');
    if (taken != std::string::npos && start <= taken + 1) start = taken + 2;
    if (line.size() < start) line.append(start - line.size(), ' ');
    line.resize(start);
    line += c.caption;
  }
  return line;
}

double group_factor(double WA, double WP, double HW, double x2) {
  if (!(WP > 0.0)) return 1.0;
  const double r0 = WA / WP;
  if (r0 >= sps::kGroupRatioLimit || r0 < sp::kContinuousWallRatio || x2 < HW) return 1.0;
  return sps::kGroupCoefficient * std::pow(r0, sps::kGroupExponent);
}

double reduction_factor(const std::vector<ReductionRow>& rows, double x, int which) {
  const int n = static_cast<int>(rows.size());
  if (n < 2) return 1.0;
  auto depth = [&](int i) { return rows[static_cast<std::size_t>(i - 1)].depth; };
  auto value = [&](int i) {
    const ReductionRow& r = rows[static_cast<std::size_t>(i - 1)];
    return which == 1 ? r.p_factor : r.y_factor;
  };
  if (x < depth(1) || x > depth(n)) return 1.0;
  if (x == depth(n)) {
    for (int i = 1; i <= n; ++i) {
      if (depth(i) >= x) return value(i);
    }
  }
  for (int i = 1; i < n; ++i) {
    if (x == depth(i)) return depth(i + 1) == depth(i) ? value(i + 1) : value(i);
    if (x > depth(i) && x < depth(i + 1)) {
      return value(i) + (value(i + 1) - value(i)) * (x - depth(i)) / (depth(i + 1) - depth(i));
    }
  }
  return 1.0;
}

ModelContext::ModelContext(const Profile& profile, const ModelSetup& setup,
                           const UnitLabels& labels, TextOut& report, CurveFile& curve_file,
                           std::ostream& err)
    : profile_(profile),
      setup_(setup),
      labels_(labels),
      report_(report),
      file_(curve_file),
      err_(err),
      integrals_(static_cast<std::size_t>(profile.layer_count()) + 1, 0.0),
      xeq_(static_cast<std::size_t>(profile.layer_count()) + 1, 0.0) {}

std::vector<CurvePlace> ModelContext::curves(int layer) const {
  std::vector<CurvePlace> out;
  const PyLayer& L = profile_.layer(layer);
  if (L.first == 0) return out;
  for (int i = L.first; i <= L.last; ++i) {
    CurvePlace c;
    c.index = i;
    c.z = profile_.curve_depth(i);
    c.x1 = c.z;
    c.x2 = c.z + setup_.HW;
    c.first_of_layer = i == L.first;
    c.last_of_layer = i == L.last;
    out.push_back(c);
  }
  return out;
}

double& ModelContext::integral(int k) { return integrals_.at(static_cast<std::size_t>(k)); }

double ModelContext::integral_above(int k) const {
  double T = 0.0;
  for (int j = 1; j < k; ++j) T += integrals_.at(static_cast<std::size_t>(j));
  return T;
}

double ModelContext::xeq(int k) const { return xeq_.at(static_cast<std::size_t>(k)); }

double ModelContext::equivalent_depth(int k, const EquivalentDepthInput& in) {
  ResistanceSoil s;
  s.IDSOIL = layer(k).IDSOIL;
  s.c = in.c;
  s.gamma = in.gamma;
  s.phi = in.phi;
  s.b = setup_.WP;
  s.b_table = continuous() ? setup_.b_ref : setup_.WP;
  s.cyclic = cyclic();
  const double x = soil::equivalent_depth(s, integral_above(k));
  xeq_.at(static_cast<std::size_t>(k)) = x;
  return x;
}

void ModelContext::integrate_layer(int k) {
  const PyLayer& L = layer(k);
  double& F = integral(k);
  F = 0.0;
  if (!uses_equivalent_depth(L.IDSOIL) || !(L.strength_bottom > L.top)) return;
  ResistanceSoil s;
  s.IDSOIL = L.IDSOIL;
  s.b = setup_.WP;
  s.b_table = continuous() ? setup_.b_ref : setup_.WP;
  s.cyclic = cyclic();
  // The soil's figures at each depth of the layer, its depth in the
  // resistance below the layer top plus the equivalent depth.
  LayerResistance resistance;
  auto q = [&](double z) {
    s.c = profile_.strength(z);
    s.gamma = profile_.gamma_avg(z);
    s.phi = profile_.phi(z);
    return resistance(s, xeq(k) + (z - L.top));
  };
  F = gauss_integral(q, L.top, L.strength_bottom);
}

bool ModelContext::continuous() const { return setup_.r < sp::kContinuousWallRatio; }

double ModelContext::group_factor(double x2) const {
  return soil::group_factor(setup_.WA, setup_.WP, setup_.HW, x2);
}

double ModelContext::pm(double x2) const {
  const double g = group_factor(x2);
  if (setup_.reduction.empty()) return g;
  return (setup_.reduction_option == 1 ? g : 1.0) * reduction_factor(setup_.reduction, x2, 1);
}

double ModelContext::ym(double x2) const {
  if (setup_.reduction.empty()) return 1.0;
  return reduction_factor(setup_.reduction, x2, 2);
}

double ModelContext::report_depth(double x) const { return setup_.KUNIT == 1 ? x / 12.0 : x; }

void ModelContext::side_title(Side side) {
  report_.empty(2);
  report_.line(std::string(9, ' ') +
               (side == Side::kExcavation ? "AT THE EXCAVATION SIDE" : "AT THE BACKFILL SIDE"));
}

void ModelContext::yp_captions(bool commas) {
  const std::string sep = commas ? "," : "";
  report_.empty();
  report_.line(header_row(21, {{"Y" + sep + labels_.length, 20},
                               {"P" + sep + " " + unit_per_length(labels_), 20}}));
}

namespace {

std::string row_field(double v, RowForm form) {
  switch (form) {
    case RowForm::kFixed5: return fmt::F(v, 20, 5);
    case RowForm::kScaled3: return fmt::PE(v, 20, 3);
    case RowForm::kFractional3: return fmt::E(v, 20, 3);
    case RowForm::kFixed3: break;
  }
  return fmt::F(v, 20, 3);
}

}  // namespace

SideCurve ModelContext::emit_side(Side side, double x2, const SideCurve& curve,
                                  const EmitStyle& style,
                                  const std::function<void(int)>& after_row) {
  const double pmv = pm(x2);
  const double ymv = ym(x2);
  if (side == Side::kExcavation) file_.generated_head(x2);
  SideCurve out;
  for (int i = 0; i < kSamplePoints; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    // Each point from its own sample deflection, never from the scaled one
    // before it.
    out.y[iu] = ymv * curve.y[iu];
    out.p[iu] = style.apply_pm ? pmv * curve.p[iu] : curve.p[iu];
    report_.line(std::string(21, ' ') + row_field(out.y[iu], style.rows) +
                 row_field(out.p[iu], style.rows));
    file_.generated_point(i + 1, out.p[iu], out.y[iu], style.file);
    if (after_row) after_row(i + 1);
  }
  if (style.multiplier_line) {
    report_.line(std::string(21, ' ') + " P-Multiplier = " + fmt::PE(pmv, 10, 3) +
                 " Y-Multiplier = " + fmt::PE(ymv, 10, 3));
  }
  return out;
}

}  // namespace kestra::soil
