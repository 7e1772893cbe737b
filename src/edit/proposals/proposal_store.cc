/*
 * Keeps pending proposals in staging order beside the JSON text each was staged with, and a
 * separate cache of preview texts keyed by proposal id. Staging checks the request, lists the
 * changes and measures the written report before it alters any member, so a refusal leaves the
 * store as it was. Previews are either listed anew or wrapped around the staged report, and both
 * kinds enter the cache through put_preview. Two running byte totals must move together with the
 * entries they count, since the bounds are judged from them alone.
 */
#include "edit/proposals/proposal_store.h"

#include <algorithm>

#include "edit/proposals/proposal_changes.h"
#include "edit/proposals/proposal_report_json.h"
#include "json/writer.h"

namespace vmq::edit {

namespace {

// The refusal text in check_request spells this number out, so the two change together.
constexpr size_t kMaxEdits = 256;

// The code point at `i` of valid UTF-8 (the request reader checked it);
// `i` moves past it.
char32_t next_code_point(std::string_view text, size_t& i) {
  // Plain char may be signed, which would make bytes from 0x80 up negative and break the
  // comparisons below.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // A sequence cut off by the end of the text is shortened to the bytes left, so the loop never
  // reads past it.
  if (i + length > text.size()) length = text.size() - i;
  // The mask strips the length bits of the lead byte: for C2 A0 the length is 2, C2 & 1F gives 2,
  // and (2 << 6) | 20 gives A0, a no-break space.
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
  i += length;
  return cp;
}

// Unicode's White_Space property.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool has_visible_character(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (!is_white_space(next_code_point(text, i))) return true;
  }
  return false;
}

ProposalError invalid(std::string reason) { return ProposalInvalid{std::move(reason)}; }

}  // namespace

std::optional<ProposalError> check_proposal_request_size(std::string_view text) {
  if (text.size() <= kMaxProposalRequestBytes) return std::nullopt;
  return invalid("a request holds at most " + std::to_string(kMaxProposalRequestBytes) + " bytes of JSON");
}

std::optional<ProposalError> ProposalStore::check_request(const ProposalRequest& request) const {
  // Judged before the room left, so a malformed request gets this reason even when the store is
  // full.
  if (!has_visible_character(request.agentId) || request.edits.empty() || request.edits.size() > kMaxEdits) {
    return invalid("an agent and 1 to 256 edits are required");
  }
  if (proposals_.size() >= limits_.pending) {
    return invalid(std::to_string(limits_.pending) + " proposals are already pending");
  }
  return std::nullopt;
}

ProposalResult<JsonText> ProposalStore::stage(ProposalRequest request, const DeckSnapshot& live,
                                              const DeckSnapshot& rehearsed, uint64_t version, bool cache_preview) {
  if (auto refused = check_request(request)) return *refused;
  auto keys = proposal_change_keys(request.edits, live.slides);
  if (!keys) return keys.error();
  return stage(std::move(request), *keys, live, rehearsed, version, cache_preview);
}

ProposalResult<JsonText> ProposalStore::stage(ProposalRequest request, const std::vector<ChangeKey>& keys,
                                              const DeckSnapshot& live, const DeckSnapshot& rehearsed, uint64_t version,
                                              bool cache_preview) {
  // Checked here too because callers may enter with keys of their own, without passing the
  // overload above.
  if (auto refused = check_request(request)) return *refused;
  auto changes = proposal_changes(keys, live.slides, rehearsed.slides);
  if (!changes) return changes.error();
  // The id is taken from the counter without advancing it, so a refused proposal uses up no
  // number; the first one stored is "p1".
  Proposal proposal{"p" + std::to_string(counter_ + 1), std::move(request.agentId), std::move(request.note),
                    std::move(request.edits), std::move(*changes), {}};

  // Written once and measured against what is left of the bound. The text
  // is of the order of the change records already held, and it is kept.
  std::string report;
  bool written = false;
  {
    json::Writer writer(report, json::Writer::Staged{});
    written = write_proposal(writer, proposal) && writer.ok();
  }
  // Each stored report passed this test, so the held bytes never exceed the limit and the unsigned
  // subtraction cannot wrap. With a limit of 100 and 70 held, a report of 30 bytes fits and one of
  // 31 is refused.
  if (!written || report.size() > limits_.pendingJsonBytes - pending_bytes_) {
    return invalid("pending proposals may hold at most " + std::to_string(limits_.pendingJsonBytes) +
                   " bytes of JSON");
  }

  ++counter_;
  // Must come before the moves below, as it still reads the report and the proposal's id.
  if (cache_preview) {
    put_preview(proposal.id, version,
                std::make_shared<const std::string>(proposal_preview_json_of_report(report, rehearsed)));
  }
  pending_bytes_ += report.size();
  auto shared = std::make_shared<const std::string>(std::move(report));
  proposals_.push_back(Stored{std::move(proposal), shared});
  return shared;
}

const ProposalStore::Stored* ProposalStore::find_stored(std::string_view id) const {
  for (const Stored& stored : proposals_) {
    if (stored.proposal.id == id) return &stored;
  }
  return nullptr;
}

ProposalResult<Proposal> ProposalStore::find(std::string_view id) const {
  const Stored* stored = find_stored(id);
  if (stored == nullptr) return ProposalError{ProposalNotFound{std::string(id)}};
  return stored->proposal;
}

ProposalResult<const Proposal*> ProposalStore::find_pending(std::string_view id) const {
  const Stored* stored = find_stored(id);
  if (stored == nullptr) return ProposalError{ProposalNotFound{std::string(id)}};
  return &stored->proposal;
}

std::vector<std::string> ProposalStore::stale_targets_of(const Proposal& proposal, const DeckSnapshot& live) const {
  return stale_targets(live.slides, proposal.changes);
}

std::string ProposalStore::list_json(const DeckSnapshot& live) const {
  std::string out = "[";
  for (const Stored& stored : proposals_) {
    if (out.size() > 1) out += ',';
    // Works on a copy, so the stale targets found for this deck never enter the stored proposal.
    Proposal view = stored.proposal;
    view.staleTargets = stale_targets(live.slides, view.changes);
    write_proposal_json(view, out);
  }
  out += ']';
  return out;
}

JsonText ProposalStore::cached_preview(std::string_view id, uint64_t version) {
  auto found = previews_.find(id);
  // An entry of another version is passed over but stays cached until it is replaced, evicted or
  // dropped.
  if (found == previews_.end() || found->second.version != version) return nullptr;
  found->second.lastUse = ++use_clock_;
  return found->second.json;
}

void ProposalStore::drop_preview(std::string_view id) {
  auto found = previews_.find(id);
  if (found == previews_.end()) return;
  // Subtracted before the erase, which ends the entry; `id` may view the erased key and is not
  // read afterwards.
  cached_bytes_ -= found->second.json->size();
  previews_.erase(found);
}

void ProposalStore::put_preview(const std::string& id, uint64_t version, const JsonText& json) {
  // The old entry goes first so its bytes don't count against its replacement; it is gone even
  // when the new text is too large to keep.
  drop_preview(id);
  if (json->size() > limits_.cachedPreviewBytes) return;
  // Ends at the latest with an empty cache, where the total is 0 and the text fits by the check
  // above, so min_element always has an entry to find. With a limit of 100, 80 cached and 30 new,
  // entries go until at most 70 remain.
  while (cached_bytes_ + json->size() > limits_.cachedPreviewBytes) {
    auto oldest = std::min_element(previews_.begin(), previews_.end(), [](const auto& a, const auto& b) {
      return a.second.lastUse < b.second.lastUse;
    });
    drop_preview(oldest->first);
  }
  cached_bytes_ += json->size();
  previews_.emplace(id, CachedPreview{version, ++use_clock_, json});
}

ProposalResult<JsonText> ProposalStore::preview(std::string_view id, const DeckSnapshot& live,
                                                const DeckSnapshot& rehearsed, uint64_t version) {
  const Stored* stored = find_stored(id);
  if (stored == nullptr) return ProposalError{ProposalNotFound{std::string(id)}};
  Proposal view = stored->proposal;
  // Needs the changes recorded at staging, so it runs before they are replaced by the newly listed
  // ones.
  view.staleTargets = stale_targets(live.slides, view.changes);
  auto keys = proposal_change_keys(view.edits, live.slides);
  if (!keys) return keys.error();
  auto changes = proposal_changes(*keys, live.slides, rehearsed.slides);
  if (!changes) return changes.error();
  view.changes = std::move(*changes);
  auto json = std::make_shared<const std::string>(proposal_preview_json(view, rehearsed));
  put_preview(view.id, version, json);
  return json;
}

ProposalResult<JsonText> ProposalStore::preview_as_staged(std::string_view id, const DeckSnapshot& rehearsed,
                                                          uint64_t version) {
  const Stored* stored = find_stored(id);
  if (stored == nullptr) return ProposalError{ProposalNotFound{std::string(id)}};
  auto json = std::make_shared<const std::string>(proposal_preview_json_of_report(*stored->report, rehearsed));
  put_preview(std::string(id), version, json);
  return json;
}

bool ProposalStore::remove(std::string_view id) {
  drop_preview(id);
  auto gone = std::find_if(proposals_.begin(), proposals_.end(), [&](const Stored& s) { return s.proposal.id == id; });
  if (gone == proposals_.end()) return false;
  // Counted before it goes: ids are unique, so this is the one entry.
  pending_bytes_ -= gone->report ? gone->report->size() : 0;
  proposals_.erase(gone);
  return true;
}

}  // namespace vmq::edit
