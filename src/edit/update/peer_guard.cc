#include "edit/update/peer_guard.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "crdt/doc/store.h"
#include "edit/schema/deck_schema.h"

namespace vmq::edit {
namespace {

constexpr std::string_view kFingerprintKey = "fingerprint";

EditError refuse(std::string_view why) { return EditError::with_text(EditErrorKind::CrdtUpdate, std::string(why)); }

EditStatus check_reserved_client(const crdt::Doc& doc, const crdt::DecodedUpdate& update) {
  const uint64_t known = doc.store().state(kBootstrapClientId);
  for (const auto& [client, structs] : update.clients) {
    if (client != kBootstrapClientId) continue;
    for (const auto& s : structs) {
      if (s.id.clock >= known || s.len > known - s.id.clock) return refuse(kForeignBootstrap);
    }
  }
  // Bootstrap items are never deleted by bootstrap itself, but peers may
  // delete them (edits of bootstrapped rows); only ranges past what exists
  // here are impossible.
  const auto& deletes = update.delete_set.clients();
  if (auto found = deletes.find(kBootstrapClientId); found != deletes.end()) {
    for (const auto& range : found->second) {
      if (range.clock >= known || range.len > known - range.clock) return refuse(kForeignBootstrap);
    }
  }
  return std::nullopt;
}

// Tells, for each item of an update, whether it is a value of the meta
// "fingerprint" key. An item names its parent and key only when it has no
// origin; otherwise they are those of its origin, found in the document or
// earlier in the update. Answers are memoised so chains cost linear time,
// and a cycle of origins (a forged update) resolves to "no".
class FingerprintItems {
 public:
  FingerprintItems(const crdt::Doc& doc, const crdt::DecodedUpdate& update) : doc_(doc), update_(update) {
    const crdt::Branch* meta = doc.find_root(kMetaRoot);
    meta_ = meta;
    memo_.resize(update.clients.size());
    for (size_t c = 0; c < update.clients.size(); ++c) memo_[c].assign(update.clients[c].second.size(), kUnknown);
  }

  bool is_fingerprint(size_t client_index, size_t struct_index) {
    std::vector<std::pair<size_t, size_t>> path;
    Answer answer = kNo;
    size_t c = client_index, s = struct_index;
    while (true) {
      Answer& slot = memo_[c][s];
      if (slot == kYes || slot == kNo) {
        answer = slot;
        break;
      }
      if (slot == kVisiting) {  // a cycle
        answer = kNo;
        break;
      }
      slot = kVisiting;
      path.emplace_back(c, s);
      const crdt::StructRef& item = update_.clients[c].second[s];
      if (item.is_gc) break;
      if (const auto* root = std::get_if<std::string>(&item.parent)) {
        answer = *root == kMetaRoot && item.parent_sub && *item.parent_sub == kFingerprintKey ? kYes : kNo;
        break;
      }
      if (std::holds_alternative<crdt::ID>(item.parent)) break;  // inside a nested type
      const std::optional<crdt::ID>& anchor = item.origin ? item.origin : item.right_origin;
      if (!anchor) break;
      if (const crdt::Item* known = doc_.store().find(*anchor); known != nullptr && !known->is_gc()) {
        answer = known->parent == meta_ && known->parent_sub != nullptr && *known->parent_sub == kFingerprintKey
                     ? kYes
                     : kNo;
        break;
      }
      auto next = locate(*anchor);
      if (!next) break;
      c = next->first;
      s = next->second;
    }
    for (const auto& [pc, ps] : path) memo_[pc][ps] = answer;
    return answer == kYes;
  }

 private:
  enum Answer : uint8_t { kUnknown, kVisiting, kYes, kNo };

  // The struct of the update that holds the id.
  std::optional<std::pair<size_t, size_t>> locate(crdt::ID id) const {
    for (size_t c = 0; c < update_.clients.size(); ++c) {
      if (update_.clients[c].first != id.client) continue;
      const auto& structs = update_.clients[c].second;
      auto after = std::upper_bound(structs.begin(), structs.end(), id.clock,
                                    [](uint64_t clock, const crdt::StructRef& s) { return clock < s.id.clock; });
      if (after == structs.begin()) return std::nullopt;
      const auto& candidate = *(after - 1);
      if (id.clock - candidate.id.clock < candidate.len) {
        return std::pair<size_t, size_t>{c, static_cast<size_t>(after - 1 - structs.begin())};
      }
      return std::nullopt;
    }
    return std::nullopt;
  }

  const crdt::Doc& doc_;
  const crdt::DecodedUpdate& update_;
  const crdt::Branch* meta_ = nullptr;
  std::vector<std::vector<Answer>> memo_;
};

// The text of a plain string value carried by an item, if it is one.
std::optional<std::string> string_content(const crdt::Content& content) {
  if (content.kind != crdt::ContentKind::Any && content.kind != crdt::ContentKind::Json) return std::nullopt;
  const auto values = content.given_values();
  if (values.size() != 1 || values.front().kind() != crdt::Any::Kind::String) return std::nullopt;
  return values.front().as_string();
}

bool deletes_item(const crdt::DeleteSet& deletes, const crdt::Item& item) {
  const auto found = deletes.clients().find(item.id.client);
  if (found == deletes.clients().end()) return false;
  for (const auto& range : found->second) {
    if (range.clock < item.id.clock + item.len && item.id.clock < range.clock + range.len) return true;
  }
  return false;
}

EditStatus check_fingerprint(const crdt::Doc& doc, const crdt::DecodedUpdate& update) {
  const crdt::Branch* meta = doc.find_root(kMetaRoot);
  if (meta == nullptr) return std::nullopt;
  const crdt::Item* entry = meta->map.find(kFingerprintKey);
  if (entry == nullptr || entry->deleted()) return std::nullopt;
  const crdt::Item& current = *entry;
  const auto ours = string_content(current.content);
  if (!ours) return std::nullopt;

  FingerprintItems items(doc, update);
  bool rewrites_same = false, removes = false;
  for (size_t c = 0; c < update.clients.size(); ++c) {
    const auto& structs = update.clients[c].second;
    for (size_t s = 0; s < structs.size(); ++s) {
      if (!items.is_fingerprint(c, s)) continue;
      const crdt::StructRef& item = structs[s];
      const auto theirs = string_content(item.content);
      if (const crdt::Item* known = doc.store().find(item.id)) {
        // A copy of an item we hold is skipped when applied; a copy with
        // other content is the same id written by a deck of other bytes.
        const auto held = known->is_gc() ? std::nullopt : string_content(known->content);
        if (theirs && held && *theirs != *held) return refuse(kForeignFingerprint);
        continue;
      }
      if (item.content.kind == crdt::ContentKind::Deleted) {
        removes = true;  // a newer entry that reads as absent
      } else if (theirs != ours) {
        return refuse(kForeignFingerprint);
      } else {
        rewrites_same = true;
      }
    }
  }
  if (removes && !rewrites_same) return refuse(kForeignFingerprint);
  if (deletes_item(update.delete_set, current) && !rewrites_same) return refuse(kForeignFingerprint);
  return std::nullopt;
}

}  // namespace

EditStatus check_peer_update(const crdt::Doc& doc, const crdt::DecodedUpdate& update) {
  if (auto status = check_reserved_client(doc, update)) return status;
  return check_fingerprint(doc, update);
}

}  // namespace vmq::edit
