// The views a content read-out answers with: per shape its identity, box,
// styling, media, graphic-frame payload, text stories and group members; per
// story its paragraphs, per paragraph its runs. Plain records that own their
// values; the read-out builds them from the deck document's rows, and
// readout_views_json.h writes them.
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

enum class ShapeViewKind : uint8_t { Shape, Picture, GraphicFrame, Group };

// The box a shape takes from its layout or master.
struct InheritedTransformView {
  int64_t x = 0;
  int64_t y = 0;
  int64_t width = 0;
  int64_t height = 0;
  double rotation_deg = 0;
  bool flip_h = false;
  bool flip_v = false;

  bool operator==(const InheritedTransformView&) const = default;
};

// Media the deck holds that no part stores yet.
struct PendingMediaView {
  std::string content_type;
  std::string base64;

  bool operator==(const PendingMediaView&) const = default;
};

struct ShapeView {
  std::string id;          // the shape row's id
  uint32_t source_id = 0;  // the shape's id in its source part
  ShapeViewKind kind = ShapeViewKind::Shape;
  std::string name;
  int64_t x = 0;
  int64_t y = 0;
  int64_t width = 0;
  int64_t height = 0;
  double rotation_deg = 0;
  bool flip_h = false;
  bool flip_v = false;
  std::optional<InheritedTransformView> inherited;
  bool hidden = false;
  std::string geometry;
  AdjustValues adjust_values;
  std::optional<Placeholder> placeholder;
  std::optional<drawingml::ShapeFill> fill;
  std::optional<std::string> resolved_fill_color;
  std::optional<drawingml::ShapeOutline> outline;
  std::optional<std::string> resolved_outline_color;
  std::optional<std::string> media_part_path;
  std::optional<PendingMediaView> pending_media;
  drawingml::PictureEffects blip_effects;
  std::optional<GraphicFrameData> graphic;
  std::vector<StoryView> text_stories;
  std::vector<ShapeView> children;  // a group's members

  bool operator==(const ShapeView&) const = default;
};

}  // namespace vmq::pptx
