// Multi-path presets with short guide lists: arc, cube, folded corner and the
// two braces.
#include <algorithm>
#include <cmath>

#include "drawingml/geometry/multi/multi_builders.h"

namespace vmq::drawingml::preset {
namespace {

constexpr double kFullTurn = 21600000;
constexpr double kQuarterTurn = 5400000;
constexpr double kHalfTurn = 10800000;

}  // namespace

std::vector<PresetSubPath> arc_sub_paths(const GuideBox& box, const PresetAdjusts& adjusts) {
  const double st = pin(0, read_document_guide(adjusts, "adj1", 16200000), kFullTurn - 1);
  const double en = pin(0, read_document_guide(adjusts, "adj2", 0), kFullTurn - 1);
  const double sw = en - st;
  const double sweep = sw > 0 ? sw : sw + kFullTurn;  // equal angles: a full turn
  const double theta = angle_radians(st);
  const double phi = std::atan2(box.wd2() * std::sin(theta), box.hd2() * std::cos(theta));
  const double x1 = box.hc() + box.wd2() * std::cos(phi);
  const double y1 = box.vc() + box.hd2() * std::sin(phi);

  GuidePathBuilder fill(box);
  fill.move(x1, y1);
  fill.arc(box.wd2(), box.hd2(), st, sweep);
  fill.line(box.hc(), box.vc());
  fill.close();
  GuidePathBuilder stroke(box);
  stroke.move(x1, y1);
  stroke.arc(box.wd2(), box.hd2(), st, sweep);
  return {sub_path(std::move(fill).take(), false, PathFillMode::Normal),
          sub_path(std::move(stroke).take(), true, PathFillMode::NoFill)};
}

std::vector<PresetSubPath> cube_sub_paths(const GuideBox& box, const PresetAdjusts& adjusts) {
  const double a = pin(0, read_document_guide(adjusts, "adj", 25000), 100000);
  const double w = box.w, h = box.h;
  const double y1 = box.ss * a / 100000, x4 = w - y1, y4 = h - y1;

  GuidePathBuilder front(box);
  front.move(0, y1);
  front.line(x4, y1);
  front.line(x4, h);
  front.line(0, h);
  front.close();
  GuidePathBuilder side(box);
  side.move(x4, y1);
  side.line(w, 0);
  side.line(w, y4);
  side.line(x4, h);
  side.close();
  GuidePathBuilder top(box);
  top.move(0, y1);
  top.line(y1, 0);
  top.line(w, 0);
  top.line(x4, y1);
  top.close();
  GuidePathBuilder edges(box);
  edges.move(0, y1);
  edges.line(y1, 0);
  edges.line(w, 0);
  edges.line(w, y4);
  edges.line(x4, h);
  edges.line(0, h);
  edges.close();
  edges.move(0, y1);
  edges.line(x4, y1);
  edges.line(w, 0);
  edges.move(x4, y1);
  edges.line(x4, h);
  return {sub_path(std::move(front).take(), false, PathFillMode::Normal),
          sub_path(std::move(side).take(), false, PathFillMode::DarkenLess),
          sub_path(std::move(top).take(), false, PathFillMode::LightenLess),
          sub_path(std::move(edges).take(), true, PathFillMode::NoFill)};
}

std::vector<PresetSubPath> folded_corner_sub_paths(const GuideBox& box,
                                                   const PresetAdjusts& adjusts) {
  const double a = pin(0, read_document_guide(adjusts, "adj", 16667), 50000);
  const double w = box.w, h = box.h;
  const double dy2 = box.ss * a / 100000, dy1 = dy2 / 5;
  const double x1 = w - dy2, x2 = x1 + dy1, y2 = h - dy2, y1 = y2 + dy1;

  GuidePathBuilder body(box);
  body.move(0, 0);
  body.line(w, 0);
  body.line(w, y2);
  body.line(x1, h);
  body.line(0, h);
  body.close();
  GuidePathBuilder fold(box);
  fold.move(x1, h);
  fold.line(x2, y1);
  fold.line(w, y2);
  fold.close();
  GuidePathBuilder outline(box);
  outline.move(x1, h);
  outline.line(x2, y1);
  outline.line(w, y2);
  outline.line(x1, h);
  outline.line(0, h);
  outline.line(0, 0);
  outline.line(w, 0);
  outline.line(w, y2);
  return {sub_path(std::move(body).take(), false, PathFillMode::Normal),
          sub_path(std::move(fold).take(), false, PathFillMode::DarkenLess),
          sub_path(std::move(outline).take(), true, PathFillMode::NoFill)};
}

std::vector<PresetSubPath> brace_sub_paths(const GuideBox& box, const PresetAdjusts& adjusts,
                                           bool left) {
  const double a2 = pin(0, read_document_guide(adjusts, "adj2", 50000), 100000);
  const double q2 = std::min(100000 - a2, a2);
  const double max_adj1 = std::max(0.0, (q2 / 2) * box.h / 100000);
  const double a1 = pin(0, read_document_guide(adjusts, "adj1", 8333), max_adj1);
  const double y1 = box.ss * a1 / 100000, y3 = box.h * a2 / 100000;
  const double wd2 = box.wd2(), hc = box.hc();

  auto draw = [&](bool closed) {
    GuidePathBuilder b(box);
    if (left) {
      const double y4 = y3 + y1;
      b.move(box.w, box.h);
      b.arc(wd2, y1, kQuarterTurn, kQuarterTurn);
      b.line(hc, y4);
      b.arc(wd2, y1, 0, -kQuarterTurn);
      b.arc(wd2, y1, kQuarterTurn, -kQuarterTurn);
      b.line(hc, y1);
      b.arc(wd2, y1, kHalfTurn, kQuarterTurn);
    } else {
      const double y2 = y3 - y1, y4 = box.h - y1;
      b.move(0, 0);
      b.arc(wd2, y1, 16200000, kQuarterTurn);
      b.line(hc, y2);
      b.arc(wd2, y1, kHalfTurn, -kQuarterTurn);
      b.arc(wd2, y1, 16200000, -kQuarterTurn);
      b.line(hc, y4);
      b.arc(wd2, y1, 0, kQuarterTurn);
    }
    if (closed) b.close();
    return std::move(b).take();
  };
  return {sub_path(draw(true), false, PathFillMode::Normal),
          sub_path(draw(false), true, PathFillMode::NoFill)};
}

}  // namespace vmq::drawingml::preset
