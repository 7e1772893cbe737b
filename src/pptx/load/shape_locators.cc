#include "pptx/load/shape_locators.h"

#include <utility>

#include "pptx/read/source_index/shape_source_indexer.h"

namespace vmq::pptx::load {

SlideShapeScan locate_shapes(const XmlElement& root, const Relationships& relationships) {
  read::PartShapeTreeScan scan = read::scan_part_shape_tree(root, read::PartRelationshipIds(relationships));
  return SlideShapeScan{std::move(scan.index), scan.holds_connector};
}

}  // namespace vmq::pptx::load
