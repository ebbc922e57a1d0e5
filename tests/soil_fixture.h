// The world of a soil model's layer routine in the tests: input soil layers,
// the soil profile below a wall, the wall's setup for the models, the report
// and the p-y curve file in a scratch folder, and the model context over them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/text_out.h"
#include "core/units.h"
#include "core/model.h"
#include "soil/model_api.h"
#include "soil/profile.h"
#include "support/test_support.h"

namespace kestra::test {

// The six figures of a soil layer at one end: unit weight, S, PHI, E50, KPY
// and the sixth parameter (RQD of a weak rock).
using SoilFigures = std::array<double, 6>;

// An input soil layer: its code, the depth of its bottom below the top of
// the wall, its thickness, and its figures at the top and at the bottom.
inline SoilLayer soil_layer(int IDSOIL, double bottom, double thickness, const SoilFigures& top,
                            const SoilFigures& bot) {
  SoilLayer s;
  s.IDSOIL = IDSOIL;
  s.bottom = bottom;
  s.thickness = thickness;
  for (std::size_t i = 0; i < 6; ++i) {
    s.top[i] = top[i];
    s.bot[i] = bot[i];
  }
  return s;
}

// A soil layer of the same figures from its top to its bottom.
inline SoilLayer soil_layer(int IDSOIL, double bottom, double thickness,
                            const SoilFigures& figures) {
  return soil_layer(IDSOIL, bottom, thickness, figures, figures);
}

// The profile input of the soil layers below a wall: the units, the
// excavation H below the top of the wall, NI increments of DH, the backfill
// water table and the loading (1 static, 0 cyclic).
inline soil::ProfileInput wall_profile(int KUNIT, double H, int NI, double DH,
                                       double water_backfill, int loading,
                                       std::vector<SoilLayer> layers) {
  soil::ProfileInput in;
  in.KUNIT = KUNIT;
  in.H = H;
  in.NI = NI;
  in.DH = DH;
  in.water_backfill = water_backfill;
  in.loading = loading;
  in.layers = std::move(layers);
  return in;
}

// A layer routine's context: build() makes the profile and the context, the
// routine writes to the report and the p-y curve file (each in a scratch
// folder), and the test reads them back.
class SoilModelTest : public ::testing::Test {
 protected:
  // The profile of `in` under a wall of widths WA (earth pressure) and WP
  // (soil resistance) whose excavation lies HW below its top; the reference
  // width follows from the units, the width ratio WA/WP is at least 1.
  void build(const soil::ProfileInput& in, double WA, double WP, double HW) {
    profile.build(in);
    setup.KUNIT = in.KUNIT;
    setup.HW = HW;
    setup.DH = in.DH;
    setup.WA = WA;
    setup.WP = WP;
    setup.b_ref = in.KUNIT == 1 ? 12.0 : 0.3048;
    setup.r = std::max(1.0, WA / WP);
    labels = unit_labels(unit_sign(in.KUNIT));
    ctx = std::make_unique<soil::ModelContext>(profile, setup, labels, report, records, err);
  }
  // The excavation at the free height of the profile.
  void build(const soil::ProfileInput& in, double WA, double WP) { build(in, WA, WP, in.H); }

  std::string report_text() { return report_sink.text(); }
  std::string file_text() { return file_sink.text(); }

  TextSink report_sink, file_sink;
  TextOut& report = report_sink.out;
  TextOut& file = file_sink.out;   // the p-y curve file
  soil::CurveFile records{&file};  // its records, written as they come
  soil::Profile profile;
  soil::ModelSetup setup;
  UnitLabels labels;
  std::ostringstream err;
  std::unique_ptr<soil::ModelContext> ctx;
};

}  // namespace kestra::test
