// The validation suite as tests: every row of validation/references.tsv
// (published pile tests, published p-y criteria, identities) must pass, the
// committed validation inputs must be the ones their models write, and the
// independently written published criteria must give the hand values of the
// papers.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "kestra/named_input.h"
#include "support/test_support.h"
#include "validation/checks.h"
#include "validation/published_py.h"

namespace kestra::validation {

// Test names and failure messages show a reference by its id.
void PrintTo(const Reference& r, std::ostream* os) { *os << r.id; }

namespace {

std::vector<Reference> references() {
  return read_references(test::source_path("validation/references.tsv"));
}

// One scratch folder and one set of runs for the whole suite: each case
// input is analysed once.
Runs& shared_runs() {
  static test::ScratchDir dir;
  static Runs runs(Paths{test::source_path(""), dir.path()});
  return runs;
}

class PublishedComparison : public ::testing::TestWithParam<Reference> {};

TEST_P(PublishedComparison, IsWithinItsTolerance) {
  const Comparison c = evaluate(GetParam(), shared_runs());
  EXPECT_TRUE(c.pass) << c.ref.id << ": published " << c.ref.published << ", Kestra " << c.kestra
                      << ", difference " << c.difference << " % against a tolerance of "
                      << c.ref.tolerance << " % (" << c.detail << ")";
}

std::string test_name(const ::testing::TestParamInfo<Reference>& info) {
  std::string name;
  for (char ch : info.param.id) {
    name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(References, PublishedComparison, ::testing::ValuesIn(references()),
                         test_name);

TEST(ValidationInputs, CommittedInputsAreWhatTheirModelsWrite) {
  for (const auto& [name, text] : case_inputs()) {
    const std::string committed = test::read_file(test::source_path("validation/cases/" + name));
    EXPECT_EQ(test::first_difference(text, committed), "")
        << "validation/cases/" << name << " differs from its model: run make validate";
  }
}

TEST(ValidationInputs, NamedInputsGiveTheSameAnswers) {
  // The records of the named input of a case analyse to the same deflections
  // and moments as its classic records.
  test::ScratchDir dir;
  for (const std::string id : {"lake_austin", "hetenyi_fixed_head"}) {
    const bool loading = id == "lake_austin";
    const CaseRun classic =
        run_input(test::source_path("validation/cases/" + id + ".dat"), dir.path(), loading);
    const std::string toml = test::read_file(test::source_path("validation/cases/" + id + ".toml"));
    const CaseRun named =
        run_text(toml_to_classic(toml, id + ".toml"), id + "_named", dir.path(), loading);
    ASSERT_EQ(named.problems.size(), classic.problems.size()) << id;
    for (std::size_t k = 0; k < classic.problems.size(); ++k) {
      ASSERT_EQ(named.problems[k].rows.size(), classic.problems[k].rows.size()) << id;
      for (std::size_t i = 0; i < classic.problems[k].rows.size(); ++i) {
        EXPECT_EQ(named.problems[k].rows[i].deflection, classic.problems[k].rows[i].deflection);
        EXPECT_EQ(named.problems[k].rows[i].moment, classic.problems[k].rows[i].moment);
      }
    }
  }
}

TEST(ValidationReferences, AValueOutsideItsToleranceFails) {
  // The Lake Austin deflection at 89 kN is about 31.8 mm; a published 25 mm
  // is 27 % away.
  Reference r = references().at(0);
  for (const Reference& x : references()) {
    if (x.id == "lake_austin/89kN/head_deflection") r = x;
  }
  ASSERT_EQ(r.id, "lake_austin/89kN/head_deflection");
  r.published = "25.0";
  const Comparison c = evaluate(r, shared_runs());
  EXPECT_FALSE(c.pass);
  EXPECT_NEAR(c.difference, 27.1, 0.5);
}

// Hand values of the published criteria, worked from the papers' equations.
TEST(PublishedCriteria, GiveTheHandValuesOfThePapers) {
  // Matlock: c = 20, g' = 8, b = 0.5, x = 2: Np = 3 + 0.8 + 2 = 5.8, pu = 58;
  // at 8 y50 the cube-root curve reaches pu; cyclic at 2 m (xr = 60/14 m)
  // falls to 0.72 pu x/xr at 15 y50.
  const published::SoftClay soft{20.0, 8.0, 0.01, 0.5, 2.0, false};
  EXPECT_NEAR(soft.pu(), 58.0, 1e-12);
  EXPECT_NEAR(soft.p(8.0 * soft.y50()), 58.0, 1e-12);
  EXPECT_NEAR(soft.p(soft.y50()), 29.0, 1e-12);
  published::SoftClay cyclic = soft;
  cyclic.cyclic = true;
  EXPECT_NEAR(cyclic.p(15.0 * soft.y50()), 0.72 * 58.0 * 2.0 / (60.0 / 14.0), 1e-9);
  EXPECT_NEAR(cyclic.p(20.0 * soft.y50()), 0.72 * 58.0 * 2.0 / (60.0 / 14.0), 1e-9);

  // Welch & Reese: pu reached at 16 y50 statically, at (16 + 9.6 log10 100)
  // y50 = 35.2 y50 after 100 cycles.
  const published::StiffClayNoFreeWater dry{100.0, 100.0, 19.0, 0.005, 0.6, 1.0, false, 1.0};
  EXPECT_NEAR(dry.p(16.0 * dry.y50()), dry.pu(), 1e-9);
  EXPECT_NEAR(dry.p(dry.y50()), 0.5 * dry.pu(), 1e-9);
  published::StiffClayNoFreeWater dry_cyclic = dry;
  dry_cyclic.cyclic = true;
  dry_cyclic.cycles = 100.0;
  EXPECT_NEAR(dry_cyclic.p(35.2 * dry.y50()), dry.pu(), 1e-9);
  EXPECT_LT(dry_cyclic.p(35.0 * dry.y50()), dry.pu());

  // Sand, phi = 30 deg: tan beta = sqrt(3), Ka = 1/3, so the flow resistance
  // per unit of g b x is Ka (tan^8 beta - 1) + K0 tan phi tan^4 beta
  // = 80/3 + 0.4 x 9 / sqrt(3); A and B at x/b = 1 from the charts.
  const published::Sand sand{30.0, 10.0, 20000.0, 1.0, 1.0, false};
  EXPECT_NEAR(sand.flow(), 10.0 * (80.0 / 3.0 + 0.4 / std::sqrt(3.0) * 9.0), 1e-9);
  EXPECT_NEAR(sand.A(), 2.11, 1e-12);  // x/b = 1
  EXPECT_NEAR(sand.B(), 1.54, 1e-12);

  // Strong rock: 0.8 b su at 0.0004 b, b su at 0.0024 b.
  const published::StrongRock rock{20000.0, 0.6};
  EXPECT_NEAR(rock.p(0.0004 * 0.6), 0.8 * 0.6 * 10000.0, 1e-9);
  EXPECT_NEAR(rock.p(0.0024 * 0.6), 0.6 * 10000.0, 1e-9);

  // Weak rock: RQD 75 % halves the strength; at xr = 3b both branches of pur
  // and kir meet (5.2 ar qur b, 500).
  const published::WeakRock weak{3000.0, 300000.0, 0.0005, 75.0, 0.6, 1.8};
  EXPECT_NEAR(weak.alpha(), 0.5, 1e-12);
  EXPECT_NEAR(weak.pur(), 5.2 * 0.5 * 3000.0 * 0.6, 1e-9);
  EXPECT_NEAR(weak.Kir(), 500.0 * 300000.0, 1e-6);
}

}  // namespace
}  // namespace kestra::validation
