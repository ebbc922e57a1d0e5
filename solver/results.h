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

// A station of a support range: the force of the spring the range put
// there (its share of S times the deflection) and the couple of its
// rotational spring (its share of R times the slope). The range rule puts
// half of S and R at the end stations of a range.
struct RestraintRow {
  int station = 0;
  double X = 0.0;
  double force = 0.0;   // S share x deflection
  double moment = 0.0;  // R share x slope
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

// What a held point exerts on the wall: the force of its held deflection and
// the couple of its held slope (zero for what it does not hold), found from
// the balance of the difference equations that the hold replaced. The force
// is positive toward the excavation, the couple positive as a torque T of
// the distributed-load records. One row per held point, in station order (a
// point given twice holds the wall once).
struct HeldReactionRow {
  int number = 0;  // the specified point
  int station = 0;
  double X = 0.0;
  double force = 0.0;
  double couple = 0.0;
};

struct WallResults {
  std::vector<StationRow> stations;  // stations 0 .. NI+1
  std::vector<RestraintRow> restraints;
  std::vector<TieBackRow> tie_backs;
  std::vector<NodeRow> nodes;
  std::vector<HeldReactionRow> held;
};

// Results of the deflections and EI in the station tables of `data`, with the
// soil reaction per unit length of the last p-y update (stations -3..NI+3)
// and the working loads and springs of the last solution (Q and S with the
// soil springs added; the station tables Q and S when not given).
//
// At a held station the moment and the shear jump by the couple and the
// force of the hold: the rows there show the moment and shear of the wall
// beside it, below the station at the top of the wall, above it at the tip,
// and within the wall the larger of the two. The couple of a held slope is
// not shear or net load of the stations beside it.
WallResults compute_results(const ProblemData& data, std::span<const double> soil_reaction,
                            std::span<const double> working_Q = {},
                            std::span<const double> working_S = {});

// Keeps stations 0..NI+1 (X in the unit of DH) and the tie-back forces for the
// plot file.
void store_results(const WallResults& r, const ProblemData& data, ResultsStore& store);

}  // namespace kestra::solver
