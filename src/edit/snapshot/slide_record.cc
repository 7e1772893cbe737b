/*
 * Reads one slide out of the deck's slide, shape and story maps into a SlideRecord, or just its
 * shape list and theme. Both reads start with list_slide_shapes, which fills in the slide's own
 * fields and picks the shape ids to read. The full read then settles the theme, adds the notes,
 * reads each shape tree against one shared budget and finally applies inherited frames to the
 * finished list. The first error ends a read, and no partial record is returned.
 */
#include <set>

#include "edit/rows/root_access.h"
#include "edit/rows/row_values.h"
#include "edit/shapes/earlier_reads.h"
#include "edit/shapes/slide_theme.h"
#include "edit/snapshot/deck_snapshot.h"
#include "edit/snapshot/inherited_frames.h"

namespace vmq::edit {
namespace {

// The view borrows the optional's string, so it must not outlive that string or be used after it
// is moved from.
std::optional<std::string_view> as_view(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return std::string_view(*text);
}

// read_slide_shapes but for the theme, which the caller works out.
EditStatus list_slide_shapes(const crdt::MapRef& slides, const crdt::MapRef& shapes, std::string_view slide_id,
                             SlideShapes& out) {
  auto row = nested_map(slides, slide_id);
  if (!row) return EditError::deck_state("missing slide " + std::string(slide_id));
  out.slide.id = slide_id;
  out.slide.sourcePartPath = map_get_string(*row, "sourcePartPath");
  out.slide.layoutPartPath = map_get_string(*row, "layoutPartPath");
  auto order = slide_shape_order(*row);
  if (!order) return order.error();
  std::set<std::string, std::less<>> kept;
  for (auto& id : array_strings(*order)) {
    // An id without a shape row is skipped, and a repeated id keeps its first place: the order a,
    // b, a, c with no row for b gives a, c. The set holds its own copy, so the id can be moved out
    // afterwards.
    if (!shapes.contains(id) || !kept.insert(id).second) continue;
    out.shapeIds.push_back(std::move(id));
  }
  out.slide.name = map_get_string(*row, "name");
  // An empty status means success; callers treat a present one as the error.
  return std::nullopt;
}

}  // namespace

EditResult<SlideShapes> read_slide_shapes(const crdt::MapRef& slides, const crdt::MapRef& shapes,
                                          const pptx::PptxPackage& package, std::string_view slide_id) {
  SlideShapes out;
  if (auto failed = list_slide_shapes(slides, shapes, slide_id, out)) return *failed;
  out.theme = slide_theme(package, as_view(out.slide.sourcePartPath), as_view(out.slide.layoutPartPath));
  return out;
}

std::string read_slide_notes(const crdt::MapRef& slide_row, const std::vector<pptx::Slide>& package_slides) {
  // Presence decides, not content: an empty string stored in the row is returned as it is and
  // hides the package's notes.
  if (auto notes = map_get_string(slide_row, "notes")) return std::move(*notes);
  auto source = map_get_string(slide_row, "sourcePartPath");
  // Without a source part, or with one that matches no package slide, the notes are empty.
  if (!source) return {};
  for (const auto& slide : package_slides) {
    if (slide.part_path == *source) return slide.notes;
  }
  return {};
}

EditResult<SlideRecord> read_slide_record(const crdt::MapRef& slides, const crdt::MapRef& shapes,
                                          const crdt::MapRef& stories, const pptx::PptxPackage& package,
                                          std::string_view slide_id, ShapeReadBudget& budget,
                                          CheckedStories* checked, SlideReadAids aids) {
  SlideShapes listed;
  if (auto failed = list_slide_shapes(slides, shapes, slide_id, listed)) return *failed;
  // Points at listed.theme, which is either filled in below or passed over for the theme the aids
  // supply. listed must therefore live until the last shape is read.
  const pptx::Theme* theme = &listed.theme;
  {
    // These views point into listed.slide, so they are confined to a block that closes before the
    // slide is moved out.
    const auto source = as_view(listed.slide.sourcePartPath);
    const auto layout = as_view(listed.slide.layoutPartPath);
    if (aids.themes != nullptr) theme = &aids.themes->of(source, layout);
    else listed.theme = slide_theme(package, source, layout);
  }
  // Only the slide part is moved; the shape ids and the theme in listed are still used below.
  SlideRecord record = std::move(listed.slide);
  auto row = nested_map(slides, slide_id);
  if (!row) return EditError::with_text(EditErrorKind::SlideNotFound, std::string(slide_id));
  record.notes = read_slide_notes(*row, package.slides);
  record.shapes.reserve(listed.shapeIds.size());
  for (const auto& shape_id : listed.shapeIds) {
    // Each top-level shape starts with a fresh chain, while the budget carries on from one shape
    // to the next.
    ShapeChain chain;
    auto shape =
        aids.earlier != nullptr
            ? read_shape_record_tree_again(shapes, stories, shape_id, chain, *theme, budget, checked, *aids.earlier,
                                           aids.parses)
            : read_shape_record_tree(shapes, stories, shape_id, chain, *theme, budget, checked, aids.parses);
    if (!shape) return shape.error();
    record.shapes.push_back(std::move(*shape));
  }
  // Runs once all shapes are in place and takes the part paths from record, since those in listed
  // have been moved away.
  apply_inherited_frames(record.shapes, package, record.sourcePartPath, record.layoutPartPath);
  return record;
}

}  // namespace vmq::edit
