// The walk's reads of a deck whose document was never built: the opening
// snapshot's records, found by the ids the document's rows would carry.
#include <unordered_map>
#include <utility>

#include "edit/structured/walk/export_deck_reader.h"

namespace vmq::edit {

namespace {

// Answers the walk's reads from a snapshot it owns, through maps filled once in the constructor.
// The maps hold views and pointers into snapshot_, so its vectors and strings must not be changed
// afterwards.
class SnapshotExportReader final : public ExportDeckReader {
 public:
  // Indexing has to go through the member, not the parameter, which has been moved from by then.
  // On a repeated id, emplace keeps the first record.
  explicit SnapshotExportReader(DeckSnapshot snapshot) : snapshot_(std::move(snapshot)) {
    for (const SlideRecord& slide : snapshot_.slides) {
      slides_.emplace(slide.id, &slide);
      for (const ShapeRecord& shape : slide.shapes) index_shape(shape);
    }
    for (size_t i = 0; i < snapshot_.comments.size(); ++i) comments_.emplace(snapshot_.comments[i].id, i);
  }

  EditResult<std::vector<ExportSlideRow>> slide_rows() override {
    std::vector<ExportSlideRow> rows;
    rows.reserve(snapshot_.slides.size());
    for (const SlideRecord& slide : snapshot_.slides) {
      // A slide row holds notes only when its own were not empty; the
      // record falls back on the package slide's, which are then empty too.
      std::optional<std::string> stored;
      if (!slide.notes.empty()) stored = slide.notes;
      rows.push_back(ExportSlideRow{slide.id, slide.sourcePartPath, std::move(stored)});
    }
    return rows;
  }

  bool comments_pending_source() override { return false; }

  EditResult<std::vector<std::pair<std::string, std::string>>> comment_listing() override {
    std::vector<std::pair<std::string, std::string>> listing;
    listing.reserve(snapshot_.comments.size());
    for (const CommentRow& row : snapshot_.comments) listing.emplace_back(row.id, row.slideId);
    return listing;
  }

  // The constructor has already indexed everything, so there is nothing to open; an empty status
  // means success.
  EditStatus open_rows() override { return std::nullopt; }

  // Lists only the slide's top-level shapes; group members are reached through the child ids that
  // shape() returns.
  EditResult<ExportSlideShapes> slide(std::string_view slide_id) override {
    auto found = slides_.find(slide_id);
    if (found == slides_.end()) return EditError::deck_state("missing slide " + std::string(slide_id));
    const SlideRecord& slide = *found->second;
    std::vector<std::string> ids;
    ids.reserve(slide.shapes.size());
    for (const ShapeRecord& shape : slide.shapes) ids.push_back(shape.id);
    return ExportSlideShapes(slide, std::move(ids));
  }

  // Returns the record's notes even when they are empty, and none only for an unknown slide.
  // slide_rows differs on purpose, reporting empty notes as none.
  std::optional<std::string> slide_notes(std::string_view slide_id) override {
    auto found = slides_.find(slide_id);
    if (found == slides_.end()) return std::nullopt;
    return found->second->notes;
  }

  // The slide's shapes are not needed here because the map spans the whole deck, at all depths.
  // The ids are copied in document order, which the walk relies on for output order and numbering.
  EditResult<ExportShapeRead> shape(std::string_view shape_id, const ExportSlideShapes&) override {
    auto found = shapes_.find(shape_id);
    if (found == shapes_.end()) return EditError::deck_state("missing shape " + std::string(shape_id));
    const ShapeRecord& shape = *found->second;
    std::vector<std::string> story_ids;
    story_ids.reserve(shape.textStories.size());
    for (const StoryView& story : shape.textStories) story_ids.push_back(story.id);
    std::vector<std::string> child_ids;
    child_ids.reserve(shape.children.size());
    for (const ShapeRecord& child : shape.children) child_ids.push_back(child.id);
    return ExportShapeRead(shape, std::move(story_ids), std::move(child_ids));
  }

  // Lends a pointer to the parsed data and leaves the JSON empty, so callers skip parsing. A shape
  // without frame data gives a null pointer, which export_frame_object turns into an Unknown
  // placeholder; only an unknown id is an error.
  EditResult<ExportFramePayload> frame_payload(std::string_view shape_id) override {
    auto found = shapes_.find(shape_id);
    if (found == shapes_.end()) return EditError::deck_state("missing shape " + std::string(shape_id));
    const std::optional<pptx::GraphicFrameData>& graphic = found->second->graphic;
    return ExportFramePayload{std::nullopt, graphic ? &*graphic : nullptr};
  }

  EditResult<CommentRow> comment(std::string_view comment_id) override {
    auto found = comments_.find(comment_id);
    if (found == comments_.end()) return EditError::deck_state("comment " + std::string(comment_id) + " is not a map");
    return snapshot_.comments[found->second];
  }

  EditResult<uint64_t> story_length(std::string_view story_id) override {
    auto found = stories_.find(story_id);
    if (found == stories_.end()) return EditError::with_text(EditErrorKind::StoryNotFound, std::string(story_id));
    return found->second->length;
  }

  EditResult<std::shared_ptr<const StoryView>> story(std::string_view story_id) override {
    auto found = stories_.find(story_id);
    if (found == stories_.end()) return EditError::with_text(EditErrorKind::StoryNotFound, std::string(story_id));
    // The reader owns the view; the pointer only lends it for the walk.
    return std::shared_ptr<const StoryView>(std::shared_ptr<const void>(), found->second);
  }

 private:
  // Recursion flattens the groups, so a nested shape or story is found by its id alone, without
  // knowing its slide or parent.
  void index_shape(const ShapeRecord& shape) {
    shapes_.emplace(shape.id, &shape);
    for (const StoryView& story : shape.textStories) stories_.emplace(story.id, &story);
    for (const ShapeRecord& child : shape.children) index_shape(child);
  }

  // Declared ahead of the maps so that it is destroyed after them, as their keys and pointers
  // refer to it.
  DeckSnapshot snapshot_;
  // Keyed by views of the snapshot's own ids.
  std::unordered_map<std::string_view, const SlideRecord*> slides_;
  // Pointers stay good because the record vectors are never resized once the constructor has run.
  std::unordered_map<std::string_view, const ShapeRecord*> shapes_;
  std::unordered_map<std::string_view, const StoryView*> stories_;
  std::unordered_map<std::string_view, size_t> comments_;
};

}  // namespace

// Takes the snapshot over; what the reader lends out is valid only as long as the returned object
// lives.
std::unique_ptr<ExportDeckReader> snapshot_export_reader(DeckSnapshot snapshot) {
  return std::make_unique<SnapshotExportReader>(std::move(snapshot));
}

}  // namespace vmq::edit
