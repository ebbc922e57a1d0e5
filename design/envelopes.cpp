// The stage envelopes kept in the result: one implementation, the one of
// kestra/envelope.h, taken over the converged stages.
#include <cstdio>
#include <string>

#include "kestra/design.h"
#include "kestra/envelope.h"

namespace kestra {

void add_stage_envelopes(RunResult& result) {
  result.envelopes.clear();
  for (Quantity q : {Quantity::deflection, Quantity::moment, Quantity::shear}) {
    const Envelope e = stage_envelope(result, q);
    if (e.points.empty()) continue;
    StageEnvelope s;
    s.quantity = to_string(q);
    s.problems = e.problems;
    for (const EnvelopePoint& p : e.points) {
      s.points.push_back(StageEnvelopePoint{p.depth, p.min, p.max, p.min_problem, p.max_problem});
    }
    result.envelopes.push_back(std::move(s));
  }
}

std::string envelope_summary(const RunResult& result) {
  if (result.envelopes.empty()) return "";
  const ProblemResult* first = nullptr;
  for (const ProblemResult& p : result.problems) {
    if (p.status == ProblemStatus::converged) {
      first = &p;
      break;
    }
  }
  if (first == nullptr) return "";
  const UnitNames& u = first->units;
  std::string out =
      "ENVELOPES OVER THE STAGES (per analysed wall element; depths in " + u.depth + ")\n";
  char buf[256];
  for (const StageEnvelope& e : result.envelopes) {
    const StageEnvelopePoint* lo = &e.points.front();
    const StageEnvelopePoint* hi = &e.points.front();
    for (const StageEnvelopePoint& p : e.points) {
      if (p.min < lo->min) lo = &p;
      if (p.max > hi->max) hi = &p;
    }
    const std::string unit = e.quantity == "deflection" ? u.length
                             : e.quantity == "moment"   ? u.moment
                                                        : u.force;
    std::snprintf(buf, sizeof buf,
                  "%-10s (%s): greatest %11.4g at %7.2f (stage %d); least %11.4g at %7.2f "
                  "(stage %d)\n",
                  e.quantity.c_str(), unit.c_str(), hi->max, hi->depth, hi->max_problem, lo->min,
                  lo->depth, lo->min_problem);
    out += buf;
  }
  return out;
}

}  // namespace kestra
