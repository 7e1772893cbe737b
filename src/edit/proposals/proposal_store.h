// ProposalStore: the pending proposals of one open deck, their preview
// cache and the id counter. It never touches the deck: callers rehearse a
// proposal's edits on a fork and hand the store the live and the rehearsed
// snapshots; the store lists changes, judges staleness and keeps reports.
//
// Bounds: at most 64 pending proposals of 1 to 256 edits; their JSON, as
// staging reports it, at most 268,435,456 bytes in all; cached previews
// (kept as their JSON text) at most as many bytes, the least recently used
// dropped first. A dropped preview is computed again and reads the same.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "edit/proposals/proposal.h"
#include "edit/snapshot/deck_snapshot.h"

namespace vmq::edit {

inline constexpr uint64_t kMaxProposalRequestBytes = 16'777'216;

// A report's or a preview's JSON text, shared by the store and whoever
// asked for it (they run to megabytes; nobody changes one once made).
using JsonText = std::shared_ptr<const std::string>;

// "invalid proposal: a request holds at most 16777216 bytes of JSON" for a
// longer text, which is then not read at all.
std::optional<ProposalError> check_proposal_request_size(std::string_view text);

class ProposalStore {
 public:
  struct Limits {
    size_t pending = 64;
    uint64_t pendingJsonBytes = 268'435'456;
    uint64_t cachedPreviewBytes = 268'435'456;
  };

  ProposalStore() = default;
  explicit ProposalStore(Limits limits) : limits_(limits) {}

  // The checks of a request made before anything is rehearsed: an agent id
  // with a character other than white space and 1 to 256 edits, then room
  // for one more pending proposal.
  std::optional<ProposalError> check_request(const ProposalRequest& request) const;

  // Stores the request as a new proposal: its changes are listed from the
  // live snapshot (before) and the rehearsed one (after), and, with
  // `cache_preview`, its preview cached at `version`. Returns the
  // proposal's report; on failure nothing is stored and the counter stands.
  ProposalResult<JsonText> stage(ProposalRequest request, const DeckSnapshot& live, const DeckSnapshot& rehearsed,
                                 uint64_t version, bool cache_preview = true);
  // The same with the request's change keys on `live` as
  // proposal_change_keys gives them (the rehearsal listed them already).
  ProposalResult<JsonText> stage(ProposalRequest request, const std::vector<ChangeKey>& keys, const DeckSnapshot& live,
                                 const DeckSnapshot& rehearsed, uint64_t version, bool cache_preview = true);

  // A copy of the pending proposal with this id (NotFound otherwise).
  ProposalResult<Proposal> find(std::string_view id) const;
  // The pending proposal itself, or NotFound; valid until the store changes.
  ProposalResult<const Proposal*> find_pending(std::string_view id) const;

  // The pending proposals' reports as a JSON array, each with its stale
  // targets against `live`.
  std::string list_json(const DeckSnapshot& live) const;

  // The stale targets of a pending proposal's recorded changes on `live`.
  std::vector<std::string> stale_targets_of(const Proposal& proposal, const DeckSnapshot& live) const;

  // The cached preview made at `version`, or null (it counts as used now).
  JsonText cached_preview(std::string_view id, uint64_t version);
  // Drops the cached preview of `id`.
  void drop_preview(std::string_view id);
  // The preview of a pending proposal computed anew: its changes listed
  // again from `live` and `rehearsed`, its stale targets from the recorded
  // changes on `live`; cached at `version` when it fits.
  ProposalResult<JsonText> preview(std::string_view id, const DeckSnapshot& live, const DeckSnapshot& rehearsed,
                                   uint64_t version);
  // The same when the caller knows the live deck to be the very snapshot
  // the proposal was staged against, and `rehearsed` the one it was staged
  // with: its recorded changes are what listing them again would give, and
  // none is stale (each was recorded from that deck), so its staged report
  // is the proposal's text in the preview.
  ProposalResult<JsonText> preview_as_staged(std::string_view id, const DeckSnapshot& rehearsed, uint64_t version);

  // Removes the proposal and its preview: true when one was pending.
  bool remove(std::string_view id);

  size_t pending() const { return proposals_.size(); }
  // How many ids were issued: the last one is "p" and this number.
  uint64_t issued() const { return counter_; }
  uint64_t pending_json_bytes() const { return pending_bytes_; }
  uint64_t cached_preview_bytes() const { return cached_bytes_; }
  size_t cached_previews() const { return previews_.size(); }

 private:
  struct Stored {
    Proposal proposal;
    JsonText report;  // as staged (no stale targets); its size counts against the bound
  };
  struct CachedPreview {
    uint64_t version = 0;
    uint64_t lastUse = 0;
    JsonText json;
  };

  void put_preview(const std::string& id, uint64_t version, const JsonText& json);
  const Stored* find_stored(std::string_view id) const;

  Limits limits_;
  std::vector<Stored> proposals_;  // staging order
  std::map<std::string, CachedPreview, std::less<>> previews_;
  uint64_t counter_ = 0;
  uint64_t pending_bytes_ = 0;
  uint64_t cached_bytes_ = 0;
  uint64_t use_clock_ = 0;
};

}  // namespace vmq::edit
