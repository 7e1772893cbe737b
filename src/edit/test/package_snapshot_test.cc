// The opening snapshot worked out from the package alone agrees with the one
// read back from the bootstrapped document on packages built to sit at the
// edges of every check either path makes, and on seeded mutants of small
// corpus decks. Each case also pins its outcome, so that it keeps testing
// the edge it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "edit/test/corpus_decks.h"
#include "edit/test/package_snapshot_check.h"
#include "pptx/load/package_loader.h"

namespace vmq::edit {
namespace {

using testing::header;
using testing::paragraph;
using testing::small_package;
using testing::text_shape;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
// Ten to the fifteenth lies below 2^53, about 9.007e15, so a double holds each whole number up to
// this limit exactly.
constexpr int64_t kLimit = 1000000000000000;  // the largest magnitude a stored whole number may have

// Both paths agree, and the package path gives `outcome`: empty for a
// snapshot (whose slides are package_slide_ids), else a text its error
// contains.
void expect_agreement(const pptx::PptxPackage& package, const std::string& outcome) {
  // Agreement is checked on its own, so a case whose two paths agree on the wrong result passes
  // here and is caught by the outcome checks below.
  EXPECT_TRUE(testing::same_opening_snapshot(package));
  auto direct = snapshot_of_package(package);
  // Empty when the package path gives a snapshot. A case that expects an error but gets a snapshot
  // therefore searches an empty string, finds nothing and fails.
  const std::string got = direct.ok() ? std::string() : direct.error().text;
  if (!outcome.empty()) {
    EXPECT_NE(got.find(outcome), std::string::npos) << got;
    return;
  }
  // Comparing the text with "" rather than testing ok() makes a failure print the error that came
  // back.
  EXPECT_EQ(got, "");
  // EXPECT_EQ does not leave the function, so this return keeps the loop below from dereferencing
  // a result that holds an error.
  if (!direct.ok()) return;
  std::vector<std::string> ids;
  for (const auto& slide : direct->slides) ids.push_back(slide.id);
  // Vector equality compares order as well as content, so the ids must come in the same sequence
  // from both functions.
  EXPECT_EQ(ids, package_slide_ids(package));
}

// Parts of small_package, by what they are.
pptx::Shape& title(pptx::PptxPackage& p) { return std::get<pptx::Shape>(p.slides[0].shapes[0]); }
// These accessors return references into the package, so a case edits it in place. The indices are
// fixed to the layout of small_package, and std::get throws when the node there is of another
// type. Changing the order of shapes in small_package means changing these with it.
pptx::Picture& picture(pptx::PptxPackage& p) { return std::get<pptx::Picture>(p.slides[0].shapes[1]); }
pptx::GraphicFrame& table_frame(pptx::PptxPackage& p) { return std::get<pptx::GraphicFrame>(p.slides[0].shapes[2]); }
pptx::Table& table(pptx::PptxPackage& p) { return std::get<pptx::Table>(table_frame(p).data); }
pptx::GroupShape& outer_group(pptx::PptxPackage& p) { return std::get<pptx::GroupShape>(p.slides[0].shapes[3]); }
// Returned as the variant node, not as a Shape, so callers that need the shape's own members still
// go through std::get.
pptx::ShapeNode& inner_text(pptx::PptxPackage& p) { return outer_group(p).children[0]; }
pptx::GraphicFrame& chart_frame(pptx::PptxPackage& p) { return std::get<pptx::GraphicFrame>(p.slides[1].shapes[0]); }
// Assumes that the title still has a text body with a first paragraph; neither is checked. A case
// that clears the paragraphs must do so after its last use of this.
std::vector<pptx::TextRun>& title_runs(pptx::PptxPackage& p) { return title(p).text->paragraphs[0].runs; }

// A top-level group over a chain of groups: `levels` nodes from the top
// down to the text shape at the bottom.
pptx::ShapeNode nested_groups(size_t levels) {
  // The text shape counts as the first level, so the loop adds levels - 1 groups: 128 levels are
  // 127 groups around one shape, and 1 level is the bare shape.
  pptx::ShapeNode node = text_shape(1000, {paragraph({"deep"})});
  for (size_t i = 1; i < levels; ++i) {
    pptx::GroupShape group;
    group.header = header(static_cast<uint32_t>(1000 + i), "Level " + std::to_string(i));
    // The chain built so far moves into the new group before the group takes its place in node.
    // The other order would overwrite the chain before it was stored.
    group.children.push_back(std::move(node));
    node = std::move(group);
  }
  return node;
}

// `length` comments on slide 1, each replying to the one before.
std::vector<pptx::Comment> reply_chain(size_t length) {
  std::vector<pptx::Comment> chain;
  for (size_t i = 0; i < length; ++i) {
    std::optional<std::string> parent;
    // Comment r0 has no parent, r1 names r0, r2 names r1 and so on, so a chain of n comments has n
    // - 1 reply links.
    if (i > 0) parent = "r" + std::to_string(i - 1);
    chain.push_back(testing::comment_on("r" + std::to_string(i), "ppt/slides/slide1.xml", {}, parent));
  }
  return chain;
}

// A colour given by theme name alone, with an optional alpha. A NaN alpha is how cases place a
// non-finite number inside a colour.
drawingml::ColorValue theme_color(std::string name, std::optional<double> alpha = {}) {
  drawingml::ColorValue color;
  color.theme_color = std::move(name);
  color.alpha = alpha;
  return color;
}

// A layout holding a title placeholder whose frame the slide's title takes
// when it has no size of its own.
void add_title_layout(pptx::PptxPackage& p, double rotation) {
  pptx::SlideLayout layout;
  layout.part_path = "ppt/slideLayouts/slideLayout1.xml";
  pptx::Shape placeholder = std::get<pptx::Shape>(text_shape(2, {}));
  placeholder.header.placeholder = pptx::Placeholder{"title", std::nullopt, std::nullopt, std::nullopt};
  placeholder.header.transform.rotation_deg = rotation;
  // A width that stands out, so that a frame taken from the layout can be told from the title's
  // own, which is set to 0 at the end.
  placeholder.header.transform.width = 777;
  layout.shapes.push_back(std::move(placeholder));
  p.layouts.push_back(std::move(layout));
  title(p).header.transform.width = 0;
}

// Two masters on two themes, a layout on each; slide 1 uses the second. A
// shape there coloured by theme on its fill, outline and runs tells which
// theme each was resolved with.
void add_two_themes(pptx::PptxPackage& p) {
  for (int n : {1, 2}) {
    const std::string suffix = std::to_string(n);
    pptx::ThemePart theme;
    theme.part_path = "ppt/theme/theme" + suffix + ".xml";
    // Every slot carries the theme's digit: 111111 in theme 1 and 222222 in theme 2. A colour
    // resolved with the wrong theme therefore differs in its digits, whichever slot it came from.
    theme.theme.color_scheme.slots.fill(std::string(6, static_cast<char>('0' + n)));
    // One slot differs from the rest of its theme: A11111 or A22222. Without it, a colour map that
    // sends tx1 here would give the same colour as the default dk1 and could not be noticed.
    theme.theme.color_scheme.slots[5] = "A" + std::string(5, static_cast<char>('0' + n));  // accent2
    p.themes.push_back(theme);
    pptx::SlideMaster master;
    master.part_path = "ppt/slideMasters/slideMaster" + suffix + ".xml";
    // The chain from slide to theme is held together by part paths: a slide names its layout, a
    // master lists that layout and names its theme. A path that does not match breaks the chain,
    // so all of them are built from the same suffix.
    master.theme_part_path = theme.part_path;
    master.layout_part_paths = {"ppt/slideLayouts/slideLayout" + suffix + ".xml"};
    // tx1 is the one name set in the map here. It lets cases tell a colour that passes through a
    // colour map from accent1, and later override that entry on the layout or the slide.
    master.color_map.set("tx1", "dk1");
    p.masters.push_back(master);
    pptx::SlideLayout layout;
    layout.part_path = master.layout_part_paths[0];
    p.layouts.push_back(layout);
  }
  p.slides[1].layout_part_path = "ppt/slideLayouts/slideLayout2.xml";
  // One paragraph with two runs, so that the story carries an accent1 run and a tx1 run, next to
  // an accent1 fill and a tx1 outline on the shape itself. Story colours and shape colours are
  // looked up differently, and this shape shows both at once.
  pptx::Shape shape = std::get<pptx::Shape>(text_shape(9, {paragraph({"one", "two"})}));
  shape.fill = drawingml::ShapeFill{"solid", theme_color("accent1"), {}};
  shape.outline = drawingml::ShapeOutline{};
  shape.outline->color = theme_color("tx1");
  shape.text->paragraphs[0].runs[0].properties.color = theme_color("accent1");
  shape.text->paragraphs[0].runs[1].properties.color = theme_color("tx1");
  // Appended at the end, so the chart stays at index 0 of this slide and chart_frame still finds
  // it.
  p.slides[1].shapes.push_back(std::move(shape));
}

// Needs at least two runs in the title's first paragraph, since both are indexed without a check.
// Passing nullopt clears a size rather than leaving it as it was.
void set_font_sizes(pptx::PptxPackage& p, std::optional<double> first, std::optional<double> second) {
  title_runs(p)[0].properties.font_size_pt = first;
  title_runs(p)[1].properties.font_size_pt = second;
}

struct Case {
  const char* name;
  // The generic lambdas in the table capture nothing, so they convert to this pointer type, with
  // auto& taken as pptx::PptxPackage&. A lambda with a capture would not convert, while a plain
  // function such as add_two_themes fits as it is.
  void (*edit)(pptx::PptxPackage&);
  const char* outcome;  // "" for a snapshot, else part of the error's text
};

// Each edit runs on a fresh small_package, so cases do not build on each other. The outcome "null"
// marks a NaN or infinity that was written to JSON as null and refused when read back; where the
// same kind of number is accepted, the outcome is "". Cases with two faults pin which one is
// reported, and so the order of the checks.
const Case kCases[] = {
    // Rotation is read as 0 unless finite.
    {"rotation NaN", [](auto& p) { title(p).header.transform.rotation_deg = kNaN; }, ""},
    {"rotation +inf", [](auto& p) { title(p).header.transform.rotation_deg = kInf; }, ""},
    {"rotation -inf on a group", [](auto& p) { outer_group(p).header.transform.rotation_deg = -kInf; }, ""},
    {"rotation -0", [](auto& p) { title(p).header.transform.rotation_deg = -0.0; }, ""},
    {"rotation huge", [](auto& p) { picture(p).header.transform.rotation_deg = 1e308; }, ""},
    {"flips", [](auto& p) { title(p).header.transform.flip_h = title(p).header.transform.flip_v = true; }, ""},

    // Geometry and adjust values: preset defaults fill in what the shape lacks.
    {"preset defaults only", [](auto& p) { title(p).adjust_values.clear(); }, ""},
    {"own value over a default", [](auto& p) { title(p).adjust_values["adj"] = 0.3; }, ""},
    {"own value beside defaults", [](auto& p) { title(p).adjust_values["zzz"] = -0.0; }, ""},
    {"huge adjust", [](auto& p) { title(p).adjust_values["adj"] = 1e308; }, ""},
    {"NaN adjust", [](auto& p) { title(p).adjust_values["adj"] = kNaN; }, "null"},
    {"infinite adjust", [](auto& p) { std::get<pptx::Shape>(inner_text(p)).adjust_values["a"] = -kInf; }, "null"},
    {"unknown preset", [](auto& p) { title(p).geometry = "noSuchPreset"; }, ""},
    {"empty geometry", [](auto& p) { title(p).geometry.clear(); }, ""},
    {"custom geometry",
     [](auto& p) {
       title(p).geometry = "custom";
       title(p).has_preset_geometry = false;
     },
     ""},
    {"picture adjusts are not stored", [](auto& p) { picture(p).adjust_values["adj"] = kNaN; }, ""},

    // Fills and outlines.
    {"fill none keeps no colour", [](auto& p) { title(p).fill->type = "none"; }, ""},
    {"fill of empty type", [](auto& p) { title(p).fill->type.clear(); }, ""},
    {"fill without colour", [](auto& p) { title(p).fill->color.reset(); }, ""},
    {"fill alpha NaN", [](auto& p) { title(p).fill->color = theme_color("accent1", kNaN); }, ""},
    {"fill of unknown theme colour", [](auto& p) { title(p).fill->color = theme_color("noSuchSlot"); }, ""},
    {"fill phClr", [](auto& p) { title(p).fill->color = theme_color("phClr", 0.5); }, ""},
    {"fill luminance infinite", [](auto& p) { title(p).fill->color->luminance_modulation = kInf; }, ""},
    {"gradient stop NaN",
     [](auto& p) {
       drawingml::GradientFill gradient;
       gradient.type = "linear";
       gradient.angle = kNaN;
       gradient.stops.push_back({kNaN, theme_color("accent2")});
       title(p).fill->gradient = gradient;
     },
     "null"},
    {"gradient fails before a bad box",
     [](auto& p) {
       // Two faults at once: the infinite gradient stop must be reported and not the oversized x.
       // The next case puts a bad box against a NaN adjust value, so together they fix the order
       // as fill gradient, box, adjust values.
       drawingml::GradientFill gradient;
       gradient.stops.push_back({kInf, {}});
       title(p).fill->gradient = gradient;
       title(p).header.transform.x = kMax;
     },
     "null"},
    {"a bad box fails before a NaN adjust",
     [](auto& p) {
       title(p).adjust_values["adj"] = kNaN;
       title(p).header.transform.x = kMax;
     },
     "invalid integer x"},
    {"the outline fails before the adjusts",
     [](auto& p) {
       // Either fault gives an error that contains "null", so the outcome alone does not say which
       // came first. The comparison of the two paths' whole error texts is what can show a
       // difference in order.
       drawingml::ShapeOutline outline;
       outline.gradient = drawingml::GradientFill{"path", kInf, {{kNaN, {}}}};
       title(p).outline = outline;
       title(p).adjust_values["adj"] = kNaN;
     },
     "null"},
    {"the first bad child fails first",
     [](auto& p) {
       // The outer group's first child is a text shape and its second a group with a shape inside.
       // Both shapes get a bad box, and x is the one expected, so children are checked in their
       // stored order, with the first child done before the second is entered.
       std::get<pptx::Shape>(inner_text(p)).header.transform.x = kMin;
       auto& inner = std::get<pptx::GroupShape>(outer_group(p).children[1]);
       std::get<pptx::Shape>(inner.children[0]).header.transform.height = kLimit + 1;
     },
     "invalid integer x"},
    {"outline width NaN",
     [](auto& p) {
       // Unlike a NaN in a gradient, a NaN outline width is accepted and the case ends in a
       // snapshot.
       drawingml::ShapeOutline outline;
       outline.width = kNaN;
       outline.color = theme_color("tx1");
       title(p).outline = outline;
     },
     ""},
    {"empty outline", [](auto& p) { picture(p).outline = drawingml::ShapeOutline{}; }, ""},
    {"picture fill none", [](auto& p) { picture(p).fill = drawingml::ShapeFill{"none", theme_color("accent1"), {}}; },
     ""},

    // Placeholders and the frames they inherit.
    {"placeholder of nothing", [](auto& p) { title(p).header.placeholder = pptx::Placeholder{}; }, ""},
    {"placeholder extremes",
     [](auto& p) { picture(p).header.placeholder = pptx::Placeholder{"", 4294967295u, "", "\xff"}; }, ""},
    {"placeholder on a group",
     [](auto& p) { outer_group(p).header.placeholder = pptx::Placeholder{"body", 1, {}, {}}; }, ""},
    {"inherited frame", [](auto& p) { add_title_layout(p, 45); }, ""},
    {"inherited frame rotated NaN", [](auto& p) { add_title_layout(p, kNaN); }, ""},
    {"no inherited frame from a layout not named",
     [](auto& p) {
       // The title has no width and a matching placeholder exists in a layout, so the slide naming
       // another layout is all that keeps the frame from being inherited.
       add_title_layout(p, 0);
       p.slides[0].layout_part_path = "ppt/slideLayouts/missing.xml";
     },
     ""},

    // Picture effects: their numbers must be finite to read back.
    {"bi-level NaN", [](auto& p) { picture(p).effects.push_back(drawingml::BiLevelEffect{kNaN}); }, "null"},
    {"alpha infinite", [](auto& p) { picture(p).effects = {drawingml::AlphaEffect{kInf}}; }, "null"},
    {"a picture's box fails before its effects",
     [](auto& p) {
       // For a picture the box comes before the effects, so the width is reported although the
       // effect would be refused too.
       picture(p).effects = {drawingml::AlphaEffect{kInf}};
       picture(p).header.transform.width = kMax;
     },
     "invalid integer width"},
    {"luminance and duotone",
     [](auto& p) {
       picture(p).effects.push_back(drawingml::LuminanceEffect{-1, 1e300});
       // A NaN alpha within an effect's colour does not refuse the effect, while a NaN that is the
       // effect's own number, as in the BiLevelEffect case, does.
       picture(p).effects.push_back(drawingml::DuotoneEffect{theme_color("accent1", kNaN), {}});
       picture(p).effects.push_back(drawingml::ColorChangeEffect{});
     },
     ""},
    {"no media", [](auto& p) { picture(p).media_part_path.reset(); }, ""},

    // Groups, tables and other graphic frames.
    {"group without children", [](auto& p) { outer_group(p).children.clear(); }, ""},
    {"127 levels", [](auto& p) { p.slides[1].shapes.push_back(nested_groups(127)); }, ""},
    {"128 levels", [](auto& p) { p.slides[1].shapes.push_back(nested_groups(128)); }, ""},
    {"129 levels", [](auto& p) { p.slides[1].shapes.push_back(nested_groups(129)); }, "shape nesting exceeds 128"},
    {"too deep on a later slide fails before a bad box",
     [](auto& p) {
       // The bad width is on the first slide and the deep nesting on the second, yet the nesting
       // is reported. Depth is thus settled for the whole deck before any box is looked at.
       title(p).header.transform.width = kMin;
       p.slides[1].shapes.push_back(nested_groups(300));
     },
     "shape nesting exceeds 128"},
    {"bad box deep in a group",
     [](auto& p) {
       // The shape sits two groups down and its height is one past the limit, so the check has to
       // reach nested shapes and not just those at the top of a slide.
       auto& inner = std::get<pptx::GroupShape>(outer_group(p).children[1]);
       std::get<pptx::Shape>(inner.children[0]).header.transform.height = kLimit + 1;
     },
     "invalid integer height"},
    {"table without rows", [](auto& p) { table(p).rows.clear(); }, ""},
    {"table rows without cells",
     [](auto& p) {
       for (auto& row : table(p).rows) row.cells.clear();
     },
     ""},
    {"table cell without paragraphs", [](auto& p) { table(p).rows[1].cells[2].text.paragraphs.clear(); }, ""},
    {"merged cells",
     [](auto& p) {
       auto& cells = table(p).rows[0].cells;
       cells[0].grid_span = 2;
       cells[0].row_span = 2;
       cells[1].merged = true;
       table(p).rows[1].cells[0].merged = true;
       // A NaN alpha, an infinite border width, a row height of kMin and an empty grid all sit in
       // the table, and the case still ends in a snapshot. The whole-number limit that a shape's
       // box must keep does not refuse a row height.
       cells[2].fill = drawingml::ShapeFill{"solid", theme_color("accent6", kNaN), {}};
       drawingml::ShapeOutline border;
       border.width = kInf;
       cells[2].borders.left = border;
       table(p).rows[1].height = kMin;
       table(p).grid.clear();
     },
     ""},
    {"table cell text invalid",
     [](auto& p) { table(p).rows[0].cells[1].text.paragraphs = {paragraph({"\xff", "\xc0\x80"})}; },
     ""},
    {"chart without part", [](auto& p) { chart_frame(p).data = pptx::ChartReference{"", std::nullopt}; }, ""},
    {"diagram", [](auto& p) { chart_frame(p).data = pptx::DiagramReference{{"rId1", ""}, "ppt/diagrams/d.xml"}; },
     ""},
    {"unknown graphic", [](auto& p) { chart_frame(p).data = pptx::UnknownGraphic{}; }, ""},
    {"preview picture effect refused after a frame's box",
     [](auto& p) {
       // The frame's own box is left valid, so the error can come only from the picture held
       // inside the graphic. A preview's effects are held to the same rule as those of a picture
       // on the slide.
       pptx::Picture preview;
       preview.effects.push_back(drawingml::BiLevelEffect{kNaN});
       chart_frame(p).data = pptx::UnknownGraphic{"urn:x", preview};
     },
     "null"},
    {"frame box fails before its payload",
     [](auto& p) {
       pptx::Picture preview;
       preview.effects.push_back(drawingml::BiLevelEffect{kNaN});
       chart_frame(p).data = pptx::UnknownGraphic{"urn:x", preview};
       // Same payload as the case before, now with a bad y as well. The box error replaces the
       // payload error, which fixes their order.
       chart_frame(p).header.transform.y = kMin;
     },
     "invalid integer y"},

    // Stories.
    {"text body without paragraphs", [](auto& p) { title(p).text->paragraphs.clear(); }, ""},
    {"paragraph without runs", [](auto& p) { title_runs(p).clear(); }, ""},
    {"only empty runs",
     [](auto& p) {
       for (auto& run : title_runs(p)) run.text.clear();
     },
     ""},
    {"invalid UTF-8",
     [](auto& p) {
       // The first run is a byte that no UTF-8 sequence contains, and the second ends in a
       // sequence cut off before its last byte. Both are repaired or dropped in some way rather
       // than refused, and the two paths must do it alike.
       title_runs(p)[0].text = "\xff";
       title_runs(p)[1].text = "ab\xe2\x82";
     },
     ""},
    {"surrogates and out-of-range code points",
     [](auto& p) { title_runs(p)[0].text = "\xed\xa0\x80\xed\xb0\x80\xf4\x90\x80\x80\xc0\x80"; }, ""},
    {"four-byte character split over runs",
     [](auto& p) {
       // Neither run is valid UTF-8 by itself, but the four bytes joined are one character. A path
       // that joined runs before decoding would read a different text from one that decoded each
       // run first.
       title_runs(p)[0].text = "\xf0\x9f";
       title_runs(p)[1].text = "\x98\x80";
     },
     ""},
    {"equal sizes share a run", [](auto& p) { set_font_sizes(p, 12, 12); }, ""},
    {"NaN sizes share a run", [](auto& p) { set_font_sizes(p, kNaN, kNaN); }, ""},
    {"NaN and infinite sizes", [](auto& p) { set_font_sizes(p, kNaN, kInf); }, ""},
    {"NaN size and none", [](auto& p) { set_font_sizes(p, kNaN, std::nullopt); }, ""},
    {"signed zero sizes", [](auto& p) { set_font_sizes(p, -0.0, 0.0); }, ""},
    {"an empty run between equals",
     [](auto& p) {
       // After the insertion the new empty run is at index 1 and the old second run at index 2, so
       // the bold flag goes to the empty run. The case asks whether a run with no text but other
       // formatting changes how its neighbours are grouped.
       title_runs(p).insert(title_runs(p).begin() + 1, pptx::TextRun{});
       title_runs(p)[1].properties.bold = true;
     },
     ""},
    {"equal sizes, one bold",
     [](auto& p) {
       set_font_sizes(p, 10, 10);
       title_runs(p)[1].properties.bold = false;
     },
     ""},
    {"spacing and baseline not finite",
     [](auto& p) {
       // The spacings are NaN in both runs, while the baselines are infinities of opposite sign.
       // NaN is not equal to itself, so comparing these raw numbers and comparing what they are
       // stored as can group the runs differently.
       title_runs(p)[0].properties.spacing_pt = kNaN;
       title_runs(p)[0].properties.baseline_pct = -kInf;
       title_runs(p)[1].properties.spacing_pt = kNaN;
       title_runs(p)[1].properties.baseline_pct = kInf;
     },
     ""},
    {"run colours",
     [](auto& p) {
       title_runs(p)[0].properties.color = theme_color("accent1");
       drawingml::ColorValue odd;
       // Not a hexadecimal colour, so there is nothing to resolve it to; the case still ends in a
       // snapshot.
       odd.rgb = "zz";
       title_runs(p)[1].properties.color = odd;
     },
     ""},
    {"caps, underline and family",
     [](auto& p) {
       title_runs(p)[0].properties.caps = pptx::TextCaps::All;
       title_runs(p)[0].properties.underline = "";
       title_runs(p)[1].properties.caps = pptx::TextCaps::None;
       title_runs(p)[1].properties.font_family = "+mn-lt";
     },
     ""},
    {"bullets",
     [](auto& p) {
       auto& paragraphs = title(p).text->paragraphs;
       paragraphs[0].properties.bullet = pptx::BulletCharacter{""};
       paragraphs[1].properties.bullet = pptx::BulletAutoNumber{"\xff", 0, true};
       paragraphs.push_back(paragraph({"none"}));
       paragraphs.back().properties.bullet = pptx::BulletNone{};
     },
     ""},
    {"levels and alignment",
     [](auto& p) {
       auto& paragraphs = title(p).text->paragraphs;
       // The largest value the 32-bit level can hold, next to a level of 8 on the second
       // paragraph. Neither is refused.
       paragraphs[0].properties.level = 4294967295u;
       paragraphs[0].properties.alignment = "";
       paragraphs[1].properties.level = 8;
       paragraphs[1].properties.alignment = "\xff";
     },
     ""},

    // Themes: stories take the theme of the slide found by its part path,
    // fills and outlines the one of the slide's own layout.
    {"two themes", add_two_themes, ""},
    {"two themes, a layout colour map",
     [](auto& p) {
       add_two_themes(p);
       // Index 1 is the second of the layouts added above, provided small_package brings none of
       // its own. Through this override tx1 means accent2, A22222 in theme 2, where the master's
       // map gives dk1, 222222.
       p.layouts[1].color_map_override = pptx::ColorMap();
       p.layouts[1].color_map_override->set("tx1", "accent2");
     },
     ""},
    {"two themes, a slide colour map",
     [](auto& p) {
       add_two_themes(p);
       p.slides[1].color_map_override = pptx::ColorMap();
       p.slides[1].color_map_override->set("tx1", "lt2");
     },
     ""},
    {"two themes, a shared part path on another layout",
     [](auto& p) {
       add_two_themes(p);
       // The slide keeps its own layout but now shares the first slide's part path. Its fill and
       // outline go by theme 2, while its runs go by the slide that a search for the path finds
       // first, so one shape can carry colours from two themes.
       p.slides[1].part_path = p.slides[0].part_path;
     },
     ""},
    {"two themes, a shared part path: the first slide's colour map counts",
     [](auto& p) {
       add_two_themes(p);
       p.slides[1].part_path = p.slides[0].part_path;
       // Both slides get a map of their own, and the two differ visibly: accent2 gives a colour
       // that starts with A, lt2 one of plain digits. A path that took the second slide's map for
       // the story would give another run colour.
       p.slides[1].color_map_override = pptx::ColorMap();
       p.slides[1].color_map_override->set("tx1", "lt2");
       p.slides[0].color_map_override = pptx::ColorMap();
       p.slides[0].color_map_override->set("tx1", "accent2");
     },
     ""},
    {"two themes, no layout named",
     [](auto& p) {
       add_two_themes(p);
       p.slides[1].layout_part_path.reset();
       p.slides[1].part_path = p.slides[0].part_path;
     },
     ""},

    // Slides.
    {"duplicate part path takes the first slide's notes",
     [](auto& p) {
       p.slides[1].part_path = p.slides[0].part_path;
       // The second slide has no notes of its own, so any notes on it must have come through the
       // shared part path.
       p.slides[1].notes.clear();
     },
     ""},
    {"duplicate part path, the first without notes",
     [](auto& p) {
       p.slides[1].part_path = p.slides[0].part_path;
       // The reverse of the case above: the slide that shares the path has notes and the first one
       // has none.
       p.slides[1].notes = "own";
       p.slides[0].notes.clear();
     },
     ""},
    {"fewer references than slides", [](auto& p) { p.presentation.slides.pop_back(); }, ""},
    {"no references", [](auto& p) { p.presentation.slides.clear(); }, ""},
    {"more references than slides",
     [](auto& p) { p.presentation.slides.push_back({400, "rId9", "ppt/slides/slide3.xml"}); }, ""},
    {"equal reference ids", [](auto& p) { p.presentation.slides[1].id = p.presentation.slides[0].id; }, ""},
    {"no name, no layout",
     [](auto& p) {
       p.slides[0].name.reset();
       p.slides[0].layout_part_path.reset();
     },
     ""},
    {"layout naming no layout", [](auto& p) { p.slides[0].layout_part_path = ""; }, ""},
    {"empty part path", [](auto& p) { p.slides[1].part_path.clear(); }, ""},
    {"no slides", [](auto& p) { p.slides.clear(); }, ""},
    {"slide without shapes", [](auto& p) { p.slides[0].shapes.clear(); }, ""},

    // Comments.
    {"no authors", [](auto& p) { p.comment_authors.clear(); }, ""},
    {"unknown author", [](auto& p) { p.comments[0].author_id = "7"; }, ""},
    {"equal author ids",
     [](auto& p) {
       p.comment_authors.push_back(p.comment_authors[0]);
       // The two authors differ in name alone, so the author name on a comment tells which of the
       // equal ids a lookup settled on.
       p.comment_authors[1].name = "Second";
     },
     ""},
    {"duplicate own ids: a reply names the first",
     [](auto& p) {
       // The first two comments now both answer to c1 but sit on different slides, so a reply that
       // names c1 has two candidates.
       p.comments[1].id = "c1";
       p.comments[1].slide_part_path = "ppt/slides/slide2.xml";
     },
     ""},
    {"duplicate own ids: the first is on an unknown slide",
     [](auto& p) {
       // The first holder of c1 is on a slide that does not exist and the second on one that does.
       // Whether a lookup takes the first match or the first usable one matters here.
       p.comments[0].slide_part_path = "ppt/slides/slide9.xml";
       p.comments[1].id = "c1";
       p.comments[1].slide_part_path = "ppt/slides/slide1.xml";
     },
     ""},
    {"empty own ids",
     [](auto& p) {
       p.comments[0].id.clear();
       // A parent id that is present but empty is not the same as no parent id. With two comments
       // whose own id is empty, it even has something to match.
       p.comments[2].parent_id = "";
       p.comments[3].id.clear();
     },
     ""},
    {"parent on an unknown slide", [](auto& p) { p.comments[2].parent_id = "c2"; }, ""},
    {"reply to itself", [](auto& p) { p.comments[0].parent_id = "c1"; }, ""},
    {"reply cycle",
     [](auto& p) {
       p.comments[0].parent_id = "c3";
       p.comments[3].parent_id = "c4";
       p.comments[3].slide_part_path = "ppt/slides/slide1.xml";
     },
     ""},
    {"chain of 2", [](auto& p) { p.comments = reply_chain(2); }, ""},
    {"chain of 3", [](auto& p) { p.comments = reply_chain(3); }, ""},
    {"chain of 4", [](auto& p) { p.comments = reply_chain(4); }, ""},
    {"chain of 129", [](auto& p) { p.comments = reply_chain(129); }, ""},
    {"chain of 130", [](auto& p) { p.comments = reply_chain(130); }, ""},
    {"chain of 131 in reverse order",
     [](auto& p) {
       // Turned round, the list runs from r130 down to r0, so each reply stands before the comment
       // it answers and a parent cannot be assumed to have been read already. Unlike groups nested
       // too deep, long reply chains are not an error: 129, 130 and 131 comments all give a
       // snapshot.
       p.comments = reply_chain(131);
       std::reverse(p.comments.begin(), p.comments.end());
     },
     ""},
    {"equal created values",
     [](auto& p) {
       for (auto& c : p.comments) c.created = "2024-01-01T00:00:00Z";
     },
     ""},
    {"created missing and empty",
     [](auto& p) {
       p.comments[0].created.reset();
       p.comments[2].created = "";
       p.comments[3].created = "2000";
     },
     ""},
    {"ids ordering at equal created",
     [](auto& p) {
       // Twelve comments reach two-digit ids, where text order and number order part: as text, r10
       // and r11 come before r2. With every created value equal, the ids are left to decide the
       // order.
       p.comments = reply_chain(12);
       for (auto& c : p.comments) c.created = "same";
     },
     ""},
    {"coordinates at the extremes",
     [](auto& p) {
       // Comment coordinates are not held to the limit for boxes, as the snapshot outcome shows.
       // As doubles, kMax and kMax - 1 would both become 2^63, so a path that went through a
       // double would lose the difference.
       p.comments[0].x_emu = kMax;
       p.comments[0].y_emu = kMin;
       p.comments[2].x_emu = kMax - 1;
       p.comments[2].y_emu = -1;
     },
     ""},
    {"status texts",
     [](auto& p) {
       p.comments[0].status = "";
       // The trailing space makes this a different text from the exact "resolved" on the next
       // comment.
       p.comments[2].status = "resolved ";
       p.comments[3].status = "resolved";
     },
     ""},
    {"modern comments", [](auto& p) { p.comment_flavor = pptx::CommentFlavor::Modern; }, ""},
    {"legacy comments", [](auto& p) { p.comment_flavor = pptx::CommentFlavor::Legacy; }, ""},
    {"comments on a shared part path go to the first slide",
     [](auto& p) {
       // Both slides now answer to the path that the fourth comment names, so the comment could be
       // placed on either.
       p.slides[1].part_path = p.slides[0].part_path;
       p.comments[3].slide_part_path = p.slides[0].part_path;
     },
     ""},
    {"no comments", [](auto& p) { p.comments.clear(); }, ""},
};

TEST(PackageSnapshot, EdgeCasesAgreeWithTheDocument) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto package = small_package();
    c.edit(package);
    expect_agreement(package, c.outcome);
  }
}

// Every box field of a top-level shape, a picture and a shape two groups
// down, at and around the largest magnitude a stored number may have.
TEST(PackageSnapshot, BoxesAgreeAtTheWholeNumberLimit) {
  struct Value {
    int64_t value;
    bool valid;
  };
  // The valid range is closed at both ends: 10^15 passes and 10^15 + 1 does not. 2^53 is refused
  // although a double holds it exactly, so the bound is the decimal limit and not the precision of
  // a double. Zero and -1 are valid in every field, width and height included.
  const Value values[] = {{kLimit, true},      {-kLimit, true},      {kLimit + 1, false}, {-kLimit - 1, false},
                          {kMax, false},       {kMin, false},        {0, true},           {-1, true},
                          {int64_t{1} << 53, false}};
  // The order must match the members array in box_of. The name also goes into the expected error,
  // so field 2 has to be the width for "invalid integer width" to be the right text.
  const char* fields[] = {"x", "y", "width", "height"};
  auto box_of = [](pptx::ShapeTransform& t, size_t field) -> int64_t& {
    int64_t* members[] = {&t.x, &t.y, &t.width, &t.height};
    return *members[field];
  };
  using Where = pptx::ShapeTransform& (*)(pptx::PptxPackage&);
  const Where places[] = {
      [](pptx::PptxPackage& p) -> pptx::ShapeTransform& { return title(p).header.transform; },
      [](pptx::PptxPackage& p) -> pptx::ShapeTransform& { return picture(p).header.transform; },
      [](pptx::PptxPackage& p) -> pptx::ShapeTransform& {
        // The shape inside the inner group, which is the second child of the outer one.
        auto& inner = std::get<pptx::GroupShape>(outer_group(p).children[1]);
        return std::get<pptx::Shape>(inner.children[0]).header.transform;
      },
  };
  // Three places, four fields and nine values make 108 packages, each built afresh so that a
  // single number is out of the ordinary.
  for (size_t place = 0; place < std::size(places); ++place) {
    for (size_t field = 0; field < 4; ++field) {
      for (const auto& [value, valid] : values) {
        SCOPED_TRACE(std::to_string(place) + " " + fields[field] + " = " + std::to_string(value));
        auto package = small_package();
        box_of(places[place](package), field) = value;
        expect_agreement(package, valid ? "" : std::string("invalid integer ") + fields[field]);
      }
    }
  }
}

// Slide errors come before the slide size is read, and a size that reads
// must still be positive.
TEST(PackageSnapshot, SlideSizeChecksComeInOrder) {
  struct SizeCase {
    int64_t width;
    int64_t height;
    int64_t title_x;
    const char* outcome;
  };
  // The rows pin the order x, width, height, then sign. With a width of kLimit + 1 and a height of
  // 0 the width is refused; with a width of 0 and a height of kMin the height is refused, so the
  // test for positive sizes waits until both have been read. In the last row all three are bad and
  // x is reported. The smallest size allowed is 1 by 1.
  const SizeCase cases[] = {
      {kLimit, kLimit, 10, ""},
      {1, 1, 10, ""},
      {0, 6858000, 10, "slide dimensions must be positive"},
      {9144000, -1, 10, "slide dimensions must be positive"},
      {-kLimit, -kLimit, 10, "slide dimensions must be positive"},
      {kLimit + 1, 0, 10, "invalid integer widthEmu"},
      {kMax, kMax, 10, "invalid integer widthEmu"},
      {0, kMin, 10, "invalid integer heightEmu"},
      {0, 0, kLimit + 1, "invalid integer x"},
      {kMax, kMin, kMin, "invalid integer x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", x " + std::to_string(c.title_x));
    auto package = small_package();
    package.presentation.width_emu = c.width;
    package.presentation.height_emu = c.height;
    // The shape error is planted on the first slide, so the two rows with a bad x show that slides
    // are read before the slide size.
    title(package).header.transform.x = c.title_x;
    expect_agreement(package, c.outcome);
  }
}

// Seeded mutations of the numbers and texts of shapes, runs, paragraphs,
// comments and slides of a few small corpus decks (given comments of their
// own, as the corpus has none).
class Mutator {
 public:
  // The standard fixes the numbers std::mt19937_64 gives for a seed, so the same seed and the same
  // sequence of calls repeat the same draws.
  explicit Mutator(uint64_t seed) : rng_(seed) {}

  void mutate(pptx::PptxPackage& p) {
    // Collected anew on each call, because earlier mutations may have added shapes or runs and so
    // moved the elements these pointers refer to. They must not be kept from one call to the next.
    std::vector<pptx::ShapeNode*> nodes;
    for (auto& slide : p.slides) {
      for (auto& node : slide.shapes) collect(node, nodes);
    }
    std::vector<pptx::TextParagraph*> paragraphs;
    for (auto* node : nodes) collect_paragraphs(*node, paragraphs);
    // One change per call, weighted by the number of case labels: 3 of 14 draws go to comments, 2
    // of 14 to runs and 1 of 14 to each other kind. A draw whose target list is empty changes
    // nothing.
    switch (pick(14)) {
      case 0:
        // Since C++17 the right side of an assignment is evaluated first, so number() draws before
        // the node and the field are picked. Splitting this line in another order would change
        // this mutant and those after it.
        if (!nodes.empty()) box_field(one_of(nodes)->header().transform) = number();
        break;
      case 1:
        if (!nodes.empty()) one_of(nodes)->header().transform.rotation_deg = real();
        break;
      case 2:
        if (!nodes.empty()) one_of(nodes)->header().name = text();
        break;
      case 3:
        if (!nodes.empty()) mutate_styling(*one_of(nodes));
        break;
      case 4:
        if (!nodes.empty()) mutate_placeholder(one_of(nodes)->header().placeholder);
        break;
      case 5:
      case 6:
        if (!paragraphs.empty()) mutate_runs(*one_of(paragraphs));
        break;
      case 7:
        if (!paragraphs.empty()) mutate_paragraph(*one_of(paragraphs));
        break;
      case 8:
      case 9:
      case 10:
        if (!p.comments.empty()) mutate_comment(p, one_of(p.comments));
        break;
      case 11:
        mutate_slides(p);
        break;
      case 12:
        (pick(2) ? p.presentation.width_emu : p.presentation.height_emu) = number();
        break;
      default:
        mutate_deck(p);
        break;
    }
  }

  // Comments on the deck's slides, on an unknown part and replying to each other.
  void add_comments(pptx::PptxPackage& p) {
    pptx::CommentAuthor author;
    author.id = "0";
    author.name = "Ada";
    p.comment_authors.push_back(author);
    for (size_t i = 0; i < 6; ++i) {
      // The sixth comment goes to a part that no slide has, as do all six in a deck without
      // slides, where one_of would have nothing to pick from.
      std::string slide = p.slides.empty() || i == 5 ? "ppt/slides/none.xml" : one_of(p.slides).part_path;
      std::optional<std::string> parent;
      // A parent is drawn from the comments already made: for i = 3 it is m0, m1 or m2. No cycles
      // arise here; they can come later from mutate_comment. The test i > 0 also keeps pick from
      // being called with 0.
      if (i > 0 && pick(2)) parent = "m" + std::to_string(pick(i));
      p.comments.push_back(testing::comment_on("m" + std::to_string(i), slide, {}, parent));
      // Only three different values for six comments, so equal created values are common and the
      // order among them gets tested.
      if (pick(2)) p.comments.back().created = "2024-0" + std::to_string(1 + pick(3));
    }
  }

 private:
  // Gives 0 to n - 1. The caller must make sure that n is not 0, since the remainder by zero is
  // undefined; this is why the lists are tested for emptiness before a draw.
  uint64_t pick(uint64_t n) { return rng_() % n; }
  template <typename T>
  T& one_of(std::vector<T>& items) {
    // Returns a reference, so callers edit the chosen element in place. The overload below takes
    // temporaries and returns by value, since a reference into a temporary list would dangle once
    // the statement ended.
    return items[pick(items.size())];
  }
  template <typename T>
  T one_of(std::vector<T>&& items) {
    return items[pick(items.size())];
  }

  int64_t number() {
    // Of the ten values, four lie outside the stored limit and are refused in a box or slide size:
    // kLimit + 1, -kLimit - 1, kMax and kMin. The last is drawn from -kLimit to kLimit - 1. The
    // list is built before the pick, so each call takes two draws, whichever value is chosen.
    return one_of(std::vector<int64_t>{0, -1, 1, kLimit, -kLimit, kLimit + 1, -kLimit - 1, kMax, kMin,
                                       static_cast<int64_t>(rng_() % (2 * kLimit)) - kLimit});
  }
  double real() {
    // Three of the ten values are not finite. Whether such a value leads to an error depends on
    // the field it lands in: adjust values refuse it, rotation and font size do not.
    return one_of(std::vector<double>{kNaN, kInf, -kInf, -0.0, 0.0, 1e308, -1e-300, 12.0, 12.5,
                                      static_cast<double>(rng_() % 100000) / 7});
  }
  std::optional<double> maybe_real() {
    if (pick(4) == 0) return std::nullopt;
    return real();
  }
  std::string text() {
    // Valid and broken UTF-8 side by side. Two of the entries are halves that make one character
    // when they land in neighbouring runs, and "resolved" is also a status that comments use.
    return one_of(std::vector<std::string>{"", "a", "\xff", "a\xc0\x80z", "\xed\xa0\x80", "\xf0\x9f", "\x98\x80",
                                           "\xf4\x90\x80\x80", "caf\xc3\xa9", "\xf0\x9f\x98\x80", "ctr", "resolved",
                                           std::string(300, 'w')});
  }

  static void collect(pptx::ShapeNode& node, std::vector<pptx::ShapeNode*>& out) {
    // The group itself is listed before its children, so groups can be picked for a new box,
    // rotation, name or placeholder too.
    out.push_back(&node);
    if (auto* group = std::get_if<pptx::GroupShape>(&node)) {
      for (auto& child : group->children) collect(child, out);
    }
  }
  static void collect_paragraphs(pptx::ShapeNode& node, std::vector<pptx::TextParagraph*>& out) {
    // Does not descend into groups: the caller passes each node found by collect, and nested
    // shapes are already among them. Descending here would list their paragraphs twice.
    if (auto* shape = std::get_if<pptx::Shape>(&node)) {
      if (shape->text) {
        for (auto& paragraph : shape->text->paragraphs) out.push_back(&paragraph);
      }
    }
    auto* frame = std::get_if<pptx::GraphicFrame>(&node);
    auto* table = frame ? std::get_if<pptx::Table>(&frame->data) : nullptr;
    if (table == nullptr) return;
    for (auto& row : table->rows) {
      for (auto& cell : row.cells) {
        for (auto& paragraph : cell.text.paragraphs) out.push_back(&paragraph);
      }
    }
  }

  int64_t& box_field(pptx::ShapeTransform& t) {
    int64_t* fields[] = {&t.x, &t.y, &t.width, &t.height};
    return *fields[pick(4)];
  }

  drawingml::ColorValue color() {
    drawingml::ColorValue c;
    // Sets either a theme name or an rgb text, never both, and each list includes entries that
    // name no real colour.
    if (pick(2)) {
      c.theme_color = one_of(std::vector<std::string>{"accent1", "phClr", "tx1", "bg2", "", "noSuchSlot"});
    } else {
      c.rgb = one_of(std::vector<std::string>{"FF0000", "zz", ""});
    }
    c.alpha = maybe_real();
    c.luminance_modulation = maybe_real();
    return c;
  }

  void mutate_styling(pptx::ShapeNode& node) {
    // Stays null for groups and graphic frames, which then leave the function unchanged at the
    // test below.
    Boxed<drawingml::ShapeFill>* fill = nullptr;
    if (auto* shape = std::get_if<pptx::Shape>(&node)) {
      // For a shape, one draw in three changes an adjust value, a quarter of the rest (1 in 6
      // overall) the geometry, and the remaining half the fill.
      if (pick(3) == 0) {
        shape->adjust_values[one_of(std::vector<std::string>{"adj", "adj1", "adj2", "x"})] = real();
        return;
      }
      if (pick(4) == 0) {
        shape->geometry = one_of(std::vector<std::string>{"roundRect", "rect", "wedgeRectCallout", "", "custom"});
        return;
      }
      fill = &shape->fill;
    } else if (auto* picture = std::get_if<pptx::Picture>(&node)) {
      if (pick(3) == 0) {
        // Both arms are wrapped in BlipEffect because the conditional operator needs one common
        // type, and the two effect structs have none.
        picture->effects.push_back(pick(2) ? drawingml::BlipEffect(drawingml::BiLevelEffect{real()})
                                           : drawingml::BlipEffect(drawingml::DuotoneEffect{color(), color()}));
        return;
      }
      fill = &picture->fill;
    }
    if (fill == nullptr) return;
    if (pick(4) == 0) {
      fill->reset();
      return;
    }
    *fill = drawingml::ShapeFill{one_of(std::vector<std::string>{"none", "solid", "", "gradient"}), color(), {}};
  }

  void mutate_placeholder(std::optional<pptx::Placeholder>& placeholder) {
    if (pick(3) == 0) {
      placeholder.reset();
      return;
    }
    placeholder = pptx::Placeholder{one_of(std::vector<std::string>{"title", "body", "ctrTitle", "", "pic"}),
                                    pick(2) ? std::optional<uint32_t>(static_cast<uint32_t>(rng_())) : std::nullopt,
                                    std::nullopt, std::nullopt};
  }

  void mutate_runs(pptx::TextParagraph& paragraph) {
    // A paragraph without runs must take this branch, as pick(0) would follow otherwise. The
    // emptiness test comes first, so no number is drawn for the other one in that case.
    if (paragraph.runs.empty() || pick(5) == 0) {
      paragraph.runs.push_back(pptx::TextRun{text(), {}, {}, {}, false});
      return;
    }
    const size_t at = pick(paragraph.runs.size());
    pptx::RunProperties& properties = paragraph.runs[at].properties;
    switch (pick(5)) {
      case 0:
        paragraph.runs[at].text = text();
        break;
      case 1:
        properties.font_size_pt = maybe_real();
        break;
      // The first run has none before it and copies from the last one instead. In a paragraph with
      // a single run that is the run itself, and nothing changes.
      case 2:
        // Formatting equal to a neighbour's, so the two may share a string.
        properties = paragraph.runs[at > 0 ? at - 1 : paragraph.runs.size() - 1].properties;
        break;
      case 3:
        properties.spacing_pt = maybe_real();
        properties.baseline_pct = maybe_real();
        break;
      default:
        properties.color = color();
        properties.bold = pick(2) == 0;
        break;
    }
  }

  void mutate_paragraph(pptx::TextParagraph& paragraph) {
    switch (pick(3)) {
      case 0:
        // Ordinary levels next to 8 and the largest 32-bit value, the same extremes as in the case
        // table.
        paragraph.properties.level = one_of(std::vector<uint32_t>{0, 1, 8, 4294967295u});
        break;
      case 1:
        paragraph.properties.alignment = text();
        break;
      default:
        if (pick(2)) {
          paragraph.properties.bullet = pptx::BulletCharacter{text()};
        } else {
          paragraph.properties.bullet = pptx::BulletAutoNumber{text(), static_cast<uint32_t>(rng_()), pick(2) == 0};
        }
        break;
    }
  }

  void mutate_comment(pptx::PptxPackage& p, pptx::Comment& comment) {
    switch (pick(6)) {
      case 0:
        (pick(2) ? comment.x_emu : comment.y_emu) = pick(2) ? number() : static_cast<int64_t>(rng_());
        break;
      case 1:
        // Any comment may be chosen, the comment itself and later ones included, so this is where
        // self-replies and cycles come from.
        comment.parent_id = pick(4) == 0 ? std::optional<std::string>() : one_of(p.comments).id;
        break;
      case 2:
        // Copies another comment's value rather than making a new one, which produces ties. The
        // copied value may itself be missing.
        comment.created = pick(3) == 0 ? std::optional<std::string>() : one_of(p.comments).created;
        break;
      case 3:
        comment.status = one_of(std::vector<std::string>{"resolved", "Resolved", "", "active"});
        break;
      case 4:
        // Half the draws copy an id and so tend to make duplicates. Replies that named the old id
        // are not updated and may be left pointing at nothing.
        comment.id = pick(2) ? one_of(p.comments).id : text();
        break;
      default:
        // "0" is the id of the author that add_comments puts in; none of the values of text()
        // equals it.
        comment.author_id = pick(2) ? "0" : text();
        comment.text = text();
        break;
    }
  }

  void mutate_slides(pptx::PptxPackage& p) {
    if (p.slides.empty()) return;
    pptx::Slide& slide = one_of(p.slides);
    switch (pick(5)) {
      case 0:
        // Makes two slides share a part path, unless the draw picks the same slide twice.
        slide.part_path = one_of(p.slides).part_path;
        break;
      case 1:
        slide.notes = pick(2) ? std::string() : text();
        break;
      case 2:
        slide.layout_part_path = pick(2) ? std::optional<std::string>() : text();
        break;
      case 3:
        slide.name = pick(2) ? std::optional<std::string>() : text();
        break;
      default:
        // Leaves the presentation with one reference fewer while the slides stay, as in the case
        // with fewer references than slides.
        if (!p.presentation.slides.empty()) p.presentation.slides.pop_back();
        break;
    }
  }

  void mutate_deck(pptx::PptxPackage& p) {
    switch (pick(3)) {
      case 0:
        p.comment_flavor = one_of(std::vector<std::optional<pptx::CommentFlavor>>{
            std::nullopt, pptx::CommentFlavor::Legacy, pptx::CommentFlavor::Modern});
        break;
      case 1:
        // Gives 126 to 129 levels. Only 129 passes the limit of 128, so about one draw in four
        // adds a refused deck and the others sit just within it.
        if (!p.slides.empty()) one_of(p.slides).shapes.push_back(nested_groups(126 + pick(4)));
        break;
      default:
        p.comment_authors.clear();
        break;
    }
  }

  // Shared by every helper, each of which moves it on. Adding or removing a draw anywhere changes
  // all the mutants that follow, and with them the number refused.
  std::mt19937_64 rng_;
};

TEST(PackageSnapshot, SeededMutantsOfSmallDecksAgree) {
  const char* names[] = {"tests_test_files_test_slides.pptx", "features_steps_test_files_txt-font-props.pptx",
                         "features_steps_test_files_shp-autoshape-adjustments.pptx",
                         "features_steps_test_files_tbl-cell.pptx", "features_steps_test_files_shp-groupshape.pptx"};
  const std::filesystem::path dir = std::filesystem::path(VMQ_REPO_ROOT "/../shared") / "corpus" / "pptx";
  size_t compared = 0;
  size_t refused = 0;  // mutants both paths refuse
  for (const char* name : names) {
    // A deck that is absent is passed over, but one that is present must load: the assertion below
    // ends the test otherwise.
    if (!std::filesystem::exists(dir / name)) continue;
    auto loaded = pptx::load::parse_package(testing::read_bytes(dir / name), pptx::ParseLimits{});
    ASSERT_TRUE(std::holds_alternative<pptx::PptxPackage>(loaded)) << name;
    const auto& original = std::get<pptx::PptxPackage>(loaded);
    // The count so far serves as an offset, so each deck gets its own seed: 0 for the first, 100
    // for the second. If a deck is absent, the later ones shift to other seeds and yield other
    // mutants.
    Mutator mutator(0x5eed0000u + compared);
    for (size_t k = 0; k < 100; ++k) {
      SCOPED_TRACE(std::string(name) + " mutant " + std::to_string(k));
      // Each mutant starts from the loaded deck, so changes do not pile up. The generator does
      // carry on from one mutant to the next, so repeating mutant 40 of a deck means running the
      // 40 before it as well.
      pptx::PptxPackage mutant = original;
      // Comes before the mutations, since those aimed at comments do nothing while the list is
      // empty.
      mutator.add_comments(mutant);
      // Cycles through one, two and three changes: mutants 0, 1 and 2 get 1, 2 and 3, and mutant 3
      // gets 1 again.
      const size_t steps = 1 + k % 3;
      for (size_t s = 0; s < steps; ++s) mutator.mutate(mutant);
      EXPECT_TRUE(testing::same_opening_snapshot(mutant));
      auto direct = snapshot_of_package(mutant);
      // Only the package path is asked; the agreement check above already requires the other path
      // to refuse the same mutants.
      if (!direct.ok()) ++refused;
      ++compared;
    }
  }
  // Has to come before the bounds, which would fail on zero mutants because 0 is not greater than
  // 0.
  if (compared == 0) GTEST_SKIP() << "shared corpus not found";
  // Most mutants read through to their comments; enough fail to test the errors.
  EXPECT_GT(refused, compared / 20);
  // With all five decks present 500 mutants are compared, so between 26 and 249 of them must be
  // refused.
  EXPECT_LT(refused, compared / 2);
}

}  // namespace
}  // namespace vmq::edit
