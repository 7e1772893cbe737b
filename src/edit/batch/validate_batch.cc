// Checks a batch in a fixed order: the step count, the request's size, the
// units it inserts, the expected version, the deck's integration state,
// then each step's own checks followed by its overlap with earlier steps.
#include <string>

#include "edit/batch/batch_edits.h"
#include "edit/batch/plan_text_steps.h"
#include "edit/batch/text_targets.h"
#include "edit/batch/utf_units.h"
#include "edit/requests/request_json.h"
#include "edit/shape_edits/shape_edits.h"
#include "edit/shape_edits/shape_style.h"
#include "edit/snapshot/session_snapshot.h"

namespace vmq::edit {
namespace {

std::string rect_text(const ShapeRect& r) {
  return "ShapeRect { x: " + std::to_string(r.x) + ", y: " + std::to_string(r.y) + ", width: " +
         std::to_string(r.width) + ", height: " + std::to_string(r.height) + " }";
}

// Measures the request by serializing it into a writer limited to kRequestBytes. A failed write
// and a writer that is no longer ok both give false, which validate_batch reports as an exceeded
// limit.
bool request_fits(const EditRequest& request) {
  json::BudgetedWriter sink(kRequestBytes);
  json::Writer writer(sink);
  return json::Codec<EditRequest>::write(writer, request) && writer.ok();
}

// Only insert, replace and notes steps bring text in, so the other kinds add nothing. The sum
// counts UTF-16 units, not bytes: a four-byte character counts as 2.
uint64_t inserted_units(const EditRequest& request) {
  uint64_t units = 0;
  for (const EditStep& step : request.steps) {
    if (const auto* s = std::get_if<InsertTextStep>(&step)) units += utf16_count(s->text);
    if (const auto* s = std::get_if<ReplaceTextStep>(&step)) units += utf16_count(s->text);
    if (const auto* s = std::get_if<SetSlideNotesStep>(&step)) units += utf16_count(s->text);
  }
  return units;
}

// Builds the plan of a step that addresses notes or a shape property instead of a story range. The
// story id, touched ranges and paragraph starts keep their defaults, so conflicts() can match such
// a step only by its address and its slide or shape id.
PlannedStep property_step(uint32_t index, std::string slide_id, std::optional<std::string> shape_id,
                          EditTarget target, StepChange change, StepAddress address) {
  PlannedStep step;
  step.slideId = std::move(slide_id);
  step.shapeId = std::move(shape_id);
  step.target = std::move(target);
  step.change = std::move(change);
  step.report = AsTarget{};
  step.stepIndex = index;
  step.address = address;
  return step;
}

IssueResult<PlannedStep> plan_notes_step(const DeckSnapshot& snapshot, uint32_t index, const SetSlideNotesStep& s) {
  const EditTarget echo = s.target;
  const SlideRecord* slide = find_slide_row(snapshot.slides, s.target.slideId);
  if (slide == nullptr) {
    return batch_error(IssueCode::MissingTarget, "slide " + quote_for_message(s.target.slideId) + " was not found",
                       echo);
  }
  // The expectation is compared before the new text is checked, so a step with both problems
  // reports the mismatch.
  if (auto mismatch = check_expected_text(slide->notes, s.expect, echo)) return std::move(*mismatch);
  if (auto failed = check_xml_text(s.text)) return issue_from_edit_error(*failed, echo);
  StepChange change = NoChange{};
  // Writing the notes already there is a valid step that changes nothing. It is still planned and
  // still conflicts with another notes step on the same slide.
  if (s.text != slide->notes) change = NotesChange{slide->id, s.text};
  return property_step(index, slide->id, std::nullopt, echo, std::move(change), StepAddress::SlideNotes);
}

// The shape of a geometry, fill or outline step: found, and on the slide
// itself.
IssueResult<const ShapeRecord*> top_level_shape(const DeckSnapshot& snapshot, const ShapeTarget& target,
                                                const EditTarget& echo) {
  auto found = resolve_shape_target(snapshot, target.slideId, target.shapeId, echo);
  if (!found) return std::move(found.issue());
  // The shape was found but sits inside another shape, so the refusal is Unsupported and not a
  // missing target.
  if (!found->topLevel) {
    return batch_error_at(IssueCode::Unsupported,
                          "geometry, fill and outline steps address shapes at the top of a slide", &echo);
  }
  return found->shape;
}

// The fill and stroke operations style only rows of kind "shape".
std::optional<BatchIssue> check_styleable(const ShapeRecord& shape, const EditTarget& echo) {
  if (shape.kind == ShapeKind::shape) return std::nullopt;
  return batch_error_at(IssueCode::Unsupported, "only preset shapes support shape styling", &echo);
}

IssueResult<PlannedStep> plan_rect_step(const DeckSnapshot& snapshot, uint32_t index, const SetShapeRectStep& s) {
  const EditTarget echo = s.target;
  auto shape = top_level_shape(snapshot, s.target, echo);
  if (!shape) return std::move(shape.issue());
  const ShapeRecord& record = **shape;
  const ShapeRect current{record.x, record.y, record.width, record.height};
  // The expectation is optional; when given, the whole rectangle must be equal. It is tested
  // before the requested rectangle is checked, so an outdated expectation is reported ahead of an
  // invalid new value.
  if (s.expect && s.expect->rect != current) {
    return batch_error(IssueCode::ContentMismatch,
                       "the shape's rectangle is " + rect_text(current) + ", not the expected " +
                           rect_text(s.expect->rect),
                       echo);
  }
  if (auto failed = check_shape_rect(s.rect)) return issue_from_edit_error(*failed, echo);
  StepChange change = NoChange{};
  // An unchanged rectangle stays NoChange, which lets would_change() return false for a batch made
  // up of such steps.
  if (s.rect != current) change = RectChange{s.target.slideId, s.target.shapeId, s.rect};
  return property_step(index, s.target.slideId, s.target.shapeId, echo, std::move(change), StepAddress::Rect);
}

IssueResult<PlannedStep> plan_fill_step(const DeckSnapshot& snapshot, uint32_t index, const SetShapeFillStep& s) {
  const EditTarget echo = s.target;
  auto shape = top_level_shape(snapshot, s.target, echo);
  if (!shape) return std::move(shape.issue());
  const ShapeRecord& record = **shape;
  // Compared with the fill as the record stores it, before the kind check, so a mismatch on a
  // shape that cannot be styled is reported as a mismatch.
  if (s.expect && s.expect->fill != record.fill) {
    return batch_error_at(IssueCode::ContentMismatch, "the shape's fill differs from the expected fill", &echo);
  }
  if (auto refused = check_styleable(record, echo)) return std::move(*refused);
  // The normalized color serves to refuse bad input and to tell whether the stored fill would
  // differ. FillChange carries the color as the request gave it.
  auto fill = normalize_fill_color(s.color);
  if (!fill) return issue_from_edit_error(fill.error(), echo);
  StepChange change = NoChange{};
  if (record.fill != *fill) change = FillChange{s.target.slideId, s.target.shapeId, s.color};
  return property_step(index, s.target.slideId, s.target.shapeId, echo, std::move(change), StepAddress::Fill);
}

IssueResult<PlannedStep> plan_stroke_step(const DeckSnapshot& snapshot, uint32_t index, const SetShapeStrokeStep& s) {
  const EditTarget echo = s.target;
  auto shape = top_level_shape(snapshot, s.target, echo);
  if (!shape) return std::move(shape.issue());
  const ShapeRecord& record = **shape;
  if (s.expect && s.expect->outline != record.outline) {
    return batch_error_at(IssueCode::ContentMismatch, "the shape's outline differs from the expected outline", &echo);
  }
  if (auto refused = check_styleable(record, echo)) return std::move(*refused);
  // Normalizing takes the current outline along with the requested stroke, and the result is
  // compared with the current outline as a whole. OutlineChange carries the requested stroke, not
  // this result.
  auto outline = normalize_stroke(record.outline, s.stroke);
  if (!outline) return issue_from_edit_error(outline.error(), echo);
  StepChange change = NoChange{};
  if (record.outline != *outline) change = OutlineChange{s.target.slideId, s.target.shapeId, s.stroke};
  return property_step(index, s.target.slideId, s.target.shapeId, echo, std::move(change), StepAddress::Outline);
}

IssueResult<PlannedStep> plan_step(const DeckSnapshot& snapshot, const std::vector<pptx::Slide>& package,
                                   uint32_t index, const EditStep& step) {
  // Dispatches at compile time on the step's type. The last branch takes whatever type is not
  // named above it, so a new kind of step needs its own branch before that one.
  return std::visit(
      [&](const auto& s) -> IssueResult<PlannedStep> {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, InsertTextStep>) {
          // The braces pass pointers into the request's step, which the caller keeps alive for the
          // duration of the call.
          return plan_text_step(snapshot, package, {index, &s.target, &s.expect, TextAction::Insert, s.at, &s.text});
        } else if constexpr (std::is_same_v<S, ReplaceTextStep>) {
          return plan_text_step(snapshot, package,
                                {index, &s.target, &s.expect, TextAction::Replace, InsertAt::Start, &s.text});
        } else if constexpr (std::is_same_v<S, DeleteTextStep>) {
          // A delete has no replacement text, hence the null in the last place.
          return plan_text_step(snapshot, package,
                                {index, &s.target, &s.expect, TextAction::Delete, InsertAt::Start, nullptr});
        } else if constexpr (std::is_same_v<S, FormatTextStep>) {
          return plan_format_step(snapshot, package, index, s);
        } else if constexpr (std::is_same_v<S, SetParagraphAlignmentStep>) {
          return plan_alignment_step(snapshot, package, index, s);
        } else if constexpr (std::is_same_v<S, SetSlideNotesStep>) {
          return plan_notes_step(snapshot, index, s);
        } else if constexpr (std::is_same_v<S, SetShapeRectStep>) {
          return plan_rect_step(snapshot, index, s);
        } else if constexpr (std::is_same_v<S, SetShapeFillStep>) {
          return plan_fill_step(snapshot, index, s);
        } else {
          return plan_stroke_step(snapshot, index, s);
        }
      },
      static_cast<const EditStep::variant&>(step));
}

// The step's target as the request gave it.
EditTarget to_issue_target(const EditStep& step) {
  // Text targets need an explicit conversion; the targets of the other steps convert to EditTarget
  // on return.
  return std::visit(
      [](const auto& s) -> EditTarget {
        using T = std::decay_t<decltype(s.target)>;
        if constexpr (std::is_same_v<T, TextTarget>) {
          return to_edit_target(s.target);
        } else {
          return s.target;
        }
      },
      static_cast<const EditStep::variant&>(step));
}

// Ranges are half-open, so neighbours such as [3, 7) and [7, 9) do not conflict. A point conflicts
// with a range at both of its ends as well as inside: point 7 conflicts with [3, 7) and with [7,
// 9). Two points conflict only at the same position.
bool spans_conflict(const TouchedRange& a, const TouchedRange& b) {
  if (a.pointOnly && b.pointOnly) return a.start == b.start;
  if (a.pointOnly) return b.start <= a.start && a.start <= b.end;
  if (b.pointOnly) return a.start <= b.start && b.start <= a.end;
  return a.start < b.end && b.start < a.end;
}

// Paragraphs are told apart by their start offsets, which mean something only within one story.
// The caller must have found the story ids equal first.
bool share_paragraph(const PlannedStep& a, const PlannedStep& b) {
  for (const uint32_t p : a.paragraphStarts) {
    for (const uint32_t q : b.paragraphStarts) {
      if (p == q) return true;
    }
  }
  return false;
}

// Whether the later step N conflicts with the earlier step E.
bool conflicts(const PlannedStep& n, const PlannedStep& e) {
  // An earlier property step conflicts only with a later one of the same address: two fills of one
  // shape do, a fill and a rectangle do not.
  if (e.address != StepAddress::Story) {
    if (n.address != e.address) return false;
    // Notes are matched by slide; the other properties are matched by shape id alone.
    return e.address == StepAddress::SlideNotes ? n.slideId == e.slideId : n.shapeId == e.shapeId;
  }
  // A later property step after an earlier story step ends here, because property_step sets no
  // story id.
  if (!n.storyId || !e.storyId || *n.storyId != *e.storyId) return false;
  // If either step is structural, one shared paragraph is enough for a conflict, even where the
  // touched ranges lie apart.
  if ((n.structural || e.structural) && share_paragraph(n, e)) return true;
  for (const TouchedRange& a : e.touched) {
    for (const TouchedRange& b : n.touched) {
      if (spans_conflict(a, b)) return true;
    }
  }
  return false;
}

// The planning functions leave the step index out of their issues; it is filled in here. Issues
// raised before the step loop concern the whole batch and do not pass through here.
VersionedIssue at_step(std::string version, BatchIssue issue, uint32_t index) {
  issue.stepIndex = index;
  return {std::move(version), std::move(issue)};
}

}  // namespace

// False for an empty batch and for one whose steps all match what the deck already holds.
bool ValidatedBatch::would_change() const {
  for (const PlannedStep& step : steps) {
    if (step.changes()) return true;
  }
  return false;
}

// The version token is read first because each VersionedIssue returned below carries it. The
// checks stop at the first failure, and the snapshot is requested only once the limits, the
// version and the integration state have passed.
ReadOutcome<ValidatedBatch> validate_batch(EditSession& session, const EditRequest& request) {
  std::string version = version_token(session);
  if (request.steps.size() > kMaxBatchSteps) {
    return VersionedIssue{std::move(version), batch_error(IssueCode::LimitExceeded,
                                                          "a batch holds at most " +
                                                              std::to_string(kMaxBatchSteps) + " steps")};
  }
  // The message spells the limit out in digits, so it has to be kept in step with kRequestBytes.
  if (!request_fits(request)) {
    return VersionedIssue{std::move(version), batch_error_at(IssueCode::LimitExceeded,
                                                             "a request holds at most 16777216 bytes of JSON")};
  }
  if (inserted_units(request) > kMaxInsertedUnits) {
    return VersionedIssue{std::move(version),
                          batch_error(IssueCode::LimitExceeded,
                                      "a batch inserts at most " + std::to_string(kMaxInsertedUnits) +
                                          " UTF-16 units")};
  }
  // Any difference from the current token refuses the batch before a step is looked at, so the
  // expectations inside the steps are compared only with the version the caller named.
  if (request.expectVersion != version) {
    return VersionedIssue{std::move(version), batch_error_at(IssueCode::StaleVersion,
                                                             "the deck changed since the expected version was read")};
  }
  if (session.doc().has_pending()) {
    return VersionedIssue{std::move(version),
                          batch_error_at(IssueCode::Unsupported, "the deck holds updates that are not integrated yet")};
  }
  ValidatedBatch batch;
  batch.sessionId = session.session_id();
  batch.versionCounter = session.version();
  batch.idCounter = session.object_counter();
  batch.source = request.source;
  batch.history = request.history;
  auto snapshot = shared_snapshot(session);
  // A snapshot failure is passed on as its own error, without the version token.
  if (!snapshot) return snapshot.error();
  batch.snapshot = std::move(*snapshot);
  const auto& package = session.package().slides;
  for (uint32_t i = 0; i < request.steps.size(); ++i) {
    // Each step is planned against the same starting snapshot, not against the result of the steps
    // before it. Offsets and expectations in step 3 therefore refer to the deck as it was before
    // step 0, and the overlap check below refuses steps whose edits would meet.
    auto planned = plan_step(*batch.snapshot, package, i, request.steps[i]);
    if (!planned) return at_step(std::move(version), std::move(planned.issue()), i);
    // Earlier steps are tried in request order, so a step 2 that conflicts with both 0 and 1 names
    // step 0. A step that cannot be planned has already returned its own issue by this point.
    for (const PlannedStep& earlier : batch.steps) {
      if (!conflicts(*planned, earlier)) continue;
      BatchIssue issue = batch_error(IssueCode::OverlappingSteps,
                                     "step " + std::to_string(i) + " conflicts with step " +
                                         std::to_string(earlier.stepIndex),
                                     to_issue_target(request.steps[i]));
      issue.conflictingStepIndex = earlier.stepIndex;
      return at_step(std::move(version), std::move(issue), i);
    }
    // Added only after the comparison, so a step is never compared with itself.
    batch.steps.push_back(std::move(*planned));
  }
  // Moved only after the loop, since the failure returns inside it still need the token.
  batch.baseVersion = std::move(version);
  return batch;
}

}  // namespace vmq::edit
