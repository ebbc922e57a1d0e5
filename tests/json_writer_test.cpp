// STEM.json is written as the result is walked, without a document tree; its
// text must stay the one the JSON library writes for the same document: the
// layout at every indent, the escapes of awkward texts (a byte that is not
// UTF-8 replaced), null for numbers JSON cannot hold, and the shortest
// round-trip digits of every number.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "kestra/json.h"
#include "support/test_support.h"

namespace kestra {
namespace {

using nlohmann::ordered_json;

// The library's own text for the document that `text` holds.
std::string library_text(const std::string& text, int indent) {
  return ordered_json::parse(text).dump(indent, ' ', false,
                                        ordered_json::error_handler_t::replace) +
         "\n";
}

TEST(JsonWriter, WritesWhatTheLibraryWritesForTheSameDocument) {
  RunResult r = test::run_example_result("staged_excavation_english");
  ASSERT_EQ(r.problems.size(), 4u);
  ProblemResult& p = r.problems[0];
  p.title = "Wall \"A\\B\"\tcut\n\x01 caf\xc3\xa9 \x7f bad \xff\xfe end";
  p.warnings = {"", "one\r\ntwo", "\xe2\x82\xac"};
  p.stations[1].deflection = std::numeric_limits<double>::quiet_NaN();
  p.stations[2].moment = -std::numeric_limits<double>::infinity();
  p.stations[3].shear = -0.0;
  p.stations[4].slope = 1e-7;
  p.stations[5].soil_reaction = 1e21;
  p.stations[6].ei = 5e-324;
  p.utilisation.reset();
  SafetyResult safety;
  safety.method = "tan PHI and S / F";
  safety.governing = 2;
  safety.factor = 1.375;
  safety.stages.push_back(StageSafety{});
  safety.stages[0].title = "stage \"1\"";
  r.safety = safety;
  EmbedmentResult embed;
  embed.note = "";
  embed.wall_length = 33.5;
  r.embedment = embed;

  for (const int indent : {-1, 0, 1, 3}) {
    SCOPED_TRACE(indent);
    const std::string ours = to_json(r, "0.1.0", indent);
    EXPECT_EQ(test::first_difference(library_text(ours, indent), ours), "");
  }
  // The replaced byte and the escapes are in the text, not lost.
  const std::string text = to_json(r, "0.1.0");
  EXPECT_NE(text.find(R"(Wall \"A\\B\"\tcut\n\u0001 café)"), std::string::npos);
  EXPECT_NE(text.find("bad \xef\xbf\xbd"), std::string::npos);
  EXPECT_EQ(to_json(RunResult{}, "v", 1), library_text(to_json(RunResult{}, "v", -1), 1));
}

}  // namespace
}  // namespace kestra
