#include "input/design_trial.h"

#include <algorithm>
#include <cmath>

#include "input/loads.h"

namespace kestra::input {

namespace {

constexpr int kS = 1;
constexpr int kPHI = 2;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

void reduce_six(double (&v)[6], double F) {
  v[kS] /= F;
  v[kPHI] = std::atan(std::tan(v[kPHI] * kDegree) / F) / kDegree;
}

bool uniform(const SoilLayer& layer) {
  return std::equal(std::begin(layer.top), std::end(layer.top), std::begin(layer.bot));
}

// Depth of a wall section (ft or m) of a station: the grid's length unit is
// inches in English units.
double section_depth_of_station(int station, const ControlData& c) {
  const double x = static_cast<double>(station) * c.DH;
  return c.KUNIT == 1 ? x / 12.0 : x;
}

}  // namespace

void reduce_strength(SoilLayer& layer, double F) {
  reduce_six(layer.top, F);
  reduce_six(layer.bot, F);
}

bool continue_soil_to(SoilData& soil, double tip) {
  const int NL = std::min(soil.NL, kMaxSoilLayers);
  if (NL < 1) return false;
  SoilLayer& deepest = soil.layers[NL];
  if (deepest.bottom >= tip) return false;
  if (uniform(deepest) || NL == kMaxSoilLayers) {
    deepest.thickness += tip - deepest.bottom;
    deepest.bottom = tip;
    return true;
  }
  SoilLayer below = deepest;
  std::copy(std::begin(deepest.bot), std::end(deepest.bot), std::begin(below.top));
  below.thickness = tip - deepest.bottom;
  below.bottom = tip;
  soil.NL = NL + 1;
  soil.layers[NL + 1] = below;
  return true;
}

int follow_tip(ProblemData& data, int given_NI) {
  ControlData& c = data.control;
  if (c.NWS <= 0 || c.NI == given_NI) return 0;
  const double tip = section_depth_of_station(c.NI, c);
  int changed = 0;
  int kept = 0;
  const int n = std::min(c.NWS, kMaxWallSections);
  for (int k = 1; k <= n; ++k) {
    WallSection ws = data.wall_sections[k];
    if (station_of_depth(ws.top, c) >= c.NI) {
      ++changed;  // wholly below the new tip
      continue;
    }
    const int bottom = station_of_depth(ws.bottom, c);
    if (bottom >= given_NI || bottom > c.NI) {
      if (ws.bottom != tip) ++changed;
      ws.bottom = tip;
    }
    data.wall_sections[++kept] = ws;
  }
  c.NWS = kept;
  return changed;
}

}  // namespace kestra::input
