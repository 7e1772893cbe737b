#include "edit/update/scratch_replica.h"

#include <utility>

#include "edit/update/hydrate.h"

namespace vmq::edit {
namespace {

// Past this much queued change the replica is dropped instead of caught up.
constexpr size_t kMaxQueuedBytes = size_t{16} << 20;
constexpr size_t kMaxQueuedUpdates = 65536;

// Applies one update in one transaction; false when it fails.
bool apply_all(crdt::Doc& doc, std::string_view bytes, std::string_view origin) {
  auto decoded = decode_update(bytes);
  auto* update = std::get_if<crdt::DecodedUpdate>(&decoded);
  if (update == nullptr) return false;
  auto txn = doc.transact(std::string(origin));
  if (!txn) return false;
  const bool ok = doc.apply_update(*txn, std::move(*update)).ok;
  txn->commit();
  return ok;
}

}  // namespace

ScratchReplica::~ScratchReplica() {
  if (noting_ != 0) doc_->unobserve(noting_);
}

EditResult<std::unique_ptr<ScratchReplica>> ScratchReplica::build(std::shared_ptr<crdt::Doc> live,
                                                                  std::string_view full_update) {
  std::unique_ptr<ScratchReplica> replica(new ScratchReplica());
  // Its own writes never happen: the client id only has to differ from the
  // live document's so that nothing could be taken for one of its items.
  replica->doc_ = std::make_unique<crdt::Doc>(live->client_id() ^ 1, live->guid());
  replica->doc_->set_gc(live->gc());
  if (auto failed = hydrate_document(*replica->doc_, full_update)) return *failed;
  ScratchReplica* self = replica.get();
  // From here on every change is noted for the gate, which reads the
  // hydrated deck whole the first time.
  replica->noting_ =
      replica->doc_->observe_after_transaction([self](const crdt::TransactionEvent& event) {
        note_transaction(self->touched_, event);
      });
  replica->live_ = std::move(live);
  replica->follow();
  return replica;
}

void ScratchReplica::follow() {
  const uint64_t id =
      live_->observe_updates([this](const std::string& update, const crdt::Transaction&) { on_live_update(update); });
  follow_ = ObserverSubscription(live_, id);
}

void ScratchReplica::on_live_update(const std::string& update) {
  if (lagging_) return;
  if (queued_.size() >= kMaxQueuedUpdates || queued_bytes_ + update.size() > kMaxQueuedBytes) {
    lagging_ = true;
    queued_.clear();
    queued_bytes_ = 0;
    return;
  }
  queued_bytes_ += update.size();
  queued_.push_back(update);
}

bool ScratchReplica::catch_up() {
  if (lagging_) return false;
  std::vector<std::string> queued = std::exchange(queued_, {});
  queued_bytes_ = 0;
  for (const std::string& update : queued) {
    if (!apply_all(*doc_, update, "pptx:hydrate")) return false;
  }
  return true;
}

}  // namespace vmq::edit
