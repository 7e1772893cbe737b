#include "edit/update/hydrate.h"

#include "crdt/crdt.h"
#include "edit/schema/deck_schema.h"

namespace vmq::edit {

std::variant<crdt::DecodedUpdate, std::string> decode_update(std::string_view bytes) {
  auto decoded = crdt::decode_update_v1(bytes);
  if (!decoded.update) return std::move(decoded.error);
  if (decoded.position < bytes.size()) return std::string(crdt::kTrailingBytes);
  return std::move(*decoded.update);
}

EditStatus hydrate_document(crdt::Doc& doc, std::string_view bytes) {
  auto decoded = decode_update(bytes);
  if (auto* text = std::get_if<std::string>(&decoded)) {
    return EditError::with_text(EditErrorKind::CrdtUpdate, std::move(*text));
  }
  std::string busy;
  auto txn = doc.transact("pptx:hydrate", &busy);
  if (!txn) return EditError::with_text(EditErrorKind::CrdtUpdate, busy);
  auto applied = doc.apply_update(*txn, std::move(std::get<crdt::DecodedUpdate>(decoded)));
  if (!applied.ok) {
    txn->commit();
    return EditError::with_text(EditErrorKind::CrdtUpdate, applied.error);
  }
  doc.get_or_create_array(kSlideOrderRoot);
  for (auto name : {kMetaRoot, kSlidesRoot, kShapesRoot, kStoriesRoot, kCommentsRoot}) doc.get_or_create_map(name);
  txn->commit();
  return std::nullopt;
}

}  // namespace vmq::edit
