// "circularArrow": a thick elliptical arc with an arrowhead at its end angle;
// the shaft's edges are cut where they meet the arrowhead's base. Every
// quotient whose divisor can reach 0 on a degenerate box is guarded.
#include <algorithm>
#include <cmath>

#include "drawingml/geometry/multi/multi_builders.h"

namespace vmq::drawingml::preset {
namespace {

constexpr double kFullTurn = 21600000;
constexpr double kHalfTurn = 10800000;

double guarded(double p, double q) { return q == 0 ? 0 : p / q; }

// Radians to 60000ths of a degree.
double to_angle(double radians) { return radians * 57.29577951308232 * 60000; }

struct EllipsePoint {
  double dx = 0, dy = 0;  // offset from the centre
};

// The point of an ellipse centred on the box at the visual angle `angle`.
EllipsePoint ellipse_point(double rx, double ry, double angle) {
  double theta = angle_radians(angle);
  double phi = std::atan2(rx * std::sin(theta), ry * std::cos(theta));
  return {rx * std::cos(phi), ry * std::sin(phi)};
}

struct Candidate {
  double x = 0, y = 0;
};

double distance(Candidate a, double x, double y) { return std::hypot(a.x - x, a.y - y); }

// Intersections of the line (x1, y1)-(x2, y2) with the circle of radius r at
// the origin; `sign` picks the branch ordering of the closed form.
void circle_line_candidates(double x1, double y1, double x2, double y2, double r, double sign,
                            Candidate& first, Candidate& second) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double d = std::sqrt(dx * dx + dy * dy);
  const double d2 = d * d;
  const double det = x1 * y2 - x2 * y1;
  const double sdel = std::sqrt(std::max(0.0, r * r * d2 - det * det));
  if (d2 == 0) {
    first = second = Candidate{};
    return;
  }
  first = {(det * dy + sign * dx * sdel) / d2, (-det * dx + std::abs(dy) * sdel) / d2};
  second = {(det * dy - sign * dx * sdel) / d2, (-det * dx - std::abs(dy) * sdel) / d2};
}

}  // namespace

std::vector<PresetSubPath> circular_arrow_sub_paths(const GuideBox& box,
                                                    const PresetAdjusts& adjusts) {
  const double ss = box.ss, hc = box.hc(), vc = box.vc();
  const double wd2 = box.wd2(), hd2 = box.hd2();

  // Sizes and radii.
  const double a5 = pin(0, read_document_guide(adjusts, "adj5", 12500), 25000);
  const double max_adj1 = std::max(0.0, 2 * a5);
  const double a1 = pin(0, read_document_guide(adjusts, "adj1", 12500), max_adj1);
  const double en_ang = pin(1, read_document_guide(adjusts, "adj3", 20457681), kFullTurn - 1);
  const double st_ang = pin(0, read_document_guide(adjusts, "adj4", 10800000), kFullTurn - 1);
  const double th = ss * a1 / 100000, thh = ss * a5 / 100000, th2 = th / 2;
  const double rw1 = wd2 + th2 - thh, rh1 = hd2 + th2 - thh;
  const double rw2 = rw1 - th, rh2 = rh1 - th;
  const double rw3 = rw2 + th2, rh3 = rh2 + th2;

  // The middle line at the end angle.
  const EllipsePoint hp = ellipse_point(rw3, rh3, en_ang);
  const double xH = hc + hp.dx, yH = vc + hp.dy;

  // Largest arrowhead angle that keeps the head inside the ring's hole.
  const double rI = std::min(rw2, rh2);
  const double u1 = hp.dx * hp.dx, u2 = hp.dy * hp.dy, u3 = rI * rI;
  const double u4 = u1 - u3, u5 = u2 - u3;
  const double u6 = guarded(u4 * u5, u1);
  const double u10 = guarded(u4, hp.dx);
  const double u11 = guarded(u10, hp.dy);
  double u12 = 0;
  if (u11 != 0) {
    const double numerator = u2 == 0 ? 2 : 1 + std::sqrt(std::max(0.0, 1 - u6 / u2));
    u12 = numerator / u11;
  }
  const double u13 = to_angle(std::atan2(u12, 1));
  const double u15 = u13 > 0 ? u13 : u13 + kFullTurn;
  const double u16 = u15 - en_ang;
  const double u18 = u16 > 0 ? u16 : u16 + kFullTurn;
  const double max_ang = u18 - kHalfTurn > 0 ? std::abs(u18 - kFullTurn) : std::abs(u18);
  const double a_ang =
      pin(0, read_document_guide(adjusts, "adj2", 1142319), std::max(0.0, max_ang));
  const double pt_ang = en_ang + a_ang;

  const EllipsePoint ap = ellipse_point(rw3, rh3, pt_ang);
  const Point tip{hc + ap.dx, vc + ap.dy};
  const EllipsePoint ep = ellipse_point(rw1, rh1, st_ang);
  const Point start{hc + ep.dx, vc + ep.dy};

  // The ends of the arrowhead's base.
  const double p = angle_radians(pt_ang);
  const Point g{xH + thh * std::cos(p), yH + thh * std::sin(p)};
  const Point b{xH - thh * std::cos(p), yH - thh * std::sin(p)};
  const double sx1 = b.x - hc, sy1 = b.y - vc, sx2 = g.x - hc, sy2 = g.y - vc;

  // Where the base line meets the outer edge (F), solved on a circle.
  const double rO = std::min(rw1, rh1);
  const double x1O = guarded(sx1 * rO, rw1), x2O = guarded(sx2 * rO, rw1);
  const double y1O = guarded(sy1 * rO, rh1), y2O = guarded(sy2 * rO, rh1);
  const double sdyO = (y2O - y1O) < 0 ? -1 : 1;
  Candidate f1, f2;
  circle_line_candidates(x1O, y1O, x2O, y2O, rO, sdyO, f1, f2);
  const Candidate f = distance(f1, x2O, y2O) < distance(f2, x2O, y2O) ? f1 : f2;
  const double sdxF = guarded(f.x * rw1, rO), sdyF = guarded(f.y * rh1, rO);
  const Point fp{hc + sdxF, vc + sdyF};

  // Where the base line meets the inner edge (C); the branch sign is the
  // outer solution's, as the guide formulas have it.
  const double x1I = guarded(sx1 * rI, rw2), x2I = guarded(sx2 * rI, rw2);
  const double y1I = guarded(sy1 * rI, rh2), y2I = guarded(sy2 * rI, rh2);
  Candidate c1, c2;
  circle_line_candidates(x1I, y1I, x2I, y2I, rI, sdyO, c1, c2);
  const Candidate c = distance(c1, x1I, y1I) < distance(c2, x1I, y1I) ? c1 : c2;
  const double sdxC = guarded(c.x * rw2, rI), sdyC = guarded(c.y * rh2, rI);
  const Point cp{hc + sdxC, vc + sdyC};

  // Angles of the two edges.
  double ist_ang = to_angle(std::atan2(sdyC, sdxC));
  if (ist_ang <= 0) ist_ang += kFullTurn;
  const double isw1 = st_ang - ist_ang;
  const double isw_ang = isw1 > 0 ? isw1 - kFullTurn : isw1;
  double en0 = to_angle(std::atan2(sdyF, sdxF));
  if (en0 <= 0) en0 += kFullTurn;
  const double sw0 = en0 - st_ang;
  const double sw_ang = sw0 > 0 ? sw0 : sw0 + kFullTurn;

  const bool head_covers_cut = std::hypot(fp.x - cp.x, fp.y - cp.y) / 2 <= thh;
  const Point gp = head_covers_cut ? g : fp;
  const Point bp = head_covers_cut ? b : cp;

  GuidePathBuilder path(box);
  path.move(start);
  path.arc(rw1, rh1, st_ang, sw_ang);
  path.line(gp);
  path.line(tip);
  path.line(bp);
  path.line(cp);
  path.arc(rw2, rh2, ist_ang, isw_ang);
  path.close();
  return {sub_path(std::move(path).take(), true, PathFillMode::Normal)};
}

}  // namespace vmq::drawingml::preset
