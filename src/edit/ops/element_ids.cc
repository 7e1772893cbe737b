#include "edit/ops/element_ids.h"

#include "edit/rows/object_ids.h"
#include "edit/schema/deck_schema.h"

namespace vmq::edit {
namespace {

std::string_view rows_of(ElementKind kind) {
  switch (kind) {
    case ElementKind::Shape: return kShapesRoot;
    case ElementKind::Slide: return kSlidesRoot;
    case ElementKind::Comment: return kCommentsRoot;
    case ElementKind::Paragraph: break;
  }
  return {};
}

}  // namespace

std::string_view element_kind_word(ElementKind kind) {
  switch (kind) {
    case ElementKind::Shape: return "shape";
    case ElementKind::Paragraph: return "para";
    case ElementKind::Slide: return "slide";
    case ElementKind::Comment: return "comment";
  }
  return "shape";
}

std::string mint_element_id(EditSession& session, ElementKind kind) {
  const std::string_view word = element_kind_word(kind);
  const std::string_view root = rows_of(kind);
  crdt::MapRef rows;
  if (!root.empty() && session.doc().find_root(root) != nullptr) rows = session.doc().get_or_create_map(root);
  // Each taken number is one more row passed over, so the loop ends after
  // at most as many rounds as the map has rows.
  while (true) {
    std::string id = new_object_id(session, word);
    if (!rows.valid() || !rows.contains(id)) return id;
  }
}

}  // namespace vmq::edit
