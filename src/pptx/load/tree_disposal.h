// Big parsed parts go down on the load's threads, not only on the one that
// read them: such a part is usually the last one a batch waits for, and the
// other workers are idle by the time it is read.
#pragma once

#include <cstddef>

#include "pptx/load/load_pool.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::load {

// Tears down most of `tree` (parsed from `part_bytes` bytes) side by side on
// `pool` when that pays; otherwise leaves it as it is, to go down with its
// owner. The tree stays valid for its owner's destructor either way.
void dispose_parsed_tree(XmlElement& tree, size_t part_bytes, LoadPool* pool);

}  // namespace vmq::pptx::load
