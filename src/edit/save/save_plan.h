// The save plan of an edited deck: the current snapshot compared with the
// baseline snapshot of its source, slide by slide, then the comments, then
// the speaker notes. Also the record comparisons that decide "changed".
#pragma once

#include "edit/error/edit_error.h"
#include "edit/snapshot/deck_snapshot.h"
#include "pptx/model/package/pptx_package.h"
#include "pptx/write/save_plan.h"

namespace vmq::edit {

// Every field equal: texts byte for byte, numbers as numbers (a NaN is never
// equal, not even to itself), lists pairwise in order.
bool shape_record_eq(const ShapeRecord& a, const ShapeRecord& b);
bool slide_record_eq(const SlideRecord& a, const SlideRecord& b);
bool comment_row_eq(const CommentRow& a, const CommentRow& b);

// Reads its inputs only. Errors are write errors naming the slide or shape,
// or the bullet errors of the paragraph write-back.
EditResult<pptx::write::SavePlan> plan_save(const DeckSnapshot& current, const DeckSnapshot& baseline,
                                            const pptx::PptxPackage& source);

}  // namespace vmq::edit
