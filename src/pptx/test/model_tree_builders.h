// Builders of shape-tree records for the model tests: one of every node
// kind with the optional parts filled, so round trips cover every key.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "pptx/model/tree/shape_node.h"

namespace vmq::pptx::testing {

inline ShapeHeader make_header(uint32_t id, std::string name) {
  ShapeHeader h;
  h.id = id;
  h.name = std::move(name);
  h.transform = ShapeTransform{914400, 457200, 1828800, 914400, 0, false, false, {}, {}, {}, {}};
  return h;
}

inline TextBody make_text(const std::string& text) {
  TextBody body;
  body.paragraphs.emplace_back();
  body.paragraphs.back().runs.emplace_back();
  body.paragraphs.back().runs.back().text = text;
  return body;
}

inline drawingml::ColorValue rgb(const std::string& hex) {
  drawingml::ColorValue c;
  c.rgb = hex;
  return c;
}

inline drawingml::ShapeFill solid(const std::string& hex) {
  drawingml::ShapeFill f;
  f.type = "solid";
  f.color = rgb(hex);
  return f;
}

inline drawingml::ShapeOutline line(double width, const std::string& hex) {
  drawingml::ShapeOutline o;
  o.width = width;
  o.color = rgb(hex);
  return o;
}

inline Shape make_preset_shape(uint32_t id) {
  Shape s;
  s.header = make_header(id, "Title " + std::to_string(id));
  s.header.description = "alt \"text\"\n";
  s.header.placeholder = Placeholder{"title", 0, std::nullopt, std::nullopt};
  s.geometry = "roundRect";
  s.adjust_values = {{"adj2", 0.25}, {"adj10", 0.5}, {"adj1", 1.0}};
  s.fill = solid("FF0000");
  s.outline = line(12700, "00FF00");
  drawingml::ShapeStyle style;
  style.fill = drawingml::StyleReference{2, rgb("123456")};
  s.style = style;
  drawingml::ShapeEffects effects;
  effects.outer_shadow.emplace();
  effects.outer_shadow->blur_radius = 38100;
  s.effects = effects;
  PictureFill pf;
  pf.relationship_id = "rId7";
  pf.media_part_path = "ppt/media/image2.png";
  pf.crop = PictureCrop{0, 0, 0, 5000};
  pf.tile = PictureTile{1.0, 0.5};
  s.picture_fill = pf;
  s.text = make_text("Hello");
  return s;
}

inline Shape make_custom_shape(uint32_t id) {
  Shape s;
  s.header = make_header(id, "Freeform");
  s.geometry = "custom";
  s.has_preset_geometry = false;
  CustomGeometryPath path;
  path.commands = {{drawingml::PathMove{0, 0}},
                   {drawingml::PathLine{1, 0.5}},
                   {drawingml::PathQuad{0.5, 1, 0, 1}},
                   {drawingml::PathCubic{0, 0.75, 0.25, 0.5, 0, 0}},
                   {drawingml::PathClose{}}};
  path.no_stroke = true;
  s.paths = {path, CustomGeometryPath{}};
  return s;
}

inline Picture make_picture(uint32_t id) {
  Picture p;
  p.header = make_header(id, "Picture " + std::to_string(id));
  p.header.hidden = true;
  p.relationship_id = "rId2";
  p.media_part_path = "ppt/media/image1.png";
  p.crop = PictureCrop{-5000, 0, 120000, 250};
  p.effects = {drawingml::BlipEffect{drawingml::GrayscaleEffect{}},
               drawingml::BlipEffect{drawingml::AlphaEffect{0.5}},
               drawingml::BlipEffect{drawingml::ColorChangeEffect{rgb("FFFFFF"), rgb("000000"), false}}};
  p.geometry = "ellipse";
  p.adjust_values = {{"adj", 0.5}};
  p.outline = line(25400, "0000FF");
  return p;
}

inline Table make_table() {
  Table t;
  t.grid = {1828800, 914400, -1};
  t.properties.first_row = true;
  t.properties.band_row = true;
  t.properties.style_id = "{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}";
  TableRow header;
  header.height = 370840;
  header.cells.resize(2);
  header.cells[0].text = make_text("spans two");
  header.cells[0].grid_span = 2;
  header.cells[0].fill = solid("DDDDDD");
  header.cells[0].borders.top = line(12700, "000000");
  header.cells[0].borders.left = drawingml::ShapeOutline{};
  header.cells[1].text = make_text("");
  header.cells[1].merged = true;
  TableRow body;
  body.cells.resize(2);
  body.cells[0].text = make_text("a");
  body.cells[0].row_span = 0;
  body.cells[1].text = make_text("b");
  t.rows = {header, body};
  return t;
}

inline GraphicFrame make_frame(uint32_t id, GraphicFrameData data) {
  GraphicFrame f;
  f.header = make_header(id, "Frame " + std::to_string(id));
  f.data = std::move(data);
  return f;
}

inline GroupShape make_group(uint32_t id, std::vector<ShapeNode> children) {
  GroupShape g;
  g.header = make_header(id, "Group " + std::to_string(id));
  g.header.transform.child_x = 0;
  g.header.transform.child_y = 0;
  g.header.transform.child_width = 100;
  g.header.transform.child_height = -100;
  g.header.transform.rotation_deg = 90;
  g.header.transform.flip_h = true;
  g.children = std::move(children);
  return g;
}

// A slide's tree with every node kind, nested groups and all frame types.
inline std::vector<ShapeNode> make_slide_tree() {
  UnknownGraphic ole;
  ole.uri = "http://schemas.openxmlformats.org/presentationml/2006/ole";
  ole.picture = make_picture(40);
  std::vector<ShapeNode> inner = {make_picture(31), make_frame(32, make_table())};
  std::vector<ShapeNode> middle = {make_custom_shape(21), make_group(22, std::move(inner)), make_group(23, {})};
  return {
      make_preset_shape(2),
      make_group(20, std::move(middle)),
      make_frame(50, ChartReference{"rId3", "ppt/charts/chart1.xml"}),
      make_frame(51, ChartReference{"rId4", std::nullopt}),
      make_frame(52, DiagramReference{{"rId5", "rId6", "rId7", "rId8"}, "ppt/diagrams/drawing1.xml"}),
      make_frame(53, std::move(ole)),
      make_frame(54, UnknownGraphic{}),
  };
}

}  // namespace vmq::pptx::testing
