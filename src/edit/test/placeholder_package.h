// A package of placeholders with frames of every kind: sized and sizeless
// ones on a master and two layouts, and slides whose placeholders inherit.
#pragma once

#include <string>

#include "pptx/model/package/pptx_package.h"

namespace vmq::edit::testing {

inline const pptx::Placeholder kTitle{"title", std::nullopt, std::nullopt, std::nullopt};
inline const pptx::Placeholder kBody{"body", 1, std::nullopt, std::nullopt};

inline pptx::ShapeNode placeholder_node(uint32_t id, const pptx::Placeholder& placeholder, pptx::ShapeTransform transform) {
  pptx::Shape shape;
  shape.header.id = id;
  shape.header.name = "ph " + std::to_string(id);
  shape.header.placeholder = placeholder;
  shape.header.transform = transform;
  shape.geometry = "rect";
  return shape;
}

inline pptx::ShapeTransform frame(int64_t x, int64_t y, int64_t w, int64_t h, double rotation = 0, bool flip_h = false) {
  pptx::ShapeTransform t;
  t.x = x, t.y = y, t.width = w, t.height = h, t.rotation_deg = rotation, t.flip_h = flip_h;
  return t;
}

// Master: title (1,2,300,400), body (5,6,70,80). Layout 1 (its own title of
// no size, body (10,20,700,800) turned and flipped); layout 2: title
// (100,200,3000,4000). Slide 1 on layout 1: title (no frame), body (no
// frame), body with an offset only, a plain shape of no size, a group with a
// title inside. Slide 2 on layout 2: title (no frame).
inline pptx::PptxPackage placeholder_package() {
  pptx::PptxPackage package;
  package.presentation.width_emu = 9144000;
  package.presentation.height_emu = 6858000;
  package.presentation.slides = {{256, "rId2", "s1"}, {257, "rId3", "s2"}};
  pptx::SlideMaster master;
  master.part_path = "m1";
  master.layout_part_paths = {"l1", "l2"};
  master.shapes = {placeholder_node(2, kTitle, frame(1, 2, 300, 400)), placeholder_node(3, kBody, frame(5, 6, 70, 80))};
  package.masters.push_back(master);
  pptx::SlideLayout first;
  first.part_path = "l1";
  first.master_part_path = "m1";
  first.shapes = {placeholder_node(2, kTitle, frame(0, 0, 0, 0)),
                  placeholder_node(3, kBody, frame(10, 20, 700, 800, 90, true))};
  pptx::SlideLayout second;
  second.part_path = "l2";
  second.shapes = {placeholder_node(2, kTitle, frame(100, 200, 3000, 4000))};
  package.layouts = {first, second};

  pptx::Slide one;
  one.part_path = "s1";
  one.layout_part_path = "l1";
  pptx::Shape plain;
  plain.header.id = 5;
  plain.header.name = "plain";
  plain.geometry = "rect";
  pptx::GroupShape group;
  group.header.id = 6;
  group.header.transform = frame(0, 0, 10, 10);
  group.children = {placeholder_node(7, kTitle, frame(0, 0, 0, 0))};
  one.shapes = {placeholder_node(2, kTitle, frame(0, 0, 0, 0)), placeholder_node(3, kBody, frame(0, 0, 0, 0)),
                placeholder_node(4, kBody, frame(50, 60, 0, 0)), plain, group};
  pptx::Slide two;
  two.part_path = "s2";
  two.layout_part_path = "l2";
  two.shapes = {placeholder_node(2, kTitle, frame(0, 0, 0, 0))};
  package.slides = {one, two};
  return package;
}

inline const std::string kS1 = "slide:0:256";
inline const std::string kS2 = "slide:1:257";
inline std::string shape_of(const std::string& slide, int k) { return slide + ":shape:" + std::to_string(k); }


}  // namespace vmq::edit::testing
