// Feeds arbitrary bytes to the update decoder; whatever decodes is applied to
// a fresh document, whose state is then encoded and decoded again. The copy
// also gets local edits on its roots and has them undone and redone, so the
// undo paths run over peer-made structure.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "crdt/crdt.h"
#include "crdt/undo/undo_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vmq::crdt;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  DecodeResult decoded = decode_update_v1(bytes);
  if (!decoded.update) return 0;
  Doc doc(1);
  {
    auto txn = doc.transact();
    doc.apply_update(*txn, std::move(*decoded.update));
  }
  for (const std::string& name : doc.root_names()) {
    Branch* root = doc.find_root(name);
    if (root->ref == TypeRef::Undefined) continue;
    (void)SharedRef(&doc, root).to_any();
  }
  const std::string state = encode_state_as_update(doc);
  Doc copy(2);
  apply_update_bytes(copy, state);
  std::vector<Branch*> scope;
  for (const std::string& name : copy.root_names()) scope.push_back(copy.find_root(name));
  uint64_t now = 1;
  UndoManager::Options options;
  options.clock = [&now] { return now; };
  UndoManager undo(copy, scope, options);
  for (Branch* root : scope) {
    auto txn = copy.transact();
    if (root->ref == TypeRef::Text || root->ref == TypeRef::Undefined) {
      TextRef text(&copy, root);
      if (root->ref == TypeRef::Undefined) root->ref = TypeRef::Text;
      text.insert(*txn, text.length() / 2, "z", {{"b", Any::boolean(true)}});
      text.remove_range(*txn, 0, text.length() / 3);
      text.format(*txn, 0, text.length(), {{"b", Any::null()}});
    } else if (root->ref == TypeRef::Map) {
      MapRef map(&copy, root);
      for (const auto& [key, value] : map.entries()) map.remove(*txn, key);
    } else if (root->ref == TypeRef::Array) {
      ArrayRef array(&copy, root);
      array.remove_range(*txn, 0, array.length() / 2);
    }
    now += 1000;
  }
  while (undo.undo()) {
  }
  while (undo.redo()) {
  }
  (void)decode_state_vector(encode_state_vector(doc.state_vector()));
  return 0;
}
