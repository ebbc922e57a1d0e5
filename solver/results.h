// The results of one converged solution: per-station rows, restraint,
// tie-back and node reactions, computed from the final deflections.
#pragma once

#include <span>
#include <vector>

#include "core/model.h"
#include "core/results_store.h"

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
  TieBackForces forces;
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
