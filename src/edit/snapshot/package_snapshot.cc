// Each step below names the write of bootstrap it stands for and the read
// of the snapshot readers that would meet it, so that the two can be checked
// against each other; the tests compare both ends on whole decks.
#include "edit/snapshot/package_snapshot.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "drawingml/model/blip_effect_json.h"
#include "drawingml/model/shape_fill_json.h"
#include "drawingml/model/shape_outline_json.h"
#include "edit/bootstrap/bootstrap_document.h"
#include "edit/bootstrap/comment_entries.h"
#include "edit/bootstrap/shape_rows.h"
#include "edit/comments/comment_rows.h"
#include "edit/rows/json_columns.h"
#include "edit/rows/row_values.h"
#include "edit/schema/deck_schema.h"
#include "edit/shapes/slide_theme.h"
#include "edit/shapes/theme_colors.h"
#include "edit/snapshot/column_values.h"
#include "edit/snapshot/inherited_frames.h"
#include "edit/stories/story_reader.h"
#include "pptx/model/geometry/geometry_json.h"
#include "pptx/model/shape/shape_header_json.h"
#include "pptx/model/tree/shape_tree_json.h"

namespace vmq::edit {
namespace {

// Bootstrap refuses a tree deeper than the document holds before it writes
// any row the readers could object to.
bool too_deep(const pptx::ShapeNode& node, size_t depth) {
  if (depth >= kMaxShapeNesting) return true;
  const auto* group = std::get_if<pptx::GroupShape>(&node);
  if (group == nullptr) return false;
  for (const auto& child : group->children) {
    if (too_deep(child, depth + 1)) return true;
  }
  return false;
}

// Numbers are stored as floats and read back as whole numbers.
EditStatus read_whole(int64_t value, std::string_view key, int64_t& out) {
  auto whole = whole_number(static_cast<double>(value), key);
  if (!whole) return whole.error();
  out = *whole;
  return std::nullopt;
}

class SlideRecords {
 public:
  SlideRecords(std::string_view slide_id, const drawingml::ThemeColorsView& story_colors,
               const drawingml::ThemeColorsView& fill_colors)
      : slide_id_(slide_id), story_colors_(story_colors), fill_colors_(fill_colors) {}

  // Fills `r`, made in place in its list: a record is large to move.
  EditStatus read_into(std::string_view index_path, const pptx::ShapeNode& node, ShapeRecord& r) const;

 private:
  EditStatus read_row(const pptx::ShapeNode& node, ShapeRecord& r) const;
  EditStatus read_stories(const pptx::ShapeNode& node, ShapeRecord& r) const;

  std::string_view slide_id_;
  // The stories were written with the slide's theme found without a layout
  // hint; the readers resolve fill colours with the one its layout gives.
  const drawingml::ThemeColorsView& story_colors_;
  const drawingml::ThemeColorsView& fill_colors_;
};

// read_found_shape_row, in its order of checks.
EditStatus SlideRecords::read_row(const pptx::ShapeNode& node, ShapeRecord& r) const {
  const pptx::ShapeHeader& header = node.header();
  const auto* shape = std::get_if<pptx::Shape>(&node);
  const auto* picture = std::get_if<pptx::Picture>(&node);

  const Boxed<drawingml::ShapeFill>* fill = shape ? &shape->fill : picture ? &picture->fill : nullptr;
  if (fill && *fill) {
    auto parsed = column_value(**fill, drawingml::write_shape_fill, drawingml::read_shape_fill_json);
    if (!parsed) return parsed.error();
    r.fill = std::move(*parsed);
  }
  const Boxed<drawingml::ShapeOutline>* outline =
      shape ? &shape->outline : picture ? &picture->outline : nullptr;
  if (outline && *outline) {
    auto parsed = column_value(**outline, drawingml::write_shape_outline, drawingml::read_shape_outline_json);
    if (!parsed) return parsed.error();
    r.outline = std::move(*parsed);
  }
  if (r.fill && r.fill->type != "none") r.resolvedFillColor = resolve_theme_color(r.fill->color, fill_colors_);
  if (r.outline) r.resolvedOutlineColor = resolve_theme_color(r.outline->color, fill_colors_);

  r.sourceId = header.id;
  r.name = header.name;
  const auto& t = header.transform;
  if (auto failed = read_whole(t.x, "x", r.x)) return failed;
  if (auto failed = read_whole(t.y, "y", r.y)) return failed;
  if (auto failed = read_whole(t.width, "width", r.width)) return failed;
  if (auto failed = read_whole(t.height, "height", r.height)) return failed;
  r.rotationDeg = std::isfinite(t.rotation_deg) ? t.rotation_deg : 0.0;
  r.flipH = t.flip_h;
  r.flipV = t.flip_v;
  r.hidden = header.hidden;

  if (shape) {
    r.kind = ShapeKind::shape;
    r.geometry = shape->geometry;
    auto adjusts =
        column_value(written_adjust_values(*shape), pptx::write_adjust_values, pptx::read_adjust_values_json);
    if (!adjusts) return adjusts.error();
    r.adjustValues = std::move(*adjusts);
  } else if (picture) {
    r.kind = ShapeKind::picture;
    r.geometry = "rect";
  } else if (std::holds_alternative<pptx::GraphicFrame>(node)) {
    r.kind = ShapeKind::graphicFrame;
    r.geometry = "rect";
  } else {
    r.kind = ShapeKind::group;
    r.geometry = "group";
  }
  if (header.placeholder) {
    auto parsed = column_value(*header.placeholder, pptx::write_placeholder, pptx::read_placeholder_json);
    if (!parsed) return parsed.error();
    r.placeholder = std::move(*parsed);
  }
  if (picture) {
    r.mediaPartPath = picture->media_part_path;
    if (!picture->effects.empty()) {
      auto parsed = column_value(picture->effects, drawingml::write_blip_effects, drawingml::read_blip_effect_json);
      if (!parsed) return parsed.error();
      r.blipEffects = std::move(*parsed);
    }
  }
  return std::nullopt;
}

// A shape's text body, or a table's cells row by row, as their stories read.
EditStatus SlideRecords::read_stories(const pptx::ShapeNode& node, ShapeRecord& r) const {
  auto add = [&](std::string story_id, const std::vector<pptx::TextParagraph>& paragraphs) -> EditStatus {
    auto view = story_view_of_paragraphs(story_id, paragraphs, story_colors_);
    if (!view) return view.error();
    r.textStories.push_back(std::move(*view));
    return std::nullopt;
  };
  if (const auto* shape = std::get_if<pptx::Shape>(&node)) {
    if (shape->text) return add(shape_story_id(r.id), shape->text->paragraphs);
    return std::nullopt;
  }
  const auto* frame = std::get_if<pptx::GraphicFrame>(&node);
  const auto* table = frame ? std::get_if<pptx::Table>(&frame->data) : nullptr;
  if (table == nullptr) return std::nullopt;
  for (size_t row = 0; row < table->rows.size(); ++row) {
    const auto& cells = table->rows[row].cells;
    for (size_t cell = 0; cell < cells.size(); ++cell) {
      if (auto failed = add(table_cell_story_id(r.id, row, cell), cells[cell].text.paragraphs)) return failed;
    }
  }
  return std::nullopt;
}

// read_shape_record_tree: the row, its stories, its children, its payload.
EditStatus SlideRecords::read_into(std::string_view index_path, const pptx::ShapeNode& node, ShapeRecord& r) const {
  r.id = shape_id(slide_id_, index_path);
  if (auto failed = read_row(node, r)) return failed;
  if (auto failed = read_stories(node, r)) return failed;
  if (const auto* group = std::get_if<pptx::GroupShape>(&node)) {
    r.children.reserve(group->children.size());
    for (size_t j = 0; j < group->children.size(); ++j) {
      std::string child_path(index_path);
      child_path += '.';
      child_path += std::to_string(j);
      if (auto failed = read_into(child_path, group->children[j], r.children.emplace_back())) return failed;
    }
  }
  if (const auto* frame = std::get_if<pptx::GraphicFrame>(&node)) {
    auto parsed = column_value(frame->data, pptx::write_graphic_frame_data, pptx::read_graphic_frame_data_json);
    if (!parsed) return parsed.error();
    r.graphic = std::move(*parsed);
  }
  return std::nullopt;
}

// Each part path's first slide in the package, which lookups by path find.
using FirstSlides = std::unordered_map<std::string_view, const pptx::Slide*>;

FirstSlides first_slides(const pptx::PptxPackage& package) {
  FirstSlides first;
  first.reserve(package.slides.size());
  for (const auto& slide : package.slides) first.emplace(slide.part_path, &slide);
  return first;
}

// read_slide_notes: the row's notes when bootstrap wrote any, else the
// notes of the first package slide with the same part path.
const std::string& slide_notes(const pptx::Slide& slide, const pptx::Slide& first) {
  return slide.notes.empty() ? first.notes : slide.notes;
}

EditResult<SlideRecord> slide_record(const pptx::PptxPackage& package, size_t position, const FirstSlides& firsts) {
  const pptx::Slide& slide = package.slides[position];
  const pptx::Slide& first = *firsts.find(slide.part_path)->second;
  SlideRecord record;
  record.id = bootstrap_slide_id(package, position);
  record.sourcePartPath = slide.part_path;
  record.layoutPartPath = slide.layout_part_path;
  record.name = slide.name;
  record.notes = slide_notes(slide, first);
  // Seen in place: copying a theme costs more than most slides' shapes.
  const std::optional<std::string_view> layout =
      slide.layout_part_path ? std::optional<std::string_view>(*slide.layout_part_path) : std::nullopt;
  const SlideColors story = slide_colors(package, slide.part_path, std::nullopt);
  // Without a hint the chain takes the layout of the first slide with this
  // path; when that is the slide's own, the hint changes nothing.
  const bool same_chain = !layout || first.layout_part_path == slide.layout_part_path;
  const SlideColors fill = same_chain ? story : slide_colors(package, slide.part_path, layout);
  const drawingml::ThemeColorsView story_colors = story.view();
  const drawingml::ThemeColorsView fill_colors = fill.view();
  SlideRecords reader(record.id, story_colors, fill_colors);
  record.shapes.reserve(slide.shapes.size());
  for (size_t k = 0; k < slide.shapes.size(); ++k) {
    if (auto failed = reader.read_into(std::to_string(k), slide.shapes[k], record.shapes.emplace_back())) return *failed;
  }
  apply_inherited_frames(record.shapes, package, record.sourcePartPath, record.layoutPartPath);
  return record;
}

// The slides' records in order, up to and including the first that fails:
// nothing after it is looked at.
std::vector<EditResult<SlideRecord>> slide_records(const pptx::PptxPackage& package) {
  std::vector<EditResult<SlideRecord>> out;
  out.reserve(package.slides.size());
  const FirstSlides firsts = first_slides(package);
  for (size_t i = 0; i < package.slides.size(); ++i) {
    out.push_back(slide_record(package, i, firsts));
    if (!out.back()) break;
  }
  return out;
}

// write_comments, then list_comments over what it wrote.
std::vector<CommentRow> comment_rows(const pptx::PptxPackage& package) {
  std::unordered_map<std::string, std::string> slide_ids;  // part path -> first slide's id
  for (size_t i = 0; i < package.slides.size(); ++i) {
    slide_ids.emplace(package.slides[i].part_path, bootstrap_slide_id(package, i));
  }
  std::vector<CommentRow> written;
  std::unordered_map<std::string, size_t> row_of_id;
  for (CommentEntry& entry : comment_entries(package, slide_ids)) {
    const pptx::Comment& comment = *entry.comment;
    CommentRow row;
    row.id = std::move(entry.id);
    row.slideId = std::move(entry.slide_id);
    row.author = entry.author ? entry.author->name : std::string();
    row.initials = entry.author ? entry.author->initials : std::string();
    row.text = comment.text;
    row.created = comment.created;
    row.xEmu = comment_coordinate_of(static_cast<double>(comment.x_emu));
    row.yEmu = comment_coordinate_of(static_cast<double>(comment.y_emu));
    row.parentId = std::move(entry.parent_id);
    row.resolved = comment.status && *comment.status == "resolved";
    row_of_id.emplace(row.id, written.size());
    written.push_back(std::move(row));
  }

  // The stored parent ids, before the effective parents replace them.
  std::vector<std::optional<std::string>> stored_parents;
  stored_parents.reserve(written.size());
  for (const auto& row : written) stored_parents.push_back(row.parentId);
  auto parent_of = [&](std::string_view id) -> std::optional<std::optional<std::string>> {
    auto found = row_of_id.find(std::string(id));
    if (found == row_of_id.end()) return std::nullopt;
    return stored_parents[found->second];
  };
  std::vector<CommentListing> listing;
  listing.reserve(written.size());
  for (size_t i = 0; i < written.size(); ++i) {
    written[i].parentId = effective_parent_of(stored_parents[i], parent_of);
    listing.push_back({written[i].created, written[i].id, written[i].slideId});
  }
  sort_comment_listing(listing);
  std::vector<CommentRow> out;
  out.reserve(listing.size());
  for (const auto& entry : listing) out.push_back(std::move(written[row_of_id.at(entry.id)]));
  return out;
}

}  // namespace

std::vector<std::string> package_slide_ids(const pptx::PptxPackage& package) {
  std::vector<std::string> ids;
  ids.reserve(package.slides.size());
  for (size_t i = 0; i < package.slides.size(); ++i) ids.push_back(bootstrap_slide_id(package, i));
  return ids;
}

EditResult<DeckSnapshot> snapshot_of_package(const pptx::PptxPackage& package) {
  for (const auto& slide : package.slides) {
    for (const auto& node : slide.shapes) {
      if (too_deep(node, 0)) {
        return EditError::deck_state("shape nesting exceeds " + std::to_string(kMaxShapeNesting) + " levels");
      }
    }
  }
  DeckSnapshot snapshot;
  auto slides = slide_records(package);
  snapshot.slides.reserve(slides.size());
  for (auto& slide : slides) {
    if (!slide) return slide.error();
    snapshot.slides.push_back(std::move(*slide));
  }
  if (auto failed = read_whole(package.presentation.width_emu, "widthEmu", snapshot.widthEmu)) return *failed;
  if (auto failed = read_whole(package.presentation.height_emu, "heightEmu", snapshot.heightEmu)) return *failed;
  snapshot.commentFlavor = package.comment_flavor == pptx::CommentFlavor::Modern ? pptx::CommentFlavor::Modern
                                                                                 : pptx::CommentFlavor::Legacy;
  snapshot.comments = comment_rows(package);
  // package_from_meta's own check, after the snapshot.
  if (snapshot.widthEmu <= 0 || snapshot.heightEmu <= 0) {
    return EditError::deck_state("slide dimensions must be positive");
  }
  return snapshot;
}

}  // namespace vmq::edit
