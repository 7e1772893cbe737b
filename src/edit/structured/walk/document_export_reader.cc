// The walk's reads of a deck document: each row is read when the walk gets
// to it, so what a truncated export never reaches is never read.
#include <utility>

#include "edit/rows/root_access.h"
#include "edit/rows/row_values.h"
#include "edit/stories/story_reader.h"
#include "edit/structured/walk/export_deck_reader.h"

namespace vmq::edit {

namespace {

// Calls have an order: slide_rows fills slides_root_ and meta_, and open_rows fills shapes_root_
// and comments_root_, so comments_pending_source needs the first, shape and comment the second,
// and slide both. The other reads start from the document each time. The reader keeps references,
// so the document and package must outlive it.
class DocumentExportReader final : public ExportDeckReader {
 public:
  DocumentExportReader(crdt::Doc& doc, const pptx::PptxPackage& package) : doc_(doc), package_(package) {}

  EditResult<std::vector<ExportSlideRow>> slide_rows() override {
    EditResult<crdt::ArrayRef> order = slide_order(doc_);
    if (!order) return order.error();
    EditResult<crdt::MapRef> slides = root_map(doc_, "pptx:slides");
    if (!slides) return slides.error();
    EditResult<crdt::MapRef> meta = root_map(doc_, "pptx:meta");
    if (!meta) return meta.error();
    // Kept only after all three lookups succeed, so a failure leaves the members as they were.
    slides_root_ = *slides;
    meta_ = *meta;
    std::vector<ExportSlideRow> rows;
    for (std::string& id : listed_slide_ids(*order, slides_root_)) {
      EditResult<crdt::MapRef> row = get_slide_row(doc_, id);
      // A listed id whose row cannot be read is skipped rather than failing the export.
      if (!row) continue;
      rows.push_back(ExportSlideRow{std::move(id), map_get_string(*row, "sourcePartPath"),
                                    map_get_string(*row, "notes")});
    }
    return rows;
  }

  bool comments_pending_source() override { return map_get_bool(meta_, "commentsPendingSource").value_or(false); }

  EditResult<std::vector<std::pair<std::string, std::string>>> comment_listing() override {
    return collect_slide_comments(doc_);
  }

  EditStatus open_rows() override {
    EditResult<crdt::MapRef> shapes = root_map(doc_, "pptx:shapes");
    if (!shapes) return shapes.error();
    EditResult<crdt::MapRef> comments = root_map(doc_, "pptx:comments");
    if (!comments) return comments.error();
    shapes_root_ = *shapes;
    comments_root_ = *comments;
    return std::nullopt;
  }

  EditResult<ExportSlideShapes> slide(std::string_view slide_id) override {
    EditResult<SlideShapes> shapes = read_slide_shapes(slides_root_, shapes_root_, package_, slide_id);
    if (!shapes) return shapes.error();
    return ExportSlideShapes(std::move(*shapes));
  }

  std::optional<std::string> slide_notes(std::string_view slide_id) override {
    EditResult<crdt::MapRef> row = get_slide_row(doc_, slide_id);
    if (!row) return std::nullopt;
    return read_slide_notes(*row, package_.slides);
  }

  // The slide passed in supplies the theme the row is read against, so it should be the one the
  // shape belongs to.
  EditResult<ExportShapeRead> shape(std::string_view shape_id, const ExportSlideShapes& slide) override {
    EditResult<ShapeRowRead> row = read_shape_row(shapes_root_, shape_id, slide.theme());
    if (!row) return row.error();
    return ExportShapeRead(std::move(*row));
  }

  EditResult<ExportFramePayload> frame_payload(std::string_view shape_id) override {
    EditResult<crdt::MapRef> row = shape_row(doc_, shape_id);
    if (!row) return row.error();
    // Leaves the data pointer null, so the caller has the JSON text to parse; a row without that
    // text gives neither.
    return ExportFramePayload{map_get_string(*row, "graphicJson"), nullptr};
  }

  EditResult<CommentRow> comment(std::string_view comment_id) override {
    return read_comment_row(comments_root_, comment_id);
  }

  // Fetches the text but reads no runs, so a caller can weigh a long story before paying for
  // story().
  EditResult<uint64_t> story_length(std::string_view story_id) override {
    EditResult<crdt::TextRef> text = story_text(doc_, story_id);
    if (!text) return text.error();
    return text->length();
  }

  EditResult<std::shared_ptr<const StoryView>> story(std::string_view story_id) override {
    EditResult<crdt::TextRef> text = story_text(doc_, story_id);
    if (!text) return text.error();
    EditResult<StoryView> view = read_story_runs(*text, story_id);
    if (!view) return view.error();
    // Moved into shared ownership, as the interface asks; this reader keeps no copy, so a second
    // call reads the runs again.
    return std::shared_ptr<const StoryView>(std::make_shared<StoryView>(std::move(*view)));
  }

 private:
  crdt::Doc& doc_;
  const pptx::PptxPackage& package_;
  // Default-constructed until slide_rows sets the first two roots and open_rows the last two.
  crdt::MapRef slides_root_;
  crdt::MapRef meta_;
  crdt::MapRef shapes_root_;
  crdt::MapRef comments_root_;
};

}  // namespace

std::unique_ptr<ExportDeckReader> document_export_reader(crdt::Doc& doc, const pptx::PptxPackage& package) {
  return std::make_unique<DocumentExportReader>(doc, package);
}

}  // namespace vmq::edit
