// Single edits of the deck's slide list, each in one write transaction
// (run_edit) that makes every check before its first write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "edit/error/edit_error.h"
#include "edit/ops/edit_records.h"
#include "edit/session/edit_session.h"
#include "edit/session/origin.h"

namespace vmq::edit {

// An empty slide named "Slide {n + 1}" at `index` (0 to n, n the length of
// the slide order); `layout` must be one of the package's layout part paths
// ("unknown slide layout {}" otherwise, before an id is drawn).
EditResult<SlideEdit> insert_slide(EditSession& session, OriginKind origin, uint32_t index,
                                   const std::optional<std::string>& layout);

// Removes the slide with its shapes, their stories and the slide's comments;
// every listing of its id in the slide order goes. `fromIndex` is its place
// in the deck's slide list.
EditResult<SlideEdit> delete_slide(EditSession& session, OriginKind origin, std::string_view slide_id);

// Puts the slide at `index` (below the length of the slide order).
EditResult<SlideEdit> move_slide(EditSession& session, OriginKind origin, std::string_view slide_id,
                                 uint32_t index);

}  // namespace vmq::edit
