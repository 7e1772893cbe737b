#include "crdt/crdt.h"

namespace vmq::crdt {

std::string apply_update_bytes(Doc& doc, std::string_view bytes, std::string origin) {
  DecodeResult decoded = decode_update_v1(bytes);
  if (!decoded.update) return decoded.error;
  if (decoded.position != bytes.size()) return std::string(kTrailingBytes);
  std::string error;
  auto txn = doc.transact(std::move(origin), &error);
  if (!txn) return error;
  ApplyResult applied = doc.apply_update(*txn, std::move(*decoded.update));
  txn->commit();
  return applied.ok ? std::string() : applied.error;
}

}  // namespace vmq::crdt
