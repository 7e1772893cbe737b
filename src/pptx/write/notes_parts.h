// The notes step of a save: writing one slide's speaker notes into its notes
// slide, creating the notes slide (with its content type and relationships)
// when the slide has none.
#pragma once

#include <string_view>

#include "opc/package_error.h"
#include "pptx/write/part_names.h"
#include "pptx/write/save_plan.h"
#include "pptx/write/save_state.h"

namespace vmq::pptx::write {

// `names_in_use`: every source part path and every notes-slide target, grown
// by each name the step gives a new notes slide.
PackageStatus write_slide_notes(SaveState& state, std::string_view slide_part_path, std::string_view notes,
                                PathSet& names_in_use);

// The notes slide a source slide relates to (through the checked lookup), or none.
opc::PackageResult<std::optional<std::string>> notes_part_of(SaveState& state, std::string_view slide_part_path);

// Every source part path, plus the target of every notes-slide relationship.
PathSet notes_part_names_in_use(const PptxPackage& package);

}  // namespace vmq::pptx::write
