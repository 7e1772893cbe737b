// Presets whose outline needs guide formulas, elliptical arcs or several
// figures: donut, no-smoking sign, folded corner, multiplication sign and the
// two ribbons. All work in the working box (short side 1).
#include <algorithm>
#include <array>
#include <cmath>

#include "drawingml/geometry/single/builders.h"
#include "drawingml/geometry/toolkit/path_builder.h"

namespace vmq::drawingml::preset {

PathCommands donut_path(BoxScale box, const PresetAdjusts& adjusts) {
  const double W = box.w, H = box.h;
  const double dr = read_guide(adjusts, "adj", 0.25, 0, 0.5);
  PresetPathBuilder b(W, H);
  b.move_to(0, H / 2);
  b.arc_to(W / 2, H / 2, radians(180), radians(360));
  b.close();
  // The hole runs against the ring so it stays open under either fill rule.
  b.move_to(dr, H / 2);
  b.arc_to(W / 2 - dr, H / 2 - dr, radians(180), radians(-360));
  b.close();
  return std::move(b).take();
}

PathCommands no_smoking_path(BoxScale box, const PresetAdjusts& adjusts) {
  const double W = box.w, H = box.h;
  const double dr = read_guide(adjusts, "adj", 0.1875, 0, 0.5);
  const double iw = W / 2 - dr, ih = H / 2 - dr;
  const double ang = std::atan2(H, W);
  const double m = std::hypot(ih * std::cos(ang), iw * std::sin(ang));
  const double dn = m > 0 ? iw * ih / m : 0;
  const double dang = std::atan2(dr / 2, dn);
  const double sweep = 2 * dang - radians(180);
  const double st1 = ang - dang;
  const double st2 = st1 - radians(180);
  const double mm = std::hypot(ih * std::cos(st1), iw * std::sin(st1));
  const double dm = mm > 0 ? iw * ih / mm : 0;
  const double dx1 = dm * std::cos(st1), dy1 = dm * std::sin(st1);

  PresetPathBuilder b(W, H);
  b.move_to(0, H / 2);
  b.arc_to(W / 2, H / 2, radians(180), radians(360));
  b.close();
  b.move_to(W / 2 + dx1, H / 2 + dy1);
  b.arc_to(iw, ih, st1, sweep);
  b.close();
  b.move_to(W / 2 - dx1, H / 2 - dy1);
  b.arc_to(iw, ih, st2, sweep);
  b.close();
  return std::move(b).take();
}

PathCommands folded_corner_path(BoxScale box, const PresetAdjusts& adjusts) {
  const double W = box.w, H = box.h;
  const double c = read_guide(adjusts, "adj", 0.16667, 0, 0.5);
  const double f = c / 5;
  PresetPathBuilder b(W, H);
  b.move_to(0, 0);
  b.line_to(W, 0);
  b.line_to(W, H - c);
  b.line_to(W - c, H);
  b.line_to(0, H);
  b.close();
  b.move_to(W - c, H);
  b.line_to(W - c + f, H - c + f);
  b.line_to(W, H - c);
  b.close();
  return std::move(b).take();
}

PathCommands math_multiply_path(BoxScale box, const PresetAdjusts& adjusts) {
  const double W = box.w, H = box.h;
  const double th = read_guide(adjusts, "adj1", 0.2352, 0, 0.51965);
  // W and H are at least 1 and at most 1e12, so the angle stays strictly
  // between 0 and a right angle and its tangent is a safe divisor.
  const double ang = std::atan2(H, W);
  const double sa = std::sin(ang), ca = std::cos(ang), ta = std::tan(ang);
  const double lM = std::hypot(W, H) * 0.48035000000000005;
  const double xM = ca * lM / 2, yM = sa * lM / 2;
  const double dxAM = sa * th / 2, dyAM = ca * th / 2;
  const double xA = xM - dxAM, yA = yM + dyAM, xB = xM + dxAM, yB = yM - dyAM;
  const double yC = (W / 2 - xB) * ta + yB;
  const double xD = W - xB, xE = W - xA;
  const double xFE = (H / 2 - yA) / ta;
  const double xF = xE - xFE, xL = xA + xFE;
  const double yG = H - yA, yH = H - yB, yI = H - yC;
  const std::array<Point, 12> points{{{xA, yA},
                                      {xB, yB},
                                      {W / 2, yC},
                                      {xD, yB},
                                      {xE, yA},
                                      {xF, H / 2},
                                      {xE, yG},
                                      {xD, yH},
                                      {W / 2, yI},
                                      {xB, yH},
                                      {xA, yG},
                                      {xL, H / 2}}};
  return scaled_closed_polygon(points, W, H);
}

PathCommands ribbon_path(BoxScale box, const PresetAdjusts& adjusts) {
  const double W = box.w, H = box.h;
  const double a1 = read_guide(adjusts, "adj1", 0.16667, 0, 0.33333);
  const double a2 = read_guide(adjusts, "adj2", 0.5, 0.25, 0.75);
  const double wd8 = W / 8, wd32 = W / 32, dx2 = W * a2 / 2;
  const double x2 = W / 2 - dx2, x9 = W / 2 + dx2;
  const double x3 = x2 + wd32, x8 = x9 - wd32;
  const double x4 = x2 + wd8 - wd32, x7 = x9 - wd8 + wd32, x10 = W - wd8;
  const double y1 = H * a1 / 2, y2 = H * a1, y4 = H - y2, y3 = y4 / 2;
  const double hR = H * a1 / 4, y5 = H - hR;

  PresetPathBuilder b(W, H);
  b.move_to(0, 0);
  b.line_to(x4, 0);
  b.arc_to(wd32, hR, radians(270), radians(180));
  b.line_to(x3, y1);
  b.arc_to(wd32, hR, radians(270), radians(-180));
  b.line_to(x8, y2);
  b.arc_to(wd32, hR, radians(90), radians(-180));
  b.line_to(x7, y1);
  b.arc_to(wd32, hR, radians(90), radians(180));
  b.line_to(W, 0);
  b.line_to(x10, y3);
  b.line_to(W, y4);
  b.line_to(x9, y4);
  b.line_to(x9, y5);
  b.arc_to(wd32, hR, radians(0), radians(90));
  b.line_to(x3, H);
  b.arc_to(wd32, hR, radians(90), radians(90));
  b.line_to(x2, y4);
  b.line_to(0, y4);
  b.line_to(wd8, y3);
  b.close();
  return std::move(b).take();
}

PathCommands ellipse_ribbon_path(BoxScale box, const PresetAdjusts& adjusts) {
  const double W = box.w, H = box.h;
  const double a1 = read_guide(adjusts, "adj1", 0.25, 0, 1);
  const double a2 = read_guide(adjusts, "adj2", 0.5, 0.25, 0.75);
  const double lo3 = std::max(0.0, a1 - (1 - a1) / 2);
  const double a3 = read_guide(adjusts, "adj3", 0.125, lo3, a1);

  const double dx2 = W * a2 / 2;
  const double x2 = W / 2 - dx2, x3 = x2 + W / 8, x4 = W - x3, x5 = W - x2, x6 = W - W / 8;
  const double dy1 = H * a3, f1 = 4 * dy1 / W;
  const double y1 = f1 * (x3 - x3 * x3 / W);
  const double cx1 = x3 / 2, cy1 = f1 * cx1, cx2 = W - cx1;
  const double q1 = H * a1, dy3 = q1 - dy1;
  const double q5 = f1 * (x2 - x2 * x2 / W);
  const double y3 = q5 + dy3, cy3 = 2 * dy1 + dy3 - q5;
  const double rh = H - q1;
  const double y2 = (dy1 * 14 * 0.0625 + rh) / 2;
  const double y5 = q5 + rh, y6 = y3 + rh;
  const double cx4 = x2 / 2, cy4 = f1 * cx4 + rh, cx5 = W - cx4, cy6 = cy3 + rh;

  PresetPathBuilder b(W, H);
  b.move_to(0, 0);
  b.quad_to(cx1, cy1, x3, y1);
  b.line_to(x2, y3);
  b.quad_to(W / 2, cy3, x5, y3);
  b.line_to(x4, y1);
  b.quad_to(cx2, cy1, W, 0);
  b.line_to(x6, y2);
  b.line_to(W, rh);
  b.quad_to(cx5, cy4, x5, y5);
  b.line_to(x5, y6);
  b.quad_to(W / 2, cy6, x2, y6);
  b.line_to(x2, y5);
  b.quad_to(cx4, cy4, 0, rh);
  b.line_to(W / 8, y2);
  b.close();
  return std::move(b).take();
}

}  // namespace vmq::drawingml::preset
