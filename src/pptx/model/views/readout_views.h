// The records a deck's readers see and its views write: per slide its
// identity, notes and shapes; per shape its identity, box, styling, media,
// graphic-frame payload, text stories and group members; per story its
// paragraphs, per paragraph its runs; per comment its text and place. Plain
// records that own their values; the editing engine builds them from the
// deck document's rows, and readout_views_json.h writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "drawingml/model/blip_effect.h"
#include "drawingml/model/shape_fill.h"
#include "drawingml/model/shape_outline.h"
#include "pptx/model/geometry/adjust_values.h"
#include "pptx/model/graphic/graphic_frame_data.h"
#include "pptx/model/shape/placeholder.h"
#include "pptx/model/text/run_properties.h"
#include "pptx/model/views/shape_kind.h"

namespace vmq::pptx {

// A run's formatting as a read-out shows it; every field may be unset. The
// same fields as the story's run style of the editing engine.
struct TextStyle {
  std::optional<double> font_size_pt;
  std::optional<double> spacing_pt;
  std::optional<double> baseline_pct;
  std::optional<std::string> color;
  std::optional<std::string> font_family;
  std::optional<std::string> underline;
  std::optional<bool> italic;
  std::optional<bool> bold;
  std::optional<TextCaps> caps;

  bool operator==(const TextStyle&) const = default;
};

struct RunView {
  std::string text;
  TextStyle style;

  bool operator==(const RunView&) const = default;
};

struct ParagraphView {
  std::string id;
  std::optional<std::string> alignment;
  uint32_t level = 0;
  std::optional<std::string> bullet_json;  // the stored bullet text, written as a JSON string
  std::vector<RunView> runs;

  bool operator==(const ParagraphView&) const = default;
};

struct StoryView {
  std::string id;
  uint32_t length = 0;  // UTF-16 code units
  std::vector<ParagraphView> paragraphs;

  bool operator==(const StoryView&) const = default;
};

// The box a shape without a size of its own takes from the layout or
// master placeholder it matches.
struct InheritedTransform {
  int64_t x = 0;
  int64_t y = 0;
  int64_t width = 0;
  int64_t height = 0;
  double rotationDeg = 0;
  bool flipH = false;
  bool flipV = false;
  bool operator==(const InheritedTransform&) const = default;
};

// Media added to a picture during the session and not saved yet.
struct PendingMedia {
  std::string contentType;
  std::string base64;
  bool operator==(const PendingMedia&) const = default;
};

// A shape of the live deck as every reader sees it (snapshots, the Python
// records, the read-out, proposal views). Members are named by their JSON
// keys.
struct ShapeRecord {
  std::string id;          // the shape row's id
  uint32_t sourceId = 0;   // the shape's id in its source part
  ShapeKind kind = ShapeKind::shape;
  std::string name;
  int64_t x = 0;
  int64_t y = 0;
  int64_t width = 0;
  int64_t height = 0;
  double rotationDeg = 0;
  bool flipH = false;
  bool flipV = false;
  std::optional<InheritedTransform> inherited;  // set by slide listings only
  bool hidden = false;
  std::string geometry;
  AdjustValues adjustValues;
  std::optional<Placeholder> placeholder;
  std::optional<drawingml::ShapeFill> fill;
  std::optional<std::string> resolvedFillColor;
  std::optional<drawingml::ShapeOutline> outline;
  std::optional<std::string> resolvedOutlineColor;
  std::optional<std::string> mediaPartPath;
  std::optional<PendingMedia> pendingMedia;       // tree reading only
  drawingml::PictureEffects blipEffects;
  std::optional<GraphicFrameData> graphic;        // tree reading only
  std::vector<StoryView> textStories;             // tree reading only
  std::vector<ShapeRecord> children;              // a group's members; tree reading only

  bool operator==(const ShapeRecord&) const = default;
};

// A slide with its top-level shapes.
struct SlideRecord {
  std::string id;
  std::optional<std::string> sourcePartPath;
  std::optional<std::string> layoutPartPath;
  std::optional<std::string> name;
  std::string notes;  // empty when the slide has none
  std::vector<ShapeRecord> shapes;

  bool operator==(const SlideRecord&) const = default;
};

// A comment of the deck: top-level or a reply (parentId).
struct CommentRow {
  std::string id;
  std::string slideId;
  std::string author;
  std::string initials;
  std::string text;
  std::optional<std::string> created;
  int64_t xEmu = 0;
  int64_t yEmu = 0;
  std::optional<std::string> parentId;
  bool resolved = false;
  bool operator==(const CommentRow&) const = default;
};

}  // namespace vmq::pptx
