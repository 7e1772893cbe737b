// Single edits aimed at whatever a deck holds, for the tests and the fuzz
// target that run every edit over real and hostile decks: each must end in
// success or in one of the refusals single edits give, and the deck must
// still read afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "edit/ops/slide_notes.h"
#include "edit/shape_edits/shape_edits.h"
#include "edit/slide_edits/slide_edits.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/text_edits/text_edits.h"

namespace vmq::edit::testing {

enum class EditOp : uint8_t {
  AddShape, AddTextBox, Move, Resize, SetRect, Fill, Stroke, Adjust, InsertText, DeleteText, FormatText,
  Alignment, Break, Notes, Remove, InsertSlide, MoveSlide, DeleteSlide,
};
inline constexpr uint8_t kEditOps = 18;

// Where an edit aims and with which values: indexes are taken modulo what
// the deck holds; `variant` picks the arguments (some of them refused).
struct EditAim {
  uint32_t slide = 0;
  uint32_t shape = 0;
  uint32_t story = 0;
  uint32_t a = 0;
  uint32_t b = 0;
  uint8_t variant = 0;
};

// The refusals single edits give for what a deck or a caller can hold;
// anything else (an observer, JSON or update failure) is a fault.
inline bool is_edit_refusal(const EditError& error) {
  switch (error.kind) {
    case EditErrorKind::InvalidDeckState:
    case EditErrorKind::SlideNotFound:
    case EditErrorKind::ShapeNotFound:
    case EditErrorKind::StoryNotFound:
    case EditErrorKind::IndexOutOfRange:
    case EditErrorKind::RangeCrossesParagraph:
    case EditErrorKind::InvalidGeometry:
    case EditErrorKind::InvalidAdjustment:
    case EditErrorKind::InvalidText:
      return true;
    default:
      return false;
  }
}

namespace mix_detail {

inline void collect_stories(const std::vector<ShapeRecord>& shapes, std::vector<const StoryView*>& out) {
  for (const auto& shape : shapes) {
    for (const auto& story : shape.textStories) out.push_back(&story);
    collect_stories(shape.children, out);
  }
}

template <typename T>
EditStatus status_of(const EditResult<T>& result) {
  if (result.ok()) return std::nullopt;
  return result.error();
}

inline const char* pick(uint8_t variant, std::initializer_list<const char*> options) {
  return options.begin()[variant % options.size()];
}

}  // namespace mix_detail

// Runs one edit on the deck as `snapshot` shows it.
inline EditStatus run_edit_op(EditSession& session, const DeckSnapshot& snapshot, EditOp op, const EditAim& aim,
                              OriginKind origin = OriginKind::Local) {
  using namespace mix_detail;
  const uint8_t v = aim.variant;
  std::string slide_id = "slide:none";
  std::string shape_id = "shape:none";
  std::string story_id = "story:none";
  uint32_t story_length = 0;
  if (!snapshot.slides.empty()) {
    const SlideRecord& slide = snapshot.slides[aim.slide % snapshot.slides.size()];
    slide_id = slide.id;
    if (!slide.shapes.empty()) shape_id = slide.shapes[aim.shape % slide.shapes.size()].id;
    std::vector<const StoryView*> stories;
    collect_stories(slide.shapes, stories);
    if (!stories.empty()) {
      const StoryView* story = stories[aim.story % stories.size()];
      story_id = story->id;
      story_length = story->length;
    }
  }
  // Offsets mostly inside the story, sometimes past it.
  const uint32_t span = story_length + 2;
  const uint32_t start = aim.a % span;
  const uint32_t end = start + aim.b % (span - start + 1);
  const int64_t coordinate = (v & 3) == 3 ? kMaxCoordinate + 1 : static_cast<int64_t>(aim.a) * 1000;
  const int64_t size = (v & 3) == 2 ? 0 : 1 + static_cast<int64_t>(aim.b) * 1000;
  const ShapeRect rect{coordinate, coordinate / 2, size, size + 7};
  TextStyle style;
  if (v & 4) style.bold = true;
  if (v & 8) style.color = pick(v >> 4, {"ff8800", "#00FF00", "green"});
  if (v & 16) style.font_size_pt = (v & 32) ? 0.5 : 18;
  TextStylePatch patch;
  patch.italic = (v & 1) != 0;
  if (v & 8) patch.color = style.color;
  if (v & 2) patch.underline = pick(v >> 4, {"sng", "Sng"});
  switch (op) {
    case EditOp::AddShape:
      return status_of(add_shape(session, origin, slide_id, pick(v, {"rect", "roundRect", "arc", "Rect", "star5"}),
                                 rect, (v & 8) ? std::optional<std::string>(pick(v >> 4, {"#abcdef", "no"}))
                                               : std::nullopt,
                                 std::nullopt));
    case EditOp::AddTextBox:
      return status_of(add_text_box(session, origin, slide_id, rect,
                                    pick(v, {"", "text", "a\nb", "\xF0\x9F\x98\x80", "bad\x01"}), style, std::nullopt));
    case EditOp::Move:
      return status_of(move_shape(session, origin, slide_id, shape_id, coordinate, -coordinate));
    case EditOp::Resize:
      return status_of(resize_shape(session, origin, slide_id, shape_id, size, size));
    case EditOp::SetRect:
      return status_of(set_shape_rect_step(session, origin, slide_id, shape_id, rect));
    case EditOp::Fill:
      return status_of(set_shape_fill_step(session, origin, slide_id, shape_id,
                                           (v & 1) ? std::nullopt
                                                   : std::optional<std::string>(pick(v >> 1, {"#ff8800", "12345"}))));
    case EditOp::Stroke: {
      ShapeStroke stroke;
      if (v & 1) stroke.color = pick(v >> 3, {"00ff00", "#GG0000"});
      if (v & 2) stroke.widthPt = (v & 4) ? 1000.5 : 2.5;
      return status_of(set_shape_stroke_step(session, origin, slide_id, shape_id, stroke));
    }
    case EditOp::Adjust: {
      std::map<std::string, double> guides;
      guides[pick(v, {"adj", "adj1", "adj2", "Adj1"})] = static_cast<double>(aim.a % 200) / 100.0 - 0.5;
      if (v & 8) guides["adj32"] = 162.0;
      return status_of(set_shape_adjust_step(session, origin, slide_id, shape_id, guides));
    }
    case EditOp::InsertText:
      return status_of(insert_text_at(session, origin, story_id, start, pick(v, {"x", "", "\xF0\x9F\x98\x80", "a\nb"}),
                                      style));
    case EditOp::DeleteText:
      return status_of(delete_text_range(session, origin, story_id, start, end));
    case EditOp::FormatText:
      return status_of(format_text_range(session, origin, story_id, start, end, patch));
    case EditOp::Alignment:
      return status_of(set_paragraph_alignment(
          session, origin, story_id, start, end,
          (v & 1) ? std::nullopt : std::optional<std::string>(pick(v >> 1, {"ctr", "r", "Ctr"}))));
    case EditOp::Break:
      return status_of(insert_paragraph_break(session, origin, story_id, start));
    case EditOp::Notes:
      return set_slide_notes(session, origin, slide_id, pick(v, {"notes", "", "tab\tline\nend", "bad\x02"}));
    case EditOp::Remove:
      return status_of(remove_shape(session, origin, slide_id, shape_id));
    case EditOp::InsertSlide: {
      std::optional<std::string> layout;
      if ((v & 1) && !session.package().layouts.empty()) {
        layout = session.package().layouts[aim.a % session.package().layouts.size()].part_path;
      } else if (v & 2) {
        layout = "nowhere";
      }
      return status_of(insert_slide(session, origin, aim.b % (snapshot.slides.size() + 2), layout));
    }
    case EditOp::MoveSlide:
      return status_of(move_slide(session, origin, slide_id, aim.b % (snapshot.slides.size() + 1)));
    case EditOp::DeleteSlide:
      return status_of(delete_slide(session, origin, slide_id));
  }
  return std::nullopt;
}

}  // namespace vmq::edit::testing
