// The changes a design trial makes to the problem data as it is read: the
// soil strengths divided by a factor of safety, and the wall lengthened or
// shortened at its tip. Pure functions over the tables; the driver calls them
// at the points where the data they change has just been read.
#pragma once

#include "core/model.h"

namespace kestra::input {

// Divides the shear strength of a soil layer by F, at its top and bottom:
// tan PHI becomes tan PHI / F and the strength S (cohesion, undrained shear
// strength, or for rock and weak rock the uniaxial compressive strength)
// becomes S / F. Unit weight, E50 (rock constant), KPY and the sixth
// parameter (a stated earth-pressure coefficient, RQD) are stiffness or
// given values and are kept. F must be positive.
void reduce_strength(SoilLayer& layer, double F);

// Makes the soil layers reach a wall tip at depth `tip` (grid length unit,
// below the top of the wall). A deepest layer of uniform properties is
// deepened; one whose properties vary gets a layer of its bottom properties
// below it, so that the gradient within it stays as given (deepened when the
// table is full). Returns true when the layers were changed.
bool continue_soil_to(SoilData& soil, double tip);

// The wall sections after the tip has moved from station given_NI to the
// problem's NI: a section that reached the old tip (or below the new one)
// ends at the new tip, and one that would start at or below the new tip is
// dropped. Depths of wall sections are in feet (English) or metres.
// Returns the number of sections changed or dropped.
int follow_tip(ProblemData& data, int given_NI);

}  // namespace kestra::input
