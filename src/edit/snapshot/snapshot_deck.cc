/*
 * Turns the rows of a deck document into plain snapshot records, for the whole deck or for one
 * slide picked by position. Both whole-deck entry points run read_deck, which finds the roots,
 * lists the slide ids in order, gets one record per id and then adds the size, comment flavor and
 * comments. The reusing entry point also hands in an earlier snapshot, whose records can stand in
 * for a fresh read. The first read that fails ends the call with its error, so a caller never gets
 * a half-filled snapshot.
 */
#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_map>

#include "edit/rows/root_access.h"
#include "edit/rows/row_values.h"
#include "edit/shapes/slide_theme.h"
#include "edit/snapshot/deck_snapshot.h"
#include "edit/snapshot/reused_slides.h"
#include "edit/snapshot/snapshot_roots.h"

namespace vmq::edit {
namespace {

// An earlier snapshot whose records may stand for slides left unchanged.
struct EarlierSnapshot {
  const DeckSnapshot& snapshot;
  const ChangedRows& changes;
};

EditResult<DeckSnapshot> read_deck(crdt::Doc& doc, const pptx::PptxPackage& package, CheckedStories* checked,
                                   const EarlierSnapshot* earlier) {
  auto roots = snapshot_roots(doc);
  if (!roots) return roots.error();
  DeckSnapshot snapshot;
  // Made once, outside the loop, so the reuse checks and the full reads of all slides share one
  // budget, sized by the deck's count of shape rows.
  auto budget = ShapeReadBudget::for_rows(roots->shapes.size());
  const auto slide_ids = listed_slide_ids(roots->order, roots->slides);
  snapshot.slides.reserve(slide_ids.size());
  std::unordered_map<std::string_view, size_t> earlier_at;  // first slide with the id
  if (earlier != nullptr) {
    const SlideList& slides = earlier->snapshot.slides;
    // emplace keeps the entry already there: for earlier ids a, b, a the key a stays at 0. The
    // keys are views of the earlier snapshot's ids, so that snapshot has to outlive the map.
    for (size_t i = 0; i < slides.size(); ++i) earlier_at.emplace(slides[i].id, i);
  }
  SlideThemeCache themes(package);
  for (const auto& id : slide_ids) {
    if (earlier != nullptr) {
      const auto found = earlier_at.find(id);
      // The end test must come first, as found->second cannot be read without a match. A new id,
      // or a slide that no longer reads as before, falls through to the full read below.
      if (found != earlier_at.end() &&
          slide_reads_as_before(*roots, earlier->snapshot.slides[found->second], earlier->changes, budget)) {
        snapshot.slides.push_shared(earlier->snapshot.slides, found->second);
        continue;
      }
    }
    auto slide = read_slide_record(roots->slides, roots->shapes, roots->stories, package, id, budget, checked,
                                   SlideReadAids{nullptr, &themes});
    if (!slide) return slide.error();
    snapshot.slides.push_back(std::move(*slide));
  }
  auto width = map_get_int(roots->meta, "widthEmu");
  if (!width) return width.error();
  auto height = map_get_int(roots->meta, "heightEmu");
  if (!height) return height.error();
  snapshot.widthEmu = *width;
  snapshot.heightEmu = *height;
  auto modern = read_comment_flavor(doc);
  if (!modern) return modern.error();
  snapshot.commentFlavor = *modern ? pptx::CommentFlavor::Modern : pptx::CommentFlavor::Legacy;
  auto comments = list_comments(doc);
  if (!comments) return comments.error();
  snapshot.comments = std::move(*comments);
  return snapshot;
}

}  // namespace

EditResult<DeckSnapshot> snapshot_deck(crdt::Doc& doc, const pptx::PptxPackage& package, CheckedStories* checked) {
  return read_deck(doc, package, checked, nullptr);
}

EditResult<DeckSnapshot> snapshot_deck_reusing(crdt::Doc& doc, const pptx::PptxPackage& package,
                                               const DeckSnapshot& baseline, const ChangedRows& changes) {
  const EarlierSnapshot earlier{baseline, changes};
  return read_deck(doc, package, nullptr, &earlier);
}

EditResult<SlideAtPosition> snapshot_slides(crdt::Doc& doc, const pptx::PptxPackage& package, uint64_t index) {
  auto roots = snapshot_roots(doc);
  if (!roots) return roots.error();
  auto ids = listed_slide_ids(roots->order, roots->slides);
  // Must precede ids[index]; with no slides listed, even index 0 is refused here.
  if (index >= ids.size()) {
    // The error holds 32-bit values, so both are clamped before the cast. Index 4294967296 is
    // reported as 4294967295, where a bare cast would give 0.
    auto index32 = static_cast<uint32_t>(std::min<uint64_t>(index, 4294967295u));
    auto length32 = static_cast<uint32_t>(std::min<uint64_t>(ids.size(), 4294967295u));
    return EditError::index_out_of_range(index32, length32);
  }
  auto budget = ShapeReadBudget::for_rows(roots->shapes.size());
  auto slide = read_slide_record(roots->slides, roots->shapes, roots->stories, package, ids[index], budget);
  if (!slide) return slide.error();
  SlideAtPosition out;
  out.slide = std::move(*slide);
  out.index = index;
  auto width = map_get_int(roots->meta, "widthEmu");
  if (!width) return width.error();
  auto height = map_get_int(roots->meta, "heightEmu");
  if (!height) return height.error();
  out.widthEmu = *width;
  out.heightEmu = *height;
  return out;
}

}  // namespace vmq::edit
