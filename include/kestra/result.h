// The result of a run as a value: how the run ended, and per problem (stage)
// its status, warnings and numbers. Everything here is plain data, filled by
// the engine as it analyses; nothing is read back from the report text.
//
// Units follow the problem's unit system and are those of the report:
//   English (KUNIT 1): depths X in feet; deflections and grid lengths in
//     inches; forces in pounds; moments in lb-in; EI in lb-in^2; soil
//     reaction and p of p-y curves in lb/in; pressures in lb/in^2.
//   SI (KUNIT 2): depths in metres; deflections in metres; forces in kN;
//     moments in kN-m; EI in kN-m^2; soil reaction and p in kN/m; pressures
//     in kN/m^2.
// Forces and moments are per analysed wall element of width WSPC, except
// where a field says "per anchor". ProblemResult::units names every unit.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kestra/export.h"

namespace kestra {

// How one problem ended, from best to worst.
enum class ProblemStatus {
  converged,         // the deflections closed within the tolerance
  deflection_limit,  // a deflection exceeded the maximum allowable deflection
  not_closed,        // the iteration limit was reached with stations still moving
  not_finite,        // the solution produced a deflection that is not a finite number
  refused,           // the engine refused the problem's input; message says why
  not_analysed,      // the run ended before the problem was analysed
};

// The worse of two statuses (the run's status is the worst of its problems).
inline ProblemStatus worse(ProblemStatus a, ProblemStatus b) { return a < b ? b : a; }

// "converged", "deflection_limit", "not_closed", "not_finite", "refused",
// "not_analysed".
KESTRA_API const char* to_string(ProblemStatus s);

// The names of the units of a problem's numbers, as an engineer writes them
// ("ft", "in", "lb", "lb-in", ... or "m", "kN", "kN-m", ...). A unit code
// other than 1 or 2 gives the neutral names "L" and "F".
struct UnitNames {
  std::string depth;        // X, depths of tie-backs, layers and curves
  std::string length;       // deflection, grid increment, y of p-y curves
  std::string force;        // shear, net force, reactions, tie-back forces
  std::string moment;       // bending moment, restraint couple
  std::string stiffness;    // EI
  std::string line_load;    // soil reaction, p of p-y curves, pressure per unit length
  std::string pressure;     // earth and water pressure
  std::string area;         // tendon area
  std::string unit_weight;  // unit weight of soil, modulus of subgrade reaction
};

// One station of the wall (0 at the top to NI at the tip).
struct StationResult {
  int station = 0;
  double depth = 0.0;       // X
  double deflection = 0.0;  // positive toward the excavation
  double slope = 0.0;       // radians
  double moment = 0.0;
  double shear = 0.0;
  double soil_reaction = 0.0;  // per unit length of wall
  double net_force = 0.0;      // net force per station
  double ei = 0.0;
};

struct TieBackResult {
  int number = 0;  // 1.. in input order
  int station = 0;
  double depth = 0.0;             // as given (ft or m)
  double angle = 0.0;             // degrees below the horizontal
  double spacing = 0.0;           // horizontal anchor spacing (ft or m)
  double prestress = 0.0;         // prestress force per anchor
  double horizontal_force = 0.0;  // per wall element (HOR.FORCE/STA.)
  double force = 0.0;             // along the tendon, per wall element (FORCE/STA.)
  double force_per_anchor = 0.0;  // along the tendon, per anchor (FORCE/TIE BACK)
};

// A station of a support range: the force of its lateral spring and the
// couple of its rotational spring.
struct RestraintResult {
  int station = 0;
  double depth = 0.0;
  double force = 0.0;
  double moment = 0.0;
};

// A held point (specified deflection and/or slope): the net force per
// station there (NODE REACTIONS).
struct NodeReaction {
  int number = 0;
  int station = 0;
  double depth = 0.0;
  double force = 0.0;
};

// What a held point exerts on the wall: the force of its held deflection
// (positive toward the excavation) and the couple of its held slope
// (positive as a torque T of the distributed-load records); zero for what
// it does not hold. One per held point, in station order.
struct HeldReaction {
  int number = 0;  // the specified point
  int station = 0;
  double depth = 0.0;
  double force = 0.0;
  double couple = 0.0;
};

// One point of the earth-pressure distribution that loads the wall, per unit
// length of the analysed element (pressure x width), as the stations are
// loaded from it.
struct PressurePoint {
  double depth = 0.0;              // in the grid's length unit (in or m)
  double load = 0.0;               // per unit length: what loads the wall
  double soil = 0.0;               // soil part
  double uniform_surcharge = 0.0;  // uniform surface pressure part
  double envelope = 0.0;           // apparent-pressure envelope
  double surcharge = 0.0;          // point, line and strip surcharges
  double water = 0.0;              // net water pressure
};

// A spring curve the solver used: its station(s) and its points, y and p
// per unit length after p- and y-multipliers, as the iteration sees them
// (negative y toward the retained side).
struct SpringCurve {
  int first_station = 0;
  int last_station = 0;
  // A chained curve is interpolated with the next chained curve over the
  // stations between them; one that is not acts at its station alone.
  bool chained = false;
  std::vector<double> y;
  std::vector<double> p;
};

// A working layer of the earth-pressure computation (the soil layers split
// at the excavation level and the water table) with its coefficients.
struct PressureLayer {
  int number = 0;
  int soil_code = 0;  // IDSOIL of the layer it comes from
  double top = 0.0;   // in the grid's length unit (in or m)
  double bottom = 0.0;
  double Ka = 0.0;  // active coefficient as computed (before an optional coefficient replaces it)
  double Kp = 0.0;
  double K0 = 0.0;
  double optional_coefficient = 0.0;
};

// A layer of the p-y soil profile below the excavation.
struct PyLayer {
  int number = 0;
  int soil_code = 0;
  std::string model;  // "soft clay", "sand", ...
  double top = 0.0;   // below the excavation surface (in or m)
  double bottom = 0.0;
  double equivalent_depth = 0.0;  // XEQ (0 for the first layer)
};

// What a problem was given, as the engine stored it for the analysis (a
// problem without wall sections is analysed with, and shows, what an earlier
// problem gave). Positions along the wall (depths and levels) are in the
// depth unit (ft or m) whatever unit the record gave them in; every other
// value is in the unit named at its field.
struct WallSectionInput {
  int number = 0;
  double top = 0.0;  // depth unit
  double bottom = 0.0;
  int cross_section = 0;   // 1.. in input order
  std::string name;        // the cross section's name
  bool nonlinear = false;  // EI follows the bending moment
  double EI_top = 0.0;     // stiffness unit; 0 for a nonlinear section
  double EI_bottom = 0.0;
};

// A support range: a lateral spring S and a rotational spring R at every
// station from `from_station` to `to_station` (halves at both ends).
struct SupportInput {
  int number = 0;
  int from_station = 0;
  int to_station = 0;
  double top = 0.0;     // depth unit: depth of from_station
  double bottom = 0.0;  // depth of to_station
  double S = 0.0;       // force per length, per station
  double R = 0.0;       // moment per radian, per station
};

// A distributed-load record: Q, T and P over stations from_station to
// to_station by the range rule (CONTD 2: the range goes on into the next
// record, whose value it is interpolated to; 1: it ends here).
struct DistributedLoadInput {
  int number = 0;
  int CONTD = 1;
  int from_station = 0;
  int to_station = 0;
  double top = 0.0;              // depth unit: depth of from_station
  double bottom = 0.0;           // depth of to_station
  double Q = 0.0;                // transverse load per station (force)
  double T = 0.0;                // torque (moment)
  double P = 0.0;                // axial load (force), as read
};

struct TieBackInput {
  int number = 0;
  int station = 0;
  double depth = 0.0;            // depth unit
  double area = 0.0;             // area unit
  double modulus = 0.0;          // pressure unit
  double unbonded_length = 0.0;  // depth unit (ft or m)
  double angle = 0.0;            // degrees below the horizontal
  double spacing = 0.0;          // depth unit (ft or m)
  double prestress = 0.0;        // force per anchor
  double stiffness = 0.0;        // horizontal spring per wall element (force per length unit)
};

// A held point: a specified deflection (CASE 1), slope (2) or both (3).
struct HeldPointInput {
  int number = 0;
  int station = 0;
  double depth = 0.0;  // depth unit
  int CASE = 1;
  double deflection = 0.0;  // length unit
  double slope = 0.0;       // radians
};

struct SurchargeInput {
  int type = 0;            // 1 point load, 2 line load, 3 strip load
  double magnitude = 0.0;  // force, force per length unit, or pressure
  double distance = 0.0;   // length unit: from the wall (to the middle of a strip)
  double width = 0.0;      // length unit: width of a strip
  double level = 0.0;      // depth unit: below the top of the wall
  double factor = 0.0;     // multiplies the magnitude
};

// The properties of a soil layer at one end of it.
struct SoilProperties {
  double unit_weight = 0.0;     // total unit weight (unit_weight unit)
  double strength = 0.0;        // cohesion or undrained shear strength (pressure unit)
  double friction_angle = 0.0;  // degrees
  double E50 = 0.0;             // strain at half the peak deviator stress; rock constant for rock
  double KPY = 0.0;             // modulus of subgrade reaction (unit_weight unit)
  double sixth = 0.0;           // optional earth coefficient; RQD (%) for weak rock
};

struct SoilLayerInput {
  int number = 0;
  int soil_code = 0;  // IDSOIL
  std::string soil;   // "soft clay", "sand", ... as the p-y curves treat it
  double top = 0.0;   // depth unit, below the top of the wall
  double bottom = 0.0;
  SoilProperties at_top, at_bottom;
};

// The soil and surcharge records. Levels in the depth unit.
struct SoilInput {
  bool given = false;                      // the problem has soil records
  double excavation = 0.0;                 // free height H: the excavation level
  double WA = 0.0;                         // length unit: width for earth pressure
  double WP = 0.0;                         // length unit: width for soil resistance
  double water_backfill = 0.0;             // water table on the retained side
  double water_excavation = 0.0;           // water table on the excavation side
  bool water_pressure = false;             // water pressure acts on the wall
  double modification = 0.0;               // modification of the active earth pressure
  double backfill_slope = 0.0;             // degrees
  double excavation_slope = 0.0;           // degrees
  double uniform_pressure = 0.0;           // pressure unit, on the retained surface
  std::vector<SurchargeInput> surcharges;  // the single surcharge of the surface record first
  bool cyclic = false;
  double cycles = 0.0;
  std::vector<SoilLayerInput> layers;
};

struct ReductionRowInput {
  double depth = 0.0;  // as given
  double p_factor = 0.0;
  double y_factor = 0.0;
};

struct ProblemInput {
  bool given = false;  // false: the problem ended before its data were complete
  // First control record.
  int NSDS = 0, NWS = 0, NCS = 0, NPYM = 0, KEP = 0, KPYG = 0, NUPY = 0, NUEI = 0, NTB = 0,
      KHINGE = 0;
  // Second control record.
  int NI = 0;
  double DH = 0.0;    // length unit
  double YMAX = 0.0;  // length unit
  double TOL = 0.0;   // length unit
  double HW = 0.0;    // depth unit: the excavation below the top of the wall
  double HT = 0.0;    // depth unit: height of the wall as given for the echo
  int ITMAX = 0;
  double wall_length = 0.0;  // depth unit: NI x DH
  std::vector<WallSectionInput> wall_sections;
  std::vector<DistributedLoadInput> loads;  // distributed loads of this problem
  std::vector<SupportInput> supports;
  std::vector<TieBackInput> tiebacks;
  std::vector<HeldPointInput> held_points;
  SoilInput soil;
  int reduction_option = 0;
  std::vector<ReductionRowInput> reduction;
};

// A wall section the problem was analysed with, and what its cross section
// tells about bending stress. Depths in the depth unit (ft or m); I in in^4
// or m^4; the extreme-fibre distance in in or m; the section modulus I / c in
// in^3 or m^3; E and the yield stress in lb/in^2 or kN/m^2. All per analysed
// wall element, as EI is.
struct WallSectionResult {
  int number = 0;             // 1.. in input order
  double top = 0.0;
  double bottom = 0.0;
  int cross_section = 0;
  std::string name;           // of the cross section (trailing blanks removed)
  std::string type;           // "circular pipe", "sheet piling", "steel pipe pile", ...
  bool elastic = true;
  double E = 0.0;                                 // Young modulus (top)
  double I_top = 0.0, I_bottom = 0.0;             // as analysed (elastic), from the dimensions (steel)
  double fibre_top = 0.0, fibre_bottom = 0.0;     // neutral axis to the extreme fibre; 0 unknown
  double modulus_top = 0.0, modulus_bottom = 0.0; // elastic section modulus; 0 unknown
  double yield_stress = 0.0;  // the section's own yield strength, when its input gives one
  std::string no_modulus;     // why there is no section modulus (empty when there is one)
};

// The bending stress of a converged problem at its greatest moment, from the
// elastic section modulus of the wall section there.
struct SectionUtilisation {
  double moment = 0.0;           // the greatest bending moment (signed) ...
  double depth = 0.0;            // ... and its depth
  int wall_section = 0;          // the wall section there (0 none)
  std::string section_name;
  bool has_modulus = false;      // false: note says why no stress is given
  double section_modulus = 0.0;  // S at that depth
  double stress = 0.0;           // |M| / S
  double yield_stress = 0.0;     // fy used (0: none given)
  double utilisation = 0.0;      // stress / fy (0 without fy)
  // The greatest |M| / S along the wall, where the section changes it may
  // lie elsewhere than the greatest moment.
  double max_stress = 0.0;
  double max_stress_depth = 0.0;
  double max_utilisation = 0.0;
  std::string note;
};

struct IterationRecord {
  int iteration = 0;
  int stations_over_tolerance = 0;
  double max_change = 0.0;
  double deflection[4] = {0, 0, 0, 0};  // stations 1 to 4
};

struct ProblemResult {
  int index = 0;      // 1.. in the order of the input
  std::string title;  // the problem's title (trailing blanks removed)
  int NSTAGE = 0;
  int stage = 0;           // the stage number printed in "Stage No :" (its index)
  bool long_term = false;  // headed "Long Term :"
  int KUNIT = 0;
  UnitNames units;
  double WSPC = 0.0;  // width of the analysed wall element

  ProblemStatus status = ProblemStatus::not_analysed;
  std::string message;  // why it was refused, failed or not analysed (empty if converged)
  int iterations = 0;
  std::vector<std::string> warnings;

  // Converged problems: stations 0..NI. A problem that failed keeps the
  // deflections of its last iteration in last_deflection (stations 0..NI),
  // which are not a solution but show where the wall was going.
  std::vector<StationResult> stations;
  std::vector<double> last_deflection;
  std::vector<TieBackResult> tiebacks;
  std::vector<RestraintResult> restraints;
  std::vector<NodeReaction> node_reactions;
  std::vector<HeldReaction> held_reactions;

  std::vector<PressurePoint> pressure;
  std::vector<SpringCurve> springs;
  std::vector<PressureLayer> pressure_layers;
  std::vector<PyLayer> py_layers;
  std::vector<IterationRecord> history;

  ProblemInput input;
  // The wall sections as analysed, with what their cross sections tell
  // about bending stress.
  std::vector<WallSectionResult> sections;
  // A design trial: the factor the soil strengths were divided by, and the
  // increments added at the tip.
  double strength_reduction = 1.0;
  int tip_increments = 0;
  // Bending stress at the greatest moment (kestra/design.h fills it).
  std::optional<SectionUtilisation> utilisation;
};

// The envelope of one quantity over the converged stages of a run: at every
// depth (depth unit) the least and greatest value and the problem giving it.
struct StageEnvelopePoint {
  double depth = 0.0;
  double min = 0.0, max = 0.0;
  int min_problem = 0, max_problem = 0;
};
struct StageEnvelope {
  std::string quantity;        // "deflection", "moment", "shear"
  std::vector<int> problems;   // the problems it is taken over
  std::vector<StageEnvelopePoint> points;
};

// The extremes of a converged problem: the greatest deflection and moment
// (signed, by absolute value) and their depths.
struct WallExtremes {
  bool converged = false;
  double deflection = 0.0, deflection_depth = 0.0;
  double moment = 0.0, moment_depth = 0.0;
};

// How the strength-reduction search of a problem ended.
enum class SafetyBound {
  found,        // factor converged and factor + tolerance (or less) did not
  at_least,     // still converged at the upper limit: factor is that limit
  below,        // failed even at the lower limit: the factor is below it
  not_defined,  // the problem was refused or not analysed at F = 1
};

// "found", "at_least", "below", "not_defined".
const char* to_string(SafetyBound b);

// The factor of safety of one problem (stage) by strength reduction.
struct StageSafety {
  int problem = 0;                   // ProblemResult::index
  std::string title;
  SafetyBound bound = SafetyBound::not_defined;
  double factor = 0.0;               // the largest F with which the problem converged
  double failing_factor = 0.0;       // the smallest F tried with which it failed (0: none)
  ProblemStatus status_at_one = ProblemStatus::not_analysed;
  ProblemStatus failing_status = ProblemStatus::not_analysed;  // how it failed at failing_factor
  // The tie-back that pushed on the wall at failing_factor, when that was the
  // failure (the stage converged there: failing_status says converged); 0 otherwise.
  int failing_tieback = 0;
  WallExtremes at_one;               // at F = 1
  WallExtremes at_factor;            // at F = factor, just below failure
  std::string note;
};

struct SafetyResult {
  std::string method;       // one line: what was reduced, the failure criterion, the tolerance
  double tolerance = 0.01;
  double lower = 0.0, upper = 0.0;  // the range searched
  int governing = 0;        // the problem with the least factor (0: none defined)
  double factor = 0.0;      // its factor
  int runs = 0;             // analyses made
  std::vector<StageSafety> stages;
};

// The shortest wall whose every problem reaches a target factor of safety.
struct EmbedmentResult {
  std::string method;       // one line
  double target = 0.0;
  bool found = false;
  std::string note;         // why not found, or what limited the search
  int tip_increments = 0;   // increments added to the given wall (negative: removed)
  double given_length = 0.0;         // depth unit (ft or m)
  double wall_length = 0.0;          // the required wall length
  double excavation_depth = 0.0;     // the deepest excavation level of the problems
  double embedment = 0.0;            // wall_length - excavation_depth
  double shorter_length = 0.0;       // one increment shorter: a wall that misses the target
  int runs = 0;
};

}  // namespace kestra
