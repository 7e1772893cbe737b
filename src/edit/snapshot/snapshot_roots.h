// The roots a snapshot reads, found without creating any. A root that
// exists with another type counts as missing: its content cannot be rows.
#pragma once

#include "crdt/doc/doc.h"
#include "crdt/types/types.h"
#include "edit/error/edit_error.h"

namespace vmq::edit {

struct SnapshotRoots {
  crdt::MapRef meta;
  crdt::ArrayRef order;
  crdt::MapRef slides;
  crdt::MapRef shapes;
  crdt::MapRef stories;
};

EditResult<crdt::MapRef> existing_root_map(crdt::Doc& doc, std::string_view name);
EditResult<SnapshotRoots> snapshot_roots(crdt::Doc& doc);

}  // namespace vmq::edit
