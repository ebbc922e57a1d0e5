// Equivalent depth of a layer below the first: the depth at which the
// ultimate resistance of the layer's own soil, integrated from the surface,
// equals the total ultimate resistance T of the layers above it. Each
// function returns 0 when T is 0.
#pragma once

namespace kestra::soil {

// Soft clay (soft_cyclic: cyclic loading of a soft clay) and stiff clay
// without free water (always soft_cyclic = false).
double clay_equivalent_depth(double T, double c, double gamma, double b, bool soft_cyclic);

// Sand: b the width, b_table the width of the coefficient tables (b_ref for
// a continuous wall), x_loc the plain depth of the layer's first curve.
double sand_equivalent_depth(double T, double phi, double gamma, double b, double b_table,
                             bool cyclic, double x_loc);

// Silt: the sand integral plus the clay terms of cohesion c.
double silt_equivalent_depth(double T, double phi, double c, double gamma, double b,
                             double b_table, bool cyclic, double x_loc);

}  // namespace kestra::soil
