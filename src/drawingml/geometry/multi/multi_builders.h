// The multi-path presets, written in DrawingML guide units: the short side of
// the box measures 100000 and angles are in 60000ths of a degree.
#pragma once

#include <string_view>
#include <vector>

#include "drawingml/geometry/preset_geometry.h"
#include "drawingml/geometry/toolkit/path_builder.h"

namespace vmq::drawingml::preset {

struct GuideBox {
  double w = 100000;
  double h = 100000;
  double ss = 100000;
  double hc() const { return w / 2; }
  double vc() const { return h / 2; }
  double wd2() const { return w / 2; }
  double hd2() const { return h / 2; }
};
GuideBox guide_box(double aspect);

// The guide in document units: the stored value (limited to +-1e12 first so
// the product stays finite) times 100000, or `fallback` when absent or not
// finite.
double read_document_guide(const PresetAdjusts& adjusts, std::string_view name, double fallback);

// min(hi, max(v, lo)), the guide formulas' pin.
double pin(double lo, double v, double hi);

// 60000ths of a degree to radians.
double angle_radians(double angle);

// A builder over the guide box, with arcs taking angles in 60000ths.
class GuidePathBuilder {
 public:
  explicit GuidePathBuilder(const GuideBox& box) : b_(box.w, box.h) {}
  GuidePathBuilder(double w, double h) : b_(w, h) {}
  void move(double x, double y) { b_.move_to(x, y); }
  void line(double x, double y) { b_.line_to(x, y); }
  void move(Point p) { b_.move_to(p); }
  void line(Point p) { b_.line_to(p); }
  void quad(double cpx, double cpy, double x, double y) { b_.quad_to(cpx, cpy, x, y); }
  void arc(double rx, double ry, double start, double sweep) {
    b_.arc_to(rx, ry, angle_radians(start), angle_radians(sweep));
  }
  void close() { b_.close(); }
  PathCommands take() && { return std::move(b_).take(); }

 private:
  PresetPathBuilder b_;
};

PresetSubPath sub_path(PathCommands commands, bool stroke, PathFillMode fill);

// simple_presets.cc
std::vector<PresetSubPath> arc_sub_paths(const GuideBox& box, const PresetAdjusts& adjusts);
std::vector<PresetSubPath> cube_sub_paths(const GuideBox& box, const PresetAdjusts& adjusts);
std::vector<PresetSubPath> folded_corner_sub_paths(const GuideBox& box,
                                                   const PresetAdjusts& adjusts);
std::vector<PresetSubPath> brace_sub_paths(const GuideBox& box, const PresetAdjusts& adjusts,
                                           bool left);

// ribbon_swoosh_callouts.cc
std::vector<PresetSubPath> ribbon2_sub_paths(const GuideBox& box, const PresetAdjusts& adjusts);
std::vector<PresetSubPath> swoosh_arrow_sub_paths(const GuideBox& box,
                                                  const PresetAdjusts& adjusts);
std::vector<PresetSubPath> wedge_rect_callout_sub_paths(const GuideBox& box,
                                                        const PresetAdjusts& adjusts);
std::vector<PresetSubPath> cloud_callout_sub_paths(const GuideBox& box,
                                                   const PresetAdjusts& adjusts);

// circular_arrow.cc
std::vector<PresetSubPath> circular_arrow_sub_paths(const GuideBox& box,
                                                    const PresetAdjusts& adjusts);

}  // namespace vmq::drawingml::preset
