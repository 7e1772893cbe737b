// What a proposal's edits change: the places they touch (change keys), the
// state of each place before and after, and later, which of those recorded
// states the live deck no longer shows (the stale targets).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "edit/error/edit_error.h"
#include "edit/proposals/proposal.h"
#include "edit/snapshot/deck_snapshot.h"
#include "edit/snapshot/find_records.h"

namespace vmq::edit {

// The place one edit touches on `slides`: a text edit the slide and shape
// whose record lists its story (StoryNotFound when none does), a shape edit
// its slide and shape, a notes edit its slide. The slide must exist
// (SlideNotFound) and so must the shape, anywhere in the slide's tree
// (ShapeNotFound).
EditResult<ChangeKey> edit_target_ids(const SlideList& slides, const ProposalEdit& edit);
// The same through an index of those slides (for many edits).
EditResult<ChangeKey> edit_target_ids(const RecordIndex& index, const ProposalEdit& edit);

// Every edit's key, sorted, each once; the first edit whose target does
// not resolve gives its error.
EditResult<std::vector<ChangeKey>> proposal_change_keys(const std::vector<ProposalEdit>& edits,
                                                        const SlideList& slides);

// A place on one deck: the shape record, shared with the deck's slide
// list (none for a slide), and its text.
struct TargetState {
  std::shared_ptr<const ShapeRecord> shape;
  std::string text;
};
EditResult<TargetState> change_target_state(const SlideIndex& slides, const ChangeKey& key);

// A shape's text: its stories in order, their paragraphs in order, each the
// concatenation of its runs, all joined by line feeds.
std::string shape_text(const ShapeRecord& shape);
std::string paragraph_text(const pptx::ParagraphView& paragraph);

// One change per key, in key order, also where before and after agree.
EditResult<std::vector<ProposalChange>> proposal_changes(const std::vector<ChangeKey>& keys,
                                                         const SlideList& before,
                                                         const SlideList& after);

// A change is stale when its place is gone from `live`, or shows another
// shape record (floats by bit pattern) or another text than recorded before.
bool is_change_stale(const SlideIndex& live, const ProposalChange& change);
// The stale changes' shape ids, or slide ids for notes, in change order.
std::vector<std::string> stale_targets(const SlideList& live,
                                       const std::vector<ProposalChange>& changes);

// The changes whose story a text edit (replaceText, formatText,
// setParagraphAlignment) addresses and whose story text (its paragraphs'
// texts, and so its marks) now differs from the recorded `before`, or is
// gone: their shape ids, in change order. Offsets staged against one text
// would land elsewhere in another, so not even a forced acceptance may
// apply them.
std::vector<std::string> moved_text_targets(const SlideList& live,
                                            const std::vector<ProposalEdit>& edits,
                                            const std::vector<ProposalChange>& changes);

}  // namespace vmq::edit
