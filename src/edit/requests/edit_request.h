// EditRequest: one batch of edit steps as a host or an agent sends it, with
// the version token its author read. The reader checks form only; the batch
// engine validates, stages and applies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "edit/requests/guards.h"
#include "edit/requests/targets.h"
#include "edit/rows/row_values.h"
#include "edit/style/shape_stroke.h"
#include "edit/style/text_style_patch.h"

namespace vmq::edit {

enum class EditSource : uint8_t { Host, Agent };     // "host", "agent"
enum class EditHistory : uint8_t { Separate, None };  // "separate", "none"
enum class InsertAt : uint8_t { Start, End };         // "start", "end"

// The nine steps, tagged by "op"; each owns its target, payload and guard.
struct InsertTextStep {
  TextTarget target;
  InsertAt at = InsertAt::Start;
  std::string text;
  std::optional<TextGuard> expect;
};
struct ReplaceTextStep {
  TextTarget target;
  std::string text;
  std::optional<TextGuard> expect;
};
struct DeleteTextStep {
  TextTarget target;
  std::optional<TextGuard> expect;
};
struct FormatTextStep {
  TextTarget target;
  TextStylePatch patch;
  std::optional<TextGuard> expect;
};
struct SetParagraphAlignmentStep {
  TextTarget target;
  std::optional<std::string> alignment;  // none clears the paragraphs' own
  std::optional<TextGuard> expect;
};
struct SetSlideNotesStep {
  SlideTarget target;
  std::string text;
  std::optional<TextGuard> expect;
};
struct SetShapeRectStep {
  ShapeTarget target;
  ShapeRect rect;
  std::optional<RectGuard> expect;
};
struct SetShapeFillStep {
  ShapeTarget target;
  std::optional<std::string> color;  // none: no fill
  std::optional<FillGuard> expect;
};
struct SetShapeStrokeStep {
  ShapeTarget target;
  ShapeStroke stroke;
  std::optional<OutlineGuard> expect;
};

// Alternatives in the order of their "op" names, which is also the order
// the batch engine numbers them (0 to 8).
struct EditStep : std::variant<InsertTextStep, ReplaceTextStep, DeleteTextStep, FormatTextStep,
                               SetParagraphAlignmentStep, SetSlideNotesStep, SetShapeRectStep, SetShapeFillStep,
                               SetShapeStrokeStep> {
  using variant::variant;
};

struct EditRequest {
  std::string expectVersion;
  EditSource source = EditSource::Host;
  EditHistory history = EditHistory::Separate;
  std::vector<EditStep> steps;
};

}  // namespace vmq::edit
