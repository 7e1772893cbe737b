#include "edit/update/merge_gate.h"

#include <unordered_map>
#include <utility>

#include "edit/comments/comment_rows.h"
#include "edit/rows/root_access.h"
#include "edit/rows/row_values.h"
#include "edit/schema/deck_schema.h"
#include "edit/shapes/earlier_reads.h"
#include "edit/shapes/shape_columns.h"
#include "edit/shapes/slide_theme.h"
#include "edit/snapshot/inherited_frames.h"
#include "edit/stories/story_reader.h"

namespace vmq::edit {
namespace {

template <typename Keys, typename Touched>
bool share_a_key(const Keys& reads, const Touched& touched) {
  // Walk the smaller set: a peer update touches a handful of rows.
  if (touched.size() <= reads.size()) {
    for (const auto& key : touched) {
      if (reads.contains(key)) return true;
    }
    return false;
  }
  for (const auto& key : reads) {
    if (touched.contains(key)) return true;
  }
  return false;
}

void note_record(const ShapeRecord& record, std::set<std::string, std::less<>>& shapes,
                 std::set<std::string, std::less<>>& stories, uint64_t& records) {
  ++records;
  shapes.insert(record.id);
  for (const auto& story : record.textStories) stories.insert(story.id);
  for (const auto& child : record.children) note_record(child, shapes, stories, records);
}

std::optional<std::string_view> view_of(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return std::string_view(*text);
}

bool same_tree_ids(const ShapeRecord& a, const ShapeRecord& b) {
  if (a.id != b.id || a.children.size() != b.children.size() || a.textStories.size() != b.textStories.size()) {
    return false;
  }
  for (size_t i = 0; i < a.textStories.size(); ++i) {
    if (a.textStories[i].id != b.textStories[i].id) return false;
  }
  for (size_t i = 0; i < a.children.size(); ++i) {
    if (!same_tree_ids(a.children[i], b.children[i])) return false;
  }
  return true;
}

template <typename Readers>
void add_reader(Readers& readers, const std::string& key, const std::string& slide_id) {
  auto found = readers.find(key);
  if (found == readers.end()) found = readers.emplace(key, typename Readers::mapped_type()).first;
  found->second.insert(slide_id);
}

template <typename Readers>
void drop_reader(Readers& readers, std::string_view key, std::string_view slide_id) {
  auto found = readers.find(key);
  if (found == readers.end()) return;
  if (auto slide = found->second.find(slide_id); slide != found->second.end()) found->second.erase(slide);
  if (found->second.empty()) readers.erase(found);
}

template <typename Readers, typename Reached>
void add_readers_of(const Readers& readers, const std::set<std::string, std::less<>>& keys, Reached& reached) {
  for (const auto& key : keys) {
    if (auto found = readers.find(key); found != readers.end()) reached.insert(found->second.begin(), found->second.end());
  }
}

// The columns a change reached of a shape row it did not write whole, when
// they are all plain ones (shape_columns.h).
const std::set<std::string, std::less<>>* plain_columns_of(const TouchedRows& touched, const std::string& id) {
  if (!touched.shapes.contains(id) || touched.whole_shapes.contains(id)) return nullptr;
  auto found = touched.shape_columns.find(id);
  if (found == touched.shape_columns.end() || !plain_columns_only(found->second)) return nullptr;
  return &found->second;
}

template <typename T>
T take(T& value, bool in_place) {
  return in_place ? std::move(value) : value;
}

// What a change left alone of a shape tree read before, for an EarlierTree
// of it: the graphic payloads of rows whose "graphicJson" no change reached,
// and the stories no change reached.
EarlierTree::Keeps graphic_untouched(const TouchedRows& touched) {
  return [&touched](std::string_view id) { return !touched.shape_column_changed(id, "graphicJson"); };
}

EarlierTree::Keeps story_untouched(const TouchedRows& touched) {
  return [&touched](std::string_view id) { return !touched.stories.contains(id); };
}

}  // namespace

uint64_t MergeGate::SlideReads::records() const {
  uint64_t total = 0;
  for (const auto& top : tops) total += top.records;
  return total;
}

const pptx::Theme& MergeGate::SlideReads::theme_of(const pptx::PptxPackage& package, const SlideRecord& slide) {
  if (!theme) {
    theme = std::make_shared<const pptx::Theme>(
        slide_theme(package, view_of(slide.sourcePartPath), view_of(slide.layoutPartPath)));
  }
  return *theme;
}

MergeGate::ShapeReads MergeGate::reads_of(const ShapeRecord& shape) {
  ShapeReads reads;
  note_record(shape, reads.shapes, reads.stories, reads.records);
  return reads;
}

MergeGate::SlideReads MergeGate::reads_of(const crdt::MapRef& slides, const SlideRecord& slide) {
  SlideReads reads;
  if (auto value = slides.get(slide.id); value && value->is_shared() && value->branch->ref == crdt::TypeRef::Map) {
    if (auto order = slide_shape_order(crdt::MapRef(slides.doc(), value->branch))) reads.order = array_strings(*order);
  }
  reads.tops.reserve(slide.shapes.size());
  for (const auto& shape : slide.shapes) reads.tops.push_back(reads_of(shape));
  return reads;
}

bool MergeGate::meets(const ShapeReads& reads, const TouchedRows& touched) {
  return share_a_key(reads.shapes, touched.shapes) || share_a_key(reads.stories, touched.stories);
}

void MergeGate::index_reads(const std::string& slide_id, const ShapeReads& reads) {
  for (const auto& id : reads.shapes) add_reader(shape_readers_, id, slide_id);
  for (const auto& id : reads.stories) add_reader(story_readers_, id, slide_id);
}

void MergeGate::index_reads(const std::string& slide_id, const SlideReads& reads) {
  for (const auto& id : reads.order) add_reader(shape_readers_, id, slide_id);
  for (const auto& top : reads.tops) index_reads(slide_id, top);
}

void MergeGate::unindex_reads(const std::string& slide_id, const SlideReads& reads) {
  for (const auto& id : reads.order) drop_reader(shape_readers_, id, slide_id);
  for (const auto& top : reads.tops) {
    for (const auto& id : top.shapes) drop_reader(shape_readers_, id, slide_id);
    for (const auto& id : top.stories) drop_reader(story_readers_, id, slide_id);
  }
}

void MergeGate::reached_slides(const TouchedRows& touched, Keys& reached) const {
  add_readers_of(shape_readers_, touched.shapes, reached);
  add_readers_of(story_readers_, touched.stories, reached);
}

void MergeGate::count_shape_rows(const crdt::MapRef& shapes, const TouchedRows& touched) {
  // A row comes or goes only by a write of its key as a whole.
  for (const auto& key : touched.whole_shapes) {
    if (shapes.contains(key)) shape_rows_.insert(key);
    else if (auto found = shape_rows_.find(key); found != shape_rows_.end()) shape_rows_.erase(found);
  }
}

void MergeGate::keep(std::shared_ptr<DeckSnapshot> snapshot, std::vector<SlideReads> reads,
                     std::vector<uint64_t> stamps) {
  snapshot_ = std::move(snapshot);
  reads_ = std::move(reads);
  stamps_ = std::move(stamps);
  slide_at_.clear();
  slide_at_.reserve(snapshot_->slides.size());
  for (size_t i = 0; i < snapshot_->slides.size(); ++i) slide_at_.emplace(snapshot_->slides[i].id, i);
  records_ = 0;
  for (const auto& slide_reads : reads_) records_ += slide_reads.records();
}

EditResult<std::shared_ptr<const DeckSnapshot>> MergeGate::read_all(crdt::Doc& doc, const pptx::PptxPackage& package) {
  snapshot_.reset();
  reads_.clear();
  stamps_.clear();
  slide_at_.clear();
  shape_rows_.clear();
  shape_readers_.clear();
  story_readers_.clear();
  auto checked = package_from_meta(doc, &package);
  if (!checked) return checked.error();
  auto roots = snapshot_roots(doc);
  if (!roots) return roots.error();
  auto snapshot = std::make_shared<DeckSnapshot>(std::move(checked->snapshot));
  std::vector<SlideReads> reads;
  std::vector<uint64_t> stamps;
  reads.reserve(snapshot->slides.size());
  stamps.reserve(snapshot->slides.size());
  for (const auto& slide : snapshot->slides) {
    reads.push_back(reads_of(roots->slides, slide));
    index_reads(slide.id, reads.back());
    stamps.push_back(next_stamp_++);
  }
  for (const auto& [key, value] : roots->shapes.entries()) shape_rows_.insert(key);
  keep(std::move(snapshot), std::move(reads), std::move(stamps));
  return std::shared_ptr<const DeckSnapshot>(snapshot_);
}

EditStatus MergeGate::refresh_tree(ShapeRecord& record, ShapeChain& chain, const SnapshotRoots& roots,
                                   const pptx::PptxPackage& package, const SlideRecord& slide,
                                   SlideReads& slide_reads, const TouchedRows& touched, ShapeReadBudget& budget,
                                   CheckedStories& checked, bool* same_ids) {
  if (auto columns = plain_columns_of(touched, record.id)) {
    // Only plain columns of the row changed: those are read again, and
    // what lies below as for a row that stands.
    auto row = roots.shapes.get(record.id);
    if (!row || !row->is_shared() || row->branch->ref != crdt::TypeRef::Map) {
      return EditError::deck_state("missing shape " + record.id);
    }
    bool frame_changed = false;
    if (auto failed =
            reread_plain_columns(crdt::MapRef(roots.shapes.doc(), row->branch), *columns, record, &frame_changed)) {
      return failed;
    }
    if (frame_changed) apply_inherited_frame(record, package, slide.sourcePartPath, slide.layoutPartPath);
  } else if (touched.shapes.contains(record.id)) {
    // The row changed otherwise: read again with all below it, taking over
    // from the earlier record what the change left alone.
    ShapeChain ancestors = chain;
    EarlierTree earlier(record, graphic_untouched(touched), story_untouched(touched));
    auto fresh = read_shape_record_tree_again(roots.shapes, roots.stories, record.id, ancestors,
                                              slide_reads.theme_of(package, slide), budget, &checked,
                                              earlier.reads());
    if (!fresh) return fresh.error();
    std::vector<ShapeRecord> one;
    one.push_back(std::move(*fresh));
    apply_inherited_frames(one, package, slide.sourcePartPath, slide.layoutPartPath);
    if (!same_tree_ids(record, one.front())) *same_ids = false;
    record = std::move(one.front());
    return std::nullopt;
  }
  // The row's lists stand: only the stories the change reached are read
  // again (a table's other cells, say, stay as they were read).
  for (auto& story : record.textStories) {
    if (!touched.stories.contains(story.id)) continue;
    auto value = roots.stories.get(story.id);
    if (!value || !value->is_shared() || value->branch->ref != crdt::TypeRef::Text) {
      return EditError::deck_state("missing story " + story.id);
    }
    const std::string id = story.id;
    auto view = read_story_runs(crdt::TextRef(roots.stories.doc(), value->branch), id);
    if (!view) return view.error();
    checked.insert(value->branch);
    story = std::move(*view);
  }
  if (record.children.empty()) return std::nullopt;
  chain.emplace(record.id);
  for (auto& child : record.children) {
    if (auto failed =
            refresh_tree(child, chain, roots, package, slide, slide_reads, touched, budget, checked, same_ids)) {
      return failed;
    }
  }
  chain.erase(chain.find(record.id));
  return std::nullopt;
}

EditResult<SlideRecord> MergeGate::read_shapes_again(const SlideRecord& slide, SlideReads& reads,
                                                     const SnapshotRoots& roots, const pptx::PptxPackage& package,
                                                     const TouchedRows& touched, SlideRecord* old,
                                                     ShapeReadBudget& budget, CheckedStories& checked) {
  // The slide row is as it was, so its order is; which of its ids have a
  // row may not be. Listed as read_slide_shapes lists them.
  // With no shape row written or deleted whole, the same ids have rows as
  // at the last pass: the listing is that of the slide's records.
  std::vector<std::string> listed;
  std::vector<std::optional<size_t>> was;
  if (touched.whole_shapes.empty()) {
    listed.reserve(slide.shapes.size());
    was.reserve(slide.shapes.size());
    for (size_t k = 0; k < slide.shapes.size(); ++k) {
      listed.push_back(slide.shapes[k].id);
      was.emplace_back(k);
    }
  } else {
    std::set<std::string, std::less<>> seen;
    for (const auto& id : reads.order) {
      if (roots.shapes.contains(id) && seen.insert(id).second) listed.push_back(id);
    }
    // Where each listed shape stood, found before any record moves on.
    was.resize(listed.size());
    std::unordered_map<std::string_view, size_t> at;
    for (size_t k = 0; k < slide.shapes.size(); ++k) at.emplace(slide.shapes[k].id, k);
    for (size_t j = 0; j < listed.size(); ++j) {
      if (auto found = at.find(listed[j]); found != at.end()) was[j] = found->second;
    }
  }

  // `old`, when given, is `slide` itself, which no other snapshot holds:
  // its shapes move instead of being copied.
  auto earlier_shape = [&](size_t k) -> ShapeRecord {
    if (old != nullptr) return std::move(old->shapes[k]);
    return slide.shapes[k];
  };
  SlideRecord out;
  out.id = slide.id;
  out.sourcePartPath = slide.sourcePartPath;
  out.layoutPartPath = slide.layoutPartPath;
  out.name = slide.name;
  out.notes = slide.notes;
  out.shapes.reserve(listed.size());
  std::vector<ShapeReads> tops;
  tops.reserve(listed.size());
  std::vector<ShapeRecord> fresh;
  std::vector<size_t> fresh_at;
  std::vector<bool> fresh_reads;  // per fresh record: its reads are new
  auto theme = [&]() -> const pptx::Theme& { return reads.theme_of(package, slide); };
  for (size_t j = 0; j < listed.size(); ++j) {
    const std::string& id = listed[j];
    if (was[j] && !touched.shapes.contains(id)) {
      ShapeReads& before = reads.tops[*was[j]];
      ShapeRecord record = earlier_shape(*was[j]);
      if (meets(before, touched)) {
        // Only what lies below the top-level shape changed: its members are
        // read again where the change reached them.
        ShapeChain chain;
        bool same_ids = true;
        if (auto failed = refresh_tree(record, chain, roots, package, slide, reads, touched, budget, checked,
                                       &same_ids)) {
          return *failed;
        }
        if (!same_ids) {
          before = reads_of(record);
          index_reads(slide.id, before);
        }
      }
      out.shapes.push_back(std::move(record));
      tops.push_back(std::move(before));
      continue;
    }
    ShapeChain chain;
    // A row the change reached is read again, taking over from its earlier
    // record what the change left alone.
    std::optional<ShapeRecord> before;
    if (was[j]) before = earlier_shape(*was[j]);
    std::optional<EarlierTree> earlier;
    if (before) earlier.emplace(*before, graphic_untouched(touched), story_untouched(touched));
    auto shape = earlier ? read_shape_record_tree_again(roots.shapes, roots.stories, id, chain, theme(), budget,
                                                        &checked, earlier->reads())
                         : read_shape_record_tree(roots.shapes, roots.stories, id, chain, theme(), budget, &checked);
    if (!shape) return shape.error();
    // A tree of the same ids reads what it read before, which stays noted.
    const bool same_reads = before && same_tree_ids(*before, *shape);
    fresh_at.push_back(out.shapes.size());
    fresh.push_back(std::move(*shape));
    out.shapes.emplace_back();
    tops.push_back(same_reads ? std::move(reads.tops[*was[j]]) : ShapeReads());
    fresh_reads.push_back(!same_reads);
  }
  apply_inherited_frames(fresh, package, slide.sourcePartPath, slide.layoutPartPath);
  for (size_t f = 0; f < fresh.size(); ++f) {
    if (fresh_reads[f]) {
      tops[fresh_at[f]] = reads_of(fresh[f]);
      index_reads(slide.id, tops[fresh_at[f]]);
    }
    out.shapes[fresh_at[f]] = std::move(fresh[f]);
  }
  reads.tops = std::move(tops);
  return out;
}

EditStatus MergeGate::renew_top(ShapeRecord& record, ShapeReads& reads, const SnapshotRoots& roots,
                                const pptx::PptxPackage& package, const SlideRecord& slide,
                                SlideReads& slide_reads, const TouchedRows& touched, ShapeReadBudget& budget,
                                CheckedStories& checked) {
  ShapeChain chain;
  bool same_ids = true;
  if (auto failed =
          refresh_tree(record, chain, roots, package, slide, slide_reads, touched, budget, checked, &same_ids)) {
    return failed;
  }
  // A tree of the same ids reads what it read before, which stays noted.
  if (!same_ids) {
    reads = reads_of(record);
    index_reads(slide.id, reads);
  }
  return std::nullopt;
}

EditResult<std::shared_ptr<const DeckSnapshot>> MergeGate::patch(crdt::Doc& doc, const pptx::PptxPackage& package,
                                                                 const TouchedRows& touched) {
  // Whatever fails below leaves the snapshot half mended: dropped, so the
  // gate reads the next deck whole.
  std::shared_ptr<DeckSnapshot> deck = std::move(snapshot_);
  auto roots = snapshot_roots(doc);
  if (!roots) return roots.error();
  if (touched.meta) {
    if (auto failed = check_deck_meta(roots->meta)) return *failed;
    auto width = map_get_int(roots->meta, "widthEmu");
    if (!width) return width.error();
    auto height = map_get_int(roots->meta, "heightEmu");
    if (!height) return height.error();
    if (*width <= 0 || *height <= 0) return EditError::deck_state("slide dimensions must be positive");
    auto modern = read_comment_flavor(doc);
    if (!modern) return modern.error();
    deck->widthEmu = *width;
    deck->heightEmu = *height;
    deck->commentFlavor = *modern ? pptx::CommentFlavor::Modern : pptx::CommentFlavor::Legacy;
  }
  // No row came or went (none was written whole): the row count stands.
  const uint64_t limit = ShapeReadBudget::for_rows(shape_rows_.size()).limit();
  ShapeReadBudget budget(limit);
  CheckedStories checked;
  Keys reached;
  reached_slides(touched, reached);
  for (const auto& id : reached) {
    auto at = slide_at_.find(id);
    if (at == slide_at_.end()) continue;
    const size_t index = at->second;
    SlideReads& reads = reads_[index];
    const uint64_t before = reads.records();
    bool changed = false;
    for (size_t j = 0; j < deck->slides[index].shapes.size(); ++j) {
      if (!touched.shapes.contains(deck->slides[index].shapes[j].id) && !meets(reads.tops[j], touched)) continue;
      // The slide's own copy when an earlier snapshot still holds it.
      SlideRecord& slide = deck->slides.edit(index);
      ShapeRecord& record = slide.shapes[j];
      if (auto failed = renew_top(record, reads.tops[j], *roots, package, slide, reads, touched, budget, checked)) {
        return *failed;
      }
      changed = true;
    }
    if (!changed) continue;
    records_ = records_ - before + reads.records();
    stamps_[at->second] = next_stamp_++;
  }
  if (!touched.comments.empty()) {
    auto comments = list_comments(doc);
    if (!comments) return comments.error();
    deck->comments = std::move(*comments);
  }
  if (records_ > limit) return EditError::deck_state("shape reads exceed " + std::to_string(limit) + " records");
  if (auto failed = check_story_rows(doc, roots->stories, touched.stories, checked)) return *failed;
  snapshot_ = std::move(deck);
  return std::shared_ptr<const DeckSnapshot>(snapshot_);
}

EditResult<std::shared_ptr<const DeckSnapshot>> MergeGate::read_touched(crdt::Doc& doc,
                                                                        const pptx::PptxPackage& package,
                                                                        const TouchedRows& touched) {
  if (!snapshot_ || touched.unknown) return read_all(doc, package);
  if (touched.empty()) return std::shared_ptr<const DeckSnapshot>(snapshot_);
  if (!touched.order && touched.slides.empty() && touched.whole_shapes.empty() && snapshot_.use_count() == 1) {
    return patch(doc, package, touched);
  }
  // Whatever fails below leaves the kept snapshot half taken apart: the
  // gate then reads the next deck whole.
  std::shared_ptr<DeckSnapshot> old = std::move(snapshot_);
  std::vector<SlideReads> old_reads = std::move(reads_);
  std::vector<uint64_t> old_stamps = std::move(stamps_);
  const bool in_place = old.use_count() == 1;

  auto roots = snapshot_roots(doc);
  if (!roots) return roots.error();
  if (auto failed = check_deck_meta(roots->meta)) return *failed;
  // The listing depends on the order and on which slide rows exist only:
  // with neither touched, the slides are those of the last pass.
  const bool same_slides = !touched.order && touched.slides.empty();
  std::vector<std::string> ids;
  if (same_slides) {
    ids.reserve(old->slides.size());
    for (const auto& slide : old->slides) ids.push_back(slide.id);
  } else {
    ids = listed_slide_ids(roots->order, roots->slides);
  }
  std::unordered_map<std::string_view, size_t> before;
  if (!same_slides) {
    before.reserve(old->slides.size());
    for (size_t i = 0; i < old->slides.size(); ++i) before.emplace(old->slides[i].id, i);
  }
  count_shape_rows(roots->shapes, touched);

  // Per slide: read whole (new, or its row changed), kept, or kept but for
  // the shapes the change reached.
  enum class Plan : uint8_t { Read, Keep, Shapes };
  std::vector<Plan> plans(ids.size(), Plan::Read);
  std::vector<size_t> was(ids.size(), 0);
  Keys reached;
  reached_slides(touched, reached);
  std::vector<bool> carried(old->slides.size(), false);  // kept, whole or in part
  for (size_t i = 0; i < ids.size(); ++i) {
    size_t at = i;
    if (!same_slides) {
      auto found = before.find(ids[i]);
      if (found == before.end() || touched.slides.contains(ids[i])) continue;
      at = found->second;
    }
    was[i] = at;
    plans[i] = reached.contains(ids[i]) ? Plan::Shapes : Plan::Keep;
    carried[at] = true;
  }
  // What the slides read whole again or gone read is forgotten before they
  // are read, and what replaces it noted once all passed. A slide read
  // again only in part notes the reads of its shapes read again; what they
  // no longer read stays noted, which only ever makes a later change look
  // at the slide for nothing.
  for (size_t k = 0; k < old->slides.size(); ++k) {
    if (!carried[k]) unindex_reads(old->slides[k].id, old_reads[k]);
  }
  // The records the whole deck holds may not pass the budget a read of the
  // whole deck has; what is read again here stays within it too.
  const uint64_t limit = ShapeReadBudget::for_rows(shape_rows_.size()).limit();
  ShapeReadBudget budget(limit);

  auto next = std::make_shared<DeckSnapshot>();
  next->slides.reserve(ids.size());
  std::vector<SlideReads> reads;
  reads.reserve(ids.size());
  CheckedStories checked;
  std::vector<uint64_t> stamps;
  stamps.reserve(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    if (plans[i] == Plan::Keep) {
      next->slides.push_shared(old->slides, was[i]);
      reads.push_back(std::move(old_reads[was[i]]));
      stamps.push_back(old_stamps[was[i]]);
      continue;
    }
    stamps.push_back(next_stamp_++);
    if (plans[i] == Plan::Shapes) {
      SlideReads slide_reads = std::move(old_reads[was[i]]);
      SlideRecord* own = in_place && old->slides.unique(was[i]) ? &old->slides.edit(was[i]) : nullptr;
      auto slide = read_shapes_again(old->slides[was[i]], slide_reads, *roots, package, touched, own, budget, checked);
      if (!slide) return slide.error();
      next->slides.push_back(std::move(*slide));
      reads.push_back(std::move(slide_reads));
      continue;
    }
    auto slide = read_slide_record(roots->slides, roots->shapes, roots->stories, package, ids[i], budget, &checked);
    if (!slide) return slide.error();
    reads.push_back(reads_of(roots->slides, *slide));
    next->slides.push_back(std::move(*slide));
  }
  auto width = map_get_int(roots->meta, "widthEmu");
  if (!width) return width.error();
  auto height = map_get_int(roots->meta, "heightEmu");
  if (!height) return height.error();
  next->widthEmu = *width;
  next->heightEmu = *height;
  auto modern = read_comment_flavor(doc);
  if (!modern) return modern.error();
  next->commentFlavor = *modern ? pptx::CommentFlavor::Modern : pptx::CommentFlavor::Legacy;
  if (!touched.comments.empty() || !touched.slides.empty() || touched.order) {
    auto comments = list_comments(doc);
    if (!comments) return comments.error();
    next->comments = std::move(*comments);
  } else {
    next->comments = take(old->comments, in_place);
  }
  uint64_t records = 0;
  for (const auto& slide_reads : reads) records += slide_reads.records();
  if (records > limit) return EditError::deck_state("shape reads exceed " + std::to_string(limit) + " records");
  if (next->widthEmu <= 0 || next->heightEmu <= 0) return EditError::deck_state("slide dimensions must be positive");
  if (auto failed = check_story_rows(doc, roots->stories, touched.stories, checked)) return *failed;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (plans[i] == Plan::Read) index_reads(next->slides[i].id, reads[i]);
  }
  keep(std::move(next), std::move(reads), std::move(stamps));
  return std::shared_ptr<const DeckSnapshot>(snapshot_);
}

}  // namespace vmq::edit
