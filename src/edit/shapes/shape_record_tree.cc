/*
 * Builds a shape record from its row, depth first: the row's own columns, then its stories, then
 * its children by recursion, and last the graphic payload and pending media. Both public entry
 * points run the same walk and differ only in whether earlier reads are at hand to take stories
 * and payloads from. The chain and the budget are shared by the whole recursion, and the first
 * error at any level ends the read.
 */
#include "edit/rows/graphic_parses.h"
#include "edit/rows/root_access.h"
#include "edit/shapes/earlier_reads.h"
#include "edit/shapes/shape_record.h"
#include "edit/stories/story_reader.h"
#include "edit/rows/json_columns.h"

namespace vmq::edit {
namespace {

constexpr size_t kMaxChainDepth = 128;

// The parts only a tree read adds, from the row itself.
EditStatus read_row_payload(const crdt::MapRef& row, std::string_view shape_id, ShapeRecord& record,
                            const EarlierReads* earlier, GraphicParses* parses) {
  // A non-null pointer to an empty optional still counts as an answer: the record then has no
  // graphic, and the row is not parsed for one.
  std::optional<pptx::GraphicFrameData>* kept = earlier != nullptr ? earlier->graphic(shape_id) : nullptr;
  if (kept != nullptr) {
    record.graphic = std::move(*kept);
  } else {
    auto graphic = parses != nullptr ? parses->read(row, shape_id) : get_graphic_json(row);
    if (!graphic) return graphic.error();
    record.graphic = std::move(*graphic);
  }
  auto base64 = map_get_string(row, "pendingMediaBase64");
  auto content_type = map_get_string(row, "pendingMediaContentType");
  // Both columns are needed; with just one of them the record gets no pending media and the read
  // still succeeds.
  if (base64 && content_type) record.pendingMedia = PendingMedia{std::move(*content_type), std::move(*base64)};
  return std::nullopt;
}

EditResult<ShapeRecord> read_tree(const crdt::MapRef& shapes, const crdt::MapRef& stories, std::string_view shape_id,
                                  ShapeChain& chain, const pptx::Theme& theme, ShapeReadBudget& budget,
                                  CheckedStories* checked, const EarlierReads* earlier, GraphicParses* parses) {
  // The chain bounds the recursion: a top-level shape and 127 levels below.
  if (chain.size() >= kMaxChainDepth) {
    return EditError::deck_state("shape nesting exceeds " + std::to_string(kMaxChainDepth) + " levels");
  }
  // emplace gives false when the id is already on the path down from the top-level shape, so a
  // under b under a fails at the second a. A shape listed by two sibling groups passes, since its
  // id is taken out again once its children are read.
  if (!chain.emplace(shape_id).second) return EditError::deck_state("shape cycle at " + std::string(shape_id));
  // Charged per visit and before the lookup, so a shape listed by three groups costs three
  // records.
  if (!budget.take()) {
    return EditError::deck_state("shape reads exceed " + std::to_string(budget.limit()) + " records");
  }
  // The row is found once: nothing writes while a tree is read.
  auto found = nested_map(shapes, shape_id);
  if (!found) return EditError::deck_state("missing shape " + std::string(shape_id));
  auto row = read_found_shape_row(*found, shape_id, theme);
  if (!row) return row.error();
  // Only the record is moved out; the id lists in row are still needed below.
  ShapeRecord record = std::move(row->record);
  record.textStories.reserve(row->storyIds.size());
  for (const auto& story_id : row->storyIds) {
    auto story = nested_text(stories, story_id);
    if (!story) return EditError::deck_state("missing story " + story_id);
    // Done before the earlier view is looked up, so stories taken over count as checked too.
    if (checked != nullptr) checked->insert(story->branch());
    if (pptx::StoryView* kept = earlier != nullptr ? earlier->story(story_id) : nullptr) {
      // The earlier record keeps its ids, which its reader may still compare.
      pptx::StoryView& view = record.textStories.emplace_back();
      view.id = kept->id;
      view.length = kept->length;
      view.paragraphs = std::move(kept->paragraphs);
      continue;
    }
    auto view = read_story_runs(*story, story_id);
    if (!view) return view.error();
    record.textStories.push_back(std::move(*view));
  }
  record.children.reserve(row->childIds.size());
  for (const auto& child_id : row->childIds) {
    auto child = read_tree(shapes, stories, child_id, chain, theme, budget, checked, earlier, parses);
    if (!child) return child.error();
    record.children.push_back(std::move(*child));
  }
  // Reached only when all children were read. The error returns above leave their ids in the
  // chain, so a chain from a failed read does not fit another read.
  chain.erase(chain.find(shape_id));
  if (auto failed = read_row_payload(*found, shape_id, record, earlier, parses)) return *failed;
  return record;
}

}  // namespace

EditResult<ShapeRecord> read_shape_record_tree(const crdt::MapRef& shapes, const crdt::MapRef& stories,
                                               std::string_view shape_id, ShapeChain& chain,
                                               const pptx::Theme& theme, ShapeReadBudget& budget,
                                               CheckedStories* checked, GraphicParses* parses) {
  return read_tree(shapes, stories, shape_id, chain, theme, budget, checked, nullptr, parses);
}

EditResult<ShapeRecord> read_shape_record_tree_again(const crdt::MapRef& shapes, const crdt::MapRef& stories,
                                                     std::string_view shape_id, ShapeChain& chain,
                                                     const pptx::Theme& theme, ShapeReadBudget& budget,
                                                     CheckedStories* checked, const EarlierReads& earlier,
                                                     GraphicParses* parses) {
  return read_tree(shapes, stories, shape_id, chain, theme, budget, checked, &earlier, parses);
}

}  // namespace vmq::edit
