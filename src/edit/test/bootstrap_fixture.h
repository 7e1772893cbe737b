// A small package holding every kind of row bootstrap writes, and helpers
// to look at a bootstrapped document.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "crdt/crdt.h"
#include "edit/bootstrap/bootstrap_document.h"
#include "edit/schema/deck_schema.h"
#include "pptx/model/package/pptx_package.h"

namespace vmq::edit::testing {

// Each string becomes its own run, so {"Hello", " world"} gives two runs in one paragraph, and an
// empty list gives a paragraph with no runs.
inline pptx::TextParagraph paragraph(std::vector<std::string> runs, std::optional<std::string> alignment = {}) {
  pptx::TextParagraph p;
  p.properties.alignment = std::move(alignment);
  for (auto& text : runs) {
    pptx::TextRun run;
    run.text = std::move(text);
    p.runs.push_back(std::move(run));
  }
  return p;
}

// Only the horizontal position and width can be varied; y and height are the same for every header
// built here.
inline pptx::ShapeHeader header(uint32_t id, std::string name, int64_t x = 10, int64_t width = 100) {
  pptx::ShapeHeader h;
  h.id = id;
  h.name = std::move(name);
  h.transform.x = x;
  h.transform.y = 20;
  h.transform.width = width;
  h.transform.height = 50;
  return h;
}

inline pptx::ShapeNode text_shape(uint32_t id, std::vector<pptx::TextParagraph> paragraphs) {
  pptx::Shape shape;
  shape.header = header(id, "Text " + std::to_string(id));
  shape.geometry = "rect";
  pptx::TextBody body;
  body.paragraphs = std::move(paragraphs);
  // The body is set even when `paragraphs` is empty, so the shape has text with zero paragraphs,
  // which is not the same as having no text. Bootstrap still gives such a shape a story.
  shape.text = std::move(body);
  return shape;
}

inline pptx::ShapeNode table_frame(uint32_t id, size_t rows, size_t cells) {
  pptx::GraphicFrame frame;
  frame.header = header(id, "Table");
  pptx::Table table;
  for (size_t r = 0; r < rows; ++r) {
    pptx::TableRow row;
    for (size_t c = 0; c < cells; ++c) {
      pptx::TableCell cell;
      // The text names the cell's place, for example "r1c2" for row 1, cell 2, so a test can tell
      // which cell it is reading.
      cell.text.paragraphs.push_back(paragraph({"r" + std::to_string(r) + "c" + std::to_string(c)}));
      row.cells.push_back(std::move(cell));
    }
    table.rows.push_back(std::move(row));
    table.grid.push_back(1000);
  }
  frame.data = std::move(table);
  return frame;
}

// Children may be groups themselves, so nested calls build a tree of any depth. Their order in the
// vector becomes the index in their row ids.
inline pptx::ShapeNode group(uint32_t id, std::vector<pptx::ShapeNode> children) {
  pptx::GroupShape g;
  g.header = header(id, "Group " + std::to_string(id));
  g.children = std::move(children);
  return g;
}

// A comment by author "0" whose text is "t" and its id.
inline pptx::Comment comment_on(std::string id, std::string slide, std::optional<std::string> created = {},
                                std::optional<std::string> parent = {}) {
  pptx::Comment c;
  c.id = std::move(id);
  c.author_id = "0";
  c.slide_part_path = std::move(slide);
  // The text is built from `c.id` because the parameter `id` has already been moved from.
  c.text = "t" + c.id;
  c.created = std::move(created);
  c.parent_id = std::move(parent);
  return c;
}

// The ids bootstrap gives the first slide of small_package and what it holds.
namespace small_ids {
// These literals depend on the order in which `small_package` adds its shapes. Inserting a shape
// before the table, for instance, would turn "shape:2" into "shape:3" and leave the constants
// pointing at other rows.
inline constexpr const char* kSlide = "slide:0:256";
inline constexpr const char* kTitle = "slide:0:256:shape:0";
inline constexpr const char* kTitleStory = "story:slide:0:256:shape:0:0";
inline constexpr const char* kTable = "slide:0:256:shape:2";
inline constexpr const char* kCellStory = "story:slide:0:256:shape:2:table:1:2";  // row 1, cell 2
inline constexpr const char* kGroup = "slide:0:256:shape:3";
inline constexpr const char* kInnerStory = "story:slide:0:256:shape:3.0:0";  // the group's first member
}  // namespace small_ids

// Slide 0 ("ppt/slides/slide1.xml", sldId 256): a titled text shape, a
// picture, a 2x3 table and a group holding a group; slide 1 (sldId 300): a
// chart frame. Comments: one on slide 0, one whose slide is unknown, a
// reply to the first, and one with the status "Resolved".
inline pptx::PptxPackage small_package() {
  pptx::PptxPackage package;
  package.presentation.width_emu = 9144000;
  package.presentation.height_emu = 6858000;
  package.presentation.slides = {{256, "rId2", "ppt/slides/slide1.xml"}, {300, "rId3", "ppt/slides/slide2.xml"}};

  pptx::Slide first;
  // Comments refer to their slide by this path, so it must match the strings given to `comment`
  // below.
  first.part_path = "ppt/slides/slide1.xml";
  first.layout_part_path = "ppt/slideLayouts/slideLayout1.xml";
  first.name = "Intro";
  first.notes = "Speak slowly";
  // `text_shape` returns the node variant; `std::get` takes the shape out so that its placeholder,
  // geometry and fill can be set before it is added. The second paragraph has no runs and
  // contributes only its mark.
  pptx::Shape title = std::get<pptx::Shape>(text_shape(2, {paragraph({"Hello", " world"}, "ctr"), paragraph({})}));
  title.header.placeholder = pptx::Placeholder{"title", std::nullopt, std::nullopt, std::nullopt};
  title.geometry = "roundRect";
  drawingml::ColorValue red;
  red.rgb = "FF0000";
  title.fill = drawingml::ShapeFill{"solid", red, std::nullopt};
  first.shapes.push_back(std::move(title));
  pptx::Picture picture;
  picture.header = header(3, "Picture");
  // The only header with this flag set, which is what makes the "hidden" key appear on one row and
  // not on the others.
  picture.header.hidden = true;
  picture.media_part_path = "ppt/media/image1.png";
  picture.effects.push_back(drawingml::GrayscaleEffect{});
  first.shapes.push_back(std::move(picture));
  first.shapes.push_back(table_frame(4, 2, 3));
  // This one entry yields four shape rows: the outer group, the text shape 6, the inner group 7
  // and its text shape 8. Shape 8 has no paragraphs, which covers the empty text body.
  first.shapes.push_back(group(5, {text_shape(6, {paragraph({"inner"})}), group(7, {text_shape(8, {})})}));
  package.slides.push_back(std::move(first));

  // Layout, name and notes stay unset so that the tests can see their keys left out.
  pptx::Slide second;
  second.part_path = "ppt/slides/slide2.xml";
  pptx::GraphicFrame chart;
  // The id 2 repeats the title's on slide 0. The rows stay apart because their ids start with the
  // slide's id.
  chart.header = header(2, "Chart");
  chart.data = pptx::ChartReference{"rId5", "ppt/charts/chart1.xml"};
  second.shapes.push_back(std::move(chart));
  package.slides.push_back(std::move(second));

  pptx::CommentAuthor ada;
  // Must equal the `author_id` set in `comment`, or the comments would have no matching author.
  ada.id = "0";
  ada.name = "Ada";
  ada.initials = "AL";
  package.comment_authors = {ada};
  // Takes a parent and a status, which `comment_on` does not both offer, and gives each comment
  // the same position.
  auto comment = [](std::string id, std::string slide, std::optional<std::string> parent,
                    std::optional<std::string> status) {
    pptx::Comment c;
    c.id = std::move(id);
    c.author_id = "0";
    c.slide_part_path = std::move(slide);
    c.text = "note " + c.id;
    c.x_emu = 1587;
    c.y_emu = 3175;
    c.parent_id = std::move(parent);
    c.status = std::move(status);
    return c;
  };
  package.comments = {comment("c1", "ppt/slides/slide1.xml", {}, {}),
                      comment("c2", "ppt/slides/slide9.xml", {}, {}),
                      comment("c3", "ppt/slides/slide1.xml", "c1", "resolved"),
                      comment("c4", "ppt/slides/slide2.xml", "nobody", "Resolved")};
  package.comments[0].created = "2024-05-01T10:00:00Z";
  return package;
}

// A fixed value keeps encoded updates repeatable between runs; it is stored in the meta map as
// given.
inline constexpr const char* kFingerprint = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// A bootstrapped scratch document under the reserved client.
inline std::unique_ptr<crdt::Doc> bootstrapped(const pptx::PptxPackage& package) {
  auto doc = std::make_unique<crdt::Doc>(kBootstrapClientId);
  // The optional is engaged on failure, so the caller gets a null pointer and must check it. The
  // error text is dropped; a test that needs it calls `bootstrap_document` itself.
  if (auto failed = bootstrap_document(*doc, package, kFingerprint)) return nullptr;
  return doc;
}

// Returns an invalid reference when the id is missing or its value is not a shared type. A valid
// one points into `doc`, so the document must outlive it.
inline crdt::MapRef row_in(crdt::Doc& doc, std::string_view root, std::string_view id) {
  auto value = doc.get_or_create_map(root).get(id);
  if (!value || !value->is_shared()) return {};
  return crdt::MapRef(&doc, value->branch);
}

// Keys come in the order of `entries()`, which the tests expect to be alphabetical, not the order
// of writing.
inline std::vector<std::string> keys_of(const crdt::MapRef& map) {
  std::vector<std::string> out;
  for (const auto& [key, value] : map.entries()) out.push_back(key);
  return out;
}

}  // namespace vmq::edit::testing
