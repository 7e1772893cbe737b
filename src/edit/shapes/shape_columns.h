// Reading again only the columns of a shape row that a change reached,
// for the plain columns whose values land in one field of the record each
// and depend on no other column: the frame, the flags and the name. A
// move or a rename of a shape in a large deck then costs a few lookups
// instead of a read of the whole row with its JSON columns.
#pragma once

#include <set>
#include <string>

#include "edit/shapes/shape_record.h"

namespace vmq::edit {

// Whether every column of `columns` is one reread_plain_columns takes.
bool plain_columns_only(const std::set<std::string, std::less<>>& columns);

// Sets the fields of `record` (read earlier from `row`) that `columns`
// feed, as read_found_shape_row reads them, with its refusals. True in
// *frame_changed when the frame was read again.
EditStatus reread_plain_columns(const crdt::MapRef& row, const std::set<std::string, std::less<>>& columns,
                                ShapeRecord& record, bool* frame_changed);

}  // namespace vmq::edit
