#include "edit/update/merge_gate.h"

#include <unordered_map>
#include <utility>

#include "edit/comments/comment_rows.h"
#include "edit/rows/root_access.h"
#include "edit/rows/row_values.h"
#include "edit/schema/deck_schema.h"
#include "edit/snapshot/snapshot_roots.h"

namespace vmq::edit {
namespace {

void note_record(const ShapeRecord& record, std::set<std::string, std::less<>>& shapes,
                 std::set<std::string, std::less<>>& stories, uint64_t& records) {
  ++records;
  shapes.insert(record.id);
  for (const auto& story : record.textStories) stories.insert(story.id);
  for (const auto& child : record.children) note_record(child, shapes, stories, records);
}

template <typename Keys>
bool meets(const std::set<std::string, std::less<>>& reads, const Keys& touched) {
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

}  // namespace

MergeGate::SlideReads MergeGate::reads_of(const crdt::MapRef& slides, const SlideRecord& slide) {
  SlideReads reads;
  // Top-level ids without a row are passed over by the read, so they are
  // reads too: a row arriving for one changes the slide.
  if (auto value = slides.get(slide.id); value && value->is_shared() && value->branch->ref == crdt::TypeRef::Map) {
    if (auto order = slide_shape_order(crdt::MapRef(slides.doc(), value->branch))) {
      for (auto& id : array_strings(*order)) reads.shapes.insert(std::move(id));
    }
  }
  for (const auto& shape : slide.shapes) note_record(shape, reads.shapes, reads.stories, reads.records);
  return reads;
}

bool MergeGate::reads_touched(const SlideReads& reads, const TouchedRows& touched) {
  return meets(reads.shapes, touched.shapes) || meets(reads.stories, touched.stories);
}

EditResult<std::shared_ptr<const DeckSnapshot>> MergeGate::read_all(crdt::Doc& doc, const pptx::PptxPackage& package) {
  snapshot_.reset();
  reads_.clear();
  auto checked = package_from_meta(doc, &package);
  if (!checked) return checked.error();
  auto slides = existing_root_map(doc, kSlidesRoot);
  if (!slides) return slides.error();
  auto snapshot = std::make_shared<DeckSnapshot>(std::move(checked->snapshot));
  reads_.reserve(snapshot->slides.size());
  for (const auto& slide : snapshot->slides) reads_.push_back(reads_of(*slides, slide));
  snapshot_ = std::move(snapshot);
  return std::shared_ptr<const DeckSnapshot>(snapshot_);
}

EditResult<std::shared_ptr<const DeckSnapshot>> MergeGate::read_touched(crdt::Doc& doc,
                                                                        const pptx::PptxPackage& package,
                                                                        const TouchedRows& touched) {
  if (!snapshot_ || touched.unknown) return read_all(doc, package);
  if (touched.empty()) return std::shared_ptr<const DeckSnapshot>(snapshot_);
  // Whatever fails below leaves the kept snapshot half taken apart.
  std::shared_ptr<DeckSnapshot> old = std::move(snapshot_);
  std::vector<SlideReads> old_reads = std::move(reads_);
  const bool in_place = old.use_count() == 1;

  auto roots = snapshot_roots(doc);
  if (!roots) return roots.error();
  if (auto failed = check_deck_meta(roots->meta)) return *failed;
  const auto ids = listed_slide_ids(roots->order, roots->slides);
  std::unordered_map<std::string_view, size_t> before;
  before.reserve(old->slides.size());
  for (size_t i = 0; i < old->slides.size(); ++i) before.emplace(old->slides[i].id, i);

  // Which slides stand as they were; their records count against the one
  // read budget the whole deck shares.
  std::vector<std::optional<size_t>> kept(ids.size());
  uint64_t kept_records = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    auto found = before.find(ids[i]);
    if (found == before.end() || touched.slides.contains(ids[i]) || reads_touched(old_reads[found->second], touched)) {
      continue;
    }
    kept[i] = found->second;
    kept_records += old_reads[found->second].records;
  }
  const uint64_t limit = ShapeReadBudget::for_rows(roots->shapes.size()).limit();
  if (kept_records > limit) return EditError::deck_state("shape reads exceed " + std::to_string(limit) + " records");
  ShapeReadBudget budget(limit - kept_records);

  auto next = std::make_shared<DeckSnapshot>();
  next->slides.reserve(ids.size());
  std::vector<SlideReads> reads;
  reads.reserve(ids.size());
  CheckedStories checked;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (kept[i]) {
      SlideRecord& slide = old->slides[*kept[i]];
      next->slides.push_back(in_place ? std::move(slide) : slide);
      reads.push_back(std::move(old_reads[*kept[i]]));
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
    next->comments = in_place ? std::move(old->comments) : old->comments;
  }
  if (next->widthEmu <= 0 || next->heightEmu <= 0) return EditError::deck_state("slide dimensions must be positive");
  if (auto failed = check_story_rows(doc, roots->stories, touched.stories, checked)) return *failed;
  snapshot_ = std::move(next);
  reads_ = std::move(reads);
  return std::shared_ptr<const DeckSnapshot>(snapshot_);
}

}  // namespace vmq::edit
