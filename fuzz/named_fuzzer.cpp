// libFuzzer harness of the named input: every input is a TOML text. It is
// converted to the classic records (a conversion may only refuse it with a
// NamedInputError), the records are converted back to TOML (which must
// succeed for records the converter wrote itself), and the records are
// analysed whole in memory with the checks of the classic harness.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kestra/named_input.h"
#include "whole_run.h"

namespace {

[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "kestra fuzz (named input): %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string toml(reinterpret_cast<const char*>(data), size);
  std::string classic;
  try {
    classic = kestra::toml_to_classic(toml, "fuzz.toml");
  } catch (const kestra::NamedInputError&) {
    return 0;  // refused with a message: sound
  }
  try {
    (void)kestra::classic_to_toml(classic, "fuzz.dat");
  } catch (const kestra::NamedInputError& e) {
    fault(std::string("records written by the converter cannot be converted back: ") + e.what());
  }
  const std::string found = kestra::fuzz::run_whole_analysis(classic);
  if (!found.empty()) fault(found);
  return 0;
}
