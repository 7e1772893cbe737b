// Shape rows: one row of "pptx:shapes" per shape-tree node, group children
// included, and one story per text body and table cell. Removal deletes a
// shape with every row and story below it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "crdt/doc/doc.h"
#include "crdt/types/types.h"
#include "drawingml/theme_defaults/default_scheme.h"
#include "edit/error/edit_error.h"
#include "pptx/model/package/slide_parts.h"
#include "pptx/model/tree/shape_node.h"

namespace vmq::edit {

// Deepest shape nesting the deck document holds (a top-level shape and 127
// levels below it); deeper trees are refused rather than walked.
inline constexpr size_t kMaxShapeNesting = 128;

// Writes the node's row (and, for a group, its descendants' rows first) and
// its stories, their run colours resolved through `colors`; returns the
// node's shape id "{slide}:shape:{path}". On failure the writes done so far
// stay in the caller's transaction, which the caller abandons.
EditResult<std::string> write_shape_row(crdt::MapRef& shapes, crdt::MapRef& stories, crdt::Transaction& txn,
                                        std::string_view slide_id, std::string_view index_path,
                                        const pptx::ShapeNode& node, const drawingml::ThemeColorsView& colors);

// The "adjustValuesJson" map a shape's row holds: the preset's default
// adjust values, overridden by the shape's own.
pptx::AdjustValues written_adjust_values(const pptx::Shape& shape);

// Removes the shapes with all their descendants' rows and every story those
// rows list. Nothing is removed unless every subtree can be collected.
EditStatus remove_shape_subtrees(crdt::Transaction& txn, const std::vector<std::string>& shape_ids);

}  // namespace vmq::edit
