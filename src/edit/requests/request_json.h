// Reading the batch-edit, read-out and search requests from JSON, strictly,
// and the codecs of their records.
//
// Two regimes. The request records (EditRequest, the steps, guards,
// targets, FindScope, FindRequest, ReadRequest) refuse an unknown key at
// once, before its value: "unknown field `k`, expected {their keys}". The
// value records they carry (TextStylePatch, TextStyle, ShapeRect,
// ShapeStroke, ShapeFill, ShapeOutline, ColorValue) skip keys they do not
// know. A repeated key is refused ("duplicate field `k`"), also after null;
// a missing one is reported after the object, the first in declaration
// order. Every record also reads from an array of its fields in order.
//
// A step is tagged by "op" and a text target by "kind" (also 0 or 1 when
// buffered). The tag is decoded when met; the other members are gathered
// whole first, so a syntax error anywhere in a step comes before any fault
// of its members, and those faults stand at the end of the step's object
// or array. A request nests at most 127 arrays and objects, its own
// included ("recursion limit exceeded").
//
// Errors are the JSON reader's; `text()` adds " at line L column C" when
// the reader knows where it stopped.
#pragma once

#include <string_view>

#include "drawingml/model/shape_fill.h"
#include "drawingml/model/shape_outline.h"
#include "edit/requests/edit_request.h"
#include "edit/requests/find_request.h"
#include "json/codec.h"

VMQ_JSON_DECLARE(vmq::edit::SlideTarget)
VMQ_JSON_DECLARE(vmq::edit::ShapeTarget)
VMQ_JSON_DECLARE(vmq::edit::StoryTarget)
VMQ_JSON_DECLARE(vmq::edit::TextRange)
VMQ_JSON_DECLARE(vmq::edit::SearchTarget)
VMQ_JSON_DECLARE(vmq::edit::TextTarget)
VMQ_JSON_DECLARE(vmq::edit::EditTarget)
VMQ_JSON_DECLARE(vmq::edit::TextStylePatch)
VMQ_JSON_DECLARE(vmq::edit::ShapeRect)
VMQ_JSON_DECLARE(vmq::edit::ShapeStroke)
VMQ_JSON_DECLARE(vmq::edit::TextGuard)
VMQ_JSON_DECLARE(vmq::edit::RectGuard)
VMQ_JSON_DECLARE(vmq::edit::FillGuard)
VMQ_JSON_DECLARE(vmq::edit::OutlineGuard)
VMQ_JSON_DECLARE(vmq::edit::EditSource)
VMQ_JSON_DECLARE(vmq::edit::EditHistory)
VMQ_JSON_DECLARE(vmq::edit::InsertAt)
VMQ_JSON_DECLARE(vmq::edit::InsertTextStep)
VMQ_JSON_DECLARE(vmq::edit::ReplaceTextStep)
VMQ_JSON_DECLARE(vmq::edit::DeleteTextStep)
VMQ_JSON_DECLARE(vmq::edit::FormatTextStep)
VMQ_JSON_DECLARE(vmq::edit::SetParagraphAlignmentStep)
VMQ_JSON_DECLARE(vmq::edit::SetSlideNotesStep)
VMQ_JSON_DECLARE(vmq::edit::SetShapeRectStep)
VMQ_JSON_DECLARE(vmq::edit::SetShapeFillStep)
VMQ_JSON_DECLARE(vmq::edit::SetShapeStrokeStep)
VMQ_JSON_DECLARE(vmq::edit::EditStep)
VMQ_JSON_DECLARE(vmq::edit::EditRequest)
VMQ_JSON_DECLARE(vmq::edit::FindScope)
VMQ_JSON_DECLARE(vmq::edit::FindRequest)
VMQ_JSON_DECLARE(vmq::edit::ReadRequest)

namespace vmq::edit {

// Whole requests from their text (UTF-8 checked).
json::Result<EditRequest> read_edit_request(std::string_view text);
json::Result<FindRequest> read_find_request(std::string_view text);
json::Result<ReadRequest> read_read_request(std::string_view text);

// The records from a parsed value, as the step reader reads its members;
// their errors carry no position.
json::Result<TextTarget> read_text_target(const json::Value& value);
json::Result<TextRange> read_text_range(const json::Value& value);
json::Result<StoryTarget> read_story_target(const json::Value& value);
json::Result<ShapeTarget> read_shape_target(const json::Value& value);
json::Result<SlideTarget> read_slide_target(const json::Value& value);
json::Result<TextGuard> read_text_guard(const json::Value& value);
json::Result<RectGuard> read_rect_guard(const json::Value& value);
json::Result<FillGuard> read_fill_guard(const json::Value& value);
json::Result<OutlineGuard> read_outline_guard(const json::Value& value);
json::Result<TextStylePatch> read_text_style_patch(const json::Value& value);
json::Result<ShapeRect> read_shape_rect_json(const json::Value& value);
json::Result<ShapeStroke> read_shape_stroke(const json::Value& value);
// A fill or an outline as a guard holds it (never null: the guard turns
// null into none first).
json::Result<drawingml::ShapeFill> read_shape_fill_request(const json::Value& value);
json::Result<drawingml::ShapeOutline> read_shape_outline_request(const json::Value& value);
// A search scope: none for null.
json::Result<std::optional<FindScope>> read_find_scope(const json::Value& value);

}  // namespace vmq::edit
