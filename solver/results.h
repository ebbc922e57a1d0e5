// The results of the last analysed problem, kept for the plot file's closing
// records: one row per station 0 .. NI+1 of the last converged solution.
#pragma once

#include <span>
#include <vector>

namespace kestra {

struct ProblemData;

enum class IterationOutcome {
  converged,
  deflection_exceeded,  // the maximum allowable deflection was exceeded
  not_closed,           // the iteration limit was reached with stations still moving
};

struct StationResult {
  double X = 0.0;  // station depth in the unit of DH
  double DEFL = 0.0;
  double MOMENT = 0.0;
  double SHEAR = 0.0;
  double NET = 0.0;  // net force per station
  double EI = 0.0;
  double SOIL_REACT = 0.0;
};

struct TieBackResult {
  double horizontal = 0.0;  // HOR.FORCE/STA.
  double force = 0.0;       // FORCE/STA.
  double per_tie = 0.0;     // FORCE/TIE BACK
};

struct ResultsStore {
  // Rows for stations 0 .. last stored station (NI + 1); empty before the
  // first solution of the run.
  std::vector<StationResult> rows;
  std::vector<TieBackResult> tie_backs;
  int reported_rows() const { return rows.empty() ? 0 : static_cast<int>(rows.size()) - 1; }
};

}  // namespace kestra

namespace kestra::solver {

// The results of one converged solution, in the order the report shows them.
// Positions X are in the report's unit: feet in English units (the grid is in
// inches), metres in SI.
struct StationRow {
  int station = 0;
  double X = 0.0;
  double DEFL = 0.0, SLOPE = 0.0, MOMENT = 0.0, SHEAR = 0.0, SOIL_REACT = 0.0, NET = 0.0,
         EI = 0.0;
};

struct RestraintRow {
  int station = 0;
  double X = 0.0;
  double force = 0.0;   // S x deflection
  double moment = 0.0;  // R x slope
};

struct TieBackRow {
  int number = 0;
  int station = 0;
  double X = 0.0;  // the tie-back's depth as given
  TieBackResult forces;
};

struct NodeRow {
  int number = 0;
  int station = 0;
  double X = 0.0;
  double force = 0.0;  // net force per station at the held point
};

struct WallResults {
  std::vector<StationRow> stations;  // stations 0 .. NI+1
  std::vector<RestraintRow> restraints;
  std::vector<TieBackRow> tie_backs;
  std::vector<NodeRow> nodes;
};

// Results of the deflections and EI in the station tables of `data`, with the
// soil reaction per unit length of the last p-y update (stations -3..NI+3).
WallResults compute_results(const ProblemData& data, std::span<const double> soil_reaction);

// Keeps stations 0..NI+1 (X in the unit of DH) and the tie-back forces for the
// plot file.
void store_results(const WallResults& r, const ProblemData& data, ResultsStore& store);

}  // namespace kestra::solver
