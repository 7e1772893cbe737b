// The gate a merged deck passes before a peer's update is taken, read
// incrementally: the snapshot of the last deck that passed is kept with what
// each of its slides read (slide row, shape rows, stories), and after a
// change only the slides whose reads it touched are read again, the touched
// stories checked, and the comments listed again when they or the slides
// changed. It passes exactly the decks package_from_meta (with the session's
// package) passes and gives the same snapshot; a deck it refuses is read
// whole by the caller, for package_from_meta's own first error.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "crdt/doc/doc.h"
#include "edit/error/edit_error.h"
#include "edit/snapshot/deck_snapshot.h"
#include "edit/snapshot/snapshot_roots.h"
#include "edit/update/touched_rows.h"
#include "pptx/model/package/pptx_package.h"

namespace vmq::edit {

class MergeGate {
 public:
  // Reads the whole deck (package_from_meta) and keeps what passed.
  EditResult<std::shared_ptr<const DeckSnapshot>> read_all(crdt::Doc& doc, const pptx::PptxPackage& package);
  // Reads again what `touched` changed since the last pass; needs one.
  EditResult<std::shared_ptr<const DeckSnapshot>> read_touched(crdt::Doc& doc, const pptx::PptxPackage& package,
                                                               const TouchedRows& touched);
  bool ready() const { return snapshot_ != nullptr; }
  // One number per slide of the last snapshot that passed: a slide record
  // kept from the pass before keeps its number, one read again gets a new
  // one, never used before by this gate.
  const std::vector<uint64_t>& slide_stamps() const { return stamps_; }

 private:
  using Keys = std::set<std::string, std::less<>>;
  // What one top-level shape record read, its group members' rows included.
  struct ShapeReads {
    Keys shapes;   // ids looked up in "pptx:shapes"
    Keys stories;  // ids looked up in "pptx:stories"
    uint64_t records = 0;  // shape records it took of the read budget
  };
  // What one slide of the snapshot read: its row's shape order (ids without
  // a row are reads too: a row arriving for one changes the slide), and each
  // of its top-level shapes, in the order of the slide's records.
  struct SlideReads {
    std::vector<std::string> order;
    std::vector<ShapeReads> tops;
    std::shared_ptr<const pptx::Theme> theme;  // made when first needed
    uint64_t records() const;
    const pptx::Theme& theme_of(const pptx::PptxPackage& package, const SlideRecord& slide);
  };
  static SlideReads reads_of(const crdt::MapRef& slides, const SlideRecord& slide);
  static ShapeReads reads_of(const ShapeRecord& shape);
  static bool meets(const ShapeReads& reads, const TouchedRows& touched);
  // Reads again, inside one top-level shape's tree, the records whose row
  // or stories `touched` names (each with what lies below it); `chain`
  // holds the ancestors, `slide_reads` the slide's theme once one is needed.
  // False in *same_ids when the tree's ids changed.
  EditStatus refresh_tree(ShapeRecord& record, ShapeChain& chain, const SnapshotRoots& roots,
                          const pptx::PptxPackage& package, const SlideRecord& slide, SlideReads& slide_reads,
                          const TouchedRows& touched, ShapeReadBudget& budget, CheckedStories& checked,
                          bool* same_ids);
  // Reads again in place one top-level shape whose row or tree `touched`
  // reached, noting its reads anew when its tree's ids changed.
  EditStatus renew_top(ShapeRecord& record, ShapeReads& reads, const SnapshotRoots& roots,
                       const pptx::PptxPackage& package, const SlideRecord& slide, SlideReads& slide_reads,
                       const TouchedRows& touched, ShapeReadBudget& budget, CheckedStories& checked);
  // read_touched when the slide listing and every slide's shape listing
  // stand and nobody else holds the snapshot: the slides a change reached
  // are mended in place, and nothing else is moved or looked at.
  EditResult<std::shared_ptr<const DeckSnapshot>> patch(crdt::Doc& doc, const pptx::PptxPackage& package,
                                                        const TouchedRows& touched);
  // The slide with the top-level shapes `touched` reached read again;
  // `old`, when given, is `slide` held by no other snapshot, whose shapes
  // are then moved out instead of copied.
  EditResult<SlideRecord> read_shapes_again(const SlideRecord& slide, SlideReads& reads, const SnapshotRoots& roots,
                                            const pptx::PptxPackage& package, const TouchedRows& touched,
                                            SlideRecord* old, ShapeReadBudget& budget,
                                            CheckedStories& checked);
  // Rows of "pptx:shapes": the read budget's size, kept up to date from
  // the keys written whole instead of counted again.
  void count_shape_rows(const crdt::MapRef& shapes, const TouchedRows& touched);
  // Which slides read each shape row and story (and perhaps a few more),
  // so that a change finds the slides it reaches without walking every
  // slide's reads.
  void index_reads(const std::string& slide_id, const SlideReads& reads);
  void index_reads(const std::string& slide_id, const ShapeReads& reads);
  void unindex_reads(const std::string& slide_id, const SlideReads& reads);
  void reached_slides(const TouchedRows& touched, Keys& reached) const;
  // Takes `snapshot`, `reads` and `stamps` as the last pass.
  void keep(std::shared_ptr<DeckSnapshot> snapshot, std::vector<SlideReads> reads, std::vector<uint64_t> stamps);

  std::shared_ptr<DeckSnapshot> snapshot_;
  std::vector<SlideReads> reads_;  // one per slide of the snapshot
  std::vector<uint64_t> stamps_;   // one per slide of the snapshot
  std::unordered_map<std::string_view, size_t> slide_at_;  // slide id (held by the snapshot) -> position
  uint64_t records_ = 0;           // shape records the snapshot's reads took of the budget
  Keys shape_rows_;
  std::map<std::string, Keys, std::less<>> shape_readers_;  // shape id -> ids of the slides reading it
  std::map<std::string, Keys, std::less<>> story_readers_;  // story id -> ids of the slides reading it
  uint64_t next_stamp_ = 1;
};

}  // namespace vmq::edit
