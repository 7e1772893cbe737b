// The fork's read of the touched slides, taking the stories the staged
// steps left alone from the snapshot the batch was planned on. The fork
// starts as a copy of the live document, which that snapshot reads, and a
// story reads from its own text alone (its runs, its marks and their
// entries): when no change of the fork's lay under a story's row, the story
// reads on the fork as in the snapshot, and the read copies it from there.
// The rehearsal still reads every story afresh and compares.
#pragma once

#include <string_view>
#include <unordered_map>

#include "crdt/doc/doc.h"
#include "edit/batch/touched_slides.h"
#include "edit/shapes/earlier_reads.h"
#include "edit/snapshot/deck_snapshot.h"
#include "edit/update/touched_rows.h"

namespace vmq::edit {

class ForkStoryReads {
 public:
  // The stories of `base`'s slides in `slide_ids`; `base` must outlive this.
  ForkStoryReads(const DeckSnapshot& base, const StoryIds& slide_ids);
  ForkStoryReads(const ForkStoryReads&) = delete;
  ForkStoryReads& operator=(const ForkStoryReads&) = delete;

  // Each transaction committed on the fork, from an after-transaction observer.
  void note(const crdt::TransactionEvent& event) { note_transaction(changed_, event); }
  // The fork's changes went unwatched: every story is read afresh.
  void give_up() { changed_.unknown = true; }

  const EarlierReads& reads() const { return reads_; }

 private:
  pptx::StoryView* copy_of(std::string_view story_id);

  TouchedRows changed_;
  std::unordered_map<std::string_view, const pptx::StoryView*> base_;
  pptx::StoryView copy_;
  EarlierReads reads_;
};

}  // namespace vmq::edit
