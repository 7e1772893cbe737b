// The slide parts a save writes: a source slide whose shapes changed is
// re-read, patched and stored only when its tree changed; an inserted slide
// gets a whole new part with an empty group-shape root and a relationships
// part pointing to its layout.
#pragma once

#include <string_view>

#include "opc/package_error.h"
#include "pptx/write/save_plan.h"
#include "pptx/write/save_state.h"

namespace vmq::pptx::write {

PackageStatus write_updated_slide(SaveState& state, const UpdateSlide& slide);

// `part_path` is the new slide's part name.
PackageStatus write_new_slide(SaveState& state, const InsertSlide& slide, std::string_view part_path);

}  // namespace vmq::pptx::write
