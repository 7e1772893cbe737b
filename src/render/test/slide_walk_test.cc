// The slide walk over hand-made shape rows: what a row keeps of its own and
// what it takes from its source shape and placeholders.
#include <gtest/gtest.h>

#include "display/test/display_test_support.h"
#include "render/scene/render_slide.h"
#include "render/test/render_test_support.h"

namespace vmq::render {
namespace {

using testing::header;
using testing::one_slide;
using testing::rect;

// `source_id` is the header id of the shape in the slide part that the row falls back on. The
// tests pass 0 for rows that have no such shape. The row is one inch square, and its "rect"
// geometry has to be overwritten for custom shapes.
pptx::ShapeRecord row(std::string id, uint32_t source_id, pptx::ShapeKind kind = pptx::ShapeKind::shape) {
  pptx::ShapeRecord r;
  r.id = std::move(id);
  r.sourceId = source_id;
  r.kind = kind;
  r.name = "row " + r.id;
  r.width = r.height = 914400;
  r.geometry = "rect";
  return r;
}

// Renders the rows without a session. The rows decide what is drawn, while the package supplies
// the source shapes they refer to. A failed render is recorded and gives an empty list, so callers
// check the number of primitives before indexing.
display::DisplayList walk(const pptx::PptxPackage& package, std::vector<pptx::ShapeRecord> rows) {
  edit::SlideAtPosition view;
  // This path ties the view to the package's first slide, where the source ids of the rows are
  // looked up.
  view.slide.sourcePartPath = package.slides.empty() ? std::nullopt : std::optional(package.slides[0].part_path);
  view.slide.shapes = std::move(rows);
  view.widthEmu = 12192000;
  view.heightEmu = 6858000;
  auto list = render_slide_display_list(&testing::test_fonts(), package, view);
  EXPECT_TRUE(list.ok()) << (list.ok() ? "" : list.error().message());
  return list.ok() ? std::move(*list) : display::DisplayList{};
}

using display::testing::rgb;

drawingml::ShapeEffects black_shadow() {
  drawingml::OuterShadow shadow;
  shadow.color = rgb("000000");
  // 9525 EMU is one pixel.
  shadow.distance = 9525;
  return drawingml::ShapeEffects{shadow};
}

// A stored media path names the asset directly, and pending bytes are named after the id of their
// row. A picture with neither still gives a primitive, with no asset id.
TEST(SlideWalk, PendingMediaAndMediaPaths) {
  pptx::ShapeRecord pending = row("s:pic", 0, pptx::ShapeKind::picture);
  pending.pendingMedia = pptx::PendingMedia{"image/png", "AAAA"};
  pptx::ShapeRecord stored = row("s:pic2", 0, pptx::ShapeKind::picture);
  stored.mediaPartPath = "ppt/media/image9.png";
  // Both are set on this row to show that the stored path wins over the pending bytes.
  stored.pendingMedia = pending.pendingMedia;
  pptx::ShapeRecord neither = row("s:pic3", 0, pptx::ShapeKind::picture);
  const display::DisplayList list = walk(one_slide({}), {pending, stored, neither});
  ASSERT_EQ(list.primitives.size(), 3u);
  EXPECT_EQ(list.primitives[0].image()->assetId, "pending-media:s:pic");
  EXPECT_EQ(list.primitives[1].image()->assetId, "ppt/media/image9.png");
  EXPECT_EQ(list.primitives[2].image()->assetId, std::nullopt);
}

// The five rows share source shape 5, which has a green fill, a blue line of 19050 EMU and a
// shadow. They differ in what they set themselves, and what a row leaves unset comes from the
// source.
TEST(SlideWalk, RowFillAndLineOverTheSourceShape) {
  pptx::Shape source;
  source.header = header(5);
  source.geometry = "rect";
  source.fill = drawingml::ShapeFill{"solid", rgb("00FF00"), {}};
  drawingml::ShapeOutline line;
  line.width = 19050;
  line.color = rgb("0000FF");
  source.outline = line;
  source.effects = black_shadow();
  const pptx::PptxPackage package = one_slide({pptx::ShapeNode(source)});

  pptx::ShapeRecord own = row("a", 5);
  own.fill = drawingml::ShapeFill{"solid", rgb("FF0000"), {}};
  // Sets nothing of its own, so both the green fill and the blue line must come through.
  pptx::ShapeRecord inherits = row("b", 5);
  pptx::ShapeRecord unchanged_line = row("c", 5);
  unchanged_line.outline = line;
  pptx::ShapeRecord dashed = row("d", 5);
  // An outline with just a style is a partial change: the dash is the row's, and the colour is
  // still filled in from the source.
  dashed.outline = drawingml::ShapeOutline{};
  dashed.outline->style = "dash";
  pptx::ShapeRecord no_line = row("e", 5);
  // An outline with no field set removes the line, unlike row d, where one field is enough to
  // bring in the source's others. The "none" fill likewise keeps the green from coming through.
  no_line.outline = drawingml::ShapeOutline{};
  no_line.fill = drawingml::ShapeFill{"none", {}, {}};

  const display::DisplayList list = walk(package, {own, inherits, unchanged_line, dashed, no_line});
  ASSERT_EQ(list.primitives.size(), 5u);
  EXPECT_EQ(list.primitives[0].shape()->fill, display::Paint(display::SolidPaint{"#FF0000"}));
  EXPECT_EQ(list.primitives[1].shape()->fill, display::Paint(display::SolidPaint{"#00FF00"}));
  // 19050 EMU at 9525 to the pixel is 2 px.
  EXPECT_EQ(list.primitives[1].shape()->stroke->width, 2);
  EXPECT_EQ(list.primitives[2].shape()->stroke->color, "#0000FF");
  EXPECT_TRUE(list.primitives[3].shape()->stroke->dashed);
  EXPECT_EQ(list.primitives[3].shape()->stroke->color, "#0000FF");  // the rest from the source's line
  // No fill, no line: nothing casts the source's shadow.
  EXPECT_FALSE(list.primitives[4].shape()->stroke);
  EXPECT_FALSE(list.primitives[4].shape()->fill);
  EXPECT_FALSE(list.primitives[4].shape()->shadow);
  EXPECT_TRUE(list.primitives[0].shape()->shadow);
}

// The picture has neither fill nor line and still casts its shadow. The shape beside it has the
// same effects, but with nothing painted there is nothing to cast one.
TEST(SlideWalk, PicturesAlwaysCastTheirShadow) {
  pptx::Picture picture;
  picture.header = header(6);
  picture.shape_effects = black_shadow();
  // Crop values are in thousandths of a percent, so 50000 becomes 0.5 and 40000 becomes 0.4. The
  // row carries no crop, so these come from the source picture.
  picture.crop = pptx::PictureCrop{50000, 0, 40000, 0};
  picture.geometry = "ellipse";
  pptx::Shape styled;
  styled.header = header(7);
  styled.geometry = "rect";
  styled.style = drawingml::ShapeStyle{};
  // Index 0 of a style reference stands for no fill, so this shape ends up unpainted although it
  // has a style.
  styled.style->fill = drawingml::StyleReference{0, std::nullopt};
  styled.effects = black_shadow();
  const pptx::PptxPackage package = one_slide({pptx::ShapeNode(picture), pptx::ShapeNode(styled)});
  const display::DisplayList list =
      walk(package, {row("p", 6, pptx::ShapeKind::picture), row("s", 7, pptx::ShapeKind::shape)});
  ASSERT_EQ(list.primitives.size(), 2u);
  const display::ImageContent& image = *list.primitives[0].image();
  EXPECT_TRUE(image.shadow);
  EXPECT_EQ(image.crop, (display::PictureCropFractions{0.5f, 0, 0.4f, 0}));
  EXPECT_TRUE(image.path);
  EXPECT_FALSE(list.primitives[1].shape()->shadow);
  EXPECT_FALSE(list.primitives[1].shape()->fill);
}

// One source shape with three copies of the same square, which differ in their flags: the first
// flag drops the fill, the second the line. Each path becomes its own primitive, in order.
TEST(SlideWalk, CustomPathsCountAndDropWhatTheyDoNotDraw) {
  pptx::Shape custom;
  custom.header = header(8);
  custom.geometry = "custom";
  custom.has_preset_geometry = false;
  const drawingml::PathCommands square = {{drawingml::PathMove{0, 0}}, {drawingml::PathLine{1, 1}}};
  custom.paths = {{square, false, false}, {square, true, false}, {square, true, true}};
  custom.fill = drawingml::ShapeFill{"solid", rgb("123456"), {}};
  drawingml::ShapeOutline line;
  line.color = rgb("000000");
  custom.outline = line;
  custom.effects = black_shadow();
  const display::DisplayList list = walk(one_slide({pptx::ShapeNode(custom)}), {[] {
                                           // row() sets "rect", so the geometry is changed to
                                           // "custom" here to match the source shape.
                                           pptx::ShapeRecord r = row("c", 8);
                                           r.geometry = "custom";
                                           return r;
                                         }()});
  ASSERT_EQ(list.primitives.size(), 3u);
  EXPECT_FALSE(list.primitives[0].shape()->geometryFallback);
  EXPECT_TRUE(list.primitives[0].shape()->fill && list.primitives[0].shape()->stroke);
  EXPECT_FALSE(list.primitives[1].shape()->fill);
  // This path has lost its fill but still has a line, and that is enough to cast the shadow.
  EXPECT_TRUE(list.primitives[1].shape()->shadow);
  EXPECT_FALSE(list.primitives[2].shape()->fill || list.primitives[2].shape()->stroke ||
               list.primitives[2].shape()->shadow);
  // A path that paints nothing keeps its primitive and its commands; just the fill, line and
  // shadow are gone.
  EXPECT_EQ(list.primitives[2].shape()->path, square);
  // Three primitives but one frame, because frames are kept per row and not per path.
  EXPECT_EQ(list.shapeFrames.size(), 1u);
}

TEST(SlideWalk, CustomPathsCountTowardsTheLimit) {
  pptx::Shape custom;
  custom.header = header(8);
  custom.geometry = "custom";
  // The three paths have no commands, so what the limit counts is the number of paths and not what
  // they draw.
  custom.paths.resize(3);
  std::vector<pptx::ShapeRecord> rows;
  for (int i = 0; i < 6667; ++i) {
    pptx::ShapeRecord r = row("c" + std::to_string(i), 8);
    r.geometry = "custom";
    rows.push_back(r);
  }
  // 6,667 rows of three paths: 20,001 counted.
  edit::SlideAtPosition view;
  // The view is filled by hand because walk() would record the error expected here as a test
  // failure.
  view.slide.sourcePartPath = "ppt/slides/slide1.xml";
  view.slide.shapes = rows;
  auto list = render_slide_display_list(&testing::test_fonts(), one_slide({pptx::ShapeNode(custom)}), view);
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(list.error(), display::LayoutError::too_many_shapes());
  // One row fewer makes 6,666 × 3 = 19,998, which is back under the limit of 20,000.
  view.slide.shapes.pop_back();
  EXPECT_TRUE(render_slide_display_list(&testing::test_fonts(), one_slide({pptx::ShapeNode(custom)}), view).ok());
}

// Covers three graphic frames: an unknown payload with a picture, which is drawn as an image, a
// frame with no payload, which becomes a placeholder without a label, and an empty table.
TEST(SlideWalk, FramesOfUnknownPayloadsDrawTheirFallbackPicture) {
  pptx::ShapeRecord frame = row("f", 0, pptx::ShapeKind::graphicFrame);
  pptx::Picture preview;
  preview.media_part_path = "ppt/media/preview.emf";
  preview.geometry = "ellipse";
  preview.header.transform.x = 123456789;  // its own transform is not used
  drawingml::ShapeOutline line;
  line.color = rgb("000000");
  preview.outline = line;
  pptx::UnknownGraphic unknown;
  unknown.uri = "urn:ole";
  unknown.picture = preview;
  frame.graphic = pptx::GraphicFrameData(unknown);
  pptx::ShapeRecord empty = row("g", 0, pptx::ShapeKind::graphicFrame);
  pptx::ShapeRecord table = row("t", 0, pptx::ShapeKind::graphicFrame);
  table.graphic = pptx::GraphicFrameData(pptx::Table{});
  const display::DisplayList list = walk(one_slide({}), {frame, empty, table});
  ASSERT_EQ(list.primitives.size(), 2u);  // a table without rows draws nothing
  const display::Primitive& image = list.primitives[0];
  EXPECT_EQ(image.image()->assetId, "ppt/media/preview.emf");
  // Position and size are the row's: x is 0, and 914400 EMU makes 96 px. The outline and the
  // ellipse path still come from the picture.
  EXPECT_EQ(image.x, 0);
  EXPECT_EQ(image.w, 96);
  EXPECT_TRUE(image.image()->stroke && image.image()->path);
  EXPECT_EQ(std::get<display::PlaceholderContent>(list.primitives[1].content).label, std::nullopt);
  // The empty table draws nothing but still gets its frame, so there are more frames than
  // primitives.
  EXPECT_EQ(list.shapeFrames.size(), 3u);
}

TEST(SlideWalk, TableSpansClampAndMergedCellsCount) {
  pptx::Table table;
  table.grid = {914400, 914400, 914400, 914400};
  pptx::TableRow first;
  first.height = 914400;
  first.cells.resize(4);
  // The cell starts in the last of four columns, so a span of 5 is cut to the single column left.
  first.cells[3].grid_span = 5;
  first.cells[3].fill = drawingml::ShapeFill{"solid", rgb("FF0000"), {}};
  first.cells[1].merged = true;
  // The merged cell gets the same fill on purpose: if it were drawn, there would be a second
  // background and the count of four would not hold.
  first.cells[1].fill = first.cells[3].fill;
  table.rows = {first};
  pptx::ShapeRecord frame = row("t", 0, pptx::ShapeKind::graphicFrame);
  // As wide as the four grid columns together, so they are not scaled and each is 96 px wide.
  frame.width = 4 * 914400;
  frame.graphic = pptx::GraphicFrameData(table);
  const display::DisplayList list = walk(one_slide({}), {frame});
  ASSERT_EQ(list.primitives.size(), 1u);
  const auto& content = std::get<display::TableContent>(list.primitives[0].content);
  EXPECT_EQ(content.label, "Table, 1 rows, 4 columns");
  // One background (the merged cell draws nothing), then a text box per kept cell.
  ASSERT_EQ(content.primitives.size(), 4u);
  // Three columns of 96 px lie to the left, which puts the background at 288. Its width of 96
  // shows the span after the cut.
  EXPECT_EQ(content.primitives[0].x, 288);
  EXPECT_EQ(content.primitives[0].w, 96);
  std::vector<float> text_x;
  // Starts at 1 because the background comes first in the list.
  for (size_t i = 1; i < content.primitives.size(); ++i) {
    ASSERT_NE(content.primitives[i].text_box(), nullptr);
    text_x.push_back(content.primitives[i].x);
  }
  // The columns begin at 0, 96, 192 and 288. The merged cell would have been at 96, and it leaves
  // a gap: the cells after it keep their own columns.
  EXPECT_EQ(text_x, (std::vector<float>{0, 192, 288}));
}

}  // namespace
}  // namespace vmq::render
