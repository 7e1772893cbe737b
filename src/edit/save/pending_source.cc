#include "edit/save/pending_source.h"

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "edit/rows/root_access.h"
#include "edit/schema/deck_schema.h"
#include "json/codec.h"
#include "json/value.h"

namespace vmq::edit {

namespace {

struct PendingKey {
  std::string_view key;
  std::string_view kind;
};
constexpr PendingKey kPendingKeys[] = {{"baselinesPendingSource", "baseline"}, {"spacingPendingSource", "spacing"}};

std::optional<uint64_t> whole_u64(const json::Value& value) {
  if (value.kind() == json::Value::Kind::U64) return value.as_u64();
  return std::nullopt;
}

// Whether a pending-source value names a present character of another
// replica. Text that is not an object of [client, clock] lists names none.
bool names_present_character(const crdt::Doc& doc, std::string_view text, uint64_t own_client) {
  auto parsed = json::from_bytes<json::Value>(text);
  if (!parsed) return false;
  const json::Value& value = *parsed;
  if (!value.is_object()) return false;
  for (const json::Member& member : value.as_object()) {
    if (!member.second.is_array()) return false;
    for (const json::Value& id : member.second.as_array()) {
      if (!id.is_array() || id.as_array().size() != 2) return false;
      const auto client = whole_u64(id.as_array()[0]);
      const auto clock = whole_u64(id.as_array()[1]);
      if (!client || !clock || *clock > std::numeric_limits<uint32_t>::max()) return false;
    }
  }
  for (const json::Member& member : value.as_object()) {
    for (const json::Value& id : member.second.as_array()) {
      const uint64_t client = id.as_array()[0].as_u64();
      if (client == kBootstrapClientId || client == own_client) continue;
      if (is_character_present(doc, client, id.as_array()[1].as_u64())) return true;
    }
  }
  return false;
}

}  // namespace

bool is_character_present(const crdt::Doc& doc, uint64_t client, uint64_t clock) {
  const crdt::StructStore& store = doc.store();
  const crdt::StructStore::Blocks* blocks = store.blocks(client);
  if (blocks == nullptr || blocks->empty()) return false;
  const crdt::Item* last = blocks->back();
  if (clock >= last->id.clock + last->len) return false;
  const crdt::Item* item = store.find({client, clock});
  if (item == nullptr || item->is_gc()) return false;
  // A redone item lives on in its copy, under another id: this one is gone.
  if (item->has_redone()) return false;
  // Only a character of a list (a text's) counts, and only while visible:
  // the walk of its parent from the start would then meet exactly this id.
  if (item->parent == nullptr || item->parent_sub != nullptr) return false;
  return !item->deleted() && item->countable();
}

EditStatus check_pending_source(crdt::Doc& doc, uint64_t own_client) {
  auto found = root_map(doc, kMetaRoot);
  if (!found || !found->valid()) return std::nullopt;
  const crdt::MapRef& meta = *found;
  for (const PendingKey& pending : kPendingKeys) {
    const std::optional<crdt::Value> value = meta.get(pending.key);
    if (!value || value->is_shared() || value->any.kind() != crdt::Any::Kind::String) continue;
    if (!names_present_character(doc, value->any.as_string(), own_client)) continue;
    return EditError::with_text(EditErrorKind::Write, "run " + std::string(pending.kind) +
                                                          " could not be recovered from the source file for some "
                                                          "restored text, and saving now would drop it");
  }
  return std::nullopt;
}

}  // namespace vmq::edit
