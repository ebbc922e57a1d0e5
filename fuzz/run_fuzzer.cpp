// libFuzzer harness: every input is an input data file, analysed whole in
// memory (no file is read or written). A fault the sanitizers do not catch
// themselves (see run_whole_analysis) aborts, so that libFuzzer keeps the
// input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string fault = kestra::fuzz::run_whole_analysis(input);
  if (!fault.empty()) {
    std::fprintf(stderr, "kestra fuzz: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
