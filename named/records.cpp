#include "named/records.h"

namespace kestra::named {

int default_stage_count(const Run& run, std::size_t index) {
  if (run.problems[index].long_term) return 0;
  int construction = 0;
  for (const Problem& p : run.problems) construction += p.long_term ? 0 : 1;
  return construction;
}

// The last problem ends the run (0). A construction stage followed by a
// long-term case announces it with 9; any other problem announces the next
// with its own number, kept clear of its stage count, of 0 and of 9.
int default_end_record(const Run& run, std::size_t index) {
  if (index + 1 >= run.problems.size()) return 0;
  const Problem& p = run.problems[index];
  const Problem& next = run.problems[index + 1];
  if (!p.long_term && next.long_term && p.NSTAGE != 9) return 9;
  for (int v = static_cast<int>(index) + 1;; ++v) {
    if (v != p.NSTAGE && v != 9 && v != 0) return v;
  }
}

}  // namespace kestra::named
