// The soil, surcharge and reduction-factor records: what each value becomes
// in the tables, the unit conversions of SI input and the table limits.
#include "input/soil_records.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/errors.h"
#include "support/test_support.h"

namespace kestra::input {
namespace {

class SoilRecords : public ::testing::Test {
 protected:
  SoilRecords() { report.open((dir / "report.out").string()); }
  ListReader& feed(const std::string& text) {
    stream_.str(text);
    stream_.clear();
    reader_ = std::make_unique<ListReader>(stream_, "soil.dat");
    return *reader_;
  }
  std::string report_text() {
    report.close();
    return test::read_file(dir / "report.out");
  }

  test::ScratchDir dir;
  TextOut report;
  std::unique_ptr<ProblemData> data = std::make_unique<ProblemData>();

 private:
  std::istringstream stream_;
  std::unique_ptr<ListReader> reader_;
};

// Three sand and clay layers with bottoms at 10, 25 and 40 and no listed
// surcharge: the layer header follows the surcharge count directly.
const char* const kLayers =
    "3 0 50.\n"
    "4 10.\n"
    "0.07 0. 32. 0. 90. 0.\n"
    "0.07 0. 33. 0. 95. 0.\n"
    "1 25.\n"
    "0.06 5. 0. 0.01 0. 0.\n"
    "0.06 6. 0. 0.01 0. 0.\n"
    "6 40.\n"
    "0.08 500. 0. 0.0005 0. 0.7\n"
    "0.08 600. 0. 0.0005 0. 0.8\n";

TEST_F(SoilRecords, EnglishRecordsFillTheTables) {
  data->control.KUNIT = 1;
  ListReader& in = feed(std::string("120. 24. 18. 150. 200. 1.1 1 5. 0.\n"
                                    "2.5 36. 1000. 200. 3. 48.\n"
                                    "0\n") +
                        kLayers + "99\n");
  read_soil_and_surcharges(in, report, *data);
  const SoilData& s = data->soil;
  EXPECT_DOUBLE_EQ(s.H, 120.0);
  EXPECT_DOUBLE_EQ(s.WA, 24.0);
  EXPECT_DOUBLE_EQ(s.WP, 18.0);
  EXPECT_DOUBLE_EQ(s.water_backfill, 150.0);
  EXPECT_DOUBLE_EQ(s.water_excavation, 200.0);
  EXPECT_DOUBLE_EQ(s.modification, 1.1);
  EXPECT_EQ(s.water_flag, 1);
  EXPECT_DOUBLE_EQ(s.backfill_slope, 5.0);
  EXPECT_DOUBLE_EQ(s.wall_width, 24.0);
  EXPECT_DOUBLE_EQ(s.reference_width, 12.0);
  EXPECT_EQ(s.soil_records_read, 1);
  EXPECT_DOUBLE_EQ(s.uniform_pressure, 2.5);
  EXPECT_DOUBLE_EQ(s.single_distance, 36.0);
  EXPECT_DOUBLE_EQ(s.single_point, 1000.0);
  EXPECT_DOUBLE_EQ(s.single_line, 200.0);
  EXPECT_DOUBLE_EQ(s.single_strip, 3.0);
  EXPECT_DOUBLE_EQ(s.single_strip_width, 48.0);
  EXPECT_EQ(s.surcharge_count, 0);
  EXPECT_EQ(s.NL, 3);
  EXPECT_EQ(s.loading, 0);
  EXPECT_DOUBLE_EQ(s.cycles, 50.0);
  // Thickness: the first bottom, then the difference to the layer above.
  EXPECT_DOUBLE_EQ(s.layers[1].thickness, 10.0);
  EXPECT_DOUBLE_EQ(s.layers[2].thickness, 15.0);
  EXPECT_DOUBLE_EQ(s.layers[3].thickness, 15.0);
  EXPECT_EQ(s.layers[1].IDSOIL, 4);
  EXPECT_EQ(s.layers[3].IDSOIL, 6);
  EXPECT_DOUBLE_EQ(s.layers[1].top[2], 32.0);
  EXPECT_DOUBLE_EQ(s.layers[1].bot[4], 95.0);
  EXPECT_DOUBLE_EQ(s.layers[2].top[1], 5.0);
  EXPECT_DOUBLE_EQ(s.layers[3].bot[5], 0.8);
  // The reader stops after the last layer: the next record is untouched.
  int next = 0;
  in.begin_record("the end record");
  in.read(next, "NEXTPB");
  in.end_record();
  EXPECT_EQ(next, 99);
}

TEST_F(SoilRecords, SiSurchargeDistancesAreMillimetres) {
  data->control.KUNIT = 2;
  ListReader& in = feed(std::string("3.0 1.0 0.6 2.0 4.0 1.0 0 0. 0.\n"
                                    "10. 0. 0. 0. 0. 0.\n"
                                    "2\n"
                                    "1 50. 2000. 0. 500. 1.5\n"
                                    "3 20. 1500. 1000. 0. 1.0\n") +
                        kLayers);
  read_soil_and_surcharges(in, report, *data);
  const SoilData& s = data->soil;
  EXPECT_DOUBLE_EQ(s.reference_width, 0.3048);
  EXPECT_DOUBLE_EQ(s.wall_width, 1.0);
  ASSERT_EQ(s.surcharge_count, 2);
  EXPECT_EQ(s.surcharges[1].type, 1);
  EXPECT_DOUBLE_EQ(s.surcharges[1].magnitude, 50.0);
  EXPECT_DOUBLE_EQ(s.surcharges[1].X, 2.0);
  EXPECT_DOUBLE_EQ(s.surcharges[1].V, 0.5);
  EXPECT_DOUBLE_EQ(s.surcharges[1].factor, 1.5);
  EXPECT_EQ(s.surcharges[2].type, 3);
  EXPECT_DOUBLE_EQ(s.surcharges[2].X, 1.5);
  EXPECT_DOUBLE_EQ(s.surcharges[2].B, 1.0);
  EXPECT_DOUBLE_EQ(s.surcharges[2].V, 0.0);
  // Depths of the layers are metres already: no conversion.
  EXPECT_DOUBLE_EQ(s.layers[2].bottom, 25.0);
  EXPECT_DOUBLE_EQ(s.layers[3].thickness, 15.0);
}

TEST_F(SoilRecords, EnglishSurchargeDistancesStayAsRead) {
  data->control.KUNIT = 1;
  ListReader& in = feed(std::string("120. 12. 12. 999. 999. 1. 0 0. 0.\n"
                                    "0. 0. 0. 0. 0. 0.\n"
                                    "1\n"
                                    "2 300. 60. 0. 12. 1.0\n") +
                        kLayers);
  read_soil_and_surcharges(in, report, *data);
  EXPECT_DOUBLE_EQ(data->soil.surcharges[1].X, 60.0);
  EXPECT_DOUBLE_EQ(data->soil.surcharges[1].V, 12.0);
}

TEST_F(SoilRecords, ReductionFactors) {
  data->control.NPYM = 2;
  ListReader& in = feed("1\n0. 0.8 1.0\n120. 0.6 1.2\n");
  read_reduction_factors(in, report, *data);
  EXPECT_EQ(data->reduction_option, 1);
  EXPECT_EQ(data->reduction_rows, 2);
  EXPECT_EQ(data->reduction_rows2, 2);
  EXPECT_DOUBLE_EQ(data->reduction[2].depth, 120.0);
  EXPECT_DOUBLE_EQ(data->reduction[2].p_factor, 0.6);
  EXPECT_DOUBLE_EQ(data->reduction[2].y_factor, 1.2);
  EXPECT_EQ(report_text(), "");
}

// Counts beyond the tables end the analysis before anything of the group is
// stored; the report names the table and its room.
TEST_F(SoilRecords, TooManyReductionRows) {
  data->control.NPYM = 52;
  data->reduction_rows = 7;
  ListReader& in = feed("1\n");
  EXPECT_THROW(read_reduction_factors(in, report, *data), AnalysisEnd);
  EXPECT_EQ(data->reduction_rows, 7);
  EXPECT_EQ(data->reduction_option, 0);
  EXPECT_EQ(report_text(),
            "\n\n     TOO MUCH DATA FOR AVAILABLE STORAGE\n\n\n"
            "     REDUCTION-FACTOR ROWS:    52, AT MOST   51\n");
}

struct LimitCase {
  const char* name;
  const char* counts;  // surcharge count record onward
  const char* message;
};

class SoilLimits : public SoilRecords, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(SoilLimits, EndTheAnalysisBeforeWriting) {
  const LimitCase& tc = GetParam();
  data->control.KUNIT = 2;
  data->soil.surcharge_count = -9;
  data->soil.NL = -9;
  data->soil.surcharges[1].type = -9;
  data->soil.layers[1].IDSOIL = -9;
  ListReader& in = feed(std::string("3.0 1.0 0.6 2.0 4.0 1.0 0 0. 0.\n"
                                    "0. 0. 0. 0. 0. 0.\n") +
                        tc.counts);
  EXPECT_THROW(read_soil_and_surcharges(in, report, *data), AnalysisEnd);
  EXPECT_EQ(report_text(), tc.message);
  EXPECT_EQ(data->soil.surcharges[1].type, -9);
  EXPECT_EQ(data->soil.layers[1].IDSOIL, -9);
  EXPECT_EQ(data->soil.NL, -9);
}

INSTANTIATE_TEST_SUITE_P(
    SoilRecords, SoilLimits,
    ::testing::Values(LimitCase{"TwentyOneSurcharges", "21\n",
                                "\n\n     TOO MUCH DATA FOR AVAILABLE STORAGE\n\n\n"
                                "     SURCHARGES:    21, AT MOST   20\n"},
                      LimitCase{"TwentyTwoLayers", "0\n22 1 0.\n",
                                "\n\n     TOO MUCH DATA FOR AVAILABLE STORAGE\n\n\n"
                                "     SOIL LAYERS:    22, AT MOST   21\n"},
                      LimitCase{"NegativeSurchargeCount", "-1\n",
                                "\n\n     ERROR -- NEGATIVE NUMBER OF SURCHARGES:    -1\n"},
                      LimitCase{"NegativeLayerCount", "0\n-2 1 0.\n",
                                "\n\n     ERROR -- NEGATIVE NUMBER OF SOIL LAYERS:    -2\n"}),
    [](const ::testing::TestParamInfo<LimitCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kestra::input
