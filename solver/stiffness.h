// Flexural rigidity of the wall stations from its wall sections: E x I of
// elastic cross sections (interpolated along a tapered section) and the
// secant EI of nonlinear cross sections from their moment-curvature table at
// the current curvature of the wall.
#pragma once

#include <span>

#include "core/text_out.h"
#include "core/model.h"

namespace kestra::solver {

// The wall sections in use: NWS of the current problem, or those stored by
// the last problem that read wall sections when NWS is 0.
int wall_sections_in_use(const ProblemData& data);

// The moment-curvature table that a nonlinear cross section follows: its
// first moment-curvature set (a type-10 section's user table has become
// that set); a type-10 section without sets falls back to its user table.
// Empty when there is none.
std::span<const MomentCurvaturePoint> moment_curvature_table(const ProblemData& data, int cs);

// Secant EI at curvature phi from a table of points in ascending curvature;
// `previous` is kept where the table cannot give a value.
double secant_ei(std::span<const MomentCurvaturePoint> table, double phi, double previous);

// Checks, before a solution, that every wall section in use refers to a
// cross section whose stiffness can be evaluated. A fault writes its message
// to the report after two empty lines and throws AnalysisEnd.
void check_sections(const ProblemData& data, TextOut& report);

// Section evaluation: EI of stations 0..NI from the wall sections and, for
// nonlinear sections, the curvature of the deflections in the station table.
// Fictitious stations are not touched. Nothing happens without wall sections.
void evaluate_stiffness(ProblemData& data);

}  // namespace kestra::solver
