// The one JSON form of the read-out views, written compactly in a fixed key
// order: some keys always, some as null when empty, some only when set (see
// each writer). The same code writes into a buffer and into a byte-budgeted
// sink, so a view fits a budget exactly when its compact text does; the
// first piece that does not fit stops the write with "over budget".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/error.h"
#include "json/writer.h"
#include "pptx/model/views/readout_views.h"

namespace vmq::pptx {

// Writers for use inside a larger answer: each writes one value (or, for the
// `_field` forms, one object member: the key and its list) and returns false
// once the writer's sink refused a piece.
//
// Shape views nest through "children" without recursion, so a group of any
// depth is written safely.
bool write_shape_view(json::Writer& writer, const ShapeRecord& view);
bool write_shape_views_field(json::Writer& writer, std::string_view key, const std::vector<ShapeRecord>& views);
bool write_story_view(json::Writer& writer, const StoryView& view);
bool write_text_stories_field(json::Writer& writer, const std::vector<StoryView>& stories);  // "textStories"
bool write_paragraph_view(json::Writer& writer, const ParagraphView& view);
bool write_run_view(json::Writer& writer, const RunView& view);
bool write_runs_field(json::Writer& writer, const std::vector<RunView>& runs);  // "runs"
bool write_text_style(json::Writer& writer, const TextStyle& style);
// A slide: "id", "sourcePartPath", "layoutPartPath", "name" (null when
// unset), "notes" (only when not empty), "shapes".
bool write_slide_view(json::Writer& writer, const SlideRecord& slide);
// The same slide with the members of the slide and of every shape view in
// ascending key order (byte order). Records inside a view (fill, outline,
// graphic, ...) keep their own order: a sorting writer puts those in order,
// and has nothing to move for the members written in order here.
bool write_slide_view_key_order(json::Writer& writer, const SlideRecord& slide);
bool write_shape_views_field_key_order(json::Writer& writer, std::string_view key,
                                       const std::vector<ShapeRecord>& views);
// A comment: "id", "slideId", "author", "initials", "text", "created"
// (null when unset), "xEmu", "yEmu", "parentId" (null when unset),
// "resolved".
bool write_comment_view(json::Writer& writer, const CommentRow& comment);

// One view against a budget: nothing when it fits (the budget then shrank by
// exactly its compact length), else the error "over budget".
std::optional<json::Error> write_shape_view_budgeted(json::BudgetedWriter& sink, const ShapeRecord& view);
std::optional<json::Error> write_story_view_budgeted(json::BudgetedWriter& sink, const StoryView& view);
std::optional<json::Error> write_paragraph_view_budgeted(json::BudgetedWriter& sink, const ParagraphView& view);
std::optional<json::Error> write_run_view_budgeted(json::BudgetedWriter& sink, const RunView& view);

// Appending the compact text of one view; they cannot fail.
void write_slide_view_json(const SlideRecord& slide, std::string& out);
void write_shape_view_json(const ShapeRecord& shape, std::string& out);
void write_story_view_json(const StoryView& story, std::string& out);
void write_paragraph_view_json(const ParagraphView& paragraph, std::string& out);
void write_run_view_json(const RunView& run, std::string& out);
void write_comment_view_json(const CommentRow& comment, std::string& out);

// The compact text of one view.
std::string shape_view_json(const ShapeRecord& view);
std::string story_view_json(const StoryView& view);

}  // namespace vmq::pptx
