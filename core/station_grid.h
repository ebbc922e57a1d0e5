// Distribution of range records onto the stations of the wall.
//
// A record covers stations FROM to TO. Its values are spread linearly from
// the value at FROM to the value at TO, with half values at both end stations,
// so that two ranges meeting at a station add up to one full value there.
// Records of one table (wall-section EI rows, distributed loads, supports and
// the tie-backs that follow them) are chained by their continuation code
// CONTD: 1 ends a range, 2 lets it continue into the next record.
#pragma once

#include "core/text_out.h"
#include "core/model.h"

namespace kestra {

// The six per-station quantities a record may carry, in the column order of
// the stiffness and load table.
struct StationValues {
  double EI = 0.0;
  double Q = 0.0;
  double S = 0.0;
  double T = 0.0;
  double R = 0.0;
  double P = 0.0;
};

// Range rule: adds the values over stations from..to of the wall with NI
// increments, interpolated linearly from v_from at `from` to v_to at `to`,
// half values at both end stations (the full value when from == to).
// to < from writes "ERROR STOP -- STATIONS NOT IN ORDER" and throws
// AnalysisEnd; a range reaching outside stations -3 .. NI+3 writes a message
// naming the range and throws AnalysisEnd. Nothing is written to the tables
// before both checks have passed.
void distribute(TextOut& report, StationData& st, int NI, int from, int to,
                const StationValues& v_from, const StationValues& v_to);

// The chain of one table. Feed it the records in input order; it decides,
// from the record's CONTD and the previous record's, what is distributed:
//   s = 1  CONTD 1 after 1: the record alone, constant over FROM..TO
//   s = 2  CONTD 2 after 1: opens a range at FROM; nothing is distributed
//   s = 3  CONTD 1 after 2: closes the open range at TO
//   s = 4  CONTD 2 after 2: closes the open range at TO and opens the next
//          one at TO with this record's values
// CONTD values other than 1 and 2 are refused: a mistyped code would
// silently turn a linear load into a constant one or lose it, so the record
// is named in a message and the analysis ends.
class RangeChain {
 public:
  // Applies one record and returns its selector s (1 to 4).
  int apply(TextOut& report, StationData& st, int NI, int CONTD, int FROM, int TO,
            const StationValues& v);

  // True while a range opened by CONTD 2 waits for its closing record.
  bool open() const { return previous_contd_ == 2; }

  // At the end of a table: a range still open would lose its load or
  // stiffness, so it is reported (naming the table) and the analysis ends.
  void finish(TextOut& report, const char* table_name) const;

 private:
  int previous_contd_ = 1;
  int start_station_ = 0;
  StationValues start_values_;
};

}  // namespace kestra
