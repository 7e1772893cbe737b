#include "pptx/load/shape_locators.h"

#include "pptx/read/source_index/shape_source_indexer.h"

namespace vmq::pptx::load {

ShapeSourceIndex locate_shapes(const XmlElement& root, const Relationships& relationships) {
  return read::index_part_shape_tree(root, read::PartRelationshipIds(relationships));
}

}  // namespace vmq::pptx::load
