#!/usr/bin/env python3
"""Writes tests/data/soil_two_clay_layers.pycurves: the p-y curve file that the
curve generation must write for the two-layer soft-clay wall of
tests/soil_generation_test.cpp (TwoClayLayers), worked out here independently
from the soft-clay formulas, the equivalent depth of a clay layer (the depth
at which the ultimate resistance of the layer's clay, integrated from the
surface, equals that of the layer above over its depths) and the record
layouts, without using the engine.

    python3 tests/gen/soil_py_file_gen.py > tests/data/soil_two_clay_layers.pycurves

The wall (SI): excavation H = 2 m below the top; 16 increments of 0.5 m, so
the profile is cut at 16*0.5 - 2 + 2*0.5 = 7 m below the excavation. Soft
clay c = 20 kPa (e50 0.01) down to 4 m below the top of the wall, then
c = 40 kPa (e50 0.005) to 12 m; unit weight 18 kN/m^3, water table far below.
WA = 1, WP = 0.5: width ratio 2, group factor 0.5292 2^0.5659 at every curve
(all lie below HW). One user curve at station 3 comes first.
"""
import math
import struct


def f32(v):
    """The double value of a single-precision literal."""
    return struct.unpack("f", struct.pack("f", v))[0]


def list_int(v):
    return " " + str(v).rjust(11)


def list_real(v):
    """gfortran list-directed output of a double (0.1 <= |v| < 1e17, or 0)."""
    if v == 0.0:
        body = "0." + "0" * 16
    else:
        mantissa, exponent = ("%.16e" % abs(v)).split("e")
        digits = mantissa.replace(".", "")
        e = int(exponent) + 1  # digits before the point
        assert 0 <= e <= 17, v
        body = (digits[:e] or "0") + "." + digits[e:]
        if v < 0:
            body = "-" + body
    return " " + body.rjust(20) + " " * 5


def pe10_3(v):
    return ("%.3E" % v).rjust(10)


# Soil and wall.
H, DH, NI = 2.0, 0.5, 16
b, WA = 0.5, 1.0
gamma = 18.0
layers = [(0.0, 2.0, 20.0, 0.01), (2.0, 7.0, 40.0, 0.005)]  # top, strength bottom, c, e50
eps = f32(0.01)
pm = f32(0.5292) * (WA / b) ** f32(0.5659)
fractions = [0.0, f32(0.00025), f32(0.0025), f32(0.0075), f32(0.02), f32(0.04), f32(0.06),
             f32(0.1), f32(0.15), f32(0.225), f32(0.3), f32(0.4), 0.5, f32(0.65), f32(0.8),
             1.0, f32(1.2)]
third = f32(1.0 / 3.0)


def soft_clay_static(c, e50, x):
    """17 points (p, y) of a static soft-clay curve at depth x."""
    Np = 3.0 + gamma * x / c + 0.5 * x / b
    pu = 9.0 * c * b if Np > 9.0 else Np * c * b
    y50 = 2.5 * e50 * b
    points = []
    for f in fractions:
        y = 8.0 * y50 * f
        if y < 1e-14:
            p = 0.0
        elif y <= 8.0 * y50:
            p = 0.5 * pu * (y / y50) ** third
        else:
            p = pu
        points.append((p, y))
    return pu, points


def clay_integral(x, c):
    """The static ultimate resistance min(3cb + (gamma b + 0.5 c) x, 9cb)
    integrated from the surface to x."""
    u = 3.0 * c * b
    a = 0.5 * gamma * b + 0.25 * c
    xr = 6.0 * c * b / (gamma * b + 0.5 * c)
    if x <= xr:
        return (a * x + u) * x
    return (a * xr + u) * xr + 9.0 * c * b * (x - xr)


def clay_xeq(T, c):
    """Depth at which that integral reaches T."""
    u = 3.0 * c * b
    a = 0.5 * gamma * b + 0.25 * c
    xr = 6.0 * c * b / (gamma * b + 0.5 * c)
    Fr = (a * xr + u) * xr
    if T <= Fr:
        return (math.sqrt(u * u + 4.0 * a * T) - u) / (2.0 * a)
    return xr + (T - Fr) / (9.0 * c * b)


out = []
out.append(list_int(1 + 10))
# The user curve: station 3, 4 points (p and y already multiplied).
user = [(12.5, -0.2), (0.0, 0.0), (-12.5, 0.2), (-15.0, 0.5)]
out.append(list_int(3) + list_int(4))
for i, (p, y) in enumerate(user, start=1):
    out.append(list_int(i) + list_real(p) + list_real(y))

T = 0.0  # resistance of the layers above
for top, bottom, c, e50 in layers:
    t = bottom - top
    depths = [top + eps, top + t / 4.0, top + t / 2.0, top + 3.0 * t / 4.0, bottom - eps]
    xeq = clay_xeq(T, c)
    for k, z in enumerate(depths):
        x1, x2 = z, z + H
        out.append(list_real(x2) + list_int(34))
        for xs in ((x1 - top) + xeq, (x2 - top) + xeq):
            pu, points = soft_clay_static(c, e50, xs)
            for i, (p, y) in enumerate(points, start=1):
                out.append(str(i).rjust(5) + " " + pe10_3(pm * p) + " " + pe10_3(y))
    # The layer's resistance over its depths, at its equivalent depth.
    T += clay_integral(xeq + t, c) - clay_integral(xeq, c)

print("\n".join(out))
