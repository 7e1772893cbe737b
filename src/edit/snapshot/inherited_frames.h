// Frames for shapes that carry no size of their own: a placeholder with a
// width or height below 1 shows the frame of the placeholder shape it
// inherits from (edit/inherited/placeholder_lookup.h, the one lookup every
// reader and writer of frames shares).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "edit/shapes/shape_record.h"
#include "pptx/model/package/pptx_package.h"

namespace vmq::edit {

// Sets `inherited` of every record, group children included: the inherited
// frame for a record without a positive size, else none.
void apply_inherited_frames(std::vector<ShapeRecord>& shapes, const pptx::PptxPackage& package,
                            const std::optional<std::string>& slide_part_path,
                            const std::optional<std::string>& layout_part_path);
// The same for one record alone, its group members left as they are: what
// a change of that record's own frame calls for.
void apply_inherited_frame(ShapeRecord& shape, const pptx::PptxPackage& package,
                           const std::optional<std::string>& slide_part_path,
                           const std::optional<std::string>& layout_part_path);

}  // namespace vmq::edit
