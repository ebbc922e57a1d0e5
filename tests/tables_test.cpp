// The problem tables keep their capacities but take storage only as entries
// are written: an entry never written reads as zero, a reference to an entry
// survives the writing of later ones, and an index beyond the capacity is
// refused.
#include "core/tables.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "core/depth_points.h"
#include "core/model.h"

namespace kestra {
namespace {

TEST(Tables, GrowWithUseAndReadUnwrittenEntriesAsZero) {
  Table<Curve, kMaxCurves> curves;
  const auto& read_only = curves;
  EXPECT_EQ(read_only[kMaxCurves].npts, 0);
  EXPECT_EQ(read_only[kMaxCurves].p[33], 0.0);
  EXPECT_EQ(curves.stored(), 0);  // reading takes no storage

  Curve& first = curves[1];
  first.npts = 33;
  first.p[0] = -2.5;
  curves[250].npts = 17;  // the entries between are cleared as they are made
  EXPECT_EQ(curves.stored(), 250);
  EXPECT_EQ(first.npts, 33);  // still the first entry after the table grew
  EXPECT_EQ(&first, &curves[1]);
  EXPECT_EQ(read_only[1].p[0], -2.5);
  EXPECT_EQ(read_only[100].npts, 0);
  EXPECT_EQ(read_only[100].y[5], 0.0);
  EXPECT_EQ(read_only[250].npts, 17);

  // Nested tables grow on their own.
  Table<UserEiTable, kMaxUserEiTables> ei;
  ei[3].points[100].moment = 7.0;
  EXPECT_EQ(ei.stored(), 3);
  EXPECT_EQ(std::as_const(ei)[3].points[99].moment, 0.0);
  EXPECT_EQ(std::as_const(ei)[3].points[100].moment, 7.0);
}

TEST(Tables, IndicesOutsideTheCapacityAreRefused) {
  Table<TieBack, kMaxTieBacks> tie_backs;
  EXPECT_THROW(tie_backs[0], StorageOverflow);
  EXPECT_THROW(tie_backs[kMaxTieBacks + 1], StorageOverflow);
  EXPECT_THROW(std::as_const(tie_backs)[kMaxTieBacks + 1], StorageOverflow);
  EXPECT_EQ(tie_backs.stored(), 0);
  try {
    tie_backs[21];
  } catch (const StorageOverflow& e) {
    EXPECT_STREQ(e.what(), "table index 21 outside 1..20");
  }
}

TEST(Tables, DepthPointsReadZeroUntilWrittenAndKeepTheirSize) {
  DepthPointTables dp;
  ASSERT_EQ(dp.prepare(2000), 0);
  EXPECT_EQ(dp.size(), 2000);
  const DepthPointTables& read_only = dp;
  EXPECT_EQ(read_only.at(12, 2000), 0.0);
  double& load = dp.at(dp::kLoadPerLength, 1);
  load = 4.0;
  for (int i = 2; i <= 2000; ++i) dp.at(dp::kLoadPerLength, i) = static_cast<double>(i);
  load += 1.0;  // the reference outlives the writes after it
  EXPECT_EQ(read_only.at(dp::kLoadPerLength, 1), 5.0);
  EXPECT_EQ(read_only.at(dp::kLoadPerLength, 2000), 2000.0);
  EXPECT_EQ(read_only.at(dp::kLoad, 1500), 0.0);
  EXPECT_THROW(dp.at(dp::kLoad, 2001), std::out_of_range);
  EXPECT_THROW(read_only.at(18, 1), std::out_of_range);

  // A new preparation starts from zero again.
  ASSERT_EQ(dp.prepare(10), 0);
  EXPECT_EQ(read_only.at(dp::kLoadPerLength, 1), 0.0);
  EXPECT_THROW(dp.at(1, 11), std::out_of_range);
}

}  // namespace
}  // namespace kestra
