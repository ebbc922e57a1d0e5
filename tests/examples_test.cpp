// Every shipped example runs through the kestra command to its end, and its
// report shows what the example is about.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

using kestra::test::read_file;
using kestra::test::ScratchDir;
using kestra::test::source_path;

struct Example {
  const char* name;
  int exit_status;
  const char* must_show;  // a line fragment the report must hold
};

class Examples : public ::testing::TestWithParam<Example> {};

TEST_P(Examples, RunToTheirEnd) {
  const Example& ex = GetParam();
  ScratchDir dir;
  const std::string input = source_path(std::string("examples/") + ex.name + ".dat").string();
  const std::string cmd = "SOURCE_DATE_EPOCH=1772874303 '" + std::string(KESTRA_CLI_PATH) +
                          "' run '" + input + "' -o '" + dir.path().string() + "' >'" +
                          (dir / "stderr.txt").string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), ex.exit_status) << read_file(dir / "stderr.txt");
  const std::string report = read_file(dir / (std::string(ex.name) + ".out"));
  EXPECT_NE(report.find("     END OF ANALYSIS"), std::string::npos);
  EXPECT_NE(report.find(ex.must_show), std::string::npos) << ex.must_show;
  EXPECT_NE(read_file(dir / (std::string(ex.name) + ".log")).find("END OF ANALYSIS"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, Examples,
    ::testing::Values(Example{"cantilever_user_py_english", 0, "NUMBER OF ITERATIONS :"},
                      Example{"cantilever_user_py_si", 0, "NUMBER OF ITERATIONS :"},
                      Example{"anchored_one_tieback_english", 0, "TIE BACK RESULTS"},
                      Example{"anchored_one_tieback_si", 0, "TIE BACK RESULTS"},
                      Example{"basement_wall_tapered_si", 0, "NODE REACTIONS"},
                      Example{"two_tiebacks_hinge_english", 0, "AASHTO HINGE MODEL"},
                      Example{"soldier_pile_nonlinear_english", 0, "NUMBER OF ITERATIONS :  14"},
                      Example{"ymax_exceeded_si", 0, "MAX ALLOWABLE DEFLECTION EXCEEDED"},
                      Example{"not_closed_english", 0, "SOLUTION NOT CLOSED WITHIN"},
                      Example{"sand_over_soft_clay_english", 0, "THE SOIL IS A SOFT CLAY"},
                      Example{"traced_anchored_english", 0, "TIE BACK RESULTS"},
                      Example{"traced_anchored_si", 0, "TIE BACK RESULTS"},
                      Example{"cantilever_sand_water_strip_si", 0, "STRIP LOAD"},
                      Example{"envelope_one_tieback_english", 0, "TIE BACK RESULTS"},
                      Example{"earth_pressure_springs_english", 0, "TIE BACK RESULTS"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
