// Feeds arbitrary bytes to the update decoder; whatever decodes is applied to
// a fresh document, whose state is then encoded and decoded again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "crdt/crdt.h"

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
  (void)decode_state_vector(encode_state_vector(doc.state_vector()));
  return 0;
}
