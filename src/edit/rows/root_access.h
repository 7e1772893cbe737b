// Finding the roots and rows of a deck document. Lookups never create a
// root: a document missing one fails with a deck-state message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crdt/doc/doc.h"
#include "crdt/types/types.h"
#include "edit/error/edit_error.h"

namespace vmq::edit {

// The map or text held under `key` of `map`, or nullopt when `map` is an
// empty handle or the entry is missing or of another kind.
std::optional<crdt::MapRef> nested_map(const crdt::MapRef& map, std::string_view key);
std::optional<crdt::TextRef> nested_text(const crdt::MapRef& map, std::string_view key);

// The root does not have to be a map: one of another type gives an empty
// handle (valid() false), which callers must check before use.
EditResult<crdt::MapRef> root_map(crdt::Doc& doc, std::string_view name);
EditResult<crdt::ArrayRef> slide_order(crdt::Doc& doc);
EditResult<crdt::MapRef> get_slide_row(crdt::Doc& doc, std::string_view slide_id);
EditResult<crdt::MapRef> shape_row(crdt::Doc& doc, std::string_view shape_id);

// The same lookups for callers that go on to change what they find inside
// their write transaction.
inline EditResult<crdt::MapRef> root_map_mut(crdt::Transaction& txn, std::string_view name) {
  return root_map(txn.doc(), name);
}
inline EditResult<crdt::ArrayRef> slide_order_mut(crdt::Transaction& txn) { return slide_order(txn.doc()); }
inline EditResult<crdt::MapRef> slide_row_mut(crdt::Transaction& txn, std::string_view slide_id) {
  return get_slide_row(txn.doc(), slide_id);
}
inline EditResult<crdt::MapRef> shape_row_mut(crdt::Transaction& txn, std::string_view shape_id) {
  return shape_row(txn.doc(), shape_id);
}
EditResult<crdt::ArrayRef> slide_shape_order(const crdt::MapRef& slide_row);
EditStatus shape_row_on_slide(crdt::Doc& doc, std::string_view slide_id, std::string_view shape_id);

// Position of the first string element equal to id; other elements count.
std::optional<uint64_t> array_contains_string(const crdt::ArrayRef& array, std::string_view id);
std::vector<std::string> array_strings(const crdt::ArrayRef& array);
inline std::vector<std::string> array_strings_mut(const crdt::ArrayRef& array, crdt::Transaction&) {
  return array_strings(array);
}
// The slides of the deck: the ids of the slide order, each once in order of
// first occurrence, that have a row in "pptx:slides". A move on one replica
// and a delete of the same slide on another leave an entry whose row is
// gone; it names no slide. (With `slides` not a map every id is kept, for
// the row readers to refuse.)
std::vector<std::string> listed_slide_ids(const crdt::ArrayRef& order, const crdt::MapRef& slides);
// Ids of the order with a live row in "pptx:shapes", each once.
EditResult<std::vector<std::string>> list_shape_keys(crdt::Doc& doc, const crdt::ArrayRef& order);

}  // namespace vmq::edit
