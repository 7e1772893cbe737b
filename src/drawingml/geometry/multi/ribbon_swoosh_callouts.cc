// Multi-path presets: the rolled-end banner ("ribbon2"), the swoosh arrow,
// the rectangular callout and the cloud callout.
#include <array>
#include <cmath>

#include "drawingml/geometry/multi/multi_builders.h"

namespace vmq::drawingml::preset {
namespace {

constexpr double kQuarterTurn = 5400000;
constexpr double kHalfTurn = 10800000;
constexpr double kThreeQuarterTurn = 16200000;

struct CloudArc {
  double rx, ry, start, sweep;
};
struct InnerArc {
  double x, y, rx, ry, start, sweep;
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

constexpr std::array<InnerArc, 11> kInnerArcs{{
    {4693, 26177, 4345, 5945, 5204520, 1585770},
    {6928, 34899, 4360, 5918, 4416628, 686848},
    {16478, 39090, 6752, 9215, 8257449, 844866},
    {28827, 34751, 6752, 9215, 387196, 959901},
    {34129, 22954, 5785, 7867, -4217541, 4255042},
    {41798, 15354, 5333, 7273, 1819082, 1665090},
    {38324, 5426, 4857, 6595, -824660, 891534},
    {29078, 3952, 4857, 6595, -8950887, 1091722},
    {22141, 4720, 4365, 5945, -9809656, 1061181},
    {14000, 5192, 6753, 9190, -4002417, 739161},
    {4127, 15789, 6753, 9190, 9459261, 711490},
}};

// A quotient that is 0 when the divisor is 0.
double guarded(double p, double q) { return q == 0 ? 0 : p / q; }

}  // namespace

std::vector<PresetSubPath> ribbon2_sub_paths(const GuideBox& box, const PresetAdjusts& adjusts) {
  const double a1 = pin(0, read_document_guide(adjusts, "adj1", 16667), 33333);
  const double a2 = pin(25000, read_document_guide(adjusts, "adj2", 50000), 75000);
  const double w = box.w, h = box.h, hc = box.hc();
  const double wd8 = w * 0.125, wd32 = w * 0.03125, dx2 = w * a2 / 200000;
  const double x2 = hc - dx2, x9 = hc + dx2, x3 = x2 + wd32, x8 = x9 - wd32;
  const double x5 = x2 + wd8, x6 = x9 - wd8, x4 = x5 - wd32, x7 = x6 + wd32, x10 = w - wd8;
  const double dy1 = h * a1 / 200000, y1 = h - dy1, dy2 = h * a1 / 100000, y2 = h - dy2;
  const double y4 = dy2, y3 = (y4 + h) / 2, hR = h * a1 / 400000, y6 = h - hR, y7 = y1 - hR;

  GuidePathBuilder outline(box);
  outline.move(0, h);
  outline.line(x4, h);
  outline.arc(wd32, hR, kQuarterTurn, -kHalfTurn);
  outline.line(x3, y1);
  outline.arc(wd32, hR, kQuarterTurn, kHalfTurn);
  outline.line(x8, y2);
  outline.arc(wd32, hR, kThreeQuarterTurn, kHalfTurn);
  outline.line(x7, y1);
  outline.arc(wd32, hR, kThreeQuarterTurn, -kHalfTurn);
  outline.line(w, h);
  outline.line(x10, y3);
  outline.line(w, y4);
  outline.line(x9, y4);
  outline.line(x9, hR);
  outline.arc(wd32, hR, 0, -kQuarterTurn);
  outline.line(x3, 0);
  outline.arc(wd32, hR, kThreeQuarterTurn, -kQuarterTurn);
  outline.line(x2, y4);
  outline.line(0, y4);
  outline.line(wd8, y3);
  outline.close();

  GuidePathBuilder folds(box);
  folds.move(x5, y6);
  folds.arc(wd32, hR, 0, -kQuarterTurn);
  folds.line(x3, y1);
  folds.arc(wd32, hR, kQuarterTurn, kHalfTurn);
  folds.line(x5, y2);
  folds.close();
  folds.move(x6, y6);
  folds.arc(wd32, hR, kHalfTurn, kQuarterTurn);
  folds.line(x8, y1);
  folds.arc(wd32, hR, kQuarterTurn, -kHalfTurn);
  folds.line(x6, y2);
  folds.close();

  GuidePathBuilder lines(box);
  lines.move(0, h);
  lines.line(wd8, y3);
  lines.line(0, y4);
  lines.line(x2, y4);
  lines.line(x2, hR);
  lines.arc(wd32, hR, kHalfTurn, kQuarterTurn);
  lines.line(x8, 0);
  lines.arc(wd32, hR, kThreeQuarterTurn, kQuarterTurn);
  lines.line(x9, y4);
  lines.line(x9, y4);
  lines.line(w, y4);
  lines.line(x10, y3);
  lines.line(w, h);
  lines.line(x7, h);
  lines.arc(wd32, hR, kQuarterTurn, kHalfTurn);
  lines.line(x8, y1);
  lines.arc(wd32, hR, kQuarterTurn, -kHalfTurn);
  lines.line(x3, y2);
  lines.arc(wd32, hR, kThreeQuarterTurn, -kHalfTurn);
  lines.line(x4, y1);
  lines.arc(wd32, hR, kThreeQuarterTurn, kHalfTurn);
  lines.close();
  lines.move(x5, y2);
  lines.line(x5, y6);
  lines.move(x6, y6);
  lines.line(x6, y2);
  lines.move(x2, y7);
  lines.line(x2, y4);
  lines.move(x9, y4);
  lines.line(x9, y7);

  return {sub_path(std::move(outline).take(), false, PathFillMode::Normal),
          sub_path(std::move(folds).take(), false, PathFillMode::DarkenLess),
          sub_path(std::move(lines).take(), true, PathFillMode::NoFill)};
}

std::vector<PresetSubPath> swoosh_arrow_sub_paths(const GuideBox& box,
                                                  const PresetAdjusts& adjusts) {
  const double w = box.w, h = box.h, ss = box.ss;
  const double a1 = pin(1, read_document_guide(adjusts, "adj1", 25000), 75000);
  const double max_adj2 = std::max(0.0, 70000 * w / ss);
  const double a2 = pin(0, read_document_guide(adjusts, "adj2", 16667), max_adj2);
  const double ad1 = h * a1 / 100000, ad2 = ss * a2 / 100000;
  const double xB = w - ad2, yB = ss / 8;
  constexpr double kTanAlpha = 0.11267293990011104;
  const double dx0 = yB * kTanAlpha, xC = xB - dx0;
  const double dx1 = ad1 * kTanAlpha, xF = xB + dx1, yF = yB + ad1;
  const double xE = xF + dx0, yE = yF + yB, yD = yE / 2 - h / 20;

  GuidePathBuilder b(box);
  b.move(0, h);
  b.quad(w / 6, h / 3, xB, yB);
  b.line(xC, 0);
  b.line(w, yD);
  b.line(xE, yE);
  b.line(xF, yF);
  b.quad(w / 4, yF + h / 12, 0, h);
  b.close();
  return {sub_path(std::move(b).take(), true, PathFillMode::Normal)};
}

std::vector<PresetSubPath> wedge_rect_callout_sub_paths(const GuideBox& box,
                                                        const PresetAdjusts& adjusts) {
  const double w = box.w, h = box.h;
  const double dx_pos = w * read_document_guide(adjusts, "adj1", -20833) / 100000;
  const double dy_pos = h * read_document_guide(adjusts, "adj2", 62500) / 100000;
  const Point tip{box.hc() + dx_pos, box.vc() + dy_pos};
  const bool horizontal = std::abs(dy_pos) <= std::abs(dx_pos * h / w);
  const double x1 = w * (dx_pos > 0 ? 7 : 2) / 12, x2 = w * (dx_pos > 0 ? 10 : 5) / 12;
  const double y1 = h * (dy_pos > 0 ? 7 : 2) / 12, y2 = h * (dy_pos > 0 ? 10 : 5) / 12;
  const Point top = (!horizontal && dy_pos <= 0) ? tip : Point{x1, 0};
  const Point right = (horizontal && dx_pos > 0) ? tip : Point{w, y1};
  const Point bottom = (!horizontal && dy_pos > 0) ? tip : Point{x1, h};
  const Point left = (horizontal && dx_pos <= 0) ? tip : Point{0, y1};

  GuidePathBuilder b(box);
  b.move(0, 0);
  b.line(x1, 0);
  b.line(top);
  b.line(x2, 0);
  b.line(w, 0);
  b.line(w, y1);
  b.line(right);
  b.line(w, y2);
  b.line(w, h);
  b.line(x2, h);
  b.line(bottom);
  b.line(x1, h);
  b.line(0, h);
  b.line(0, y2);
  b.line(left);
  b.line(0, y1);
  b.close();
  return {sub_path(std::move(b).take(), true, PathFillMode::Normal)};
}

std::vector<PresetSubPath> cloud_callout_sub_paths(const GuideBox& box,
                                                   const PresetAdjusts& adjusts) {
  const double w = box.w, h = box.h;
  const double dx_pos = w * read_document_guide(adjusts, "adj1", -20833) / 100000;
  const double dy_pos = h * read_document_guide(adjusts, "adj2", 62500) / 100000;
  const double x_pos = box.hc() + dx_pos, y_pos = box.vc() + dy_pos;
  const double ang = std::atan2(dy_pos, dx_pos);
  const double phi = std::atan2(box.wd2() * std::sin(ang), box.hd2() * std::cos(ang));
  const double g6 = box.hc() + box.wd2() * std::cos(phi) - x_pos;
  const double g7 = box.vc() + box.hd2() * std::sin(phi) - y_pos;
  const double g8 = std::sqrt(g6 * g6 + g7 * g7);
  const double g11 = (g8 - 30555.555555555555) / 3;
  const double g13 = g11 + 8333.333333333334, g20 = 2 * g11 + 22222.222222222223;
  const double g14 = guarded(g13 * g6, g8), g15 = guarded(g13 * g7, g8);
  const double g21 = guarded(g20 * g6, g8), g22 = guarded(g20 * g7, g8);
  constexpr double r1 = 2777.777777777778, r2 = 5555.555555555556, r3 = 8333.333333333334;
  constexpr double kFullTurn = 21600000;

  GuidePathBuilder cloud(43200, 43200);
  cloud.move(3900, 14370);
  for (const CloudArc& arc : kCloudArcs) cloud.arc(arc.rx, arc.ry, arc.start, arc.sweep);
  cloud.close();

  auto bubble = [&](double cx, double cy, double r) {
    GuidePathBuilder b(box);
    b.move(cx + r, cy);
    b.arc(r, r, 0, kFullTurn);
    b.close();
    return sub_path(std::move(b).take(), true, PathFillMode::Normal);
  };

  GuidePathBuilder inner(43200, 43200);
  for (const InnerArc& arc : kInnerArcs) {
    inner.move(arc.x, arc.y);
    inner.arc(arc.rx, arc.ry, arc.start, arc.sweep);
  }

  return {sub_path(std::move(cloud).take(), true, PathFillMode::Normal),
          bubble(x_pos, y_pos, r1),
          bubble(x_pos + g14, y_pos + g15, r2),
          bubble(x_pos + g21, y_pos + g22, r3),
          sub_path(std::move(inner).take(), true, PathFillMode::NoFill)};
}

}  // namespace vmq::drawingml::preset
