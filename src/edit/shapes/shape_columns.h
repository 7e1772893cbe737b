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

// The plain columns with their defaults, read into `record`. The whole-row
// reader and the re-read below both go through these, so a column read
// either way gives the same field.
EditStatus read_frame_columns(const crdt::MapRef& row, ShapeRecord& record);
EditStatus read_name_column(const crdt::MapRef& row, ShapeRecord& record);
void read_rotation_column(const crdt::MapRef& row, ShapeRecord& record);
void read_flip_h_column(const crdt::MapRef& row, ShapeRecord& record);
void read_flip_v_column(const crdt::MapRef& row, ShapeRecord& record);
void read_hidden_column(const crdt::MapRef& row, ShapeRecord& record);

// Whether every column of `columns` is one reread_plain_columns takes.
bool plain_columns_only(const std::set<std::string, std::less<>>& columns);

// Sets the fields of `record` (read earlier from `row`) that `columns`
// feed, as read_found_shape_row reads them, with its refusals. True in
// *frame_changed when the frame was read again.
EditStatus reread_plain_columns(const crdt::MapRef& row, const std::set<std::string, std::less<>>& columns,
                                ShapeRecord& record, bool* frame_changed);

}  // namespace vmq::edit
