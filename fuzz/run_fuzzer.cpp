// libFuzzer harness: every input is an input data file, analysed whole in
// memory. A fault the sanitizers do not catch themselves (see
// run_whole_analysis) aborts, so that libFuzzer keeps the input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "whole_run.h"

namespace {

// The scratch files of this process, in a private folder removed at exit.
std::string scratch_folder;

void remove_scratch_folder() {
  std::error_code ec;
  std::filesystem::remove_all(scratch_folder, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "kestra-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("kestra fuzz: cannot create a scratch folder");
    std::abort();
  }
  scratch_folder = pattern;
  std::atexit(remove_scratch_folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string fault = kestra::fuzz::run_whole_analysis(input, scratch_folder);
  if (!fault.empty()) {
    std::fprintf(stderr, "kestra fuzz: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
