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
inline constexpr double kDepthTolerance = f32(1.0E-5);     // split points, layer tops, positivity
inline constexpr double kOptionalCoefficientFloor = f32(1.0E-7);
inline constexpr double kSurchargeFloor = f32(1.0E-4);     // a layer-force surcharge below it is none
inline constexpr double kFreeHeightFloor = f32(1.0E-6);    // free height taken as zero
inline constexpr double kUniformPressureFloor = f32(1.0E-6);
inline constexpr double kTinyPressure = f32(1.0E-12);      // multiplied by the point number
inline constexpr double kCrackDepthInitial = f32(-1.0E-5); // Z3 of a layer without tension crack
// Lateral pressure of point and line loads near the wall (m <= 0.4) and
// farther away.
inline constexpr double kNearRatio = f32(0.4);
inline constexpr double kNearSquare = f32(0.16);
inline constexpr double kPointNear = f32(0.28);
inline constexpr double kPointFar = f32(1.77);
inline constexpr double kLineNear = f32(0.203);
inline constexpr double kLineFarLayer = f32(1.273);        // 4/pi of the layer resultants
inline constexpr double kStripLayer = f32(0.6366);         // 2/pi of the layer resultants
// Apparent-pressure envelope of anchored walls.
inline constexpr double kEnvelopeOneTieBack = f32(3.9);
inline constexpr double kEnvelopeSeveral = f32(1.3);
inline constexpr double kSoftClayRamp = f32(0.25);
// Earth-pressure springs above the excavation.
inline constexpr double kSpringPassiveFactor = f32(1.5);
}  // namespace pressure

// Soil resistance (p-y) curves.
namespace soil {
// The p-y soil profile and its depth functions.
inline constexpr double kEdgeOffsetSI = f32(0.01);       // m: first and last curve depth of a layer
inline constexpr double kEdgeOffsetEnglish = f32(0.1);   // in
inline constexpr double kZeroDepth = f32(1.0E-6);        // depth or thickness taken as zero
inline constexpr double kGivenValue = f32(1.0E-20);      // a parameter taken as given at a boundary
inline constexpr double kTruncationSlack = f32(1.0E-8);  // layer bottom against the truncation depth
inline constexpr double kLayerTopDistance = f32(1.0E-5); // CAVG: depth taken as the layer top
inline constexpr double kDefaultCycles = 100.0;

// Multipliers of closely spaced wall elements.
inline constexpr double kGroupCoefficient = f32(0.5292);
inline constexpr double kGroupExponent = f32(0.5659);
inline constexpr double kGroupRatioLimit = f32(3.1);

// Soft clay.
inline constexpr double kOneThird = f32(1.0 / 3.0);
inline constexpr double kTwoThirds = f32(2.0 / 3.0);
inline constexpr double kSoftClaySmallDeflection = f32(1.0E-14);
inline constexpr double kSoftClayCyclicFactor = f32(0.72);
inline constexpr double kSoftClaySamples[17] = {
    0.0,       f32(0.00025), f32(0.0025), f32(0.0075), f32(0.02), f32(0.04),
    f32(0.06), f32(0.1),     f32(0.15),   f32(0.225),  f32(0.3),  f32(0.4),
    0.5,       f32(0.65),    f32(0.8),    1.0,         f32(1.2)};
// Under cyclic loading the resistance falls from 3 y50 to its residual at
// 15 y50; the last two samples sit at 15 y50 and 18 y50 (in place of 8 y50
// and 9.6 y50), so that the curve reaches its residual and ends level on it.
// The falling branch is straight, so the samples on it before 15 y50 still
// trace it exactly.
inline constexpr double kSoftClayCyclicLastSamples[2] = {1.875, 2.25};

// Sand (also read by silt and the equivalent depth).
inline constexpr double kSandK0 = f32(0.4);
inline constexpr double kSandSlopeZero = f32(1.0E-15);
inline constexpr double kSandLastSample = f32(1.2);
inline constexpr double kSandRatios[10] = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0};
inline constexpr double kSandAStatic[10] = {f32(2.83), f32(2.48), f32(2.11), f32(1.76), f32(1.48),
                                            f32(1.23), f32(1.06), f32(0.9),  f32(0.88), f32(0.88)};
inline constexpr double kSandBStatic[10] = {f32(2.14), f32(1.83), f32(1.54), f32(1.27), f32(1.05),
                                            f32(0.86), f32(0.71), f32(0.53), 0.5,       0.5};
inline constexpr double kSandACyclic[10] = {0.75,      f32(0.93), f32(1.07), f32(1.11), f32(1.03),
                                            f32(0.98), f32(0.94), f32(0.9),  f32(0.88), f32(0.88)};
inline constexpr double kSandBCyclic[10] = {f32(0.53), f32(0.72), f32(0.83), f32(0.86), f32(0.82),
                                            f32(0.77), f32(0.7),  f32(0.55), f32(0.55), f32(0.55)};

// Equivalent depth.
inline constexpr double kDeepFlowFactor = f32(0.88);

// Stiff clay with free water.
inline constexpr double kStiffWetSlopeZero = f32(1.0E-20);   // slope taken as level below it
inline constexpr double kStiffWetWedge = f32(2.83);          // 2.83 ca x in the wedge resistance
inline constexpr double kStiffWetSoftening = f32(0.055);     // static softening branch
inline constexpr double kStiffWetDrop = f32(0.411);          // static fall after 6 As y50
inline constexpr double kStiffWetResidualRoot = f32(1.225);  // 0.5 sqrt(6) of the residual ratio
inline constexpr double kStiffWetAS[6] = {f32(0.223), f32(0.46), f32(0.55),
                                          f32(0.59),  f32(0.6),  f32(0.6)};
inline constexpr double kStiffWetAC[4] = {f32(0.2), f32(0.29), f32(0.3), f32(0.3)};
inline constexpr double kStiffWetCyclicPeak = f32(4.1);      // yp = 4.1 As y50
inline constexpr double kStiffWetCyclicStep = f32(0.05);     // samples of 0.05 yp
inline constexpr double kStiffWetCyclicCrest = f32(0.45);    // the hump peaks at 0.45 yp
inline constexpr double kStiffWetCyclicEdge = f32(0.6);      // end of the hump, 0.6 yp
inline constexpr double kStiffWetCyclicLate1 = f32(1.4);     // samples at 1.4 and 1.8 yp
inline constexpr double kStiffWetCyclicLate2 = f32(1.8);
inline constexpr double kStiffWetCyclicTop = f32(0.936);
inline constexpr double kStiffWetCyclicFall = f32(0.085);
inline constexpr double kStiffWetCyclicResidual = f32(0.102);
inline constexpr double kStiffWetCyclicRatio = f32(0.418);   // 0.102 x 4.1 of the residual ratio

// Stiff clay without free water.
inline constexpr double kStiffDrySlopeZero = f32(1.0E-20);
inline constexpr double kStiffDrySamples[15] = {
    0.0,        f32(1.0E-5), f32(5.0E-5), f32(1.0E-4), f32(5.0E-4),
    f32(0.001), f32(0.005),  f32(0.01),   f32(0.025),  f32(0.05),
    f32(0.075), f32(0.1),    0.25,        0.5,         1.0};
inline constexpr double kStiffDryCycleLength = f32(9.6);   // L = 16 + 9.6 log10 N
inline constexpr double kStiffDryCycleStretch = f32(0.6);  // deflection x (1 + 0.6 log10 N)

// Silt (K0, the coefficient tables and the last sample 1.2 are the sand's).
inline constexpr double kSiltSlopeActive = f32(1.0E-10);   // |theta| above it: sloping-ground Ka
inline constexpr double kSiltSlopeWedge = f32(1.0E-14);    // theta above it: sloped wedge (side 1)
inline constexpr double kSiltSlopeClay = f32(1.0E-20);     // |theta| above it: slope factor of pc
// Wall friction of a continuous wall, 10 degrees as the single-precision
// product 10 x 3.1416 / 180.
inline constexpr double kSiltWallFriction = 0.17453332245349884;
static_assert(kSiltWallFriction == f32(f32(10.0 * kPi) / 180.0));
inline constexpr double kSiltCharacteristicFactor = 1.5;   // pm = 1.5 p_phi + pc
// Initial line then straight line: points 2 to 9 as fractions of y_i.
inline constexpr double kSiltLineSamples[8] = {0.125, 0.25, 0.375, 0.5, 0.625, 0.875, 1.0, 1.0};
inline constexpr double kSiltLineBeyond = f32(1.1);        // 1.1 yu (1.2 yu is the sand's)
// Initial line to the plateau: points 14 to 17 as multiples of y_p.
inline constexpr double kSiltPlateauSamples[4] = {f32(1.05), f32(1.1), f32(1.15), f32(1.2)};

// Rock.
inline constexpr double kRockInitialModulus = 2000.0;      // k1 = 2000 su
inline constexpr double kRockElasticLimit = f32(0.0004);   // y1 = 0.0004 b
inline constexpr double kRockSecondModulus = 100.0;        // slope 100 su of the second branch
inline constexpr double kRockResidualFactor = 0.5;         // 0.5 gamma b x
inline constexpr double kRockZeroStrength = f32(1.0E-10);

// Weak rock.
inline constexpr double kWeakRockZeroStrength = f32(1.0E-10);
inline constexpr double kWeakRockDepthOffset = f32(1.0E-8);  // added to depths below the rock top
inline constexpr double kWeakRockRqdDivisor = 150.0;         // alpha_r = 1 - RQD/150
inline constexpr double kWeakRockDepthFactor = f32(1.4);     // b + 1.4 xr
inline constexpr double kWeakRockDeepFactor = f32(5.2);      // 5.2 alpha_r qa b below 3b
inline constexpr double kWeakRockModulusTop = 100.0;         // kir = 100 + 400 xr/(3b)
inline constexpr double kWeakRockModulusGrowth = 400.0;
inline constexpr double kWeakRockModulusDeep = 500.0;
inline constexpr double kWeakRockQuarter = 0.25;
inline constexpr double kWeakRockFourThirds = f32(4.0 / 3.0);
inline constexpr double kWeakRockSamples[17] = {
    f32(0.0005), f32(0.001), f32(0.003), f32(0.006), f32(0.009), f32(0.02),
    f32(0.04),   f32(0.06),  f32(0.08),  f32(0.1),   0.25,       0.5,
    0.75,        1.0,        4.0,        8.0,        12.0};
}  // namespace soil

// Wall solver.
namespace solver {
inline constexpr double kCurvatureFloor = f32(1.0E-8);
inline constexpr double kMetresPerMillimetre4 = f32(1.0E12);  // mm^4 to m^4 divisor
}  // namespace solver

}  // namespace kestra::sp
