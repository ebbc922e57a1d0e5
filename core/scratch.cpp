#include "core/scratch.h"

#include <utility>

namespace kestra {

bool open_scratch(TextOut& out, const std::string& path, std::string& memory) {
  memory.clear();
  out.capture(path.empty() ? &memory : nullptr);
  out.watch_overflows(false);  // the scratch texts are read back, not reported
  return out.open(path);
}

ScratchIn::ScratchIn(const std::string& path, std::string& memory) : in_memory_(path.empty()) {
  if (in_memory_) {
    memory_.str(std::move(memory));
    memory.clear();
  } else {
    file_.open(path, std::ios::in | std::ios::binary);
  }
}

}  // namespace kestra
