// The results of the last analysed problem, kept for the plot file's closing
// records: one row per station 0 .. NI+1 of the last converged solution.
#pragma once

#include <vector>

namespace kestra {

enum class IterationOutcome {
  converged,
  deflection_exceeded,  // the maximum allowable deflection was exceeded
  not_closed,           // the iteration limit was reached with stations still moving
  not_finite,           // a deflection or a result came out as no finite number
};

struct StoredRow {
  double X = 0.0;  // station depth in the unit of DH
  double DEFL = 0.0;
  double MOMENT = 0.0;
  double SHEAR = 0.0;
  double NET = 0.0;  // net force per station
  double EI = 0.0;
  double SOIL_REACT = 0.0;
};

struct TieBackForces {
  double horizontal = 0.0;  // HOR.FORCE/STA.
  double force = 0.0;       // FORCE/STA.
  double per_tie = 0.0;     // FORCE/TIE BACK
};

struct ResultsStore {
  // Rows for stations 0 .. last stored station (NI + 1); empty before the
  // first solution of the run.
  std::vector<StoredRow> rows;
  std::vector<TieBackForces> tie_backs;
  int reported_rows() const { return rows.empty() ? 0 : static_cast<int>(rows.size()) - 1; }
};

}  // namespace kestra
