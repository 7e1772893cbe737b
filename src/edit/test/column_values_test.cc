// A shape row's JSON-column values taken directly are what writing and
// parsing them gives: the same value (to the last bit of every number, as
// the written text shows) or the same error. Checked on hand-made values at
// every edge of the writer and reader, each pinned to the path it takes, and
// on every shape of the corpus decks (skipped when the corpus is absent).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "drawingml/model/blip_effect_json.h"
#include "drawingml/model/shape_fill_json.h"
#include "drawingml/model/shape_outline_json.h"
#include "edit/bootstrap/shape_rows.h"
#include "edit/snapshot/column_values.h"
#include "edit/test/corpus_decks.h"
#include "pptx/load/package_loader.h"
#include "pptx/model/geometry/geometry_json.h"
#include "pptx/model/shape/shape_header_json.h"
#include "pptx/model/tree/shape_tree_json.h"

namespace vmq::edit {
namespace {

namespace dm = drawingml;
namespace px = pptx;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();
constexpr double kSmallest = std::numeric_limits<double>::min();
constexpr double kLargest = std::numeric_limits<double>::max();

// Not valid UTF-8, with every byte class the writer escapes.
const std::string kOddText =
    std::string("q\"\\/\b\f\n\r\t\x01\x1f\x7f", 12) + std::string(1, '\0') + "\xff\xc3(\xed\xa0\x80";

template <typename T, typename Write, typename Read>
::testing::AssertionResult agrees(const T& value, Write write, Read read) {
  auto direct = column_value(value, write, read);
  auto trip = column_round_trip(value, write, read);
  if (direct.ok() != trip.ok()) {
    return ::testing::AssertionFailure() << "direct " << (direct.ok() ? "reads" : direct.error().text)
                                         << ", the text " << (trip.ok() ? "reads" : trip.error().text);
  }
  if (!direct.ok()) {
    if (direct.error() == trip.error()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << direct.error().text << " vs " << trip.error().text;
  }
  std::string direct_text;
  std::string trip_text;
  write(*direct, direct_text);
  write(*trip, trip_text);
  if (direct_text != trip_text) return ::testing::AssertionFailure() << direct_text << " vs " << trip_text;
  if (!(*direct == *trip)) return ::testing::AssertionFailure() << "values differ: " << direct_text;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult agrees(const dm::ShapeFill& v) {
  return agrees(v, dm::write_shape_fill, dm::read_shape_fill_json);
}
::testing::AssertionResult agrees(const dm::ShapeOutline& v) {
  return agrees(v, dm::write_shape_outline, dm::read_shape_outline_json);
}
::testing::AssertionResult agrees(const px::AdjustValues& v) {
  return agrees(v, px::write_adjust_values, px::read_adjust_values_json);
}
::testing::AssertionResult agrees(const px::Placeholder& v) {
  return agrees(v, px::write_placeholder, px::read_placeholder_json);
}
::testing::AssertionResult agrees(const dm::PictureEffects& v) {
  return agrees(v, dm::write_blip_effects, dm::read_blip_effect_json);
}
::testing::AssertionResult agrees(const px::GraphicFrameData& v) {
  return agrees(v, px::write_graphic_frame_data, px::read_graphic_frame_data_json);
}

dm::ColorValue color(double alpha) {
  dm::ColorValue c;
  c.rgb = "FF0000";
  c.theme_color = kOddText;
  c.alpha = alpha;
  return c;
}

dm::ShapeOutline outline(double width) {
  dm::ShapeOutline o;
  o.width = width;
  o.color = color(0.5);
  o.style = "";
  o.head_end = dm::LineEnd{"triangle", "sm", std::nullopt};
  o.tail_end = dm::LineEnd{};
  return o;
}

px::TableCell text_cell(std::string text) {
  px::TableCell cell;
  px::TextParagraph paragraph;
  paragraph.runs.push_back(px::TextRun{std::move(text), {}, std::nullopt, std::nullopt, false});
  cell.text.paragraphs.push_back(std::move(paragraph));
  return cell;
}

// A table whose one cell (of a row of plain cells) carries `edit`.
template <typename Edit>
px::GraphicFrameData table_with(Edit edit, bool plain_rows = true) {
  px::Table table;
  table.grid = {0, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
  px::TableRow row;
  row.cells = {text_cell(""), text_cell(kOddText)};
  if (!plain_rows) row.height = 1;
  edit(row.cells[1]);
  table.rows = {row, px::TableRow{}, row};
  return px::GraphicFrameData(std::move(table));
}

struct Case {
  const char* name;
  bool direct;  // taken without the text
  std::function<::testing::AssertionResult()> check;
  std::function<bool()> takes_direct;
};

template <typename T>
Case make_case(const char* name, bool direct, T value) {
  return Case{name, direct, [value] { return agrees(value); }, [value] { return reads_back_unchanged(value); }};
}

dm::ShapeFill solid(double alpha) { return dm::ShapeFill{"solid", color(alpha), std::nullopt}; }
dm::ShapeFill gradient(double position, std::optional<double> angle) {
  return dm::ShapeFill{"gradient", std::nullopt, dm::GradientFill{kOddText, angle, {{position, color(1)}}}};
}

px::GraphicFrameData run_with(px::RunProperties properties) {
  return table_with([&](px::TableCell& cell) { cell.text.paragraphs[0].runs[0].properties = properties; });
}
px::GraphicFrameData paragraph_with(px::ParagraphProperties properties) {
  return table_with([&](px::TableCell& cell) { cell.text.paragraphs[0].properties = std::move(properties); });
}
px::RunProperties run_properties(double size, px::TextCaps caps) {
  px::RunProperties p;
  p.font_size_pt = size;
  p.caps = caps;
  p.color = color(1);
  p.effects = dm::ShapeEffects{dm::OuterShadow{}};
  return p;
}
px::ParagraphProperties spacing(px::LineSpacing line, px::BulletSize size) {
  px::ParagraphProperties p;
  p.line_spacing = line;
  p.bullet_size = size;
  p.bullet = px::Bullet(px::BulletAutoNumber{kOddText, std::numeric_limits<uint32_t>::max(), true});
  p.bullet_font = px::BulletFont::typeface("");
  p.bullet_color = px::BulletColor(color(1));
  p.tab_stops = std::vector<int64_t>{};
  return p;
}
px::GraphicFrameData body_with(px::TextOverflow overflow, std::optional<double> scale) {
  return table_with([&](px::TableCell& cell) {
    cell.text.vertical_overflow = overflow;
    cell.text.autofit = px::TextAutofit(px::AutofitNormal{scale, -0.0});
    cell.text.inset_left = std::numeric_limits<int64_t>::min();
    cell.text.list_style.emplace_back();
    cell.text.default_list_style = px::ParagraphProperties{};
  });
}
px::GraphicFrameData unknown_with(double rotation, double shadow_scale) {
  px::Picture picture;
  picture.header.name = kOddText;
  picture.header.transform.rotation_deg = rotation;
  picture.header.placeholder = px::Placeholder{"pic", 0, std::nullopt, ""};
  picture.effects = {dm::BlipEffect(dm::GrayscaleEffect{})};
  picture.adjust_values = {{"adj", 0.25}};
  picture.fill = solid(1);
  picture.outline = outline(1);
  dm::OuterShadow shadow;
  shadow.scale_x = shadow_scale;
  picture.shape_effects = dm::ShapeEffects{shadow};
  picture.style = dm::ShapeStyle{color(1), dm::StyleReference{3, color(1)}, std::nullopt, true, false};
  return px::GraphicFrameData(px::UnknownGraphic{kOddText, picture});
}

std::vector<Case> cases() {
  const auto caps = static_cast<px::TextCaps>(9);
  const auto overflow = static_cast<px::TextOverflow>(200);
  return {
      make_case("fill, plain numbers and odd text", true, solid(0.25)),
      make_case("fill, negative zero", true, solid(-0.0)),
      make_case("fill, extreme normal numbers", true, gradient(kLargest, -kSmallest)),
      make_case("fill, optional NaN reads as none", false, solid(kNaN)),
      make_case("fill, optional infinity", false, solid(-kInf)),
      make_case("fill, subnormal", false, solid(kTiny)),
      make_case("fill, required NaN fails", false, gradient(kNaN, 0.0)),
      make_case("fill, gradient angle infinity", false, gradient(0, kInf)),
      make_case("outline", true, outline(12700)),
      make_case("outline, NaN width", false, outline(kNaN)),
      make_case("adjust values, odd keys", true, px::AdjustValues{{"", 0}, {kOddText, -1e300}, {"adj", 5e-300}}),
      make_case("adjust values, NaN fails", false, px::AdjustValues{{"a", 1}, {"b", kNaN}}),
      make_case("adjust values, empty", true, px::AdjustValues{}),
      make_case("placeholder, all none", true, px::Placeholder{}),
      make_case("placeholder, full", true,
                px::Placeholder{kOddText, std::numeric_limits<uint32_t>::max(), "", "quarter"}),
      make_case("blip effects, every kind", true,
                dm::PictureEffects{dm::BiLevelEffect{0.5}, dm::GrayscaleEffect{}, dm::AlphaEffect{-0.0},
                                   dm::LuminanceEffect{-1, 1}, dm::DuotoneEffect{color(1), std::nullopt},
                                   dm::ColorChangeEffect{std::nullopt, color(0), false}}),
      make_case("blip effects, NaN threshold fails", false, dm::PictureEffects{dm::BiLevelEffect{kNaN}}),
      make_case("blip effects, infinite colour alpha", false,
                dm::PictureEffects{dm::DuotoneEffect{color(kInf), color(1)}}),
      make_case("table, plain rows", true, table_with([](px::TableCell&) {})),
      make_case("table, full rows", true, table_with([](px::TableCell&) {}, false)),
      make_case("table, a cell with spans, fill and borders", true, table_with([](px::TableCell& cell) {
                  cell.grid_span = 0;
                  cell.row_span = std::numeric_limits<uint32_t>::max();
                  cell.merged = true;
                  cell.fill = solid(1);
                  cell.borders.left = outline(0);
                  cell.borders.bottom = outline(-0.0);
                })),
      make_case("table, empty", true, px::GraphicFrameData(px::Table{})),
      make_case("table, properties", true,
                px::GraphicFrameData(px::Table{{}, px::TableProperties{true, false, true, false, true, true, ""}, {}})),
      make_case("table, border with NaN width", false,
                table_with([](px::TableCell& cell) { cell.borders.top = outline(kNaN); })),
      make_case("run, shadow and caps", true, run_with(run_properties(18, px::TextCaps::All))),
      make_case("run, caps out of range", false, run_with(run_properties(18, caps))),
      make_case("run, NaN size", false, run_with(run_properties(kNaN, px::TextCaps::None))),
      make_case("paragraph, spacing and bullets", true,
                paragraph_with(spacing(px::LineSpacing(px::LineSpacingPoints{-0.0}), px::BulletSize::points(7)))),
      make_case("paragraph, infinite line spacing", false,
                paragraph_with(spacing(px::LineSpacing(px::LineSpacingPercent{kInf}), px::BulletSize{}))),
      make_case("paragraph, NaN bullet size", false,
                paragraph_with(spacing(px::LineSpacing{}, px::BulletSize::percent(kNaN)))),
      make_case("body, overflow and autofit", true, body_with(px::TextOverflow::Ellipsis, 0.9)),
      make_case("body, overflow out of range", false, body_with(overflow, std::nullopt)),
      make_case("body, NaN font scale", false, body_with(px::TextOverflow::Clip, kNaN)),
      make_case("chart", true, px::GraphicFrameData(px::ChartReference{kOddText, std::nullopt})),
      make_case("diagram", true, px::GraphicFrameData(px::DiagramReference{{"", kOddText}, "d.xml"})),
      make_case("unknown graphic with a preview", true, unknown_with(-0.0, 2)),
      make_case("unknown graphic, NaN rotation fails", false, unknown_with(kNaN, 1)),
      make_case("unknown graphic, NaN shadow scale fails", false, unknown_with(0, kNaN)),
  };
}

TEST(ColumnValues, EdgeValuesAgreeWithTheirText) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.takes_direct(), c.direct);
    EXPECT_TRUE(c.check());
  }
}

// Every column value of a shape and of the shapes below it.
void expect_agreement(const px::ShapeNode& node, size_t& direct, size_t& seen) {
  auto one = [&](const auto& value) {
    ++seen;
    if (reads_back_unchanged(value)) ++direct;
    EXPECT_TRUE(agrees(value));
  };
  const px::ShapeHeader& header = node.header();
  if (header.placeholder) one(*header.placeholder);
  if (const auto* shape = std::get_if<px::Shape>(&node)) {
    if (shape->fill) one(*shape->fill);
    if (shape->outline) one(*shape->outline);
    one(written_adjust_values(*shape));
  } else if (const auto* picture = std::get_if<px::Picture>(&node)) {
    if (picture->fill) one(*picture->fill);
    if (picture->outline) one(*picture->outline);
    one(picture->effects);
  } else if (const auto* frame = std::get_if<px::GraphicFrame>(&node)) {
    one(frame->data);
  } else if (const auto* group = std::get_if<px::GroupShape>(&node)) {
    for (const auto& child : group->children) expect_agreement(child, direct, seen);
  }
}

TEST(ColumnValues, EveryCorpusShapeAgreesWithItsText) {
  const auto decks = testing::corpus_decks();
  if (decks.empty()) GTEST_SKIP() << "shared corpus not found";
  size_t direct = 0;
  size_t seen = 0;
  for (const auto& deck : decks) {
    SCOPED_TRACE(deck.filename().string());
    auto loaded = px::load::parse_package(testing::read_bytes(deck), px::ParseLimits{});
    if (std::holds_alternative<opc::PackageError>(loaded)) continue;
    for (const auto& slide : std::get<px::PptxPackage>(loaded).slides) {
      for (const auto& node : slide.shapes) expect_agreement(node, direct, seen);
    }
  }
  EXPECT_GT(seen, 1000u);
  // Real decks hold no number without a JSON form: none takes the text.
  EXPECT_EQ(direct, seen);
}

}  // namespace
}  // namespace vmq::edit
