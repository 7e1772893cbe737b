// Where the shapes of a slide stand in its XML: the source index of the
// "spTree" inside the root's "cSld", connectors included; and, from the same
// walk, whether any element below the root is a connector.
#pragma once

#include "pptx/load/part_access.h"
#include "pptx/model/source_index/shape_source_index.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::load {

struct SlideShapeScan {
  ShapeSourceIndex locator;
  bool with_connectors = false;  // holds_connector(root)
};

// Empty lists when the root has no "cSld" or it no "spTree". Cannot fail.
SlideShapeScan locate_shapes(const XmlElement& root, const Relationships& relationships);

}  // namespace vmq::pptx::load
