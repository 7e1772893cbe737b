// The slide list of a save: which source slides stay and in which order,
// which go with the parts only they reach, and the part name, relationship
// id and slide id of each inserted slide. When the list changed, the
// presentation part's slide id list, its relationships and the content
// types are rewritten to match.
#pragma once

#include "opc/package_error.h"
#include "pptx/write/save_plan.h"
#include "pptx/write/save_state.h"

namespace vmq::pptx::write {

// The source slides no keep or update entry names, in source order.
void find_removed_slides(SaveState& state, const SavePlan& plan);

// The first free slide part number and the next relationship number of the
// presentation part.
void start_slide_counters(SaveState& state);

// Every plan entry into the slide order, in plan order; an inserted slide
// gets its names and id and its new part.
PackageStatus settle_slide_order(SaveState& state, const SavePlan& plan);

// The removed slides, their relationships parts, and every part only they
// reach (with its relationships part), into the removed parts.
void remove_slide_parts(SaveState& state);

// Whether the written slide list differs from the source one.
bool slide_list_changed(const SaveState& state);

// Rewrites the presentation part, its relationships and the content types
// for the settled slide list.
PackageStatus write_slide_list(SaveState& state);

}  // namespace vmq::pptx::write
