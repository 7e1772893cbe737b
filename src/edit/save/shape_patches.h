// Shape patches and new shape specs: for a changed slide, container by
// container, which source shape element to keep, keep and patch, or insert
// new, in the new z-order; and the spec of a shape without a source element.
// Shapes pair with their baseline by id, and with their source element by
// the index path in their id.
#pragma once

#include <vector>

#include "edit/error/edit_error.h"
#include "edit/shapes/shape_record.h"
#include "pptx/model/tree/shape_node.h"
#include "pptx/write/save_plan.h"

namespace vmq::edit {

// One patch per current shape, in current order. `source` is the source
// container's shapes (the slide's top-level nodes, or a group's members).
EditResult<std::vector<pptx::write::ShapePatch>> shape_patches_for_slide(const std::vector<ShapeRecord>& current,
                                                                        const std::vector<ShapeRecord>& baseline,
                                                                        const std::vector<pptx::ShapeNode>& source);

// What to write onto the source element of `baseline` for `current`;
// `source_children` are the source element's members when it is a group.
EditResult<pptx::write::ShapeUpdate> shape_update(const ShapeRecord& current, const ShapeRecord& baseline,
                                                  const std::vector<pptx::ShapeNode>& source_children);

EditResult<pptx::write::NewShapeSpec> new_shape_spec(const ShapeRecord& record);

// The position of the record's element in its source container: the last
// number of the index path in its id, checked against the source id.
EditResult<uint64_t> source_shape_index(const ShapeRecord& record, const std::vector<pptx::ShapeNode>& source);

}  // namespace vmq::edit
