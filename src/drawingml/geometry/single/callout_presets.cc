// Wedge-ellipse, wedge-rounded-rectangle and cloud callouts: a body with a
// pointer towards a tip that may lie far outside the box.
#include <array>
#include <cmath>

#include "drawingml/geometry/single/builders.h"
#include "drawingml/geometry/toolkit/path_builder.h"

namespace vmq::drawingml::preset {
namespace {

struct CalloutTip {
  double dx = 0;  // offset of the tip from the centre, working-box units
  double dy = 0;
  double adj1 = 0;
  double adj2 = 0;
};

CalloutTip read_tip(BoxScale box, const PresetAdjusts& adjusts) {
  CalloutTip tip;
  tip.adj1 = read_guide(adjusts, "adj1", -0.20833, -100, 100);
  tip.adj2 = read_guide(adjusts, "adj2", 0.625, -100, 100);
  tip.dx = box.w * tip.adj1;
  tip.dy = box.h * tip.adj2;
  return tip;
}

struct CloudArc {
  double rx, ry, start, sweep;  // angles in 60000ths of a degree
};

constexpr std::array<CloudArc, 11> kCloudArcs{{
    {6753, 9190, -11429249, 7426832},
    {5333, 7267, -8646143, 5396714},
    {4365, 5945, -8748475, 5983381},
    {4857, 6595, -7859164, 7034504},
    {5333, 7273, -4722533, 6541615},
    {6775, 9220, -2776035, 7816140},
    {5785, 7867, 37501, 6842000},
    {6752, 9215, 1347096, 6910353},
    {7720, 10543, 3974558, 4542661},
    {4360, 5918, -16496525, 8804134},
    {4345, 5945, -14809710, 9151131},
}};

double from_sixty_thousandths(double angle) { return angle * 3.141592653589793 / 10800000; }

}  // namespace

PathCommands wedge_ellipse_callout_path(BoxScale box, const PresetAdjusts& adjusts) {
  const double W = box.w, H = box.h;
  const CalloutTip tip = read_tip(box, adjusts);
  constexpr double kHalfWedge = 0.19198621771937624;  // 11 degrees
  const double pang = std::atan2(tip.adj2 * W * H, tip.adj1 * W * H);
  const double st = pang + kHalfWedge, en = pang - kHalfWedge;
  const double x1 = W / 2 + (W / 2) * std::cos(st), y1 = H / 2 + (H / 2) * std::sin(st);
  const double st1 = std::atan2((H / 2) * std::sin(st), (W / 2) * std::cos(st));
  const double en1 = std::atan2((H / 2) * std::sin(en), (W / 2) * std::cos(en));
  const double sweep = st1 < en1 ? en1 - st1 : en1 - st1 + radians(360);

  PresetPathBuilder b(W, H);
  b.move_to(W / 2 + tip.dx, H / 2 + tip.dy);
  b.line_to(x1, y1);
  b.arc_to(W / 2, H / 2, st1, sweep);
  b.close();
  return std::move(b).take();
}

PathCommands wedge_round_rect_callout_path(BoxScale box, const PresetAdjusts& adjusts) {
  const double W = box.w, H = box.h;
  const CalloutTip tip = read_tip(box, adjusts);
  const double u1 = read_guide(adjusts, "adj3", 0.16667, 0, 0.5);
  const Point t{W / 2 + tip.dx, H / 2 + tip.dy};
  const double x1 = tip.dx > 0 ? 7 * W / 12 : 2 * W / 12;
  const double x2 = tip.dx > 0 ? 10 * W / 12 : 5 * W / 12;
  const double y1 = tip.dy > 0 ? 7 * H / 12 : 2 * H / 12;
  const double y2 = tip.dy > 0 ? 10 * H / 12 : 5 * H / 12;
  const bool vertical = std::abs(tip.dy) <= std::abs(H * tip.dx / W);
  const Point top = (!vertical && tip.dy <= 0) ? t : Point{x1, 0};
  const Point right = (vertical && tip.dx > 0) ? t : Point{W, y1};
  const Point bottom = (!vertical && tip.dy > 0) ? t : Point{x1, H};
  const Point left = (vertical && tip.dx <= 0) ? t : Point{0, y1};

  PresetPathBuilder b(W, H);
  b.move_to(0, u1);
  b.arc_to(u1, u1, radians(180), radians(90));
  b.line_to(x1, 0);
  b.line_to(top);
  b.line_to(x2, 0);
  b.line_to(W - u1, 0);
  b.arc_to(u1, u1, radians(270), radians(90));
  b.line_to(W, y1);
  b.line_to(right);
  b.line_to(W, y2);
  b.line_to(W, H - u1);
  b.arc_to(u1, u1, radians(0), radians(90));
  b.line_to(x2, H);
  b.line_to(bottom);
  b.line_to(x1, H);
  b.line_to(u1, H);
  b.arc_to(u1, u1, radians(90), radians(90));
  b.line_to(0, y2);
  b.line_to(left);
  b.line_to(0, y1);
  b.close();
  return std::move(b).take();
}

PathCommands cloud_callout_path(BoxScale box, const PresetAdjusts& adjusts) {
  const double W = box.w, H = box.h;
  const CalloutTip tip = read_tip(box, adjusts);

  // The cloud is drawn in a fixed square and stretched with the box.
  PresetPathBuilder cloud(43200, 43200);
  cloud.move_to(3900, 14370);
  for (const CloudArc& arc : kCloudArcs) {
    cloud.arc_to(arc.rx, arc.ry, from_sixty_thousandths(arc.start),
                 from_sixty_thousandths(arc.sweep));
  }
  cloud.close();
  PathCommands out = std::move(cloud).take();

  // Three bubbles from the tip towards the box's ellipse, round on any box.
  const Point t{W / 2 + tip.dx, H / 2 + tip.dy};
  const double ang = std::atan2(tip.dy, tip.dx);
  const double ang2 = std::atan2(std::sin(ang) * W / 2, std::cos(ang) * H / 2);
  const Point e{W / 2 + (W / 2) * std::cos(ang2), H / 2 + (H / 2) * std::sin(ang2)};
  const double vx = e.x - t.x, vy = e.y - t.y;
  const double len = std::hypot(vx, vy);
  const double ux = len > 0 ? vx / len : 0, uy = len > 0 ? vy / len : 0;
  const double g = (len - 0.3055555555555556) / 3;
  const std::array<std::array<double, 2>, 3> bubbles{{
      {0, 0.027777777777777776},
      {g + 0.08333333333333333, 0.05555555555555555},
      {2 * g + 0.2222222222222222, 0.08333333333333333},
  }};
  PresetPathBuilder b(W, H);
  for (const auto& [distance, rho] : bubbles) {
    const double cx = t.x + distance * ux, cy = t.y + distance * uy;
    b.move_to(cx + rho, cy);
    b.arc_to(rho, rho, 0, radians(360));
    b.close();
  }
  PathCommands rest = std::move(b).take();
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

}  // namespace vmq::drawingml::preset
