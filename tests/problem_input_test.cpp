// What a problem was given, kept in its result: depths along the wall in
// feet or metres whatever unit the record used, and the JSON round trip.
#include <gtest/gtest.h>

#include "kestra/json.h"
#include "support/test_support.h"

namespace kestra {
namespace {

TEST(ProblemInput, StagedWallKeepsItsGeometryInFeet) {
  const RunResult r = test::run_example_result("staged_excavation_english");
  ASSERT_EQ(r.problems.size(), 4u);
  // Stage 1: excavated to 84 in (7 ft), no tie-back yet.
  const ProblemInput& s1 = r.problems[0].input;
  ASSERT_TRUE(s1.given);
  EXPECT_DOUBLE_EQ(s1.HW, 7.0);
  EXPECT_DOUBLE_EQ(s1.soil.excavation, 7.0);
  EXPECT_TRUE(s1.tiebacks.empty());
  // The long-term case: excavated to 18 ft, tie-back at 5 ft (station 10 of
  // 6-in increments), sand to 144 in (12 ft) over silt to 480 in (40 ft),
  // water tables at 600 in (50 ft).
  const ProblemInput& lt = r.problems[3].input;
  EXPECT_EQ(lt.NI, 64);
  EXPECT_DOUBLE_EQ(lt.DH, 6.0);
  EXPECT_DOUBLE_EQ(lt.wall_length, 32.0);
  EXPECT_DOUBLE_EQ(lt.HW, 18.0);
  ASSERT_EQ(lt.wall_sections.size(), 1u);
  EXPECT_EQ(lt.wall_sections[0].name, "PZ 27");
  EXPECT_DOUBLE_EQ(lt.wall_sections[0].EI_top, 184.2 * 29.0e6);
  ASSERT_EQ(lt.tiebacks.size(), 1u);
  EXPECT_EQ(lt.tiebacks[0].station, 10);
  EXPECT_DOUBLE_EQ(lt.tiebacks[0].depth, 5.0);
  EXPECT_DOUBLE_EQ(lt.tiebacks[0].angle, 15.0);
  EXPECT_DOUBLE_EQ(lt.tiebacks[0].prestress, 24000.0);
  EXPECT_DOUBLE_EQ(lt.soil.water_backfill, 50.0);
  EXPECT_DOUBLE_EQ(lt.soil.water_excavation, 50.0);
  ASSERT_EQ(lt.soil.layers.size(), 2u);
  EXPECT_EQ(lt.soil.layers[0].soil, "sand");
  EXPECT_DOUBLE_EQ(lt.soil.layers[0].bottom, 12.0);
  EXPECT_DOUBLE_EQ(lt.soil.layers[1].top, 12.0);
  EXPECT_DOUBLE_EQ(lt.soil.layers[1].bottom, 40.0);
  EXPECT_EQ(lt.soil.layers[1].soil_code, 5);
  EXPECT_DOUBLE_EQ(lt.soil.layers[1].at_top.friction_angle, 26.0);
  EXPECT_DOUBLE_EQ(lt.soil.uniform_pressure, 1.74);
}

TEST(ProblemInput, SupportsHeldPointsAndSurchargesInSI) {
  // A basement wall: a support at the top and the base held in deflection
  // and slope; no soil records.
  const RunResult b = test::run_example_result("basement_wall_tapered_si");
  const ProblemInput& in = b.problems.at(0).input;
  ASSERT_EQ(in.supports.size(), 1u);
  EXPECT_EQ(in.supports[0].from_station, 0);
  EXPECT_DOUBLE_EQ(in.supports[0].S, 200000.0);
  ASSERT_EQ(in.held_points.size(), 1u);
  EXPECT_EQ(in.held_points[0].CASE, 3);
  EXPECT_DOUBLE_EQ(in.held_points[0].depth, 4.0);
  EXPECT_FALSE(in.soil.given);
  EXPECT_LT(in.wall_sections.at(0).EI_top, in.wall_sections.at(0).EI_bottom);  // tapered
  // Its earth load comes as two chained distributed-load records: 0 at the
  // top rising to 3.75 kN per station at the base (station 32, 4 m).
  ASSERT_EQ(in.loads.size(), 2u);
  EXPECT_EQ(in.loads[0].CONTD, 2);
  EXPECT_DOUBLE_EQ(in.loads[1].Q, 3.75);
  EXPECT_DOUBLE_EQ(in.loads[1].bottom, 4.0);

  // A line load behind soldier piles (English): its distance stays in
  // inches, its level in feet.
  const RunResult s = test::run_example_result("soldier_piles_rock_socket_english");
  const SoilInput& soil = s.problems.at(0).input.soil;
  ASSERT_EQ(soil.surcharges.size(), 1u);
  EXPECT_EQ(soil.surcharges[0].type, 2);
  EXPECT_DOUBLE_EQ(soil.surcharges[0].distance, 72.0);
  EXPECT_TRUE(soil.cyclic);
}

TEST(ProblemInput, ReadsBackFromJsonAsWritten) {
  for (const char* name : {"staged_excavation_english", "basement_wall_tapered_si"}) {
    SCOPED_TRACE(name);
    const std::string json = to_json(test::run_example_result(name), "0.1.0");
    EXPECT_EQ(to_json(result_from_json(json), "0.1.0"), json);
  }
}

}  // namespace
}  // namespace kestra
