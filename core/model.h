// The problem data of a run: every table that the input data file fills, with
// its capacity. The tables are never cleared as a whole: a problem that omits
// a record group is analysed with what an earlier problem of the run (or an
// earlier run of the same engine) stored there. Only the per-station tables
// start afresh with every problem.
#pragma once

#include <string>
#include <vector>

#include "core/tables.h"

namespace kestra {

inline constexpr int kMaxIncrements = 407;       // NI: stations -3 .. NI+3 in 414 codes
inline constexpr int kStationEntries = 416;      // EI, Q, S, T, R, P
inline constexpr int kCodeEntries = 414;         // boundary codes
inline constexpr int kMaxSpecifiedPoints = 20;
inline constexpr int kMaxWallSections = 20;
inline constexpr int kMaxCrossSections = 100;
inline constexpr int kMaxElasticSections = 20;   // elastic sections numbered 1..20
inline constexpr int kMaxUserEiTables = 20;
inline constexpr int kMaxUserEiPoints = 100;
inline constexpr int kMaxMomentCurvatureSets = 100;
inline constexpr int kMaxMomentCurvaturePoints = 200;
inline constexpr int kMaxSupports = 20;
inline constexpr int kMaxTieBacks = 20;
inline constexpr int kMaxReductionRows = 51;
inline constexpr int kMaxSurcharges = 20;
inline constexpr int kMaxSoilLayers = 21;
inline constexpr int kMaxCurves = 400;           // the count check admits 400 curves: room for all
inline constexpr int kMaxCurvePoints = 34;
inline constexpr int kCurveBufferPoints = 36;    // a user curve is read through this buffer
inline constexpr int kMaxDepthPoints = 2000;     // specified active earth pressure points
// Depth points of a generated pressure distribution (one per inch, or per
// 5 cm in SI): 8,333 ft or 5,000 m of soil, far below any wall, in tables of
// a few megabytes.
inline constexpr int kMaxDistributionPoints = 100000;
// Iterations run at most, whatever ITMAX asks: each writes a row of the
// iteration log and a record of the history, so an ITMAX of two thousand
// million on a wall that does not close would fill memory and disk for
// hours. A wall not closed after this many will not close.
inline constexpr int kMaxIterations = 10000;

// The magnitudes a real of the input data file may have: those of the
// single-precision reals the analysis was built on (zero aside). A value
// beyond them (1E+300, or a multiplier of 1E-320) cannot describe a wall,
// and its products would overflow to non-finite numbers.
inline constexpr double kSmallestInputReal = 1.17549435E-38;
inline constexpr double kLargestInputReal = 3.40282347E+38;

// Problem scalars of the two control records and what derives from them.
struct ControlData {
  int KUNIT = 0;
  int NSDS = 0;
  int NWS = 0;
  int NCS = 0;
  int NPYM = 0;
  int KEP = 0;
  int KPYG = 0;
  int NUPY = 0;
  int NSTAGE = 0;
  int NUEI = 0;
  int NTB = 0;
  int KHINGE = 0;
  int NI = 0;
  double DH = 0.0;
  double YMAX = 0.0;
  double TOL = 0.0;
  double HW = 0.0;
  double WSPC = 0.0;
  double HT = 0.0;
  int ITMAX = 0;
  int reserved1 = 0;
  int reserved2 = 0;
  double wall_length = 0.0;  // NI x DH
};

// Per-station tables of the wall: reset with every problem.
struct StationData {
  StationTable<double, kStationEntries> EI;
  StationTable<double, kStationEntries> Q;
  StationTable<double, kStationEntries> S;
  StationTable<double, kStationEntries> T;
  StationTable<double, kStationEntries> R;
  StationTable<double, kStationEntries> P;
  // Deflections of the last solution; they carry into the next problem's
  // first evaluation of nonlinear sections.
  StationTable<double, kStationEntries> w;
  // 1 ordinary; 2 specified deflection; 4 deflection and slope; 3 and 5 the
  // stations above and below a specified slope.
  StationTable<int, kCodeEntries> code;
};

struct SpecifiedPoint {
  int station = 0;
  int CASE = 0;
  double deflection = 0.0;
  double slope = 0.0;
};

struct WallSection {
  double top = 0.0;     // ft / m below the top of the wall
  double bottom = 0.0;
  int cross_section = 0;
};

// One bar, strand or similar record of five reals.
struct FiveReals {
  double v[5] = {0, 0, 0, 0, 0};
};

struct MomentCurvaturePoint {
  double moment = 0.0;
  double curvature = 0.0;
};

struct MomentCurvatureSet {
  double thrust = 0.0;
  double second = 0.0;
  int unused = 0;
  std::vector<MomentCurvaturePoint> points;  // at most 200
};

// Dimensions at one end of a cross section (in / mm), as the front end
// computed them for the shape. A nonlinear section keeps its equivalent
// diameter here.
struct SectionDimensions {
  double equivalent_diameter = 0.0;  // the external diameter of a circular pipe
  double internal_diameter = 0.0;
  double external_width = 0.0;
  double external_depth = 0.0;
  double internal_width = 0.0;
  double internal_depth = 0.0;
  double flange_thickness = 0.0;
  double web_thickness = 0.0;
};

// Properties at one end of a cross section: ten values and an eleventh. The
// wall is analysed with the moment of inertia and Young's modulus; the
// others are kept with the section as the front end sent them, named for
// their place in the record.
struct SectionProperties {
  double p1 = 0.0;
  double p2 = 0.0;
  double p3 = 0.0;                 // a type-10 section may show it in the property table
  double moment_of_inertia = 0.0;  // in^4 / mm^4
  double p5 = 0.0;
  double p6 = 0.0;
  double p7 = 0.0;
  double p8 = 0.0;
  double youngs_modulus = 0.0;  // psi / kN/m^2
  double p10 = 0.0;
  double p11 = 0.0;
};

// One end of a cross section. A prismatic section has equal ends.
struct SectionEnd {
  SectionDimensions geometry;
  SectionProperties properties;
};

// The rolled shape of an elastic section: its shape record and designation.
struct ElasticShape {
  int aisc_code = 0;  // 0 W, 1 M, 2 S, 3 HP, 11 HSS, 12 PIPE
  int second_integer = 0;
  double wall_thickness = 0.0;  // of a pipe or tube
  int diameter_selector = 0;    // 0 the first dimension is an equivalent diameter, else external
  int fifth_integer = 0;
  std::string name;  // AISC or sheet-pile designation, 80 characters
};

// Dimensions of a nonlinear section (record N2), in / mm.
struct NonlinearDimensions {
  double external_width = 0.0;          // D1
  double external_depth = 0.0;          // D2
  double external_diameter = 0.0;       // D3: the concrete diameter of a cased shaft
  double void_diameter = 0.0;           // D4
  double corner_chamfer = 0.0;          // D5
  double steel_web_thickness = 0.0;     // D6
  double steel_flange_thickness = 0.0;  // D7
  double casing_diameter = 0.0;         // D8
  double casing_thickness = 0.0;        // D9
  double steel_pipe_diameter = 0.0;     // D10
};

// Materials of a nonlinear section (the reals of record N3); moduli and
// strengths in psi / kN/m^2.
struct NonlinearMaterials {
  double steel_pipe_thickness = 0.0;   // M1 (in / mm)
  double concrete_strength = 0.0;      // M2, fc
  double casing_modulus = 0.0;         // M3
  double casing_yield_strength = 0.0;  // M4
  double steel_modulus = 0.0;          // M5
  double steel_yield_strength = 0.0;   // M6
};

// The steel of a nonlinear section: the integers of record N3 and the
// steel-name record.
struct SteelSection {
  int embedded = 0;   // in a round shaft: 0 none, 1 pipe, 2 I or H section, 3 AISC section
  int i_or_h = 0;     // 0 an I section, 1 an H section (embedded section, steel pile)
  int aisc_code = 0;  // as for elastic shapes; above 11 a pipe
  int fourth_integer = 0;
  std::string name;  // AISC designation, 80 characters
};

// Longitudinal reinforcement (record N5).
struct Reinforcement {
  int first_integer = 0;
  int layout = 0;  // 0 circular, 1 rectangular, 2 manual
  int third_integer = 0;
  int fourth_integer = 0;
  int rebar_count = 0;
  double rebar_area = 0.0;
  double rebar_diameter = 0.0;
  double cover = 0.0;
  double modulus = 0.0;
  double yield_strength = 0.0;
};

// Transverse reinforcement (record N6).
struct TransverseReinforcement {
  int type = 0;  // 0 a spiral
  int second_integer = 0;
  int third_integer = 0;
  int bar_count = 0;
  int legs_y = 0;
  int legs_z = 0;
  double bar_area = 0.0;
  double bar_diameter = 0.0;
  double spacing = 0.0;
  double yield_strength = 0.0;
};

// Prestressing strands (record N7).
struct Prestressing {
  int first_integer = 0;
  int second_integer = 0;
  int layout = 0;  // 0 circular, 1 square, 2 manual
  int fourth_integer = 0;
  int strand_count = 0;
  double strand_diameter = 0.0;
  double strand_area = 0.0;
  double cover = 0.0;
  double ultimate_strength = 0.0;
  double initial_force = 0.0;  // initial prestress force
  double sixth_real = 0.0;
  double seventh_real = 0.0;
};

// Record N8 and the single values after it: kept as read; its first integer
// counts the values.
struct SectionRecordN8 {
  int value_count = 0;
  int second_integer = 0;
  int third_integer = 0;
  double first_real = 0.0;
  double second_real = 0.0;
  std::vector<double> values;
};

// Record N9: options of the nonlinear section and the strain-hardening model
// of its steel.
struct SectionRecordN9 {
  int first_integer = 0;
  int second_integer = 0;
  int property_selector = 0;   // type 10: 0 shows p3 in the property table
  int nonlinear_ei_index = 0;  // type 10: the user-defined EI table it follows
  int diameter_selector = 0;   // type 9: 0 shows the equivalent diameter
  int sixth_integer = 0;
  int seventh_integer = 0;
  double first_real = 0.0;
  double hardening_strain = 0.0;  // ESH: strain at the onset of strain hardening
  double ultimate_strain = 0.0;   // ESU
  double strength_ratio = 0.0;    // FU/FY
};

// Record N10 and the single values after it.
struct SectionRecordN10 {
  int strain_hardening = 0;  // positive: the steel follows the strain-hardening model
  int second_integer = 0;
  int value_count = 0;  // values after the record, when fourth_integer too is positive
  int fourth_integer = 0;
  double first_real = 0.0;
  double second_real = 0.0;
  std::vector<double> values;
};

struct CrossSection {
  int header_unused1 = 0;
  int header_unused2 = 0;
  int elastic_type = 0;
  int nonlinear = 0;  // 0 elastic, otherwise nonlinear
  std::string name;   // 80 characters, blank-padded
  // Both ends of an elastic section; a nonlinear section keeps its record N1
  // in the same places, at both ends.
  SectionEnd top;
  SectionEnd bottom;
  int taper = 0;  // positive for a tapered elastic section
  ElasticShape shape;
  // Nonlinear records.
  int nonlinear_type = 0;
  NonlinearDimensions dimensions;
  NonlinearMaterials materials;
  SteelSection steel;
  Reinforcement reinforcement;
  int confined = 0;  // positive for a confined section
  TransverseReinforcement transverse;
  std::vector<FiveReals> rebars;
  Prestressing prestressing;
  std::vector<FiveReals> strands;
  SectionRecordN8 n8;
  SectionRecordN9 n9;
  SectionRecordN10 n10;
  // Moment-curvature sets (at most 100 of at most 200 points).
  int sets_unused = 0;
  std::vector<MomentCurvatureSet> sets;
};

// I and E at the top and bottom of an elastic section, by section number.
struct ElasticStiffness {
  double I_top = 0.0, E_top = 0.0, I_bot = 0.0, E_bot = 0.0;
};

struct UserEiTable {
  double thrust = 0.0;
  int unused = 0;
  int n = 0;
  Table<MomentCurvaturePoint, kMaxUserEiPoints> points;
};

struct Support {
  int from = 0;
  int to = 0;
  double S = 0.0;
  double R = 0.0;
  int contd = 1;  // CONTD: 2 continues the range into the next record
};

struct TieBack {
  double depth = 0.0;
  int station = 0;
  double area = 0.0;
  double modulus = 0.0;
  double unbonded_length = 0.0;
  double angle = 0.0;
  double spacing = 0.0;
  double prestress = 0.0;
  double stiffness = 0.0;       // horizontal spring per analysed wall element
  double prestress_load = 0.0;  // horizontal prestress load per element (negative)
  double computed_force = 0.0;
};

struct TorqueEntry {
  int station = 0;
  double value = 0.0;  // T / (2 DH)
};

// A distributed-load record as read (stations FROM to TO by the range rule).
struct DistributedLoad {
  int CONTD = 0;
  int FROM = 0;
  int TO = 0;
  double Q = 0.0;
  double T = 0.0;
  double P = 0.0;  // as read (the station table holds it with its sign reversed)
};

struct ReductionRow {
  double depth = 0.0;
  double p_factor = 0.0;
  double y_factor = 0.0;
};

struct Surcharge {
  int type = 0;  // 1 point, 2 line, 3 strip
  double magnitude = 0.0;
  double X = 0.0;  // horizontal distance (to the middle of a strip)
  double B = 0.0;  // strip width
  double V = 0.0;  // vertical distance below the top of the wall
  double factor = 0.0;
};

struct SoilLayer {
  int IDSOIL = 0;
  double bottom = 0.0;  // depth of the layer bottom below the top of the wall
  double thickness = 0.0;
  // unit weight, S, PHI, E50, KPY, sixth parameter; at the top and bottom
  double top[6] = {0, 0, 0, 0, 0, 0};
  double bot[6] = {0, 0, 0, 0, 0, 0};
};

struct SoilData {
  double H = 0.0;  // free height: excavation level below the top of the wall
  double WA = 0.0;
  double WP = 0.0;
  double water_backfill = 0.0;
  double water_excavation = 0.0;
  double modification = 0.0;
  int water_flag = 0;
  double backfill_slope = 0.0;
  double excavation_slope = 0.0;
  // Surface record: uniform pressure and the single surcharge.
  double uniform_pressure = 0.0;
  double single_distance = 0.0;
  double single_point = 0.0;
  double single_line = 0.0;
  double single_strip = 0.0;
  double single_strip_width = 0.0;
  int surcharge_count = 0;
  Table<Surcharge, kMaxSurcharges> surcharges;
  int NL = 0;
  int loading = 0;  // 1 static, 0 cyclic
  double cycles = 0.0;
  Table<SoilLayer, kMaxSoilLayers> layers;
  double wall_width = 0.0;       // current width for surcharge and pressure read-back
  double reference_width = 0.0;  // 12 in or 0.3048 m
  // WA / WP, at least 1; kept from before when WP is not positive. Set by
  // the earth-pressure springs (KEP 4) and the p-y curve generation.
  double width_ratio = 1.0;
  int soil_records_read = 0;  // set when the wall record has been read
};

struct Curve {
  int npts = 0;
  int chained = 0;
  int first_entry = 0;  // grid entry (station + 4)
  int last_entry = 0;
  double y[kMaxCurvePoints] = {};
  double p[kMaxCurvePoints] = {};  // force per station (p x DH)
};

// A user curve kept, multiplied, for the p-y curve generation.
struct GenerationCurve {
  int station = 0;
  int npts = 0;
  double y[kMaxCurvePoints] = {};
  double p[kMaxCurvePoints] = {};
};

struct ProblemData {
  ControlData control;
  StationData stations;

  int specified_count = 0;
  Table<SpecifiedPoint, kMaxSpecifiedPoints> specified;

  Table<WallSection, kMaxWallSections> wall_sections;
  // Wall sections held in the table: NWS of the last problem that read them
  // (a later problem with NWS 0 is analysed with these).
  int wall_section_count = 0;
  Table<CrossSection, kMaxCrossSections> cross_sections;
  Table<ElasticStiffness, kMaxElasticSections> elastic;
  int user_ei_unused = 0;
  Table<UserEiTable, kMaxUserEiTables> user_ei;

  std::vector<TorqueEntry> torques;  // one per distributed-load record of the problem
  std::vector<DistributedLoad> distributed_loads;  // the records of the problem, as read
  int support_count = 0;
  Table<Support, kMaxSupports> supports;
  Table<TieBack, kMaxTieBacks> tie_backs;

  int reduction_option = 0;
  int reduction_rows = 0;  // two copies of NPYM, as the curve generation reads them
  int reduction_rows2 = 0;
  Table<ReductionRow, kMaxReductionRows> reduction;

  SoilData soil;

  int specified_pressure_count = 0;  // points of the specified active earth pressure

  int curve_count = 0;
  Table<Curve, kMaxCurves> curves;
  int generation_curve_count = 0;
  Table<GenerationCurve, kMaxCurves> generation_curves;
};

}  // namespace kestra
