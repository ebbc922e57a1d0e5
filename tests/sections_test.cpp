// Wall sections, cross sections and nonlinear EI tables: reading of the four
// record groups, the values kept for the analysis, the report echo and the
// checks that keep every table within its room.
#include "input/sections.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "support/test_support.h"

namespace kestra::input {
namespace {

using test::first_difference;
using test::read_file;
using test::ScratchDir;

// Gathers what one call of read_sections leaves behind, so a test can check the report text, the
// stored problem data and how far the input was consumed. The ProblemData sits behind a
// unique_ptr, which makes the struct movable but not copyable; run returns it by value, and
// SectionLimits move-assigns it into an existing SectionRun.
struct SectionRun {
  std::string report;
  std::unique_ptr<ProblemData> data = std::make_unique<ProblemData>();
  bool ended = false;  // AnalysisEnd was thrown
  std::string rest;    // the input left unread
};

// Reads the section groups of one problem from input and returns the report.
SectionRun run(const std::string& input, int KUNIT, int NWS, int NCS, int NUEI) {
  // read_sections takes its counts from the control data rather than from the input. NWS, NCS and
  // NUEI decide how many wall sections, cross sections and user tables it reads or rejects. The
  // tests use KUNIT 1 for English units and 2 for SI.
  SectionRun r;
  ControlData& c = r.data->control;
  c.KUNIT = KUNIT;
  c.NWS = NWS;
  c.NCS = NCS;
  c.NUEI = NUEI;
  // The report goes to a real file in a scratch directory because TextOut opens a path; the
  // directory lives only as long as this call.
  ScratchDir dir;
  std::istringstream in_text(input);
  // The reader consumes in_text directly, so whatever it leaves unread is still in the stream for
  // the loop at the end of run.
  ListReader in(in_text, "case.dat");
  {
    // TextOut lives in its own block so that it is closed and destroyed before the file is read
    // back below.
    TextOut report;
    // EXPECT rather than ASSERT: gtest's ASSERT macros return from the enclosing function and need
    // a void return type, which run does not have.
    EXPECT_TRUE(report.open((dir / "case.out").string()));
    // Only AnalysisEnd is caught and turned into the ended flag. An InputError or any other
    // exception leaves run and reaches the test; ShortRecordNamesRecordAndField and the no-throw
    // check of SectionLimits depend on that.
    try {
      // unit_labels gets 1 for KUNIT 1 and -1 for any other value. In these tests KUNIT 1 echoes
      // IN and LBS, and KUNIT 2 echoes MM and KN.
      read_sections(in, report, *r.data, unit_labels(KUNIT == 1 ? 1 : -1));
    } catch (const AnalysisEnd&) {
      r.ended = true;
    }
    // The report is closed here even after AnalysisEnd, so the message written just before the end
    // is in the file that is read back.
    report.close();
  }
  // The file is read only after the block has ended and the report is closed.
  r.report = read_file(dir / "case.out");
  std::string line;
  while (std::getline(in_text, line)) r.rest += line + "\n";
  return r;
}

// ---------------------------------------------------------------------------
// One cross section of each kind: its block of the CROSS SECTIONS echo, from
// the empty line before it to its last line.

struct KindCase {
  // This name becomes the test instance name through INSTANTIATE_TEST_SUITE_P, so it may hold only
  // letters, digits and underscores.
  const char* name;
  std::string records;  // header to the last record of the section
  // The expected echo starts with the empty line that separates this section from the heading or
  // from the section before it.
  std::string block;
};

// Records of a nonlinear cross section left empty: no reinforcement (N5), no
// transverse reinforcement (N6), no strands (N7), nothing in N8, N9 without a
// user table or strain hardening, N10 without strain hardening.
const std::string kNoRebarsN5 = "0 0 0 0 0 0 0 0 0 0 0\n";
const std::string kNoTransverseN6 = "0 0 0 0 0 0 0 0 0 0\n";
const std::string kNoStrandsN7 = "0 0 0 0 0 0 0 0 0 0 0 0\n";
const std::string kEmptyN8 = "0 0 0 0 0\n";
const std::string kEmptyN9 = "0 0 0 0 0 0 0 0 0 0 0\n";
const std::string kEmptyN10 = "0 0 0 0 0 0\n";
// The zero counts matter. N7 with a strand count above zero is followed by strand lines before N8,
// and N8 or N10 with a value count above zero is followed by a line of values, as
// NonlinearRecordsFillNamedFields shows.
const std::string kEmptyN7toN10 = kNoStrandsN7 + kEmptyN8 + kEmptyN9 + kEmptyN10;
// This block fits only a section whose N5 asks for no rebars, because rebar lines come between N6
// and N7. Sections with rebars build their records by hand, as rebar_section does.
const std::string kEmptyN5toN10 = kNoRebarsN5 + kNoTransverseN6 + kEmptyN7toN10;

// Each case is one cross section. It starts with a four-value header whose fourth value is 0 for
// ELASTIC and 1 for NONLINEAR in the echo, then the section name, then the type's records. Elastic
// sections carry a geometry and a property record (a last property value of 1 adds a bottom pair),
// a shape record and a shape name. Nonlinear ones carry N1, N2, N3, a steel name and N5 to N10
// with their rebar and strand lines.
const KindCase kKinds[] = {
    {"elastic_general",
     "0 0 0 0\n'SHEET WALL A'\n12.0 0 0 0 0 0 0 0\n0 0 0 1200.5 0 0 0 0 29000000 0 0 0\n"
     "0 0 0 0 0\nNONE\n",
     "\n"
     "      CROSS SECTION       :     1 \n"
     "      SECTION NAME        : SHEET WALL A                     \n"
     "      TYPE                :  ELASTIC \n"
     "      CROSS SECTION TYPE  :GENERAL SECTION \n"
     "      EQUIVALENT DIAMETER :       12.0000 IN \n"
     "      YOUNG MODULUS       :   2.90000E+07  LBS/IN**2 \n"},
    {"elastic_tapered_pipe",
     "0 0 1 0\nPIPE\n24 22.5 0 0 0 0 0 0\n0 0 0 1942.6 0 0 0 0 29000000 0 0 1\n"
     "20 18.5 0 0 0 0 0 0\n0 0 0 1000 0 0 0 0 29000000 0 0\n0 0 0 0 0\nNONE\n",
     "\n"
     "      CROSS SECTION       :     1 \n"
     "      SECTION NAME        : PIPE                             \n"
     "      TYPE                :  ELASTIC \n"
     "      CROSS SECTION TYPE  :CIRCULAR PIPE \n"
     "      TAPERED SECTION                TOP                  BOTTOM \n"
     "      EXTERNAL DIAMETER   :       24.0000 IN             20.0000 IN \n"
     "      INTERNAL DIAMETER   :       22.5000 IN             18.5000 IN \n"
     "      YOUNG MODULUS       :   2.90000E+07  LBS/IN**2         2.90000E+07  LBS/IN**2 \n"},
    {"aisc_pipe_code_12",
     "0 0 5 0\nP12\n12.75 11.75 0 0 0 0 0 0\n0 0 0 361.5 0 0 0 0 29000000 0 0 0\n"
     "12 0 0.5 1 0\n'PIPE12XS'\n",
     "\n"
     "      CROSS SECTION       :     1 \n"
     "      SECTION NAME        : P12                              \n"
     "      TYPE                :  ELASTIC \n"
     "      CROSS SECTION TYPE  : AISC SECTION (PIPE) \n"
     "      AISC SECTION NAME   : PIPE12XS                         \n"
     "      EXTERNAL DIAMETER   :       12.7500 IN \n"
     "      INTERNAL DIAMETER   :       11.7500 IN \n"
     "      THICKNESS           :      0.500000 IN \n"
     "      YOUNG MODULUS       :   2.90000E+07  LBS/IN**2 \n"},
    {"aisc_w_shape",
     "0 0 5 0\nW\n14 0 14.6 14.0 0 0 0.94 0.59 0\n0 0 0 1530 0 0 0 0 29000000 0 0 0\n"
     "0 0 0 0 0\n'W14X145'\n",
     "\n"
     "      CROSS SECTION       :     1 \n"
     "      SECTION NAME        : W                                \n"
     "      TYPE                :  ELASTIC \n"
     "      CROSS SECTION TYPE  : AISC SECTION (W)  \n"
     "      AISC SECTION NAME   : W14X145                          \n"
     "      EQUIVALENT DIAMETER :       14.0000 IN \n"
     "      EXTERNAL WIDTH      :       14.6000 IN \n"
     "      EXTERNAL DEPTH      :       14.0000 IN \n"
     "      FLANGE THICKNESS    :      0.940000 IN \n"
     "      WEB THICKNESS       :      0.590000 IN \n"
     "      YOUNG MODULUS       :   2.90000E+07  LBS/IN**2 \n"},
    {"sheet_piling",
     "0 0 6 0\nSP\n0 0 18 12 0 0 0 0.375\n0 0 0 276.3 0 0 0 0 29000000 0 0 0\n"
     "0 0 0 0 0\n'PZ27'\n",
     "\n"
     "      CROSS SECTION       :     1 \n"
     "      SECTION NAME        : SP                               \n"
     "      TYPE                :  ELASTIC \n"
     "      CROSS SECTION TYPE  :SHEET PILING \n"
     "      SECTION NAME        : PZ27                             \n"
     "      WIDTH               :       18.0000 IN \n"
     "      DEPTH               :       12.0000 IN \n"
     "      WEB THICKNESS       :      0.375000 IN \n"
     "      YOUNG MODULUS       :   2.90000E+07  LBS/IN**2 \n"},
    {"round_shaft_circular_rebars_confined",
     "0 0 0 1\nSHAFT\n"
     "36 0 0 0 82448 0 0 0 3605000\n"  // N1
     "2 0 0 36 0 0 0 0 0 0 0\n"        // N2
     "0 4000 0 0 0 0 0 0 0 0\n"        // N3
     "NONE\n"
     "0 0 0 0 2 0.79 1.0 3.0 29000000 60000 1\n"  // N5
     "0 0 0 10 0 0 0.2 0.5 6 60000\n"             // N6
     "1 0 12.5 0 0\n2 0 -12.5 0 0\n"              // rebars
     "0 0 0 0 0 0 0 0 0 0 0 0\n"                  // N7
     "0 0 0 0 0\n"                                // N8
     "0 0 0 0 0 0 0 0 0.008 0.09 1.5\n"           // N9
     "1 0 0 0 0 0\n",                             // N10
     "\n"
     "      CROSS SECTION       :     1 \n"
     "      SECTION NAME        : SHAFT                            \n"
     "      TYPE                :  NONLINEAR \n"
     "      CROSS SECTION TYPE  :ROUND CONCRETE SHAFT \n"
     "      EXTERNAL DIAMETER   :       36.0000 IN \n"
     "      CONCRETE FC         :       4000.00  LBS/IN**2 \n"
     "      NUMBER REBARS       :             2 \n"
     "      DIAMETER REINF.     :       1.00000 IN \n"
     "      AREA REINFORCEMENT  :      0.790000 IN**2 \n"
     "      ES REINFORCEMENT    :   2.90000E+07  LBS/IN**2 \n"
     "      FY REINFORCEMENT    :       60000.0  LBS/IN**2 \n"
     "      REINF. LAYOUT       :       CIRCULAR     \n"
     "      COVER               :       3.00000 IN \n"
     "      REINF. COORDS       :            IN           IN \n"
     "      - REBAR    1        :       12.5000      0.00000 \n"
     "      - REBAR    2        :      -12.5000      0.00000 \n"
     "      EQ. YOUNG MODULUS   :   3.60500E+06  LBS/IN**2 \n"
     "      CONFINED SECTION \n"
     "      TRANSV. REINF. TYPE :       SPIRAL       \n"
     "      NUMBER TR. REBARS   :            10 \n"
     "      DIAMETER TR. REINF. :      0.500000 IN \n"
     "      AREA TRANSV. REINF. :      0.200000 IN**2 \n"
     "      SPACING TR. REINF.  :       6.00000 IN \n"
     "      FY TRANSV. REINF.   :       60000.0  LBS/IN**2 \n"
     "      USE STRAIN HARDENING MODEL  \n"
     "      ESH                 :   8.00000E-03 \n"
     "      ESU                 :     0.0900000 \n"
     "      FU/FY               :       1.50000 \n"},
    {"rectangular_pile_confined_hoops",
     "0 0 0 1\nRECT\n"
     "20 0 0 0 0 0 0 0 3605000\n"
     "1 18 24 0 0 0 0 0 0 0 0\n"
     "0 4000 0 0 0 0 0 0 0 0\n"
     "NONE\n"
     "0 1 0 0 0 0 0 0 0 0 1\n"
     "1 0 0 4 2 3 0.11 0.375 4 60000\n" +
         kEmptyN7toN10,
     "\n"
     "      CROSS SECTION       :     1 \n"
     "      SECTION NAME        : RECT                             \n"
     "      TYPE                :  NONLINEAR \n"
     "      CROSS SECTION TYPE  :RECTANGULAR CONCRETE PILE \n"
     "      EQUIVALENT DIAMETER :       20.0000 IN \n"
     "      EXTERNAL WIDTH      :       18.0000 IN \n"
     "      EXTERNAL DEPTH      :       24.0000 IN \n"
     "      CONCRETE FC         :       4000.00  LBS/IN**2 \n"
     "      EQ. YOUNG MODULUS   :   3.60500E+06  LBS/IN**2 \n"
     "      CONFINED SECTION \n"
     "      NUMBER TR. REBARS   :             4 \n"
     "      NUMBER LEGS Y       :             2 \n"
     "      NUMBER LEGS Z       :             3 \n"
     "      DIAMETER TR. REINF. :      0.375000 IN \n"
     "      AREA TRANSV. REINF. :      0.110000 IN**2 \n"
     "      SPACING TR. REINF.  :       4.00000 IN \n"
     "      FY TRANSV. REINF.   :       60000.0  LBS/IN**2 \n"},
    {"cased_shaft_none_casing_aisc_pipe",
     "0 0 0 1\nCASED\n"
     "48 0 0 0 0 0 0 0 3605000\n"
     "3 0 0 48 0 0 0 0 0 0 24\n"
     "0.375 4000 0 0 29000000 36000 3 0 12 0\n"
     "'PIPE 24 STD'\n" +
         kEmptyN5toN10,
     "\n"
     "      CROSS SECTION       :     1 \n"
     "      SECTION NAME        : CASED                            \n"
     "      TYPE                :  NONLINEAR \n"
     "      CROSS SECTION TYPE  :ROUND CONC. SHAFT, CASING (AND STEEL SECTION) \n"
     "      CONCRETE DIAMETER   :       48.0000 IN \n"
     "      CONCRETE FC         :       4000.00  LBS/IN**2 \n"
     "      DIAMETER CASING     : NO CASING \n"
     "      EMBEDDED STEEL SECT : AISC \n"
     "      AISC SECTION NAME   : PIPE 24 STD                      \n"
     "      DIAMETER STEEL      :       24.0000 IN \n"
     "      THICKNESS STEEL     :      0.375000 IN \n"
     "      ES STEEL            :   2.90000E+07  LBS/IN**2 \n"
     "      FY STEEL            :       36000.0  LBS/IN**2 \n"
     "      EQ. YOUNG MODULUS   :   3.60500E+06  LBS/IN**2 \n"},
    {"cased_shaft_h_section_manual_rebars",
     "0 0 0 1\n'CASED H'\n"
     "48 0 0 0 0 0 0 0 3605000\n"
     "3 12 12.5 48 0 0 0.5 0.75 50 0.5 0\n"
     "0 4000 29000000 36000 29000000 50000 2 1 0 0\n"
     "NONE\n"
     "0 2 0 0 2 0 0 0 29000000 60000 0\n" +
         kNoTransverseN6 + "1 1.0 0.79 20.0 0.0\n2 1.27 1.27 -20.0 5.0\n" + kEmptyN7toN10,
     "\n"
     "      CROSS SECTION       :     1 \n"
     "      SECTION NAME        : CASED H                          \n"
     "      TYPE                :  NONLINEAR \n"
     "      CROSS SECTION TYPE  :ROUND CONC. SHAFT, CASING (AND STEEL SECTION) \n"
     "      CONCRETE DIAMETER   :       48.0000 IN \n"
     "      CONCRETE FC         :       4000.00  LBS/IN**2 \n"
     "      DIAMETER CASING     :       50.0000 IN \n"
     "      THICKNESS CASING    :      0.500000 IN \n"
     "      ES CASING           :   2.90000E+07  LBS/IN**2 \n"
     "      FY CASING           :       36000.0  LBS/IN**2 \n"
     "      EMBEDDED STEEL SECT : H    \n"
     "      EXTERNAL WIDTH      :       12.0000 IN \n"
     "      EXTERNAL DEPTH      :       12.5000 IN \n"
     "      FLANGE THICKNESS    :      0.750000 IN \n"
     "      WEB THICKNESS       :      0.500000 IN \n"
     "      ES STEEL            :   2.90000E+07  LBS/IN**2 \n"
     "      FY STEEL            :       50000.0  LBS/IN**2 \n"
     "      NUMBER REBARS       :             2 \n"
     "      ES REINFORCEMENT    :   2.90000E+07  LBS/IN**2 \n"
     "      FY REINFORCEMENT    :       60000.0  LBS/IN**2 \n"
     "      REINF. LAYOUT       :       MANUAL       \n"
     "       REBAR            DIAM         AREA       COORDY       COORDZ \n"
     "         1           1.00000     0.790000      20.0000      0.00000 \n"
     "         2           1.27000      1.27000     -20.0000      5.00000 \n"
     "      EQ. YOUNG MODULUS   :   3.60500E+06  LBS/IN**2 \n"},
    {"prestressed_round_circular_strands",
     "0 0 0 1\nPSC\n"
     "24 0 0 0 0 0 0 0 4415000\n"
     "4 0 0 24 11 0 0 0 0 0 0\n"
     "0 6000 0 0 0 0 0 0 0 0\n"
     "NONE\n" +
         kNoRebarsN5 + kNoTransverseN6 +
         "0 0 0 0 2 0.5 0.153 3.0 270000 28900 0 0\n"
         "1 0 9.0 0.0 0\n2 0 -9.0 0.0 0\n" +
         kEmptyN8 + kEmptyN9 + kEmptyN10,
     "\n"
     "      CROSS SECTION       :     1 \n"
     "      SECTION NAME        : PSC                              \n"
     "      TYPE                :  NONLINEAR \n"
     "      CROSS SECTION TYPE  :ROUND PRESTRESSED PILE \n"
     "      EXTERNAL DIAMETER   :       24.0000 IN \n"
     "      VOID DIAMETER       :       11.0000 IN \n"
     "      CONCRETE FC         :       6000.00  LBS/IN**2 \n"
     "      NUMBER STRANDS      :             2 \n"
     "      DIAMETER STRAND     :      0.500000 IN \n"
     "      AREA STRAND         :      0.153000 IN**2 \n"
     "      FU STRAND           :   2.70000E+05  LBS/IN**2 \n"
     "      INITIAL PRESS. FORCE:       28900.0 LBS \n"
     "      STRAND LAYOUT       :       CIRCULAR     \n"
     "      COVER               :       3.00000 IN \n"
     "      STRAND COORDS       :            IN           IN \n"
     "      - STRAND    1       :       9.00000      0.00000 \n"
     "      - STRAND    2       :      -9.00000      0.00000 \n"
     "      EQ. YOUNG MODULUS   :   4.41500E+06  LBS/IN**2 \n"},
    {"steel_pipe_pile",
     "0 0 0 1\nSPP\n"
     "24 0 0 0 0 0 0 0 29000000\n"
     "7 0 0 0 0 0 0 0 0 0 24\n"
     "0.5 0 0 0 29000000 50000 0 0 0 0\n"
     "NONE\n" +
         kEmptyN5toN10,
     "\n"
     "      CROSS SECTION       :     1 \n"
     "      SECTION NAME        : SPP                              \n"
     "      TYPE                :  NONLINEAR \n"
     "      CROSS SECTION TYPE  :STEEL PIPE PILE \n"
     "      DIAMETER STEEL      :       24.0000 IN \n"
     "      THICKNESS STEEL     :      0.500000 IN \n"
     "      ES STEEL            :   2.90000E+07  LBS/IN**2 \n"
     "      FY STEEL            :       50000.0  LBS/IN**2 \n"},
    {"steel_aisc_pile_hp_shape",
     "0 0 0 1\nHP\n"
     "14 0 0 0 0 0 0 0 29000000\n"
     "9 14.6 13.6 0 0 0 0.615 0.615 0 0 0\n"
     "0 0 0 0 29000000 50000 0 0 3 0\n"
     "'HP14X73'\n" +
         kEmptyN5toN10,
     "\n"
     "      CROSS SECTION       :     1 \n"
     "      SECTION NAME        : HP                               \n"
     "      TYPE                :  NONLINEAR \n"
     "      CROSS SECTION TYPE  :STEEL AISC SECTION PILE \n"
     "      AISC SECTION NAME   : HP14X73                          \n"
     "      EQUIVALENT DIAMETER :       14.0000 IN \n"
     "      EXTERNAL WIDTH      :       14.6000 IN \n"
     "      EXTERNAL DEPTH      :       13.6000 IN \n"
     "      FLANGE THICKNESS    :      0.615000 IN \n"
     "      WEB THICKNESS       :      0.615000 IN \n"
     "      ES STEEL            :   2.90000E+07  LBS/IN**2 \n"
     "      FY STEEL            :       50000.0  LBS/IN**2 \n"},
};

// The fixture has no state of its own; each instance only feeds its KindCase through run.
class SectionKinds : public ::testing::TestWithParam<KindCase> {};

// "0 10 1" is one wall section from 0 to 10 on cross section 1, and "0 0" is the section's empty
// moment-curvature set block. With NWS and NCS at 1 and NUEI at 0, the whole input should
// therefore be consumed.
TEST_P(SectionKinds, EchoBlockMatchesLayout) {
  const KindCase& k = GetParam();
  // One wall section on cross section 1, the section, its empty set block.
  const SectionRun r = run(std::string("0 10 1\n") + k.records + "0 0\n", 1, 1, 1, 0);
  // The report is streamed on failure so that the message which ended the reading shows.
  ASSERT_FALSE(r.ended) << r.report;
  EXPECT_EQ(r.rest, "") << "records left unread";
  const std::string head = "     * CROSS SECTIONS *\n";
  // The properties heading follows the last section line after two newlines. Cutting there makes
  // the block end with that line's own newline.
  const std::string tail = "\n\n     * CROSS SECTIONS PROPERTIES *";
  const auto from = r.report.find(head);
  const auto to = r.report.find(tail);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  // The block starts just after the heading's newline, so it opens with the empty line that every
  // KindCase block expects.
  const std::string block = r.report.substr(from + head.size(), to - from - head.size());
  EXPECT_EQ(first_difference(k.block, block), "");
}

// The generator labels each instance with its KindCase name, so a failure names the section kind.
INSTANTIATE_TEST_SUITE_P(Kinds, SectionKinds, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& p) {
                           return std::string(p.param.name);
                         });

// ---------------------------------------------------------------------------
// A whole problem in SI: two wall sections, an elastic section with a long
// name and its empty set block, a user-defined EI section with its table,
// and the internally generated set of that section. Table 1 is echoed
// because cross section 2 uses it, though cross section 1 is elastic.

const std::string kSiInput =
    "0.0 5.0 1\n"
    "5.0 12.0 2\n"
    // cross section 1, elastic
    "0 0 0 0\n"
    "'STEEL SHEET PILE WALL WITH A VERY LONG NAME BEYOND 32'\n"
    "600 0 0 0 0 0 0 0\n"
    "0 0 0 2.5E8 0 0 0 0 2.0E8 0 0 0\n"
    "0 0 0 0 0\n"
    "'AZ 26'\n"
    // cross section 2, user-defined EI from table 1
    "0 0 0 1\n"
    "'USER EI'\n"
    "500 0 0 1.0E9 0 0 0 0 0\n"
    "10 0 0 0 0 0 0 0 0 0 0\n"
    "0 0 0 0 0 0 0 0 0 0\n"
    "NONE\n" +
    kNoRebarsN5 + kNoTransverseN6 + kNoStrandsN7 + kEmptyN8 +
    "0 0 0 1 0 0 0 0 0 0 0\n" +  // N9: the nonlinear EI index 1
    kEmptyN10 +
    // user-defined table 1
    "1\n"
    "100.0\n"
    "0 3\n"
    "0.0 0.0\n"
    "150.0 0.001\n"
    "250.0 0.004\n"
    // moment-curvature sets: none for section 1, one for section 2
    "0 0\n"
    "0 1\n"
    "50.0 0.0\n"
    "0 2\n"
    "12.0 0.0001\n"
    "20.0 0.0005\n";

// KUNIT 2 with two wall sections, two cross sections and one user table. The section name longer
// than 32 characters is cut to 32 in the echo ("...WITH A VER"), and shorter names are padded to
// 32 columns.
TEST(Sections, SiProblemReportAndStoredValues) {
  const SectionRun r = run(kSiInput, 2, 2, 2, 1);
  ASSERT_FALSE(r.ended) << r.report;
  EXPECT_EQ(r.rest, "");

  // These column headings are shared by every set echo. EI in the rows is moment over curvature:
  // 12.0 / 1.0E-4 = 1.2E5 and 20.0 / 5.0E-4 = 40000.
  const std::string ei_columns =
      "   N            CURVATURE         MOMENT           EI   \n"
      "                RAD/ M             KN- M          KN- M**2\n";
  const std::string expected =
      "\n"
      "     * WALL SECTIONS *\n"
      "\n"
      "       SECT          TOP        BOTTOM     SECTION\n"
      "                      M             M\n"
      "         1        0.00000       5.00000       1 \n"
      "         2        5.00000       12.0000       2 \n"
      " \n"
      "\n"
      "     * CROSS SECTIONS *\n"
      "\n"
      "      CROSS SECTION       :     1 \n"
      "      SECTION NAME        : STEEL SHEET PILE WALL WITH A VER \n"
      "      TYPE                :  ELASTIC \n"
      "      CROSS SECTION TYPE  :GENERAL SECTION \n"
      "      EQUIVALENT DIAMETER :       600.000 MM \n"
      "      YOUNG MODULUS       :   2.00000E+08   KN/ M**2 \n"
      "\n"
      "      CROSS SECTION       :     2 \n"
      "      SECTION NAME        : USER EI                          \n"
      "      TYPE                :  NONLINEAR \n"
      "      CROSS SECTION TYPE  :USER DEFINED EI \n"
      "      EQUIVALENT DIAMETER :       500.000 MM \n"
      "      NONLINEAR EI INDEX  :     1 \n"
      "\n"
      "\n"
      "     * CROSS SECTIONS PROPERTIES *\n"
      "\n"
      "              ELASTIC SECTIONS         \n"
      "       SECT           DIAM,MM       I,MM**4\n"
      "         1            600.000   2.50000E+08 \n"
      "\n"
      "              NONLINEAR SECTIONS       \n"
      "       SECT           DIAM,MM       I,MM**4\n"
      "         2            500.000   1.00000E+09 \n"
      "\n"
      // Table 1 is listed only when cross section 1 is of type 10: here it
      // is elastic, so the heading stands alone.
      "     * USER DEFINED NONLINEAR EI *\n"
      "\n"
      "     * INTERNALLY GENERATED NONLINEAR EI *\n"
      "        SET          =      1\n"
      "        AXIAL THRUST =     50.0000    KN\n" +
      ei_columns +
      "         1       1.00000E-04           12.0000       1.20000E+05 \n"
      "         2       5.00000E-04           20.0000           40000.0 \n";
  EXPECT_EQ(first_difference(expected, r.report), "");

  const ProblemData& d = *r.data;
  // I in mm^4 becomes m^4 through the single-precision 1.0E12.
  EXPECT_EQ(d.elastic[1].I_top, 2.5e8 / 999999995904.0);
  EXPECT_NE(d.elastic[1].I_top, 2.5e-4);
  EXPECT_EQ(d.elastic[1].I_bot, d.elastic[1].I_top);
  EXPECT_EQ(d.elastic[1].E_top, 2.0e8);
  EXPECT_EQ(d.elastic[1].E_bot, 2.0e8);
  // Wall sections and cross sections are indexed by their number from 1, the same numbers the echo
  // prints.
  EXPECT_EQ(d.wall_sections[2].cross_section, 2);
  // The shape name 'AZ 26' is kept padded with blanks, not trimmed. The section name echoed in the
  // report comes from the line after the header instead.
  EXPECT_EQ(d.cross_sections[1].shape.name.substr(0, 6), "AZ 26 ");
  // The "0 0" block gave section 1 no sets.
  EXPECT_EQ(d.cross_sections[1].sets.size(), 0u);

  // The user table replaces the internally generated set of section 2.
  const CrossSection& cs = d.cross_sections[2];
  // Section 2 points at user table 1 through its N9 index, so its one stored set has the table's
  // thrust of 100, not the 50 of the generated set. The generated set is still read and echoed
  // above.
  ASSERT_EQ(cs.sets.size(), 1u);
  EXPECT_EQ(cs.sets[0].thrust, 100.0);
  ASSERT_EQ(cs.sets[0].points.size(), 3u);
  EXPECT_EQ(cs.sets[0].points[2].moment, 250.0);
  EXPECT_EQ(cs.sets[0].points[2].curvature, 0.004);
  EXPECT_EQ(cs.top.properties.p3, 1.0e9);  // P3 from record N1
}

// English units keep I as given; a tapered section keeps its bottom pair, a
// prismatic one repeats its top pair; the property table shows both ends.
TEST(Sections, EnglishElasticTableAndTaperedProperties) {
  // Section 1 is a tapered circular pipe (its last property value is 1) with a bottom pair of I
  // 1000 and E 28000000. Section 2 is a prismatic general section with I 500. The two "0 0" lines
  // are the empty set blocks of both sections.
  const std::string input =
      "0 10 1\n10 20 2\n"
      "0 0 1 0\nTAPER\n24 22.5 0 0 0 0 0 0\n0 0 0 1942.6 0 0 0 0 29000000 0 0 1\n"
      "20 18.5 0 0 0 0 0 0\n0 0 0 1000 0 0 0 0 28000000 0 0\n0 0 0 0 0\nNONE\n"
      "0 0 0 0\nPRISM\n12 0 0 0 0 0 0 0\n0 0 0 500 0 0 0 0 29000000 0 0 0\n0 0 0 0 0\nNONE\n"
      "0 0\n0 0\n";
  // English units: KUNIT 1, two wall sections, two cross sections and no user tables.
  const SectionRun r = run(input, 1, 2, 2, 0);
  ASSERT_FALSE(r.ended) << r.report;
  const ProblemData& d = *r.data;
  EXPECT_EQ(d.elastic[1].I_top, 1942.6);
  EXPECT_EQ(d.elastic[1].I_bot, 1000.0);
  EXPECT_EQ(d.elastic[1].E_top, 29000000.0);
  EXPECT_EQ(d.elastic[1].E_bot, 28000000.0);
  EXPECT_EQ(d.elastic[2].I_top, 500.0);
  EXPECT_EQ(d.elastic[2].I_bot, 500.0);
  EXPECT_EQ(d.elastic[2].E_bot, 29000000.0);
  EXPECT_EQ(d.cross_sections[2].bottom.geometry.equivalent_diameter, 12.0);

  // A tapered section gets a TOP and a BOT line in the elastic table, while a prismatic one gets a
  // single line. With no nonlinear section there is no NONLINEAR SECTIONS part, and the generated
  // EI heading follows with nothing under it.
  const std::string properties =
      "     * CROSS SECTIONS PROPERTIES *\n"
      "\n"
      "              ELASTIC SECTIONS         \n"
      "       SECT           DIAM,IN       I,IN**4\n"
      "         1 TOP        24.0000       1942.60 \n"
      "            BOT        20.0000       1000.00 \n"
      "         2            12.0000       500.000 \n"
      "\n"
      "     * INTERNALLY GENERATED NONLINEAR EI *\n";
  const auto at = r.report.find("     * CROSS SECTIONS PROPERTIES *");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(first_difference(properties, r.report.substr(at)), "");
}

// Values left out of the table of E and I: a nonlinear section numbered above
// 20 is accepted; a flag other than 0 and 1 is analysed as nonlinear but kept
// out of the property table and of the set echo.
TEST(Sections, NonlinearFlagTwoIsLeftOutOfPropertyTableAndSetEcho) {
  // The fourth header value is 2, followed by the records of a steel pipe pile (N2 type 7) with
  // all of N5 to N10 empty.
  const std::string nonlinear_pipe =
      "0 0 0 2\nODD\n24 0 0 0 0 0 0 0 29000000\n7 0 0 0 0 0 0 0 0 0 24\n"
      "0.5 0 0 0 29000000 50000 0 0 0 0\nNONE\n" +
      kEmptyN5toN10;
  // The set block holds one set: thrust 10 ("10 0"), one point ("0 1"), moment 1.0 at curvature
  // 0.01.
  const SectionRun r = run("0 10 1\n" + nonlinear_pipe + "0 1\n10 0\n0 1\n1.0 0.01\n", 1, 1, 1, 0);
  ASSERT_FALSE(r.ended) << r.report;
  EXPECT_NE(r.report.find("      TYPE                :  NONLINEAR \n"), std::string::npos);
  const auto at = r.report.find("     * CROSS SECTIONS PROPERTIES *");
  ASSERT_NE(at, std::string::npos);
  // Neither the elastic nor the nonlinear part of the properties table is written, and the
  // generated EI heading has no set after it.
  EXPECT_EQ(r.report.substr(at),
            "     * CROSS SECTIONS PROPERTIES *\n"
            "\n"
            "     * INTERNALLY GENERATED NONLINEAR EI *\n");
  ASSERT_EQ(r.data->cross_sections[1].sets.size(), 1u);  // stored all the same
  // The second value of the point line is stored as the curvature.
  EXPECT_EQ(r.data->cross_sections[1].sets[0].points[0].curvature, 0.01);
}

// ---------------------------------------------------------------------------
// Every value of a cross-section block lands in the field that names it. The
// values of the records are all different, so a field read from the wrong
// place of its record (or from another record) shows.

struct NamedField {
  const char* name;
  double field;
  double expected;  // the value at the field's place in its record
};

// Exact equality is enough here because each expected value is the same literal that the record
// holds.
void expect_fields(const std::vector<NamedField>& fields) {
  for (const NamedField& f : fields) EXPECT_EQ(f.field, f.expected) << f.name;
}

// In the header 7 8 5 0, the first two values are kept as header_unused1 and header_unused2, 5
// gives the AISC type and 0 elastic. The top geometry holds 1 to 8 and the top properties 11 to
// 21, plus a twelfth value of 1 for taper. The bottom records hold the same places plus 30, and
// the shape record 12 9 0.5 1 4 precedes the shape name.
TEST(Sections, TaperedElasticRecordsFillNamedFields) {
  const SectionRun r =
      run("0 10 1\n"
          "7 8 5 0\nNAMED\n"
          "1 2 3 4 5 6 7 8\n11 12 13 14 15 16 17 18 19 20 21 1\n"
          "31 32 33 34 35 36 37 38\n41 42 43 44 45 46 47 48 49 50 51\n"
          "12 9 0.5 1 4\n'W 14'\n"
          "0 0\n",
          1, 1, 1, 0);
  ASSERT_FALSE(r.ended) << r.report;
  const CrossSection& x = r.data->cross_sections[1];
  EXPECT_EQ(x.header_unused1, 7);
  EXPECT_EQ(x.header_unused2, 8);
  // taper comes from the twelfth value of the top property record; the bottom record has only
  // eleven values.
  EXPECT_EQ(x.taper, 1);
  EXPECT_EQ(x.shape.aisc_code, 12);
  EXPECT_EQ(x.shape.second_integer, 9);
  EXPECT_EQ(x.shape.diameter_selector, 1);
  EXPECT_EQ(x.shape.fifth_integer, 4);
  EXPECT_EQ(x.shape.name.substr(0, 5), "W 14 ");
  // One pass per end, with base 0 for the top and 30 for the bottom, because the bottom records
  // repeat the top values shifted by 30. SCOPED_TRACE adds the end to each failure message.
  for (const auto& [end, base] : {std::pair{&x.top, 0.0}, std::pair{&x.bottom, 30.0}}) {
    const SectionDimensions& g = end->geometry;
    const SectionProperties& p = end->properties;
    SCOPED_TRACE(base == 0.0 ? "top" : "bottom");
    expect_fields({{"equivalent diameter", g.equivalent_diameter, base + 1},
                   {"internal diameter", g.internal_diameter, base + 2},
                   {"external width", g.external_width, base + 3},
                   {"external depth", g.external_depth, base + 4},
                   {"internal width", g.internal_width, base + 5},
                   {"internal depth", g.internal_depth, base + 6},
                   {"flange thickness", g.flange_thickness, base + 7},
                   {"web thickness", g.web_thickness, base + 8},
                   {"p1", p.p1, base + 11},
                   {"p2", p.p2, base + 12},
                   {"p3", p.p3, base + 13},
                   {"moment of inertia", p.moment_of_inertia, base + 14},
                   {"p5", p.p5, base + 15},
                   {"p6", p.p6, base + 16},
                   {"p7", p.p7, base + 17},
                   {"p8", p.p8, base + 18},
                   {"Young's modulus", p.youngs_modulus, base + 19},
                   {"p10", p.p10, base + 20},
                   {"p11", p.p11, base + 21}});
  }
  // The wall thickness comes from the third value of the shape record.
  expect_fields({{"wall thickness", x.shape.wall_thickness, 0.5},
                 {"I at the top", r.data->elastic[1].I_top, 14},
                 {"E at the top", r.data->elastic[1].E_top, 19},
                 {"I at the bottom", r.data->elastic[1].I_bot, 44},
                 {"E at the bottom", r.data->elastic[1].E_bot, 49}});
}

// N2 begins with type 2, and N3 ends with four integers followed by the steel name line. N5 asks
// for one rebar, N7 for one strand, and N8 and N10 each for one value, so each of those records is
// followed by one extra line. Every other value is distinct, so a misplaced read shows.
TEST(Sections, NonlinearRecordsFillNamedFields) {
  const SectionRun r =
      run("0 10 1\n"
          "0 0 0 1\nNAMED\n"
          "101 102 103 104 105 106 107 108 109\n"         // N1
          "2 201 202 203 204 205 206 207 208 209 210\n"   // N2
          "301 302 303 304 305 306 3 1 12 34\n'HP 14'\n"  // N3, steel name
          "51 2 53 54 1 501 502 503 504 505 1\n"          // N5
          "61 62 63 64 65 66 601 602 603 604\n"           // N6
          "1.1 1.2 1.3 1.4 1.5\n"                         // the rebar
          "71 72 1 74 1 701 702 703 704 705 706 707\n"    // N7
          "2.1 2.2 2.3 2.4 2.5\n"                         // the strand
          "1 82 83 801 802\n803\n"                        // N8 and its value
          "91 92 93 94 95 96 97 901 902 903 904\n"        // N9
          "1 112 1 114 1001 1002\n1003\n"                 // N10 and its value
          "0 0\n",
          1, 1, 1, 0);
  ASSERT_FALSE(r.ended) << r.report;
  const CrossSection& x = r.data->cross_sections[1];
  // N1's nine values go, in order, to the equivalent diameter, p11, p2, p3, the moment of inertia,
  // p6, p7, p8 and Young's modulus. That order differs from the elastic property record.
  const SectionProperties& p = x.top.properties;
  // Record N1 sits in the places of the elastic values, at both ends.
  expect_fields({{"equivalent diameter", x.top.geometry.equivalent_diameter, 101},
                 {"p11", p.p11, 102},
                 {"p2", p.p2, 103},
                 {"p3", p.p3, 104},
                 {"moment of inertia", p.moment_of_inertia, 105},
                 {"p6", p.p6, 106},
                 {"p7", p.p7, 107},
                 {"p8", p.p8, 108},
                 {"Young's modulus", p.youngs_modulus, 109},
                 {"bottom Young's modulus", x.bottom.properties.youngs_modulus, 109}});
  // The first value of N2 is the nonlinear type; the ten values after it fill the dimensions below
  // in order.
  EXPECT_EQ(x.nonlinear_type, 2);
  const NonlinearDimensions& d = x.dimensions;
  expect_fields({{"external width", d.external_width, 201},
                 {"external depth", d.external_depth, 202},
                 {"external diameter", d.external_diameter, 203},
                 {"void diameter", d.void_diameter, 204},
                 {"corner chamfer", d.corner_chamfer, 205},
                 {"steel web thickness", d.steel_web_thickness, 206},
                 {"steel flange thickness", d.steel_flange_thickness, 207},
                 {"casing diameter", d.casing_diameter, 208},
                 {"casing thickness", d.casing_thickness, 209},
                 {"steel pipe diameter", d.steel_pipe_diameter, 210}});
  const NonlinearMaterials& m = x.materials;
  expect_fields({{"steel pipe thickness", m.steel_pipe_thickness, 301},
                 {"concrete strength", m.concrete_strength, 302},
                 {"casing modulus", m.casing_modulus, 303},
                 {"casing yield strength", m.casing_yield_strength, 304},
                 {"steel modulus", m.steel_modulus, 305},
                 {"steel yield strength", m.steel_yield_strength, 306}});
  // After N3's six materials come four integers: embedded 3, i_or_h 1, aisc_code 12 and 34. The
  // steel name is read from its own line and kept blank-padded.
  EXPECT_EQ(x.steel.embedded, 3);
  EXPECT_EQ(x.steel.i_or_h, 1);
  EXPECT_EQ(x.steel.aisc_code, 12);
  EXPECT_EQ(x.steel.fourth_integer, 34);
  EXPECT_EQ(x.steel.name.substr(0, 6), "HP 14 ");

  const Reinforcement& bars = x.reinforcement;
  const TransverseReinforcement& tr = x.transverse;
  const Prestressing& ps = x.prestressing;
  // N5 supplies the first five integers and the confined flag (its last value). N6 supplies the
  // six transverse integers, and N7 five integers, among them layout 1 and strand count 1.
  const std::vector<std::pair<int, int>> integers = {{bars.first_integer, 51},
                                                     {bars.layout, 2},
                                                     {bars.third_integer, 53},
                                                     {bars.fourth_integer, 54},
                                                     {bars.rebar_count, 1},
                                                     {x.confined, 1},
                                                     {tr.type, 61},
                                                     {tr.second_integer, 62},
                                                     {tr.third_integer, 63},
                                                     {tr.bar_count, 64},
                                                     {tr.legs_y, 65},
                                                     {tr.legs_z, 66},
                                                     {ps.first_integer, 71},
                                                     {ps.second_integer, 72},
                                                     {ps.layout, 1},
                                                     {ps.fourth_integer, 74},
                                                     {ps.strand_count, 1}};
  // The index is printed so that a failing pair can be found in the list.
  for (std::size_t i = 0; i < integers.size(); ++i) {
    EXPECT_EQ(integers[i].first, integers[i].second) << "integer " << i;
  }
  expect_fields({{"rebar area", bars.rebar_area, 501},
                 {"rebar diameter", bars.rebar_diameter, 502},
                 {"cover", bars.cover, 503},
                 {"reinforcement modulus", bars.modulus, 504},
                 {"reinforcement yield strength", bars.yield_strength, 505},
                 {"transverse bar area", tr.bar_area, 601},
                 {"transverse bar diameter", tr.bar_diameter, 602},
                 {"transverse spacing", tr.spacing, 603},
                 {"transverse yield strength", tr.yield_strength, 604},
                 {"strand diameter", ps.strand_diameter, 701},
                 {"strand area", ps.strand_area, 702},
                 {"strand cover", ps.cover, 703},
                 {"strand ultimate strength", ps.ultimate_strength, 704},
                 {"initial prestress force", ps.initial_force, 705},
                 {"sixth real of N7", ps.sixth_real, 706},
                 {"seventh real of N7", ps.seventh_real, 707}});
  // The rebar line after N6 is kept whole as five values; v[4] is its last value, 1.5.
  ASSERT_EQ(x.rebars.size(), 1u);
  EXPECT_EQ(x.rebars[0].v[4], 1.5);
  // The strand line after N7 is kept the same way; v[0] is its first value, 2.1.
  ASSERT_EQ(x.strands.size(), 1u);
  EXPECT_EQ(x.strands[0].v[0], 2.1);

  // The value count of 1 in N8's first place made the reader take the next line, 803, as the
  // values.
  EXPECT_EQ(x.n8.value_count, 1);
  EXPECT_EQ(x.n8.second_integer, 82);
  EXPECT_EQ(x.n8.third_integer, 83);
  expect_fields(
      {{"first real of N8", x.n8.first_real, 801}, {"second real of N8", x.n8.second_real, 802}});
  EXPECT_EQ(x.n8.values, std::vector<double>{803});

  const SectionRecordN9& n9 = x.n9;
  const int n9_integers[] = {n9.first_integer,      n9.second_integer,    n9.property_selector,
                             n9.nonlinear_ei_index, n9.diameter_selector, n9.sixth_integer,
                             n9.seventh_integer};
  // N9's seven integers are 91 to 97 in order, so the loop compares each position with its value.
  // The fourth is the nonlinear EI index, here 94 with NUEI 0, and the reading still completes for
  // this type-2 section. The same index with no tables ends the reading for a type-10 section
  // (user_table_without_tables).
  for (int i = 0; i < 7; ++i) EXPECT_EQ(n9_integers[i], 91 + i) << "integer " << i + 1 << " of N9";
  expect_fields({{"first real of N9", n9.first_real, 901},
                 {"hardening strain", n9.hardening_strain, 902},
                 {"ultimate strain", n9.ultimate_strain, 903},
                 {"strength ratio", n9.strength_ratio, 904}});

  // In N10, the first integer is the strain-hardening flag and the third the count of values on
  // the following line.
  EXPECT_EQ(x.n10.strain_hardening, 1);
  EXPECT_EQ(x.n10.second_integer, 112);
  EXPECT_EQ(x.n10.value_count, 1);
  EXPECT_EQ(x.n10.fourth_integer, 114);
  expect_fields({{"first real of N10", x.n10.first_real, 1001},
                 {"second real of N10", x.n10.second_real, 1002}});
  EXPECT_EQ(x.n10.values, std::vector<double>{1003});
}

// ---------------------------------------------------------------------------
// Counts beyond the room of a table, and indexes that point nowhere: each
// writes its message at the end of the report and ends the analysis.

std::string elastic_block(const std::string& name) {
  return "0 0 0 0\n" + name +
         "\n10 0 0 0 0 0 0 0\n0 0 0 100 0 0 0 0 29000000 0 0 0\n0 0 0 0 0\nNONE\n";
}

// A nonlinear section of N2 type 10 whose fourth N9 value is the table index, so a case can point
// at a table that exists or at one that does not.
std::string user_ei_block(int index) {
  return "0 0 0 1\nUEI\n10 0 0 0 0 0 0 0 0\n10 0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0\nNONE\n" +
         kNoRebarsN5 + kNoTransverseN6 + kNoStrandsN7 + kEmptyN8 + "0 0 0 " +
         std::to_string(index) + " 0 0 0 0 0 0 0\n" + kEmptyN10;
}

// Builds n points, the k-th with moment k and curvature k times 1.0E-5, to fill a table or set to
// a chosen size. For example, points(2) gives "1.0 1.0E-5" and "2.0 2.0E-5".
std::string points(int n) {
  std::string s;
  for (int k = 1; k <= n; ++k) s += std::to_string(k) + ".0 " + std::to_string(k) + ".0E-5\n";
  return s;
}

// A round shaft (type 2) whose N5 asks for the given number of rebars. That many rebar lines
// follow N6, then empty N7 to N10; no set block is added.
std::string rebar_section(int bars) {
  std::string s =
      "0 0 0 1\nBARS\n36 0 0 0 0 0 0 0 3605000\n2 0 0 36 0 0 0 0 0 0 0\n"
      "0 4000 0 0 0 0 0 0 0 0\nNONE\n0 0 0 0 " +
      std::to_string(bars) + " 0.79 1 3 29000000 60000 0\n" + kNoTransverseN6;
  for (int k = 1; k <= bars; ++k) s += "0 0 1 1 0\n";
  return s + kEmptyN7toN10;
}

struct LimitCase {
  const char* name;
  std::string input;
  // These counts go into the control data through run; KUNIT is always 1 in these cases.
  int NWS, NCS, NUEI;
  bool ends;               // false: the case sits at the limit and is accepted
  std::string last_lines;  // the end of the report when the analysis ends
};

// Every storage message has the same layout: two empty lines, the heading, the detail indented by
// five blanks, and three line ends. The cases compare it with the end of the report.
std::string storage(const std::string& what) {
  return "\n\n     TOO MUCH DATA FOR AVAILABLE STORAGE\n     " + what + "\n\n\n";
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The messages name these limits: 20 wall sections, 100 cross sections, elastic section numbers up
// to 20, 20 user tables, 100 points per table, 100 sets, 200 points per set and 1000 rebars. The
// accepted cases sit exactly at three of them. The index cases end with an ERROR line instead of a
// storage message.
std::vector<LimitCase> limit_cases() {
  const std::string one_ws = "0 10 1\n";
  std::vector<LimitCase> v;
  // The input is 21 copies of the same wall section. The count is checked before any of them is
  // read, so the message alone ends the report.
  v.push_back({"wall_sections_21", repeat(one_ws, 21), 21, 1, 0, true,
               storage("NUMBER OF WALL SECTIONS: 21; AT MOST 20")});
  // The error follows the echo of the group. The report ends with the row of wall section 2 and
  // its index 3, the closing blank line, and then the message.
  v.push_back({"wall_section_index_above_ncs", "0 5 1\n5 10 3\n", 2, 2, 0, true,
               "         2        5.00000       10.0000       3 \n \n\n\n"
               "     ERROR -- WALL SECTION 2 USES CROSS SECTION 3; THE CROSS SECTIONS ARE "
               "NUMBERED 1 TO 2\n"});
  v.push_back({"wall_section_index_zero", "0 5 0\n", 1, 1, 0, true,
               "\n\n     ERROR -- WALL SECTION 1 USES CROSS SECTION 0; THE CROSS SECTIONS ARE "
               "NUMBERED 1 TO 1\n"});
  // With NCS 0 the message says that no cross section is given instead of stating a range.
  v.push_back({"no_cross_sections", "0 5 1\n", 1, 0, 0, true,
               "\n\n     ERROR -- WALL SECTION 1 USES CROSS SECTION 1; NO CROSS SECTION IS "
               "GIVEN\n"});
  v.push_back({"cross_sections_101", one_ws, 1, 101, 0, true,
               storage("NUMBER OF CROSS SECTIONS: 101; AT MOST 100")});
  {
    // 20 elastic sections followed by 20 empty set blocks, one per section, so nothing is left
    // over.
    std::string in = one_ws + repeat(elastic_block("E"), 20) + repeat("0 0\n", 20);
    v.push_back({"elastic_sections_20", in, 1, 20, 0, false, ""});
  }
  {
    // The limit applies to the section number, not to NCS: section 21 lies within NCS but may not
    // be elastic. The input stops after the 21st section.
    std::string in = one_ws + repeat(elastic_block("E"), 21);
    v.push_back({"elastic_section_numbered_21", in, 1, 21, 0, true,
                 "\n\n     ERROR -- CROSS SECTION 21 IS ELASTIC; ONLY CROSS SECTIONS 1 TO 20 "
                 "MAY BE ELASTIC\n"});
  }
  // NUEI 21 is rejected even though the single section here needs no table.
  v.push_back({"user_tables_21", one_ws + elastic_block("E"), 1, 1, 21, true,
               storage("USER DEFINED NONLINEAR EI TABLES: 21; AT MOST 20")});
  // The table data is a leading "0", thrust 1.0, the count line "0 100" and the points, followed
  // by the section's empty set block.
  v.push_back({"user_table_100_points",
               one_ws + user_ei_block(1) + "0\n1.0\n0 100\n" + points(100) + "0 0\n", 1, 1, 1,
               false, ""});
  v.push_back({"user_table_101_points", one_ws + user_ei_block(1) + "0\n1.0\n0 101\n" + points(101),
               1, 1, 1, true,
               storage("USER DEFINED NONLINEAR EI TABLE 1: NUMBER OF POINTS: 101; AT MOST 100")});
  v.push_back({"sets_101", one_ws + elastic_block("E") + "0 101\n", 1, 1, 0, true,
               storage("CROSS SECTION 1: NUMBER OF MOMENT-CURVATURE SETS: 101; AT MOST 100")});
  // One set with thrust 5 and exactly 200 points.
  v.push_back({"set_200_points", one_ws + elastic_block("E") + "0 1\n5 0\n0 200\n" + points(200), 1,
               1, 0, false, ""});
  // The input stops at the count line, so the check must fire before any of the 201 points would
  // be read.
  v.push_back({"set_201_points", one_ws + elastic_block("E") + "0 1\n5 0\n0 201\n", 1, 1, 0, true,
               storage("CROSS SECTION 1, SET 1: NUMBER OF POINTS: 201; AT MOST 200")});
  v.push_back({"rebars_1001", one_ws + rebar_section(1001), 1, 1, 0, true,
               storage("CROSS SECTION 1: NUMBER OF REBARS: 1001; AT MOST 1000")});
  // Index 2 while only one table is given; the message states the range 1 to 1.
  v.push_back({"user_table_index_above_nuei",
               one_ws + user_ei_block(2) + "0\n1.0\n0 2\n" + points(2) + "0 0\n", 1, 1, 1, true,
               "\n\n     ERROR -- CROSS SECTION 1 USES NONLINEAR EI TABLE 2; THE TABLES ARE "
               "NUMBERED 1 TO 1\n"});
  // With NUEI 0 there is no table at all, so the message differs from the range message.
  v.push_back({"user_table_without_tables", one_ws + user_ei_block(1) + "0 0\n", 1, 1, 0, true,
               "\n\n     ERROR -- CROSS SECTION 1 USES NONLINEAR EI TABLE 1; NO USER DEFINED "
               "NONLINEAR EI TABLE IS GIVEN\n"});
  return v;
}

class SectionLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SectionLimits, EndWithMessageBeforeAnyTableOverflows) {
  const LimitCase& c = GetParam();
  SectionRun r;
  // A write beyond a table would surface as StorageOverflow, not AnalysisEnd.
  ASSERT_NO_THROW(r = run(c.input, 1, c.NWS, c.NCS, c.NUEI));
  // On a mismatch only the last 400 characters of the report are printed; the conditional keeps
  // the start at 0 for shorter reports.
  EXPECT_EQ(r.ended, c.ends) << r.report.substr(r.report.size() > 400 ? r.report.size() - 400 : 0);
  if (c.ends) {
    // Guards the substr below, whose start would wrap around and throw for a report shorter than
    // the expected ending.
    ASSERT_GE(r.report.size(), c.last_lines.size());
    EXPECT_EQ(r.report.substr(r.report.size() - c.last_lines.size()), c.last_lines);
  } else {
    // Accepted cases must consume all of their input, so a case that reads too few or too many
    // records fails here.
    EXPECT_EQ(r.rest, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, SectionLimits, ::testing::ValuesIn(limit_cases()),
                         [](const ::testing::TestParamInfo<LimitCase>& p) {
                           return std::string(p.param.name);
                         });

// Only the user tables that a user-defined EI section uses are echoed, each
// under its own number; the section is analysed with that table.
// The user tables are listed by number: table t when cross section t is of
// type 10. The section itself takes the table its index names (here 2).
TEST(Sections, UserTableEchoListsTableOfTheSameNumber) {
  // Two tables: table 1 with thrust 7 and the point (1.0, 0.5), and table 2 with thrust 9 and the
  // points (2.0, 0.25) and (4.0, 1.0). The section's N9 index is 2.
  const std::string input = "0 10 1\n" + user_ei_block(2) + "0\n7.0\n0 1\n1.0 0.5\n" +
                            "9.0\n0 2\n2.0 0.25\n4.0 1.0\n" + "0 0\n";
  // NUEI 2 so that both tables are read.
  const SectionRun r = run(input, 1, 1, 1, 2);
  ASSERT_FALSE(r.ended) << r.report;
  // Only table 1 is echoed. Its row has curvature 0.5, moment 1.0 and EI 1.0 / 0.5 = 2.0, with
  // inch and pound labels.
  const std::string expected =
      "     * USER DEFINED NONLINEAR EI *\n"
      "        SET          =      1\n"
      "        AXIAL THRUST =      7.0000   LBS\n"
      "   N            CURVATURE         MOMENT           EI   \n"
      "                RAD/IN            LBS-IN         LBS-IN**2\n"
      "         1          0.500000           1.00000           2.00000 \n"
      "\n"
      "     * INTERNALLY GENERATED NONLINEAR EI *\n";
  const auto at = r.report.find("     * USER DEFINED NONLINEAR EI *");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(first_difference(expected, r.report.substr(at)), "");
  const CrossSection& cs = r.data->cross_sections[1];
  ASSERT_EQ(cs.sets.size(), 1u);
  // The stored set is table 2: thrust 9, with its first point at moment 2.0 and curvature 0.25.
  EXPECT_EQ(cs.sets[0].thrust, 9.0);
  ASSERT_EQ(cs.sets[0].points.size(), 2u);
  EXPECT_EQ(cs.sets[0].points[0].moment, 2.0);
  EXPECT_EQ(cs.sets[0].points[0].curvature, 0.25);
}

// The storage check comes before the first record of the group: the wall
// sections beyond the room are never read.
TEST(Sections, TooManyWallSectionsReadsNothing) {
  // NWS 21 with one wall-section record in the input.
  const SectionRun r = run("0 10 1\n", 1, 21, 1, 0);
  EXPECT_TRUE(r.ended);
  // The whole input is still in the stream: not even the first wall-section record was read.
  EXPECT_EQ(r.rest, "0 10 1\n");
}

// A record that ends early names the record and the field.
TEST(Sections, ShortRecordNamesRecordAndField) {
  try {
    // The geometry record "12 0 0" holds three of its eight values, so the reader runs out at the
    // fourth.
    run("0 10 1\n0 0 0 0\nNAME\n12 0 0\n", 1, 1, 1, 0);
    // This line is reached only when run returns without throwing.
    FAIL() << "no input error";
  } catch (const InputError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("geometry record of cross section 1"), std::string::npos) << what;
    // The field named is G4, the first one the three values do not reach.
    EXPECT_NE(what.find("G4"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace kestra::input
