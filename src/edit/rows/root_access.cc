/*
 * Finds the root containers of a deck document and the rows and order lists inside them, checking
 * the shared type before a handle is made. Row lookups go from the document to a root map and then
 * to a nested map; a missing root is a deck-state error, while a missing row is a not-found error
 * carrying the id. The list functions at the end turn an order array into ids, dropping repeats
 * and ids without a row.
 */
#include "edit/rows/root_access.h"

#include <set>

#include "edit/schema/deck_schema.h"

namespace vmq::edit {
namespace {

// The shared check comes before the branch is read, since a plain value has no branch to look at.
// The type check keeps callers from wrapping, say, a text branch in a map handle.
std::optional<crdt::Value> nested(const crdt::MapRef& map, std::string_view key, crdt::TypeRef ref) {
  auto value = map.valid() ? map.get(key) : std::nullopt;
  if (!value || !value->is_shared() || value->branch->ref != ref) return std::nullopt;
  return value;
}

}  // namespace

std::optional<crdt::MapRef> nested_map(const crdt::MapRef& map, std::string_view key) {
  auto value = nested(map, key, crdt::TypeRef::Map);
  if (!value) return std::nullopt;
  return crdt::MapRef(map.doc(), value->branch);
}

std::optional<crdt::TextRef> nested_text(const crdt::MapRef& map, std::string_view key) {
  auto value = nested(map, key, crdt::TypeRef::Text);
  if (!value) return std::nullopt;
  return crdt::TextRef(map.doc(), value->branch);
}

// Looks the root up first, because get_or_create_map alone would create a missing one. By the time
// it is called the root is known to exist.
EditResult<crdt::MapRef> root_map(crdt::Doc& doc, std::string_view name) {
  crdt::Branch* branch = doc.find_root(name);
  if (branch == nullptr) {
    std::string message = "missing ";
    message += name;
    return EditError::deck_state(std::move(message));
  }
  // A typed root is handed out as it is; an untyped one is typed here. A
  // root of another type gives an empty handle, which row lookups report as
  // a missing row.
  if (branch->ref == crdt::TypeRef::Map) return crdt::MapRef(&doc, branch);
  return doc.get_or_create_map(name);
}

EditResult<crdt::ArrayRef> slide_order(crdt::Doc& doc) {
  crdt::Branch* branch = doc.find_root(kSlideOrderRoot);
  if (branch == nullptr) return EditError::deck_state("missing slide order");
  if (branch->ref == crdt::TypeRef::Array) return crdt::ArrayRef(&doc, branch);
  auto array = doc.get_or_create_array(kSlideOrderRoot);
  // An array root that was still untyped is usable now; a root of another type gives an empty
  // handle, reported like a missing one. Callers therefore never get an invalid array, unlike with
  // root_map.
  if (!array.valid()) return EditError::deck_state("missing slide order");
  return array;
}

EditResult<crdt::MapRef> get_slide_row(crdt::Doc& doc, std::string_view slide_id) {
  auto slides = root_map(doc, kSlidesRoot);
  if (!slides) return slides.error();
  // A "slides" root that is not a map ends here, as a slide not found. Only a root that is absent
  // altogether gives the deck-state error above.
  if (!slides->valid()) return EditError::with_text(EditErrorKind::SlideNotFound, std::string(slide_id));
  auto row = nested_map(*slides, slide_id);
  if (!row) return EditError::with_text(EditErrorKind::SlideNotFound, std::string(slide_id));
  return *row;
}

// Looks in the shapes root for the whole deck; it does not tell which slide lists the shape.
// shape_row_on_slide answers that.
EditResult<crdt::MapRef> shape_row(crdt::Doc& doc, std::string_view shape_id) {
  auto shapes = root_map(doc, kShapesRoot);
  if (!shapes) return shapes.error();
  if (!shapes->valid()) return EditError::with_text(EditErrorKind::ShapeNotFound, std::string(shape_id));
  auto row = nested_map(*shapes, shape_id);
  if (!row) return EditError::with_text(EditErrorKind::ShapeNotFound, std::string(shape_id));
  return *row;
}

// Expects a valid row handle, as get_slide_row returns, since the handle is used without a check.
EditResult<crdt::ArrayRef> slide_shape_order(const crdt::MapRef& slide_row) {
  auto value = slide_row.get("shapes");
  if (!value || !value->is_shared() || value->branch->ref != crdt::TypeRef::Array) {
    return EditError::deck_state("slide has no shape order");
  }
  return crdt::ArrayRef(slide_row.doc(), value->branch);
}

EditStatus shape_row_on_slide(crdt::Doc& doc, std::string_view slide_id, std::string_view shape_id) {
  auto row = get_slide_row(doc, slide_id);
  if (!row) return row.error();
  auto order = slide_shape_order(*row);
  if (!order) return order.error();
  // Tests whether a position was found, not its value, so a shape at position 0 passes. Only the
  // slide's order is consulted: success does not mean the shape has a row, which takes shape_row
  // to find out.
  if (!array_contains_string(*order, shape_id)) {
    return EditError::with_text(EditErrorKind::ShapeNotFound, std::string(shape_id));
  }
  return std::nullopt;
}

std::optional<uint64_t> array_contains_string(const crdt::ArrayRef& array, std::string_view id) {
  uint64_t position = 0;
  for (const auto& value : array.values()) {
    if (!value.is_shared() && value.any.kind() == crdt::Any::Kind::String && value.any.as_string() == id) {
      return position;
    }
    // Counts skipped elements too, so the result is an index into the array itself. With a number,
    // "a", "b" in the array, "b" is at 2.
    ++position;
  }
  return std::nullopt;
}

// Non-string elements are left out, so an index into this list may differ from the position in the
// array; use array_contains_string for the latter.
std::vector<std::string> array_strings(const crdt::ArrayRef& array) {
  std::vector<std::string> out;
  for (const auto& value : array.values()) {
    if (!value.is_shared() && value.any.kind() == crdt::Any::Kind::String) out.push_back(value.any.as_string());
  }
  return out;
}

EditResult<std::vector<std::string>> list_shape_keys(crdt::Doc& doc, const crdt::ArrayRef& order) {
  auto shapes = root_map(doc, kShapesRoot);
  if (!shapes) return shapes.error();
  std::vector<std::string> out;
  std::set<std::string, std::less<>> taken;
  for (auto& id : array_strings(order)) {
    // With the order a, b, a, c and no row for c the result is a, b. If the shapes root is not a
    // map, nothing is listed, the opposite of listed_slide_ids.
    if (!shapes->valid() || !shapes->contains(id) || taken.count(id)) continue;
    // The id is copied into the set before it is moved out; the other way round the set would take
    // a moved-from string.
    taken.insert(id);
    out.push_back(std::move(id));
  }
  return out;
}

std::vector<std::string> listed_slide_ids(const crdt::ArrayRef& order, const crdt::MapRef& slides) {
  std::vector<std::string> out;
  std::set<std::string, std::less<>> seen;
  for (auto& id : array_strings(order)) {
    if (slides.valid() && !slides.contains(id)) continue;
    // insert copies the id and reports whether it was new, so the move after it touches only first
    // occurrences.
    if (seen.insert(id).second) out.push_back(std::move(id));
  }
  return out;
}

}  // namespace vmq::edit
