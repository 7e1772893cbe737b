// Placing the comment and comment-author parts of a save: which part holds
// each slide's comments, which are written new, patched or dropped, and the
// parts of the comment form the deck no longer uses.
#pragma once

#include "opc/package_error.h"
#include "pptx/write/save_plan.h"
#include "pptx/write/save_state.h"

namespace vmq::pptx::write {

PackageStatus write_comment_parts(SaveState& state, const CommentSaveSet& comments);

}  // namespace vmq::pptx::write
