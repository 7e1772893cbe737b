// One shape element's own entry: everything but a group's members, which the
// tree walk fills in afterwards.
#pragma once

#include "pptx/read/source_index/shape_source_indexer.h"

namespace vmq::pptx::read {

// Shape elements by local name: "sp", "cxnSp", "pic", "graphicFrame", "grpSp".
bool is_shape_element(std::string_view local);

// The scanner gathers the shape's relationship ids (none for a group).
ShapeSourceEntry describe_shape_element(const XmlElement& shape, ElementPath path, SubtreeScanner& scanner);

}  // namespace vmq::pptx::read
