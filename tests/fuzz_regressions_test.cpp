// Every input in tests/fuzz_regressions (inputs that once crashed a run,
// overflowed an integer, grew memory without bound or reported a NaN as a
// result) is analysed whole, as the fuzzing harness does, and must pass the
// harness's checks. Under the sanitizer build (make asan) they also prove
// the run free of undefined behaviour and leaks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/whole_run.h"
#include "support/test_support.h"

namespace kestra {
namespace {

TEST(FuzzRegressions, EveryFoundInputRunsSoundly) {
  const std::filesystem::path folder = test::source_path("tests/fuzz_regressions");
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++inputs;
    EXPECT_EQ(fuzz::run_whole_analysis(test::read_file(entry.path())), "");
  }
  EXPECT_GT(inputs, 0) << "no regression input in " << folder;
}

}  // namespace
}  // namespace kestra
