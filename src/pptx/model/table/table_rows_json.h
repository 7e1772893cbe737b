// The two stored forms of a table's rows. The plain form (each row an
// array of its cells' text bodies) is written when every row is plain
// (is_plain_table_row); otherwise every row is a {"height","cells"} object.
// Readers take either form row by row and always give TableRow records.
#pragma once

#include <vector>

#include "json/codec.h"
#include "pptx/model/table/table.h"

namespace vmq::json {
class FieldReader;
}

namespace vmq::pptx {

// Field reader and writer of a Table's "rows" member.
bool read_table_rows(json::FieldReader& reader, std::vector<TableRow>& rows);
bool write_table_rows(json::Writer& writer, const std::vector<TableRow>& rows);

// One row in either form from a buffered value, as the streaming reader
// needs it ("data did not match any variant of untagged enum StoredRow").
json::Result<TableRow> read_stored_row(const json::Value& value);

}  // namespace vmq::pptx
