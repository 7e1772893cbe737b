// ProposalEdit: one edit of an agent's proposal. It names its story, slide
// and shape by id and a text range by two plain UTF-16 offsets [start, end);
// unlike a batch step it carries no guard. The reader checks form only:
// the step executor resolves the ids and the edit operations check offsets
// and values.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "edit/rows/row_values.h"
#include "edit/style/shape_stroke.h"
#include "edit/style/text_style.h"
#include "edit/style/text_style_patch.h"

namespace vmq::edit {

namespace proposal_edits {

// Replaces [start, end) with `text`; without a style the inserted text takes
// the style of the run at `start`.
struct ReplaceText {
  std::string storyId;
  uint32_t start = 0;
  uint32_t end = 0;
  std::string text;
  std::optional<TextStyle> style;
  bool operator==(const ReplaceText&) const = default;
};
struct FormatText {
  std::string storyId;
  uint32_t start = 0;
  uint32_t end = 0;
  TextStylePatch patch;
  bool operator==(const FormatText&) const = default;
};
struct SetParagraphAlignment {
  std::string storyId;
  uint32_t start = 0;
  uint32_t end = 0;
  std::optional<std::string> alignment;  // none clears the paragraphs' own
  bool operator==(const SetParagraphAlignment&) const = default;
};
struct SetShapeRect {
  std::string slideId;
  std::string shapeId;
  ShapeRect rect;
  bool operator==(const SetShapeRect&) const = default;
};
struct SetShapeFill {
  std::string slideId;
  std::string shapeId;
  std::optional<std::string> color;  // none: no fill
  bool operator==(const SetShapeFill&) const = default;
};
struct SetShapeStroke {
  std::string slideId;
  std::string shapeId;
  ShapeStroke stroke;
  bool operator==(const SetShapeStroke&) const = default;
};
// Guide names in byte order, each once.
using AdjustMap = std::map<std::string, double>;
struct SetShapeAdjust {
  std::string slideId;
  std::string shapeId;
  AdjustMap adjustments;
  bool operator==(const SetShapeAdjust&) const = default;
};
struct SetSlideNotes {
  std::string slideId;
  std::string text;
  bool operator==(const SetSlideNotes&) const = default;
};

}  // namespace proposal_edits

// The alternatives in the order of their "type" names (0 to 7).
struct ProposalEdit
    : std::variant<proposal_edits::ReplaceText, proposal_edits::FormatText, proposal_edits::SetParagraphAlignment,
                   proposal_edits::SetShapeRect, proposal_edits::SetShapeFill, proposal_edits::SetShapeStroke,
                   proposal_edits::SetShapeAdjust, proposal_edits::SetSlideNotes> {
  using variant::variant;
};

// What `propose_json` reads: the agent, an optional note and the edits.
struct ProposalRequest {
  std::string agentId;
  std::optional<std::string> note;
  std::vector<ProposalEdit> edits;
};

}  // namespace vmq::edit
