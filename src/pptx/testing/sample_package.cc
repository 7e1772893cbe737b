/*
 * Builds a PptxPackage directly as model values, without reading a file. Small helpers make
 * colours, fills, headers and text; larger ones combine them into shape trees and then into parts,
 * which make_sample_package() gathers. Parts refer to one another by path strings and relationship
 * ids that are repeated across functions, so a change to one has to be carried to the others. Many
 * values are edge cases for a text writer: quotes, control characters, negative zero, empty lists
 * and bare defaults. make_large_package() grows the sample with generated media and slides until
 * its estimated JSON size reaches a target. The values are fixed, so repeated calls build equal
 * packages.
 */
#include "pptx/testing/sample_package.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pptx/model/package/pptx_package_json.h"
#include "pptx/model/package/slide_json.h"

namespace vmq::pptx::testing {
namespace {

namespace dm = vmq::drawingml;

// ---- small pieces -------------------------------------------------------------

dm::ColorValue rgb(std::string hex) {
  dm::ColorValue c;
  c.rgb = std::move(hex);
  return c;
}

// Theme colours made here carry luminance and alpha adjustments, while rgb() sets only the hex
// value, so the two helpers cover both forms.
dm::ColorValue scheme_color(std::string slot) {
  dm::ColorValue c;
  c.theme_color = std::move(slot);
  c.luminance_modulation = 0.75;
  c.luminance_offset = 0.25;
  c.alpha = 0.5;
  return c;
}

dm::ShapeFill solid(dm::ColorValue color) {
  dm::ShapeFill f;
  f.type = "solid";
  f.color = std::move(color);
  return f;
}

// Stop positions run from 0 to 100000, in thousandths of a percent. The first stop uses phClr, the
// placeholder colour that a theme style fills in from whatever refers to it.
dm::ShapeFill gradient() {
  dm::ShapeFill f;
  f.type = "gradient";
  dm::GradientFill g;
  g.type = "linear";
  g.angle = 90.0;
  g.stops = {dm::GradientStop{0, scheme_color("phClr")}, dm::GradientStop{100000, rgb("FFFFFF")}};
  f.gradient = std::move(g);
  return f;
}

// Callers pass widths in EMU, where 12700 is one point.
dm::ShapeOutline outline(double width, dm::ColorValue color) {
  dm::ShapeOutline o;
  o.width = width;
  o.color = std::move(color);
  return o;
}

// The crop mixes positive, zero and negative edges on purpose of coverage, and the fill rectangle
// is set explicitly to zeros.
PictureFill picture_fill(std::string relationship_id, std::string media) {
  PictureFill p;
  p.relationship_id = std::move(relationship_id);
  p.media_part_path = std::move(media);
  p.crop = PictureCrop{1000, 0, -2000, 500};
  p.fill_rect = PictureCrop{0, 0, 0, 0};
  p.tile = PictureTile{0.5, 2.0};
  return p;
}

// The size is fixed at 2743200 by 914400 EMU, 3 by 1 inches. Callers adjust the returned header
// for what it leaves out, such as rotation, a placeholder or a group's child box.
ShapeHeader header(uint32_t id, std::string name, int64_t x, int64_t y) {
  ShapeHeader h;
  h.id = id;
  h.name = std::move(name);
  h.transform.x = x;
  h.transform.y = y;
  h.transform.width = 2743200;
  h.transform.height = 914400;
  return h;
}

TextRun run(std::string text) {
  TextRun r;
  r.text = std::move(text);
  return r;
}

// Two paragraphs: formatted runs, a field, a line break and an empty one.
TextBody rich_text(const std::string& first_words) {
  TextBody body;
  body.anchor = "ctr";
  body.wrap = true;
  body.autofit = TextAutofit{AutofitNormal{0.9, 0.1}};
  body.inset_left = 91440;
  TextParagraph first;
  first.properties.alignment = "l";
  first.properties.bullet = Bullet{BulletCharacter{"\xE2\x80\xA2"}};
  first.properties.line_spacing = LineSpacing{LineSpacingPercent{1.2}};
  TextRun bold = run(first_words);
  bold.properties.bold = true;
  bold.properties.font_size_pt = 28.0;
  bold.properties.color = scheme_color("accent1");
  // "+mj-lt" stands for the theme's major Latin font, which themes() sets to Calibri Light.
  bold.properties.font_family = "+mj-lt";
  // Quotes, a two-byte UTF-8 character, a tab and the control character U+0001 in one run, each a
  // separate case for string escaping. A hex escape takes in as many hex digits as follow it, so
  // putting a letter from a to f straight after \xA9 would change the byte.
  TextRun linked = run(" \"quoted\" caf\xC3\xA9\ttab \x01");
  // The id of the external hyperlink that relationships() gives slide 1.
  linked.properties.hyperlink_relationship_id = "rId9";
  linked.properties.underline = "sng";
  linked.properties.caps = TextCaps::Small;
  // A break is a run of its own: its text is a newline and the flag is what marks it as a break.
  TextRun line_break = run("\n");
  line_break.line_break = true;
  // A field keeps its last shown text, here "3", next to the type that says how to compute it.
  TextRun field = run("3");
  field.field_id = "{B6F15528-21DE-4FAA-801E-634DDDAF4B2B}";
  field.field_type = "slidenum";
  first.runs = {bold, linked, line_break, field};
  TextParagraph second;
  second.properties.level = 1;
  second.properties.bullet = Bullet{BulletAutoNumber{"romanUcParenR", 3, true}};
  second.runs = {run("second paragraph")};
  // The end properties have to be given a value before the language can be set through the arrow.
  second.end_properties = RunProperties{};
  second.end_properties->language = "en-GB";
  body.paragraphs = {first, second, TextParagraph{}};
  return body;
}

// Makes a model Shape, unlike the function of the same name in deck_builder.cc, which returns
// markup.
Shape text_shape(uint32_t id, std::string name, const std::string& words) {
  Shape s;
  s.header = header(id, std::move(name), 457200, 274638);
  s.geometry = "rect";
  s.fill = solid(rgb("F2F2F2"));
  s.outline = outline(12700, rgb("404040"));
  s.text = rich_text(words);
  return s;
}

// The type is used for the name, the placeholder and the prompt, so it is copied and not moved:
// "title" gives "title placeholder" and "Click to edit title".
Shape placeholder_shape(uint32_t id, std::string type, uint32_t index) {
  Shape s;
  s.header = header(id, type + " placeholder", 838200, 365125);
  s.header.placeholder = Placeholder{type, index, std::nullopt, std::nullopt};
  s.geometry = "rect";
  s.text = TextBody{};
  s.text->paragraphs.emplace_back();
  s.text->paragraphs.back().runs = {run("Click to edit " + type)};
  return s;
}

// Puts the less common shape properties on one shape: rotation, a flip, a path, style references,
// adjust values, and both a gradient and a picture fill. The "custom" geometry and the cleared
// preset flag belong together.
Shape custom_shape(uint32_t id) {
  Shape s;
  s.header = header(id, "Freeform", 0, 0);
  s.header.transform.rotation_deg = 45.5;
  s.header.transform.flip_v = true;
  s.geometry = "custom";
  s.has_preset_geometry = false;
  CustomGeometryPath path;
  // One command of each kind used here, with coordinates as fractions between 0 and 1.
  path.commands = {{dm::PathMove{0, 0}}, {dm::PathLine{1, 0.5}}, {dm::PathCubic{0, 0.75, 0.25, 0.5, 0, 0}},
                   {dm::PathClose{}}};
  s.paths = {path};
  dm::ShapeStyle style;
  style.fill = dm::StyleReference{2, scheme_color("accent2")};
  // A style reference without a colour, next to the fill reference, which has one.
  style.line = dm::StyleReference{1, std::nullopt};
  style.font_color = rgb("000000");
  s.style = style;
  s.adjust_values = {{"adj1", 0.25}, {"adj2", 0.5}};
  s.fill = gradient();
  s.picture_fill = picture_fill("rId4", "ppt/media/image2.png");
  return s;
}

Picture picture(uint32_t id, std::string media) {
  Picture p;
  p.header = header(id, "Picture " + std::to_string(id), 100, 200);
  p.header.description = "a \"described\" picture\n";
  // Fixed to the id that relationships() gives image1.png on slide 1, which is also the media path
  // that callers in this file pass.
  p.relationship_id = "rId2";
  p.media_part_path = std::move(media);
  // Edges below zero and above 100000 go past the picture's bounds; in thousandths of a percent,
  // -5000 is -5% and 120000 is 120%.
  p.crop = PictureCrop{-5000, 0, 120000, 250};
  p.effects = {dm::BlipEffect{dm::GrayscaleEffect{}}, dm::BlipEffect{dm::AlphaEffect{0.5}}};
  p.geometry = "ellipse";
  p.outline = outline(25400, rgb("0000FF"));
  return p;
}

// Two columns of 2 and 1 inches. The style id has to match the one in table_styles().
Table table() {
  Table t;
  t.grid = {1828800, 914400};
  t.properties.first_row = true;
  t.properties.band_row = true;
  t.properties.style_id = "{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}";
  TableRow top;
  top.height = 370840;
  top.cells.resize(2);
  top.cells[0].text.paragraphs = {TextParagraph{}};
  top.cells[0].text.paragraphs[0].runs = {run("spans two")};
  // The first cell covers both columns, and the covered cell stays in the row marked as merged, so
  // both rows keep as many cells as the grid has columns.
  top.cells[0].grid_span = 2;
  top.cells[0].fill = solid(rgb("DDDDDD"));
  top.cells[0].borders.top = outline(12700, rgb("000000"));
  top.cells[1].merged = true;
  TableRow body;
  body.cells.resize(2);
  body.cells[0].text.paragraphs = {TextParagraph{}};
  body.cells[0].text.paragraphs[0].runs = {run("a")};
  body.cells[1].text.paragraphs = {TextParagraph{}};
  body.cells[1].text.paragraphs[0].runs = {run("b")};
  t.rows = {top, body};
  return t;
}

GraphicFrame frame(uint32_t id, GraphicFrameData data) {
  GraphicFrame f;
  f.header = header(id, "Frame " + std::to_string(id), 3000000, 2000000);
  f.data = std::move(data);
  return f;
}

// The child box is 100 by 100 while the header makes the group 2743200 by 914400, so one child
// unit stands for 27432 EMU across and 9144 down.
GroupShape group(uint32_t id, std::vector<ShapeNode> children) {
  GroupShape g;
  g.header = header(id, "Group " + std::to_string(id), 10, 20);
  g.header.transform.child_x = 0;
  g.header.transform.child_y = 0;
  g.header.transform.child_width = 100;
  g.header.transform.child_height = 100;
  g.children = std::move(children);
  return g;
}

// Every node kind, two levels of groups and all four frame payloads.
std::vector<ShapeNode> full_tree() {
  UnknownGraphic ole;
  ole.uri = "http://schemas.openxmlformats.org/presentationml/2006/ole";
  // The embedded object carries a picture to show in its place, which makes it a node with another
  // picture inside.
  ole.picture = picture(60, "ppt/media/image1.png");
  std::vector<ShapeNode> inner = {picture(31, "ppt/media/image1.png"), custom_shape(32)};
  // Group 20 holds a text shape, group 22 with a picture and a freeform, and group 23 with no
  // children.
  std::vector<ShapeNode> outer = {text_shape(21, "Grouped text", "inside"), group(22, std::move(inner)),
                                  group(23, {})};
  // Shape ids are distinct over the whole tree, nested ones included. The chart and diagram paths
  // name the first entries of charts() and diagram_drawings(), and the last frame is an unknown
  // graphic with nothing set.
  return {
      text_shape(2, "Title 1", "Sample deck"),
      group(20, std::move(outer)),
      frame(40, table()),
      frame(41, ChartReference{"rId3", "ppt/charts/chart1.xml"}),
      frame(42, DiagramReference{{"rId5", "rId6", "rId7", "rId8"}, "ppt/diagrams/drawing1.xml"}),
      frame(43, std::move(ole)),
      frame(44, UnknownGraphic{}),
  };
}

ColorMap color_map(std::initializer_list<std::pair<const char*, const char*>> entries) {
  ColorMap map;
  for (const auto& [key, value] : entries) map.set(key, value);
  return map;
}

// A complete map of twelve names. The overrides elsewhere in this file are empty or list only the
// entries they change.
ColorMap master_color_map() {
  return color_map({{"background1", "lt1"}, {"text1", "dk1"}, {"background2", "lt2"}, {"text2", "dk2"},
                    {"accent1", "accent1"}, {"accent2", "accent2"}, {"accent3", "accent3"},
                    {"accent4", "accent4"}, {"accent5", "accent5"}, {"accent6", "accent6"},
                    {"hlink", "hlink"}, {"folHlink", "folHlink"}});
}

// Nine levels, each indented 457200 EMU further and 2 points smaller than the one before.
// levels(18) runs from 18 down to 2 points, so a first size of 16 or less would take the last
// level to zero or below.
ListStyleLevels levels(double first_size) {
  ListStyleLevels out(9);
  for (size_t i = 0; i < out.size(); ++i) {
    out[i].level = static_cast<uint32_t>(i);
    out[i].margin_left = static_cast<int64_t>(i) * 457200;
    out[i].indent = -228600;
    out[i].default_run = RunProperties{};
    out[i].default_run->font_size_pt = first_size - static_cast<double>(i) * 2;
  }
  // Only the first level turns bullets off explicitly; the others leave the bullet unset.
  out[0].bullet = Bullet{BulletNone{}};
  return out;
}

// ---- the parts ------------------------------------------------------------------

Presentation presentation(size_t slide_count) {
  Presentation p;
  p.part_path = "ppt/presentation.xml";
  p.width_emu = 12192000;
  p.height_emu = 6858000;
  p.first_slide_num = 0;
  // Slide i takes slide id 256 + i, the lowest id the format allows being 256, with relationship
  // rId(i + 10) and part number i + 1. The first is therefore 256, rId10 and slide1.xml.
  // relationships() uses the same formula and has to stay in step.
  for (size_t i = 0; i < slide_count; ++i) {
    std::string n = std::to_string(i + 1);
    p.slides.push_back(SlideReference{static_cast<uint32_t>(256 + i), "rId" + std::to_string(i + 10),
                                      "ppt/slides/slide" + n + ".xml"});
  }
  p.master_part_paths = {"ppt/slideMasters/slideMaster1.xml"};
  p.default_text_style = levels(18);
  p.default_text_paragraph = ParagraphProperties{};
  p.default_text_paragraph->alignment = "l";
  return p;
}

// Three slides from full to bare: the first holds the whole tree and notes, the second is hidden
// and has a picture background, and the third has only its path.
std::vector<Slide> slides() {
  Slide first;
  first.part_path = "ppt/slides/slide1.xml";
  first.name = "Opening";
  first.layout_part_path = "ppt/slideLayouts/slideLayout1.xml";
  first.background.fill = solid(rgb("FFFFFF"));
  first.shapes = full_tree();
  first.color_map_override = ColorMap{};
  first.notes = "Speaker notes\nsecond line \"quoted\"";
  first.hidden = false;

  Slide second;
  second.part_path = "ppt/slides/slide2.xml";
  second.layout_part_path = "ppt/slideLayouts/slideLayout2.xml";
  second.show_master_shapes = false;
  // This background has both a picture and a theme reference, where the first slide has just a
  // fill.
  second.background.picture = picture_fill("rId2", "ppt/media/image1.png");
  second.background.reference = dm::StyleReference{1001, scheme_color("bg2")};
  second.shapes = {text_shape(2, "Only text", "Second slide"), custom_shape(3)};
  // Swaps light and dark for this slide compared with the master's map, where background1 is lt1
  // and text1 is dk1.
  second.color_map_override = color_map({{"background1", "dk1"}, {"text1", "lt1"}});
  second.hidden = true;

  Slide third;  // as little as a slide can be
  third.part_path = "ppt/slides/slide3.xml";
  return {first, second, third};
}

// Both layouts name the single master, and masters() lists both in return; the two directions have
// to agree. The second has an empty name and no shapes.
std::vector<SlideLayout> layouts() {
  SlideLayout title;
  title.part_path = "ppt/slideLayouts/slideLayout1.xml";
  title.name = "Title Slide";
  title.layout_type = "title";
  title.master_part_path = "ppt/slideMasters/slideMaster1.xml";
  title.background.reference = dm::StyleReference{1002, scheme_color("bg1")};
  title.shapes = {placeholder_shape(2, "ctrTitle", 0), placeholder_shape(3, "subTitle", 1)};
  title.color_map_override = ColorMap{};

  SlideLayout blank;
  blank.part_path = "ppt/slideLayouts/slideLayout2.xml";
  blank.name = "";
  blank.master_part_path = "ppt/slideMasters/slideMaster1.xml";
  blank.show_master_shapes = false;
  blank.background.fill = gradient();
  blank.color_map_override = color_map({{"text1", "dk2"}});
  return {title, blank};
}

std::vector<SlideMaster> masters() {
  SlideMaster m;
  m.part_path = "ppt/slideMasters/slideMaster1.xml";
  m.name = "Office Master";
  m.theme_part_path = "ppt/theme/theme1.xml";
  m.layout_part_paths = {"ppt/slideLayouts/slideLayout1.xml", "ppt/slideLayouts/slideLayout2.xml"};
  m.background.reference = dm::StyleReference{1001, scheme_color("bg1")};
  m.shapes = {placeholder_shape(2, "title", 0), placeholder_shape(3, "body", 1)};
  m.text_styles.title = levels(44);
  m.text_styles.body = levels(28);
  // One level only, against nine in the title and body styles.
  m.text_styles.other = {ParagraphProperties{}};
  m.color_map = master_color_map();
  return {m};
}

ThemeFont theme_font(std::string latin) {
  ThemeFont f;
  f.latin = std::move(latin);
  f.ea = "";
  f.cs = "";
  f.fonts.set("Jpan", "\xE6\xB8\xB8\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF");
  f.fonts.set("Arab", "Times New Roman");
  f.fonts.set("Hebr", "Times New Roman");
  return f;
}

std::vector<ThemePart> themes() {
  ThemePart part;
  part.part_path = "ppt/theme/theme1.xml";
  part.theme.name = "Office Theme";
  // Colours go by position, in the order dk1, lt1, dk2, lt2, the six accents, hyperlink and
  // followed hyperlink.
  part.theme.color_scheme.slots = {"000000", "FFFFFF", "44546A", "E7E6E6", "4472C4", "ED7D31",
                                   "A5A5A5", "FFC000", "5B9BD5", "70AD47", "0563C1", "954F72"};
  part.theme.font_scheme.major_font = theme_font("Calibri Light");
  part.theme.font_scheme.minor_font = theme_font("Calibri");
  part.theme.color_map = color_map({{"background1", "lt1"}, {"text1", "dk1"}});
  // An absent entry keeps the place of a style the model cannot hold.
  part.format_scheme.fills = {solid(scheme_color("phClr")), std::nullopt, gradient()};
  part.format_scheme.lines = {outline(6350, scheme_color("phClr")), std::nullopt, outline(19050, rgb("000000"))};
  dm::ShapeFill picture_background;
  picture_background.type = "picture";
  part.format_scheme.background_fills = {solid(scheme_color("phClr")), picture_background, gradient()};
  // Runs parallel to the background fills: the picture sits at index 1 because that fill has the
  // type "picture", and the other two places stay empty.
  part.background_pictures = {std::nullopt, picture_fill("rId1", "ppt/media/image3.jpeg"), std::nullopt};
  return {part};
}

std::vector<ChartPart> charts() {
  ChartPart with_theme;
  with_theme.part_path = "ppt/charts/chart1.xml";
  with_theme.theme_part_path = "ppt/theme/theme1.xml";
  // A reference, so the assignments below fill the chart inside the part.
  ChartSpace& chart = with_theme.chart;
  chart.chart_type = "bar";
  chart.title = "Sales \"2026\"";
  ChartSeries east;
  east.name = "East";
  east.categories = {"Q1", "Q2", ""};
  // Negative zero is there because a number writer can easily lose its sign. The values match the
  // three categories, the last of which is an empty string.
  east.values = {1.0, 2.5, -0.0};
  east.color = "#4472C4";
  chart.series = {east};
  ChartPlotGroup bars;
  bars.chart_type = "bar";
  bars.axis_ids = {"1", "2"};
  // The same series appears in the chart's flat list and in its plot group, as separate copies.
  bars.series = {east};
  chart.plot_groups = {bars};
  chart.plot_layout = ChartManualLayout{0.1, 0.1, 0.8, 0.75};
  ChartPart without_theme;
  without_theme.part_path = "ppt/charts/chart2.xml";
  without_theme.chart.chart_type = "line";
  return {with_theme, without_theme};
}

std::vector<DiagramDrawing> diagram_drawings() {
  DiagramDrawing d;
  d.part_path = "ppt/diagrams/drawing1.xml";
  d.shapes = {text_shape(3, "Diagram box", "step one"), custom_shape(4)};
  DiagramDrawing empty;
  empty.part_path = "ppt/diagrams/drawing2.xml";
  return {d, empty};
}

// A 32-bit xorshift generator, so the same size and seed give the same bytes. The multiplication
// wraps modulo 2^32. Adding 1 keeps seed 0 from starting at zero, a state the shifts could not
// leave: seed 0 starts at 1, the first round gives 270369 (0x42021), and the first byte is 0x21.
std::string byte_pattern(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (char& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<char>(x & 0xFF);
  }
  return bytes;
}

// The sizes 256, 1001, 2 and 0 leave 1, 2, 2 and 0 bytes over after groups of three, which covers
// both kinds of Base64 padding and empty content. The first part holds each byte value once.
std::vector<MediaPart> media() {
  std::string every_byte;
  for (int i = 0; i < 256; ++i) every_byte.push_back(static_cast<char>(i));
  return {
      MediaPart{"ppt/media/image1.png", "image/png", every_byte},
      MediaPart{"ppt/media/image2.png", "image/png", byte_pattern(1001, 7)},
      MediaPart{"ppt/media/image3.jpeg", "image/jpeg", byte_pattern(2, 9)},
      MediaPart{"ppt/media/empty.bin", "application/octet-stream", ""},
  };
}

dm::TableStyleList table_styles() {
  dm::TableStyleList list;
  // The same id appears here, on the style below and in table(), so the sample table resolves to
  // this style.
  list.default_style_id = "{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}";
  dm::TableStyle style;
  style.style_id = "{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}";
  style.style_name = "Medium Style 2 - Accent 1";
  dm::TableStylePart whole;
  whole.text.color = scheme_color("dk1");
  whole.cell.fill = solid(scheme_color("accent1"));
  whole.cell.borders.left = dm::TableCellBorder{outline(12700, scheme_color("lt1"))};
  // A border that is set but holds no outline, unlike the left one.
  whole.cell.borders.inside_vertical = dm::TableCellBorder{std::monostate{}};
  style.whole_table = whole;
  dm::TableStylePart first_row;
  first_row.text.bold = true;
  style.first_row = first_row;
  list.styles = {style};
  return list;
}

// The author ids are what comments() refers to: "0" for the legacy comment and the braced id for
// the thread and its reply.
std::vector<CommentAuthor> comment_authors() {
  CommentAuthor legacy;
  legacy.id = "0";
  legacy.name = "Ada \"Reviewer\"";
  legacy.initials = "AR";
  legacy.last_index = 2;
  legacy.color_index = 0;
  CommentAuthor modern;
  modern.id = "{7D3F1B2A-1111-4C2B-9D6E-000000000001}";
  modern.name = "Grace";
  modern.user_id = "grace@example.com";
  modern.provider_id = "AD";
  return {legacy, modern};
}

std::vector<Comment> comments() {
  Comment legacy;
  legacy.id = "0:1";
  legacy.author_id = "0";
  legacy.slide_part_path = "ppt/slides/slide1.xml";
  legacy.text = "Check the numbers\non this slide";
  legacy.created = "2026-01-02T03:04:05.678";
  legacy.x_emu = 15875;
  legacy.y_emu = -12700;
  Comment thread;
  thread.id = "{11111111-2222-3333-4444-555555555555}";
  thread.author_id = "{7D3F1B2A-1111-4C2B-9D6E-000000000001}";
  thread.slide_part_path = "ppt/slides/slide2.xml";
  thread.text = "Threaded";
  thread.x_emu = 914400;
  thread.y_emu = 457200;
  thread.status = "resolved";
  thread.flavor = CommentFlavor::Modern;
  // The reply starts as a copy, so it keeps the thread's author, slide, position and flavour. It
  // then gets its own id and text, drops the status, and names the thread as its parent.
  Comment reply = thread;
  reply.id = "{66666666-7777-8888-9999-000000000000}";
  reply.text = "A reply";
  reply.status.reset();
  reply.parent_id = thread.id;
  return {legacy, thread, reply};
}

// Takes the target as written and the resolved path separately and does not compute one from the
// other, so callers keep them in agreement: "../media/image1.png" on a slide resolves to
// "ppt/media/image1.png".
Relationship internal(std::string id, std::string type, std::string target, std::string resolved) {
  return Relationship{std::move(id), "http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type,
                      std::move(target), TargetMode::Internal, std::move(resolved)};
}

// Keys are the paths of the source parts, and the empty key stands for the package itself.
RelationshipMap relationships(size_t slide_count) {
  RelationshipMap map;
  map[""] = {internal("rId1", "officeDocument", "ppt/presentation.xml", "ppt/presentation.xml")};
  // The reference is last used in the loop below, before more keys are added to the map.
  std::vector<Relationship>& presentation = map["ppt/presentation.xml"];
  presentation.push_back(
      internal("rId1", "slideMaster", "slideMasters/slideMaster1.xml", "ppt/slideMasters/slideMaster1.xml"));
  for (size_t i = 0; i < slide_count; ++i) {
    std::string n = std::to_string(i + 1);
    presentation.push_back(
        internal("rId" + std::to_string(i + 10), "slide", "slides/slide" + n + ".xml", "ppt/slides/slide" + n + ".xml"));
  }
  // The hyperlink is external and so has no resolved path. Slide 2 has a key with an empty list,
  // while slide 3 has no key at all.
  map["ppt/slides/slide1.xml"] = {
      internal("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml", "ppt/slideLayouts/slideLayout1.xml"),
      internal("rId2", "image", "../media/image1.png", "ppt/media/image1.png"),
      Relationship{"rId9", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink",
                   "https://example.com/?a=1&b=\"2\"", TargetMode::External, std::nullopt},
  };
  map["ppt/slides/slide2.xml"] = {};
  return map;
}

}  // namespace

PptxPackage make_sample_package() {
  PptxPackage p;
  // Slides are made first because their count sizes the presentation's slide list. The
  // relationships further down take the count from the package, as this vector has been moved from
  // by then.
  std::vector<Slide> deck_slides = slides();
  p.presentation = presentation(deck_slides.size());
  p.slides = std::move(deck_slides);
  p.layouts = layouts();
  p.masters = masters();
  p.themes = themes();
  p.charts = charts();
  p.diagram_drawings = diagram_drawings();
  p.media = media();
  p.table_styles = table_styles();
  p.comment_authors = comment_authors();
  p.comments = comments();
  p.comment_flavor = CommentFlavor::Modern;
  p.relationships = relationships(p.slides.size());
  p.shape_elements = ShapeElementCounts::WithConnectors;
  return p;
}

// The target is approximate. The start is the sample's real JSON size, and each addition is then
// estimated, so the sample is not written out again. A small target still adds media, because that
// loop looks only at its own goal; one below 3 bytes returns the sample unchanged.
PptxPackage make_large_package(size_t target_bytes) {
  PptxPackage p = make_sample_package();
  size_t estimate = package_to_json(p).size();
  // About a third of the text as media, the rest slides of shapes and text.
  const size_t media_goal = target_bytes / 3;
  // A multiple of three, so the Base64 length is exactly 196608 / 3 * 4 = 262144 with no padding.
  constexpr size_t kMediaBytes = 192 * 1024;  // 256 KiB of Base64 each
  size_t media_text = 0;
  // With a target of 1 MiB the goal is 349525. Each round adds 262144 plus 24 for the path and 64
  // for the surrounding text, so two parts are made.
  for (uint32_t n = 1; media_text < media_goal; ++n) {
    std::string path = "ppt/media/generated" + std::to_string(n) + ".bin";
    // Reads the path's size before the next line moves the path away.
    media_text += kMediaBytes / 3 * 4 + path.size() + 64;
    p.media.push_back(MediaPart{std::move(path), "application/octet-stream", byte_pattern(kMediaBytes, n)});
  }
  estimate += media_text;

  std::string slide_text;
  // Numbering goes on after the sample's slides, so the first generated slide is 4. The size is
  // checked between slides, so the last one may pass the target.
  for (uint32_t n = static_cast<uint32_t>(p.slides.size()) + 1; estimate < target_bytes; ++n) {
    Slide slide;
    slide.part_path = "ppt/slides/slide" + std::to_string(n) + ".xml";
    slide.name = "Generated " + std::to_string(n);
    slide.layout_part_path = "ppt/slideLayouts/slideLayout" + std::to_string(n % 2 + 1) + ".xml";
    for (uint32_t k = 0; k < 12; ++k) {
      // Steps of three leave room for a text shape, a picture and a group in each round: k = 4
      // gives 14, 15 and 16. The last round ends at 37, well below the group children, which start
      // at 102.
      uint32_t id = k * 3 + 2;
      slide.shapes.emplace_back(text_shape(id, "Text " + std::to_string(id), "Point " + std::to_string(n * 100 + k)));
      // Pictures come at k = 0, 4 and 8, and groups at k = 0 and 6.
      if (k % 4 == 0) slide.shapes.emplace_back(picture(id + 1, "ppt/media/image1.png"));
      if (k % 6 == 0) slide.shapes.emplace_back(group(id + 2, {custom_shape(id + 100), frame(id + 101, table())}));
    }
    slide.notes = "Notes of slide " + std::to_string(n);
    // The buffer is reused from slide to slide, so it is emptied first to measure this slide
    // alone. The extra 1 allows for a separator.
    slide_text.clear();
    write_slide(slide, slide_text);
    estimate += slide_text.size() + 1;
    // Continues the numbering of presentation() with n counted from 1: slide 4 gets rId13 and
    // slide id 259. The relationship and the slide reference have to carry the same id.
    std::string relationship_id = "rId" + std::to_string(n + 9);
    p.relationships["ppt/presentation.xml"].push_back(internal(
        relationship_id, "slide", "slides/slide" + std::to_string(n) + ".xml", slide.part_path));
    p.presentation.slides.push_back(SlideReference{255 + n, std::move(relationship_id), slide.part_path});
    // Has to come last, since the two entries above still read the slide's path.
    p.slides.push_back(std::move(slide));
  }
  return p;
}

}  // namespace vmq::pptx::testing
