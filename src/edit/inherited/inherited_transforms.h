// The transform a shape without a positive size of its own shows: that of
// the placeholder shape it inherits from (placeholder_lookup.h), so readers
// of a slide see where the shape really sits.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "edit/inherited/placeholder_lookup.h"
#include "pptx/model/views/readout_views.h"

namespace vmq::edit {

// The frame of `node` as an inherited transform (child space left out).
pptx::InheritedTransform inherited_transform_of_node(const pptx::ShapeNode& node);

// For a shape of that id, placeholder and own size: none when both sides
// are positive or the lookup finds nothing.
std::optional<pptx::InheritedTransform> inherited_transform_for(const ResolvedSource& resolved, uint32_t source_id,
                                                                const std::optional<pptx::Placeholder>& placeholder,
                                                                int64_t width, int64_t height);

// Sets `inherited` of every record, group members included, depth first.
void apply_inherited_transforms(std::vector<pptx::ShapeRecord>& shapes, const ResolvedSource& resolved);

}  // namespace vmq::edit
