#include "soil/rock.h"

#include "core/errors.h"
#include "core/fortran_format.h"
#include "core/single_precision.h"

namespace kestra::soil {

namespace sps = sp::soil;

bool rock_strength_missing(double S) { return !(S >= sps::kRockZeroStrength); }

const std::array<std::string, 3>& zero_rock_strength_lines() {
  static const std::array<std::string, 3> lines = {
      std::string(7, ' ') + "--------------------WARNING----------------------",
      std::string(7, ' ') + "THE COHESIVE STRENGTH IS 0 FOR ROCK ACCORING TO THE INPUT",
      std::string(7, ' ') + "DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN."};
  return lines;
}

RockCurve rock_curve(const RockInput& in) {
  RockCurve out;
  const double b = in.b;
  const double su = in.S / 2.0;
  out.su = su;
  out.k1 = sps::kRockInitialModulus * su;
  out.y1 = sps::kRockElasticLimit * b;
  out.p1 = out.k1 * out.y1;
  // The second branch, of slope 100 su, reaches the strength b su at y2.
  out.y2 = (b * su - out.p1) / (sps::kRockSecondModulus * su) + out.y1;
  out.residual = sps::kRockResidualFactor * in.gamma * b * in.x;
  for (int i = 0; i < kSamplePoints; ++i) {
    const auto iu = static_cast<std::size_t>(i);
    // Fifteen equal steps to y2 (the 16th sample is y2 itself), two beyond.
    const double y = out.y2 * (i / 15.0);
    double p = out.residual;  // beyond y2 the p-multiplier does not apply
    if (y < out.y1) {
      p = in.pm * out.k1 * y;
    } else if (y < out.y2) {
      p = in.pm * (out.p1 + sps::kRockSecondModulus * su * (y - out.y1));
    }
    out.curve.y[iu] = y;
    out.curve.p[iu] = p;
  }
  return out;
}

void rock_layer(ModelContext& ctx, int layer) {
  const Profile& P = ctx.profile();
  const UnitLabels& u = ctx.labels();
  TextOut& report = ctx.report();
  const double b = ctx.b();
  ctx.integral(layer) = 0.0;  // rock adds nothing to the resistance of the layers below

  for (const CurvePlace& place : ctx.curves(layer)) {
    // Rock figures at the excavation-side depth, used on both sides.
    const double S = P.strength(place.x1);
    const double gamma = P.gamma_avg(place.x1);
    if (rock_strength_missing(S)) {
      // Without strength the rising branches have no end: the data are wrong.
      for (const std::string& line : zero_rock_strength_lines()) {
        ctx.err() << line << '\n';
        report.line(line);
      }
      ctx.err().flush();
      throw RunStop(0, "STOP -- the rock strength is 0 at depth " + fmt::PE(place.x1, 10, 3) +
                           " below the excavation");
    }

    for (Side side : {Side::kExcavation, Side::kBackfill}) {
      const bool one = side == Side::kExcavation;
      const double x = one ? place.x1 : place.x2;
      const RockCurve r = rock_curve({S, gamma, b, x, ctx.pm(place.x2)});

      // Rock writes its own title: the side is named in the depth caption.
      report.empty(2);
      report.line(header_row(5, {{one ? "DEPTH-EXCAVATION SIDE" : "DEPTH-BACKFILL SIDE  ", 21},
                                 {"DIAM", 10},
                                 {"C", 10}}));
      report.line(header_row(5, {{u.length, 21}, {u.length, 10}, {unit_per_area(u), 10}}));
      // The depth in the length unit of the wall (inches, not feet).
      report.line(std::string(16, ' ') + fmt::F(x, 10, 2) + fmt::F(b, 10, 3) +
                  fmt::PE(r.su, 10, 1));
      ctx.yp_captions(false);
      EmitStyle style;
      style.rows = RowForm::kScaled3;
      style.file = FileForm::kRock;
      style.multiplier_line = false;
      style.apply_pm = false;
      ctx.emit_side(side, place.x2, r.curve, style);
    }
  }
}

}  // namespace kestra::soil
