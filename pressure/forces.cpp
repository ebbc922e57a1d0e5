// FORCES: the active earth pressure and the water pressure on the retained
// height reduced to resultants per working layer, with their depths of
// action, and the check that the net active force pushes on the wall.
#include <algorithm>
#include <ostream>
#include <string>

#include "core/fortran_format.h"
#include "core/single_precision.h"
#include "pressure/report_text.h"
#include "pressure/surcharge.h"
#include "pressure/working_layers.h"

namespace kestra::pressure {

namespace sp = kestra::sp::pressure;

namespace {

// Force of the current surcharge on a layer: ten slices of the layer, each
// with the lateral pressure at its lower end.
double surcharge_force(const CurrentSurcharge& cs, double H, double ZTOP, double T) {
  const double dz = T / 10.0;
  double force = 0.0;
  if (cs.point > sp::kSurchargeFloor) {
    for (int i = 1; i <= 10; ++i) {
      force += dz * point_load_pressure(cs.point, cs.X, ZTOP + i * dz, H);
    }
  }
  if (cs.line > sp::kSurchargeFloor) {
    for (int i = 1; i <= 10; ++i) {
      force += dz * line_load_pressure(cs.line, cs.X, ZTOP + i * dz, H, sp::kLineFarLayer);
    }
  }
  if (cs.strip > sp::kSurchargeFloor) {
    for (int i = 1; i <= 10; ++i) {
      force += dz * strip_load_pressure_layer(cs.strip, cs.X, cs.B, ZTOP + i * dz, H);
    }
  }
  return force;
}

// Height of the part of a cracked layer that still presses on the wall,
// measured up from its bottom: the active pressure runs linearly from
// sigma_top (negative) at the top to sigma_bot at the bottom. Nothing
// presses when the pressure at the bottom is not positive.
double tension_height(double T, double sigma_top, double sigma_bot) {
  if (sigma_bot <= 0.0) return 0.0;
  const double rise = sigma_bot - sigma_top;
  if (rise <= 0.0) return T;
  return std::min(T * sigma_bot / rise, T);
}

}  // namespace

void FORCES(RunContext& ctx, EarthPressure& ep, std::ostream& err) {
  TextOut& report = ctx.report;
  const int KUNIT = ctx.control().KUNIT;
  const UnitLabels& u = ctx.labels();
  const std::string fpl = force_per_length(u);
  const std::string depth = u.depth3();
  auto Z = [KUNIT](double z) { return fmt::F(report_depth(z, KUNIT), 6, 2); };

  report.empty(2);
  banner(report, "*      ACTIVE EARTH PRESSURE OF EACH LAYER       *");
  report.empty();
  report.line(kIndent6 + " LAYER     PA1     Z1        PA2     Z2        PA3     Z3" + "        PA4");
  std::string units = kIndent6 + "  NO";
  for (int k = 0; k < 3; ++k) units += "    " + fpl + "    " + depth;
  report.line(units + "    " + fpl);

  const int E = ep.E;
  for (int L = 1; L < E; ++L) {
    WorkingLayer& w = ep.layer[L];
    const double T = w.T;
    const double sigma_top = w.SIGVP * w.Ka;
    w.PA1 = T * sigma_top * w.F + surcharge_force(ep.current, ep.H, w.ZTOP, T);
    const double gamma = (w.submerged && w.drained) ? w.gamma - ep.gamma_w : w.gamma;
    w.PA2 = 0.5 * w.Ka * w.F * T * T * gamma;
    w.Z1 = w.ZTOP + T / 2.0;
    w.Z2 = w.ZTOP + 2.0 * T / 3.0;
    const double cohesion = 2.0 * w.c * w.rKa;
    w.PA3 = -(T * cohesion * w.F);
    if (w.PA1 + w.PA3 < 0.0) {
      // Tension crack: only the part near the bottom presses on the wall.
      const double sigma_bot = w.Ka * ep.layer[L + 1].SIGVP - cohesion;
      const double hc = tension_height(T, sigma_top - cohesion, sigma_bot);
      w.tension_height = hc;
      w.PA1 = w.PA2 = w.PA3 = 0.0;
      w.PA4 = sigma_bot > 0.0 ? 0.5 * w.F * hc * sigma_bot : 0.0;
      w.Z3 = ep.layer[L + 1].ZTOP - hc / 3.0;
    }
    report.line(kIndent6 + fmt::I(L, 4) + " " + fmt::F(w.PA1, 10, 2) + " " + Z(w.Z1) + " " +
                fmt::F(w.PA2, 10, 2) + " " + Z(w.Z2) + " " + fmt::F(w.PA3, 10, 2) + " " +
                Z(w.Z3) + " " + fmt::F(w.PA4, 10, 2));
  }

  // Water on the backfill side of the retained height.
  for (int L = 1; L < ep.W && L <= ep.NLw; ++L) ep.layer[L].PW1 = ep.layer[L].PW2 = 0.0;
  if (ep.W < E) {
    report.empty(2);
    banner(report, "*      ACTIVE WATER PRESSURE OF EACH LAYER       *");
    report.empty();
    report.line(kIndent6 + " LAYER    PW1     Z1       PW2      Z2                ");
    report.line(kIndent6 + "  NO" + "    " + fpl + "  " + depth + "     " + fpl + "   " + depth);
    report.empty();
    double ztop = 0.0;
    for (int L = 1; L < std::max(1, ep.W); ++L) ztop += ep.layer[L].T;
    for (int L = std::max(1, ep.W); L < E; ++L) {
      WorkingLayer& w = ep.layer[L];
      ep.water_flag = 1;
      // A layer whose top lies within the depth tolerance above the water
      // table counts as starting at it, as in the submerged flag of the
      // overburden and the pressure distribution: a top that the sum of the
      // thicknesses places a rounding error above the water table keeps its
      // water force.
      if (!w.drained) {
        w.PW1 = w.PW2 = 0.0;
      } else if (w.submerged) {
        w.PW1 = -((ztop - ep.Wb) * ep.gamma_w * w.T * w.F);
        w.PW2 = -(0.5 * ep.gamma_w * w.T * w.T * w.F);
        report.line(kIndent6 + fmt::I(L, 2) + " " + fmt::F(-w.PW1, 10, 2) + " " + Z(w.Z1) + " " +
                    fmt::F(-w.PW2, 10, 2) + " " + Z(w.Z2));
      }
      ztop += w.T;
    }
  }
  for (int L = std::max(E, 1); L <= ep.NLw; ++L) ep.layer[L].PW1 = ep.layer[L].PW2 = 0.0;

  double net = 0.0;
  for (int L = 1; L < E; ++L) {
    const WorkingLayer& w = ep.layer[L];
    net += w.PA1 + w.PA2 + w.PA3 + w.PA4 - w.PW1 - w.PW2;
  }
  if (net < sp::kDepthTolerance) {
    const std::string message = "     Net active pressure is negative.";
    err << "\n\n" << message << "\n\n";
    report.empty(2);
    report.line(message);
    report.empty();
  }
}

}  // namespace kestra::pressure
