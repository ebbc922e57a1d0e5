// Literal constants that enter the analysis as single-precision values.
//
// Many of the engine's empirical constants (unit weights of water, the 1.1
// width ratio that separates a continuous wall from spaced piles, pi taken as
// 3.1416, tolerances such as 1e-5) are single-precision numbers used in
// double-precision arithmetic: 1.1 compares as 1.100000023841858 and 57.2958
// enters as 57.295799255371094. The results and the branch decisions depend on
// these exact values, so every such constant is declared here, once, as the
// double that the single-precision literal holds.
#pragma once

namespace kestra::sp {

// The double value of a single-precision literal.
constexpr double f32(double literal) { return static_cast<double>(static_cast<float>(literal)); }

// Shared by several subsystems.
inline constexpr double kPi = f32(3.1416);
inline constexpr double kDegreesPerRadian = f32(57.2958);
inline constexpr double kWaterSI = f32(9.81);        // kN/m^3
inline constexpr double kWaterEnglish = f32(0.036);  // lb/in^3
inline constexpr double kContinuousWallRatio = f32(1.1);

// Earth pressure and surcharges.
namespace pressure {
}  // namespace pressure

// Soil resistance (p-y) curves.
namespace soil {
}  // namespace soil

// Wall solver.
namespace solver {
inline constexpr double kCurvatureFloor = f32(1.0E-8);
inline constexpr double kMetresPerMillimetre4 = f32(1.0E12);  // mm^4 to m^4 divisor
}  // namespace solver

}  // namespace kestra::sp
