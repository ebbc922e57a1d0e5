// Numbers too wide for their fields: the report notes under which column of
// a table, or after which label, a field printed asterisks, so that one
// WARNING line per column can say so while the fixed layout stays as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text_out.h"

namespace kestra {
namespace {

TEST(FieldOverflow, EachColumnIsNamedFromTheHeadingsAboveIt) {
  TextOut out;  // no file: the lines are only looked at
  out.line("         AT THE EXCAVATION SIDE");
  out.empty();
  out.line("          DEPTH      DIAM        Qu      E50      RQD");
  out.line("              M         M  KN/ M**2                %");
  out.line("          -----      ----        --      ---      ---");
  out.line("           5.39     0.600  1.33E+03 2.19E-04*********");
  out.line("           6.10  ********  3.48E+02 5.50E-05*********");
  out.line("           7.20     0.600  6.76E+02 1.10E-04    12.00");
  // A value echoed after its label, and lines that merely hold asterisks.
  out.line("      NO OF USER-SPECIFIED P-Y CURVES          = ***");
  out.line("      **************************************************");
  out.line("     ***** MAXIMUM NUMBER OF ITERATIONS  REACHED *****");
  const std::vector<TextOut::Overflow> o = out.take_overflows();
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o[0].column, "RQD %");
  EXPECT_EQ(o[0].rows, 2);
  EXPECT_EQ(o[1].column, "DIAM M");
  EXPECT_EQ(o[1].rows, 1);
  EXPECT_EQ(o[2].column, "NO OF USER-SPECIFIED P-Y CURVES");
  EXPECT_TRUE(out.take_overflows().empty());

  // A new table has its own headings.
  out.empty();
  out.line("   STA I      X         DEFL.");
  out.line("     0   0.000E+00  **********");
  ASSERT_EQ(out.take_overflows().at(0).column, "DEFL.");
}

}  // namespace
}  // namespace kestra
