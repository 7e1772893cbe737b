// What the structured walk reads of a deck, from one of two places. A deck
// document is read row by row as the walk reaches each row. A session whose
// document was never built is still exactly the package it was opened from,
// so it is read from the snapshot worked out of that package (the records
// the document's rows would read back as): exporting a deck that was only
// opened never builds its document.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crdt/doc/doc.h"
#include "edit/comments/comment_rows.h"
#include "edit/error/edit_error.h"
#include "edit/shapes/shape_record.h"
#include "edit/snapshot/deck_snapshot.h"
#include "edit/stories/story_view.h"
#include "pptx/model/graphic/graphic_frame_data.h"
#include "pptx/model/package/pptx_package.h"

namespace vmq::edit {

// One listed slide: a distinct id of the slide order that has a row.
struct ExportSlideRow {
  std::string id;
  std::optional<std::string> source_part_path;
  std::optional<std::string> stored_notes;  // the row's own "notes"
};

// A slide about to be exported: its record (id, part paths and name; the
// shapes are listed by id), the theme its shape rows read against and the
// ids of its top-level shapes, each once, in order.
class ExportSlideShapes {
 public:
  explicit ExportSlideShapes(SlideShapes read) : owned_(std::move(read)) {}
  ExportSlideShapes(const SlideRecord& record, std::vector<std::string> shape_ids) : borrowed_(&record) {
    owned_.shapeIds = std::move(shape_ids);
  }

  const SlideRecord& record() const { return borrowed_ ? *borrowed_ : owned_.slide; }
  const pptx::Theme& theme() const { return owned_.theme; }
  const std::vector<std::string>& shape_ids() const { return owned_.shapeIds; }

 private:
  SlideShapes owned_;  // the ids always live here; record and theme only when read from a document
  const SlideRecord* borrowed_ = nullptr;
};

// One shape row: its record and the ids its "textStories" and "children"
// list. The record is owned (read from a document) or borrowed from the
// reader's snapshot.
class ExportShapeRead {
 public:
  explicit ExportShapeRead(ShapeRowRead read) : owned_(std::move(read)) {}
  ExportShapeRead(const ShapeRecord& record, std::vector<std::string> story_ids, std::vector<std::string> child_ids)
      : borrowed_(&record) {
    owned_.storyIds = std::move(story_ids);
    owned_.childIds = std::move(child_ids);
  }

  const ShapeRecord& record() const { return borrowed_ ? *borrowed_ : owned_.record; }
  const std::vector<std::string>& story_ids() const { return owned_.storyIds; }
  const std::vector<std::string>& child_ids() const { return owned_.childIds; }

 private:
  ShapeRowRead owned_;  // the ids always live here; the record only when read from a document
  const ShapeRecord* borrowed_ = nullptr;
};

// A graphic frame's stored payload: a document's "graphicJson" text (none
// when the row has none), or a snapshot's payload already read.
struct ExportFramePayload {
  std::optional<std::string> json;
  const pptx::GraphicFrameData* data = nullptr;
};

class ExportDeckReader {
 public:
  virtual ~ExportDeckReader() = default;

  // The slide order, the slide rows and the meta map, in this order (the
  // first that is missing fails); then the listed slides.
  virtual EditResult<std::vector<ExportSlideRow>> slide_rows() = 0;
  // The meta map's "commentsPendingSource" (absent: false).
  virtual bool comments_pending_source() = 0;
  // The deck's comments as (comment id, slide id), in listing order.
  virtual EditResult<std::vector<std::pair<std::string, std::string>>> comment_listing() = 0;
  // The shape and comment roots the walk reads from; the first missing fails.
  virtual EditStatus open_rows() = 0;

  virtual EditResult<ExportSlideShapes> slide(std::string_view slide_id) = 0;
  // The slide's notes text (the row's, else its package slide's); none when
  // the row cannot be read.
  virtual std::optional<std::string> slide_notes(std::string_view slide_id) = 0;
  virtual EditResult<ExportShapeRead> shape(std::string_view shape_id, const ExportSlideShapes& slide) = 0;
  virtual EditResult<ExportFramePayload> frame_payload(std::string_view shape_id) = 0;
  virtual EditResult<CommentRow> comment(std::string_view comment_id) = 0;

  // A story's stored length in UTF-16 units (one per paragraph mark), known
  // before its runs are read; then its runs.
  virtual EditResult<uint64_t> story_length(std::string_view story_id) = 0;
  virtual EditResult<std::shared_ptr<const StoryView>> story(std::string_view story_id) = 0;
};

// Reads the rows of `doc` against its session's package.
std::unique_ptr<ExportDeckReader> document_export_reader(crdt::Doc& doc, const pptx::PptxPackage& package);
// Reads `snapshot`, the opening snapshot of a deck whose document does not
// exist (snapshot_of_package of its package).
std::unique_ptr<ExportDeckReader> snapshot_export_reader(DeckSnapshot snapshot);

}  // namespace vmq::edit
