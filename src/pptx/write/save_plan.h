// The save plan: what the package writer does with each slide, shape, text
// body, comment and speaker-notes text of an edited deck. The editing engine
// builds it by comparing the deck with its source; the writer consumes it.
// Plain records owned by value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "drawingml/model/shape_fill.h"
#include "drawingml/model/shape_outline.h"
#include "opc/package/shared_bytes.h"
#include "pptx/model/geometry/adjust_values.h"
#include "pptx/model/package/package_parts.h"
#include "pptx/model/shape/transform.h"
#include "pptx/model/text/bullet.h"
#include "pptx/model/text/run_properties.h"

namespace vmq::pptx::write {

// --- paragraphs ------------------------------------------------------------

struct RunUpdate {
  RunProperties properties;
  std::string text;  // a line feed stands for a line break
  bool operator==(const RunUpdate&) const = default;
};

// One paragraph of a text body to write. Without `content_changed` the
// source paragraph at `source_index` is reused as it is and nothing else is
// read.
struct ParagraphUpdate {
  std::optional<uint64_t> source_index;  // position among the source body's paragraphs
  std::vector<RunUpdate> runs;
  std::optional<std::string> alignment;
  std::optional<Bullet> bullet;
  uint32_t level = 0;
  bool content_changed = false;
  bool properties_changed = false;  // alignment, level or bullet differ from the source
  bool operator==(const ParagraphUpdate&) const = default;
};

// --- shapes ----------------------------------------------------------------

struct TableCellAddress {
  uint64_t row = 0;
  uint64_t column = 0;
  bool operator==(const TableCellAddress&) const = default;
};

// The shape's own text body (no cell), or one table cell's.
struct TextBodyUpdate {
  std::optional<TableCellAddress> cell;
  std::vector<ParagraphUpdate> paragraphs;
  bool operator==(const TextBodyUpdate&) const = default;
};

struct ShapeOffset {
  int64_t x = 0;
  int64_t y = 0;
  bool operator==(const ShapeOffset&) const = default;
};

struct ShapeExtent {
  int64_t width = 0;
  int64_t height = 0;
  bool operator==(const ShapeExtent&) const = default;
};

// A shape with no source element: a plain shape, or a picture when it
// carries picture bytes.
struct NewShapeSpec {
  std::optional<drawingml::ShapeOutline> outline;
  std::optional<drawingml::ShapeFill> fill;
  std::string name;
  std::string geometry;
  std::optional<std::vector<ParagraphUpdate>> paragraphs;
  std::optional<opc::SharedBytes> picture_bytes;
  std::string content_type;
  int64_t x = 0;
  int64_t y = 0;
  int64_t width = 0;
  int64_t height = 0;
  AdjustValues adjust_values;
  bool operator==(const NewShapeSpec&) const = default;
};

// New image bytes for a picture: a new media part the picture's blip
// points at.
struct PictureMedia {
  std::string content_type;
  opc::SharedBytes bytes;
  bool operator==(const PictureMedia&) const = default;
};

struct ShapePatch;

// What to write onto a kept shape element; an absent part leaves the source
// as it is, and an empty update changes nothing.
struct ShapeUpdate {
  std::optional<ShapeOffset> offset;
  std::optional<ShapeExtent> extent;
  // Offset or extent set over a size that was not positive: the whole box,
  // rotation and flips (no child space).
  std::optional<ShapeTransform> fallback_transform;
  bool rewrite_rotation = false;
  bool adjustments_changed = false;
  AdjustValues adjust_values;  // the whole current map when adjustments_changed
  std::optional<drawingml::ShapeFill> fill;        // type "none" removes the fill
  std::optional<drawingml::ShapeOutline> outline;  // every field absent removes the outline
  std::vector<TextBodyUpdate> text_bodies;
  std::vector<ShapePatch> children;  // a group whose members changed
  // Changed against the source, each set to its new value (a return to the
  // default included): the shape's name, hidden flag, preset geometry,
  // rotation and flips.
  std::optional<std::string> name;
  std::optional<bool> hidden;
  std::optional<std::string> geometry;
  std::optional<double> rotation_deg;
  std::optional<bool> flip_h;
  std::optional<bool> flip_v;
  std::optional<PictureMedia> media;  // a picture given new image bytes

  bool operator==(const ShapeUpdate& other) const;  // field by field (save_plan.cc)
};

struct KeepShape {
  uint64_t source_index = 0;  // the shape's slot in its source container
  bool operator==(const KeepShape&) const = default;
};
struct UpdateShape {
  uint64_t source_index = 0;
  ShapeUpdate update;
  bool operator==(const UpdateShape&) const = default;
};
struct InsertShape {
  NewShapeSpec spec;
  bool operator==(const InsertShape&) const = default;
};

// One shape of an edited container, in the new z-order; a source shape no
// patch names is deleted.
struct ShapePatch : std::variant<KeepShape, UpdateShape, InsertShape> {
  using variant::variant;
};

// --- slides ----------------------------------------------------------------

struct KeepSlide {
  std::string source_part_path;
  bool operator==(const KeepSlide&) const = default;
};
struct UpdateSlide {
  std::string source_part_path;
  std::vector<ShapePatch> shapes;
  bool operator==(const UpdateSlide&) const = default;
};
struct InsertSlide {
  std::vector<NewShapeSpec> shapes;
  std::optional<std::string> name;
  std::optional<std::string> layout_part_path;
  bool operator==(const InsertSlide&) const = default;
};

// One slide of the edited deck, in the new slide order. A source slide no
// plan names is deleted; a changed order is a move.
struct SlidePlan : std::variant<KeepSlide, UpdateSlide, InsertSlide> {
  using variant::variant;
};

// A slide of the plan: a source slide by its part path, or an inserted
// slide by the position of its plan entry.
using PlanSlide = std::variant<std::string, uint64_t>;

// --- comments and notes ------------------------------------------------------

struct SaveComment {
  std::string id;
  std::string author_id;
  std::string text;
  std::vector<SaveComment> replies;  // threaded comments only
  std::optional<std::string> created;
  std::optional<std::string> status;
  int64_t x = 0;
  int64_t y = 0;
  uint32_t idx = 0;  // the comment's number among its author's
  bool operator==(const SaveComment&) const = default;
};

struct SlideCommentSet {
  PlanSlide slide;
  std::vector<SaveComment> comments;  // empty: the slide's comments were all removed
  bool operator==(const SlideCommentSet&) const = default;
};

struct CommentSaveSet {
  std::vector<CommentAuthor> authors;
  std::vector<SlideCommentSet> slides;
  CommentFlavor flavour = CommentFlavor::Legacy;
  bool operator==(const CommentSaveSet&) const = default;
};

struct NotesEntry {
  PlanSlide slide;
  std::string notes;  // the whole notes text, possibly empty
  bool operator==(const NotesEntry&) const = default;
};

struct SavePlan {
  std::vector<SlidePlan> slides;
  std::optional<CommentSaveSet> comments;      // absent: no comment part changes
  std::optional<std::vector<NotesEntry>> notes;  // absent: no notes part changes
  bool operator==(const SavePlan&) const = default;
};

}  // namespace vmq::pptx::write
