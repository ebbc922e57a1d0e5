// OUTPT: the wall, surcharge and soil information of the earth-pressure
// analysis, and the two checks that stop the run when the working layers
// cannot be used.
#include <string>

#include "core/errors.h"
#include "core/fortran_format.h"
#include "pressure/report_text.h"
#include "pressure/working_layers.h"

namespace kestra::pressure {

namespace {

void wall_information(TextOut& report, const EarthPressure& ep, const SoilData& s, int KUNIT,
                      const UnitLabels& u) {
  report.empty(3);
  banner(report, "*                WALL INFORMATION                *");
  report.empty();
  auto row = [&](const char* caption, double v, const std::string& unit) {
    report.line(kIndent6 + caption + fmt::PE(v, 10, 3) + unit);
  };
  row("FREE HEIGHT OF WALL                    = ", report_depth(ep.H, KUNIT), u.depth3());
  row("WIDTH FOR EARTH PRESSURE, WA           = ", s.WA, u.length);
  row("WIDTH FOR SOIL RESISTANCE, WP          = ", s.WP, u.length);
  row("DEPTH TO THE WATER TABLE AT BACKFILL   = ", report_depth(ep.Wb, KUNIT), u.depth3());
  row("DEPTH TO THE WATER TABLE AT EXCAVATION = ", report_depth(ep.We, KUNIT), u.depth3());
  row("UNIT WEIGHT OF WATER                   = ", ep.gamma_w, force_per_volume(u));
  row("SLOPE OF THE BACKFILL (deg.)           = ", ep.beta, "");
  row("SLOPE OF THE EXCAVATION GROUND (deg.)  = ", s.excavation_slope, "");
  row("MODIFICATION FOR ACTIVE EARTH PRESSURE = ", ep.F, "");
  report.empty();
}

void surcharge_information(TextOut& report, EarthPressure& ep, const SoilData& s,
                           const UnitLabels& u) {
  report.empty(2);
  banner(report, "*              SURCHARGE INFORMATION             *");
  report.empty();
  report.line(kIndent6 + "UNIFORM SURFACE PRESSURE     =" + fmt::PE(ep.q, 10, 3) + force_per_area(u));
  auto row = [&](const char* caption, double v, const std::string& unit) {
    report.line(kIndent6 + caption + fmt::E(v, 10, 3) + unit);
  };
  const std::string wall_and_surcharge = kIndent6 + "THE WALL AND SURCHARGE         ";
  for (int i = 1; i <= s.surcharge_count && i <= kMaxSurcharges; ++i) {
    const Surcharge& e = s.surcharges[i];
    load_current(ep.current, e);
    if (e.type < 1 || e.type > 3) continue;
    report.line(kIndent6 + "SURCHARGE LOADING NO.        = " + fmt::I(i, 10));
    if (e.type == 1) {
      row("POINT LOAD                   = ", e.magnitude, u.force);
    } else if (e.type == 2) {
      row("LINE LOAD                    = ", e.magnitude, force_per_length(u));
    } else {
      row("STRIP LOAD                   = ", e.magnitude, force_per_area(u));
      row("WIDTH OF THE STRIP LOAD      = ", e.B, u.length);
    }
    row("HORIZONTAL DISTANCE BETWEEN  = ", e.X, u.length);
    report.line(e.type == 3 ? kIndent6 + "WALL AND MIDDLE OF STRIP WIDTH          "
                            : wall_and_surcharge);
    row("VERTICAL DISTANCE BETWEEN    = ", e.V, u.length);
    report.line(wall_and_surcharge);
    row("FACTOR FOR SURCHARGE LOAD    = ", e.factor, "");
    report.empty();
  }
}

void soil_information(TextOut& report, const EarthPressure& ep, int KUNIT) {
  report.empty(2);
  banner(report, "*                SOIL INFORMATION                *");
  report.empty();
  if (KUNIT != 1 && KUNIT != 2) return;
  const std::string indent(7, ' ');
  report.empty();
  report.line(indent + "         TOTAL   COHESION/       TOTAL UNIT");
  report.line(indent + "LAYER  THICKNESS STRENGTH    PHI   WEIGHT   DRAINED  ZTOP");
  if (KUNIT == 1) {
    report.line(indent + "NO." + std::string(6, ' ') + "FT" + std::string(8, ' ') + "PSI" +
                std::string(7, ' ') + "DEG" + std::string(5, ' ') + "PCI" + std::string(5, ' ') +
                "T OR F" + std::string(3, ' ') + "FT");
  } else {
    report.line(indent + "NO." + std::string(6, ' ') + " M" + std::string(8, ' ') + "kPa" +
                std::string(7, ' ') + "DEG" + std::string(3, ' ') + "kN/M^3" +
                std::string(4, ' ') + "T OR F" + std::string(3, ' ') + " M");
  }
  for (int L = 1; L <= ep.NLw; ++L) {
    const WorkingLayer& w = ep.layer[L];
    report.line(indent + fmt::I(L, 3) + fmt::F(report_depth(w.T, KUNIT), 9, 1) +
                fmt::F(w.c, 10, 1) + fmt::F(w.PHI, 10, 1) + fmt::F(w.gamma, 9, 3) +
                std::string(5, ' ') + (w.drained ? "T" : "F") +
                fmt::F(report_depth(w.ZTOP, KUNIT), 10, 2));
  }
}

[[noreturn]] void stop(TextOut& report, int code, const std::string& line, const std::string& why) {
  report.empty(2);
  report.line(line);
  throw RunStop(code, why);
}

}  // namespace

void OUTPT(RunContext& ctx, EarthPressure& ep) {
  const SoilData& s = ctx.data().soil;
  const int KUNIT = ctx.control().KUNIT;
  const UnitLabels& u = ctx.labels();
  wall_information(ctx.report, ep, s, KUNIT, u);
  surcharge_information(ctx.report, ep, s, u);
  soil_information(ctx.report, ep, KUNIT);
  if (ep.E <= 0) {
    stop(ctx.report, 1,
         "     STOP 1 -- THE EXCAVATION LEVEL (FREE HEIGHT OF WALL) IS NOT WITHIN THE SOIL LAYERS",
         "no soil layer begins at the excavation level: the free height of wall is negative, or "
         "lies at or below the bottom of the deepest soil layer");
  }
  if (ep.overflow) {
    stop(ctx.report, 2,
         "     STOP 2 -- MORE THAN 21 SOIL LAYERS ONCE SPLIT AT THE EXCAVATION LEVEL AND THE "
         "WATER TABLE",
         "more than 21 working soil layers once the layers are split at the excavation level and "
         "the backfill water table");
  }
}

}  // namespace kestra::pressure
