// The text's content without its formatting: what offset and mark checks
// read, without rebuilding the attributes in force at every chunk.
#include "crdt/doc/doc.h"
#include "crdt/doc/engine.h"
#include "crdt/types/types.h"

namespace vmq::crdt {

std::vector<DeltaChunk> TextRef::plain_delta() const {
  std::vector<DeltaChunk> out;
  std::u16string pending;
  auto pack = [&]() {
    if (pending.empty()) return;
    DeltaChunk chunk;
    chunk.kind = DeltaChunk::Kind::Text;
    chunk.text = utf16_to_utf8(pending);
    out.push_back(std::move(chunk));
    pending.clear();
  };
  for (const Item* n = branch_->start; n; n = n->right) {
    if (n->deleted()) continue;
    if (n->content.kind == ContentKind::String) {
      pending += n->content.str();
    } else if (n->content.kind == ContentKind::Embed || n->content.kind == ContentKind::Type) {
      pack();
      DeltaChunk chunk;
      if (n->content.kind == ContentKind::Embed) {
        chunk.kind = DeltaChunk::Kind::Embed;
        chunk.embed = n->content.values()[0];
      } else {
        chunk.kind = DeltaChunk::Kind::Shared;
        chunk.shared = n->content.branch();
      }
      out.push_back(std::move(chunk));
    }
  }
  pack();
  return out;
}

}  // namespace vmq::crdt
